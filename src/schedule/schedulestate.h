#pragma once
// The schedule held by the main window: the table of rows that the board files, uploads and
// preview read, and the schedule in the grid.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "schedule/schedulerow.h"

constexpr int kScheduleTableRows = 1024;

struct ScheduleState {
  // Record r-1 belongs to grid row r. Always kScheduleTableRows records.
  std::vector<ScheduleRow> ScheduleTable = std::vector<ScheduleRow>(kScheduleTableRows);
  // The valid records at the front of ScheduleTable.
  int32_t ScheduleRowCount = 0;
  // Full path of the schedule in the grid.
  QString CurrentScheduleFile;
  // Set at the end of a plain save (also when writing failed), cleared once Save has passed its
  // blank check and by Save As; read by the copy to a removable disk right after it saves.
  uint8_t SaveCompleted = 0;
  // Set by a plain save that wrote the schedule and rebuilt its board data files.
  uint8_t SaveWroteBoardFiles = 0;
  // The row the preview shows; 0 after a schedule is opened or saved under a new name.
  int32_t PreviewItemIndex = 0;
  // The preview button's enabled state that the board view restores when it ends.
  uint8_t SavedPreviewEnabled = 0;
  // With SendInforImage 1 or more a plain save writes to a display list: bit 0 BlockImageFileName,
  // bit 1 BlockAniFileName, bit 2 InforImageFileName (the first set bit wins). Set by the
  // display-list dialog.
  uint8_t SendInforImageFlags = 0;
  // The grid's one in-place editor, or none.
  QPointer<QWidget> CellEditor;
  // The cells of the one row New wrote, to tell an untouched new schedule from an edited one.
  QStringList NewRowTexts;
  // 1 from a double-click on the current cell until the next mouse-up in the grid.
  uint8_t CellEditorByDblClick = 0;
};
