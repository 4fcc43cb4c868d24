// The link settings dialog: the connection test over TCP and a pseudo-terminal, opening and
// closing the link, the checked store, the port list, the hidden CDMA group and its opener.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "lang/langtexts.h"
#include "setup/setupdialogkit.h"
#include "setup/tformcomport.h"
#include "setupfixture.h"
#include "shots.h"
#include "shell/messageform.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

using ComPortTestBase = setuptest::DialogTest<TFormComPort, &TFormMain::OpenComPortDialog>;

// Fixture for the link settings dialog. SystemPorts is a static hook: SetUp points it at
// systemPorts_ so that each test chooses the listed ports. TearDown restores the real port list,
// since the lambda captures this and would outlive the fixture.
class ComPortTest : public ComPortTestBase {
 protected:
  void SetUp() override {
    ComPortTestBase::SetUp();
    TFormComPort::SystemPorts = [this] { return systemPorts_; };
  }
  void TearDown() override {
    TFormComPort::SystemPorts = [] { return SerialPort::availablePorts(); };
    ComPortTestBase::TearDown();
  }
  // Counts log lines containing text, for example the CLOSE lines that show the link being shut.
  int linesWith(const char* text) const {
    int n = 0;
    for (const QString& line : LogTexts(*form_))
      if (line.contains(QLatin1String(text))) ++n;
    return n;
  }
  // The default list, deliberately unsorted, so that the dialog's sorting shows: "COM10" comes
  // before "COM2".
  QStringList systemPorts_{"COM1", "COM2", "COM10"};
};

// ShowQiraAddress 1 shows the address chooser. Item i stands for address i, as address 2 reads
// "QIRA 02", so index 7 sends the test frame to address 7. The frame's payload is the ASCII digits
// 0 to 9. The test opens and closes its own link, giving one CLOSE line, and it leaves the stored
// address at 2.
TEST_F(ComPortTest, ConnectionTestOverTcpGoesToTheChosenAddress) {
  useSingleTcp(0, 2);
  form().Settings.User.ShowQiraAddress = 1;
  TFormComPort& d = open();
  EXPECT_TRUE(d.rbLAN->isChecked());
  EXPECT_EQ(d.cbQIRA->currentText(), "QIRA 02");
  d.cbQIRA->setCurrentIndex(7);
  d.BConnect->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 7);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdConnectTest);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("30 31 32 33 34 35 36 37 38 39"));
  EXPECT_EQ(commandLines(), QStringList{" QIRA Connecting... [OK]"});
  EXPECT_EQ(linesWith("CLOSE"), 1);
  EXPECT_EQ(form().Settings.Main.QiraAddress, 2);  // the test does not store the address
  for (QPushButton* b : {d.BPortCon, d.BPortClose, d.BConnect}) EXPECT_TRUE(b->isEnabled());

  // A silent board: FAIL in red after the time-out box.
  form().Settings.User.CommWaitingTime = 200;
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);
  d.BConnect->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(commandLines().last(), " QIRA Connecting... [FAIL]");
  EXPECT_EQ(commandColours().back(), QColor(Qt::red));
}

// A link already opened by BPortCon is closed before the test opens its own. That gives two CLOSE
// lines after the log is cleared, and afterwards the socket is left disconnected.
TEST_F(ComPortTest, ConnectionTestClosesAnOpenConnectionFirst) {
  useSingleTcp(1, 0);
  TFormComPort& d = open();
  d.BPortCon->click();
  ASSERT_TRUE(form().Link.ClientSocket1.isConnected());
  form().RichEditLog->clear();
  d.BConnect->click();
  EXPECT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(linesWith("CLOSE"), 2);
  EXPECT_EQ(commandLines(), QStringList{" QIRA Connecting... [OK]"});
  EXPECT_FALSE(form().Link.ClientSocket1.isConnected());
}

// The link settings point at a pseudo-terminal. Even though FlagMultiComm is 1, the test frame
// goes over the dialog's own serial link to address 12, and the port is closed again after the
// test.
TEST_F(ComPortTest, ConnectionTestOverAPseudoTerminalWithTheDialogsOwnValues) {
  BoardEmulator& board = useSinglePty(1);
  // In board-list mode the test still uses the dialog's own link.
  form().Settings.User.FlagMultiComm = 1;
  form().Settings.User.ShowQiraAddress = 1;
  TFormComPort& d = open();
  EXPECT_TRUE(d.rbSerial->isChecked());
  // The pseudo-terminal is not listed: the box shows it as its text.
  EXPECT_EQ(d.ComBox1->currentText(), form().Settings.Main.PortUse1);
  d.cbQIRA->setCurrentIndex(12);
  d.BConnect->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 12);
  EXPECT_EQ(board.frames()[0].payload, QByteArray("0123456789"));
  EXPECT_EQ(commandLines(), QStringList{" QIRA Connecting... [OK]"});
  EXPECT_FALSE(form().Link.ComPort1.isOpen());
}

// The trailing space in the port text is accepted. BPortCon stores the port in IPPort and the
// address in DivPort1[0] before connecting to board 0.
TEST_F(ComPortTest, PortButtonsOpenAndCloseTheLink) {
  useSingleTcp(2, 0);
  TFormComPort& d = open();
  EXPECT_EQ(d.BPortCon->text(), "Connected");
  EXPECT_EQ(d.BPortClose->text(), "Disconnected");
  d.Edit4->setText(QString::number(boards_[0]->tcpPort()) + " ");
  d.BPortCon->click();
  EXPECT_TRUE(form().Link.ClientSocket1.isConnected());
  EXPECT_EQ(boards_[0]->connectionCount(), 1);
  EXPECT_EQ(form().Settings.Main.IPPort, boards_[0]->tcpPort());
  EXPECT_EQ(form().Settings.Main.DivPort1[0], "127.0.0.1");
  d.BPortClose->click();
  EXPECT_FALSE(form().Link.ClientSocket1.isConnected());
  EXPECT_EQ(linesWith("CLOSE"), 1);
  // Choosing serial relabels the open button, disables the address field and enables the port box.
  d.rbSerial->setChecked(true);
  EXPECT_EQ(d.BPortCon->text(), "Open Port");
  EXPECT_FALSE(d.Edit3->isEnabled());
  EXPECT_TRUE(d.ComBox1->isEnabled());
}

// Each bad port is checked on all three buttons. The cases are above 65535, zero, not a number and
// empty. Each click shows one box naming 65535 and stores nothing, not even the address and baud
// edited alongside. result() 0 means the dialog stayed open, and connectionCount 0 means no
// connection was made.
TEST_F(ComPortTest, ABadTcpPortStoresNothing) {
  useSingleTcp(0, 3);
  const MainSection before = form().Settings.Main;
  TFormComPort& d = open();
  d.Edit3->setText("10.0.0.9");
  d.BaudBox1->setCurrentIndex(6);
  for (const char* port : {"70000", "0", "x", ""}) {
    SCOPED_TRACE(port);
    d.Edit4->setText(port);
    for (QPushButton* b : {d.BSave, d.BPortCon, d.BConnect}) {
      testenv::QueueAnswer(MessageYes);
      b->click();
      const auto boxes = testenv::TakeShownBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].text.contains("65535"));
    }
    EXPECT_EQ(d.result(), 0);  // still open
    const MainSection& m = form().Settings.Main;
    EXPECT_EQ(m.IPAddress, before.IPAddress);
    EXPECT_EQ(m.IPPort, before.IPPort);
    EXPECT_EQ(m.BaudRate1, before.BaudRate1);
    EXPECT_EQ(m.DivPort1[0], before.DivPort1[0]);
    for (QPushButton* b : {d.BPortCon, d.BPortClose, d.BConnect}) EXPECT_TRUE(b->isEnabled());
  }
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
}

TEST_F(ComPortTest, PortListIsSortedWithoutRegardToCase) {
  // The sort compares text without case, so "COM10" precedes "COM2". An empty input gives the ten
  // fallback names COM1 to COM10.
  EXPECT_EQ(PortListEntries({"COM1", "COM2", "COM10"}), (QStringList{"COM1", "COM10", "COM2"}));
  EXPECT_EQ(PortListEntries({"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM0"}),
            (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"}));
  EXPECT_EQ(PortListEntries({"comB", "COMa"}), (QStringList{"COMa", "comB"}));
  EXPECT_EQ(PortListEntries({}).size(), 10);

  form().Settings.Main.PortUse1 = "COM2";
  TFormComPort& d = open();
  // In the sorted list COM1, COM10, COM2, the stored port COM2 is at index 2.
  EXPECT_EQ(d.ComBox1->count(), 3);
  EXPECT_EQ(d.ComBox1->currentIndex(), 2);
  EXPECT_EQ(d.CDMAComBox->count(), 3);
  // Dropping the list down reads it again; the chosen port stays chosen.
  systemPorts_ = {"COM7", "COM3", "COM2", "COM10"};
  // The new list sorts to COM10, COM2, COM3, COM7, so the kept choice COM2 moves to index 1.
  d.ComBox1DropDown();
  EXPECT_EQ(d.ComBox1->count(), 4);
  EXPECT_EQ(d.ComBox1->currentText(), "COM2");
  EXPECT_EQ(d.ComBox1->currentIndex(), 1);

  // No ports: COM1 to COM10 for the link, nothing for the modem.
  systemPorts_.clear();
  form().Settings.Main.PortUse1 = "COM3";
  form().CdmaPortName = "/dev/ttyUSB3";
  TFormComPort& e = open();
  // The fallback list also sorts as text: COM1, COM10, COM2, COM3 and onward, so COM3 is at index
  // 3. The modem list stays empty, and saving keeps the stored modem port unchanged.
  EXPECT_EQ(e.ComBox1->count(), 10);
  EXPECT_EQ(e.ComBox1->itemText(1), "COM10");
  EXPECT_EQ(e.ComBox1->currentIndex(), 3);
  EXPECT_EQ(e.CDMAComBox->count(), 0);
  e.BSave->click();
  EXPECT_EQ(form().Settings.Main.PortUse1, "COM3");
  EXPECT_EQ(form().CdmaPortName, "/dev/ttyUSB3");

  // Without a stored port the first entry is chosen.
  systemPorts_ = {"/dev/ttyS1", "/dev/ttyS0"};
  form().Settings.Main.PortUse1.clear();
  // With no stored port, the first sorted entry is chosen: "/dev/ttyS0" before "/dev/ttyS1".
  EXPECT_EQ(open().ComBox1->currentText(), "/dev/ttyS0");
}

// A port the system does not list (a pseudo-terminal, a device path typed in, an adapter that is
// unplugged) is shown as the box's text and stored back as it is.
TEST_F(ComPortTest, APortThatIsNotListedIsKept) {
  systemPorts_ = {"/dev/ttyUSB0", "/dev/ttyS0"};
  MainSection& m = form().Settings.Main;
  m.ComKind = 0;

  // Typed in, closed, reopened, closed again.
  m.PortUse1 = "/dev/ttyS0";
  TFormComPort& d = open();
  EXPECT_EQ(d.ComBox1->currentText(), "/dev/ttyS0");
  d.ComBox1->setEditText("/dev/pts/7");
  d.BSave->click();
  EXPECT_EQ(m.PortUse1, "/dev/pts/7");
  EXPECT_EQ(m.DivPort1[0], "/dev/pts/7");
  TFormComPort& again = open();
  EXPECT_EQ(again.ComBox1->currentText(), "/dev/pts/7");
  // A port that is not listed is shown only as the edit text. It is not added as an entry, so the
  // index is -1 and the count stays 2.
  EXPECT_EQ(again.ComBox1->currentIndex(), -1);
  EXPECT_EQ(again.ComBox1->count(), 2);
  again.BSave->click();
  EXPECT_EQ(m.PortUse1, "/dev/pts/7");

  // The adapter is unplugged while the dialog is open and the list is dropped down: its port
  // stays the box's text; plugged in again, it is its entry once more.
  m.PortUse1 = "/dev/ttyUSB0";
  TFormComPort& e = open();
  // "/dev/ttyUSB0" is index 1 in the sorted list "/dev/ttyS0", "/dev/ttyUSB0".
  EXPECT_EQ(e.ComBox1->currentIndex(), 1);
  systemPorts_ = {"/dev/ttyS0"};
  e.ComBox1DropDown();
  EXPECT_EQ(e.ComBox1->count(), 1);
  EXPECT_EQ(e.ComBox1->currentText(), "/dev/ttyUSB0");
  systemPorts_ = {"/dev/ttyUSB0", "/dev/ttyS0"};
  e.ComBox1DropDown();
  EXPECT_EQ(e.ComBox1->currentIndex(), 1);
  systemPorts_ = {"/dev/ttyS0"};
  e.ComBox1DropDown();
  e.BSave->click();
  EXPECT_EQ(m.PortUse1, "/dev/ttyUSB0");

  // The open-port button takes the shown port too; the modem's port is kept the same way.
  form().CdmaPortName = "/dev/ttyACM4";
  TFormComPort& f = open();
  EXPECT_EQ(f.CDMAComBox->currentText(), "/dev/ttyACM4");
  // Opening fails because the device does not exist. The single error box names the shown port,
  // and PortUse1 still holds that port.
  testenv::QueueAnswer(MessageYes);  // the adapter is not there: the port does not open
  f.BPortCon->click();
  EXPECT_EQ(m.PortUse1, "/dev/ttyUSB0");
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("/dev/ttyUSB0 OPEN ERROR")) << boxes[0].text.toStdString();
  f.BSave->click();
  EXPECT_EQ(form().CdmaPortName, "/dev/ttyACM4");
}

// The main chooser holds addresses 0 to 31, so the stored 40 has no item: the dialog's chooser
// shows index -1 and saving leaves 40 as it was. The host text is trimmed on save, and the checked
// DDNS box stores 1.
TEST_F(ComPortTest, CloseStoresTheFieldsAndKeepsAnAddressOutsideTheList) {
  MainSection& m = form().Settings.Main;
  m.ComKind = 0;
  m.QiraAddress = 40;
  m.IPAddress = "old";
  form().Settings.User.ShowQiraAddress = 0;
  for (int i = 0; i < 32; ++i) form().cbQIDRAddress->addItem(QString::number(i));
  TFormComPort& d = open();
  EXPECT_TRUE(d.cbQIRA->isHidden());  // ShowQiraAddress 0
  EXPECT_EQ(d.cbQIRA->currentIndex(), -1);
  d.rbLAN->setChecked(true);
  d.Edit3->setText("board.example ");
  d.Edit4->setText("5001");
  d.cbDDNS->setChecked(true);
  d.BSave->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(m.QiraAddress, 40);
  EXPECT_EQ(m.ComKind, 1);
  EXPECT_EQ(m.IPAddress, "board.example");
  EXPECT_EQ(m.IPPort, 5001);
  EXPECT_EQ(m.DDNS, 1);
  EXPECT_EQ(m.DivPort1[0], "board.example");
  EXPECT_EQ(form().CdmaMode(), 0);

  // The CDMA choice: ComKind 0 and the divided-display port from IPAddress.
  m.QiraAddress = 9;
  TFormComPort& e = open();
  // The CDMA group starts hidden, and ToggleCdmaControls shows it. Choosing CDMA enables the modem
  // port and disables the host field.
  e.ToggleCdmaControls();
  EXPECT_FALSE(e.GroupBox1->isHidden());
  e.rbCDMA->setChecked(true);
  EXPECT_TRUE(e.CDMAComBox->isEnabled());
  EXPECT_FALSE(e.Edit3->isEnabled());
  e.eModemNum->setText("0101 ");
  e.CDMABaudBox->setCurrentIndex(4);
  e.BSave->click();
  // With CDMA chosen, ComKind is 0 and the modem number is stored trimmed.
  EXPECT_EQ(m.ComKind, 0);
  EXPECT_EQ(m.DivPort1[0], "board.example");
  EXPECT_EQ(form().CdmaMode(), 1);
  EXPECT_EQ(form().CdmaModemNumber, "0101");
  EXPECT_EQ(form().CdmaBaudIndex, 4);
  EXPECT_EQ(form().cbQIDRAddress->currentIndex(), 9);
  // On reopening, the CDMA choice and modem number come back, but the group is hidden again until
  // it is toggled.
  TFormComPort& f = open();
  EXPECT_TRUE(f.rbCDMA->isChecked());
  EXPECT_EQ(f.eModemNum->text(), "0101");
  EXPECT_TRUE(f.GroupBox1->isHidden());
}

// The apply button opens ComPort2 on the chosen modem entry and stores its name. Success writes no
// log line; a port that does not open closes ComPort2 and logs one FAIL line naming the path.
TEST_F(ComPortTest, CdmaApplyOpensTheChosenEntry) {
  testenv::PtyPair modem;
  QString error;
  ASSERT_TRUE(modem.start(&error)) << error.toStdString();
  systemPorts_ = {"/nonexistent/orvelkam-modem", modem.programEnd()};
  TFormComPort& d = open();
  d.ToggleCdmaControls();
  d.rbCDMA->setChecked(true);
  d.CDMAComBox->setCurrentIndex(d.CDMAComBox->findText(modem.programEnd()));
  d.BCDMAApply->click();
  EXPECT_TRUE(form().ComPort2.isOpen());
  EXPECT_EQ(form().ComPort2.port(), modem.programEnd());
  EXPECT_EQ(form().CdmaPortName, modem.programEnd());
  EXPECT_TRUE(LogTexts(form()).isEmpty());
  // A port that does not open: a red line.
  d.CDMAComBox->setCurrentIndex(d.CDMAComBox->findText("/nonexistent/orvelkam-modem"));
  d.BCDMAApply->click();
  EXPECT_FALSE(form().ComPort2.isOpen());
  ASSERT_EQ(LogTexts(form()).size(), 1);
  EXPECT_TRUE(LogTexts(form())[0].contains("/nonexistent/orvelkam-modem"));
  EXPECT_TRUE(LogTexts(form())[0].endsWith("[FAIL]"));
}

// In divided-display mode (FlagMultiComm 2) the connection test button is hidden and the dialog
// keeps a fixed size.
TEST_F(ComPortTest, DividedDisplayHidesTheConnectionTest) {
  form().Settings.User.FlagMultiComm = 2;
  TFormComPort& d = open();
  EXPECT_TRUE(d.BConnect->isHidden());
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_EQ(d.windowTitle(), "Comm. Set");
}

// The menu item runs the dialog modally, and BSave is clicked from inside its loop. The chooser is
// first set to the opposite of its expected state, so the check shows that closing the dialog
// shows cbSign only in mode 1. The ini file's bytes are compared at the end to show that closing
// did not write it.
TEST_F(ComPortTest, TheMenuItemOpensItAndTheBoardChooserFollowsTheMode) {
  const QByteArray before = readFile("orvelkam.ini");
  for (int mode : {1, 0}) {
    form().Settings.User.FlagMultiComm = mode;
    form().cbSign->setVisible(mode != 1);
    TFormComPort* seen = nullptr;
    QTimer::singleShot(0, form_.get(), [&] {
      seen = form().OpenComPortDialog;
      if (seen) seen->BSave->click();
    });
    form().NPort->trigger();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(form().OpenComPortDialog, nullptr);
    EXPECT_EQ(!form().cbSign->isHidden(), mode == 1);
  }
  EXPECT_EQ(readFile("orvelkam.ini"), before);
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(ComPortTest, Screenshots) {
  // Two pictures are taken per language: the plain dialog, then the same dialog after
  // ToggleCdmaControls has shown the CDMA group.
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  form().Settings.User.ShowQiraAddress = 1;
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    const QString tag = set == LangSet::Korean ? "ko" : "en";
    TFormComPort& d = open();
    d.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + "/comport-" + tag + ".png"));
    d.ToggleCdmaControls();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + "/comport-cdma-" + tag + ".png"));
    d.hide();
  }
}

}  // namespace
