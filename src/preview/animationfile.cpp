// The animation file reader.
#include "preview/animationfile.h"

#include <QFile>

namespace {
// Reads a little-endian u16; the caller must keep at + 1 inside the bytes.
uint16_t U16At(const QByteArray& bytes, int64_t at) {
  return uint16_t(uint8_t(bytes.at(at)) | (uint8_t(bytes.at(at + 1)) << 8));
}
}  // namespace

// The frame's delay is the two bytes just before its planes.
uint16_t AnimationFile::delayOf(int k) const { return U16At(Data, planesAt(k) - 2); }

std::optional<AnimationFile> AnimationFile::Parse(const QByteArray& bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  AnimationFile file;
  file.FrameCount = U16At(bytes, 0);
  file.Width = U16At(bytes, 2);
  file.Height = U16At(bytes, 4);
  const int64_t modules = int64_t(file.Width) * file.Height;
  // The width and height are multiplied in 64 bits, so 65535 × 65535 cannot overflow before the
  // check.
  if (file.FrameCount == 0 || modules == 0 || modules > kMaxModules) return std::nullopt;
  // Example: a width of 2 and a height of 1 give planes of 64 bytes and records of 130 bytes. A
  // 300-byte file holds 270 bytes of records, which is 2 whole frames, so a header count of 5
  // leaves 2 playable frames.
  const int64_t whole = (bytes.size() - kHeaderBytes) / file.frameRecordBytes();
  file.PlayableFrames = int(std::min<int64_t>(whole, file.FrameCount));
  if (file.PlayableFrames == 0) return std::nullopt;
  file.Data = bytes;
  return file;
}

std::optional<AnimationFile> AnimationFile::Load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(f.readAll());
}
