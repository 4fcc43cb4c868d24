#pragma once
// The display-list dialog: names the block-image display list (".ov1" in the schedule folder),
// rebuilds its board data files and sends it with its block files to the current targets.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormMain;

class TFormQIRAImage : public QDialog {
  Q_OBJECT

 public:
  TFormQIRAImage(TFormMain& form, QWidget* owner);

  void FormCreate();
  void sbPathClick();
  void BtnSendClick();
  void BitBtnOkClick();

  QGroupBox* rgImageSetup = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* eBlockImg = nullptr;
  QPushButton* sbBIPath = nullptr;
  QPushButton* BtnSend = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* BitBtnOk = nullptr;

 private:
  QString ListPath() const;
  void Serve(const struct TargetPlan& plan);

  TFormMain& form_;
};

// The menu item: the dialog modally, the main window's pointer set while it is open.
void mmQIRAImageClick(TFormMain& form);
