#pragma once
// The board list as the registry window edits it: the cells of the board rows, the current
// row, and the row commands (add, delete, duplicate, tick). Grid row r (counted from 1; row 0
// is the header) shows board r - 1 of the board table; the records move with their rows.
#include <QString>

#include <array>
#include <vector>

#include "link/boardrecord.h"

enum BoardColumn {
  ColNumber = 0,
  ColSelect = 1,
  ColName = 2,
  ColGroup = 3,
  ColConnected = 4,
  ColComOrIp = 5,
  ColBaudOrPort = 6,
  ColDdns = 7,
  ColSize = 8,
  ColAddr = 9,
  ColDescription = 10,
  kBoardColumns = 11
};

inline constexpr char kConnectText[] = "Connect";
inline constexpr char kDisconnectText[] = "DisConnect";
inline constexpr char kTrueText[] = "TRUE";
inline constexpr char kFalseText[] = "FALSE";
// Add and Duplicate stop at this many board rows (the grid then has 100 rows with its header).
inline constexpr int kMaxAddedBoardRows = 99;

// The unit texts of the size cell: width ("열" / "W") and height ("단" / "H").
struct SizeUnits {
  QString width;
  QString height;
};

// The size cell: width digits, width unit, a blank, height digits, height unit.
QString SizeCellText(const QString& widthDigits, const QString& heightDigits, const SizeUnits& units);
// The two width characters of a size cell (its first two).
QString SizeCellWidth(const QString& cell);
// The two height characters: those before the height unit text at the end of the cell.
QString SizeCellHeight(const QString& cell, const SizeUnits& units);
// A number as two digits ("06"); larger numbers keep all their digits.
QString TwoDigits(int value);

using BoardCells = std::array<QString, kBoardColumns>;

struct BoardGrid {
  std::vector<BoardCells> rows;  // board rows: grid row r is rows[r - 1]
  int current = 0;               // the current grid row; 0 with no board row

  int boardRows() const { return static_cast<int>(rows.size()); }
  // Grid row r (1-based).
  BoardCells& row(int r) { return rows[static_cast<size_t>(r - 1)]; }
  const BoardCells& row(int r) const { return rows[static_cast<size_t>(r - 1)]; }
  QString cell(int r, int column) const { return row(r)[static_cast<size_t>(column)]; }
  // Column 0 of every row: 1 to the last row.
  void renumber();
};

// What a new row takes from the settings and texts.
struct NewRowDefaults {
  QString firstGroup;  // the first group's name
  int addrStartNo = 1;
  SizeUnits units;
};

// The cells a record shows when it is loaded into row r.
BoardCells CellsOfRecord(const BoardRecord& record, int r, const SizeUnits& units);

// Appends a board row with the defaults and makes it current; nothing when the grid already
// has kMaxAddedBoardRows board rows (false then).
bool AddBoardRow(BoardGrid& grid, BoardTableArray& table, const NewRowDefaults& defaults);
// Deletes the current row; the rows below move up with their records. False with no board row.
bool DeleteBoardRow(BoardGrid& grid, BoardTableArray& table);
// Inserts a copy of the current row, cells and whole record, below it and makes it current.
bool DuplicateBoardRow(BoardGrid& grid, BoardTableArray& table);
// Flips Selected of board row r (0 becomes 1, anything else 0).
void ToggleBoardTick(BoardTableArray& table, int r);
// Sets Selected of every board row.
void SetAllBoardTicks(const BoardGrid& grid, BoardTableArray& table, bool ticked);

// A LAN address with its last number raised by one: a text of exactly three dots whose part
// after the third dot is a decimal integer gets that integer plus one (no wrap, 255 gives 256);
// any other text comes back unchanged.
QString NextLanAddress(const QString& address);

// The one-board list built when no list can be loaded: row 1 and record 0, the other 99
// records zero. widthModules 6 at window creation, 8 from the menu item.
void BuildDefaultBoardList(BoardGrid& grid, BoardTableArray& table, const NewRowDefaults& defaults,
                           int widthModules);
