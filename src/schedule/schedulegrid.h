#pragma once
// The columns of the schedule grid and the cells of its rows. Row 0 of the grid is the header;
// grid row r shows schedule record r-1. Cells that show a stored number (effect, direction,
// speed, stay time, display window) keep that value as item data beside their text, so that
// two names with the same text, or a value outside its list, never change what is saved.
// Whoever writes such a cell writes text and value together (SetGridCell); a cell whose text
// no longer shows its value is read from its text.
#include <QString>
#include <QVariant>

#include <vector>

#include "schedule/schedulecells.h"
#include "schedule/schedulerow.h"

class QTableWidget;

enum class ColumnRole { None, Number, Content, Effect, Direction, Speed, StayTime, DisplayTime };

struct GridColumn {
  ColumnRole Role = ColumnRole::None;
  int Zone = 0;       // effect zone 0 to 2 of an effect or direction column
  QString HeaderKey;  // language key of the header text (section MainGrid)
};

struct ScheduleGridLayout {
  int ZoneCount = 1;
  bool HasDisplayTime = false;
  std::vector<GridColumn> Columns;

  // FormWidth 1 or less: one effect zone (7 columns), 2: two (9), 3 or more: three (11); one
  // column fewer without FlagViewSchTime.
  static ScheduleGridLayout For(int formWidth, bool viewSchTime);
  int columnCount() const { return static_cast<int>(Columns.size()); }
  // The column's role; None beyond the layout.
  GridColumn column(int c) const;
  // The column of a role (and zone), or -1.
  int columnOf(ColumnRole role, int zone = 0) const;
};

// The layout of the main window's settings (FormWidth, FlagViewSchTime).
ScheduleGridLayout MainScheduleGridLayout();

// The item data role that holds a cell's value.
constexpr int kCellValueRole = Qt::UserRole;

struct GridCell {
  QString Text;
  QVariant Value;  // int for effect, direction, speed and stay time; 9 bytes for a display window
};

GridCell NumberCell(int32_t number);
GridCell EffectCell(const ScheduleVocabulary& vocabulary, int effect);
GridCell DirectionCell(const ScheduleVocabulary& vocabulary, int direction);
GridCell SpeedCell(const ScheduleVocabulary& vocabulary, int32_t speed);
GridCell StayTimeCell(int32_t seconds);
GridCell DisplayWindowCell(const DisplayWindow& window);

void SetGridCell(QTableWidget& grid, int row, int column, const GridCell& cell);
GridCell GridCellAt(const QTableWidget& grid, int row, int column);
// Writes one grid row, cell i into column i.
void WriteGridRow(QTableWidget& grid, int row, const std::vector<GridCell>& cells);

// The cells of a stored record by the layout; contentText is what the Contents Name column shows.
std::vector<GridCell> RecordCells(const ScheduleRow& record, const ScheduleGridLayout& layout,
                                  const ScheduleVocabulary& vocabulary, const QString& contentText);
// The cells of a row a command creates: the number, the content text, NoEffect with its
// default direction None in zone 1, zones 2 and 3 not in use, the default speed and stay-time
// texts and an empty display window.
std::vector<GridCell> NewRowCells(const ScheduleGridLayout& layout, const ScheduleVocabulary& vocabulary,
                                  int32_t number, const QString& contentText, const QString& speedText,
                                  const QString& stayTimeText);
// The Contents Name text of the first row of a new schedule: the first information kind and "-".
QString NewScheduleContentText(const ScheduleVocabulary& vocabulary);

// A cell's value for the save: the kept value while the text still shows it, else the value
// parsed from the text.
int EffectOfCell(const ScheduleVocabulary& vocabulary, const GridCell& cell);
int DirectionOfCell(const ScheduleVocabulary& vocabulary, const GridCell& cell);
std::optional<int32_t> SpeedOfCell(const ScheduleVocabulary& vocabulary, const GridCell& cell);
std::optional<int32_t> StayTimeOfCell(const ScheduleVocabulary& vocabulary, const GridCell& cell);
DisplayWindow DisplayWindowOfCell(const GridCell& cell);
