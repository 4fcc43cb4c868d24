#pragma once
// The animation file (".ovl", ".orvel"): a little-endian header (frame count, width and height
// in modules, all u16, then 24 bytes not read) at offset 0, frame records back to back from
// offset 30. A frame record is its delay (u16, ticks of the frame clock) followed by the red
// and the green plane, each width × height × 32 bytes in LedFrame bit order.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct AnimationFile {
  static constexpr int kHeaderBytes = 30;
  static constexpr int kMaxModules = 640;  // one plane slot of the board picture buffer

  uint16_t FrameCount = 0;  // as the header says
  uint16_t Width = 0;       // modules
  uint16_t Height = 0;
  int PlayableFrames = 0;   // frames wholly inside the file
  QByteArray Data;          // the whole file

  int64_t planeBytes() const { return int64_t(Width) * Height * 32; }
  int64_t frameRecordBytes() const { return 2 + 2 * planeBytes(); }
  // Offset of frame k's planes (0-based); its delay lies in the two bytes before.
  int64_t planesAt(int k) const { return kHeaderBytes + k * frameRecordBytes() + 2; }
  uint16_t delayOf(int k) const;

  // Reads an animation held in memory. A file with no frame, a size of 0 modules, more than
  // kMaxModules modules or no frame wholly inside it is refused (nullopt): it counts as missing.
  static std::optional<AnimationFile> Parse(const QByteArray& bytes);
  // Reads the file read-only; nullopt when it cannot be read or is refused.
  static std::optional<AnimationFile> Load(const QString& path);
};
