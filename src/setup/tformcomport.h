#pragma once
// The link settings dialog: how the program reaches the single board (serial port or TCP), the
// board address of the single link, opening and closing that link at once, the connection
// test, and the hidden CDMA modem group (F1 shows it).
#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFormMain;
namespace setupkit {
class IndexKeepingCombo;
}

// The port list as the dialog shows it: the names sorted without regard to case; COM1 to COM10
// when the system lists none.
QStringList PortListEntries(const QStringList& systemPorts);

class TFormComPort : public QDialog {
  Q_OBJECT

 public:
  TFormComPort(TFormMain& form, QWidget* owner);

  // Where the port list comes from (the system's serial ports); tests may replace it.
  static std::function<QStringList()> SystemPorts;

  void FormCreate();
  void rbLANClick();
  void EnumerateSerialPorts();
  void ComBox1DropDown();
  bool ApplyAndOpenPort();
  void BPortConClick();
  void BPortCloseClick();
  void BConnectClick();
  void BSaveClick();
  void BCDMAApplyClick();
  void BCDMACloseClick();
  // F1: shows or hides the CDMA group and its radio button.
  void ToggleCdmaControls();

  // --- controls (object names are the design names) ---
  QRadioButton *rbSerial = nullptr, *rbLAN = nullptr, *rbCDMA = nullptr;
  QGroupBox* gbSerial = nullptr;
  setupkit::IndexKeepingCombo* ComBox1 = nullptr;
  QComboBox *BaudBox1 = nullptr, *cbDTR = nullptr, *cbRTS = nullptr;
  QCheckBox* cbRS485 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QGroupBox* gbLAN = nullptr;
  QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;
  QCheckBox* cbDDNS = nullptr;
  QLabel *Label5 = nullptr, *Label6 = nullptr;
  setupkit::IndexKeepingCombo* cbQIRA = nullptr;
  QLabel* laAddress = nullptr;
  QPushButton *BPortCon = nullptr, *BPortClose = nullptr, *BConnect = nullptr, *BSave = nullptr;
  QGroupBox* rgOption = nullptr;
  QRadioButton *rgOptionSingle = nullptr, *rgOptionMulti = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  setupkit::IndexKeepingCombo* CDMAComBox = nullptr;
  QComboBox* CDMABaudBox = nullptr;
  QLineEdit *eModemNum = nullptr, *eSendNum = nullptr;
  QPushButton *BCDMAApply = nullptr, *BCDMAClose = nullptr;
  QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;

 private:
  void BuildControls();
  void ApplyCaptions();
  QString Text(const char* key) const;
  void SetLinkButtons(bool enabled);
  // The TCP port of Edit4 when it is a whole number 1..65535; a notice and false otherwise.
  bool CheckedTcpPort(int32_t* port);
  // Takes the link kind and the visible link controls into the settings.
  void StoreLinkControls(int32_t tcpPort, bool withDivPort);
  bool OpenDialogLink(int32_t tcpPort);

  TFormMain& form_;
};

// Opens the dialog modally with the main window's pointer set; afterwards the main window's
// board chooser is shown exactly in board-list mode. Nothing is saved.
void RunComPortDialog(TFormMain& form, QWidget* owner);
