/*
 * Keeps the grid's board rows and the board table's records in step: grid row r pairs with record
 * r - 1, so adding, deleting and duplicating a row shift both together. New rows start from
 * default cells whose texts storeNewRowFields copies into a fresh record, and loaded records
 * become cells through CellsOfRecord. SizeCellText builds the size cell that SizeCellWidth and
 * SizeCellHeight split again, so all three must agree on its layout.
 */
#include "link/boardgrid.h"

#include "link/boardcommands.h"
#include "platform/ansitext.h"

using boardcmd::TrimRightBlanks;

namespace {

// 1 + 20 + 20 + 1 + 1 + 30 + 10 + 1 = 84, the widths of the fields before ModuleWidthText in
// serialize order.
constexpr int kSizeTextOffset = 84;  // ModuleWidthText, where the size cell's text starts

const QString kFirstPort = QStringLiteral("COM1");
const QString kFirstBaud = QStringLiteral("115200");
const QString kLanPort = QStringLiteral("5000");
const QString kDefaultDescription = QStringLiteral("QIRA Board");
const QString kWidthDigits = QStringLiteral("06");
const QString kHeightDigits = QStringLiteral("02");

// The size cell of a loaded record: the text from ModuleWidthText up to its first zero byte
// (it runs on into the description when both size fields are full).
QString loadedSizeCell(const BoardRecord& record, const SizeUnits& units) {
  // Width "06", height "02" and description "QIRA Board" give "0602QIRA Board", of which only the
  // first four characters count; a width of "6" followed by a zero byte ends the text at "6" and
  // leaves the height empty.
  QByteArray bytes = record.serialize().mid(kSizeTextOffset);
  if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
  const QString text = AnsiText::decode(bytes);
  return SizeCellText(text.left(2), text.mid(2, 2), units);
}

// The record fields a new row takes from its cells, trailing blanks cut. A text without a
// code page 949 form leaves its field empty; the next save refuses it.
void storeNewRowFields(BoardRecord& r, const BoardCells& cells) {
  BoardRecord::setText(r.BoardName, TrimRightBlanks(cells[ColName]));
  BoardRecord::setText(r.GroupName, TrimRightBlanks(cells[ColGroup]));
  BoardRecord::setText(r.ComOrIp, TrimRightBlanks(cells[ColComOrIp]));
  BoardRecord::setText(r.BaudOrPort, TrimRightBlanks(cells[ColBaudOrPort]));
  BoardRecord::setText(r.BoardAddr, TrimRightBlanks(cells[ColAddr]));
}

// The cells of a new row that do not depend on the row before it.
BoardCells newRowCells(int r, const QString& widthDigits, const NewRowDefaults& d) {
  BoardCells c;
  c[ColNumber] = QString::number(r);
  // Row 1 is named QIRA00, row 12 QIRA11.
  c[ColName] = QStringLiteral("QIRA") + TwoDigits(r - 1);
  c[ColGroup] = d.firstGroup;
  c[ColConnected] = QLatin1String(kDisconnectText);
  c[ColComOrIp] = kFirstPort;
  c[ColBaudOrPort] = kFirstBaud;
  c[ColDdns] = QLatin1String(kFalseText);
  c[ColSize] = SizeCellText(widthDigits, kHeightDigits, d.units);
  c[ColAddr] = TwoDigits(d.addrStartNo);
  c[ColDescription] = kDefaultDescription;
  return c;
}

}  // namespace

// 7 gives "07", 123 gives "123", and -3 gives "-3".
QString TwoDigits(int value) {
  return (value >= 0 && value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

QString SizeCellText(const QString& widthDigits, const QString& heightDigits, const SizeUnits& units) {
  return widthDigits + units.width + QLatin1Char(' ') + heightDigits + units.height;
}

QString SizeCellWidth(const QString& cell) { return cell.left(2); }

QString SizeCellHeight(const QString& cell, const SizeUnits& units) {
  // For "06W 02H" with unit "H": 7 - 1 - 2 = 4, giving "02"; the clamp keeps a short cell from a
  // negative start.
  const qsizetype start = std::max<qsizetype>(0, cell.size() - units.height.size() - 2);
  return cell.mid(start, 2);
}

void BoardGrid::renumber() {
  for (int r = 1; r <= boardRows(); ++r) row(r)[ColNumber] = QString::number(r);
}

// Only the address and description are trimmed; storeText treats a text equal to its field with or
// without trailing blanks as unchanged, so saving these cells keeps the bytes as read.
BoardCells CellsOfRecord(const BoardRecord& record, int r, const SizeUnits& units) {
  BoardCells c;
  c[ColNumber] = QString::number(r);
  c[ColName] = record.name();
  c[ColGroup] = record.group();
  c[ColConnected] = QLatin1String(record.Connected ? kConnectText : kDisconnectText);
  c[ColComOrIp] = record.portOrHost();
  c[ColBaudOrPort] = record.baudOrPortText();
  c[ColDdns] = QLatin1String(record.UseDdns ? kTrueText : kFalseText);
  c[ColSize] = loadedSizeCell(record, units);
  c[ColAddr] = TrimRightBlanks(record.addressText());
  c[ColDescription] = TrimRightBlanks(record.description());
  return c;
}

bool AddBoardRow(BoardGrid& grid, BoardTableArray& table, const NewRowDefaults& defaults) {
  // The limit of 99 keeps table[r - 1] inside the 100 records.
  if (grid.boardRows() >= kMaxAddedBoardRows) return false;
  const int r = grid.boardRows() + 1;
  BoardCells cells = newRowCells(r, kWidthDigits, defaults);
  BoardRecord record;
  if (r > 1) {
    const BoardRecord& previous = table[static_cast<size_t>(r - 2)];
    record.LinkKind = previous.LinkKind;
    if (previous.LinkKind == BoardRecord::LinkLan) {
      cells[ColComOrIp] = NextLanAddress(grid.cell(r - 1, ColComOrIp));
      cells[ColBaudOrPort] = kLanPort;
    }
    if (const std::optional<int32_t> n = DecimalNumber(grid.cell(r - 1, ColNumber)))
      cells[ColNumber] = QString::number(*n + 1);
  }
  record.Selected = 1;
  storeNewRowFields(record, cells);
  grid.rows.push_back(cells);
  table[static_cast<size_t>(r - 1)] = record;
  grid.current = r;
  return true;
}

bool DeleteBoardRow(BoardGrid& grid, BoardTableArray& table) {
  const int n = grid.boardRows();
  if (n == 0) return false;
  // A current row of 0 or past the end counts as row 1 or the last row; deleting row 3 of 3 leaves
  // row 2 current.
  const int c = std::clamp(grid.current, 1, n);
  // The records of the rows below move up; the last record stays where it was.
  for (int i = c - 1; i < n - 1; ++i) table[static_cast<size_t>(i)] = table[static_cast<size_t>(i + 1)];
  grid.rows.erase(grid.rows.begin() + (c - 1));
  grid.renumber();
  grid.current = std::min(c, grid.boardRows());
  return true;
}

bool DuplicateBoardRow(BoardGrid& grid, BoardTableArray& table) {
  const int n = grid.boardRows();
  if (n == 0 || n >= kMaxAddedBoardRows) return false;
  const int c = std::clamp(grid.current, 1, n);
  // Records c .. n - 1 move down one, from the end so that none is overwritten before it is
  // copied: with n 3 and c 1, record 2 goes to 3, 1 to 2, then 0 to 1. Below 99 rows, index n
  // stays inside the table.
  for (int i = n; i > c; --i) table[static_cast<size_t>(i)] = table[static_cast<size_t>(i - 1)];
  table[static_cast<size_t>(c)] = table[static_cast<size_t>(c - 1)];
  grid.rows.insert(grid.rows.begin() + c, grid.row(c));
  grid.renumber();
  grid.current = c + 1;
  return true;
}

void ToggleBoardTick(BoardTableArray& table, int r) {
  BoardRecord& record = table[static_cast<size_t>(r - 1)];
  record.Selected = record.Selected == 0 ? 1 : 0;
}

void SetAllBoardTicks(const BoardGrid& grid, BoardTableArray& table, bool ticked) {
  for (int r = 1; r <= grid.boardRows(); ++r) table[static_cast<size_t>(r - 1)].Selected = ticked ? 1 : 0;
}

QString NextLanAddress(const QString& address) {
  // Any other dot count returns the text as it is, as does "10.0.0." with no number after its last
  // dot.
  if (address.count(QLatin1Char('.')) != 3) return address;
  const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
  const std::optional<int32_t> last = DecimalNumber(address.mid(dot + 1));
  if (!last) return address;
  return address.left(dot + 1) + QString::number(qint64(*last) + 1);
}

void BuildDefaultBoardList(BoardGrid& grid, BoardTableArray& table, const NewRowDefaults& defaults,
                           int widthModules) {
  table.fill(BoardRecord{});
  const QString widthDigits = TwoDigits(widthModules);
  grid.rows.assign(1, newRowCells(1, widthDigits, defaults));
  grid.current = 1;
  BoardRecord& record = table[0];
  record.Selected = 1;
  storeNewRowFields(record, grid.row(1));
  // storeNewRowFields leaves the size fields alone, so they are set here.
  BoardRecord::setText(record.ModuleWidthText, widthDigits);
  BoardRecord::setText(record.ModuleHeightText, kHeightDigits);
}
