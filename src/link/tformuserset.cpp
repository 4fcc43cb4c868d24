/*
 * Runs the board-list window over the main window's BoardTable: a grid of board rows, list files
 * read and written through the board-list file helpers, row commands, the group rename, and the
 * refill of the main window's board combo cbSign. Grid holds the cells with a 1-based current row,
 * while Table() is main_.BoardTable itself, so every row command changes the main window's records
 * at once. A load sets Run.BoardCount, which decides how many names cbSignDropDown lists. List
 * files that loaded only in part are remembered in partialLists_ and copied once before their
 * first overwrite. Failures during FormCreate or a quiet close go to the comm log instead of a
 * message box.
 */
#include "link/tformuserset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "lang/languagefile.h"
#include "lang/languageloader.h"
#include "link/boardcommands.h"
#include "link/boardlistfile.h"
#include "link/tformsigninput.h"
#include "setup/tformgroupname.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

using boardcmd::TrimRightBlanks;

// Set by the constructor and cleared by the destructor only while it still points to that
// instance.
TFormUserSet* FormUserSet = nullptr;

namespace {

// Column width is kGridFontPoints x factor - 12, e.g. column 0 gets 10 x 4 - 12 = 28 pixels and
// the last column 10 x 40 - 12 = 388.
constexpr int kGridFontPoints = 10;
// Save As refuses a file name longer than this many characters and writes nothing.
constexpr int kMaxFileNameLength = 100;
// Used when the name part of LastMultiFile fails FileNames::IsBareName.
const QString kDefaultListName = QStringLiteral("default.ssf");
const QString kFileFilter = QStringLiteral("SignBoard Setup File (*.ssf);;All files (*.ssf)");

// Column width factors: width = font points x factor - 12.
constexpr int kWidthFactors[kBoardColumns] = {4, 8, 10, 10, 10, 14, 10, 8, 10, 10, 40};
// One language key per column, in the same order as kWidthFactors.
const char* const kHeaderKeys[kBoardColumns] = {
    "FormUserSetGrid1", "FormUserSetGrid2", "FormUserSetGrid3", "FormUserSetGrid4",
    "FormUserSetGrid5", "FormUserSetGrid6", "FormUserSetGrid7", "FormUserSetGrid8",
    "FormUserSetGrid9", "FormUserSetGrid10", "FormUserSetGrid11"};

// Draws the grid's cells: the current cell black with white text, the tick box of column 1,
// every other text centred 2 pixels below the cell's top.
class BoardGridDelegate : public QStyledItemDelegate {
 public:
  // ticked is asked for the zero-based row's tick; the grid is the delegate's parent, so it
  // deletes it.
  BoardGridDelegate(QTableWidget* grid, std::function<bool(int row)> ticked)
      : QStyledItemDelegate(grid), grid_(grid), ticked_(std::move(ticked)) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the grid's current cell is drawn black, whatever the selection holds.
    const bool current = index == grid_->currentIndex();
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, current ? QBrush(Qt::black) : option.palette.base());
    if (index.column() == ColSelect) {
      QStyleOptionButton box;
      // A 13 x 13 box spanning from 6 pixels before the cell's centre to 6 pixels after it.
      box.rect = QRect(r.center().x() - 6, r.center().y() - 6, 13, 13);
      // RefreshGrid leaves column 1 without text, so the record's Selected field is the only
      // source of this tick.
      box.state = QStyle::State_Enabled | (ticked_(index.row()) ? QStyle::State_On : QStyle::State_Off);
      grid_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, grid_);
    } else {
      p->setFont(option.font);
      p->setPen(current ? QColor(Qt::white) : option.palette.text().color());
      p->drawText(r.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
    }
    // Restores the painter so this cell's fill, font and pen do not reach the next cell.
    p->restore();
  }

 private:
  QTableWidget* grid_;
  std::function<bool(int row)> ticked_;
};

// Refills cbSign just before its list drops down.
class BoardComboRefill : public QObject {
 public:
  // Parented to cbSign, so the filter is deleted together with the combo.
  explicit BoardComboRefill(TFormMain& form) : QObject(form.cbSign), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A mouse press, F4, or Alt with Up or Down counts as opening the list.
    bool opens = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      opens = key->key() == Qt::Key_F4 ||
              ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
    }
    // An event filter runs before the combo handles the event, so the list that drops already
    // holds the refilled names.
    if (opens) form_.cbSignDropDown();
    // The base result is false, so the combo still gets the event and opens.
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormMain& form_;
};

// cbSign takes item `index`. In board-list mode a choice that changes is the board change of the
// operator's own pick, so that the main window holds the chosen board's size and schedule.
void ChooseBoardItem(TFormMain& form, int index) {
  // Choosing the index already shown is no change, so cbSignClick does not run; on an empty combo
  // index 0 leaves -1 and nothing runs either.
  const int before = form.cbSign->currentIndex();
  form.cbSign->setCurrentIndex(index);
  if (form.Settings.User.FlagMultiComm == 1 && form.cbSign->currentIndex() != before) form.cbSignClick();
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& place) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(place);
  // Keeps these buttons from becoming the dialog's default button for Enter.
  b->setAutoDefault(false);
  return b;
}

// Chooses the Korean texts for the messages this file builds itself.
bool koreanTexts(const TFormMain& form) {
  return LangSetOf(NormalizeLanguageName(form.Settings.Main.Lang)) == LangSet::Korean;
}

}  // namespace

TFormUserSet::TFormUserSet(TFormMain* owner) : QDialog(owner), main_(*owner) {
  FormUserSet = this;
  setObjectName(QLatin1String(kBoardListWindowName));
  // No close box; the window is left with btnCancel or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The grid (873 wide at x 1) and the right-aligned buttons are laid out for this 875 x 474 size.
  setFixedSize(875, 474);
  BuildControls();
  ApplyBoardListCaptions(this, main_);
  // Opens in the proposed file's folder with that file selected; only an existing file can be
  // chosen, and a cancel returns an empty string.
  AskOpenFile = [this](const QString& title, const QString& proposed) {
    QFileDialog dialog(this, title, QFileInfo(proposed).path(), kFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ssf"));
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  // Unlike the open dialog, a new name is allowed; a name typed without a suffix gets ".ssf".
  AskSaveFile = [this](const QString& title, const QString& proposed) {
    QFileDialog dialog(this, title, QFileInfo(proposed).path(), kFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ssf"));
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
}

TFormUserSet::~TFormUserSet() {
  if (FormUserSet == this) FormUserSet = nullptr;
}

void TFormUserSet::BuildControls() {
  UserGrid = new QTableWidget(this);
  UserGrid->setObjectName("UserGrid");
  UserGrid->setGeometry(1, 1, 873, 337);
  UserGrid->setColumnCount(kBoardColumns);
  // Cells are never typed into; they change only through the entry dialog and the row commands.
  UserGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  UserGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  UserGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  UserGrid->verticalHeader()->hide();
  UserGrid->verticalHeader()->setDefaultSectionSize(18);
  UserGrid->verticalHeader()->setMinimumSectionSize(18);
  QFont font = UserGrid->font();
  font.setBold(true);
  font.setPixelSize(13);
  UserGrid->setFont(font);
  // The row is checked against the table's size before the record is read.
  UserGrid->setItemDelegate(new BoardGridDelegate(UserGrid, [this](int row) {
    return row >= 0 && row < kBoardTableSize && Table()[static_cast<size_t>(row)].Selected != 0;
  }));
  // The viewport's mouse press and release set pressing_ in eventFilter.
  UserGrid->viewport()->installEventFilter(this);
  // Grid.current is 1-based. While a mouse press is selecting, cellPressed runs
  // UserGridSelectCell, so it is skipped here to keep a click in column 1 from toggling twice; a
  // keyboard move onto column 1 toggles the tick here.
  connect(UserGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    // A row of -1 comes when the grid has no current cell.
    if (row < 0) return;
    Grid.current = row + 1;
    currentColumn_ = column;
    if (!pressing_) UserGridSelectCell(row + 1, column);
  });
  connect(UserGrid, &QTableWidget::cellPressed, this, [this](int row, int column) {
    pressing_ = false;
    UserGridSelectCell(row + 1, column);
  });
  SetGridHeader(false);

  // The seven list buttons leave the group-name button room for its longer caption.
  const int top1 = 352, top2 = 410, h = 34, w = 94, gap = 6;
  const char* const row1[] = {"btnOpen", "btnSaveAs", "btnSave", "btnAdd", "btnModify", "btnDelete", "btnDupe"};
  QPushButton** row1Buttons[] = {&btnOpen, &btnSaveAs, &btnSave, &btnAdd, &btnModify, &btnDelete, &btnDupe};
  int x = 8;
  // Each button takes 100 pixels, so they start at 8, 108, ... 608 and x ends at 708.
  for (int i = 0; i < 7; ++i, x += w + gap) *row1Buttons[i] = makeButton(this, row1[i], QRect(x, top1, w, h));
  // Takes the rest of the row: 875 - 708 - 8 = 159 pixels wide.
  BGroupModify = makeButton(this, "BGroupModify", QRect(x, top1, 875 - x - 8, h));
  cbSelect = new QCheckBox(this);
  cbSelect->setObjectName("cbSelect");
  cbSelect->setGeometry(8, top2, 150, h);
  cbSelect->setChecked(false);
  btnConnect = makeButton(this, "btnConnect", QRect(166, top2, 120, h));
  btnQIRSSet = makeButton(this, "btnQIRSSet", QRect(294, top2, 140, h));
  BConnect = makeButton(this, "BConnect", QRect(442, top2, 110, h));
  BDisconnect = makeButton(this, "BDisconnect", QRect(560, top2, 110, h));
  // Right-aligned: 875 - 8 - 120 = 747.
  btnCancel = makeButton(this, "btnCancel", QRect(875 - 8 - 120, top2, 120, h));

  connect(btnOpen, &QPushButton::clicked, this, &TFormUserSet::btnOpenClick);
  // Both save buttons share btnSaveClick, which tells them apart by the sender passed.
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveClick(btnSaveAs); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(btnSave); });
  connect(btnAdd, &QPushButton::clicked, this, &TFormUserSet::btnAddClick);
  connect(btnModify, &QPushButton::clicked, this, &TFormUserSet::btnModifyClick);
  connect(btnDelete, &QPushButton::clicked, this, &TFormUserSet::btnDeleteClick);
  connect(btnDupe, &QPushButton::clicked, this, &TFormUserSet::btnDupeClick);
  connect(BGroupModify, &QPushButton::clicked, this, &TFormUserSet::BGroupModifyClick);
  connect(cbSelect, &QCheckBox::clicked, this, &TFormUserSet::cbSelectClick);
  connect(btnConnect, &QPushButton::clicked, this, &TFormUserSet::btnConnectClick);
  connect(btnQIRSSet, &QPushButton::clicked, this, &TFormUserSet::btnQIRSSetClick);
  connect(BConnect, &QPushButton::clicked, this, &TFormUserSet::BConnectClick);
  connect(BDisconnect, &QPushButton::clicked, this, &TFormUserSet::BDisconnectClick);
  // btnCancel ends in reject(), the same path as Esc.
  connect(btnCancel, &QPushButton::clicked, this, &TFormUserSet::BitBtnOkClick);
}

bool TFormUserSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == UserGrid->viewport()) {
    // Press sets pressing_ before the view moves the current cell; release clears it when
    // cellPressed did not.
    if (event->type() == QEvent::MouseButtonPress) pressing_ = true;
    if (event->type() == QEvent::MouseButtonRelease) pressing_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

// The records are the main window's own, not a copy kept by this window.
BoardTableArray& TFormUserSet::Table() { return main_.BoardTable; }

SizeUnits TFormUserSet::Units() const {
  return {main_.LangText("FormUserSetGrid13"), main_.LangText("FormUserSetGrid12")};
}

NewRowDefaults TFormUserSet::RowDefaults() const {
  // New rows take group item 1 and the settings' start address.
  return {main_.Lang.GroupNameItems[1], main_.Settings.Main.AddrStartNo, Units()};
}

void TFormUserSet::SetGridHeader(bool narrow) {
  QStringList labels;
  for (int col = 0; col < kBoardColumns; ++col) {
    labels << main_.LangText(QLatin1String(kHeaderKeys[col]));
    // Narrowed columns use factor 8: 10 x 8 - 12 = 68 pixels.
    const bool narrowed = narrow && (col == ColConnected || col == ColBaudOrPort || col == ColSize);
    UserGrid->setColumnWidth(col, kGridFontPoints * (narrowed ? 8 : kWidthFactors[col]) - 12);
  }
  UserGrid->setHorizontalHeaderLabels(labels);
}

void TFormUserSet::RefreshGrid() {
  // Signals are blocked so refilling and setCurrentCell do not reach the currentCellChanged
  // handler and toggle a tick.
  const QSignalBlocker blocker(UserGrid);
  UserGrid->setRowCount(Grid.boardRows());
  for (int r = 1; r <= Grid.boardRows(); ++r) {
    for (int col = 0; col < kBoardColumns; ++col) {
      // Existing items are reused; setRowCount has already dropped rows beyond boardRows.
      QTableWidgetItem* item = UserGrid->item(r - 1, col);
      if (!item) {
        item = new QTableWidgetItem;
        UserGrid->setItem(r - 1, col, item);
      }
      // Column 1 keeps no text; the delegate draws its tick box.
      item->setText(col == ColSelect ? QString() : Grid.cell(r, col));
    }
  }
  if (Grid.boardRows() > 0) {
    // Keeps the current row inside the list, e.g. row 7 after the list shrank to 5 rows becomes 5.
    Grid.current = std::clamp(Grid.current, 1, Grid.boardRows());
    UserGrid->setCurrentCell(Grid.current - 1, currentColumn_);
  } else {
    // 0 means no current row in an empty list.
    Grid.current = 0;
  }
  UserGrid->viewport()->update();
}

// ---------------------------------------------------------------- list files

QString TFormUserSet::ListFileName() const {
  const QString name = FileNames::NamePart(main_.Settings.Main.LastMultiFile);
  return FileNames::IsBareName(name) ? name : kDefaultListName;
}

QString TFormUserSet::ListSysPath() const {
  // The list's file name, always inside AppDir plus SysDir.
  return main_.Folders.AppDir + main_.Folders.SysDir + "/" + ListFileName();
}

QString TFormUserSet::ListSavePath() const {
  // A path written on Windows (with backslashes) names no file here: its name in Sys stands in.
  const QString& path = main_.Settings.Main.LastMultiFile;
  // An empty path or one ending in a slash falls back to the Sys path as well.
  if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return ListSysPath();
  return path;
}

QString TFormUserSet::FileDialogFolder() const {
  const QString folder = main_.Folders.AppDir + QStringLiteral("Sys");
  // The folder is made when missing so the dialogs can open there.
  if (!QDir(folder).exists()) QDir().mkpath(folder);
  return folder;
}

void TFormUserSet::ShowCaptionWithFile() {
  setWindowTitle(main_.LangText("FormUserSetCaption") + " - " + FileNames::NamePart(main_.Settings.Main.LastMultiFile));
}

void TFormUserSet::ReportTruncatedList(const QString& path, int fileRecords) {
  const QString name = FileNames::NamePart(path);
  // %2 is the file's record count and %3 the table size, the number actually loaded.
  const QString text =
      koreanTexts(main_)
          ? QString::fromUtf8("%1: 전광판 %2개 중 앞의 %3개만 읽었습니다.").arg(name).arg(fileRecords).arg(kBoardTableSize)
          : QStringLiteral("%1: only the first %3 of %2 boards were loaded.").arg(name).arg(fileRecords).arg(kBoardTableSize);
  // Always logged; the box appears only after start-up.
  main_.AddCommLog(QString(), text, Qt::red);
  if (!startingUp_) ShowNotice(text);
}

void TFormUserSet::ReportWriteFailure(const QString& error) {
  const QString text = main_.LangText("Message32");
  main_.AddCommLog(QString(), text + " " + error, Qt::red);
  // During start-up or a quiet close the failure goes to the log only.
  if (startingUp_ || main_.Run.QuietClose) return;
  ShowMessageForm("\r\n" + text + "\r\n\r\n" + error + "\r\n", main_.LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(std::max(text.size(), error.size())) - 2, 5, 1, Qt::black);
}

namespace {

// A cleaned absolute path, so two spellings of the same file give one key.
QString listKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

bool TFormUserSet::KeepPartialList(const QString& path) {
  const QString key = listKey(path);
  // A file that loaded whole, or was already copied, may be written at once.
  if (!partialLists_.contains(key)) return true;
  if (!QFileInfo::exists(path)) {
    // A file that no longer exists has nothing to keep, so its mark is dropped.
    partialLists_.removeAll(key);
    return true;
  }
  QString copy, error;
  const bool korean = koreanTexts(main_);
  if (!KeepBoardListCopy(path, &copy, &error)) {
    main_.AddCommLog(QString(),
                     (korean ? QString::fromUtf8("%1: 온전히 읽히지 않은 목록 파일의 사본을 만들 수 없어 덮어쓰지 않았습니다. %2")
                             : QStringLiteral("%1 did not load whole and no copy of it could be kept, so it was not "
                                              "overwritten. %2"))
                         .arg(FileNames::NamePart(path), error),
                     Qt::red);
    // Without the copy the write is refused and the old file stays as it is.
    return false;
  }
  // Once copied, later saves overwrite the file without another copy.
  partialLists_.removeAll(key);
  main_.AddCommLog(QString(),
                   (korean ? QString::fromUtf8("%1: 온전히 읽히지 않은 목록 파일을 덮어쓰기 전에 %2 파일로 보관했습니다.")
                           : QStringLiteral("%1 did not load whole; its bytes were kept as %2 before it was overwritten."))
                       .arg(FileNames::NamePart(path), FileNames::NamePart(copy)),
                   Qt::red);
  return true;
}

int TFormUserSet::LoadBoardTable(const QString& path) {
  const BoardListLoad load = ReadBoardListFile(path, Grid, Table(), Units());
  // A failed read returns 0 before BoardCount, the partial-file marks and the grid view are
  // touched.
  if (!load.loaded) return 0;
  // Removing before appending keeps each key at most once; a whole reload clears an old mark.
  partialLists_.removeAll(listKey(path));
  if (!load.whole) partialLists_.append(listKey(path));
  main_.Run.BoardCount = load.count;
  SetGridHeader(false);
  RefreshGrid();
  // Reported after the grid already shows the rows that were kept.
  if (load.truncated()) ReportTruncatedList(path, load.fileRecords);
  return 1;
}

int TFormUserSet::WriteBoardTable(const QString& path) {
  // A partially loaded file is copied first; if that fails nothing is written.
  if (!KeepPartialList(path)) return 0;
  const BoardListWriteResult result = WriteBoardListFile(path, Grid, Table(), Units());
  switch (result.status) {
    case BoardListWrite::Written:
      return 1;
    case BoardListWrite::EmptyCell:
      // A shutdown nobody waits at must not hang on a box: the log says it instead.
      if (main_.Run.QuietClose)
        main_.AddCommLog(QString(), main_.LangText("Message55"), Qt::red);
      else
        ShowNotice(main_.LangText("Message55"));
      return 0;
    case BoardListWrite::Unrepresentable:
    case BoardListWrite::FileError:
      ReportWriteFailure(result.error);
      return 0;
  }
  // Any status outside the cases above also gives 0.
  return 0;
}

int TFormUserSet::SaveBoardTable() {
  if (!WriteBoardTable(ListSavePath())) return 0;
  // BoardCount follows the saved rows, so cbSign lists exactly those names.
  main_.Run.BoardCount = Grid.boardRows();
  ShowCaptionWithFile();
  return 1;
}

void TFormUserSet::LoadOrBuildDefaultList(bool fromMenu) {
  const QString sysPath = ListSysPath();
  if (QFileInfo::exists(sysPath) && LoadBoardTable(sysPath)) return;
  // The last argument is 8 from the menu and 6 at start-up.
  BuildDefaultBoardList(Grid, Table(), RowDefaults(), fromMenu ? 8 : 6);
  main_.Run.BoardCount = 1;
  SetGridHeader(fromMenu);
  RefreshGrid();
  // Pointing LastMultiFile at the Sys path makes SaveBoardTable write the new list there.
  main_.Settings.Main.LastMultiFile = sysPath;
  SaveBoardTable();
}

void TFormUserSet::btnOpenClick() {
  const QString chosen = AskOpenFile(QStringLiteral("Open File"), FileDialogFolder() + "/" + ListFileName());
  if (chosen.isEmpty()) return;
  // A failed load keeps LastMultiFile and the caption unchanged.
  if (!LoadBoardTable(chosen)) return;
  main_.Settings.Main.LastMultiFile = chosen;
  ShowCaptionWithFile();
}

void TFormUserSet::btnSaveClick(QObject* sender) {
  // Any sender but btnSaveAs is a plain save to the current list path.
  if (sender != btnSaveAs) {
    SaveBoardTable();
    return;
  }
  const QString chosen = AskSaveFile(QStringLiteral("Save As"), FileDialogFolder() + "/" + ListFileName());
  if (chosen.isEmpty()) return;
  // Only the file name's length is checked, not the folder's.
  if (QFileInfo(chosen).fileName().size() > kMaxFileNameLength) {
    const QString second = main_.LangText("Message53");
    ShowMessageForm("\r\n" + main_.LangText("Message52") + "\r\n\r\n" + second + "\r\n",
                    main_.LangText("MessageButton04"), QString(), QString(), static_cast<int>(second.size()) - 2, 5, 1,
                    Qt::black);
    return;
  }
  if (!WriteBoardTable(chosen)) return;
  // Later plain saves write to the chosen file.
  main_.Settings.Main.LastMultiFile = chosen;
  main_.Run.BoardCount = Grid.boardRows();
  ShowCaptionWithFile();
}

// ---------------------------------------------------------------- window

void TFormUserSet::FormCreate() {
  // startingUp_ makes load and write failures log without message boxes.
  startingUp_ = true;
  LoadOrBuildDefaultList(false);
  startingUp_ = false;
  if (main_.Settings.User.FlagMultiComm == 1) {
    // Refilled first, so the search runs over the current board names.
    main_.cbSignDropDown();
    const int index = main_.cbSign->findText(main_.Settings.Main.LastSignBoardName,
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown or missing last board name falls back to item 0.
    ChooseBoardItem(main_, index >= 0 ? index : 0);
  }
  ShowCaptionWithFile();
}

void TFormUserSet::PrepareFromMenu() {
  LoadOrBuildDefaultList(true);
  const int k = main_.cbSign->currentIndex();
  // cbSign lists BoardCount names before the group items, so index k < BoardCount is board row k +
  // 1; e.g. with 3 boards, index 4 is a group and row 1 becomes current.
  const bool board = k >= 0 && k < main_.Run.BoardCount && k < Grid.boardRows();
  Grid.current = board ? k + 1 : (Grid.boardRows() > 0 ? 1 : 0);
  RefreshGrid();
}

void TFormUserSet::PrepareFromSetupHub() {
  const QString path = ListSavePath();
  // A missing or unreadable file gives a default list in the window only; it is not saved, but
  // BoardCount becomes 1.
  if (!QFileInfo::exists(path) || !LoadBoardTable(path)) {
    BuildDefaultBoardList(Grid, Table(), RowDefaults(), 8);
    main_.Run.BoardCount = 1;
    SetGridHeader(false);
    RefreshGrid();
  }
  // btnSave is not in this list, so its visibility is left as it is.
  for (QPushButton* b : {btnOpen, btnSaveAs, btnAdd, btnModify, btnDelete, btnDupe}) b->setVisible(true);
}

void TFormUserSet::reject() {
  // Refilled before closing so cbSign shows the names as edited here.
  main_.cbSignDropDown();
  // The refill keeps the chosen board by its name; a board that left the list gives way to item 0.
  if (main_.cbSign->currentIndex() < 0 && main_.cbSign->count() > 0) ChooseBoardItem(main_, 0);
  QDialog::reject();
}

void TFormUserSet::BitBtnOkClick() { reject(); }

// ---------------------------------------------------------------- rows

void TFormUserSet::btnAddClick() {
  // The grid is redrawn only when the row command reports a change.
  if (AddBoardRow(Grid, Table(), RowDefaults())) RefreshGrid();
}

void TFormUserSet::btnDeleteClick() {
  if (DeleteBoardRow(Grid, Table())) RefreshGrid();
}

void TFormUserSet::btnDupeClick() {
  if (DuplicateBoardRow(Grid, Table())) RefreshGrid();
}

void TFormUserSet::btnModifyClick() {
  // With no board rows the entry dialog is not shown.
  if (Grid.boardRows() == 0) return;
  SignInput = new TFormSignInput(this);
  SignInput->exec();
  // The dialog has already written its changes into the grid cells; RefreshGrid shows them.
  delete SignInput;
  RefreshGrid();
}

void TFormUserSet::BGroupModifyClick() {
  GroupNameDialog = new TFormGroupName(main_, this);
  GroupNameDialog->cbGroupName->setCurrentIndex(0);
  GroupNameDialog->exec();
  const QStringList names = GroupNameDialog->GroupNames();
  // Slots 1 to 10 take the dialog's names in order; slot 0 is untouched, and a missing name
  // becomes empty.
  for (int n = 1; n <= 10; ++n) main_.Lang.GroupNames[static_cast<size_t>(n)] = names.value(n - 1);
  main_.SaveGroupNames();
  // New rows take GroupNameItems[1], so the default group follows the rename.
  main_.Lang.GroupNameItems = main_.Lang.GroupNames;
  delete GroupNameDialog;
}

void TFormUserSet::ToggleRowCheck(int row, int column) {
  // Rows are 1-based; anything outside the board rows is ignored.
  if (row < 1 || row > Grid.boardRows()) return;
  ToggleBoardTick(Table(), row);
  // Only the toggled cell is repainted.
  if (QTableWidgetItem* item = UserGrid->item(row - 1, column)) UserGrid->update(UserGrid->indexFromItem(item));
}

void TFormUserSet::UserGridSelectCell(int row, int column) {
  // Only column 1 toggles; any other column just repaints to move the black current cell.
  if (column == ColSelect) ToggleRowCheck(row, column);
  UserGrid->viewport()->update();
}

void TFormUserSet::cbSelectClick() {
  // Every row's tick follows the check box's new state.
  SetAllBoardTicks(Grid, Table(), cbSelect->isChecked());
  UserGrid->viewport()->update();
}

// ---------------------------------------------------------------- main window

QList<QByteArray> BoardGroupFields(const BoardTableArray& table, int count) {
  QList<QByteArray> fields;
  // count is capped at the table size; zero or a negative count gives an empty list.
  for (int i = 0; i < std::min(count, kBoardTableSize); ++i) {
    // The group field's raw bytes, copied at the field's full size.
    const auto& g = table[static_cast<size_t>(i)].GroupName;
    fields.append(QByteArray(g.data(), static_cast<qsizetype>(g.size())));
  }
  return fields;
}

void TFormMain::cbSignDropDown() {
  const QString shown = cbSign->currentText();
  // BoardCount is kept between 0 and the table size before indexing.
  const int count = std::clamp(Run.BoardCount, 0, kBoardTableSize);
  QStringList items;
  for (int i = 0; i < count; ++i) items << BoardTable[static_cast<size_t>(i)].name();
  for (int i = 0; i < count; ++i) {
    const QString group = BoardTable[static_cast<size_t>(i)].group();
    const QString key = TrimRightBlanks(group);
    // A group is added only when no item so far matches it after trailing blanks are trimmed, e.g.
    // names A, B with groups G, G give A, B, G; record 0's group is always added.
    const bool listed = std::any_of(items.cbegin(), items.cend(),
                                    [&key](const QString& item) { return TrimRightBlanks(item) == key; });
    if (i == 0 || !listed) items << group;
  }
  // Signals stay blocked while the list is rebuilt, so no change signal fires during the refill.
  const QSignalBlocker blocker(cbSign);
  cbSign->clear();
  cbSign->addItems(items);
  // The item showing the combo's text stays chosen, whatever its letter case.
  int chosen = -1;
  // The first item equal to the old text in any letter case is chosen; none gives -1.
  for (int i = 0; i < items.size() && chosen < 0; ++i)
    if (items[i].compare(shown, Qt::CaseInsensitive) == 0) chosen = i;
  cbSign->setCurrentIndex(chosen);
}

void TFormMain::NSignMultiClick() {
  // Nothing happens before the board-list window exists.
  if (!FormUserSet) return;
  FormUserSet->PrepareFromMenu();
  FormUserSet->exec();
}

void ConnectBoardRegistry(TFormMain& form) {
  QObject::connect(form.NSignMulti, &QAction::triggered, &form, &TFormMain::NSignMultiClick);
  form.cbSign->installEventFilter(new BoardComboRefill(form));
}
