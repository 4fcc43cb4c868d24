#pragma once
// The frame-list file: an ordered list of board-size pictures that play one after another.
// Text in code page 949, one line per node, each ended by CR LF (the last one too): line 1 the
// list's name, then one line per frame, a TAB and the picture's full path. The number of
// leading TAB or blank characters of a line gives its depth (0 the name, 1 a frame).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct FrameList {
  QString Name;
  QStringList Frames;  // the pictures' paths, in play order

  bool operator==(const FrameList&) const = default;
};

namespace FrameListFile {

// Files larger than this are not frame lists (a list of 10 000 frames stays far below it).
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// The file's bytes; nothing (with the reason) when a name or path has a character code page
// 949 cannot hold.
std::optional<QByteArray> Encode(const FrameList& list, QString* error = nullptr);

// The list in the bytes; nothing when they are not a frame list: binary bytes (a NUL or other
// control character, bytes that form no code page 949 character, as in the animation files
// that share the ".ovl" extension), no name line, a line deeper than a frame or an empty one
// between the frames.
std::optional<FrameList> Decode(const QByteArray& bytes);

// Where a frame's picture is: the path as written when it exists; otherwise, for lists made
// on another machine, a picture of the same file name in `imageFolder`; "" when neither exists.
QString LocateFrame(const QString& written, const QString& imageFolder);

}  // namespace FrameListFile
