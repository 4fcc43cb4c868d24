// Raw byte groups: the table of texts and the bytes they stand for.
#include <gtest/gtest.h>

#include "messages/rawbytegroup.h"

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

TEST(RawByteGroups, BytesOfTexts) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"A^[41;1B^]B", Hex("41 41 1B 42")},
      {"^[141^]", Hex("41")},                    // the low 8 bits
      {"^[0000000041^]", Hex("41")},             // leading zeros do not count
      {"^[ffffffff^]", Hex("FF")},
      {"A^[^]B", "AB"},                          // an empty group disappears
      {"^[1;2^]^[3^]", Hex("01 02 03")},
      {"A^[zz^]", "A^[zz^]"},                    // not a number: plain text, markers and all
      {"^[41^]A^[zz^]", "^[41^]A^[zz^]"},        // one bad group leaves the whole text plain
      {"A^[41;^]", "A^[41;^]"},                  // a final ";" leaves an empty piece
      {"A^[4 1^]", "A^[4 1^]"},
      {"A^[+41^]", "A^[+41^]"},
      {"^[123456789^]", "^[123456789^]"},        // more than a 32-bit number
      {"A^[41", "A^[41"},                        // an opening marker alone is plain text
      {"^[41^]x^[42", Hex("41") + "x^[42"},      // ... and ends the scan after the groups before it
      {"x^]y", "x^]y"},                          // a closing marker alone is plain text
      {"^[41^[42^]", "^[41^[42^]"},              // the inside runs to the first closing marker
      {"", ""},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(rawbytes::RawBytesOf(text), bytes) << text;
}

TEST(RawByteGroups, TextKeepsPositionsAndWorkBufferTakesTheBytes) {
  // The work buffer holds other bytes at the text's positions (a Unicode form of the text).
  const QByteArray text = "\xB0\xA1^[0D;0A^]Z";
  const QByteArray work = Hex("AC 00") + "^[0D;0A^]Z";
  const std::optional<rawbytes::Expanded> e = rawbytes::ExpandRawByteGroups(text, work);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->text, QByteArray("\xB0\xA1  Z"));
  EXPECT_EQ(e->bytes, Hex("AC 00 0D 0A 5A"));
  EXPECT_FALSE(rawbytes::ExpandRawByteGroups("^[G^]", "^[G^]"));
}

}  // namespace
