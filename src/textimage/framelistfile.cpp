/*
 * Writes a FrameList as CR LF ended code page 949 lines and reads it back, screening out binary
 * files before any decoding, and finds each frame's picture on this machine or in an image folder.
 */
#include "textimage/framelistfile.h"

#include <QFileInfo>

#include "platform/ansitext.h"
#include "textimage/filenames.h"

namespace FrameListFile {

std::optional<QByteArray> Encode(const FrameList& list, QString* error) {
  QByteArray bytes;
  // The first text that cannot be encoded ends the whole encoding; error is left as
  // AnsiText::encode set it.
  auto line = [&](const QString& text) {
    const std::optional<QByteArray> encoded = AnsiText::encode(text, error);
    if (!encoded) return false;
    bytes += *encoded;
    bytes += "\r\n";
    return true;
  };
  if (!line(list.Name)) return std::nullopt;
  for (const QString& frame : list.Frames)
    if (!line(QLatin1Char('\t') + frame)) return std::nullopt;
  return bytes;
}

std::optional<FrameList> Decode(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxFileSize) return std::nullopt;
  // Bytes are screened before decoding: any control byte other than TAB, CR and LF, or a DEL,
  // marks a binary file.
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\r' && c != '\n') return std::nullopt;
    if (u == 0x7F) return std::nullopt;
  }
  const QString text = AnsiText::decode(bytes);
  // A replacement character in the decoded text means some bytes formed no code page 949
  // character.
  if (text.contains(QChar(0xFFFD))) return std::nullopt;
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  FrameList list;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Only a CR just before the LF is a line end; a CR anywhere else in a line rejects the file.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.contains(QLatin1Char('\r'))) return std::nullopt;
    int depth = 0;
    while (depth < line.size() && (line[depth] == QLatin1Char('\t') || line[depth] == QLatin1Char(' '))) ++depth;
    const QString content = line.mid(depth);
    if (i == 0) {
      if (depth != 0 || content.trimmed().isEmpty()) return std::nullopt;
      list.Name = content;
    } else {
      if (depth != 1 || content.trimmed().isEmpty()) return std::nullopt;
      list.Frames << content;
    }
  }
  if (lines.isEmpty()) return std::nullopt;
  return list;
}

QString LocateFrame(const QString& written, const QString& imageFolder) {
  if (written.isEmpty()) return QString();
  // A written path that exists is used as it is; otherwise only its last component, cut at "\" as
  // well as "/", is tried in imageFolder, and only when IsBareName accepts it.
  if (QFileInfo(written).isFile()) return written;
  const QString name = FileNames::NamePart(written);
  if (!FileNames::IsBareName(name)) return QString();
  const QString there = imageFolder + QLatin1Char('/') + name;
  return QFileInfo(there).isFile() ? there : QString();
}

}  // namespace FrameListFile
