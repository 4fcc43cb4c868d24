// The schedule document's commands of the main window: the save question, New, Open, Save,
// Save As and Close, and the wiring of their buttons, menu items and popup menu.
#include "schedule/schedulecommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <map>

#include "platform/ansitext.h"
#include "schedule/contentimport.h"
#include "schedule/schedulecells.h"
#include "schedule/schedulegrid.h"
#include "schedule/schedulesave.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

// A function-local static, so every call shares one responder, created on first use. An empty
// responder means the real file dialog is shown.
ScheduleFileResponder& responder() {
  static ScheduleFileResponder r;
  return r;
}

// FilterIndex counts from 1 into this list, and Save As treats index 2 as a block image file.
const QStringList kScheduleFilters = {QStringLiteral("Schedule File (*.sch)"), QStringLiteral("Block Image File (*.ov1)"),
                                      QStringLiteral("All files (*.sch)")};

QString schFolder(const TFormMain& f) { return f.Folders.AppDir + f.Folders.SchDir; }

// Bytes of a text in the system code page (the message box sizes itself by them).
int ansiLength(const QString& text) {
  const auto bytes = AnsiText::encode(text);
  // A text that cannot be encoded counts its characters instead of its bytes.
  return bytes ? static_cast<int>(bytes->size()) : static_cast<int>(text.size());
}

// The row whose Contents Name is blank, or 0 when every row has one.
int firstBlankRow(const QTableWidget& grid) {
  // Row 0 is the header row and is skipped, which is why 0 can stand for "none".
  for (int r = 1; r < grid.rowCount(); ++r)
    if (ContentCellIsBlank(grid, r)) return r;
  return 0;
}

// Save and Save As refuse a schedule with a row without content, and say which row.
bool blankCheckPasses(TFormMain& f) {
  const int row = firstBlankRow(*f.StringGrid);
  if (row == 0) return true;
  ShowNotice(QString::number(row) + " : " + f.LangText("Message37"));
  return false;
}

// The main window takes no input while a save runs; its dialogs and boxes stay usable.
class MainWindowLock {
 public:
  // The widget that had focus is remembered before the window is disabled. QPointer turns null if
  // that widget is deleted meanwhile, so it is not refocused.
  explicit MainWindowLock(TFormMain& f) : f_(f), focus_(QApplication::focusWidget()) { set(false); }
  // As a scoped guard it re-enables the window and restores focus on every return path of the
  // save.
  ~MainWindowLock() {
    set(true);
    if (focus_) focus_->setFocus();
  }
  MainWindowLock(const MainWindowLock&) = delete;
  MainWindowLock& operator=(const MainWindowLock&) = delete;

 private:
  void set(bool on) {
    if (QWidget* c = f_.centralWidget()) c->setEnabled(on);
    if (f_.ToolbarMain) f_.ToolbarMain->setEnabled(on);
  }
  TFormMain& f_;
  QPointer<QWidget> focus_;
};

// A schedule file written: the board data files follow; their failure is shown, and the
// schedule stays saved. A picture that could not be built has had its own box, which names it
// and says why: the file was saved, so no "Can't save file." follows it.
bool makeBoardFilesAfterSave(TFormMain& f, const QString& path) {
  if (f.MakeBoardDataFiles(path)) return true;
  // PictureFaultShown tells whether a box has already appeared, so the user sees only one notice.
  if (!f.BoardFiles.PictureFaultShown) ShowNotice(FileNames::NamePart(path) + f.LangText("Message32"));
  return false;
}

void reportSaveFailure(TFormMain& f, const QString& path, const QString& error) {
  // An empty error text logs nothing; the notice appears either way.
  if (!error.isEmpty()) f.AddCommLog(QString(), FileNames::NamePart(path) + " : " + error, Qt::red);
  ShowNotice(FileNames::NamePart(path) + f.LangText("Message32"));
}

// Keeps a menu item's enabled state with its button's.
class EnabledMirror : public QObject {
 public:
  EnabledMirror(QObject* parent) : QObject(parent) {}
  void add(QWidget* button, QAction* action) {
    // Each button maps to one action; adding a button again replaces its action.
    pairs_[button] = action;
    button->installEventFilter(this);
    // The states are matched once now; later changes arrive as EnabledChange events.
    action->setEnabled(button->isEnabled());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) {
      const auto it = pairs_.find(watched);
      if (it != pairs_.end()) it->second->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
    }
    // Returning false lets the event reach the button as usual.
    return false;
  }

 private:
  std::map<QObject*, QAction*> pairs_;
};

QString rightTrimmedName(const QString& path) { return TrimRightBlanks(FileNames::NamePart(path)); }

}  // namespace

void SetScheduleFileResponder(ScheduleFileResponder r) { responder() = std::move(r); }
ScheduleFileResponder CurrentScheduleFileResponder() { return responder(); }

ScheduleFileChoice AskScheduleFile(TFormMain& form, const ScheduleFileRequest& request) {
  // The folder is created first. A set responder then answers instead of a dialog, so no window
  // opens.
  QDir().mkpath(request.Folder);
  if (responder()) return responder()(request);
  QFileDialog dialog(&form, request.Title, request.Folder);
  dialog.setObjectName(request.Save ? "SaveDialog" : "OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save       ? QFileDialog::AnyFile
                     : request.Multiple ? QFileDialog::ExistingFiles
                                        : QFileDialog::ExistingFile);
  dialog.setNameFilters(request.Filters);
  // FilterIndex counts from 1, and value() gives an empty string for an index outside the list.
  dialog.selectNameFilter(request.Filters.value(request.FilterIndex - 1));
  dialog.setDefaultSuffix(request.DefaultSuffix);
  dialog.selectFile(request.ProposedName);
  ScheduleFileChoice choice;
  // A cancel or an empty selection returns an empty Path, which the callers test.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
  choice.Path = dialog.selectedFiles().first();
  if (request.Multiple) choice.Paths = dialog.selectedFiles();
  // The chosen filter is mapped back to a 1-based index. A filter not in the list gives indexOf
  // -1, so 0, which is raised to 1.
  choice.FilterIndex = static_cast<int>(request.Filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (choice.FilterIndex < 1) choice.FilterIndex = 1;
  return choice;
}

QString ScheduleNameCaption(const TFormMain& f) {
  return f.LangText("PanelName6") + " (" + FileNames::NamePart(f.Schedule.CurrentScheduleFile) + ")";
}

QString ScheduleSaveTarget(const TFormMain& f) {
  // With SendInforImage below 1 the target is the last schedule name in the schedule folder.
  // Otherwise the lowest of bits 0-2 set in SendInforImageFlags picks BlockImageFileName[bit]:
  // flags 6 pick index 1. With none of them set, the current file stays.
  if (f.Settings.Main.SendInforImage < 1) return schFolder(f) + "/" + FileNames::NamePart(f.Settings.Main.LastSchName);
  for (int bit = 0; bit < 3; ++bit)
    if (f.Schedule.SendInforImageFlags & (1 << bit))
      return schFolder(f) + "/" + FileNames::NamePart(f.Settings.Main.BlockImageFileName[bit]);
  return f.Schedule.CurrentScheduleFile;
}

bool ContentCellIsBlank(const QTableWidget& grid, int row) {
  const QTableWidgetItem* item = grid.item(row, 1);
  const QString text = item ? item->text() : QString();
  // A missing item, an empty text or a single space all count as blank.
  return text.isEmpty() || text == QLatin1String(" ");
}

void MarkFixedCell(QTableWidget& grid, int row, int column) {
  QTableWidgetItem* item = grid.item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid.setItem(row, column, item);
  }
  // With no flags the cell can be neither selected nor edited. The button colours make it look
  // like a header.
  item->setFlags(Qt::NoItemFlags);
  item->setBackground(grid.palette().button());
  item->setForeground(grid.palette().buttonText());
  item->setTextAlignment(Qt::AlignCenter);
}

void SetRowNumberCell(QTableWidget& grid, int row, int number) {
  SetGridCell(grid, row, 0, NumberCell(number));
  MarkFixedCell(grid, row, 0);
}

bool TFormMain::ConfirmSaveSchedule() {
  // There is no question when the first row has no content, or when the schedule is saved.
  if (StringGrid->rowCount() < 2 || ContentCellIsBlank(*StringGrid, 1)) return true;
  if (Run.ScheduleSaved == 1) return true;
  const QString text = LangText("Message01");
  const int answer = ShowMessageForm("\r\n" + text + "\r\n", LangText("MessageButton01"), LangText("MessageButton02"),
                                     LangText("MessageButton03"), ansiLength(text) - 2, 3, 3, Qt::black);
  if (answer == MessageYes) {
    // Go on only when the schedule was written: a cancelled Save As or a refused save keeps it.
    BSaveClick();
    return Run.ScheduleSaved == 1;
  }
  // Any answer other than Yes or No counts as cancel and stops the caller.
  return answer == MessageNo;
}

void TFormMain::BNewClick() {
  // The same flag makes BCloseClick below skip its own question. It is cleared again at the end.
  if (Run.SkipSavePrompt != 1 && !ConfirmSaveSchedule()) return;
  Run.SkipSavePrompt = 1;
  BCloseClick();

  SpeedButtonPreview->setEnabled(true);
  mmPreview->setEnabled(true);
  Schedule.SavedPreviewEnabled = 1;
  StringGrid->show();

  const ScheduleGridLayout layout = MainScheduleGridLayout();
  const ScheduleVocabulary vocabulary = MainScheduleVocabulary();
  QTableWidget& grid = *StringGrid;
  grid.clearContents();
  grid.setColumnCount(layout.columnCount());
  grid.setRowCount(2);
  // The point size is kept at least 1 so the widths below stay positive.
  const int points = std::max(1, QFontInfo(grid.font()).pointSize());
  const QFontMetrics metrics(grid.font());
  for (int c = 0; c < layout.columnCount(); ++c) {
    const QString header = LangText(layout.Columns[c].HeaderKey);
    SetGridCell(grid, 0, c, {header, {}});
    MarkFixedCell(grid, 0, c);
    const int n = static_cast<int>(header.size());
    // The width is estimated from the character count: a 6-character header at 9 points gives
    // 6*9+5 = 59 pixels.
    int width = n * points + 5;
    if (c == 0) {
      // Wide enough for the header and a four-digit row number in the grid's font.
      width = std::max({n * (points + 4), metrics.horizontalAdvance(header) + 10,
                        metrics.horizontalAdvance(QStringLiteral("0000")) + 10});
    } else if (layout.Columns[c].Role == ColumnRole::DisplayTime) {
      // For a 12-character header at 9 points the Display Time column gets 12*13+5 = 161 pixels.
      width = n * (points + 4) + 5;
    }
    grid.setColumnWidth(c, width);
  }
  grid.setRowHeight(0, 20);
  // Row 0 holds the headers as the schedule's first row; the grid shows them in its own header,
  // which stays in place while the rows scroll.
  QStringList headers;
  for (int c = 0; c < layout.columnCount(); ++c) headers << GridCellAt(grid, 0, c).Text;
  grid.setHorizontalHeaderLabels(headers);
  grid.setRowHidden(0, true);

  WriteGridRow(grid, 1,
               NewRowCells(layout, vocabulary, 1, NewScheduleContentText(vocabulary), Folders.DefaultSpeedText,
                           Folders.DefaultStayTimeText));
  // The table follows the grid: nothing of the schedule shown before is left, and row 1 is the
  // information item an import of that kind makes.
  Schedule.ScheduleTable.assign(kScheduleTableRows, ScheduleRow{});
  SetImportedContent(Schedule.ScheduleTable[0], ContentKind::FirstInformation, NewScheduleContentText(vocabulary));
  // The new schedule holds one row.
  Schedule.ScheduleRowCount = 1;
  MarkFixedCell(grid, 1, 0);
  grid.setCurrentCell(1, 1);

  // The default name in the schedule folder becomes the current file, not yet saved.
  Schedule.CurrentScheduleFile = schFolder(*this) + "/" + Folders.DefaultSchName;
  PanelSchName->setText(ScheduleNameCaption(*this));
  Run.ScheduleSaved = 0;

  SpeedButtonSchTransfer->setEnabled(true);
  NSignMulti->setEnabled(true);
  SpeedButtonFileTransfer->setEnabled(true);
  for (QWidget* b : {static_cast<QWidget*>(BNew), static_cast<QWidget*>(BOpen), static_cast<QWidget*>(BSave),
                     static_cast<QWidget*>(BSaveAs), static_cast<QWidget*>(BClose), static_cast<QWidget*>(BAdd),
                     static_cast<QWidget*>(BDelete), static_cast<QWidget*>(BModify), static_cast<QWidget*>(BDupe),
                     static_cast<QWidget*>(BUp), static_cast<QWidget*>(BDown), static_cast<QWidget*>(SendForm),
                     static_cast<QWidget*>(BLogClear)})
    b->setEnabled(true);
  // These are enabled in the loop above and then disabled again.
  BUp->setEnabled(false);
  BDown->setEnabled(false);
  BDelete->setEnabled(false);
  PUp->setEnabled(false);
  PDown->setEnabled(false);
  PDelete->setEnabled(false);
  for (QAction* a : {PAdd, PSave, PSaveAs, PClose}) a->setEnabled(true);
  // The popup items carry the captions of their buttons.
  const std::pair<QAction*, QString> captions[] = {
      {PUp, BUp->text()},       {PDown, BDown->text()},     {PAdd, BAdd->text()},
      {PDelete, BDelete->text()}, {PDupe, BDupe->text()},   {PSave, BSave->text()},
      {PSaveAs, BSaveAs->text()}, {PClose, LangText("MessageButton10")}};
  for (const auto& [action, caption] : captions) action->setText(caption.trimmed());

  // NewRowTexts records row 1's cell texts column by column, as the grid shows them.
  Schedule.NewRowTexts.clear();
  for (int c = 0; c < grid.columnCount(); ++c) Schedule.NewRowTexts << GridCellAt(grid, 1, c).Text;
  Run.SkipSavePrompt = 0;
  // Only the pointer is cleared here; BCloseClick above has already deleted the editor.
  Schedule.CellEditor = nullptr;
  Run.SchedulePageTotal = 1;
  Run.VideoFrameTotal = 0;
  ShowBoardInfo();
  FormResize();
}

void TFormMain::BCloseClick() {
  if (Run.SkipSavePrompt != 1 && !ConfirmSaveSchedule()) return;
  // The editor is deleted at once here, unlike CloseCellEditor, which defers it.
  delete Schedule.CellEditor.data();
  Schedule.CellEditor = nullptr;
  // Two rows remain, the hidden header row and row 1. Row 1's items are taken out and deleted so
  // it is empty.
  StringGrid->setRowCount(2);
  for (int c = 0; c < StringGrid->columnCount(); ++c) delete StringGrid->takeItem(1, c);

  // The schedule controls of the button panel; the log button is not one of them.
  for (QWidget* b : {static_cast<QWidget*>(BNew), static_cast<QWidget*>(BOpen), static_cast<QWidget*>(BSave),
                     static_cast<QWidget*>(BSaveAs), static_cast<QWidget*>(BClose), static_cast<QWidget*>(BAdd),
                     static_cast<QWidget*>(BDelete), static_cast<QWidget*>(BModify), static_cast<QWidget*>(BDupe),
                     static_cast<QWidget*>(BUp), static_cast<QWidget*>(BDown), static_cast<QWidget*>(SendForm)})
    b->setEnabled(false);
  BOpen->setEnabled(true);
  BNew->setEnabled(true);
  PanelSchName->setText(LangText("PanelName6") + " (None)");

  SpeedButtonSchTransfer->setEnabled(false);
  SpeedButtonFileTransfer->setEnabled(false);
  SpeedButtonPreview->setEnabled(false);
  mmPreview->setEnabled(false);
  Schedule.SavedPreviewEnabled = 0;
  StringGrid->hide();
  pnKindName->hide();
  for (QAction* a : {PAdd, PDelete, PSave, PSaveAs, PClose}) a->setEnabled(false);
  // The flag lets the next New or Close skip the save question for this closed schedule.
  Run.SkipSavePrompt = 1;
}

void TFormMain::BOpenClick() {
  // A cancelled question keeps the current schedule and opens nothing.
  if (!ConfirmSaveSchedule()) return;
  const QString last = Settings.Main.LastSchName;
  ScheduleFileRequest request;
  request.Title = QStringLiteral("Open File");
  request.Folder = schFolder(*this);
  request.ProposedName =
      QFileInfo(last).isFile() ? last : request.Folder + "/" + FileNames::NamePart(last);
  request.Filters = kScheduleFilters;
  request.FilterIndex = 1;
  request.DefaultSuffix = QStringLiteral("sch");
  const ScheduleFileChoice choice = AskScheduleFile(*this, request);
  if (choice.Path.isEmpty()) return;
  OpenScheduleFile(choice.Path);
}

bool TFormMain::OpenScheduleFile(const QString& path) {
  {
    QFile file(path);
    // An unreadable or empty file is refused before anything changes. The QFile closes at the end
    // of this block.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return false;
  }
  // BNewClick then resets the grid and the table without asking, since the question was already
  // answered.
  Run.SkipSavePrompt = 1;
  BNewClick();
  Schedule.CurrentScheduleFile = path;
  Schedule.PreviewItemIndex = 0;
  const bool loaded = LoadScheduleFile(Schedule.CurrentScheduleFile);
  Settings.Main.LastSchName = path;
  PanelSchName->setText(ScheduleNameCaption(*this));
  // A failed load leaves the schedule marked unsaved.
  Run.ScheduleSaved = loaded ? 1 : 0;
  SpeedButtonSchTransfer->setEnabled(true);
  NSignMulti->setEnabled(true);
  SpeedButtonFileTransfer->setEnabled(true);
  return true;
}

void TFormMain::BSaveClick() {
  if (!blankCheckPasses(*this)) return;
  const MainWindowLock lock(*this);
  Schedule.SaveCompleted = 0;
  // When the current file is not the last saved name (trailing blanks ignored), Save turns into
  // Save As.
  if (rightTrimmedName(Schedule.CurrentScheduleFile) != rightTrimmedName(Settings.Main.LastSchName)) {
    BSaveAsClick();
    return;
  }
  Schedule.CurrentScheduleFile = ScheduleSaveTarget(*this);
  // While block images are sent, the target also becomes the last schedule name.
  if (Settings.Main.SendInforImage >= 1) Settings.Main.LastSchName = Schedule.CurrentScheduleFile;
  QString error;
  if (SaveScheduleFile(Schedule.CurrentScheduleFile, &error)) {
    Schedule.SaveWroteBoardFiles = makeBoardFilesAfterSave(*this, Schedule.CurrentScheduleFile) ? 1 : 0;
    PanelSchName->setText(ScheduleNameCaption(*this));
    Run.ScheduleSaved = 1;
    SpeedButtonSchTransfer->setEnabled(true);
    NSignMulti->setEnabled(true);
    SpeedButtonFileTransfer->setEnabled(true);
  } else {
    reportSaveFailure(*this, Schedule.CurrentScheduleFile, error);
  }
  // SaveCompleted is 0 from the start of the save and becomes 1 here after success or failure. The
  // Save As branch returns before this line.
  Schedule.SaveCompleted = 1;
}

void TFormMain::BSaveAsClick() {
  if (!blankCheckPasses(*this)) return;
  const MainWindowLock lock(*this);
  ScheduleFileRequest request;
  request.Save = true;
  request.Title = QStringLiteral("Save As");
  request.Folder = schFolder(*this);
  request.ProposedName =
      QString::number(Settings.Main.ModuleHeight) + "x" + QString::number(Settings.Main.ModuleWidth) + "-";
  request.Filters = kScheduleFilters;
  request.FilterIndex = 1;
  request.DefaultSuffix = QStringLiteral("sch");
  const ScheduleFileChoice choice = AskScheduleFile(*this, request);
  if (choice.Path.isEmpty()) return;

  QString chosen;
  // Filter 2 gives a .ov1 name and records it as the first block image name. Any other filter
  // gives a .sch name.
  if (choice.FilterIndex == 2) {
    chosen = FileNames::ChangeExtension(choice.Path, QStringLiteral(".ov1"));
    Settings.Main.BlockImageFileName[0] = chosen;
  } else {
    chosen = FileNames::ChangeExtension(choice.Path, QStringLiteral(".sch"));
  }
  const QString name = FileNames::NamePart(chosen);
  // A name longer than 100 characters is refused with a two-line message, and nothing is saved.
  if (name.size() > 100) {
    const QString first = LangText("Message52");
    const QString second = LangText("Message53");
    ShowMessageForm("\r\n" + first + "\r\n" + second + "\r\n", LangText("MessageButton04"), QString(), QString(),
                    std::max(ansiLength(first), ansiLength(second)) - 2, 4, 1, Qt::black);
    return;
  }
  // Schedules always live in the schedule folder, whatever folder was chosen.
  Schedule.CurrentScheduleFile = schFolder(*this) + "/" + name;
  Schedule.PreviewItemIndex = 0;
  QString error;
  if (SaveScheduleFile(Schedule.CurrentScheduleFile, &error)) {
    Settings.Main.LastSchName = Schedule.CurrentScheduleFile;
    // The board files are made from LastSchName, which equals the saved path here. Unlike Save,
    // the result is not stored.
    makeBoardFilesAfterSave(*this, Settings.Main.LastSchName);
    PanelSchName->setText(ScheduleNameCaption(*this));
    Run.ScheduleSaved = 1;
    SpeedButtonSchTransfer->setEnabled(true);
    SpeedButtonFileTransfer->setEnabled(true);
  } else {
    reportSaveFailure(*this, Schedule.CurrentScheduleFile, error);
  }
  Schedule.SaveCompleted = 0;
}

void ConnectScheduleCommands(TFormMain& f) {
  QTableWidget* grid = f.StringGrid;
  grid->setWordWrap(false);
  // Each row is the font's height plus 6 pixels.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->horizontalHeader()->setHighlightSections(false);
  // The grid's own editors never open; cell edits go through OpenCellEditor.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setTabKeyNavigation(false);

  // The popup menu of the schedule grid.
  f.PopupMenu = new QMenu(&f);
  f.PopupMenu->setObjectName("PopupMenu");
  const std::pair<QAction**, const char*> items[] = {{&f.PUp, "PUp"},         {&f.PDown, "PDown"},
                                                     {&f.PAdd, "PAdd"},       {&f.PDelete, "PDelete"},
                                                     {&f.PDupe, "PDupe"},     {&f.PSave, "PSave"},
                                                     {&f.PSaveAs, "PSaveAs"}, {&f.PClose, "PClose"}};
  for (const auto& [slot, name] : items) {
    *slot = f.PopupMenu->addAction(QString());
    (*slot)->setObjectName(name);
  }
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, &f,
                   [&f, grid](const QPoint& at) { f.PopupMenu->popup(grid->viewport()->mapToGlobal(at)); });

  struct Command {
    QPushButton* button;
    QAction* menuItem;
    QAction* popupItem;
    void (TFormMain::*handler)();
  };
  // Each entry holds a button, a main menu item, a popup item and a handler, with nullptr where a
  // command has none. New and Open have no popup item; Close has no main menu item.
  const Command commands[] = {
      {f.BNew, f.mmNew, nullptr, &TFormMain::BNewClick},
      {f.BOpen, f.mmOpen, nullptr, &TFormMain::BOpenClick},
      {f.BSave, f.mmSave, f.PSave, &TFormMain::BSaveClick},
      {f.BSaveAs, f.mmSaveAs, f.PSaveAs, &TFormMain::BSaveAsClick},
      {f.BClose, nullptr, f.PClose, &TFormMain::BCloseClick},
      {f.BAdd, f.mmAdd, f.PAdd, &TFormMain::BAddClick},
      {f.BDelete, f.mmDelete, f.PDelete, &TFormMain::BDeleteClick},
      {f.BDupe, f.mmCopy, f.PDupe, &TFormMain::BDupeClick},
      {f.BUp, f.mmUp, f.PUp, &TFormMain::BUpClick},
      {f.BDown, f.mmDown, f.PDown, &TFormMain::BDownClick},
  };
  auto* mirror = new EnabledMirror(&f);
  for (const Command& c : commands) {
    QObject::connect(c.button, &QPushButton::clicked, &f, c.handler);
    if (c.menuItem) {
      QObject::connect(c.menuItem, &QAction::triggered, &f, c.handler);
      // Only main menu items follow their buttons' enabled state. Popup items are set in BNewClick
      // and BCloseClick.
      mirror->add(c.button, c.menuItem);
    }
    if (c.popupItem) QObject::connect(c.popupItem, &QAction::triggered, &f, c.handler);
  }
  // The grid's remaining wiring comes last, after the popup actions exist.
  ConnectScheduleGrid(f);
}
