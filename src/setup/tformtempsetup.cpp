/*
 * A temperature dialog that reads the board temperature, sends or reads a temperature correction
 * (a sign and two digits), and sends or reads the automatic power on and off temperatures (four
 * digits). Each command goes through DispatchBoardCommand after MoveMainChooser succeeds. The
 * edits are filled from the main settings section at construction. The send buttons write them
 * back only after their digits pass DigitByte. Replies reach the readout labels through the three
 * Show methods, which only set label texts.
 */
#include "setup/tformtempsetup.h"
#include "shell/launchers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "link/boardcommands.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "shell/tformmain.h"

using setupkit::Make;
using setupkit::MakeLabel;
using setupkit::MakeReadout;

namespace {

// The digit byte of an edit: '0' plus its number. An empty edit gives '0'; a number outside
// 0..9 or a text that is not a number gives nothing.
std::optional<char> DigitByte(const QLineEdit* edit) {
  // Surrounding spaces are dropped before parsing, so " 3 " gives '3', "12" gives nothing and ""
  // gives '0'.
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return '0';
  const std::optional<int32_t> n = boardcmd::ParseDecimalNumber(text);
  if (!n || *n < 0 || *n > 9) return std::nullopt;
  return static_cast<char>('0' + *n);
}

// The digit bytes of edits, or nothing (after a notice) when one of them is not a digit.
std::optional<QByteArray> DigitBytes(const TFormMain& form, std::initializer_list<const QLineEdit*> edits) {
  QByteArray out;
  for (const QLineEdit* e : edits) {
    const std::optional<char> b = DigitByte(e);
    if (!b) {
      // The notice is shown for the first edit that fails, and the remaining edits are not
      // checked. The caller then returns without sending or saving anything.
      setupkit::ShowLocalNotice(form, QStringLiteral("온도 값은 칸마다 0 ~ 9 사이의 숫자 한 자리로 입력하십시오."),
                                QStringLiteral("Enter one digit from 0 to 9 in each temperature field."));
      return std::nullopt;
    }
    out += *b;
  }
  return out;
}

}  // namespace

// The order matters: captions need the controls to exist, and FormCreate fixes the dialog at the
// size set by BuildControls' resize.
TFormTempSetup::TFormTempSetup(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormTempSetup");
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

QString TFormTempSetup::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormTempSetup::BuildControls() {
  TntGroupBox1 = Make<QGroupBox>(this, "TntGroupBox1", QRect(10, 8, 420, 64));
  Label3 = MakeReadout(TntGroupBox1, "Label3", QRect(12, 20, 150, 34), "00.'C");
  BtnTempSend = Make<QPushButton>(TntGroupBox1, "BtnTempSend", QRect(228, 22, 182, 30));

  TntGroupBox3 = Make<QGroupBox>(this, "TntGroupBox3", QRect(10, 78, 420, 100));
  Label4 = MakeLabel(TntGroupBox3, "Label4", QRect(12, 22, 92, 28));
  cbPNSet = Make<QComboBox>(TntGroupBox3, "cbPNSet", QRect(106, 22, 48, 28));
  cbPNSet->addItems({"+", "-"});
  cbPNSet->setCurrentIndex(0);
  Edit1 = Make<QLineEdit>(TntGroupBox3, "Edit1", QRect(158, 22, 30, 28));
  MakeLabel(TntGroupBox3, "LabelPoint", QRect(190, 22, 8, 28), ".");
  Edit2 = Make<QLineEdit>(TntGroupBox3, "Edit2", QRect(198, 22, 30, 28));
  Label1 = MakeReadout(TntGroupBox3, "Label1", QRect(290, 20, 120, 32), "0.0");
  BtnTCSend = Make<QPushButton>(TntGroupBox3, "BtnTCSend", QRect(12, 60, 190, 30));
  BtnTCRead = Make<QPushButton>(TntGroupBox3, "BtnTCRead", QRect(220, 60, 190, 30));
  // The hidden negative correction.
  Label5 = MakeLabel(TntGroupBox3, "Label5", QRect(12, 60, 92, 28));
  Edit3 = Make<QLineEdit>(TntGroupBox3, "Edit3", QRect(158, 60, 30, 28));
  Edit4 = Make<QLineEdit>(TntGroupBox3, "Edit4", QRect(198, 60, 30, 28));
  Label2 = MakeLabel(TntGroupBox3, "Label2", QRect(290, 60, 60, 28), "0.0");
  // Edit3 and Edit4 stay hidden but are still loaded from NValue1/NValue2 and saved back on a
  // correction send, without being checked as digits.
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Edit3, Edit4, Label2}) w->hide();

  TntGroupBox2 = Make<QGroupBox>(this, "TntGroupBox2", QRect(10, 184, 420, 134));
  Label10 = MakeLabel(TntGroupBox2, "Label10", QRect(12, 22, 92, 28));
  Edit5 = Make<QLineEdit>(TntGroupBox2, "Edit5", QRect(106, 22, 30, 28));
  Edit6 = Make<QLineEdit>(TntGroupBox2, "Edit6", QRect(140, 22, 30, 28));
  MakeLabel(TntGroupBox2, "LabelOnUnit", QRect(174, 22, 24, 28), "'C");
  Label8 = MakeReadout(TntGroupBox2, "Label8", QRect(290, 20, 120, 32), "00 'C");
  Label11 = MakeLabel(TntGroupBox2, "Label11", QRect(12, 58, 92, 28));
  Edit7 = Make<QLineEdit>(TntGroupBox2, "Edit7", QRect(106, 58, 30, 28));
  Edit8 = Make<QLineEdit>(TntGroupBox2, "Edit8", QRect(140, 58, 30, 28));
  MakeLabel(TntGroupBox2, "LabelOffUnit", QRect(174, 58, 24, 28), "'C");
  Label9 = MakeReadout(TntGroupBox2, "Label9", QRect(290, 56, 120, 32), "00 'C");
  BtnATSend = Make<QPushButton>(TntGroupBox2, "BtnATSend", QRect(12, 96, 190, 30));
  BtnATRead = Make<QPushButton>(TntGroupBox2, "BtnATRead", QRect(220, 96, 190, 30));
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) e->setAlignment(Qt::AlignCenter);

  Label14 = MakeLabel(this, "Label14", QRect(10, 326, 130, 28));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(144, 326, 200, 28));
  // The board chooser is never shown here, but CBDisplay is still what MoveMainChooser and each
  // request's chooser receive.
  Label14->hide();
  CBDisplay->hide();
  BitBtnCancel = Make<QPushButton>(this, "BitBtnCancel", QRect(324, 362, 106, 32));
  for (QPushButton* b : {BtnTempSend, BtnTCSend, BtnTCRead, BtnATSend, BtnATRead, BitBtnCancel})
    b->setAutoDefault(false);

  connect(BtnTempSend, &QPushButton::clicked, this, &TFormTempSetup::BtnTempSendClick);
  // One handler serves all four buttons. The lambda passes the clicked button so BtnTCSendClick
  // can pick the command and payload from it.
  for (QPushButton* b : {BtnTCSend, BtnTCRead, BtnATSend, BtnATRead})
    connect(b, &QPushButton::clicked, this, [this, b] { BtnTCSendClick(b); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &TFormTempSetup::BitBtnCancelClick);
  resize(440, 404);
}

void TFormTempSetup::ApplyCaptions() {
  setWindowTitle(Text("FormTempSetupCaption"));
  BtnTempSend->setText(Text("FormTempSetupButton3"));
  Label4->setText(Text("FormTempSetupLabel1"));
  BtnTCSend->setText(Text("FormTempSetupButton1"));
  BtnTCRead->setText(Text("FormTempSetupButton2"));
  Label10->setText(Text("FormTempSetupLabel3"));
  Label11->setText(Text("FormTempSetupLabel4"));
  BtnATSend->setText(Text("FormTempSetupButton4"));
  BtnATRead->setText(Text("FormTempSetupButton5"));
  Label5->setText(Text("FormTempSetupLabel2"));
  Label14->setText(Text("CBSignBoard"));
  BitBtnCancel->setText(Text("MessageButton10"));
}

void TFormTempSetup::FormCreate() {
  // This overrides the centring set in BuildControls for these two edits only, so the integer
  // digit sits right against the point label.
  Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edit3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setupkit::FollowMainChooser(form_, Label14, CBDisplay);
  const MainSection& m = form_.Settings.Main;
  cbPNSet->setCurrentIndex(m.PNIndex);
  const std::array<const QString*, 8> values{&m.PValue1,  &m.PValue2,  &m.NValue1,   &m.NValue2,
                                             &m.ONValue1, &m.ONValue2, &m.OFFValue1, &m.OFFValue2};
  const std::array<QLineEdit*, 8> edits{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  for (size_t i = 0; i < 8; ++i) edits[i]->setText(*values[i]);
  // This locks the window at the 440 × 404 set by BuildControls.
  setFixedSize(size());
}

void TFormTempSetup::BtnTCSendClick(QPushButton* sender) {
  MainSection& m = form_.Settings.Main;
  uint8_t command = CmdTempCorrection;
  // Both reads send this one byte 1. BtnTCRead keeps CmdTempCorrection, and BtnATRead only swaps
  // the command. Sends replace it with a payload that starts with byte 0.
  QByteArray payload("\x01", 1);  // the reads
  if (sender == BtnTCSend) {
    const std::optional<QByteArray> digits = DigitBytes(form_, {Edit1, Edit2});
    if (!digits) return;
    // Example: "-" chosen, Edit1 "2" and Edit2 "5" give the bytes 0x00, '-', '2', '5'. With "+"
    // chosen, the second byte is a space instead.
    payload = QByteArray(1, '\0') + (cbPNSet->currentIndex() == 1 ? '-' : ' ') + *digits;
    // Settings are stored once the digits are valid, before MoveMainChooser runs. They therefore
    // stay changed even when nothing is sent.
    m.PNIndex = cbPNSet->currentIndex();
    m.PValue1 = Edit1->text();
    m.PValue2 = Edit2->text();
    m.NValue1 = Edit3->text();
    m.NValue2 = Edit4->text();
  } else if (sender == BtnATSend) {
    const std::optional<QByteArray> digits = DigitBytes(form_, {Edit5, Edit6, Edit7, Edit8});
    if (!digits) return;
    command = CmdTempAutoPower;
    // Example: Edit5 to Edit8 holding "3", "0", "", "5" give 0x00, '3', '0', '0', '5'. The empty
    // edit becomes '0'.
    payload = QByteArray(1, '\0') + *digits;
    m.ONValue1 = Edit5->text();
    m.ONValue2 = Edit6->text();
    m.OFFValue1 = Edit7->text();
    m.OFFValue2 = Edit8->text();
  } else if (sender == BtnATRead) {
    command = CmdTempAutoPower;
  } else if (sender != BtnTCRead) {
    // Only the four wired buttons lead past this point; any other sender sends nothing.
    return;
  }
  // The main window takes the chosen board or group, or nothing is sent.
  if (!setupkit::MoveMainChooser(form_, CBDisplay)) return;

  // Both log lines share this prefix of two language texts joined by a space, then "OK]" or
  // "FAIL]" is appended.
  const QString text = Text("LogMessage61") + " " + Text("LogMessage45");
  BoardCommandRequest r;
  r.command = command;
  r.frame = FrameKind::Data;
  r.payload = payload;
  r.okText = text + "OK]";
  r.failText = text + "FAIL]";
  r.cdma = CdmaBehaviour::Skip;
  r.showErrorOneBoard = false;
  // DispatchBoardCommand receives this callback, which toggles the two correction buttons with the
  // flag it is given.
  r.buttonSet = [this](bool enabled) {
    BtnTCSend->setEnabled(enabled);
    BtnTCRead->setEnabled(enabled);
  };
  r.chooser = CBDisplay;
  DispatchBoardCommand(form_, r);
}

void TFormTempSetup::BtnTempSendClick() {
  // The temperature read takes no payload. It uses a short frame whose parameter is 1.
  if (!setupkit::MoveMainChooser(form_, CBDisplay)) return;
  const QString text = Text("LogMessage62") + " " + Text("LogMessage45");
  BoardCommandRequest r;
  r.command = CmdReadTemperature;
  r.frame = FrameKind::Short;
  r.parameter = 1;
  r.okText = text + "OK]";
  r.failText = text + "FAIL]";
  r.cdma = CdmaBehaviour::Skip;
  r.showErrorOneBoard = false;
  r.buttonSet = [this](bool enabled) { BtnTempSend->setEnabled(enabled); };
  r.chooser = CBDisplay;
  DispatchBoardCommand(form_, r);
}

void TFormTempSetup::BitBtnCancelClick() { reject(); }

// These setters only replace label texts; the dialog does not parse or check what they receive.
void TFormTempSetup::ShowTemperature(const QString& text) { Label3->setText(text); }
void TFormTempSetup::ShowCorrection(const QString& text) { Label1->setText(text); }
void TFormTempSetup::ShowAutoTemperatures(const QString& on, const QString& off) {
  Label8->setText(on);
  Label9->setText(off);
}

void RunTempDialog(TFormMain& form, QWidget* owner) {
  // The dialog is created on the heap and passed to LaunchDialog together with the main window's
  // OpenTempDialog member.
  LaunchDialog(form, form.OpenTempDialog, new TFormTempSetup(form, owner));
}
