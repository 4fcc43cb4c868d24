// The question asked before the option layout replaces the open schedule with a new one.
#include <QTableWidget>

#include "schedule/schedulegrid.h"
#include "shell/tformmain.h"

namespace {
// A new schedule nobody has touched yet: its one row as New wrote it.
bool untouchedNewSchedule(const TFormMain& f) {
  const QTableWidget& grid = *f.StringGrid;
  if (f.Schedule.CurrentScheduleFile != f.Folders.AppDir + f.Folders.SchDir + "/" + f.Folders.DefaultSchName ||
      grid.rowCount() != 2 || grid.columnCount() != f.Schedule.NewRowTexts.size())
    return false;
  for (int c = 0; c < grid.columnCount(); ++c)
    if (GridCellAt(grid, 1, c).Text != f.Schedule.NewRowTexts[c]) return false;
  return true;
}
}  // namespace

// True lets the layout start a new schedule, false keeps the current one. A changed schedule
// is offered for saving first; an untouched new one is simply replaced.
bool TFormMain::ScheduleMayBeReplaced() { return untouchedNewSchedule(*this) || ConfirmSaveSchedule(); }
