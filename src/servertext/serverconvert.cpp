// The server data file's conversion, byte for byte as the board receives it.
#include "servertext/serverconvert.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "servertext/serverpathfile.h"

namespace servertext {

using namespace textmsg;

QString FileTimeToStamp(const QDateTime& fileTime) { return fileTime.toLocalTime().toString("yyyyMMddHHmmss"); }

QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return QByteArray();
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return bytes;
}

QString BackupFileName(int board, int slot) {
  return "BackupData" + ServerSlotKey(board + 1, slot + 1).replace('-', '_') + ".dat";
}

QString PreviousCopyName(const QString& backupPath) {
  const qsizetype slash = backupPath.lastIndexOf('/');
  const qsizetype dot = backupPath.lastIndexOf('.');
  if (dot <= slash) return backupPath + ".~";
  return backupPath.left(dot + 1) + "~" + backupPath.mid(dot + 1);
}

QByteArray TrimRightControls(const QByteArray& text) {
  qsizetype n = text.size();
  while (n > 0 && static_cast<uint8_t>(text[n - 1]) <= 32) --n;
  return text.left(n);
}

namespace {

bool IsColourCode(char code) {
  switch (code) {
    case 'R':
    case 'r':
    case 'G':
    case 'g':
    case 'Y':
    case 'y':
      return true;
    default:
      return false;
  }
}

uint8_t ColourValue(char code) {
  switch (code) {
    case 'R':
    case 'r':
      return 1;
    case 'G':
    case 'g':
      return 2;
    default:
      return 3;
  }
}

// A working copy of the text in which each page fill is held as one blank and its length, so
// that a fill costs nothing until the message is written out. Its length counts every blank.
struct WorkText {
  struct Fill {
    qsizetype at;  // index of the fill's blank in bytes
    int64_t blanks;
  };
  QByteArray bytes;
  std::vector<Fill> fills;
  int64_t length = 0;

  void append(const char* from, qsizetype count) {
    bytes.append(from, count);
    length += count;
  }
  void append(char byte) {
    bytes.append(byte);
    ++length;
  }
  // Fills that meet become one.
  void appendFill(int64_t blanks) {
    length += blanks;
    if (!fills.empty() && fills.back().at == bytes.size() - 1) {
      fills.back().blanks += blanks;
      return;
    }
    fills.push_back({bytes.size(), blanks});
    bytes.append(' ');
  }
  // The number of characters byte i stands for.
  int64_t width(qsizetype i, size_t& nextFill) const {
    if (nextFill < fills.size() && fills[nextFill].at == i) return fills[nextFill++].blanks;
    return 1;
  }
};

// Line breaks out, in place: every CR CR LF, also one that the removal of another forms, then
// every CR LF. Removing the first one again and again until none is left comes to the same text.
void RemoveLineBreaks(WorkText& t) {
  char* const b = t.bytes.data();
  const qsizetype size = t.bytes.size();
  qsizetype w = 0;
  size_t read = 0, kept = 0;
  for (qsizetype i = 0; i < size; ++i) {
    if (read < t.fills.size() && t.fills[read].at == i) t.fills[kept++] = {w, t.fills[read++].blanks};
    b[w++] = b[i];
    if (b[w - 1] == '\n' && w >= 3 && b[w - 2] == '\r' && b[w - 3] == '\r') w -= 3;
  }
  const qsizetype firstPass = w;
  w = 0;
  read = 0;
  for (qsizetype i = 0; i < firstPass; ++i) {
    if (read < kept && t.fills[read].at == i) t.fills[read++].at = w;
    if (b[i] == '\r' && i + 1 < firstPass && b[i + 1] == '\n')
      ++i;
    else
      b[w++] = b[i];
  }
  t.length -= size - w;
  t.bytes.truncate(w);
  t.fills.resize(kept);
}

uint8_t Low(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF); }

uint8_t EmergencyMainEffect(int32_t e) {
  if (e == 10) return 0xF0;
  if (e < 5) return Low(0x80 + e);
  return Low(e - 5);
}

}  // namespace

ConvertedText ConvertServerText(const QByteArray& text, int pageLength, int maxCount) {
  ConvertedText out;
  const int64_t P = pageLength;
  if (P <= 0) return out;
  // The most characters a message of whole pages within maxCount can hold.
  const int64_t room = maxCount < 0 ? -1 : maxCount / P * P;
  const char* const bytes = text.constData();
  const qsizetype size = text.size();

  // The display text D and the colour text C. A lower bound of the message's length is kept as
  // D grows: the characters up to D's last visible one, less the line breaks that may go.
  WorkText D, C;
  const size_t slashes = static_cast<size_t>(std::count(text.cbegin(), text.cend(), '/'));
  for (WorkText* t : {&D, &C}) {
    t->bytes.reserve(size);  // a sequence never takes more bytes than it had
    t->fills.reserve(slashes);
  }
  int64_t kept = 0, visible = 0;
  const auto account = [&](const char* from, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
      const auto b = static_cast<uint8_t>(from[i]);
      if (b != '\r' && b != '\n') ++kept;
      if (b > 32) visible = kept;
    }
  };
  const auto tooLong = [&] { return visible > room; };

  // Sequences, in their order in D; the first one that is none ends the handling, and so does
  // D becoming no longer than the number handled.
  qsizetype next = 0;  // first byte of text not yet in D and C
  for (int64_t handled = 0; handled < D.length + (size - next); ++handled) {
    const void* found = std::memchr(bytes + next, '/', static_cast<size_t>(size - next));
    if (!found) break;
    const qsizetype slash = static_cast<const char*>(found) - bytes;
    D.append(bytes + next, slash - next);
    C.append(bytes + next, slash - next);
    account(bytes + next, slash - next);
    next = slash;
    if (slash + 1 >= size) break;
    const char code = bytes[slash + 1];
    if (code == '/') {
      D.append('|');
      C.append('|');
      account("|", 1);
    } else if (code == 'N' || code == 'n') {
      const int64_t blanks = P - D.length % P;
      D.appendFill(blanks);
      C.appendFill(blanks);
      kept += blanks;
    } else if (IsColourCode(code)) {
      C.append(bytes + slash, 2);
    } else {
      break;
    }
    next = slash + 2;
    if (tooLong()) break;
  }
  if (!tooLong()) {
    D.append(bytes + next, size - next);
    C.append(bytes + next, size - next);
    account(bytes + next, size - next);
  }
  if (tooLong()) {
    out.tooLong = true;
    return out;
  }
  RemoveLineBreaks(D);
  RemoveLineBreaks(C);

  // The message: D up to its last visible character, in whole pages.
  qsizetype last = D.bytes.size();
  while (last > 0 && static_cast<uint8_t>(D.bytes[last - 1]) <= 32) --last;
  int64_t l0 = 0;
  size_t fill = 0;
  for (qsizetype i = 0; i < last; ++i) l0 += D.width(i, fill);
  const int64_t n = (l0 + P - 1) / P * P;
  if (maxCount >= 0 && n > maxCount) {
    out.tooLong = true;
    return out;
  }
  out.n = static_cast<int>(n);
  out.data = QByteArray(out.n, ' ');
  int64_t at = 0;
  fill = 0;
  for (qsizetype i = 0; i < last; ++i) {
    const int64_t width = D.width(i, fill);
    const char b = D.bytes[i];
    if (width == 1 && b != '\0') out.data[static_cast<qsizetype>(at)] = b == '|' ? '/' : b;
    at += width;
  }

  // One colour digit per character of C up to its first "/" that is no colour sequence: the
  // characters before that "/" get none either.
  out.colours = QByteArray(out.n, '\3');
  int64_t coloured = 0;
  uint8_t colour = 3;
  const auto paint = [&](qsizetype from, qsizetype to, size_t& f) {
    for (qsizetype i = from; i < to && coloured < n; ++i) {
      const int64_t width = std::min(C.width(i, f), n - coloured);
      std::memset(out.colours.data() + coloured, colour, static_cast<size_t>(width));
      coloured += width;
    }
  };
  fill = 0;
  qsizetype from = 0;
  for (int64_t round = 0, rounds = C.length; round < rounds && coloured < n; ++round) {
    const void* found = std::memchr(C.bytes.constData() + from, '/', static_cast<size_t>(C.bytes.size() - from));
    if (!found) {
      paint(from, C.bytes.size(), fill);
      break;
    }
    const qsizetype q = static_cast<const char*>(found) - C.bytes.constData();
    if (q + 1 >= C.bytes.size() || !IsColourCode(C.bytes[q + 1])) break;
    paint(from, q, fill);
    colour = ColourValue(C.bytes[q + 1]);
    from = q + 2;
  }
  return out;
}

MessageHeader EmergencyHeader(const EntInfoSection& e) {
  MessageHeader h{};
  h[HdrBlock] = Low(e.YScreen) & 0x0F;
  h[HdrStyle] = static_cast<uint8_t>((e.YScreen & 0x0F) | (e.BGImage & 0x0F) << 4);
  h[HdrRepeatOrStore] = Low(ReadNumber(e.DisplayCnt, 3));
  h[HdrFlags] = static_cast<uint8_t>((e.FontSize1 & 1) | (e.FontSize2 & 1) << 1 | 0x04 | ((e.DispKind + 1) & 3) << 4 |
                                     (e.Vriable & 1) << 6);
  h[HdrSplitModules] = Low(e.LModuleCnt) & 0x0F;
  h[HdrCodeKind] = Low(e.CodeIndex);
  h[HdrSplitEffect] = 0xF0;
  h[HdrMainEffect] = EmergencyMainEffect(e.FrameMEffect);
  h[HdrSpeed] = Low(ReadNumber(e.FrameSpeed, 20));
  h[HdrHold] = Low(ReadNumber(e.FrameDelay, 2));
  h[HdrVerticalPos] = Low(e.YStartNum);
  return h;
}

MessageHeader NormalHeader(const EntInfoSection& e, int slot, const ServerPathRecord& record) {
  MessageHeader h{};
  h[HdrBlock] = Low(slot);
  h[HdrStyle] = Low(e.BGImage2);
  h[HdrRepeatOrStore] = 1;  // RAM
  h[HdrFlags] = 0x57;
  h[HdrSplitModules] = Low(e.LModuleCnt2) & 0x0F;
  h[HdrCodeKind] = Low(e.CodeIndex2);
  h[HdrSplitEffect] = 0xF0;
  h[HdrMainEffect] = MessageEffectCode(record.EffectIndex);
  h[HdrSpeed] = Low(record.SlotSpeed);
  h[HdrHold] = Low(record.DisplayTime);
  h[HdrVerticalPos] = Low(e.YStartNum2);
  return h;
}

MessageHeader EmptyEmergencyHeader(const EntInfoSection& e) {
  MessageHeader h{};
  h[HdrBlock] = Low(e.YScreen) & 0x0F;
  h[HdrStyle] = static_cast<uint8_t>(0xF0 + (e.DisEffect & 0x0F));
  h[HdrFlags] = static_cast<uint8_t>((e.FontSize1 & 1) | (e.FontSize2 & 1) << 1 | 0x04 | (e.DispKind & 3) << 4 |
                                     (e.Vriable & 1) << 6);
  h[HdrSplitEffect] = 0xF0;
  h[HdrMainEffect] = 0x80;
  return h;
}

MessageHeader EmptyNormalHeader(int slot) {
  MessageHeader h{};
  h[HdrBlock] = Low(slot);
  h[HdrStyle] = 0x3F;
  h[HdrFlags] = 0x07;
  h[HdrSplitEffect] = 0xF0;
  h[HdrMainEffect] = 0x80;
  return h;
}

std::vector<QByteArray> MeasurementLines(const QByteArray& text) {
  std::vector<QByteArray> lines;
  QByteArray rest = text;
  for (;;) {
    if (static_cast<int>(lines.size()) == kMaxMeasurementLines) break;
    const qsizetype at = rest.indexOf("\r\n");
    QByteArray line = at >= 0 ? rest.left(at) : rest;
    if (line.size() < 10) line.prepend(QByteArray(10 - line.size(), ' '));
    lines.push_back(line);
    if (at < 0) break;
    rest = rest.mid(at + 2);
  }
  return lines;
}

}  // namespace servertext
