// The I/O state image of the board rows.
#include "setup/iostate.h"

#include <QFile>

#include <algorithm>

#include "platform/ansitext.h"
#include "platform/atomicfile.h"
#include "platform/texttrim.h"
#include "shell/tformmain.h"

// The link keeps replies in the same 256 by 28 shape the file stores, so records copy across byte
// for byte.
static_assert(iostate::kRecordSize == LinkState::kIOStateRecordSize && iostate::kRows == LinkState::kIOStateRows,
              "the link's table and the file have one layout");

namespace iostate {

// Column 3 (first fan) maps to byte 1, column 8 (first door) to byte 11, and column 13 (first
// power supply) to byte 17. Bytes 6-10, 16 and 21-22 are never shown.
int RecordByteOfColumn(int column) {
  if (column >= 3 && column <= 7) return column - 2;     // fans: bytes 1..5
  if (column >= 8 && column <= 12) return column + 3;    // doors: bytes 11..15
  if (column >= 13 && column <= 16) return column + 4;   // power: bytes 17..20
  return -1;
}

bool StateInOrder(uint8_t b) { return b == '0'; }

QString StateMark(uint8_t b) { return StateInOrder(b) ? QStringLiteral("O") : QStringLiteral("X"); }

QString TemperatureText(const Record& record) {
  QByteArray bytes;
  // Stops at the first zero or at the record's end, so a five-character text needs no terminator.
  for (int k = 23; k < kRecordSize && record[static_cast<size_t>(k)] != 0; ++k)
    bytes += static_cast<char>(record[static_cast<size_t>(k)]);
  return TrimRightBlanks(AnsiText::decode(bytes));
}

QByteArray Image(const Table& table) {
  QByteArray bytes(kFileSize, '\0');
  // Rows past the table's size stay zero and rows past 256 are ignored, so the image is always
  // 7168 bytes.
  for (int r = 0; r < kRows && r < static_cast<int>(table.size()); ++r)
    std::copy(table[static_cast<size_t>(r)].begin(), table[static_cast<size_t>(r)].end(),
              bytes.begin() + static_cast<qsizetype>(r) * kRecordSize);
  return bytes;
}

bool LoadImage(const QString& path, Table& table) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(kFileSize);
  if (bytes.isEmpty()) return false;
  // The table is replaced only after a non-empty read. It always ends with 256 rows, zero where
  // the file fell short.
  table.assign(kRows, Record{});
  for (qsizetype i = 0; i < bytes.size(); ++i)
    table[static_cast<size_t>(i / kRecordSize)][static_cast<size_t>(i % kRecordSize)] = static_cast<uint8_t>(bytes[i]);
  return true;
}

}  // namespace iostate

// Written through a temporary file and a rename, so that a failed save leaves the old file.
bool TFormMain::SaveIOStateData(const QString& path) {
  return AtomicFile::write(path, iostate::Image(Link.IOStateTable));
}
