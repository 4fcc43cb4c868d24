// The page budget of a schedule and the row commands: Add, Delete, Up, Down and Duplicate.
// Every command moves a grid row together with its ScheduleTable record.
#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "schedule/contentimport.h"
#include "schedule/schedulecells.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulegrid.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

// A layout that cannot be read counts as one page.
int TextImageLayoutPages(const QString& layoutPath) {
  const auto layout = ReadTextImageLayout(layoutPath);
  return layout ? TextImagePagesOf(layout->ScreenKind, layout->Pages) : 1;
}

// Frames are the file size divided by moduleWidth * moduleHeight * 64. For example, 8 x 4 modules
// give 2048 bytes per frame, so a 10240-byte file has 5 frames. A non-positive frame size, or a
// file that is missing or unreadable, gives 0.
int AnimationFrames(const QString& path, int moduleWidth, int moduleHeight) {
  const qint64 frameSize = static_cast<qint64>(moduleWidth) * moduleHeight * 64;
  const QFileInfo info(path);
  if (frameSize <= 0 || !info.isFile() || !info.isReadable()) return 0;
  return static_cast<int>(std::min<qint64>(info.size() / frameSize, INT32_MAX));
}

namespace {

QString cellText(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text() : QString();
}

// Pages of a text image named by a Contents Name cell: its layout in the text folder.
int cellLayoutPages(const TFormMain& f, const QString& cell) {
  const QString name = TrimRightBlanks(cell);
  if (!FileNames::IsBareName(name)) return 1;  // no such layout
  return TextImageLayoutPages(f.Folders.AppDir + f.Folders.TextDir + "/" +
                              FileNames::ChangeExtension(name, QStringLiteral(".rbc")));
}

// Grid row 0 is the header, so data rows are rowCount - 1, never below 0.
int dataRows(const TFormMain& f) { return std::max(0, f.StringGrid->rowCount() - 1); }

// The current data row, or the last one when no data row is current.
int currentRow(const TFormMain& f) {
  const int n = dataRows(f);
  const int r = f.StringGrid->currentRow();
  // A current row outside 1..n falls back to n, which is 0 when the grid has no data rows.
  return r >= 1 && r <= n ? r : n;
}

// Column 0 holds the row number, so the current column is kept at 1 or more.
int currentColumn(const TFormMain& f) { return std::max(1, f.StringGrid->currentColumn()); }

void setAddEnabled(TFormMain& f, bool on) {
  f.BAdd->setEnabled(on);
  f.PAdd->setEnabled(on);
}

// Moves the current cell to another row; StringGridSelectCell follows through the grid.
void moveCurrentRow(TFormMain& f, int row) { f.StringGrid->setCurrentCell(row, currentColumn(f)); }

int rowNumberOf(const QTableWidget& grid, int row) {
  // A number cell that does not parse falls back to the grid row index.
  return ParseDecimal(cellText(grid, row, 0)).value_or(row);
}

void recount(TFormMain& f) {
  f.Run.SchedulePageTotal = WalkSchedulePages(f, PageWalk::Recount);
  f.ShowBoardInfo();
}

// Inserts an empty row after the current one with a zero-filled record; the rows below move
// down with their records and numbers. The new row becomes the current row; returns it.
int insertRowAfterCurrent(TFormMain& f) {
  QTableWidget& grid = *f.StringGrid;
  const int n = dataRows(f);
  const int r = currentRow(f);
  grid.insertRow(r + 1);
  // Up, Down and Delete are enabled once there are at least two data rows after the insert.
  if (n + 1 >= 2) {
    for (QWidget* w : {static_cast<QWidget*>(f.BUp), static_cast<QWidget*>(f.BDown), static_cast<QWidget*>(f.BDelete)})
      w->setEnabled(true);
    for (QAction* a : {f.PUp, f.PDown, f.PDelete}) a->setEnabled(true);
    if (f.SpeedButtonPlay->isChecked())
      for (QWidget* w : {f.BitBtnNext, f.BitBtnLast, f.BitBtnPrev, f.BitBtnFirst}) w->setEnabled(true);
  }
  // Runs bottom-up over the rows that shifted down (old rows r+1..n, now r+2..n+1). Each one gets
  // its own number plus one.
  for (int row = n + 1; row >= r + 2; --row) SetRowNumberCell(grid, row, rowNumberOf(grid, row) + 1);
  // The new row takes the number above it plus one, or 1 when inserted at the top (r = 0).
  SetRowNumberCell(grid, r + 1, r >= 1 ? rowNumberOf(grid, r) + 1 : 1);
  auto& table = f.Schedule.ScheduleTable;
  // The table has a fixed size, so move_backward shifts records r..size-2 up by one and drops the
  // last record. For example, with r = 2 the old record 2 becomes record 3 and record 2 (grid row
  // 3) is zeroed.
  if (r < static_cast<int>(table.size())) {
    std::move_backward(table.begin() + r, table.end() - 1, table.end());
    table[r] = ScheduleRow{};
  }
  moveCurrentRow(f, r + 1);
  return r + 1;
}

}  // namespace

// Counts schedule pages from the records. Unknown and message kinds add nothing, a text image adds
// its layout's pages, an information row adds 1, and every other kind adds 1. Video rows add
// frames to VideoFrameTotal instead of pages. AddCheck and Recount reset that total first;
// DuplicateCheck skips video rows entirely; OtherRows leaves out the grid's current row.
int WalkSchedulePages(TFormMain& f, PageWalk walk) {
  if (walk == PageWalk::AddCheck || walk == PageWalk::Recount) f.Run.VideoFrameTotal = 0;
  const QTableWidget& grid = *f.StringGrid;
  // Capped at kScheduleTableRows so the record index stays inside ScheduleTable.
  const int n = std::min(dataRows(f), kScheduleTableRows);
  const int skipped = walk == PageWalk::OtherRows ? grid.currentRow() : -1;
  const QString videoFolder = f.Folders.AppDir + f.Folders.VideoDir + "/";
  int pages = 0;
  for (int r = 1; r <= n; ++r) {
    if (r == skipped) continue;
    const ScheduleRow& record = f.Schedule.ScheduleTable[r - 1];
    const int kind = record.ContentKind;
    if (kind == ContentKind::Unknown) continue;
    if (kind == ContentKind::TextImage) {
      pages += cellLayoutPages(f, cellText(grid, r, 1));
    } else if (kind == ContentKind::VideoImage) {
      if (walk == PageWalk::DuplicateCheck) continue;
      const QString name = record.contentNameText();
      if (!FileNames::IsBareName(name)) continue;
      const int frames = AnimationFrames(videoFolder + name, f.Settings.Main.ModuleWidth, f.Settings.Main.ModuleHeight);
      // The sum is taken in 64 bits and capped, so it cannot wrap.
      f.Run.VideoFrameTotal = static_cast<int>(std::min<qint64>(qint64{f.Run.VideoFrameTotal} + frames, INT32_MAX));
    } else if (ContentKind::IsInformation(kind)) {
      const bool background =
          FileNames::Extension(record.contentNameText()).compare(QLatin1String(".bzp"), Qt::CaseInsensitive) == 0;
      // Only in OtherRows does an information row whose name ends in .bzp count its layout's
      // pages; otherwise it counts as one page.
      pages += walk == PageWalk::OtherRows && background ? cellLayoutPages(f, cellText(grid, r, 1)) : 1;
    } else if (!ContentKind::IsMessage(kind)) {
      pages += 1;
    }
  }
  return pages;
}

int TFormMain::CountSchedulePages() { return WalkSchedulePages(*this, PageWalk::OtherRows); }

bool TFormMain::AddScheduleRow() {
  const int pages = WalkSchedulePages(*this, PageWalk::AddCheck);
  // The walk runs before the row-limit check, so VideoFrameTotal is recomputed even when the add
  // is refused.
  if (dataRows(*this) >= kScheduleTableRows) return false;
  // Reaching the user's page limit disables both the Add button and the Add menu item.
  if (pages >= Settings.User.LimitSchCnt) {
    setAddEnabled(*this, false);
    return false;
  }
  const int row = insertRowAfterCurrent(*this);
  const ScheduleGridLayout layout = MainScheduleGridLayout();
  std::vector<GridCell> cells = NewRowCells(layout, MainScheduleVocabulary(), rowNumberOf(*StringGrid, row),
                                            QStringLiteral(" "), Folders.DefaultSpeedText, Folders.DefaultStayTimeText);
  // NewRowCells starts with the number cell, so after this erase cells[c - 1] belongs in column c.
  cells.erase(cells.begin());  // the number is in place already
  for (int c = 1; c <= static_cast<int>(cells.size()) && c < StringGrid->columnCount(); ++c)
    SetGridCell(*StringGrid, row, c, cells[c - 1]);
  Run.ScheduleSaved = 0;
  ShowBoardInfo();
  return true;
}

void TFormMain::BAddClick() { AddScheduleRow(); }

void TFormMain::BDeleteClick() {
  QTableWidget& grid = *StringGrid;
  const int n = dataRows(*this);
  // Deletion needs at least two data rows. Even when nothing is deleted, the schedule is still
  // marked unsaved and recounted below.
  if (n >= 2) {
    setAddEnabled(*this, true);
    const int r = currentRow(*this);
    const int column = currentColumn(*this);
    auto& table = Schedule.ScheduleTable;
    // Records r..n-1 move down one slot over record r-1 (grid row r), and the last valid record is
    // cleared. For example, with n = 4 and r = 2, records 2 and 3 move to 1 and 2, and record 3 is
    // zeroed.
    std::move(table.begin() + r, table.begin() + n, table.begin() + r - 1);
    table[n - 1] = ScheduleRow{};
    grid.removeRow(r);
    for (int row = r; row <= n - 1; ++row) SetRowNumberCell(grid, row, rowNumberOf(grid, row) - 1);
    // Deleting the last row makes the new last row current.
    grid.setCurrentCell(r == n ? r - 1 : r, column);
    // With one row left, the move and delete controls are disabled, as are Next and Last while
    // playing.
    if (n - 1 == 1) {
      for (QWidget* w : {static_cast<QWidget*>(BUp), static_cast<QWidget*>(BDown), static_cast<QWidget*>(BDelete)})
        w->setEnabled(false);
      for (QAction* a : {PUp, PDown, PDelete}) a->setEnabled(false);
      if (SpeedButtonPlay->isChecked()) {
        BitBtnNext->setEnabled(false);
        BitBtnLast->setEnabled(false);
      }
    }
  }
  if (grid.currentRow() == grid.rowCount() - 1) {
    BDown->setEnabled(false);
    PDown->setEnabled(false);
  }
  Run.ScheduleSaved = 0;
  recount(*this);
}

namespace {
// Exchanges columns 1 to the last of two rows, whole cells (text and value), and their records.
void exchangeRows(TFormMain& f, int a, int b) {
  QTableWidget& grid = *f.StringGrid;
  for (int c = 1; c < grid.columnCount(); ++c) {
    // takeItem and setItem move the items themselves. If one side has no item, the other row's
    // cell ends up empty. Column 0 is skipped, so row numbers stay with their positions.
    QTableWidgetItem* first = grid.takeItem(a, c);
    QTableWidgetItem* second = grid.takeItem(b, c);
    if (second) grid.setItem(a, c, second);
    if (first) grid.setItem(b, c, first);
  }
  std::swap(f.Schedule.ScheduleTable[a - 1], f.Schedule.ScheduleTable[b - 1]);
}
}  // namespace

void TFormMain::BUpClick() {
  const int r = StringGrid->currentRow();
  // The first data row cannot move up, and a current row outside the data rows is ignored.
  if (r <= 1 || r > dataRows(*this)) return;
  exchangeRows(*this, r - 1, r);
  moveCurrentRow(*this, r - 1);
  Run.ScheduleSaved = 0;
}

void TFormMain::BDownClick() {
  const int r = StringGrid->currentRow();
  if (r < 1 || r >= dataRows(*this)) return;
  exchangeRows(*this, r, r + 1);
  moveCurrentRow(*this, r + 1);
  Run.ScheduleSaved = 0;
}

void TFormMain::BDupeClick() {
  // DuplicateCheck neither resets VideoFrameTotal nor counts video rows.
  const int pages = WalkSchedulePages(*this, PageWalk::DuplicateCheck);
  if (dataRows(*this) >= kScheduleTableRows) return;
  if (pages >= Settings.User.LimitSchCnt) {
    setAddEnabled(*this, false);
    return;
  }
  if (dataRows(*this) < 1) return;
  const int from = currentRow(*this);
  const int row = insertRowAfterCurrent(*this);
  // Inserting after from leaves from's index unchanged, so the whole source record is copied into
  // the new slot.
  Schedule.ScheduleTable[row - 1] = Schedule.ScheduleTable[from - 1];
  const int last = MainScheduleGridLayout().columnCount() - 1;
  for (int c = 1; c <= last && c < StringGrid->columnCount(); ++c) {
    // Cells are cloned up to the layout's last column; column 0 keeps the number the insert gave.
    if (const QTableWidgetItem* item = StringGrid->item(from, c)) StringGrid->setItem(row, c, item->clone());
  }
  Run.ScheduleSaved = 0;
  recount(*this);
}
