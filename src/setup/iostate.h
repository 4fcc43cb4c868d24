#pragma once
// The I/O state table of the board rows: 256 records of 28 bytes (byte 0 the row's check flag,
// bytes 1 to 27 the payload of the board's last I/O state reply), its file IOStateData.dat in
// the Sys folder, and the marks and texts the survey grid shows of a record.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace iostate {

inline constexpr int kRecordSize = 28;
inline constexpr int kRows = 256;
inline constexpr int kFileSize = kRecordSize * kRows;  // 7168
static_assert(kFileSize == 7168, "IOStateData.dat holds 256 records of 28 bytes");

using Record = std::array<uint8_t, kRecordSize>;
using Table = std::vector<Record>;

// The grid's columns: 0 number, 1 check box, 2 board name, 3-7 fans, 8-12 doors, 13-16 power
// supplies, 17 temperature.
inline constexpr int kColumnCount = 18;
inline constexpr int kColCheck = 1;
inline constexpr int kColName = 2;
inline constexpr int kColFirstState = 3;
inline constexpr int kColLastState = 16;
inline constexpr int kColTemp = 17;

// The record byte a state column shows (fans 1-5, doors 11-15, power 17-20); -1 for the others.
int RecordByteOfColumn(int column);
// A state byte '0' means in order ("O"); any other value, zero included, is "X".
bool StateInOrder(uint8_t b);
QString StateMark(uint8_t b);
// The temperature text of bytes 23 to 27: up to the first zero byte, trailing blanks cut.
QString TemperatureText(const Record& record);

// The file image: the records back to back.
QByteArray Image(const Table& table);
// Reads up to 7168 bytes of the file into a cleared table (a shorter file leaves the rest
// zero). False, with the table unchanged, when the file is missing, empty or unreadable.
bool LoadImage(const QString& path, Table& table);

}  // namespace iostate
