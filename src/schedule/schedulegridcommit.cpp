// Notifications of the grid's in-place list, which reach the main window as WM_COMMAND: a pick
// is committed into the current cell, a list that closes up or loses the focus is hidden.
#include <QTableWidget>

#include "schedule/effectrules.h"
#include "schedule/gridcelleditor.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"

void TFormMain::WMCommand(MainMessage& message) {
  if (!Schedule.CellEditor) return;
  switch ((message.WParam >> 16) & 0xFFFF) {
    case CBN_KILLFOCUS:
    case CBN_CLOSEUP:
    case CBN_SELENDCANCEL:
      Schedule.CellEditor->hide();
      StringGrid->setFocus();
      break;
    case CBN_SELENDOK: CommitGridPick(); break;
    default: break;
  }
}

void TFormMain::CommitGridPick() {
  auto* editor = qobject_cast<GridCellEditor*>(Schedule.CellEditor.data());
  if (!editor) return;
  QTableWidget& grid = *StringGrid;
  const int column = grid.currentColumn();
  const int row = grid.currentRow();
  const ScheduleGridLayout layout = MainScheduleGridLayout();
  const GridColumn role = layout.column(column);

  const int index = editor->currentIndex();
  const QString picked = index >= 0 ? editor->itemText(index) : QString();
  const bool chosen = index >= 0 && editor->findText(picked, Qt::MatchFixedString) >= 0;
  if (role.Role == ColumnRole::Content) {
    if (chosen) ImportContent();
    return;
  }
  // Columns 2 to 9 give the grid the focus, written or not; the two-zone column 8 does not.
  const bool focus = column >= 2 && column <= 9 && !(layout.ZoneCount == 2 && column == 8);
  if (chosen && row >= 1) {
    const ScheduleVocabulary vocabulary = MainScheduleVocabulary();
    const int value = editor->valueAt(index);
    const GridCell written{TrimRightBlanks(picked), value};
    switch (role.Role) {
      case ColumnRole::Effect: {
        // The zone's direction starts over with the effect's default, chosen by the effect's
        // value and never by the item's place in the list.
        const int direction = EffectDirectionRules::DefaultDirection(value, Settings.User.FlagLimitHoriEffect != 0);
        if (direction >= 0) SetGridCell(grid, row, column + 1, DirectionCell(vocabulary, direction));
        SetGridCell(grid, row, column, written);
        break;
      }
      case ColumnRole::Direction: {
        const int effect = EffectOfCell(vocabulary, GridCellAt(grid, row, column - 1));
        if (EffectDirectionRules::Allows(effect, value)) SetGridCell(grid, row, column, written);
        break;
      }
      case ColumnRole::Speed:
      case ColumnRole::StayTime: SetGridCell(grid, row, column, written); break;
      default: break;
    }
  }
  if (focus) grid.setFocus();
}
