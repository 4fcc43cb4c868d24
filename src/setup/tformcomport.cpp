/*
 * Edits the settings for the single link, which is a serial port or a TCP address, and can open,
 * close and test that link on the spot. The constructor builds the controls, then sets their
 * captions from the main window's language table, then fills them from the main window's settings
 * and CDMA fields; the later steps dereference the controls made by the first. Toggling a radio
 * button runs rbLANClick, which enables only the controls of the chosen link kind. The open, close
 * and test buttons write the visible controls into the settings and call the main window's
 * OpenLink and CloseLink. Save writes every control back and accepts the dialog. The static
 * SystemPorts function supplies the port names for both port lists.
 */
#include "setup/tformcomport.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>

#include "link/boardcommands.h"
#include "link/linkopen.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "shell/tformmain.h"

using boardcmd::TrimRightBlanks;
using setupkit::IndexKeepingCombo;
using setupkit::Make;
using setupkit::MakeLabel;

namespace {

// Both baud boxes show this list, so a stored baud index from 0 to 6 picks the same rate in either
// box.
const QStringList kBaudRates{"2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// Shows a port in an editable port list: its entry when the list has one, else the name itself
// as the box's text (a pseudo-terminal, a device path, an adapter that is unplugged), so that
// storing the box's text keeps it. Without a name the first entry is chosen.
void ShowPort(QComboBox* box, const QString& port) {
  // findText gives -1 for a name that is not in the list. setCurrentIndex(-1) then leaves no entry
  // chosen, and the name goes in as the edit text. Example: "/dev/pts/3" is not listed, so the box
  // shows it typed, and currentText() later returns it. An empty name chooses index 0.
  const int entry = port.isEmpty() ? 0 : box->findText(port);
  box->setCurrentIndex(entry);
  if (entry < 0) box->setEditText(port);
}

}  // namespace

// The sort compares without regard to case, and stable_sort keeps the system's order for names
// that differ only in case. The comparison is textual, not numeric, so the fallback list comes out
// as COM1, COM10, COM2, COM3 and so on.
QStringList PortListEntries(const QStringList& systemPorts) {
  QStringList out = systemPorts;
  if (out.isEmpty())
    for (int n = 1; n <= 10; ++n) out << QStringLiteral("COM%1").arg(n);
  std::stable_sort(out.begin(), out.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return out;
}

// By default the list is the serial port library's available ports. EnumerateSerialPorts also
// accepts an empty function and treats it as no ports.
std::function<QStringList()> TFormComPort::SystemPorts = [] { return SerialPort::availablePorts(); };

TFormComPort::TFormComPort(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormComport");
  // Closed with its own button only: no system menu, no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // BuildControls must run first: ApplyCaptions and FormCreate dereference the control pointers it
  // sets, which start as null.
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

// Looks the key up in the main window's language table, so every caption follows the chosen
// language.
QString TFormComPort::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormComPort::BuildControls() {
  rbSerial = Make<QRadioButton>(this, "rbSerial", QRect(16, 8, 150, 24));
  rbLAN = Make<QRadioButton>(this, "rbLAN", QRect(180, 8, 150, 24));
  rbCDMA = Make<QRadioButton>(this, "rbCDMA", QRect(330, 8, 110, 24));
  rbCDMA->setText(QStringLiteral("CDMA 통신"));
  // The CDMA radio button stays hidden until F1 runs ToggleCdmaControls.
  rbCDMA->hide();

  gbSerial = Make<QGroupBox>(this, "gbSerial", QRect(10, 36, 330, 160));
  const char* labelNames[4] = {"Label1", "Label2", "Label3", "Label4"};
  QLabel** labels[4] = {&Label1, &Label2, &Label3, &Label4};
  // The four labels are stacked at a 32-pixel pitch (y = 20, 52, 84, 116), level with the port,
  // baud, DTR and RTS combos.
  for (int i = 0; i < 4; ++i) *labels[i] = MakeLabel(gbSerial, labelNames[i], QRect(12, 20 + i * 32, 140, 26));
  ComBox1 = Make<IndexKeepingCombo>(gbSerial, "ComBox1", QRect(156, 20, 160, 26));
  // Ports the system does not list (a pseudo-terminal, a device path) can be typed.
  ComBox1->setEditable(true);
  // With NoInsert a typed name never becomes a list entry. It stays as the edit text, and that
  // text is what the store steps read.
  ComBox1->setInsertPolicy(QComboBox::NoInsert);
  // Each time the list drops down, the ports are read again, so a newly plugged adapter appears
  // without reopening the dialog.
  ComBox1->onDropDown = [this] { ComBox1DropDown(); };
  BaudBox1 = Make<QComboBox>(gbSerial, "BaudBox1", QRect(156, 52, 160, 26));
  BaudBox1->addItems(kBaudRates);
  cbDTR = Make<QComboBox>(gbSerial, "cbDTR", QRect(156, 84, 160, 26));
  cbDTR->addItems({"Disable", "Enable", "Handshake"});
  cbRTS = Make<QComboBox>(gbSerial, "cbRTS", QRect(156, 116, 160, 26));
  cbRTS->addItems({"Disable", "Enable", "Handshake", "Toggle"});
  cbRS485 = Make<QCheckBox>(gbSerial, "cbRS485", QRect(12, 132, 160, 24));
  cbRS485->setText("RS485 Echo Mode");
  cbRS485->hide();

  gbLAN = Make<QGroupBox>(this, "gbLAN", QRect(10, 202, 330, 118));
  Label5 = MakeLabel(gbLAN, "Label5", QRect(12, 20, 110, 26));
  Edit3 = Make<QLineEdit>(gbLAN, "Edit3", QRect(126, 20, 190, 26));
  Label6 = MakeLabel(gbLAN, "Label6", QRect(12, 52, 110, 26));
  Edit4 = Make<QLineEdit>(gbLAN, "Edit4", QRect(126, 52, 90, 26));
  cbDDNS = Make<QCheckBox>(gbLAN, "cbDDNS", QRect(12, 84, 200, 24));

  laAddress = MakeLabel(this, "laAddress", QRect(350, 40, 60, 26));
  laAddress->hide();
  cbQIRA = Make<IndexKeepingCombo>(this, "cbQIRA", QRect(350, 40, 120, 26));
  BPortCon = Make<QPushButton>(this, "BPortCon", QRect(350, 100, 120, 32));
  BPortClose = Make<QPushButton>(this, "BPortClose", QRect(350, 140, 120, 32));
  BConnect = Make<QPushButton>(this, "BConnect", QRect(350, 180, 120, 32));
  BSave = Make<QPushButton>(this, "BSave", QRect(350, 288, 120, 32));
  // These three buttons are not default buttons, so Enter always goes to Save, which is the
  // default.
  for (QPushButton* b : {BPortCon, BPortClose, BConnect}) b->setAutoDefault(false);
  BSave->setDefault(true);

  rgOption = Make<QGroupBox>(this, "rgOption", QRect(350, 220, 120, 60));
  rgOption->setTitle(QStringLiteral("통신 옵션"));
  rgOptionSingle = Make<QRadioButton>(rgOption, "rgOptionSingle", QRect(6, 18, 110, 18));
  rgOptionSingle->setText(QStringLiteral("Single통신"));
  rgOptionMulti = Make<QRadioButton>(rgOption, "rgOptionMulti", QRect(6, 38, 110, 18));
  rgOptionMulti->setText(QStringLiteral("Multi통신"));
  rgOption->hide();

  // The hidden CDMA group, below the rest; F1 shows it.
  GroupBox1 = Make<QGroupBox>(this, "GroupBox1", QRect(10, 330, 460, 120));
  Label7 = MakeLabel(GroupBox1, "Label7", QRect(10, 18, 110, 24), QStringLiteral("CDMA포트 설정 :"));
  CDMAComBox = Make<IndexKeepingCombo>(GroupBox1, "CDMAComBox", QRect(124, 18, 110, 24));
  CDMAComBox->setEditable(true);
  CDMAComBox->setInsertPolicy(QComboBox::NoInsert);
  Label8 = MakeLabel(GroupBox1, "Label8", QRect(240, 18, 110, 24), QStringLiteral("CDMA속도 설정 :"));
  CDMABaudBox = Make<QComboBox>(GroupBox1, "CDMABaudBox", QRect(350, 18, 100, 24));
  CDMABaudBox->addItems(kBaudRates);
  Label9 = MakeLabel(GroupBox1, "Label9", QRect(10, 50, 110, 24), QStringLiteral("모뎀번호 :"));
  eModemNum = Make<QLineEdit>(GroupBox1, "eModemNum", QRect(124, 50, 110, 24));
  Label10 = MakeLabel(GroupBox1, "Label10", QRect(240, 50, 110, 24), QStringLiteral("전송번호 :"));
  eSendNum = Make<QLineEdit>(GroupBox1, "eSendNum", QRect(350, 50, 100, 24));
  BCDMAApply = Make<QPushButton>(GroupBox1, "BCDMAApply", QRect(240, 84, 100, 28));
  BCDMAApply->setText(QStringLiteral("적용(&P)"));
  BCDMAClose = Make<QPushButton>(GroupBox1, "BCDMAClose", QRect(350, 84, 100, 28));
  BCDMAClose->setText(QStringLiteral("포트닫기(&C)"));
  for (QPushButton* b : {BCDMAApply, BCDMAClose}) b->setAutoDefault(false);
  GroupBox1->hide();

  // toggled fires both for the button turned off and for the one turned on. Only the "on" call
  // runs rbLANClick, so each switch updates the controls once.
  for (QRadioButton* rb : {rbSerial, rbLAN, rbCDMA})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) rbLANClick();
    });
  connect(BPortCon, &QPushButton::clicked, this, &TFormComPort::BPortConClick);
  connect(BPortClose, &QPushButton::clicked, this, &TFormComPort::BPortCloseClick);
  connect(BConnect, &QPushButton::clicked, this, &TFormComPort::BConnectClick);
  connect(BSave, &QPushButton::clicked, this, &TFormComPort::BSaveClick);
  connect(BCDMAApply, &QPushButton::clicked, this, &TFormComPort::BCDMAApplyClick);
  connect(BCDMAClose, &QPushButton::clicked, this, &TFormComPort::BCDMACloseClick);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, &TFormComPort::ToggleCdmaControls);
  // 332 is the height without the CDMA group. FormCreate fixes the size, and ToggleCdmaControls
  // later switches it between 332 and 460.
  resize(480, 332);
}

// Only controls whose captions come from the language table are set here; the fixed texts were set
// while building.
void TFormComPort::ApplyCaptions() {
  setWindowTitle(Text("FormComportCaption"));
  rbSerial->setText(Text("FormComportrbSerial"));
  rbLAN->setText(Text("FormComportrbLAN"));
  Label1->setText(Text("FormComportLabel1"));
  Label2->setText(Text("FormComportLabel2"));
  Label3->setText(Text("FormComportLabel3"));
  Label4->setText(Text("FormComportLabel4"));
  Label5->setText(Text("FormComportLabel5"));
  Label6->setText(Text("FormComportLabel6"));
  cbDDNS->setText(Text("FormComportcbDDNS"));
  laAddress->setText(Text("FormComportAddress"));
  BConnect->setText(Text("FormComportButton3"));
  BSave->setText(Text("MessageButton10"));
}

void TFormComPort::FormCreate() {
  const MainSection& m = form_.Settings.Main;
  // 1.
  BaudBox1->setCurrentIndex(m.BaudRate1);
  cbDTR->setCurrentIndex(m.DTR1);
  cbRTS->setCurrentIndex(m.RTS1);
  CDMAComBox->setEditText(form_.CdmaPortName);
  CDMABaudBox->setCurrentIndex(form_.CdmaBaudIndex);
  // 2.
  Edit3->setAlignment(Qt::AlignCenter);
  Edit4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cbDDNS->setChecked(m.DDNS != 0);
  // 3.
  (m.ComKind != 0 ? rbLAN : rbSerial)->setChecked(true);
  rbLANClick();
  // 4.
  cbRS485->setChecked(m.RS485 != 0);
  Edit3->setText(m.IPAddress);
  Edit4->setText(QString::number(m.IPPort));
  // 5.
  (form_.Settings.User.FlagMultiComm == 1 ? rgOptionMulti : rgOptionSingle)->setChecked(true);
  // CDMA mode overrides the serial/TCP radio choice; checking it unchecks the other two radio
  // buttons.
  if (form_.CdmaMode()) rbCDMA->setChecked(true);
  eModemNum->setText(form_.CdmaModemNumber);
  eSendNum->setText(form_.CdmaSendNumber);
  // 6. A stored port that the system does not list stays the box's text.
  EnumerateSerialPorts();
  ShowPort(ComBox1, m.PortUse1);
  // 7.
  cbQIRA->clear();
  // There are 32 entries, one per address, and entry n is address n. The field width 2 with '0'
  // fill turns 5 into "QIRA 05".
  for (int n = 0; n <= 31; ++n) cbQIRA->addItem(QStringLiteral("QIRA %1").arg(n, 2, 10, QLatin1Char('0')));
  cbQIRA->setItemIndex(m.QiraAddress);
  cbQIRA->setVisible(form_.Settings.User.ShowQiraAddress != 0);
  // 8.
  if (form_.Settings.User.FlagMultiComm == 2) BConnect->hide();
  // Fixing the size comes last, after every step that shows or hides controls.
  setFixedSize(size());
}

void TFormComPort::rbLANClick() {
  const bool lan = rbLAN->isChecked();
  const bool serial = rbSerial->isChecked();
  const bool cdma = rbCDMA->isChecked();
  // Exactly one group is enabled for each checked radio. When none is checked, all three groups
  // are disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{gbLAN, Label5, Edit3, Label6, Edit4, cbDDNS}) w->setEnabled(lan);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, ComBox1, BaudBox1, cbDTR, cbRTS,
                                                    cbRS485})
    w->setEnabled(serial);
  for (QWidget* w : std::initializer_list<QWidget*>{Label7, Label8, Label9, Label10, CDMAComBox, CDMABaudBox, eModemNum,
                                                    eSendNum, BCDMAApply, BCDMAClose})
    w->setEnabled(cdma);
  // The open and close buttons use different caption keys for TCP and serial.
  BPortClose->setText(Text(lan ? "FormComportButton4" : "FormComportButton1"));
  BPortCon->setText(Text(lan ? "FormComportButton5" : "FormComportButton2"));
}

void TFormComPort::EnumerateSerialPorts() {
  // The list is read again; the port each box shows stays shown, listed or not.
  const QStringList system = SystemPorts ? SystemPorts() : QStringList();
  const QString linkPort = ComBox1->currentText();
  const QString modemPort = CDMAComBox->currentText();
  ComBox1->clear();
  CDMAComBox->clear();
  ComBox1->addItems(PortListEntries(system));
  ShowPort(ComBox1, linkPort);
  // Unlike the link box, the modem box gets no fallback names. It stays without entries and keeps
  // only the text it showed.
  if (system.isEmpty()) {
    CDMAComBox->setEditText(modemPort);  // no ports: the modem list stays empty and keeps its text
  } else {
    CDMAComBox->addItems(PortListEntries(system));
    ShowPort(CDMAComBox, modemPort);
  }
}

void TFormComPort::ComBox1DropDown() { EnumerateSerialPorts(); }

// The open, close and test calls run to the end before returning. Disabling the buttons around
// them keeps a second click from starting another call.
void TFormComPort::SetLinkButtons(bool enabled) {
  for (QPushButton* b : {BPortCon, BPortClose, BConnect}) b->setEnabled(enabled);
}

bool TFormComPort::CheckedTcpPort(int32_t* port) {
  // Blanks are cut on both sides before parsing. Example: "8080 " gives 8080 and passes, while
  // "0", "70000" or "80a" bring the notice. The check runs whatever the link kind, so a bad port
  // text also blocks serial-only actions.
  const std::optional<int32_t> n = boardcmd::ParseDecimalNumber(TrimRightBlanks(Edit4->text()).trimmed());
  if (n && *n >= 1 && *n <= 65535) {
    *port = *n;
    return true;
  }
  setupkit::ShowLocalNotice(form_, QStringLiteral("포트 번호는 1 ~ 65535 사이의 숫자로 입력하십시오."),
                            QStringLiteral("Enter the port as a number from 1 to 65535."));
  return false;
}

// Only the chosen kind's fields are written. withDivPort also makes the first entry of DivPort1
// the address or port that was just stored.
void TFormComPort::StoreLinkControls(int32_t tcpPort, bool withDivPort) {
  MainSection& m = form_.Settings.Main;
  m.ComKind = rbLAN->isChecked() ? 1 : 0;
  if (rbLAN->isChecked()) {
    m.IPAddress = TrimRightBlanks(Edit3->text());
    m.IPPort = tcpPort;
    m.DDNS = cbDDNS->isChecked() ? 1 : 0;
    if (withDivPort) m.DivPort1[0] = m.IPAddress;
  } else {
    m.PortUse1 = ComBox1->currentText();
    m.BaudRate1 = BaudBox1->currentIndex();
    m.DTR1 = cbDTR->currentIndex();
    m.RTS1 = cbRTS->currentIndex();
    m.RS485 = cbRS485->isChecked() ? 1 : 0;
    if (withDivPort) m.DivPort1[0] = m.PortUse1;
  }
}

bool TFormComPort::OpenDialogLink(int32_t tcpPort) {
  // The link opens from the controls as they stand, not from the stored settings. The last
  // argument is always empty.
  return form_.OpenLink(rbLAN->isChecked(), TrimRightBlanks(ComBox1->currentText()), BaudBox1->currentIndex(),
                        cbDTR->currentIndex(), cbRTS->currentIndex(), TrimRightBlanks(Edit3->text()), tcpPort,
                        cbDDNS->isChecked(), QString());
}

// Returns false either when the TCP port text is rejected (nothing is stored then) or when the
// link does not open.
bool TFormComPort::ApplyAndOpenPort() {
  int32_t tcpPort = 0;
  if (!CheckedTcpPort(&tcpPort)) return false;
  StoreLinkControls(tcpPort, true);
  return OpenDialogLink(tcpPort);
}

void TFormComPort::BPortConClick() {
  SetLinkButtons(false);
  // The result is not used; the buttons come back in either case.
  ApplyAndOpenPort();
  SetLinkButtons(true);
}

void TFormComPort::BPortCloseClick() {
  SetLinkButtons(false);
  form_.CloseLink(rbLAN->isChecked());
  SetLinkButtons(true);
}

// Runs the connection test: it stores the link controls without DivPort1, opens the link, sends
// one test frame with the ten digit bytes "0123456789" to the address chosen in cbQIRA, logs OK or
// FAIL, and always closes the link afterwards. An open TCP socket is closed first, by clicking the
// close button. If the link does not open, no test line is logged here.
void TFormComPort::BConnectClick() {
  int32_t tcpPort = 0;
  if (!CheckedTcpPort(&tcpPort)) return;
  StoreLinkControls(tcpPort, false);
  const bool lan = rbLAN->isChecked();
  if (lan && form_.Link.ClientSocket1.isConnected()) BPortClose->click();
  SetLinkButtons(false);
  form_.Run.AbortFlag = 0;
  // The address is the combo's index, which the send request takes masked to one byte.
  const int address = cbQIRA->itemIndex();
  if (OpenDialogLink(tcpPort)) {
    const QString text = Text("LogMessage54") + " " + Text("LogMessage45");
    const bool ok = SendBoardCommand(form_, {QString(), lan, static_cast<uint8_t>(address & 0xFF), true},
                                     CmdConnectTest, FrameKind::Data, 0, QByteArray("0123456789"));
    form_.AddCommLog(QString(), text + (ok ? "OK]" : "FAIL]") + form_.Link.PacketLogText, ok ? Qt::black : Qt::red);
    form_.CloseLink(lan);
  }
  SetLinkButtons(true);
}

// Writes both the serial and the TCP fields, whichever kind is checked. DivPort1[0] gets the
// serial port only when the serial radio is checked. With CDMA checked, neither serial nor TCP is
// checked, so it takes the IP address.
void TFormComPort::BSaveClick() {
  int32_t tcpPort = 0;
  if (!CheckedTcpPort(&tcpPort)) return;  // nothing stored; the dialog stays open
  MainSection& m = form_.Settings.Main;
  m.PortUse1 = ComBox1->currentText();
  m.BaudRate1 = BaudBox1->currentIndex();
  m.DTR1 = cbDTR->currentIndex();
  m.RTS1 = cbRTS->currentIndex();
  m.ComKind = rbLAN->isChecked() ? 1 : 0;
  m.RS485 = cbRS485->isChecked() ? 1 : 0;
  m.IPAddress = TrimRightBlanks(Edit3->text());
  m.IPPort = tcpPort;
  m.DDNS = cbDDNS->isChecked() ? 1 : 0;
  m.DivPort1[0] = rbSerial->isChecked() ? m.PortUse1 : m.IPAddress;
  form_.CdmaMode() = rbCDMA->isChecked() ? 1 : 0;
  form_.CdmaPortName = CDMAComBox->currentText();
  // With no baud entry chosen the index is -1, which is stored as 0.
  form_.CdmaBaudIndex = static_cast<uint8_t>(std::max(0, CDMABaudBox->currentIndex()));
  form_.CdmaModemNumber = TrimRightBlanks(eModemNum->text());
  form_.CdmaSendNumber = TrimRightBlanks(eSendNum->text());
  m.QiraAddress = cbQIRA->itemIndex();
  // The main window's address combo shows the newly stored address.
  if (form_.cbQIDRAddress) form_.cbQIDRAddress->setCurrentIndex(m.QiraAddress);
  accept();
}

// Sets up the modem port. An empty port name means COM1, and a baud index outside 0 to 6 means
// index 2, which the box lists as 9600. DTR and RTS controls are both set to 1. The port name and
// baud index are stored in the main window before the single link's socket and serial port are
// closed and the modem port is opened.
void TFormComPort::BCDMAApplyClick() {
  SerialPort& modem = form_.ComPort2;
  modem.close();
  // The chosen entry is the modem's port.
  modem.setPort(CDMAComBox->currentText().isEmpty() ? QStringLiteral("COM1") : CDMAComBox->currentText());
  const int baud = CDMABaudBox->currentIndex();
  modem.setBaudRate(BaudRateOfIndex(baud >= 0 && baud <= 6 ? baud : 2));
  modem.setDtrControl(1);
  modem.setRtsControl(1);
  form_.CdmaPortName = CDMAComBox->currentText();
  form_.CdmaBaudIndex = static_cast<uint8_t>(std::max(0, baud));
  form_.Link.ClientSocket1.close();
  form_.Link.ComPort1.close();
  modem.close();
  // A modem port that does not open gets the open line of a failed link.
  if (!modem.open())
    form_.AddCommLog(QString(), SerialOpenText(modem.port(), baud >= 0 && baud <= 6 ? baud : 2, Text("LogMessage44")) +
                                    " [FAIL]",
                     Qt::red);
}

void TFormComPort::BCDMACloseClick() { form_.Link.ComPort1.close(); }

void TFormComPort::ToggleCdmaControls() {
  // isHidden is read before the change, so each F1 press flips the state. The height of 460 takes
  // in the group, which ends at 450.
  const bool show = GroupBox1->isHidden();
  GroupBox1->setVisible(show);
  rbCDMA->setVisible(show);
  setFixedSize(width(), show ? 460 : 332);
}

void RunComPortDialog(TFormMain& form, QWidget* owner) {
  LaunchDialog(form, form.OpenComPortDialog, new TFormComPort(form, owner));
  // The main window's board chooser is shown only when FlagMultiComm is 1, whatever the dialog
  // changed.
  if (form.cbSign) form.cbSign->setVisible(form.Settings.User.FlagMultiComm == 1);
}
