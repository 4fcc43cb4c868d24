#pragma once
// What the board view keeps while it runs: the schedule the board was last given, read into a
// table of the view's own (the schedule being edited is never touched by it), and the controls
// it locked, with the state each had.
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <utility>
#include <vector>

#include "schedule/schedulerow.h"

struct BoardViewState {
  // The board's schedule: the first RowCount entries hold its rows.
  std::vector<ScheduleRow> Rows;
  int32_t RowCount = 0;
  // Set while a status query of the view waits for the board, so that an item ending inside
  // that wait does not start a second query on the same link.
  bool Querying = false;
  // Counts the switchings on and off, so that a step that waited for the board can tell that
  // the view changed meanwhile.
  uint32_t Generation = 0;
  // The controls the view disabled when it went on, with their enabled state before.
  std::vector<std::pair<QPointer<QObject>, bool>> Locked;

  // The row of the board's schedule; a row past the table plays as an empty row.
  const ScheduleRow& row(int index) const {
    static const ScheduleRow kEmpty{};
    return index >= 0 && index < static_cast<int>(Rows.size()) ? Rows[static_cast<size_t>(index)] : kEmpty;
  }
};
