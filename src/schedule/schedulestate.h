#pragma once
// The schedule held by the main window: the table of rows that the board files, uploads and
// preview read, and the schedule in the grid.
#include <QString>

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
};
