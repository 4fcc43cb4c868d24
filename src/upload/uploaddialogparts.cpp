/*
 * Supplies the default ChooseUploadFile: a modal Qt open dialog built from the request, which
 * returns the first selected path, or an empty text when the dialog is not accepted.
 */
#include "upload/uploaddialogparts.h"

#include <QFileDialog>

std::function<QString(QWidget*, const OpenFileRequest&)> ChooseUploadFile = [](QWidget* owner,
                                                                                const OpenFileRequest& r) {
  QFileDialog dialog(owner, QStringLiteral("Open File"), r.folder);
  dialog.setObjectName("OpenDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(r.filters);
  dialog.setDefaultSuffix(r.suffix);
  // A proposed path equal to the folder means no file is proposed, so nothing is preselected.
  if (r.proposed != r.folder) dialog.selectFile(r.proposed);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};
