/*
 * Builds the column layout of the main schedule grid and converts between ScheduleRow fields and
 * grid cells. Each cell keeps its display text and, under kCellValueRole, the value that text was
 * made from. The OfCell readers trust that stored value only while the text still equals what the
 * value renders to; otherwise they parse the text, so an edited cell wins over a stale value.
 * RecordCells builds a row from a record, NewRowCells builds one from defaults, and WriteGridRow
 * puts either into the table.
 */
#include "schedule/schedulegrid.h"

#include <QTableWidget>

#include "shell/tformmain.h"

ScheduleGridLayout ScheduleGridLayout::For(int formWidth, bool viewSchTime) {
  ScheduleGridLayout l;
  // FormWidth is clamped to 1 to 3 effect zones: 1 or less gives 1, 2 gives 2, and 3 or more gives
  // 3.
  l.ZoneCount = formWidth <= 1 ? 1 : (formWidth >= 3 ? 3 : 2);
  l.HasDisplayTime = viewSchTime;
  l.Columns.push_back({ColumnRole::Number, 0, QStringLiteral("FormMainGrid11")});
  l.Columns.push_back({ColumnRole::Content, 0, QStringLiteral("FormMainGrid1")});
  for (int z = 0; z < l.ZoneCount; ++z) {
    // Zone z takes the names FormMainGrid(2+2z) and FormMainGrid(3+2z), so zone 0 uses 2 and 3 and
    // zone 2 uses 6 and 7. Three zones give 10 columns, or 11 with the display time column.
    l.Columns.push_back({ColumnRole::Effect, z, QStringLiteral("FormMainGrid%1").arg(2 + 2 * z)});
    l.Columns.push_back({ColumnRole::Direction, z, QStringLiteral("FormMainGrid%1").arg(3 + 2 * z)});
  }
  l.Columns.push_back({ColumnRole::Speed, 0, QStringLiteral("FormMainGrid8")});
  l.Columns.push_back({ColumnRole::StayTime, 0, QStringLiteral("FormMainGrid9")});
  if (viewSchTime) l.Columns.push_back({ColumnRole::DisplayTime, 0, QStringLiteral("FormMainGrid10")});
  return l;
}

GridColumn ScheduleGridLayout::column(int c) const {
  // An index outside the layout yields a default GridColumn instead of reading past Columns.
  return c >= 0 && c < columnCount() ? Columns[c] : GridColumn{};
}

int ScheduleGridLayout::columnOf(ColumnRole role, int zone) const {
  for (int c = 0; c < columnCount(); ++c) {
    if (Columns[c].Role == role && Columns[c].Zone == zone) return c;
  }
  // Returns -1 when no column matches, for example the Effect column of zone 2 in a one-zone
  // layout.
  return -1;
}

ScheduleGridLayout MainScheduleGridLayout() {
  // Without the main window the layout falls back to one zone and no display time column.
  if (!FormMain) return ScheduleGridLayout::For(1, false);
  return ScheduleGridLayout::For(FormMain->Settings.Main.FormWidth, FormMain->Settings.User.FlagViewSchTime != 0);
}

namespace {
QByteArray windowBytes(const DisplayWindow& w) {
  // The window is packed as 9 bytes: OffDays, then the four start bytes, then the four end bytes.
  // DisplayWindowOfCell unpacks the same order.
  QByteArray b(9, '\0');
  b[0] = static_cast<char>(w.OffDays);
  for (int i = 0; i < 4; ++i) {
    b[1 + i] = static_cast<char>(w.WindowStart[i]);
    b[5 + i] = static_cast<char>(w.WindowEnd[i]);
  }
  return b;
}

// The kept integer of a cell while its text is still the one the value shows.
template <typename TextOf>
std::optional<int> keptValue(const GridCell& cell, TextOf textOf) {
  // Only an int value counts; an empty value or one of another type makes the caller fall back to
  // the text.
  if (cell.Value.typeId() != QMetaType::Int) return std::nullopt;
  const int value = cell.Value.toInt();
  // If the text no longer matches what the value renders to, the cell was edited and the stored
  // value is stale.
  if (textOf(value) != cell.Text) return std::nullopt;
  return value;
}
}  // namespace

GridCell NumberCell(int32_t number) { return {QString::number(number), {}}; }
GridCell EffectCell(const ScheduleVocabulary& v, int effect) { return {EffectText(v, effect), effect}; }
GridCell DirectionCell(const ScheduleVocabulary& v, int direction) { return {DirectionText(v, direction), direction}; }
GridCell SpeedCell(const ScheduleVocabulary& v, int32_t speed) { return {SpeedText(v, speed), speed}; }
GridCell StayTimeCell(int32_t seconds) { return {StayTimeText(seconds), seconds}; }
GridCell DisplayWindowCell(const DisplayWindow& w) { return {DisplayWindowText(w), windowBytes(w)}; }

void SetGridCell(QTableWidget& grid, int row, int column, const GridCell& cell) {
  QTableWidgetItem* item = grid.item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid.setItem(row, column, item);
  }
  item->setText(cell.Text);
  // An existing item is reused, and its text and value are always replaced together so they stay
  // consistent.
  item->setData(kCellValueRole, cell.Value);
}

GridCell GridCellAt(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  if (!item) return {};
  return {item->text(), item->data(kCellValueRole)};
}

void WriteGridRow(QTableWidget& grid, int row, const std::vector<GridCell>& cells) {
  // Cells beyond the grid's column count are dropped, and a shorter list leaves the rest of the
  // row's cells untouched.
  for (int c = 0; c < static_cast<int>(cells.size()) && c < grid.columnCount(); ++c) SetGridCell(grid, row, c, cells[c]);
}

std::vector<GridCell> RecordCells(const ScheduleRow& record, const ScheduleGridLayout& layout,
                                  const ScheduleVocabulary& v, const QString& contentText) {
  std::vector<GridCell> cells;
  for (const GridColumn& col : layout.Columns) {
    // Each column's Zone indexes record.Zones; columns that are not per zone carry zone 0.
    const EffectZone& zone = record.Zones[col.Zone];
    switch (col.Role) {
      case ColumnRole::Number: cells.push_back(NumberCell(record.RowNumber)); break;
      case ColumnRole::Content: cells.push_back({contentText, {}}); break;
      case ColumnRole::Effect: cells.push_back(EffectCell(v, zone.Effect)); break;
      case ColumnRole::Direction: cells.push_back(DirectionCell(v, zone.Direction)); break;
      // Speed and stay time are shared by the row and come from zone 0 only.
      case ColumnRole::Speed: cells.push_back(SpeedCell(v, record.Zones[0].Speed)); break;
      case ColumnRole::StayTime: cells.push_back(StayTimeCell(record.Zones[0].StayTime)); break;
      case ColumnRole::DisplayTime: cells.push_back(DisplayWindowCell(record.Window)); break;
      case ColumnRole::None: cells.push_back({}); break;
    }
  }
  return cells;
}

std::vector<GridCell> NewRowCells(const ScheduleGridLayout& layout, const ScheduleVocabulary& v, int32_t number,
                                  const QString& contentText, const QString& speedText, const QString& stayTimeText) {
  constexpr int kNoEffect = 0;
  // In a new row only zone 0 gets a real effect and direction; the later zones get -1.
  constexpr int kDirectionNone = 23;
  std::vector<GridCell> cells;
  for (const GridColumn& col : layout.Columns) {
    switch (col.Role) {
      case ColumnRole::Number: cells.push_back(NumberCell(number)); break;
      case ColumnRole::Content: cells.push_back({contentText, {}}); break;
      case ColumnRole::Effect: cells.push_back(EffectCell(v, col.Zone == 0 ? kNoEffect : -1)); break;
      case ColumnRole::Direction: cells.push_back(DirectionCell(v, col.Zone == 0 ? kDirectionNone : -1)); break;
      case ColumnRole::Speed: {
        const auto speed = ParseSpeedText(v, speedText);
        // The speed text is kept as given, and a value is stored only when it parses. An
        // unparseable text therefore leaves an empty value and is parsed again when read.
        cells.push_back({speedText, speed ? QVariant(*speed) : QVariant()});
        break;
      }
      case ColumnRole::StayTime: {
        const auto stay = ParseStayTimeText(v, stayTimeText);
        cells.push_back({stayTimeText, stay ? QVariant(*stay) : QVariant()});
        break;
      }
      case ColumnRole::DisplayTime: cells.push_back(DisplayWindowCell({})); break;
      case ColumnRole::None: cells.push_back({}); break;
    }
  }
  return cells;
}

QString NewScheduleContentText(const ScheduleVocabulary& v) {
  // A new row's content is the FirstInformation kind name followed by '-'.
  return KindNameText(v, ContentKind::FirstInformation) + QLatin1Char('-');
}

int EffectOfCell(const ScheduleVocabulary& v, const GridCell& cell) {
  if (const auto kept = keptValue(cell, [&](int e) { return EffectText(v, e); })) return *kept;
  // Without a valid stored value, the text is looked up in the vocabulary's effect list.
  return LookupVocabularyIndex(v, cell.Text, EffectList);
}

int DirectionOfCell(const ScheduleVocabulary& v, const GridCell& cell) {
  if (const auto kept = keptValue(cell, [&](int d) { return DirectionText(v, d); })) return *kept;
  return LookupVocabularyIndex(v, cell.Text, DirectionList);
}

std::optional<int32_t> SpeedOfCell(const ScheduleVocabulary& v, const GridCell& cell) {
  if (const auto kept = keptValue(cell, [&](int s) { return SpeedText(v, s); })) return *kept;
  return ParseSpeedText(v, cell.Text);
}

std::optional<int32_t> StayTimeOfCell(const ScheduleVocabulary& v, const GridCell& cell) {
  if (const auto kept = keptValue(cell, [](int t) { return StayTimeText(t); })) return *kept;
  return ParseStayTimeText(v, cell.Text);
}

DisplayWindow DisplayWindowOfCell(const GridCell& cell) {
  // The stored bytes are used only when they are exactly 9 bytes long and still render to the
  // cell's text; otherwise the text is parsed.
  if (cell.Value.typeId() == QMetaType::QByteArray) {
    const QByteArray b = cell.Value.toByteArray();
    if (b.size() == 9) {
      DisplayWindow w;
      w.OffDays = static_cast<uint8_t>(b[0]);
      for (int i = 0; i < 4; ++i) {
        w.WindowStart[i] = static_cast<uint8_t>(b[1 + i]);
        w.WindowEnd[i] = static_cast<uint8_t>(b[5 + i]);
      }
      if (DisplayWindowText(w) == cell.Text) return w;
    }
  }
  return ParseDisplayWindowText(cell.Text);
}
