#pragma once
// The other settings dialog: the program language (kept, or applied at once) and the display
// type of the LED modules, sent to the boards and kept in the parameter file; two hidden
// groups send a new board address and the system-information (CRC mode) choice.
#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormMain;
namespace setupkit {
class IndexKeepingCombo;
}

// The language name of a list index: "korea", "english", "japan", "china", "arap"; "english"
// for any other index. And the index of a name (compared lower-cased; 1 for unknown names).
QString LanguageNameOfIndex(int index);
int LanguageIndexOfName(const QString& name);
// The code the board gets for a display-type index (9 for any index outside the list).
uint8_t DisplayTypeCode(int index);

class TFormEtcSetting : public QDialog {
  Q_OBJECT

 public:
  TFormEtcSetting(TFormMain& form, QWidget* owner);

  void FormCreate();
  void BitBtnOkClick();
  void BtnLangTypeClick();
  void BtnDispTypeClick();
  void BtnSignAddrClick();
  // The handler of BtnCRC (send) and BtnReadCRC (read).
  void BtnCRCClick(QPushButton* sender);
  void ShowCrcMode(const QString& text);
  // Disables (false) or enables the dialog and its three command buttons while a send runs.
  void SetCommandButtons(bool enabled);

  // --- controls (object names are the design names) ---
  QGroupBox* rgLanguage = nullptr;
  QLabel* Label5 = nullptr;
  setupkit::IndexKeepingCombo* cbLanguage = nullptr;
  QPushButton* BtnLangType = nullptr;
  QGroupBox* gbDispType = nullptr;
  setupkit::IndexKeepingCombo* cbDispType = nullptr;
  QPushButton* BtnDispType = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* CBDisplay2 = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QGroupBox* gbSignAddr = nullptr;
  QLabel *Label7 = nullptr, *Label8 = nullptr;
  QLineEdit* eSignAddr = nullptr;
  QPushButton* BtnSignAddr = nullptr;
  QComboBox* CBDisplay3 = nullptr;
  QGroupBox* gbCRC = nullptr;
  setupkit::IndexKeepingCombo* cbCRC = nullptr;
  QPushButton *BtnCRC = nullptr, *BtnReadCRC = nullptr;
  QLabel* laCRC = nullptr;
  QLabel* Label9 = nullptr;
  QComboBox* CBDisplay4 = nullptr;

 private:
  void BuildControls();
  void ApplyCaptions();
  void FillCrcList();
  QString Text(const char* key) const;

  TFormMain& form_;
  int openedCrcIndex_ = 0;
};

// Opens the dialog modally with the main window's pointer set; nothing is saved after it.
void RunEtcSettingDialog(TFormMain& form, QWidget* owner);
