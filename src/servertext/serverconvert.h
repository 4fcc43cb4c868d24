#pragma once
// Turning the server data file, a plain text another system writes, into what the board link
// sends: an emergency message ('T'), a normal message ('S') or measurement records. Plain logic;
// the main window's BuildServerMessages puts the pieces together.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <limits>
#include <vector>

#include "messages/textmessage.h"
#include "shell/settings.h"

struct ServerPathRecord;

namespace servertext {

// A file's last-write time as the 14 digits "yyyymmddhhnnss" in the PC's local time.
QString FileTimeToStamp(const QDateTime& fileTime);

// The file's bytes up to its first zero byte; empty when it cannot be opened or read.
QByteArray ReadTextFile(const QString& path);

// "BackupData" + bb + "_" + ss + ".dat": bb = board + 1, ss = slot + 1, each "%02d" cut to two
// characters (board 99 gives "10").
QString BackupFileName(int board, int slot);
// The previous copy of a backup: "~" after the dot of its extension (BackupData01_01.~dat).
QString PreviousCopyName(const QString& backupPath);

// The text without its trailing bytes of code 0 to 32.
QByteArray TrimRightControls(const QByteArray& text);

// A message text converted for a page of pageLength bytes: "//" one "/", "/N" the rest of the
// page blank, "/R" "/G" "/Y" colours, line breaks removed, "|" shown as "/", padded to whole
// pages. colours and data hold n bytes each. The work grows with the text and the message, not
// with the number of sequences: once the message is sure to need more than maxCount bytes the
// conversion stops, with tooLong set and nothing else filled in.
struct ConvertedText {
  QByteArray colours;
  QByteArray data;
  int n = 0;
  bool tooLong = false;
};
ConvertedText ConvertServerText(const QByteArray& text, int pageLength,
                                int maxCount = std::numeric_limits<int>::max());

// The headers of messages built from the data file.
textmsg::MessageHeader EmergencyHeader(const EntInfoSection& e);
textmsg::MessageHeader NormalHeader(const EntInfoSection& e, int slot, const ServerPathRecord& record);
// The headers of the one-byte empty message (no text, outside automatic mode).
textmsg::MessageHeader EmptyEmergencyHeader(const EntInfoSection& e);
textmsg::MessageHeader EmptyNormalHeader(int slot);

// The measurement lines of a text: split at CR LF, at most 10 (further lines are ignored), each
// shorter than 10 bytes preceded by blanks up to 10 bytes.
inline constexpr int kMaxMeasurementLines = 10;
std::vector<QByteArray> MeasurementLines(const QByteArray& text);

}  // namespace servertext
