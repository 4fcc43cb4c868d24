#pragma once
// What the display-list and font dialogs share: the open-file dialog, the board chooser of
// board-list mode, and the busy state of a send with its progress window.
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TFormMain;

// The open-file dialog ("Open File"): the picked file must exist; returns the full path, or an
// empty text when the pick is cancelled. Tests replace it.
struct OpenFileRequest {
  QString folder;    // initial folder
  QString proposed;  // proposed file (full path), or the folder itself
  QStringList filters;
  QString suffix;    // default extension
};
extern std::function<QString(QWidget* owner, const OpenFileRequest& request)> ChooseUploadFile;

// In board-list mode shows the label and the chooser and fills it with cbSign's items; in
// every mode the chooser then takes cbSign's item index.
void FillBoardChooser(TFormMain& form, QLabel* label, QComboBox* chooser);

// The text after the last "\" or "/" (a path from Windows settings keeps its folder in "\").
QString FileNamePartOf(const QString& path);
