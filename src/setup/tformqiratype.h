#pragma once
// The board model dialog: the board model and the GPS, Glintrax, board-list and external-device
// switches. It sends nothing; Apply stores the choices and lays out the main window again.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TFormMain;

class TFormQIRAType : public QDialog {
  Q_OBJECT

 public:
  TFormQIRAType(TFormMain& form, QWidget* owner);

  // Shows the current choices; the main window is left as it is.
  void FormCreate();
  void BApplyClick();
  void BCancelClick();

  QRadioButton *rbQIRA1 = nullptr, *rbQIRA2 = nullptr, *rbQIRA3 = nullptr;
  QCheckBox *cbGPS = nullptr, *cbGlintrax = nullptr, *cbMultiSetup = nullptr, *cbExternal = nullptr;
  QPushButton *BApply = nullptr, *BCancel = nullptr;

 private:
  TFormMain& form_;
  bool multiSetupShown_ = false;  // the board-list box as the dialog opened
};

// Opens the board model dialog modally with the main window's pointer set while it is open.
void RunBoardModelDialog(TFormMain& form, QWidget* owner);
