/*
 * Builds the setup hub dialog with fixed geometry, captions it from the language texts, then
 * adapts it in FormCreate to the link mode in Settings.User.FlagMultiComm (1 shows the board
 * chooser, 2 removes the content launchers and shortens the dialog). Each board command fills a
 * BoardCommandRequest and hands it to DispatchBoardCommand together with CBDisplay and a
 * button-set callback that greys the command buttons and the hub. The launchers open the other
 * setup and content dialogs, mostly through LaunchDialog with the main window's matching Open...
 * pointer. ConnectSetupHub wires the main window's button and routes board clock replies to Label3
 * only while OpenSetupHub is non-null.
 */
#include "setup/tformtotsetup.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "link/boardcommands.h"
#include "link/linkopen.h"
#include "link/tformuserset.h"
#include "messages/tformmessageinfo.h"
#include "messages/tformtimeset.h"
#include "platform/localclock.h"
#include "schedule/schedulecommands.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "setup/tformcomport.h"
#include "setup/tformcontrol.h"
#include "setup/tformetcsetting.h"
#include "setup/tformonofftime.h"
#include "setup/tformqiratype.h"
#include "setup/tformsignseting.h"
#include "setup/tformtempsetup.h"
#include "shell/launchers.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "upload/tformfont.h"
#include "upload/tformqiraimage.h"

using setupkit::Make;
using setupkit::MakeLabel;

namespace setuphub {

// Built once on the first call; a bell list item's position is its index here, so BellValue and
// the bell lists depend on this exact order.
const QStringList& BellItems() {
  static const QStringList items = {"None", "On",  "Off", "1",   "2",   "3",   "4",   "5",   "6",   "7",  "8",
                                    "9",    "10",  "12",  "14",  "16",  "18",  "20",  "25",  "30",  "40", "50",
                                    "75",   "100", "120", "140", "160", "180", "200", "220", "230"};
  return items;
}

// Maps a list position to the byte sent: positions 0 to 2 are the named items, and any later
// position sends its own number, so position 3 ("1") sends 1 and position 30 ("230") sends 230.
// The largest number, 230, fits in a byte and stays below the 240 and 241 of "On" and "None".
uint8_t BellValue(int itemIndex) {
  if (itemIndex == 0) return 241;
  if (itemIndex == 1) return 240;
  if (itemIndex == 2) return 0;
  // Checked after the named positions, so -1 and positions past the list fall to 1 instead of
  // reading past the list.
  if (itemIndex < 0 || itemIndex >= BellItems().size()) return 1;
  return static_cast<uint8_t>(BellItems()[itemIndex].toInt());
}

}  // namespace setuphub

namespace {

constexpr int kButtonWidth = 128;
constexpr int kButtonHeight = 32;
constexpr int kColumnStep = 134;  // button width and the gap to the next one

// One cell of a four-column button grid inside a group: column 0 starts at x 12 and column 3 at 12
// + 3 × 134 = 414, so its right edge at 542 stays inside the 552-wide groups.
QRect ButtonCell(int column, int top) { return QRect(12 + column * kColumnStep, top, kButtonWidth, kButtonHeight); }

// A bell list: its items only, no typed text; each item keeps the byte it sends.
QComboBox* MakeBellList(QWidget* parent, const char* name, const QRect& geometry) {
  auto* list = Make<QComboBox>(parent, name, geometry);
  list->setEditable(false);
  const QStringList& items = setuphub::BellItems();
  // Each item carries its byte as item data, so the send path reads the data and never parses the
  // shown text.
  for (int i = 0; i < items.size(); ++i) list->addItem(items[i], setuphub::BellValue(i));
  list->setCurrentIndex(0);
  return list;
}

uint8_t ChosenBellValue(const QComboBox* list) {
  const int index = list->currentIndex();
  // With no current item, as in an empty list, the byte is BellValue(-1), that is 1.
  if (index < 0) return setuphub::BellValue(-1);
  return static_cast<uint8_t>(list->itemData(index).toInt());
}

}  // namespace

// The order matters: ApplyCaptions and FormCreate write to controls that exist only after
// BuildControls has run.
TFormTotSetup::TFormTotSetup(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormTotSetup");
  if (owner) setFont(owner->font());
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

QString TFormTotSetup::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormTotSetup::BuildControls() {
  // The starting size; FormCreate shrinks the height in mode 2.
  setFixedSize(568, 540);

  // ---- board commands
  TeGroupBox1 = Make<QGroupBox>(this, "TeGroupBox1", QRect(8, 8, 552, 222));
  // Label14 with CBDisplay and laAddress with cbQIRA share one spot and start hidden; FormCreate
  // shows cbQIRA when ShowQiraAddress is set, and in mode 1 hands the chooser pair to
  // FollowMainChooser instead.
  Label14 = MakeLabel(TeGroupBox1, "Label14", QRect(12, 28, 120, 26));
  CBDisplay = Make<QComboBox>(TeGroupBox1, "CBDisplay", QRect(134, 28, 176, 26));
  laAddress = MakeLabel(TeGroupBox1, "laAddress", QRect(12, 28, 120, 26));
  cbQIRA = Make<QComboBox>(TeGroupBox1, "cbQIRA", QRect(134, 28, 176, 26));
  for (QWidget* w : {static_cast<QWidget*>(Label14), static_cast<QWidget*>(CBDisplay),
                     static_cast<QWidget*>(laAddress), static_cast<QWidget*>(cbQIRA)})
    w->hide();
  BPortCon = Make<QPushButton>(TeGroupBox1, "BPortCon", QRect(320, 26, 106, 30));
  BPortClose = Make<QPushButton>(TeGroupBox1, "BPortClose", QRect(432, 26, 106, 30));

  BitBtnPowerLEDOn = Make<QPushButton>(TeGroupBox1, "BitBtnPowerLEDOn", ButtonCell(0, 64));
  BitBtnPowerLEDOff = Make<QPushButton>(TeGroupBox1, "BitBtnPowerLEDOff", ButtonCell(1, 64));
  BitBtnSyncLED = Make<QPushButton>(TeGroupBox1, "BitBtnSyncLED", ButtonCell(2, 64));
  BQIRATime = Make<QPushButton>(TeGroupBox1, "BQIRATime", ButtonCell(3, 64));
  Label3 = setupkit::MakeReadout(TeGroupBox1, "Label3", QRect(12, 102, 530, 30), QString());
  // Label3 shows the clock in an 18-pixel font.
  QFont clock = Label3->font();
  clock.setPixelSize(18);
  Label3->setFont(clock);

  Label1 = MakeLabel(TeGroupBox1, "Label1", QRect(12, 142, 120, 26));
  eSchPath = Make<QLineEdit>(TeGroupBox1, "eSchPath", QRect(134, 142, 368, 26));
  SpeedButtonPath = Make<QToolButton>(TeGroupBox1, "SpeedButtonPath", QRect(506, 142, 36, 26));
  SpeedButtonPath->setText(QStringLiteral("..."));

  BSchSend = Make<QPushButton>(TeGroupBox1, "BSchSend", QRect(12, 178, 180, kButtonHeight));
  cbSoundSec1 = MakeBellList(TeGroupBox1, "cbSoundSec1", QRect(230, 181, 72, 26));
  SLabel1 = MakeLabel(TeGroupBox1, "SLabel1", QRect(306, 181, 64, 26));
  // The second bell list sits on the first one's spot and stays hidden, but BitBtnSoundClick still
  // reads it for the second payload byte, so that byte stays at "None" (241) unless the list is
  // changed from code.
  cbSoundSec2 = MakeBellList(TeGroupBox1, "cbSoundSec2", QRect(230, 181, 72, 26));
  SLabel2 = MakeLabel(TeGroupBox1, "SLabel2", QRect(306, 181, 64, 26));
  cbSoundSec2->hide();
  SLabel2->hide();
  BitBtnSound = Make<QPushButton>(TeGroupBox1, "BitBtnSound", QRect(382, 178, 160, kButtonHeight));

  // ---- settings launchers
  TeGroupBox2 = Make<QGroupBox>(this, "TeGroupBox2", QRect(8, 238, 552, 102));
  BComPort = Make<QPushButton>(TeGroupBox2, "BComPort", ButtonCell(0, 24));
  BQIRASize = Make<QPushButton>(TeGroupBox2, "BQIRASize", ButtonCell(1, 24));
  BBright = Make<QPushButton>(TeGroupBox2, "BBright", ButtonCell(2, 24));
  BPower = Make<QPushButton>(TeGroupBox2, "BPower", ButtonCell(3, 24));
  BETC = Make<QPushButton>(TeGroupBox2, "BETC", ButtonCell(0, 62));
  BTemp = Make<QPushButton>(TeGroupBox2, "BTemp", ButtonCell(1, 62));
  BQIDRType = Make<QPushButton>(TeGroupBox2, "BQIDRType", ButtonCell(2, 62));
  // A fixed caption set here, outside ApplyCaptions, so a change of language leaves it as it is.
  BQIDRType->setText(QString::fromUtf8("QIRA Type 설정"));
  BQIDRType->hide();

  // ---- content launchers
  TeGroupBox3 = Make<QGroupBox>(this, "TeGroupBox3", QRect(8, 348, 552, 64));
  BInfor = Make<QPushButton>(TeGroupBox3, "BInfor", ButtonCell(0, 24));
  BMeasure = Make<QPushButton>(TeGroupBox3, "BMeasure", ButtonCell(1, 24));
  BMeasure->hide();

  // ---- advanced
  TeGroupBox4 = Make<QGroupBox>(this, "TeGroupBox4", QRect(8, 420, 552, 64));
  BImageSchSend = Make<QPushButton>(TeGroupBox4, "BImageSchSend", ButtonCell(0, 24));
  BQIRAFontSend = Make<QPushButton>(TeGroupBox4, "BQIRAFontSend", ButtonCell(1, 24));
  BEnt = Make<QPushButton>(TeGroupBox4, "BEnt", ButtonCell(2, 24));

  BitBtnCancel = Make<QPushButton>(this, "BitBtnCancel", QRect(440, 496, 120, 34));

  connect(BitBtnPowerLEDOn, &QPushButton::clicked, this, &TFormTotSetup::BitBtnPowerLEDOnClick);
  connect(BitBtnPowerLEDOff, &QPushButton::clicked, this, &TFormTotSetup::BitBtnPowerLEDOffClick);
  connect(BitBtnSyncLED, &QPushButton::clicked, this, &TFormTotSetup::BitBtnSyncLEDClick);
  connect(BQIRATime, &QPushButton::clicked, this, &TFormTotSetup::BQIRATimeClick);
  connect(BitBtnSound, &QPushButton::clicked, this, &TFormTotSetup::BitBtnSoundClick);
  connect(BSchSend, &QPushButton::clicked, this, &TFormTotSetup::BSchSendClick);
  connect(SpeedButtonPath, &QToolButton::clicked, this, &TFormTotSetup::SpeedButtonPathClick);
  connect(BPortCon, &QPushButton::clicked, this, &TFormTotSetup::BPortConClick);
  connect(BPortClose, &QPushButton::clicked, this, &TFormTotSetup::BPortCloseClick);
  // cbQIRAChange also fires while FormCreate fills the list, which is why FormCreate restores
  // QiraAddress afterwards.
  connect(cbQIRA, &QComboBox::currentIndexChanged, this, &TFormTotSetup::cbQIRAChange);
  connect(BComPort, &QPushButton::clicked, this, &TFormTotSetup::BComPortClick);
  connect(BQIRASize, &QPushButton::clicked, this, &TFormTotSetup::BQIRASizeClick);
  connect(BBright, &QPushButton::clicked, this, &TFormTotSetup::BBrightClick);
  connect(BPower, &QPushButton::clicked, this, &TFormTotSetup::BPowerClick);
  connect(BETC, &QPushButton::clicked, this, &TFormTotSetup::BETCClick);
  connect(BTemp, &QPushButton::clicked, this, &TFormTotSetup::BTempClick);
  connect(BQIDRType, &QPushButton::clicked, this, &TFormTotSetup::BQIDRTypeClick);
  connect(BInfor, &QPushButton::clicked, this, &TFormTotSetup::BInforClick);
  connect(BMeasure, &QPushButton::clicked, this, &TFormTotSetup::BMeasureClick);
  connect(BEnt, &QPushButton::clicked, this, &TFormTotSetup::BEntClick);
  connect(BImageSchSend, &QPushButton::clicked, this, &TFormTotSetup::BImageSchSendClick);
  connect(BQIRAFontSend, &QPushButton::clicked, this, &TFormTotSetup::BQIRAFontSendClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &TFormTotSetup::BitBtnCancelClick);
}

void TFormTotSetup::ApplyCaptions() {
  // Mode 1 and mode 2 each swap one launcher caption below.
  const int mode = form_.Settings.User.FlagMultiComm;
  setWindowTitle(Text("FormQIRASetupCaption"));
  TeGroupBox1->setTitle(Text("FormQIRASetupLabel1"));
  BitBtnPowerLEDOn->setText(Text("BtnPowerLEDOn"));
  BitBtnPowerLEDOff->setText(Text("BtnPowerLEDOff"));
  BitBtnSyncLED->setText(Text("BtnSyncLED"));
  BQIRATime->setText(Text("FormQIRASetupButton2"));
  Label1->setText(Text("FormQIRASetupLabel2"));
  BSchSend->setText(Text("BtnSpeedButtonSchTransfer "));
  SLabel1->setText(Text("FormQIRASetupLabel3"));
  SLabel2->setText(Text("FormQIRASetupLabel4"));
  BitBtnSound->setText(Text("FormQIRASetupButton3"));
  TeGroupBox2->setTitle(Text("MenuOption"));
  BComPort->setText(Text(mode == 1 ? "MenuSignMulti" : "MenuPort"));
  BQIRASize->setText(Text(mode == 2 ? "MenuProgramSeting2" : "MenuProgramSeting"));
  BBright->setText(Text("MenuControl"));
  BPower->setText(Text("MenuPowerOnOff"));
  BETC->setText(Text("MenuEtcSeting"));
  BTemp->setText(Text("MenuTempSeting"));
  TeGroupBox3->setTitle(Text("MenuFormat"));
  BInfor->setText(Text("MenuBoardTime"));
  BMeasure->setText(Text("MenuMeasure"));
  TeGroupBox4->setTitle(Text("MenuQuality"));
  BImageSchSend->setText(Text("MenuQIRAImage"));
  BQIRAFontSend->setText(Text("MenuFontSend"));
  BEnt->setText(Text("MenuEnt"));
  Label14->setText(Text("CBSignBoard"));
  laAddress->setText(Text("FormComportAddress"));
  BitBtnCancel->setText(Text("MessageButton10"));
  // Run last so the port buttons match the current link kind, also when ApplyCaptions runs again
  // after BETCClick.
  SetPortCaptions(PortLinkIsTcp());
}

void TFormTotSetup::SetPortCaptions(bool tcp) {
  BPortCon->setText(Text(tcp ? "FormComportButton5" : "FormComportButton2"));
  BPortClose->setText(Text(tcp ? "FormComportButton4" : "FormComportButton1"));
}

bool TFormTotSetup::PortLinkIsTcp() const {
  // In board-list mode only the first board record decides, whatever the chooser shows; otherwise
  // the global ComKind does, nonzero meaning TCP.
  if (form_.Settings.User.FlagMultiComm == 1) return form_.BoardTable[0].LinkKind != 0;
  return form_.Settings.Main.ComKind != 0;
}

void TFormTotSetup::FillBoardChooser() {
  // The board list may differ after the link dialogs, so the port captions are taken again.
  setupkit::FollowMainChooser(form_, Label14, CBDisplay);
  SetPortCaptions(PortLinkIsTcp());
}

void TFormTotSetup::FormCreate() {
  const TFormMain& f = form_;
  // 1. The last schedule, when its file is there.
  eSchPath->clear();
  // NamePart of LastSchName is joined to the schedule folder; the field is filled only when that
  // name is non-empty and names an existing file, so an unset name leaves it empty.
  const QString last = f.Folders.AppDir + f.Folders.SchDir + "/" + FileNames::NamePart(f.Settings.Main.LastSchName);
  if (!FileNames::NamePart(f.Settings.Main.LastSchName).isEmpty() && QFileInfo(last).isFile()) {
    eSchPath->setText(last);
    // Putting the cursor at the end keeps the file name, not the folder, in view for a long path.
    eSchPath->setCursorPosition(static_cast<int>(last.size()));
  }
  // 2. The PC's clock until the board's is read.
  Label3->setText(QLocale::system().toString(LocalClock::Now(), QStringLiteral("yy-MM-dd (ddd) HH:mm:ss")));
  // 3., 4.
  const bool bell = f.Settings.User.ShowFrmOutPort != 0;
  // The bell controls show only when ShowFrmOutPort is nonzero.
  SLabel1->setVisible(bell);
  cbSoundSec1->setVisible(bell);
  BitBtnSound->setVisible(bell);
  // The temperature launcher and the advanced group need a QIDRType of at least 1.
  const bool model = f.Settings.Main.QIDRType >= 1;
  BTemp->setVisible(model);
  TeGroupBox4->setVisible(model);

  const int mode = f.Settings.User.FlagMultiComm;
  if (mode == 1) {
    // 5.
    FillBoardChooser();
    // The early return leaves cbQIRA empty and hidden and skips the mode-2 resizing.
    return;
  }
  // 6. Filling the list moves its choice; the address is put back afterwards.
  const int32_t address = f.Settings.Main.QiraAddress;
  cbQIRA->clear();
  // Thirty-two items, "QIRA 00" to "QIRA 31", so an item's index is the board address.
  for (int i = 0; i < 32; ++i) cbQIRA->addItem(QStringLiteral("QIRA %1").arg(i, 2, 10, QLatin1Char('0')));
  form_.Settings.Main.QiraAddress = address;
  cbQIRA->setCurrentIndex(address);
  cbQIRA->setVisible(f.Settings.User.ShowQiraAddress != 0);
  if (mode == 2) {
    // The content group keeps its caption only; what lies below it moves up.
    BInfor->hide();
    // With the group's starting height of 64 the cut is 44: TeGroupBox4 moves from y 420 to 376,
    // the cancel button from 496 to 452, and the dialog goes from 540 to 496 high.
    const int shortened = TeGroupBox3->height() - 20;
    TeGroupBox3->setFixedHeight(20);
    for (QWidget* w : {static_cast<QWidget*>(TeGroupBox4), static_cast<QWidget*>(BitBtnCancel)})
      w->move(w->x(), w->y() - shortened);
    setFixedSize(width(), height() - shortened);
  }
  SetPortCaptions(PortLinkIsTcp());
}

void TFormTotSetup::EnableCommandButtons(bool enabled) {
  // Disabling the dialog greys every child; the listed buttons are also set one by one, so they
  // carry their own disabled state and come back only through a call with true.
  for (QPushButton* b : {BitBtnPowerLEDOn, BitBtnPowerLEDOff, BitBtnSyncLED, BQIRATime, BSchSend, BitBtnSound})
    b->setEnabled(enabled);
  setEnabled(enabled);
}

void TFormTotSetup::cbQIRAChange() {
  const int index = cbQIRA->currentIndex();
  // clear() passes through -1, which must not be stored as an address.
  if (index < 0) return;
  form_.Settings.Main.QiraAddress = index;
  // Keeps the main window's address combo on the same board when that combo exists.
  if (form_.cbQIDRAddress) form_.cbQIDRAddress->setCurrentIndex(index);
}

void TFormTotSetup::ShowBoardClock(const QString& text) { Label3->setText(text); }

// ---------------------------------------------------------------- board commands

void TFormTotSetup::SendPower(bool on) {
  BoardCommandRequest r;
  r.command = CmdPower;
  // Parameter 1 switches on and 0 off; the log texts follow the same choice.
  r.parameter = on ? 1 : 0;
  r.okText = Text(on ? "LogMessage07" : "LogMessage09");
  r.failText = Text(on ? "LogMessage08" : "LogMessage10");
  // Sent to every board at once through the broadcast address.
  r.dividedAddress = kBroadcastAddress;
  r.cdma = CdmaBehaviour::PowerState;
  r.powerOn = on;
  r.chooser = CBDisplay;
  // The dispatch calls this to grey and restore the hub around the command.
  r.buttonSet = [this](bool enabled) { EnableCommandButtons(enabled); };
  DispatchBoardCommand(form_, r);
}

void TFormTotSetup::BitBtnPowerLEDOnClick() { SendPower(true); }
void TFormTotSetup::BitBtnPowerLEDOffClick() { SendPower(false); }

void TFormTotSetup::BitBtnSyncLEDClick() {
  // One reading of the PC clock for every board served.
  const ClockPayload clock = MakeClockPayload(LocalClock::Now());
  BoardCommandRequest r;
  r.command = CmdSetClock;
  r.frame = FrameKind::Data;
  // The clock array's bytes are copied into the payload unchanged.
  r.payload = QByteArray(reinterpret_cast<const char*>(clock.data()), static_cast<qsizetype>(clock.size()));
  r.okText = Text("LogMessage14");
  r.failText = Text("LogMessage13");
  r.dividedAddress = kBroadcastAddress;
  r.chooser = CBDisplay;
  r.buttonSet = [this](bool enabled) { EnableCommandButtons(enabled); };
  DispatchBoardCommand(form_, r);
}

void TFormTotSetup::BQIRATimeClick() {
  const QString head = Text("LogMessage52") + " " + Text("LogMessage45");
  BoardCommandRequest r;
  r.command = CmdReadClock;
  r.parameter = 0;
  // The log texts are the two language texts joined by a blank, ending in "OK]" or "FAIL]".
  r.okText = head + "OK]";
  r.failText = head + "FAIL]";
  // The divided display answers a read at the single board's address.
  r.dividedAddress = static_cast<uint8_t>(form_.Settings.Main.QiraAddress);
  r.chooser = CBDisplay;
  r.buttonSet = [this](bool enabled) { EnableCommandButtons(enabled); };
  DispatchBoardCommand(form_, r);
}

void TFormTotSetup::BitBtnSoundClick() {
  BoardCommandRequest r;
  r.command = CmdBell;
  r.frame = FrameKind::Data;
  // The single board's address is QiraAddress, which the address list keeps equal to its choice.
  r.payload.append(char(ChosenBellValue(cbSoundSec1)));
  r.payload.append(char(ChosenBellValue(cbSoundSec2)));
  r.okText = Text("LogMessage15");
  r.failText = Text("LogMessage16");
  r.dividedAddress = kBroadcastAddress;
  // CDMA boards are skipped, and a single board's error is not shown.
  r.cdma = CdmaBehaviour::Skip;
  r.showErrorOneBoard = false;
  // The links stay as the port buttons left them, and each board's link stays open.
  r.openSingleLink = false;
  r.closeLinks = false;
  r.chooser = CBDisplay;
  r.buttonSet = [this](bool enabled) { EnableCommandButtons(enabled); };
  DispatchBoardCommand(form_, r);
}

int TFormTotSetup::PortBoardIndex() const {
  // -1 only when no boards are registered.
  if (form_.Run.BoardCount <= 0) return -1;
  const int k = CBDisplay->currentIndex();
  // Example with three boards: index 1 gives 1; index 4 (a group) or -1 gives 0.
  return k >= 0 && k < form_.Run.BoardCount ? k : 0;
}

void TFormTotSetup::BPortConClick() {
  if (form_.Settings.User.FlagMultiComm == 1) {
    const int k = PortBoardIndex();
    if (k < 0) return;
    // The chosen board's registered link becomes a target; an invalid port shows the bad-board
    // text instead of opening anything.
    const CommandTarget t = ListTarget(form_.Settings, RegisteredBoardLinks(form_)[static_cast<size_t>(k)]);
    if (!t.portValid) {
      ShowBadBoardText(form_);
      return;
    }
    OpenTargetLink(form_, t.link);
    return;
  }
  // Outside board-list mode the targets come from the global settings with no board index or name,
  // and the first target's link is opened.
  const TargetPlan plan = ResolveTargets(form_.Settings, -1, QString(), {});
  OpenTargetLink(form_, plan.targets.front().link);
}

void TFormTotSetup::BPortCloseClick() {
  QString prefix;
  // Outside board-list mode the link kind is ComKind and the log line has no board prefix.
  bool tcp = form_.Settings.Main.ComKind != 0;
  if (form_.Settings.User.FlagMultiComm == 1) {
    const int k = PortBoardIndex();
    if (k < 0) return;
    const BoardRecord& record = form_.BoardTable[static_cast<size_t>(k)];
    prefix = boardcmd::BoardLogPrefix(record.name());
    tcp = record.LinkKind != 0;
  }
  LinkState& link = form_.Link;
  QString text;
  bool ok = true;
  if (tcp) {
    // The socket's close gives no result, so a TCP close always logs OK; a serial close logs the
    // result of ComPort1.close().
    link.ClientSocket1.close();
    text = TcpEndpointText(link.ClientSocket1.address(), link.ClientSocket1.port());
  } else {
    ok = link.ComPort1.close();
    text = link.ComPort1.port();
  }
  // Logged in black on success and in red on failure.
  form_.AddCommLog(prefix, text + " " + Text("LogMessage43") + (ok ? " : [OK]" : " : [FAIL]"),
                   ok ? Qt::black : Qt::red);
}

void TFormTotSetup::SpeedButtonPathClick() {
  const QString folder = form_.Folders.AppDir + form_.Folders.SchDir;
  const QString last = form_.Settings.Main.LastSchName;
  ScheduleFileRequest request;
  request.Title = QStringLiteral("Open File");
  request.Folder = folder;
  // A last name that is empty or a single blank proposes the folder itself; otherwise the folder
  // plus the name part of that last name.
  request.ProposedName = last.isEmpty() || last == QLatin1String(" ") ? folder : folder + "/" + FileNames::NamePart(last);
  request.Filters = QStringList{QStringLiteral("Schedule File (*.sch)"), QStringLiteral("All files (*.*)")};
  request.FilterIndex = 1;
  request.DefaultSuffix = QStringLiteral("sch");
  const ScheduleFileChoice choice = AskScheduleFile(form_, request);
  // An empty path means the choice was cancelled, and nothing changes.
  if (choice.Path.isEmpty()) return;
  eSchPath->setText(choice.Path);
  // The chosen file becomes both LastTotSchName and the current schedule file.
  form_.Settings.Main.LastTotSchName = choice.Path;
  form_.Schedule.CurrentScheduleFile = choice.Path;
}

// ---------------------------------------------------------------- launchers

void TFormTotSetup::BComPortClick() {
  if (form_.Settings.User.FlagMultiComm == 1) {
    // Without the user-set dialog the button does nothing.
    if (!FormUserSet) return;
    FormUserSet->PrepareFromSetupHub();
    FormUserSet->exec();
    // The board list may have changed in the dialog, so the chooser is filled again.
    FillBoardChooser();
    return;
  }
  auto* dialog = new TFormComPort(form_, this);
  // Starts from ComKind; the finished handler replaces it with the LAN radio's state when the link
  // dialog closes, and the port captions follow that value.
  bool lan = form_.Settings.Main.ComKind != 0;
  connect(dialog, &QDialog::finished, this, [dialog, &lan] { lan = dialog->rbLAN->isChecked(); });
  LaunchDialog(form_, form_.OpenComPortDialog, dialog);
  SetPortCaptions(lan);
  // The link dialog may have changed the board address.
  if (cbQIRA->count() > 0) cbQIRA->setCurrentIndex(form_.Settings.Main.QiraAddress);
}

void TFormTotSetup::BQIRASizeClick() { RunBoardSizeDialog(form_, this); }
void TFormTotSetup::BBrightClick() { RunControlDialog(form_, this); }
void TFormTotSetup::BPowerClick() { RunPowerTimeDialog(form_, this); }

void TFormTotSetup::BETCClick() {
  RunEtcSettingDialog(form_, this);
  // The language may have changed.
  ApplyCaptions();
}

void TFormTotSetup::BTempClick() { RunTempDialog(form_, this); }
void TFormTotSetup::BQIDRTypeClick() { RunBoardModelDialog(form_, this); }

void TFormTotSetup::BInforClick() {
  // Settings are saved after this dialog closes.
  LaunchDialog(form_, form_.OpenInfoTextDialog, new TFormTimeSet(form_, this), AfterDialog::SaveSettings);
}

void TFormTotSetup::BMeasureClick() {
  auto* dialog = new TFormMessageInfo(&form_, this);
  // FormCreate runs before the launch so the dialog is filled when it is shown.
  dialog->FormCreate();
  LaunchDialog(form_, form_.OpenMeasureTextDialog, dialog);
}

// Delegated to the main window's NEntClick.
void TFormTotSetup::BEntClick() { form_.NEntClick(); }

void TFormTotSetup::BImageSchSendClick() {
  LaunchDialog(form_, form_.OpenDisplayListDialog, new TFormQIRAImage(form_, this));
}

void TFormTotSetup::BQIRAFontSendClick() {
  LaunchDialog(form_, form_.OpenBoardFontDialog, new TFormFont(form_, this));
}

// Closes the hub with a rejected result.
void TFormTotSetup::BitBtnCancelClick() { reject(); }

// ---------------------------------------------------------------- opener

void TFormMain::BitBtnQIRASetupClick() { LaunchDialog(*this, OpenSetupHub, new TFormTotSetup(*this, this)); }

void ConnectSetupHub(TFormMain& form) {
  QObject::connect(form.BitBtnQIRASetup, &QPushButton::clicked, &form, &TFormMain::BitBtnQIRASetupClick);
  // The hook captures the main window by reference and drops the text while no hub is open.
  form.Link.Hooks.ClockRead = [&form](const QString& text) {
    if (form.OpenSetupHub) form.OpenSetupHub->ShowBoardClock(text);
  };
}
