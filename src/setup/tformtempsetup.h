#pragma once
// The temperature dialog: reads the board's temperature, sets or reads its temperature
// correction and its automatic ON and OFF temperatures. The board's answers reach the labels
// through the reply parser while the main window's OpenTempDialog points here.
#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormMain;

class TFormTempSetup : public QDialog {
  Q_OBJECT

 public:
  TFormTempSetup(TFormMain& form, QWidget* owner);

  void FormCreate();
  // The handler of BtnTCSend, BtnTCRead, BtnATSend and BtnATRead.
  void BtnTCSendClick(QPushButton* sender);
  void BtnTempSendClick();
  void BitBtnCancelClick();

  // What the reply parser writes.
  void ShowTemperature(const QString& text);
  void ShowCorrection(const QString& text);
  void ShowAutoTemperatures(const QString& on, const QString& off);

  // --- controls (object names are the design names) ---
  QGroupBox *TntGroupBox1 = nullptr, *TntGroupBox2 = nullptr, *TntGroupBox3 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* BtnTempSend = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cbPNSet = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton *BtnTCSend = nullptr, *BtnTCRead = nullptr;
  QLabel *Label10 = nullptr, *Label11 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
  QPushButton *BtnATSend = nullptr, *BtnATRead = nullptr;
  QLabel *Label5 = nullptr, *Label2 = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 private:
  void BuildControls();
  void ApplyCaptions();
  QString Text(const char* key) const;

  TFormMain& form_;
};

// Opens the dialog modally with OpenTempDialog set while it is open; nothing is saved after it.
void RunTempDialog(TFormMain& form, QWidget* owner);
