/*
 * Turns a program setting into a path and starts that program with QProcess, either detached or
 * waited for while the event loop keeps running. OpenPicture joins the two: it resolves the editor
 * setting, and when no program is named it hands the file to the desktop instead. Start and
 * RunAndWait share no state; each call builds its own QProcess.
 */
#include "platform/outsideprogram.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/tick.h"

namespace OutsideProgram {

// With appDir "/opt/app/", "tools/edit" becomes "/opt/app/tools/edit", "edit" stays bare, and "
// /usr/bin/edit " is only trimmed; appDir is joined without a separator.
QString Resolve(const QString& setting, const QString& appDir) {
  const QString name = setting.trimmed();
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
  if (name.contains(QLatin1Char('/'))) return appDir + name;
  return name;
}

namespace {

// Shared precondition of Start and RunAndWait: only an empty name is refused here, and a missing
// or non-executable program fails later, at the start itself.
bool startable(const QString& program, QString* error) {
  if (program.isEmpty()) {
    if (error) *error = QStringLiteral("No program is named.");
    return false;
  }
  return true;
}

}  // namespace

bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder, QString* error) {
  if (!startable(program, error)) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  // The program reads end-of-file instead of inheriting this program's input.
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  if (error) *error = process.errorString();
  return false;
}

bool RunAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder, QString* error,
                const std::function<bool()>& keepWaiting) {
  if (!startable(program, error)) return false;
  // On the heap: a wait that ends early leaves the program running, and the object goes when
  // the program ends (a QProcess destroyed while its program runs would kill it).
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setWorkingDirectory(workingFolder);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  bool failed = false;
  // Only FailedToStart sets the flag; any other end, a crash included, shows up as the state
  // becoming NotRunning.
  QObject::connect(process, &QProcess::errorOccurred, process, [&failed](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) failed = true;
  });
  process->start();
  while (!failed && process->state() == QProcess::Starting) ProcessMessages();
  // Starting is left either for Running or, through errorOccurred, with failed set; the loop above
  // runs the event loop until one of them happens.
  if (failed) {
    if (error) *error = process->errorString();
    delete process;
    return false;
  }
  while (process->state() != QProcess::NotRunning) {
    if (keepWaiting && !keepWaiting()) {
      // The lambda refers to this frame's flag, so its connection is cut before returning early;
      // the process then deletes itself once its program finishes.
      QObject::disconnect(process, &QProcess::errorOccurred, nullptr, nullptr);
      QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
      return true;
    }
    ProcessMessages();
  }
  delete process;
  return true;
}

bool OpenPicture(const QString& editorSetting, const QString& appDir, const QString& file,
                 const QString& workingFolder, bool wait, QString* error) {
  const QString program = Resolve(editorSetting, appDir);
  if (program.isEmpty()) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return true;
    if (error) *error = QStringLiteral("No application of the desktop opens %1.").arg(QFileInfo(file).fileName());
    return false;
  }
  const QStringList arguments{file};
  return wait ? RunAndWait(program, arguments, workingFolder, error) : Start(program, arguments, workingFolder, error);
}

QString PictureEditorFailureText(const QString& editorSetting, bool korean) {
  const QString name = editorSetting.trimmed().isEmpty() ? QStringLiteral("(default)") : editorSetting.trimmed();
  if (korean)
    return QStringLiteral("그림 편집기를 실행할 수 없습니다: %1\r\norvelkam.ini [Main] PictureEditor 설정을 확인하세요.").arg(name);
  return QStringLiteral("Can't start the picture editor: %1\r\nCheck the setting PictureEditor in [Main] of orvelkam.ini.")
      .arg(name);
}

}  // namespace OutsideProgram
