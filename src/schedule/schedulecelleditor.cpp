// The in-place editor of a schedule grid cell, opened by Enter or a double-click on the
// current cell: a list over the cell for the content, effect, direction, speed and stay-time
// columns, the display-window dialog for the Display Time column.
#include <QAbstractItemView>
#include <QTableWidget>

#include "schedule/celleditorlists.h"
#include "schedule/gridcelleditor.h"
#include "schedule/tformscheduletime.h"
#include "shell/tformmain.h"

namespace {

// The Display Time editor: the row's bytes follow the cell before the dialog opens, so the
// record and the cell agree however the dialog ends.
void openDisplayWindowEditor(TFormMain& f, int row, int column) {
  // The cell text, with trailing blanks cut, is parsed back into a window. A text that does not
  // parse gives the default window.
  QTableWidget& grid = *f.StringGrid;
  const DisplayWindow before = ParseDisplayWindowText(TrimRightBlanks(GridCellAt(grid, row, column).Text));
  // Grid row r maps to table entry r-1 because grid row 0 holds the headers. Rows outside
  // 1..kScheduleTableRows have no record, so only the cell is updated.
  ScheduleRow* record = row >= 1 && row <= kScheduleTableRows ? &f.Schedule.ScheduleTable[row - 1] : nullptr;
  if (record) record->Window = before;

  auto* dialog = new TFormScheduleTime(&f);
  // The form holds the open dialog only while it runs; the pointer is cleared right after the
  // dialog is deleted.
  f.OpenScheduleTimeDialog = dialog;
  dialog->SetTimeWindow(before.WindowStart, before.WindowEnd, before.OffDays);
  // Only an accepted dialog (exec returns 1) writes back. A cancel leaves the record and the cell
  // at the value set above.
  if (dialog->exec() == 1) {
    const DisplayWindow after = dialog->TimeWindow();
    if (record) record->Window = after;
    SetGridCell(grid, row, column, DisplayWindowCell(after));
  }
  delete dialog;
  f.OpenScheduleTimeDialog = nullptr;
}

}  // namespace

// The key is passed by reference and is zeroed only when the column is outside 1-10. Every exit
// except a refusal by CellEditorRefused marks the schedule unsaved.
void TFormMain::OpenCellEditor(uint16_t& key) {
  QTableWidget& grid = *StringGrid;
  const int column = grid.currentColumn();
  const int row = grid.currentRow();
  if (column <= 0 || column > 10) {
    key = 0;
    Run.ScheduleSaved = 0;
    return;
  }
  const ScheduleGridLayout layout = MainScheduleGridLayout();
  const GridColumn role = layout.column(column);
  // Display Time is handled before the row check, so this editor also gets rows below 1; for those
  // it has no record to update.
  if (role.Role == ColumnRole::DisplayTime) {
    openDisplayWindowEditor(*this, row, column);
    Run.ScheduleSaved = 0;
    return;
  }
  // The row-number column, columns with no role and the header row open nothing.
  if (role.Role == ColumnRole::None || role.Role == ColumnRole::Number || row < 1) {
    Run.ScheduleSaved = 0;
    return;
  }

  const ScheduleVocabulary vocabulary = MainScheduleVocabulary();
  const CellEditorSettings settings = MainCellEditorSettings();
  const QString contentName = GridCellAt(grid, row, 1).Text;
  const GridCell cell = GridCellAt(grid, row, column);
  const int zone1EffectColumn = layout.columnOf(ColumnRole::Effect, 0);
  // The check uses the row's Contents Name (column 1) and its zone-1 Effect cell. A refusal
  // returns without opening an editor and without marking the schedule unsaved.
  if (CellEditorRefused(vocabulary, role, contentName, cell, GridCellAt(grid, row, zone1EffectColumn))) return;

  std::vector<EditorItem> items;
  switch (role.Role) {
    case ColumnRole::Content: items = ContentKindChoices(vocabulary, settings); break;
    case ColumnRole::Effect: {
      // Only zones 0 and 1 narrow the effect list by the row's screen kind; other zones pass
      // nullopt.
      const auto screenKind = role.Zone < 2 ? RowScreenKind(vocabulary, contentName, settings.TextFolder, true)
                                            : std::nullopt;
      items = EffectChoices(vocabulary, settings, role.Zone, screenKind);
      break;
    }
    case ColumnRole::Direction: {
      const auto screenKind = role.Zone == 1 ? RowScreenKind(vocabulary, contentName, settings.TextFolder, false)
                                             : std::nullopt;
      // The direction list also depends on the cell to its left, which is column - 1.
      items = DirectionChoices(vocabulary, settings, role.Zone, GridCellAt(grid, row, column - 1), screenKind);
      break;
    }
    case ColumnRole::Speed: items = SpeedChoices(vocabulary); break;
    case ColumnRole::StayTime: items = StayTimeChoices(); break;
    default: break;
  }

  // A previous editor is detached first and deleted later, so it is not destroyed while it may
  // still be handling an event.
  if (QWidget* old = Schedule.CellEditor) {
    Schedule.CellEditor = nullptr;
    old->hide();
    old->deleteLater();
  }
  auto* editor = new GridCellEditor(this, items);
  editor->hide();
  Schedule.CellEditor = editor;

  const QRect cellRect = grid.visualRect(grid.model()->index(row, column));
  editor->move(grid.viewport()->mapTo(this, cellRect.topLeft()));
  // The width comes from the role, the zone count, the items, this column's width and column 1's
  // width. The height is the editor's own size hint.
  editor->resize(CellEditorWidth(role, layout.ZoneCount, items, grid.columnWidth(column), grid.columnWidth(1)),
                 editor->sizeHint().height());

  // First shown value: the cell's own text with no item chosen, else the first item.
  const bool showCell = role.Role == ColumnRole::Content ? !ContentNameIsBlank(contentName) : !cell.Text.isEmpty();
  if (showCell) {
    // Index -1 together with the edit text shows the cell's text even when it equals no item.
    editor->setCurrentIndex(-1);
    editor->setEditText(role.Role == ColumnRole::Content ? contentName : cell.Text);
  } else {
    // An empty list gets index -1 and an empty edit text.
    editor->setCurrentIndex(items.empty() ? -1 : 0);
    if (items.empty()) editor->setEditText(QString());
  }

  // Both handlers lead to cellEditorKeyDown; the choice depends only on EditorKeysOf for this
  // column.
  if (EditorKeysOf(layout, column) == EditorKeys::Effect)
    editor->OnKeyDown = [this](uint16_t& k, Qt::KeyboardModifiers s) { CBEffectKeyDown(k, s); };
  else
    editor->OnKeyDown = [this](uint16_t& k, Qt::KeyboardModifiers s) { CBDirKeyDown(k, s); };
  editor->show();
  editor->raise();
  editor->setFocus();
  // The list drops open at once, so the first key already moves within it.
  editor->openList();
  editor->update();
  Run.ScheduleSaved = 0;
}

namespace {

// The keys of every list editor. Enter commits the chosen item as a pick with the mouse does.
void cellEditorKeyDown(TFormMain& f, uint16_t& key) {
  // The function does nothing unless the stored editor is a GridCellEditor.
  auto* editor = qobject_cast<GridCellEditor*>(f.Schedule.CellEditor.data());
  if (!editor) return;
  QTableWidget& grid = *f.StringGrid;
  const int column = grid.currentColumn();
  const int row = grid.currentRow();
  // Enter, Escape, Left and Right close the editor after their action. Up and Down move the choice
  // and keep it open. Any other key is swallowed by setting it to 0.
  bool close = true;
  switch (key) {
    case VkEditorReturn: f.CommitGridPick(); break;
    case VkEditorEscape: break;
    case VkEditorLeft:
      // Left stops at column 1 and Right at the last column, so moving never reaches the
      // row-number column.
      if (column > 1) grid.setCurrentCell(row, column - 1);
      break;
    case VkEditorRight:
      if (column < grid.columnCount() - 1) grid.setCurrentCell(row, column + 1);
      break;
    case VkEditorUp:
      // Up and Down stop at the first and last item; they do not wrap around.
      if (editor->currentIndex() > 0) editor->choose(editor->currentIndex() - 1);
      key = 0;
      close = false;
      break;
    case VkEditorDown:
      if (editor->currentIndex() < editor->count() - 1) editor->choose(editor->currentIndex() + 1);
      key = 0;
      close = false;
      break;
    default:
      key = 0;
      close = false;
      break;
  }
  if (close) f.CloseCellEditor();
}

}  // namespace

void TFormMain::CBEffectKeyDown(uint16_t& key, Qt::KeyboardModifiers shift) {
  Q_UNUSED(shift);
  cellEditorKeyDown(*this, key);
}

void TFormMain::CBDirKeyDown(uint16_t& key, Qt::KeyboardModifiers shift) {
  Q_UNUSED(shift);
  cellEditorKeyDown(*this, key);
}

void TFormMain::CloseCellEditor() {
  auto* editor = qobject_cast<GridCellEditor*>(Schedule.CellEditor.data());
  // The pointer is cleared first, so anything reaching Schedule.CellEditor during teardown finds
  // no editor.
  Schedule.CellEditor = nullptr;
  if (editor) {
    editor->hidePopup();
    editor->hide();
    editor->deleteLater();  // the editor is still handling its own key
  }
  // Focus returns to the grid so the next keys reach it and not the vanished editor.
  StringGrid->setFocus();
}
