#pragma once
// What the display-list and font dialogs share: the open-file dialog.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The open-file dialog ("Open File"): the picked file must exist; returns the full path, or an
// empty text when the pick is cancelled. Tests replace it.
struct OpenFileRequest {
  QString folder;    // initial folder
  QString proposed;  // proposed file (full path), or the folder itself
  QStringList filters;
  QString suffix;    // default extension
};
extern std::function<QString(QWidget* owner, const OpenFileRequest& request)> ChooseUploadFile;
