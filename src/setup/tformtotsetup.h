#pragma once
// The setup hub: the most used board commands (power, clock set and read, bell output, the
// schedule upload), the link opened and closed by hand, and the launchers of the other setup
// and content dialogs. Its one-shot commands go through the board command dispatch.
#include <QDialog>

#include <QStringList>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFormMain;

namespace setuphub {
// The 31 items of a bell list, in order: "None", "On", "Off", "1" .. "10", "12" .. "230".
const QStringList& BellItems();
// The byte a bell list sends for its chosen item: "None" 241, "On" 240, "Off" 0, a number
// itself; no item chosen (or an index past the list) 1.
uint8_t BellValue(int itemIndex);
}  // namespace setuphub

class TFormTotSetup : public QDialog {
  Q_OBJECT

 public:
  TFormTotSetup(TFormMain& form, QWidget* owner);

  // Every caption from the language texts (again after a change of language).
  void ApplyCaptions();
  void FormCreate();
  // The hub's command buttons and the hub itself (the dispatch's button set).
  void EnableCommandButtons(bool enabled);
  // The open and close buttons take the captions of a TCP link or of a serial port.
  void SetPortCaptions(bool tcp);
  // Board-list mode: CBDisplay gets a copy of the main window's chooser and its choice.
  void FillBoardChooser();

  void cbQIRAChange();
  void BitBtnPowerLEDOnClick();
  void BitBtnPowerLEDOffClick();
  void BitBtnSyncLEDClick();
  void BQIRATimeClick();
  void BitBtnSoundClick();
  void BPortConClick();
  void BPortCloseClick();
  void SpeedButtonPathClick();
  // The schedule upload of the file named in eSchPath (hubupload.cpp).
  void BSchSendClick();

  // Launchers.
  void BComPortClick();
  void BQIRASizeClick();
  void BBrightClick();
  void BPowerClick();
  void BETCClick();
  void BTempClick();
  void BQIDRTypeClick();
  void BInforClick();
  void BMeasureClick();
  void BEntClick();
  void BImageSchSendClick();
  void BQIRAFontSendClick();
  void BitBtnCancelClick();

  // The reply parser's board clock.
  void ShowBoardClock(const QString& text);

  QGroupBox *TeGroupBox1 = nullptr, *TeGroupBox2 = nullptr, *TeGroupBox3 = nullptr, *TeGroupBox4 = nullptr;
  QPushButton *BitBtnPowerLEDOn = nullptr, *BitBtnPowerLEDOff = nullptr, *BitBtnSyncLED = nullptr,
              *BQIRATime = nullptr, *BSchSend = nullptr, *BitBtnSound = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* eSchPath = nullptr;
  QToolButton* SpeedButtonPath = nullptr;
  QComboBox *cbSoundSec1 = nullptr, *cbSoundSec2 = nullptr;
  QLabel *SLabel1 = nullptr, *SLabel2 = nullptr;
  QPushButton *BComPort = nullptr, *BQIRASize = nullptr, *BBright = nullptr, *BPower = nullptr, *BETC = nullptr,
              *BTemp = nullptr, *BQIDRType = nullptr;
  QPushButton *BInfor = nullptr, *BMeasure = nullptr;
  QPushButton *BImageSchSend = nullptr, *BQIRAFontSend = nullptr, *BEnt = nullptr;
  QPushButton *BPortCon = nullptr, *BPortClose = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QLabel* laAddress = nullptr;
  QComboBox* cbQIRA = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 private:
  void BuildControls();
  QString Text(const char* key) const;
  // The port buttons' link: the first board's in board-list mode, else ComKind.
  bool PortLinkIsTcp() const;
  // The board of the port buttons in board-list mode: the chosen one, or the first board
  // when a group is chosen; -1 for none.
  int PortBoardIndex() const;
  void SendPower(bool on);

  TFormMain& form_;
};

// Wires the main window's BitBtnQIRASetup to the hub and the board clock reply to its Label3.
void ConnectSetupHub(TFormMain& form);
