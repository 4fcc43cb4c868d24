#pragma once
// Building the board schedule tables from the schedule table, and the rule that finds the
// layout file of a row (the ".rbc" beside a text image), which decides whether a row is split
// into an upper and a lower zone.
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "boardfiles/boardschedule.h"
#include "schedule/schedulerow.h"

class TFormMain;

// The layout file of a row: a text image (kind 0), or an information item (kinds 20 to 24)
// whose content name ends in ".bzp" and begins with an information kind's name (in the
// language in use or a built-in one, ContentKindNameSets) and "-". The file is the
// file name in the text folder with the extension ".rbc". nullopt when the row has none; an
// empty path when the file name has a folder part (a layout file that does not exist).
std::optional<QString> LayoutFileOf(const ScheduleRow& row, std::span<const QString> fileTypeNames,
                                    const QString& textFolder);

// What the layout of a row says.
struct RowLayout {
  enum State { NoLayout, Unreadable, Whole, Split };
  State state = NoLayout;
  int sideHeight = 0;  // modules of the lower zone of a split row
  bool hasLayoutFile() const { return state != NoLayout; }
  bool split() const { return state == Split; }
};
using RowLayoutReader = std::function<RowLayout(const ScheduleRow&)>;

// Reads the layout file of a row from the text folder: split when its screen kind is 4 or 5.
RowLayout ReadRowLayout(const ScheduleRow& row, std::span<const QString> fileTypeNames, const QString& textFolder);

struct BoardScheduleParams {
  int32_t FormWidth = 1;      // effect zones in use
  bool ViewSchTime = false;   // display windows in use
  int32_t ModuleHeight = 0;
};

// The three tables of the given rows. Rows of kind -1 make no entry.
BoardScheduleTables BuildBoardScheduleTables(std::span<const ScheduleRow> rows, const BoardScheduleParams& params,
                                             const RowLayoutReader& layoutOf);

// The rows of the main window's schedule table in use.
std::span<const ScheduleRow> ScheduleRowsOf(const TFormMain& form);
// Reads a row's layout file from the main window's text folder with its content-kind names.
RowLayoutReader RowLayoutReaderOf(const TFormMain& form);

// Replaces the main window's board schedule tables with those of its schedule table.
void BuildScheduleTable(TFormMain& form);
