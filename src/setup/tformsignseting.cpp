/*
 * Runs the board size dialog: width, height and division spins whose limits follow each other, an
 * optional board chooser and, in divided mode, four division rows whose heights run from one to
 * four modules. Sending packs height, width and division into the three-byte size command and
 * sends it to the chosen board, group or default link. Each board that takes the command is then
 * reset. ApplySizeToProgram then stores the size, starts a new schedule, rebuilds the parameter
 * file and lays out the main window. In divided mode the rows are kept contiguous from row 1 and
 * fitted to the module height; each row can test its link or send its own height, and OK stores
 * the rows.
 */
#include "setup/tformsignseting.h"
#include "shell/launchers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

#include "boardfiles/bitplanes.h"
#include "link/boardcommands.h"
#include "schedule/schedulecommands.h"
#include "setup/boarddispatch.h"
#include "setup/formparts.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

using boardcmd::ParseDecimalNumber;

namespace {

constexpr int kMaxSideSent = 255;  // a side above this does not fit the command's byte

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text = QString()) {
  QLabel* l = Make<QLabel>(parent, name.toLatin1().constData(), geometry);
  l->setText(text);
  return l;
}

// The spin runs from 1 to maximum. Its inner line edit is given the edit name, so it can be found
// by that name.
QSpinBox* MakeSpin(QWidget* parent, const char* name, const char* editName, const QRect& geometry, int maximum) {
  auto* spin = Make<QSpinBox>(parent, name, geometry);
  spin->setRange(1, maximum);
  spin->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(editName));
  return spin;
}

// Two characters of a board's size text as a number; fallback when they are not one.
int SizeField(const std::array<char, 2>& text, int fallback) {
  // Exactly two characters are read: "08" gives 8, and text that does not parse as a number gives
  // the fallback.
  const auto n = ParseDecimalNumber(QString::fromLatin1(text.data(), 2));
  return n ? *n : fallback;
}

QString Num(int n) { return QString::number(n); }

}  // namespace

// The bytes go out in the order height, width, division, each cut to its low byte: a height of 300
// would go out as 44. BtnSignSizeClick refuses sides above 255 before sending.
QByteArray BoardSizePayload(int height, int width, int division) {
  QByteArray p(3, '\0');
  p[0] = static_cast<char>(height & 0xFF);
  p[1] = static_cast<char>(width & 0xFF);
  p[2] = static_cast<char>(division & 0xFF);
  return p;
}

TFormSignSeting::TFormSignSeting(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormSignSeting");
  BuildControls();
  // Controls come first, then the captions (which also hide cbProgram in divided mode), and then
  // FormCreate fills the controls.
  ApplyCaptions();
  FormCreate();
}

QString TFormSignSeting::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormSignSeting::BuildControls() {
  gbSignSize = Make<QGroupBox>(this, "gbSignSize", QRect(10, 8, 300, 150));
  Label1 = MakeLabel(gbSignSize, "Label1", QRect(10, 28, 120, 24));
  UpDownWidth = MakeSpin(gbSignSize, "UpDownWidth", "Edit1", QRect(134, 28, 70, 24), 999);
  TntLabel1 = MakeLabel(gbSignSize, "TntLabel1", QRect(212, 28, 60, 24), "X 16");
  Label2 = MakeLabel(gbSignSize, "Label2", QRect(10, 60, 120, 24));
  // Width runs 1..999 and height 1..99. The division spin starts with maximum 1 and is widened by
  // UpDownHeightChanging.
  UpDownHeight = MakeSpin(gbSignSize, "UpDownHeight", "Edit2", QRect(134, 60, 70, 24), 99);
  TntLabel2 = MakeLabel(gbSignSize, "TntLabel2", QRect(212, 60, 60, 24), "X 16");
  Label9 = MakeLabel(gbSignSize, "Label9", QRect(10, 92, 120, 24));
  UpDownDivision = MakeSpin(gbSignSize, "UpDownDivision", "Edit3", QRect(134, 92, 70, 24), 1);
  TntLabel3 = MakeLabel(gbSignSize, "TntLabel3", QRect(212, 92, 60, 24), "X 16");
  cbProgram = Make<QCheckBox>(gbSignSize, "cbProgram", QRect(10, 120, 280, 24));
  Label14 = MakeLabel(this, "Label14", QRect(10, 166, 120, 24));
  // The chooser starts hidden; FormCreate shows it in mode 1.
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(134, 166, 176, 24));
  Label14->hide();
  CBDisplay->hide();
  BtnSignSize = Make<QPushButton>(this, "BtnSignSize", QRect(60, 200, 120, 30));
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(190, 200, 120, 30));
  cbDivDisplay = Make<QCheckBox>(this, "cbDivDisplay", QRect(330, 8, 300, 24));
  cbDivDisplay->hide();

  // The division panel lies to the right of the size part and stays hidden until FormCreate finds
  // divided mode. That mode also widens the window to show it.
  gbDivDisplay = Make<QGroupBox>(this, "gbDivDisplay", QRect(330, 34, 690, 196));
  gbDivDisplay->hide();
  for (int i = 0; i < 4; ++i) {
    // Rows sit 42 pixels apart. Each starts disabled and is enabled through its check box.
    const int y = 22 + i * 42;
    const size_t k = static_cast<size_t>(i);
    const QString n = Num(i + 1);
    cbDivDisplayN[k] = Make<QCheckBox>(gbDivDisplay, ("cbDivDisplay" + n).toLatin1().constData(),
                                       QRect(8, y, 150, 26));
    laDivAddress[k] = MakeLabel(gbDivDisplay, "laDiv" + n + "1", QRect(160, y, 170, 26));
    laDivHeight[k] = MakeLabel(gbDivDisplay, "laDiv" + n + "2", QRect(334, y, 60, 26));
    cbDivHeight[k] = Make<QComboBox>(gbDivDisplay, ("cbDivHeight" + n).toLatin1().constData(),
                                     QRect(396, y, 44, 26));
    cbDivHeight[k]->addItems({"1", "2", "3", "4"});
    cbDivHeight[k]->setCurrentIndex(0);
    laDivUnit[k] = MakeLabel(gbDivDisplay, "laDiv" + n + "3", QRect(444, y, 40, 26), "X 16");
    BDivConnect[k] = Make<QPushButton>(gbDivDisplay, ("BDivConnect" + n).toLatin1().constData(),
                                       QRect(486, y, 104, 28));
    BDivSet[k] = Make<QPushButton>(gbDivDisplay, ("BDivSet" + n).toLatin1().constData(), QRect(594, y, 88, 28));
    SetDivisionControls(i + 1, false);
    // Each row's handlers receive its 1-based number.
    connect(cbDivDisplayN[k], &QCheckBox::clicked, this, [this, i](bool checked) { cbDivDisplayMouseDown(i + 1, checked); });
    connect(cbDivHeight[k], &QComboBox::activated, this, &TFormSignSeting::cbDivHeightListBoxClick);
    connect(BDivConnect[k], &QPushButton::clicked, this, [this, i] { BDivConnectClick(i + 1); });
    connect(BDivSet[k], &QPushButton::clicked, this, [this, i] { BDivSetClick(i + 1); });
  }
  MMTimer1 = new QTimer(this);
  MMTimer1->setObjectName("MMTimer1");
  MMTimer1->setSingleShot(true);
  // The single-shot timer delays the refit by 50 ms after a height choice; a new choice within
  // that time restarts it.
  MMTimer1->setInterval(50);

  connect(UpDownWidth, &QSpinBox::valueChanged, this, &TFormSignSeting::UpDownWidthChanging);
  connect(UpDownHeight, &QSpinBox::valueChanged, this, &TFormSignSeting::UpDownHeightChanging);
  // The chooser loads a board's recorded size both when its index changes in code and when the
  // user picks an entry, even the same one again.
  connect(CBDisplay, &QComboBox::currentIndexChanged, this, &TFormSignSeting::CBDisplayClick);
  connect(CBDisplay, &QComboBox::activated, this, &TFormSignSeting::CBDisplayClick);
  connect(BtnSignSize, &QPushButton::clicked, this, &TFormSignSeting::BtnSignSizeClick);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormSignSeting::BitBtnOkClick);
  connect(MMTimer1, &QTimer::timeout, this, &TFormSignSeting::MMTimer1Timer);
}

void TFormSignSeting::ApplyCaptions() {
  // Mode 2 of FlagMultiComm is the divided display. It changes the title, hides the program-only
  // box and labels the size button Apply instead of Send.
  const bool divided = form_.Settings.User.FlagMultiComm == 2;
  setWindowTitle(Text(divided ? "FormSignSetingCaption2" : "FormSignSetingCaption"));
  gbSignSize->setTitle(Text("FormSignSetinggbSignSize"));
  Label1->setText(Text("FormSignSetingLabel1"));
  Label2->setText(Text("FormSignSetingLabel2"));
  Label9->setText(Text("FormSignSetingLabel5"));
  cbProgram->setText(Text("FormSignSetingcbProgram"));
  cbProgram->setVisible(!divided);
  BtnSignSize->setText(Text(divided ? "BtnApply" : "FormServerDataTimeBtnSend"));
  Label14->setText(Text("CBSignBoard"));
  BitBtnOk->setText(Text("MessageButton10"));
  cbDivDisplay->setText(Text("FormComportDivLabel1"));
  for (int i = 0; i < 4; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Row i takes its box caption from key number i+2 and its address caption from key number i+6,
    // so row 1 uses 2 and 6 and row 4 uses 5 and 9.
    cbDivDisplayN[k]->setText(form_.LangText("FormComportDivLabel" + Num(i + 2)));
    laDivAddress[k]->setText(form_.LangText("FormComportDivLabel" + Num(i + 6)));
    laDivHeight[k]->setText(Text("FormSignSetingLabel2"));
    BDivConnect[k]->setText(Text("FormComportButton3"));
    BDivSet[k]->setText(Text("FormSignSetinggbButton"));
  }
}

void TFormSignSeting::FormCreate() {
  const MainSection& m = form_.Settings.Main;
  const int mode = form_.Settings.User.FlagMultiComm;
  // 1. The spins (each change runs the spin rule).
  UpDownWidth->setValue(m.ModuleWidth);
  UpDownHeight->setValue(m.ModuleHeight);
  UpDownWidthChanging();
  // The division maximum is raised from the height before the stored division is set, so a stored
  // 3 with height 4 (maximum 3) is kept. UpDownHeightChanging then forces 1 when the height is 2
  // or less or the width is above 32.
  UpDownDivision->setMaximum(std::max(1, m.ModuleHeight - 1));
  UpDownDivision->setValue(m.DivisionHeight);
  UpDownHeightChanging();
  // 2. The board chooser follows the main window's.
  if (mode == 1) {
    Label14->show();
    CBDisplay->show();
    CBDisplay->clear();
    if (form_.cbSign)
      for (int i = 0; i < form_.cbSign->count(); ++i) CBDisplay->addItem(form_.cbSign->itemText(i));
    // Index 0 is taken first, then the main chooser's index whenever that chooser exists.
    CBDisplay->setCurrentIndex(0);
    if (form_.cbSign) CBDisplay->setCurrentIndex(form_.cbSign->currentIndex());
  }
  // 3. The divided display.
  if (mode == 2) {
    cbDivDisplay->show();
    cbDivDisplay->setChecked(true);
    gbDivDisplay->show();
    MainSection& w = form_.Settings.Main;
    // Division 1's port is the IP address for a network link and the serial port otherwise.
    w.DivPort1[0] = w.ComKind != 0 ? w.IPAddress : w.PortUse1;
    // A stored count above 4 is treated as 4.
    const int count = std::min(w.DivCount, 4);
    if (count <= 0) {
      // With no stored divisions the height is cut into pieces of four from division 1 on: height
      // 10 gives 4, 4 and 2. Switching on division 3 also checks divisions 1 and 2 and clears
      // division 4.
      int rest = UpDownHeight->value();
      for (int n = 1; n <= 4; ++n) {
        if (rest > 4) {
          SetDivisionHeight(n, 4);
          rest -= 4;
        } else {
          SetDivisionHeight(n, rest);
          SwitchDivision(n, true);
          break;
        }
      }
    } else {
      for (int n = 1; n <= 4; ++n) {
        // Each stored height is looked up by its text in the 1..4 list; a value not in the list
        // gives index 0, that is height 1.
        const int index = cbDivHeight[static_cast<size_t>(n - 1)]->findText(Num(w.DivHeight1[static_cast<size_t>(n - 1)]));
        cbDivHeight[static_cast<size_t>(n - 1)]->setCurrentIndex(index >= 0 ? index : 0);
      }
      for (int n = 1; n <= count; ++n) SwitchDivision(n, true);
    }
    // The single division spin is hidden in divided mode, where the rows take its place.
    for (QWidget* w2 : std::initializer_list<QWidget*>{Label9, UpDownDivision, TntLabel3}) w2->hide();
  }
  // 4. The window shows the board-size part alone, or both parts in divided mode.
  setFixedSize(mode == 2 ? 1030 : 320, 240);
}

// The width affects the division rule too, so it runs the height handler.
void TFormSignSeting::UpDownWidthChanging() { UpDownHeightChanging(); }

void TFormSignSeting::UpDownHeightChanging() {
  // The division can be at most one less than the height and never less than 1: height 5 allows
  // 1..4.
  UpDownDivision->setMaximum(std::max(1, UpDownHeight->value() - 1));
  // Height 2 gives maximum 1, and a width of 40 fixes the division whatever the height. A fixed
  // division is set to 1.
  const bool fixed = UpDownDivision->maximum() == 1 || UpDownWidth->value() > 32;
  UpDownDivision->setEnabled(!fixed);
  Label9->setEnabled(!fixed);
  if (fixed) UpDownDivision->setValue(1);
}

void TFormSignSeting::CBDisplayClick() {
  const int index = CBDisplay->currentIndex();
  // An index beyond the listed boards, or -1 for no choice, changes nothing.
  if (index < 0 || index >= form_.Run.BoardCount) return;
  const BoardRecord& r = form_.BoardTable[static_cast<size_t>(index)];
  UpDownWidth->setValue(SizeField(r.ModuleWidthText, 8));
  // Missing or unreadable size text falls back to width 8 and height 2. Setting the spins runs
  // their handlers, so the division rule follows.
  UpDownHeight->setValue(SizeField(r.ModuleHeightText, 2));
}

// ---------------------------------------------------------------- size command

bool TFormSignSeting::SendBoardSize(const QByteArray& payload) {
  TFormMain& f = form_;
  const int height = UpDownHeight->value();
  const int width = UpDownWidth->value();
  // ResolveTargets decides from the chooser whether one board, a group or the default link is
  // served.
  const TargetPlan plan =
      ResolveTargets(f.Settings, CBDisplay->currentIndex(), CBDisplay->currentText(), RegisteredBoardLinks(f));
  if (plan.kind == TargetKind::OneBoard) {
    const CommandTarget& t = plan.targets.front();
    // Only a single-board target is refused outright for a bad address or port. In a group, such a
    // board is logged and skipped further down.
    if (!t.addressValid || !t.portValid) {
      ShowBadBoardText(f);
      return false;
    }
  }
  const QString sizeText = f.LangText("LogMessage26") + "(" + Num(height) + " X " + Num(width) + ") " +
                           f.LangText("LogMessage45");
  // serve sends the size and logs OK or FAIL. Only after a board took the size does it send a
  // reset. The reply and abort flags are cleared before the wait, so an earlier reply or abort
  // does not end it.
  const auto serve = [&](const QString& prefix, bool isTcp, uint8_t address, const QByteArray& bytes) {
    const bool ok = SendBoardCommand(f, {prefix, isTcp, address, true}, CmdBoardSize, FrameKind::Data, 0, bytes);
    f.AddCommLog(prefix, sizeText + (ok ? "OK]" : "FAIL]") + f.Link.PacketLogText, ok ? Qt::black : Qt::red);
    if (!ok) return;
    f.Link.SendCommandPacket(isTcp, address, CmdReset, 0);
    f.Link.ReplyReceived = 0;
    f.Run.AbortFlag = 0;
    f.Link.WaitReply(500);
    f.AddCommLog(prefix, f.LangText("LogMessage27") + " " + f.Link.PacketLogText, Qt::black);
  };
  if (plan.kind == TargetKind::OneBoard || plan.kind == TargetKind::Group) {
    for (const CommandTarget& t : plan.targets) {
      const QString& prefix = t.link.logPrefix;
      if (!t.addressValid || !t.portValid) {
        f.AddCommLog(prefix, f.LangText("Message33") + " [FAIL]", Qt::red);
        continue;
      }
      if (!OpenTargetLink(f, t.link)) {
        f.AddCommLog(prefix, f.LangText("LogMessage06"), Qt::red);
        continue;
      }
      QByteArray bytes = payload;
      // A group board takes its height and width from its record and only the division byte from
      // the dialog. A board index outside the table keeps the dialog's payload.
      if (plan.kind == TargetKind::Group && t.boardIndex >= 0 && t.boardIndex < kBoardTableSize) {
        // Each board of a group gets its own recorded size.
        const BoardRecord& r = f.BoardTable[static_cast<size_t>(t.boardIndex)];
        bytes = BoardSizePayload(SizeField(r.ModuleHeightText, 2), SizeField(r.ModuleWidthText, 8),
                                 static_cast<uint8_t>(payload.at(2)));
      }
      serve(prefix, t.link.isTcp, t.address, bytes);
      // Each link is closed after its board is served, before the next one is opened.
      f.CloseLink(t.link.isTcp);
    }
  } else {
    // Any other plan serves its first target with no log prefix and without the address and port
    // checks.
    const CommandTarget& t = plan.targets.front();
    if (!OpenTargetLink(f, t.link)) {
      f.AddCommLog(QString(), f.LangText("LogMessage06"), Qt::red);
    } else {
      serve(QString(), t.link.isTcp, t.address, payload);
      f.CloseLink(t.link.isTcp);
    }
  }
  // A failed send still returns true, so the caller goes on to apply the size; false comes only
  // from a bad single-board target.
  return true;
}

void TFormSignSeting::ApplySizeToProgram() {
  TFormMain& f = form_;
  // 5-6. The settings and a new, empty schedule without asking.
  f.Run.SkipSavePrompt = 1;
  f.Settings.Main.ModuleWidth = UpDownWidth->value();
  f.Settings.Main.ModuleHeight = UpDownHeight->value();
  f.Settings.Main.DivisionHeight = UpDownDivision->value();
  f.BNewClick();
  // 7. The preview panels and their title.
  f.LayOutPreviewGeometry();
  // 8. The new schedule becomes the last one. Save writes it only where no file is yet: a
  // schedule already there under that name is the user's, and the new one never replaces it,
  // neither here nor through a later save. That file is opened again once the layout is done.
  f.Settings.Main.LastSchName = f.Schedule.CurrentScheduleFile;
  const QString target = ScheduleSaveTarget(f);
  const bool kept = QFileInfo::exists(target);
  if (!kept) f.BSaveClick();
  // 9. The parameter file follows the settings.
  const QString path = f.Folders.AppDir + f.Folders.SdMemoryDir + "/PARAM000.OVL";
  // The mode of the first call depends on whether PARAM000.OVL exists in the SD memory folder; a
  // call with mode 2 follows in both cases.
  f.AccessParamFile(path, QFile::exists(path) ? 0 : 1);
  f.AccessParamFile(path, 2);
  // 10. The main window's layout.
  if (f.Settings.User.FlagMultiComm == 2) {
    // In divided mode the quality-text and information buttons are hidden; otherwise only the
    // quality-text button is shown again.
    f.BitBtnQualityText->hide();
    f.BtnInfor->hide();
  } else {
    f.BitBtnQualityText->show();
  }
  f.ApplyOptionLayout();
  f.FormResize();
  // The kept file in the window, as Open shows it (the layout above starts a new schedule).
  if (kept) f.OpenScheduleFile(target);
}

void TFormSignSeting::BtnSignSizeClick() {
  TFormMain& f = form_;
  f.Run.AbortFlag = 0;
  BtnSignSize->setEnabled(false);
  // The button comes back however the command ends.
  const auto back = qScopeGuard([this] { BtnSignSize->setEnabled(true); });
  const int width = UpDownWidth->value();
  const int height = UpDownHeight->value();
  // Nothing is sent when cbProgram is ticked or in divided mode; the size is then only applied to
  // the program.
  const bool sending = !cbProgram->isChecked() && f.Settings.User.FlagMultiComm != 2;
  // A size the program cannot show is refused wherever it comes from; a side the command's
  // byte cannot hold is refused for sending.
  QString refusal = BoardSizeProblem(width, height);
  // Only the width can exceed 255 here, since its spin reaches 999. A board 300 wide is refused
  // when sending but applied when cbProgram is ticked, unless BoardSizeProblem objects.
  if (refusal.isEmpty() && sending && (width > kMaxSideSent || height > kMaxSideSent))
    refusal = QStringLiteral("A board of %1 × %2 modules cannot be told its size: the board takes at most %3 "
                             "modules a side.")
                  .arg(width)
                  .arg(height)
                  .arg(kMaxSideSent);
  if (!refusal.isEmpty()) {
    ShowNotice(refusal);
    return;
  }
  // A changed schedule is offered for saving before anything is sent; cancel ends the command.
  if (!f.ScheduleMayBeReplaced()) return;
  // 2-3. The payload, and the main window's chooser follows the dialog's (the send-and-wait
  // services tell a group by it). The steps below give the main window the size and a new
  // schedule; a send refused before anything went out puts the chooser back.
  const QByteArray payload = BoardSizePayload(height, width, UpDownDivision->value());
  const bool follows = f.cbSign && f.Settings.User.FlagMultiComm == 1;
  // The main chooser's index is remembered only when that chooser exists and mode 1 ties it to the
  // dialog's chooser.
  const int chosenBefore = follows ? f.cbSign->currentIndex() : -1;
  if (follows) f.cbSign->setCurrentIndex(CBDisplay->currentIndex());
  // 4. The command.
  if (sending && !SendBoardSize(payload)) {
    if (follows) f.cbSign->setCurrentIndex(chosenBefore);
    return;
  }
  // The chosen board's name is stored as the last board only when nothing was sent or the send was
  // not refused.
  if (follows) f.Settings.Main.LastSignBoardName = f.cbSign->currentText();
  // 5-10.
  ApplySizeToProgram();
  // 11. The divisions are fitted to the new height from division 1 on.
  BtnSignSize->setEnabled(true);
  // Divisions 2 to 4 are cleared, and the refit then grows from division 1 to cover the new
  // height: height 6 gives 4 and 2.
  for (int n = 2; n <= 4; ++n) cbDivDisplayN[static_cast<size_t>(n - 1)]->setChecked(false);
  MMTimer1Timer();
}

// ---------------------------------------------------------------- divisions

void TFormSignSeting::SetDivisionControls(int n, bool enabled) {
  // The row's own check box is not in this list, so a disabled row can still be ticked.
  const size_t k = static_cast<size_t>(n - 1);
  for (QWidget* w : std::initializer_list<QWidget*>{laDivAddress[k], laDivHeight[k], laDivUnit[k], cbDivHeight[k],
                                                    BDivConnect[k], BDivSet[k]})
    w->setEnabled(enabled);
}

void TFormSignSeting::SetDivisionHeight(int n, int height) {
  // Out-of-range numbers are ignored: a height of 0 or 5 leaves the list as it is.
  if (n < 1 || n > 4 || height < 1 || height > 4) return;
  cbDivHeight[static_cast<size_t>(n - 1)]->setCurrentIndex(height - 1);
}

// List index 0..3 stands for 1..4 modules.
int TFormSignSeting::DivisionHeightOf(int n) const { return cbDivHeight[static_cast<size_t>(n - 1)]->currentIndex() + 1; }

bool TFormSignSeting::DivisionInUse(int n) const { return cbDivDisplayN[static_cast<size_t>(n - 1)]->isChecked(); }

void TFormSignSeting::cbDivDisplayMouseDown(int n, bool checking) {
  if (n < 1 || n > 4) return;
  // Keeps the used divisions contiguous from division 1. Ticking 3 ticks 1 and 2 and clears 4;
  // unticking 2 clears 3 and 4 while 1 stays ticked. The clicked row's own box is left as the
  // click set it.
  for (int i = 1; i <= 4; ++i) {
    if (i < n) {
      cbDivDisplayN[static_cast<size_t>(i - 1)]->setChecked(true);
      SetDivisionControls(i, true);
    } else if (i == n) {
      SetDivisionControls(i, checking);
    } else {
      cbDivDisplayN[static_cast<size_t>(i - 1)]->setChecked(false);
      SetDivisionControls(i, false);
    }
  }
}

void TFormSignSeting::SwitchDivision(int n, bool on) {
  if (n < 1 || n > 4) return;
  // The box is set to the opposite state first and to on last, around the click handler, so the
  // row ends as if the user had clicked it to on.
  cbDivDisplayN[static_cast<size_t>(n - 1)]->setChecked(!on);
  cbDivDisplayMouseDown(n, on);
  cbDivDisplayN[static_cast<size_t>(n - 1)]->setChecked(on);
}

// Each choice restarts the timer, so the refit runs once the choices have stopped for 50 ms.
void TFormSignSeting::cbDivHeightListBoxClick() { MMTimer1->start(); }

void TFormSignSeting::MMTimer1Timer() {
  MMTimer1->stop();
  // The refit works from the stored module height, not from the dialog's spin.
  int rest = form_.Settings.Main.ModuleHeight;
  const auto switchOffAfter = [this](int n) {
    for (int m = n + 1; m <= 4; ++m)
      if (DivisionInUse(m)) SwitchDivision(m, false);
  };
  int n = 1;
  // The used divisions are walked in order, each taking its height from what remains. With height
  // 6 and two rows at 4: row 1 leaves 2, and row 2 would leave -2, so it is cut to 2 and rows 3
  // and 4 are switched off.
  for (; n <= 4; ++n) {
    if (!DivisionInUse(n)) break;
    const int h = DivisionHeightOf(n);
    // A division that uses exactly the rest also ends the walk, since rest minus its height is
    // then 0, not above 0.
    if (rest - h > 0) {
      rest -= h;
      continue;
    }
    // The division is cut to what is left.
    SetDivisionHeight(n, rest);
    switchOffAfter(n);
    return;
  }
  // All four in use with room to spare: left as they are.
  if (n > 4 || rest <= 0) return;
  // Room left after the last used division is filled with new divisions of up to four each. Height
  // 10 with only row 1 at 4 switches on row 2 at 4 and row 3 at 2, then switches off row 4.
  for (int m = n; m <= 4; ++m) {
    if (DivisionInUse(m)) continue;
    SwitchDivision(m, true);
    const int h = std::min(rest, 4);
    SetDivisionHeight(m, h);
    rest -= h;
    if (rest == 0) {
      switchOffAfter(m);
      return;
    }
  }
}

void TFormSignSeting::BDivConnectClick(int n) {
  TFormMain& f = form_;
  QPushButton* button = BDivConnect[static_cast<size_t>(n - 1)];
  button->setEnabled(false);
  const auto back = qScopeGuard([button] { button->setEnabled(true); });
  f.Run.AbortFlag = 0;
  const MainSection& m = f.Settings.Main;
  const bool divided = f.Settings.User.FlagMultiComm == 2;
  // In divided mode every division uses division 1's stored port as both serial port and host, and
  // the divisions are told apart by address: division n gets n-1. Otherwise the main link and
  // board address are used.
  const QString port = divided ? m.DivPort1[0] : m.PortUse1;
  const QString host = divided ? m.DivPort1[0] : m.IPAddress;
  const uint8_t address = static_cast<uint8_t>(divided ? n - 1 : m.QiraAddress);
  const QString label = divided ? "QIRA" + Num(n) + " " + f.LangText("LogMessage54") : f.LangText("LogMessage54");
  if (!f.OpenLink(m.ComKind != 0, port, m.BaudRate1, m.DTR1, m.RTS1, host, m.IPPort, m.DDNS != 0, QString())) {
    f.AddCommLog(QString(), f.LangText("LogMessage06"), Qt::red);
    return;
  }
  // The connect test carries a single zero byte, and the link is closed after the log line
  // whatever the result.
  const bool ok = SendBoardCommand(f, {QString(), m.ComKind != 0, address, true}, CmdConnectTest, FrameKind::Data, 0,
                                   QByteArray(1, '\0'));
  f.AddCommLog(QString(), label + " " + f.LangText("LogMessage45") + (ok ? "OK]" : "FAIL]") + f.Link.PacketLogText,
               ok ? Qt::black : Qt::red);
  f.CloseLink(m.ComKind != 0);
}

void TFormSignSeting::BDivSetClick(int n) {
  TFormMain& f = form_;
  QPushButton* button = BDivConnect[static_cast<size_t>(n - 1)];
  button->setEnabled(false);
  const auto back = qScopeGuard([button] { button->setEnabled(true); });
  const MainSection& m = f.Settings.Main;
  const int height = DivisionHeightOf(n);
  // The row's height goes out with the stored module width and a division byte of 0.
  const QByteArray payload = BoardSizePayload(height, m.ModuleWidth, 0);
  f.Run.AbortFlag = 0;
  const bool divided = f.Settings.User.FlagMultiComm == 2;
  const QString port = divided ? m.DivPort1[0] : m.PortUse1;
  const QString host = divided ? m.DivPort1[0] : m.IPAddress;
  const uint8_t address = static_cast<uint8_t>(divided ? n - 1 : m.QiraAddress);
  const QString label = divided ? "QIRA" + Num(n) + " " + f.LangText("LogMessage26") : f.LangText("LogMessage26");
  const bool tcp = m.ComKind != 0;
  if (!f.OpenLink(tcp, port, m.BaudRate1, m.DTR1, m.RTS1, host, m.IPPort, m.DDNS != 0, QString())) {
    f.AddCommLog(QString(), f.LangText("LogMessage06"), Qt::red);
    return;
  }
  const QString sizeText = label + "(" + Num(height) + " X " + Num(m.ModuleWidth) + ") " + f.LangText("LogMessage45");
  const bool ok = SendBoardCommand(f, {QString(), tcp, address, true}, CmdBoardSize, FrameKind::Data, 0, payload);
  f.AddCommLog(QString(), sizeText + (ok ? "OK]" : "FAIL]") + f.Link.PacketLogText, ok ? Qt::black : Qt::red);
  // Only a board that took the size gets the reset, with the reply and abort flags cleared before
  // the wait as in SendBoardSize.
  if (ok) {
    f.Link.SendCommandPacket(tcp, address, CmdReset, 0);
    f.Link.ReplyReceived = 0;
    f.Run.AbortFlag = 0;
    f.Link.WaitReply(500);
    f.AddCommLog(QString(), label + f.LangText("LogMessage27") + " " + f.Link.PacketLogText, Qt::black);
  }
  f.CloseLink(tcp);
}

void TFormSignSeting::BitBtnOkClick() {
  MainSection& m = form_.Settings.Main;
  // DivCount counts the ticked rows; because the ticks are kept contiguous, these are rows 1 to
  // DivCount.
  m.DivCount = 0;
  for (size_t k = 0; k < 4; ++k) {
    // All four ports get the same link, the IP address for a network link and the serial port
    // otherwise. Heights are stored for every row, ticked or not.
    m.DivPort1[k] = m.ComKind != 0 ? m.IPAddress : m.PortUse1;
    m.DivHeight1[k] = cbDivHeight[k]->currentIndex() + 1;
    if (cbDivDisplayN[k]->isChecked()) ++m.DivCount;
  }
  accept();
}

// ---------------------------------------------------------------- opener

void RunBoardSizeDialog(TFormMain& form, QWidget* owner) {
  // LaunchDialog is called here without an after-dialog choice.
  LaunchDialog(form, form.OpenBoardSizeDialog, new TFormSignSeting(form, owner));
}

// The menu handler opens the dialog with the main window as its owner.
void TFormMain::NProgramSetingClick() { RunBoardSizeDialog(*this, this); }

void ConnectBoardSizeDialog(TFormMain& form) {
  // Ties the NProgramSeting menu action to the handler above.
  QObject::connect(form.NProgramSeting, &QAction::triggered, &form, &TFormMain::NProgramSetingClick);
}
