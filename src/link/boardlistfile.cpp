/*
 * Moves the board list between a .ssf file and the grid with its board table. Reading parses each
 * whole record into the table and builds its row through CellsOfRecord, and it replaces the grid
 * only after every byte has been read. Writing checks every row first (no empty cell in columns 2
 * to 9, every text in code page 949) and only then copies the cells into the existing records and
 * writes their bytes through AtomicFile.
 */
#include "link/boardlistfile.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include "link/boardcommands.h"
#include "platform/ansitext.h"

using boardcmd::TrimRightBlanks;

namespace {

// These cells are stored as record text and so are checked for code page 949; Connected and DDNS
// become flag bytes instead.
constexpr int kTextColumns[] = {ColName, ColGroup, ColComOrIp, ColBaudOrPort, ColSize, ColAddr, ColDescription};

bool emptyCell(const QString& cell) { return cell.isEmpty() || cell == QLatin1String(" "); }

// The cells of one row into its record. Every text has been checked to fit code page 949.
void storeCells(BoardRecord& r, const BoardCells& c, const SizeUnits& units) {
  BoardRecord::setText(r.BoardName, c[ColName]);
  BoardRecord::setText(r.GroupName, c[ColGroup]);
  // Only the exact trimmed text Connect or TRUE sets the flag; an empty or any other text gives 0.
  r.Connected = TrimRightBlanks(c[ColConnected]) == QLatin1String(kConnectText) ? 1 : 0;
  BoardRecord::setText(r.ComOrIp, c[ColComOrIp]);
  BoardRecord::setText(r.BaudOrPort, c[ColBaudOrPort]);
  r.UseDdns = TrimRightBlanks(c[ColDdns]) == QLatin1String(kTrueText) ? 1 : 0;
  BoardRecord::setText(r.ModuleWidthText, SizeCellWidth(c[ColSize]));
  BoardRecord::setText(r.ModuleHeightText, SizeCellHeight(c[ColSize], units));
  BoardRecord::setText(r.BoardAddr, c[ColAddr]);
  BoardRecord::setText(r.Description, c[ColDescription]);
}

}  // namespace

BoardListLoad ReadBoardListFile(const QString& path, BoardGrid& grid, BoardTableArray& table,
                                const SizeUnits& units) {
  BoardListLoad result;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return result;
  const qint64 size = file.size();
  if (size <= 0) return result;
  // A 500-byte file holds 2 whole records (436 bytes); the other 64 bytes are ignored and whole
  // stays false.
  result.fileRecords = static_cast<int>(std::min<qint64>(size / BoardRecord::kSize, INT32_MAX));
  const int n = std::min(result.fileRecords, kBoardTableSize);
  const QByteArray bytes = file.read(qint64(n) * BoardRecord::kSize);
  if (bytes.size() != qsizetype(n) * BoardRecord::kSize) return result;  // the file shrank or failed

  // A file of 1 to 217 bytes reaches here with n 0: the grid empties and current becomes 0.
  grid.rows.clear();
  for (int i = 0; i < n; ++i) {
    // Each slice is exactly kSize bytes, so parse does not return nullopt here.
    std::optional<BoardRecord> record =
        BoardRecord::parse(QByteArrayView(bytes).sliced(qsizetype(i) * BoardRecord::kSize, BoardRecord::kSize));
    // Loaded rows are ticked whatever the file stored.
    record->Selected = 1;
    table[static_cast<size_t>(i)] = *record;
    grid.rows.push_back(CellsOfRecord(*record, i + 1, units));
  }
  grid.current = n > 0 ? 1 : 0;
  result.loaded = true;
  result.count = n;
  // A file of 120 records gives count 100, whole false and truncated() true.
  result.whole = size % BoardRecord::kSize == 0 && result.fileRecords <= kBoardTableSize;
  return result;
}

bool KeepBoardListCopy(const QString& path, QString* copyPath, QString* error) {
  *copyPath = path + QStringLiteral(".bak");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  return AtomicFile::write(*copyPath, bytes, error);
}

bool BoardCellsComplete(const BoardGrid& grid, int* badRow) {
  for (int r = 1; r <= grid.boardRows(); ++r) {
    // Columns 2 to 9, so the Connected and DDNS cells must be filled too; the description may be
    // empty.
    for (int col = ColName; col <= ColAddr; ++col) {
      if (emptyCell(grid.cell(r, col))) {
        if (badRow) *badRow = r;
        return false;
      }
    }
  }
  return true;
}

BoardListWriteResult WriteBoardListFile(const QString& path, const BoardGrid& grid, BoardTableArray& table,
                                        const SizeUnits& units) {
  BoardListWriteResult result;
  if (!BoardCellsComplete(grid, &result.row)) {
    result.status = BoardListWrite::EmptyCell;
    return result;
  }
  const int n = std::min(grid.boardRows(), kBoardTableSize);
  for (int r = 1; r <= n; ++r) {
    for (int col : kTextColumns) {
      if (!AnsiText::representable(grid.cell(r, col))) {
        // encode is called only for the reason it puts in result.error.
        AnsiText::encode(grid.cell(r, col), &result.error);
        result.status = BoardListWrite::Unrepresentable;
        result.row = r;
        return result;
      }
    }
  }

  QByteArray bytes;
  bytes.reserve(qsizetype(n) * BoardRecord::kSize);
  for (int r = 1; r <= n; ++r) {
    // The row's existing record is reused, so fields without a cell keep their bytes.
    BoardRecord& record = table[static_cast<size_t>(r - 1)];
    storeCells(record, grid.row(r), units);
    bytes.append(record.serialize());
  }

  if (!AtomicFile::write(path, bytes, &result.error)) result.status = BoardListWrite::FileError;
  return result;
}
