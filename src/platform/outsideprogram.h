#pragma once
// Programs outside this one that the operator names in the settings: the picture editor
// ([Main] PictureEditor) and the animation converter. A named program is started with QProcess
// and an argument list, never through a shell, so a file name is always one argument whatever
// blanks, quotes or semicolons it holds. An empty picture-editor setting opens the picture in the
// desktop's default application for it (QDesktopServices), which cannot be waited for.
#include <QString>
#include <QStringList>

#include <functional>

namespace OutsideProgram {

// The program a setting names: an absolute path as it is; a relative path with a folder part
// below the program folder `appDir` (ending with "/"); a bare name is looked up on the PATH when
// the program starts.
QString Resolve(const QString& setting, const QString& appDir);

// Starts `program` with `arguments` in `workingFolder` without waiting for it. False, with the
// reason in *error, when it cannot be started (missing, not executable).
bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
           QString* error = nullptr);

// Starts `program` and waits until it has ended, the window kept live (one pass of the event
// loop at a time; `keepWaiting`, when given, may end the wait early). False when it cannot be
// started.
bool RunAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder,
                QString* error = nullptr, const std::function<bool()>& keepWaiting = {});

// Opens the picture `file` in the picture editor of the setting `editorSetting`: the named
// program gets exactly one argument, the picture's full path, and `workingFolder` as its folder;
// an empty setting hands the picture to the desktop's default application. `wait` waits for a
// named program to end (the desktop's application is never waited for). False when nothing
// could be started.
bool OpenPicture(const QString& editorSetting, const QString& appDir, const QString& file,
                 const QString& workingFolder, bool wait = false, QString* error = nullptr);

// The message shown when the picture editor cannot be started: it names the program and the
// setting that chooses it. Korean for the Korean user interface, else English.
QString PictureEditorFailureText(const QString& editorSetting, bool korean);

}  // namespace OutsideProgram
