// The animation file reader.
#include <gtest/gtest.h>

#include "preview/animationfile.h"

namespace {

// A 30-byte header holds the frame count as two little-endian bytes at 0, the width at 2 and the
// height at 4. Then come framesWritten frames, each a 2-byte delay k+1 and two planes of w*h*32
// bytes, then extraBytes of filler.
QByteArray Animation(int frames, int w, int h, int framesWritten, int extraBytes = 0) {
  QByteArray bytes(30, '\0');
  bytes[0] = char(frames & 0xFF), bytes[1] = char(frames >> 8);
  bytes[2] = char(w), bytes[4] = char(h);
  const int plane = w * h * 32;
  for (int k = 0; k < framesWritten; ++k) {
    bytes.append(char(k + 1)).append('\0');
    bytes.append(QByteArray(2 * plane, char(k)));
  }
  bytes.append(QByteArray(extraBytes, '\x55'));
  return bytes;
}

TEST(AnimationFile, OnlyFramesWhollyInsideTheFilePlay) {
  const auto file = AnimationFile::Parse(Animation(5, 2, 1, 3, 100));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FrameCount, 5);
  // Five frames are declared but three written; the 100 filler bytes are fewer than one 130-byte
  // frame, so three play.
  EXPECT_EQ(file->PlayableFrames, 3);
  // With w 2 and h 1 a frame is 2 + 2*64 bytes; frame 1 starts at 30 + 130, and its planes follow
  // its 2-byte delay, at 162.
  EXPECT_EQ(file->planesAt(1), 30 + 1 * (2 + 128) + 2);
  EXPECT_EQ(file->delayOf(2), 3);
}

TEST(AnimationFile, RefusedFilesCountAsMissing) {
  EXPECT_FALSE(AnimationFile::Parse(Animation(0, 2, 1, 1)));     // no frame
  EXPECT_FALSE(AnimationFile::Parse(Animation(1, 0, 1, 1)));     // size 0
  EXPECT_FALSE(AnimationFile::Parse(Animation(1, 641, 1, 0)));   // over 640 modules
  EXPECT_FALSE(AnimationFile::Parse(Animation(2, 2, 1, 0, 40)));  // no whole frame
  EXPECT_FALSE(AnimationFile::Parse(QByteArray(10, '\0')));       // no header
}

}  // namespace
