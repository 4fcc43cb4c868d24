// The server data file's conversion, byte for byte as the board receives it.
#include "servertext/serverconvert.h"

#include <QFile>
#include <QFileInfo>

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

bool IsColour(const QByteArray& x) {
  return x.size() == 2 && x[0] == '/' && QByteArray("RrGgYy").contains(x[1]);
}

char ColourDigit(char code) {
  switch (code) {
    case 'R':
    case 'r':
      return '1';
    case 'G':
    case 'g':
      return '2';
    default:
      return '3';
  }
}

void RemoveLineBreaks(QByteArray& text) {
  for (;;) {
    qsizetype at = text.indexOf("\r\r\n");
    if (at >= 0) {
      text.remove(at, 3);
      continue;
    }
    at = text.indexOf("\r\n");
    if (at < 0) return;
    text.remove(at, 2);
  }
}

uint8_t Low(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF); }

uint8_t EmergencyMainEffect(int32_t e) {
  if (e == 10) return 0xF0;
  if (e < 5) return Low(0x80 + e);
  return Low(e - 5);
}

}  // namespace

ConvertedText ConvertServerText(const QByteArray& text, int pageLength) {
  const int P = pageLength;
  QByteArray D = text;
  QByteArray C = text;

  // Sequences, in their order in D; the first one that is none ends the handling.
  for (qsizetype handled = 0; handled < D.size(); ++handled) {
    const qsizetype slash = D.indexOf('/');
    const qsizetype at = slash >= 0 ? slash : 0;
    const QByteArray x = D.mid(at, 2);
    if (x == "//") {
      D.replace(D.indexOf("//"), 2, "|");
      C.replace(C.indexOf("//"), 2, "|");
    } else if (x == "/N" || x == "/n") {
      const qsizetype k = P - (at % P);
      D.remove(at, 2);
      D.insert(at, QByteArray(k, ' '));
      const qsizetype inC = C.indexOf(x);
      if (inC >= 0) {
        C.insert(inC, QByteArray(k, ' '));
        C.remove(inC + k, 2);
      }
    } else if (IsColour(x)) {
      D.remove(at, 2);
    } else {
      break;
    }
  }
  D.replace('|', '/');
  RemoveLineBreaks(D);
  RemoveLineBreaks(C);

  // One colour digit per character up to the first "/" that is no colour sequence.
  QByteArray K;
  char c = '3';
  for (qsizetype round = 0, rounds = C.size(); round < rounds; ++round) {
    const qsizetype q = C.indexOf('/');
    if (q < 0) {
      K.append(C.size(), c);
      break;
    }
    const QByteArray y = C.mid(q, 2);
    if (!IsColour(y)) break;
    K.append(q, c);
    C.remove(0, q + 2);
    c = ColourDigit(y[1]);
  }

  const qsizetype l0 = TrimRightControls(D).size();
  ConvertedText out;
  out.n = static_cast<int>((l0 + P - 1) / P * P);
  out.colours = QByteArray(out.n, '\3');
  for (qsizetype i = 0; i < std::min<qsizetype>(K.size(), out.n); ++i) out.colours[i] = static_cast<char>(K[i] - '0');
  out.data = QByteArray(out.n, ' ');
  for (qsizetype i = 0; i < l0; ++i)
    if (D[i] != '\0') out.data[i] = D[i];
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
