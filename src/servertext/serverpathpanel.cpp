// The server path grid and its commands.
#include "servertext/serverpathpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

#include "link/boardrecord.h"
#include "messages/formcontrols.h"
#include "messages/textmessage.h"
#include "platform/atomicfile.h"
#include "platform/localclock.h"
#include "platform/texttrim.h"
#include "servertext/serverpathfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

// The grid's fixed size; the panel's own size and the path column's width are derived from it.
constexpr int kGridWidth = 801;
constexpr int kGridHeight = 335;
constexpr int kRowHeight = 18;
constexpr int kButtonHeight = 26;
const QColor kInfoBackground(0xFF, 0xFF, 0xE1);  // the system's tool-tip background

// A list whose opening, closing and loss of focus the panel hears of.
class HookedComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Each hook is optional and skipped when unset; the open hook runs before the list opens and the
  // close hook after it has closed.
  std::function<void()> onShowPopup, onHidePopup, onFocusOut;
  void showPopup() override {
    if (onShowPopup) onShowPopup();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onHidePopup) onHidePopup();
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QComboBox::focusOutEvent(event);
    // The focus is lost when another widget of the program takes it: not the list's own popup,
    // which takes it while it is open, and not the windows' activation on a display, which moves
    // it through no widget at all. The platform's reason for the move is not asked.
    const QWidget* now = QApplication::focusWidget();
    // The top-level window that holds the popup list.
    const QWidget* list = view()->window();
    // The popup is tested only when it is a window of its own; when list equals window(), matching
    // it would count every widget of the panel as ours.
    const bool ours = now == this || isAncestorOf(now) || (list != window() && (now == list || list->isAncestorOf(now)));
    // Fires only when a widget outside the list and its popup now has the focus and the popup is
    // not showing; a null focus widget fires nothing.
    if (onFocusOut && now && !ours && !view()->isVisible()) onFocusOut();
  }
};

// Sends all cell painting to the panel, so the panel decides the colours and alignment; the panel
// pointer is not owned.
class PathGridDelegate : public QStyledItemDelegate {
 public:
  PathGridDelegate(const ServerPathPanel* panel, QObject* owner) : QStyledItemDelegate(owner), panel_(panel) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    panel_->UserGridDrawCell(painter, option, index);
  }

 private:
  const ServerPathPanel* panel_;
};

// The button is parented to owner, which deletes it.
QPushButton* MakeButton(QWidget* owner, const char* name, const QString& caption, const QRect& r) {
  auto* b = new QPushButton(caption, owner);
  b->setObjectName(name);
  b->setGeometry(r);
  return b;
}

using formctl::MakeLabel;

// The folder of a file, ending in one separator.
QString FolderOf(const QString& file) {
  // absolutePath carries no trailing separator except at a root, so exactly one is appended.
  QString folder = QFileInfo(file).absolutePath();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

// A cell whose item was never created reads as empty, so callers treat a missing item and an empty
// cell alike.
QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Creates the item on the first write to a cell, so callers need not check for one.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
}

}  // namespace

// Builds every widget at fixed coordinates; the grid gets its rows later, in SetUpPathGrid.
ServerPathPanel::ServerPathPanel(TFormMain& main, QWidget* owner) : QWidget(owner), main_(main) {
  setObjectName("PanelPath");
  // The effect names are read once here; the in-place list and the saved indices both use this
  // list.
  effectNames_ = ServerEffectNamesOf(main.Lang.DirectionNames);
  const auto T = [&main](const char* key) { return main.LangText(QString::fromLatin1(key)); };

  Label5 = MakeLabel(this, "Label5", QString(), QRect(8, 6, 560, 22));
  btnOpen = MakeButton(this, "btnOpen", T("BtnOpen"), QRect(575, 4, 76, kButtonHeight));
  btnSaveAs = MakeButton(this, "btnSaveAs", T("FormUserSetbtnSaveAs"), QRect(654, 4, 76, kButtonHeight));
  btnSave = MakeButton(this, "btnSave", T("BtnSave"), QRect(733, 4, 76, kButtonHeight));

  Label6 = MakeLabel(this, "Label6", T("FormServerDataTimeLabel2"), QRect(8, 36, 130, 22));
  auto* select = new HookedComboBox(this);
  cbSelect = select;
  cbSelect->setObjectName("cbSelect");
  cbSelect->setGeometry(140, 34, 200, 24);
  Label4 = MakeLabel(this, "Label4", T("FormServerDataTimeLabel3"), QRect(420, 36, 160, 22));
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cbFileCnt = new QComboBox(this);
  cbFileCnt->setObjectName("cbFileCnt");
  cbFileCnt->setGeometry(586, 34, 64, 24);
  // The counts 1 to 20 as text; SelectFileCount finds a count by its text.
  for (int i = 1; i <= ServerPathFile::kMaxSlotsPerBoard; ++i) cbFileCnt->addItem(QString::number(i));
  // No count is shown until SetUpPathGrid or a load selects one.
  cbFileCnt->setCurrentIndex(-1);
  bPathCntApply = MakeButton(this, "bPathCntApply", T("BtnApply"), QRect(654, 33, 76, kButtonHeight));

  UserGrid = new QTableWidget(0, ColCount, this);
  UserGrid->setObjectName("UserGrid");
  UserGrid->setGeometry(8, 64, kGridWidth, kGridHeight);
  UserGrid->verticalHeader()->hide();
  UserGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  UserGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  UserGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Cells cannot be typed into: they change through btnModifyClick's file chooser or in-place
  // list, the row moves, the delete button and the copies.
  UserGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  UserGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  UserGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  UserGrid->setItemDelegate(new PathGridDelegate(this, UserGrid));

  const int commandTop = 64 + kGridHeight + 6;
  const char* names[] = {"btnUp", "btnDown", "btnModify", "btnDel", "btnDupe", "btnDupeGroup"};
  const char* keys[] = {"BtnUp", "BtnDown", "BtnModify", "BtnDelete", "MessageButton12", "MessageButton13"};
  QPushButton** buttons[] = {&btnUp, &btnDown, &btnModify, &btnDel, &btnDupe, &btnDupeGroup};
  const int widths[] = {90, 90, 90, 90, 150, 150};
  int x = 8;
  // Lays the six buttons left to right with 6-pixel gaps; the four arrays must stay the same
  // length and order.
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = MakeButton(this, names[i], T(keys[i]), QRect(x, commandTop, widths[i], kButtonHeight));
    x += widths[i] + 6;
  }
  setFixedSize(kGridWidth + 16, commandTop + kButtonHeight + 6);

  const bool boardList = BoardListMode();
  Label6->setVisible(boardList);
  cbSelect->setVisible(boardList);

  // Opening the board list records the view shown at that moment, which cbSelectChange compares
  // against.
  select->onShowPopup = [this] { cbSelectDropDown(); };
  connect(cbSelect, &QComboBox::activated, this, [this] { cbSelectChange(); });
  connect(cbFileCnt, &QComboBox::activated, this, [this] { cbFileCntChange(); });
  connect(bPathCntApply, &QPushButton::clicked, this, [this] { bPathCntApplyClick(); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
  // Save and Save As share one handler, told apart by the sender pointer.
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(btnSave); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveClick(btnSaveAs); });
  connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
  connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
  connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
  connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
  connect(btnDupe, &QPushButton::clicked, this, [this] { btnDupeClick(); });
  connect(btnDupeGroup, &QPushButton::clicked, this, [this] { btnDupeGroupClick(); });
  connect(UserGrid, &QTableWidget::cellDoubleClicked, this, [this] { UserGridDblClick(); });
}

ServerPathPanel::~ServerPathPanel() = default;

bool ServerPathPanel::BoardListMode() const { return main_.Settings.User.FlagMultiComm == 1; }

int ServerPathPanel::BoardRows() const { return BoardListMode() ? main_.Run.BoardCount : 1; }

QString ServerPathPanel::SysFolder() const { return main_.Folders.AppDir + main_.Folders.SysDir; }

void ServerPathPanel::SetUpPathGrid() {
  const auto T = [this](const char* key) { return main_.LangText(QString::fromLatin1(key)); };
  UserGrid->setHorizontalHeaderLabels(
      {T("FormMainGrid12"), T("FormMainGrid13"), T("FormMainGrid14"), T("FormMainGrid15"), T("FormMainGrid16")});
  // The minimum width of a narrow column, taken from the panel's font size; the effect column gets
  // at least twice this.
  const int narrow = std::max(1, font().pointSize()) * 4 + 15;
  // Every column but the path column shows its header text whole.
  int others = 0;
  for (int c : {ColKey, ColEffect, ColSpeed, ColTime}) {
    const int header = UserGrid->horizontalHeader()->fontMetrics().horizontalAdvance(
                           UserGrid->horizontalHeaderItem(c)->text()) + 16;
    const int width = c == ColEffect ? std::max(narrow * 2, header) : std::max(narrow, header);
    UserGrid->setColumnWidth(c, width);
    others += width;
  }
  // The path column takes what the other four leave: if they total 400 pixels, it gets 801 − 400 −
  // 20 = 381.
  UserGrid->setColumnWidth(ColPath, kGridWidth - others - 20);

  cbSelect->clear();
  // Entry 0 shows all boards; entry k shows board k, taken from board table row k − 1.
  cbSelect->addItem(T("FormTransferOptionrbSelectAll"));
  if (BoardListMode())
    for (int b = 0; b < main_.Run.BoardCount; ++b) cbSelect->addItem(main_.BoardTable[b].name());
  cbSelect->setCurrentIndex(0);

  const QString last = main_.Settings.Main.LastPathFile;
  // A missing or unloadable last path file leaves an all-zero image and default rows at the
  // configured slot count.
  if (!(QFileInfo::exists(last) && LoadPathGrid(last))) {
    main_.ServerText.ServerPathTable.clear();
    SlotCount = main_.Settings.User.SvrMsgMaxCnt;
    SelectFileCount(SlotCount);
    ResetPathGrid();
  }
  ShowLabel5();
  // Set only after the first fill; from then on a change of slot count asks to save first.
  Initialised = 1;
}

void ServerPathPanel::AddDefaultRow(int board1, int slot1) {
  const int row = UserGrid->rowCount();
  UserGrid->insertRow(row);
  // Board and slot count from 1 here, so the first row's key is "01-01".
  SetCell(UserGrid, row, ColKey, ServerSlotKey(board1, slot1));
  SetCell(UserGrid, row, ColPath, QString());
  SetEffectCell(row, kDefaultServerEffect);
  SetCell(UserGrid, row, ColSpeed, QString::number(kDefaultServerSpeed));
  SetCell(UserGrid, row, ColTime, QString::number(kDefaultServerTime));
}

void ServerPathPanel::SetEffectCell(int row, int effectIndex) {
  // A stored index outside the list shows no name; the index itself is kept for the save.
  SetCell(UserGrid, row, ColEffect, effectNames_.value(effectIndex));
  // The index kept in UserRole is what SaveServerPathFile stores, even when the name shown is
  // empty.
  UserGrid->item(row, ColEffect)->setData(Qt::UserRole, effectIndex);
}

void ServerPathPanel::ResetPathGrid() {
  // Any open in-place list is hidden first, because its row may no longer exist.
  if (CellCombo) CellCombo->hide();
  UserGrid->setRowCount(0);
  for (int b = 0; b < BoardRows(); ++b)
    for (int s = 0; s < SlotCount; ++s) AddDefaultRow(b + 1, s + 1);
  // View 0 means all boards, where row i is record i.
  ShownView = 0;
  SelectViewQuietly(0);
}

// Row i takes record firstRecord + i and rows past record 999 keep their defaults; the key column
// is left as AddDefaultRow made it.
void ServerPathPanel::FillRowsFromRecords(int firstRecord) {
  const auto& records = main_.ServerText.ServerPathTable.Records;
  for (int row = 0; row < UserGrid->rowCount(); ++row) {
    const int r = firstRecord + row;
    if (r < 0 || r >= ServerPathFile::kRecordCount) break;
    const ServerPathRecord& rec = records[r];
    SetCell(UserGrid, row, ColPath, rec.dataPathText());
    SetEffectCell(row, rec.EffectIndex);
    SetCell(UserGrid, row, ColSpeed, QString::number(rec.SlotSpeed));
    SetCell(UserGrid, row, ColTime, QString::number(rec.DisplayTime));
  }
}

// Signals are blocked so that no change handler runs; a count not in the list clears the
// selection.
void ServerPathPanel::SelectFileCount(int count) {
  const QSignalBlocker block(cbFileCnt);
  cbFileCnt->setCurrentIndex(cbFileCnt->findText(QString::number(count)));
}

// Also records the index as the previous view, as a choice by the user would.
void ServerPathPanel::SelectViewQuietly(int index) {
  const QSignalBlocker block(cbSelect);
  cbSelect->setCurrentIndex(index);
  PreviousView = index;
}

void ServerPathPanel::EnableSaving(bool on) {
  btnSaveAs->setEnabled(on);
  btnSave->setEnabled(on);
  // EnableOk is an optional hook that gets the same state as the save buttons.
  if (EnableOk) EnableOk(on);
}

void ServerPathPanel::ShowLabel5() {
  Label5->setText(main_.LangText("FormServerDataGridPathCation") + " : " +
                  QFileInfo(main_.Settings.Main.LastPathFile).fileName());
}

bool ServerPathPanel::LoadPathGrid(const QString& path) {
  // On a failed load the grid is left as it was; on success the slot count is read from the
  // settings after the load.
  if (!main_.LoadServerPathFile(path)) return false;
  SlotCount = main_.Settings.User.SvrMsgMaxCnt;
  SelectFileCount(SlotCount);
  ResetPathGrid();
  FillRowsFromRecords(0);
  EnableSaving(true);
  SelectViewQuietly(0);
  return true;
}

int ServerPathPanel::RecordOfRow(int row) const {
  // In the all-boards view rows map one to one onto records; viewing board k, row r is record (k −
  // 1) × SlotCount + r: board 3 with 5 slots, row 2 gives record 12. A record past 999 gives −1.
  const int record = ShownView == 0 ? row : (ShownView - 1) * SlotCount + row;
  return record >= 0 && record < ServerPathFile::kRecordCount ? record : -1;
}

int ServerPathPanel::EffectIndexOf(const QString& name) const { return ::EffectIndexOf(effectNames_, name); }

bool ServerPathPanel::SaveServerPathFile(const QString& path) {
  const int rows = UserGrid->rowCount();
  // Before anything is written, the whole layout must fit the 1000 records and the grid's last row
  // must map to one.
  const bool fitsTable = static_cast<int64_t>(BoardRows()) * SlotCount <= ServerPathFile::kRecordCount &&
                         (rows == 0 || RecordOfRow(rows - 1) >= 0);
  if (!fitsTable) {
    ShowNotice(main_.LangText("Message32"));
    return false;
  }
  // Every path is checked before anything changes, so one path that is too long aborts the whole
  // save.
  for (int row = 0; row < rows; ++row)
    if (!ServerPathFits(CellText(UserGrid, row, ColPath))) {
      ShowNotice(main_.LangText("Message38"));
      return false;
    }

  // Works on a copy, so a refused or failed write leaves the in-memory image as it was; records
  // with no row in the grid keep their current bytes.
  ServerPathFile image = main_.ServerText.ServerPathTable;
  // One timestamp serves every row of this save.
  const QByteArray now = LocalClock::Now().toString("yyyyMMddHHmmss").toLatin1();
  for (int row = 0; row < rows; ++row) {
    ServerPathRecord& rec = image.Records[RecordOfRow(row)];
    rec.setSlotKey(CellText(UserGrid, row, ColKey));
    rec.setDataPath(CellText(UserGrid, row, ColPath));
    // Only a record with no stamp gets the current time; a path chosen in btnModifyClick zeroes
    // its stamp, so it is stamped at the next save.
    if (rec.stampIsEmpty()) rec.setStamp(now);
    const QTableWidgetItem* effect = UserGrid->item(row, ColEffect);
    const QVariant known = effect ? effect->data(Qt::UserRole) : QVariant();
    // The index kept in UserRole wins; a cell without one is looked up by its name, giving −1 for
    // a name not in the list.
    rec.EffectIndex = known.isValid() ? known.toInt() : EffectIndexOf(CellText(UserGrid, row, ColEffect));
    rec.SlotSpeed = textmsg::ReadNumber(CellText(UserGrid, row, ColSpeed), 20);
    rec.DisplayTime = textmsg::ReadNumber(CellText(UserGrid, row, ColTime), 1);
  }
  image.BoardTotal = main_.Run.BoardCount;
  image.SlotsPerBoard = SlotCount;
  // The main image and the slot count setting change only after the file has been written.
  if (!AtomicFile::write(path, image.serialize())) {
    ShowNotice(main_.LangText("Message32"));
    return false;
  }
  main_.ServerText.ServerPathTable = std::move(image);
  main_.Settings.User.SvrMsgMaxCnt = SlotCount;
  return true;
}

void ServerPathPanel::UserGridDrawCell(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  const bool selected = opt.state & QStyle::State_Selected;
  // The key cell of the current row is marked in black with white text while it is selected; every
  // other cell uses the palette.
  const bool currentKey = index.column() == ColKey && index.row() == UserGrid->currentRow();
  painter->save();
  if (currentKey && selected) {
    painter->fillRect(opt.rect, Qt::black);
    painter->setPen(Qt::white);
  } else {
    painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
    painter->setPen(selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
  }
  const QString text = index.data().toString();
  // A 2-pixel inset with the text elided in the middle, so both ends of a long path stay visible.
  const QRect area = opt.rect.adjusted(2, 2, -2, 0);
  const Qt::Alignment align = (index.column() == ColPath ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop;
  painter->setFont(opt.font);
  painter->drawText(area, static_cast<int>(align), opt.fontMetrics.elidedText(text, Qt::ElideMiddle, area.width()));
  painter->restore();
}

void ServerPathPanel::UserGridDblClick() { btnModifyClick(); }

QString ServerPathPanel::ChooseFile(const PathFileRequest& request) {
  // When the AskFile hook is set it replaces the dialog entirely.
  if (AskFile) return AskFile(request);
  QFileDialog dialog(this, request.title, request.folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!request.save) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  // A cancelled dialog gives an empty string, which every caller treats as no choice.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void ServerPathPanel::btnModifyClick() {
  const int row = UserGrid->currentRow();
  const int column = UserGrid->currentColumn();
  if (row < 0) return;
  // The path column opens a file chooser; the effect, speed and time columns open an in-place
  // list; other columns do nothing.
  if (column == ColPath) {
    PathFileRequest request;
    request.title = "Open File";
    request.folder = main_.Settings.Main.LastPathServerFile;
    request.filters = QStringList{"Data File (*.txt *.dat)", "All files (*)"};
    request.defaultSuffix = "dat";
    const QString chosen = ChooseFile(request);
    if (chosen.isEmpty()) return;
    // A path that does not fit the record is refused before the cell changes.
    if (!ServerPathFits(chosen)) {
      ShowNotice(main_.LangText("Message38"));
      return;
    }
    SetCell(UserGrid, row, ColPath, chosen);
    // The in-memory record takes the new path at once and its stamp is zeroed, so the next save
    // stamps it with the current time.
    const int record = RecordOfRow(row);
    if (record >= 0) {
      ServerPathRecord& rec = main_.ServerText.ServerPathTable.Records[record];
      rec.setDataPath(chosen);
      rec.LastFileStamp.fill(0);
    }
    // Only a choice made in the first row updates the folder the chooser opens in.
    if (row == 0) main_.Settings.Main.LastPathServerFile = FolderOf(chosen);
    return;
  }
  if (column < ColEffect || column > ColTime) return;

  // Only one in-place list exists at a time; the previous one is deleted before another is made.
  delete CellCombo.data();
  auto* combo = new HookedComboBox(this);
  combo->setObjectName("CellCombo");
  CellCombo = combo;
  QPalette palette = combo->palette();
  palette.setColor(QPalette::Base, kInfoBackground);
  palette.setColor(QPalette::Button, kInfoBackground);
  combo->setPalette(palette);
  QFont f = combo->font();
  f.setPointSize(10);
  combo->setFont(f);
  QStringList items;
  if (column == ColEffect) {
    items = effectNames_;
  } else if (column == ColSpeed) {
    for (int v : ServerSpeedChoices) items << QString::number(v);
  } else {
    for (int v : ServerTimeChoices) items << QString::number(v);
  }
  combo->addItems(items);
  // The list is at least as wide as its column; the effect list is widened to its longest name
  // plus 40 pixels.
  int width = UserGrid->columnWidth(column);
  if (column == ColEffect) {
    int longest = 0;
    for (const QString& name : items) longest = std::max(longest, combo->fontMetrics().horizontalAdvance(name));
    width = std::max(width, longest + 40);
  }
  const QRect cell = UserGrid->visualRect(UserGrid->model()->index(row, column));
  // The list is a child of the panel, so the cell's corner is mapped from the grid's viewport into
  // panel coordinates.
  const QPoint at = UserGrid->viewport()->mapTo(this, cell.topLeft());
  combo->setGeometry(at.x(), at.y(), width, std::max(cell.height(), combo->sizeHint().height()));
  combo->setMaxVisibleItems(static_cast<int>(items.size()));
  const QString current = CellText(UserGrid, row, column);
  // An empty cell selects the first choice; a value that is not among the choices, such as speed
  // 7, gives index −1 and no selection.
  combo->setCurrentIndex(current.isEmpty() ? 0 : static_cast<int>(items.indexOf(TrimRightBlanks(current))));
  // Closing the list, losing focus and choosing an item all route through WMCommand.
  combo->onHidePopup = [this] { WMCommand(CBN_CLOSEUP); };
  combo->onFocusOut = [this] { WMCommand(CBN_KILLFOCUS); };
  connect(combo, &QComboBox::activated, this, [this] { WMCommand(CBN_SELENDOK); });
  combo->show();
  combo->setFocus();
  // The popup opens only when the panel is visible.
  if (isVisible()) combo->showPopup();
}

void ServerPathPanel::WMCommand(int notification) {
  if (!CellCombo) return;
  // Closing, losing focus and cancelling only hide the list; a choice writes the grid cell alone,
  // and the record changes only at the next save.
  switch (notification) {
    case CBN_KILLFOCUS:
    case CBN_CLOSEUP:
    case CBN_SELENDCANCEL:
      CellCombo->hide();
      UserGrid->setFocus();
      break;
    case CBN_SELENDOK: {
      const int column = UserGrid->currentColumn();
      const int row = UserGrid->currentRow();
      // The current cell may have moved since the list opened; only an effect, speed or time cell
      // takes the choice.
      if (row < 0 || column < ColEffect || column > ColTime) break;
      const QString text = TrimRightBlanks(CellCombo->currentText());
      if (column == ColEffect)
        SetEffectCell(row, EffectIndexOf(text));
      else
        SetCell(UserGrid, row, column, text);
      UserGrid->setFocus();
      break;
    }
    default:
      break;
  }
}

void ServerPathPanel::SwapRows(int a, int b) {
  // Columns from ColPath to the end move, so the key stays with the row position; taking and
  // setting the items moves them whole, the effect index in UserRole included.
  for (int c = ColPath; c < ColCount; ++c) {
    QTableWidgetItem* first = UserGrid->takeItem(a, c);
    QTableWidgetItem* second = UserGrid->takeItem(b, c);
    if (first) first->setText(TrimRightBlanks(first->text()));
    if (second) second->setText(TrimRightBlanks(second->text()));
    UserGrid->setItem(a, c, second);
    UserGrid->setItem(b, c, first);
  }
}

void ServerPathPanel::btnUpClick() {
  const int row = UserGrid->currentRow();
  if (row < 1) return;
  SwapRows(row, row - 1);
  // The current cell follows the row that moved.
  UserGrid->setCurrentCell(row - 1, UserGrid->currentColumn());
}

void ServerPathPanel::btnDownClick() {
  const int row = UserGrid->currentRow();
  if (row < 0 || row >= UserGrid->rowCount() - 1) return;
  SwapRows(row, row + 1);
  UserGrid->setCurrentCell(row + 1, UserGrid->currentColumn());
}

void ServerPathPanel::btnDelClick() {
  const int row = UserGrid->currentRow();
  // Only the grid cell is cleared; the record keeps its path until the next save.
  if (row >= 0) SetCell(UserGrid, row, ColPath, QString());
}

// 0 when no count is selected, which the copy buttons refuse.
int ServerPathPanel::SelectedSlotCount() const { return textmsg::ReadNumber(cbFileCnt->currentText(), 0); }

void ServerPathPanel::CopyRows(int fromRow, int toRow, int count) {
  // Copies clones of the items, so the source rows stay as they are; copying stops at the grid's
  // last row.
  if (fromRow == toRow) return;
  for (int i = 0; i < count; ++i) {
    if (fromRow + i >= UserGrid->rowCount() || toRow + i >= UserGrid->rowCount()) break;
    for (int c = ColPath; c < ColCount; ++c) {
      const QTableWidgetItem* source = UserGrid->item(fromRow + i, c);
      UserGrid->setItem(toRow + i, c, source ? source->clone() : nullptr);
    }
  }
}

void ServerPathPanel::btnDupeClick() {
  const int n = SelectedSlotCount();
  const int r = UserGrid->currentRow() + 1;  // from 1
  // Works only in the all-boards view with at least 2 slots, and not from the first board's block.
  if (n < 2 || cbSelect->currentIndex() != 0 || ShownView != 0 || r <= n) return;
  // Copies the first block onto the block that holds the current row: with n = 4 and current row
  // 9, the target is (9 / 4) × 4 = 8, so rows 0 to 3 are copied over rows 8 to 11.
  CopyRows(0, ((r - 1) / n) * n, n);
}

void ServerPathPanel::btnDupeGroupClick() {
  const int n = SelectedSlotCount();
  const int r = UserGrid->currentRow() + 1;
  if (n < 2 || cbSelect->currentIndex() != 0 || ShownView != 0 || r < 2) return;
  const int count = main_.Run.BoardCount;
  // The board of the current row, from 0: with n = 3 and current row 7, board 2.
  const int board = (r - 1) / n;
  if (board >= count) return;
  const QString group = TrimRightBlanks(main_.BoardTable[board].group());
  int source = -1;
  // The first board of the group is the source; the current board is itself a member, so the
  // search always ends with a match.
  for (int b = 0; b < count; ++b)
    if (TrimRightBlanks(main_.BoardTable[b].group()) == group) {
      source = b;
      break;
    }
  // Every later board of the same group gets a copy of the source board's block; earlier boards
  // are untouched.
  for (int b = source + 1; b < count; ++b)
    if (TrimRightBlanks(main_.BoardTable[b].group()) == group) CopyRows(source * n, b * n, n);
}

void ServerPathPanel::cbSelectDropDown() { PreviousView = cbSelect->currentIndex(); }

// Index 0 or below shows all boards rebuilt from the in-memory records; index k shows board k's
// rows alone.
void ServerPathPanel::cbSelectChange() {
  const int k = cbSelect->currentIndex();
  // With no SendEnabled hook, sending counts as enabled; while sending is disabled, saving is
  // allowed only in the all-boards view.
  const bool sendEnabled = !SendEnabled || SendEnabled();
  if (k <= 0) {
    ResetPathGrid();
    FillRowsFromRecords(0);
    if (!sendEnabled) EnableSaving(true);
  } else {
    // Leaving the all-boards view saves the grid to the current path file first, because the rows
    // are rebuilt from the records and unsaved edits would otherwise be lost.
    if (PreviousView == 0 && ShownView == 0) btnSaveClick(btnSave);
    if (CellCombo) CellCombo->hide();
    UserGrid->setRowCount(0);
    for (int s = 0; s < SlotCount; ++s) AddDefaultRow(k, s + 1);
    ShownView = k;
    FillRowsFromRecords((k - 1) * SlotCount);
    if (!sendEnabled) EnableSaving(false);
  }
  {
    const QSignalBlocker block(cbSelect);
    // Selects the view again without signals, so this handler does not run a second time.
    cbSelect->setCurrentIndex(std::max(k, 0));
  }
  PreviousView = std::max(k, 0);
}

bool ServerPathPanel::AskToSave(bool* cancelled) {
  const QString question = main_.LangText("Message74");
  // Yes opens Save As; any answer other than Yes or No counts as cancelled.
  const int answer = ShowMessageForm("\r\n" + question + "\r\n", main_.LangText("MessageButton01"),
                                     main_.LangText("MessageButton02"), main_.LangText("MessageButton03"),
                                     static_cast<int>(question.size()) + 4, 3, 3, Qt::black);
  *cancelled = answer != MessageYes && answer != MessageNo;
  if (answer == MessageYes) btnSaveClick(btnSaveAs);
  // Only a cancel stops the caller; No goes on without saving.
  return !*cancelled;
}

void ServerPathPanel::cbFileCntChange() {
  if (Initialised == 1) {
    bool cancelled = false;
    if (!AskToSave(&cancelled)) {
      SelectFileCount(SlotCount);  // the list shows the count the grid still has
      return;
    }
  }
  // Resetting rebuilds default rows at the new count without reading any record, so the grid's
  // unsaved edits are dropped.
  SlotCount = textmsg::ReadNumber(cbFileCnt->currentText(), 1);
  ResetPathGrid();
}

void ServerPathPanel::bPathCntApplyClick() {
  bool cancelled = false;
  if (!AskToSave(&cancelled)) return;
  // Rebuilds default rows at the current slot count without reading the records.
  ResetPathGrid();
}

PathFileRequest ServerPathPanel::PathFileRequestFor(bool save) const {
  // Creates the system folder first so that the chooser can open in it.
  QDir().mkpath(SysFolder());
  PathFileRequest request;
  request.title = save ? "Save As" : "Open File";
  request.folder = SysFolder();
  request.fileName = QFileInfo(main_.Settings.Main.LastPathFile).fileName();
  request.filters = QStringList{save ? "Server Path File (*.spf)" : "Server Path File(*.spf)", "All files (*)"};
  request.defaultSuffix = "spf";
  request.save = save;
  return request;
}

void ServerPathPanel::btnOpenClick() {
  const QString chosen = ChooseFile(PathFileRequestFor(false));
  if (chosen.isEmpty()) return;
  const bool loaded = LoadPathGrid(chosen);
  // The chosen file becomes the last path file even when the load fails, so the label names it
  // either way.
  main_.Settings.Main.LastPathFile = chosen;
  ShowLabel5();
  if (!loaded) ShowNotice(main_.LangText("Message31"));
}

bool ServerPathPanel::btnSaveClick(QObject* sender) {
  bool saved = false;
  if (sender == btnSaveAs) {
    const QString chosen = ChooseFile(PathFileRequestFor(true));
    if (!chosen.isEmpty()) {
      // A file name longer than 100 characters is refused with a notice: nothing is written and
      // the result is false.
      if (QFileInfo(chosen).fileName().size() > 100) {
        const QString hint = main_.LangText("Message53");
        ShowMessageForm("\r\n" + main_.LangText("Message52") + "\r\n\r\n" + hint + "\r\n",
                        main_.LangText("MessageButton04"), QString(), QString(), static_cast<int>(hint.size()) - 2, 5,
                        1, Qt::black);
      } else {
        if (!SaveServerPathFile(chosen)) return false;
        saved = true;
        main_.Settings.Main.LastPathFile = chosen;
        ShowLabel5();
      }
    }
  } else {
    // Save writes to the last path file without asking.
    if (!SaveServerPathFile(main_.Settings.Main.LastPathFile)) return false;
    saved = true;
    ShowLabel5();
  }
  // After any save that did not fail, the first row's path sets the folder the file chooser opens
  // in; an empty or single-blank path leaves it.
  const QString first = UserGrid->rowCount() > 0 ? CellText(UserGrid, 0, ColPath) : QString();
  if (!first.isEmpty() && first != " ") main_.Settings.Main.LastPathServerFile = FolderOf(first);
  return saved;
}
