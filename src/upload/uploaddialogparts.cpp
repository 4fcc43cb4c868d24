#include "upload/uploaddialogparts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>

#include "shell/tformmain.h"

std::function<QString(QWidget*, const OpenFileRequest&)> ChooseUploadFile = [](QWidget* owner,
                                                                                const OpenFileRequest& r) {
  QFileDialog dialog(owner, QStringLiteral("Open File"), r.folder);
  dialog.setObjectName("OpenDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(r.filters);
  dialog.setDefaultSuffix(r.suffix);
  if (r.proposed != r.folder) dialog.selectFile(r.proposed);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

void FillBoardChooser(TFormMain& form, QLabel* label, QComboBox* chooser) {
  if (form.Settings.User.FlagMultiComm == 1) {
    label->show();
    chooser->show();
    chooser->clear();
    if (form.cbSign)
      for (int i = 0; i < form.cbSign->count(); ++i) chooser->addItem(form.cbSign->itemText(i));
    chooser->setCurrentIndex(0);
  }
  chooser->setCurrentIndex(form.cbSign ? form.cbSign->currentIndex() : -1);
}

QString FileNamePartOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return path.mid(cut + 1);
}
