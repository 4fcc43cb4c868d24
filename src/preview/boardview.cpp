// The board view of the main window and the board and address choosers beside it.
#include "preview/boardview.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "boardfiles/bitplanes.h"
#include "boardfiles/effectcodes.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "preview/boardviewstate.h"
#include "preview/previewmessages.h"
#include "preview/tformpreview.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulefile.h"
#include "shell/messageform.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

// The caption strip over the board: red while the view runs, the panels' light colour otherwise.
const QColor kViewOnColour(0xFF, 0x00, 0x00);
const QColor kViewOffColour(0x7D, 0x9A, 0x9E);

void PaintCaption(QLabel* caption, const QString& text, const QColor& colour) {
  if (!caption) return;
  caption->setText(text);
  caption->setAutoFillBackground(true);
  QPalette p = caption->palette();
  p.setColor(QPalette::Window, colour);
  caption->setPalette(p);
}

QString SizeText(const TFormMain& f) {
  return " - " + QString::number(f.Settings.Main.ModuleHeight) + " x " + QString::number(f.Settings.Main.ModuleWidth);
}

void SetEnabled(QObject* control, bool on) {
  if (auto* w = qobject_cast<QWidget*>(control)) w->setEnabled(on);
  if (auto* a = qobject_cast<QAction*>(control)) a->setEnabled(on);
}

bool IsEnabled(QObject* control) {
  if (auto* w = qobject_cast<QWidget*>(control)) return w->isEnabled();
  if (auto* a = qobject_cast<QAction*>(control)) return a->isEnabled();
  return false;
}

// The controls the view locks while it runs.
std::vector<QObject*> LockedControls(TFormMain& f) {
  return {f.ToolbarMain, f.StringGrid,             f.PanelSchButton,  f.PanelEdit, f.mmPreview,
          f.mmQIRAShow,  f.Panel3,                 f.SpeedButtonSchTransfer, f.BitBtnQIRASetup,
          f.cbSign,      f.cbQIDRAddress,          f.SpeedButtonPreview};
}

// A schedule name as a board record holds it: a bare name in the schedule folder, or nothing.
QString BoardSchedulePath(const TFormMain& f, const QString& recordName) {
  const QString name = TrimRightBlanks(recordName);
  if (!FileNames::IsBareName(name)) return QString();
  return f.Folders.AppDir + f.Folders.SchDir + "/" + name;
}

// Reads the board's schedule into the view's own table; a missing or unreadable file leaves
// the table empty.
void ReadBoardSchedule(TFormMain& f) {
  QString path;
  if (f.Settings.User.FlagMultiComm == 1) {
    const int k = f.GetSelectedBoardIndex();
    if (k >= 0 && k < std::min(f.Run.BoardCount, kBoardTableSize))
      path = BoardSchedulePath(f, f.BoardTable[static_cast<size_t>(k)].scheduleName());
  } else {
    path = f.Settings.Main.LastSchName;
  }
  BoardViewState& v = f.BoardView;
  v.Rows.clear();
  v.RowCount = 0;
  if (path.isEmpty()) return;
  ScheduleFileContents contents = ReadScheduleFile(path);
  if (contents.Status != ScheduleFileStatus::Loaded) return;
  v.Rows = std::move(contents.Rows);
  v.RowCount = static_cast<int32_t>(v.Rows.size());
}

// The previews of the view, chosen by the first row of the board's schedule.
void PlaceViewPreviews(TFormMain& f) {
  const ScheduleRow& first = f.BoardView.row(0);
  if (first.ContentKind == 1 || first.ContentKind == 2) {
    if (first.ContentKind == 1) {
      DisposePreview(f.PreviewForms[1]);
      f.PreviewForms[1] = PlacePreview(f, f.PanelMidBoard);
    }
    if (first.SecondKind == 2) {
      DisposePreview(f.PreviewForms[2]);
      f.PreviewForms[2] = PlacePreview(f, f.PanelSmlBoard);
    }
    for (QWidget* panel : {f.PanelSmlBoard, f.PanelMidBoard}) {
      panel->raise();
      panel->show();
      panel->update();
    }
  } else {
    DisposePreview(f.PreviewForms[0]);
    f.PanelMidBoard->hide();
    f.PanelSmlBoard->hide();
    f.PreviewForms[0] = PlacePreview(f, f.PanelBoard);
    f.PanelBoard->raise();
    f.PanelBoard->show();
    f.PanelBoard->update();
  }
}

// The board the view asks: the chosen board of the list, the divided display at the broadcast
// address or the single board; a group (or no choice) in board-list mode gives a plan without a
// board to ask.
TargetPlan ViewTargets(TFormMain& f) {
  return ResolveTargets(f.Settings, f.cbSign->currentIndex(), f.cbSign->currentText(), RegisteredBoardLinks(f));
}

// One status query: opens the target's link, asks, writes the log line; closeAfter closes the
// link again. True when the board answered (or, at the broadcast address, after the pause).
bool QueryBoardStatus(TFormMain& f, const CommandTarget& t, bool closeAfter) {
  const QString prefix = t.fromList ? t.link.logPrefix : QString();
  const QString head = f.LangText("LogMessage42");
  if (!t.portValid) {
    f.AddCommLog(prefix, head + " FAIL] " + f.LangText("Message33"), Qt::red);
    return false;
  }
  const LinkArguments& a = t.link;
  if (!f.OpenLink(a.isTcp, a.portName, a.baudIndex, a.dtrMode, a.rtsMode, a.host, a.tcpPort, a.useDns,
                  a.logPrefix)) {
    if (t.fromList) f.AddCommLog(prefix, f.LangText("LogMessage06"), Qt::red);
    return false;
  }
  bool ok = false;
  if (!t.addressValid) {
    f.AddCommLog(prefix, head + " FAIL] " + f.LangText("Message33"), Qt::red);
  } else {
    f.BoardView.Querying = true;
    ok = f.Link.SendCommandWait(a.isTcp, t.address, CmdStatusQuery, 0);
    f.BoardView.Querying = false;
    f.AddCommLog(prefix, head + (ok ? " OK]" : " FAIL]") + f.Link.PacketLogText, ok ? Qt::black : Qt::red);
  }
  if (closeAfter) f.CloseLink(a.isTcp);
  return ok;
}

// Raises the view's button and runs its handler, which switches the view off.
void EndView(TFormMain& f) {
  f.SpeedButtonLEDScreen->setChecked(false);
  f.SpeedButtonLEDScreenClick(f.SpeedButtonLEDScreen);
}

void ViewOn(TFormMain& f) {
  BoardViewState& v = f.BoardView;
  const uint32_t generation = v.Generation;
  PaintCaption(f.PanelShowName, f.LangText("BtnSpeedButtonLEDScreen") + SizeText(f), kViewOnColour);
  f.Link.BoardStatusChecked = 0;
  ReadBoardSchedule(f);
  PlaceViewPreviews(f);

  const TargetPlan plan = ViewTargets(f);
  if (plan.kind == TargetKind::OneBoard && !plan.targets.front().addressValid) {
    EndView(f);
    const QString text = f.LangText("Message33");
    ShowMessageForm("\r\n" + text + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                    static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
    return;
  }
  f.SpeedButtonLEDScreen->setEnabled(false);
  f.mmQIRAShow->setEnabled(false);
  if (plan.kind == TargetKind::Group) {
    // A group has no one status to show: the view goes off again without asking.
    EndView(f);
    return;
  }
  // The link stays open after the first query, so that a reply arriving later is still read.
  const bool ok = QueryBoardStatus(f, plan.targets.front(), false);
  // The view may have been switched off (and on again) while the query waited.
  if (v.Generation != generation) return;
  f.SpeedButtonLEDScreen->setEnabled(true);
  if (!ok) EndView(f);
}

void ViewOff(TFormMain& f) {
  PaintCaption(f.PanelShowName, f.LangText("PanelName1") + SizeText(f), kViewOffColour);
  SendMainMessage(WM_PREVIEWSHOW, 0, 2);
  f.PanelMidBoard->hide();
  f.PanelSmlBoard->hide();
  f.PanelBoard->raise();
  f.PanelBoard->show();
  f.PanelBoard->update();
  for (auto& slot : f.PreviewForms) DisposePreview(slot);
  BoardViewState& v = f.BoardView;
  if (v.Locked.empty()) {
    for (QObject* c : LockedControls(f)) SetEnabled(c, true);
    SetEnabled(f.SpeedButtonPreview, f.Schedule.SavedPreviewEnabled != 0);
    SetEnabled(f.mmPreview, f.Schedule.SavedPreviewEnabled != 0);
  } else {
    for (auto& [control, wasEnabled] : v.Locked)
      if (control) SetEnabled(control, wasEnabled);
    v.Locked.clear();
  }
  SetEnabled(f.SpeedButtonLEDScreen, true);
  SetEnabled(f.mmQIRAShow, true);
  SetEnabled(f.ToolbarMain, true);
}

}  // namespace

bool BoardStatusDiffers(const BoardViewState& view, const std::array<uint8_t, 14>& status) {
  if (view.RowCount != status[0]) return true;
  const ScheduleRow& row = view.row(status[1]);
  // The board holds the code the upload sent for the row's effect and direction, so the two are
  // compared as codes: a Random row (code 49) or a direction the effect does not know (its
  // fallback code) decodes to another pair although the board plays exactly that row.
  if (EncodeEffect(row.Zones[0].Effect, row.Zones[0].Direction) != status[9]) return true;
  return row.Zones[0].Speed != status[10];
}

void TFormMain::SpeedButtonLEDScreenClick(QObject* sender) {
  if (sender == mmQIRAShow) SpeedButtonLEDScreen->setChecked(!SpeedButtonLEDScreen->isChecked());
  const bool on = SpeedButtonLEDScreen->isChecked();
  ++BoardView.Generation;
  if (on) {
    // The controls are taken as they are, to be given back so when the view ends.
    BoardView.Locked.clear();
    for (QObject* c : LockedControls(*this))
      if (c) BoardView.Locked.emplace_back(c, IsEnabled(c));
  }
  Link.PreviewRowIndex = 0;
  Link.BoardStatus[1] = 0;
  Run.AbortFlag = 0;
  SpeedButtonSchTransfer->setEnabled(!on);
  Link.PacketLogText.clear();
  if (on) {
    for (QObject* c : LockedControls(*this)) SetEnabled(c, false);
    const uint32_t generation = BoardView.Generation;
    ViewOn(*this);
    // An early end ran the switching off, layout included.
    if (BoardView.Generation != generation) return;
  } else {
    ViewOff(*this);
  }
  FormResize();
}

void TFormMain::BoardViewItemDone(intptr_t x, intptr_t y) {
  SendMainMessage(WM_PREVIEWSHOW, 0, x);
  if (BoardView.Querying) {
    // An item that ends while the board is being asked starts again; the reply moves it on.
    SendMainMessage(WM_PREVIEWSHOW, 1, y);
    return;
  }
  const uint32_t generation = BoardView.Generation;
  const TargetPlan plan = ViewTargets(*this);
  if (plan.kind == TargetKind::OneBoard) {
    QueryBoardStatus(*this, plan.targets.front(), true);
  } else if (plan.kind != TargetKind::Group) {
    // No failure or time-out box while the view follows the board: a red line is enough.
    const uint8_t savedReceiveAuto = Settings.Main.ReceiveAuto;
    Settings.Main.ReceiveAuto = 1;
    QueryBoardStatus(*this, plan.targets.front(), true);
    Settings.Main.ReceiveAuto = savedReceiveAuto;
  }
  if (BoardView.Generation != generation) return;
  SendMainMessage(WM_PREVIEWSHOW, 1, y);
  SpeedButtonLEDScreen->setEnabled(true);
  mmQIRAShow->setEnabled(true);
}

std::optional<QSize> ShownBoardSize(const TFormMain& f, int index) {
  if (index < 0 || index >= std::min(f.Run.BoardCount, kBoardTableSize)) return std::nullopt;
  const BoardRecord& record = f.BoardTable[static_cast<size_t>(index)];
  const std::optional<int> width = record.width();
  const std::optional<int> height = record.height();
  if (!width || !height || *width < 1 || *height < 1 || !BoardSizeProblem(*width, *height).isEmpty())
    return std::nullopt;
  return QSize(*width, *height);
}

namespace {

// Who moved the main window's board choice: the operator in cbSign itself, or a dialog that
// serves its own choice (a command to another board or group).
enum class BoardChoiceBy { Operator, Dialog };

// What the board change came to.
enum class BoardTaken {
  Taken,          // the main window holds the chosen board (its size, and its schedule when it has one)
  NothingToTake,  // nothing chosen, or a group without members: nothing changed
  ScheduleKept,   // the save question kept the unsaved schedule (dialog only: nothing changed)
};

// The main window takes the board or group chosen in cbSign: its last schedule and its module
// size. A changed schedule is offered for saving first. The operator's own choice keeps the
// schedule when the question is cancelled and still takes the size; a dialog's choice is then
// not taken at all, so that the main window never shows one board while it holds another's
// size and schedule. A size the main window cannot show (blank, no number, more modules than a
// board picture holds) is told with the notice and the size it has is kept, whoever chose.
BoardTaken TakeChosenBoard(TFormMain& f, BoardChoiceBy by) {
  const int k = f.cbSign->currentIndex();
  // Nothing chosen (text typed into the box): nothing changes.
  if (k < 0) return BoardTaken::NothingToTake;
  const int boards = std::min(f.Run.BoardCount, kBoardTableSize);
  int recordIndex = k;
  QString name;
  if (k < boards) {
    name = f.BoardTable[static_cast<size_t>(k)].scheduleName();
  } else {
    recordIndex = f.GetSelectedBoardIndex();
    if (recordIndex < 0 || recordIndex >= boards) return BoardTaken::NothingToTake;
    name = f.BoardTable[static_cast<size_t>(recordIndex)].groupScheduleName();
  }
  const std::optional<QSize> size = ShownBoardSize(f, recordIndex);

  // An empty schedule file is no schedule: the one being edited stays, the size still applies.
  // The board's schedule replaces the one being edited only once that one is saved or given up.
  const QString path = BoardSchedulePath(f, name);
  const QFileInfo file(path);
  const bool hasSchedule = !path.isEmpty() && file.isFile() && file.isReadable() && file.size() > 0;
  const bool replace = hasSchedule && f.ScheduleMayBeReplaced();
  if (hasSchedule && !replace && by == BoardChoiceBy::Dialog) return BoardTaken::ScheduleKept;
  f.Settings.Main.LastSignBoardName = f.cbSign->currentText();
  // The size comes first: the schedule's animations are counted, and its missing text-image
  // bitmaps drawn, at the board's own size.
  if (size) {
    f.Settings.Main.ModuleWidth = size->width();
    f.Settings.Main.ModuleHeight = size->height();
  }
  if (replace) {
    f.Run.SkipSavePrompt = 1;
    f.BNewClick();
    f.Schedule.CurrentScheduleFile = path;
    const bool loaded = f.LoadScheduleFile(path);
    if (loaded) {
      f.Settings.Main.LastSchName = path;
      f.PanelSchName->setText(ScheduleNameCaption(f));
    }
    f.Run.ScheduleSaved = loaded ? 1 : 0;
  }
  f.Schedule.PreviewItemIndex = 0;
  // A size the LED pictures cannot hold: the board panel keeps the size it has.
  if (!size) ShowNotice(f.LangText("Message33"));
  f.PanelSmlBoard->hide();
  f.PanelMidBoard->hide();
  f.LayOutPreviewGeometry();
  f.PanelShowName->setText(f.LangText("PanelName1") + SizeText(f));
  f.FormResize();
  return BoardTaken::Taken;
}

}  // namespace

void TFormMain::cbSignClick() { TakeChosenBoard(*this, BoardChoiceBy::Operator); }

bool ChooseSignBoard(TFormMain& f, int index) {
  if (!f.cbSign) return true;
  const int before = f.cbSign->currentIndex();
  if (index == before) return true;
  f.cbSign->setCurrentIndex(index);
  if (f.Settings.User.FlagMultiComm != 1) return true;
  if (TakeChosenBoard(f, BoardChoiceBy::Dialog) != BoardTaken::ScheduleKept) return true;
  f.cbSign->setCurrentIndex(before);
  f.AddCommLog(QString(), f.LangText("LogMessage05"), Qt::black);
  return false;
}

void TFormMain::cbQIDRAddressClick() { Settings.Main.QiraAddress = cbQIDRAddress->currentIndex(); }

void ConnectBoardView(TFormMain& f) {
  QObject::connect(f.SpeedButtonLEDScreen, &QToolButton::clicked, &f,
                   [&f] { f.SpeedButtonLEDScreenClick(f.SpeedButtonLEDScreen); });
  QObject::connect(f.mmQIRAShow, &QAction::triggered, &f, [&f] { f.SpeedButtonLEDScreenClick(f.mmQIRAShow); });
  // Only the operator's choice counts: the list's own refills and restores change nothing.
  QObject::connect(f.cbSign, &QComboBox::activated, &f, [&f] { f.cbSignClick(); });
  QObject::connect(f.cbQIDRAddress, &QComboBox::activated, &f, [&f] { f.cbQIDRAddressClick(); });

  ReplyHooks& hooks = f.Link.Hooks;
  hooks.BoardViewOn = [&f] { return f.SpeedButtonLEDScreen && f.SpeedButtonLEDScreen->isChecked(); };
  hooks.StatusDiffersFromSchedule = [&f](const std::array<uint8_t, 14>& status) {
    return BoardStatusDiffers(f.BoardView, status);
  };
  hooks.EndBoardView = [&f] {
    // The upload raises the button itself before it calls this.
    f.SpeedButtonLEDScreen->setChecked(false);
    f.SpeedButtonLEDScreenClick(f.SpeedButtonLEDScreen);
  };
  hooks.ShowBoardItem = [&f](int row) {
    f.Schedule.PreviewItemIndex = row;
    SendMainMessage(WM_PREVIEWSHOW, 0, 2);
    SendMainMessage(WM_PREVIEWSHOW, 1, 2);
  };
}
