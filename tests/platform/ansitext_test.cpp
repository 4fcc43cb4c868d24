/*
 * Checks AnsiText, which converts between QString and code page 949 bytes. Encoding and decoding
 * must round-trip, including an extended syllable. Characters the code page cannot hold are
 * refused, with the error naming them, and broken bytes decode to U+FFFD. Cuts and fixed fields
 * never split a double-byte character, and Wansung text converts to Johab.
 */
#include <gtest/gtest.h>

#include "platform/ansitext.h"

namespace {

TEST(AnsiText, RoundTripsCodePage949) {
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"", QByteArray()},
      {"COM1", QByteArray("COM1")},
      {"한", QByteArray("\xC7\xD1")},
      {"프로그램", QByteArray("\xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5")},
      {"똠", QByteArray("\x8C\x63")},  // an extended (UHC) syllable outside KS X 1001
      {"A한B", QByteArray("A\xC7\xD1" "B")},
  };
  for (const auto& [utf8, bytes] : cases) {
    const QString text = QString::fromUtf8(utf8);
    EXPECT_EQ(AnsiText::encode(text), bytes) << utf8;
    EXPECT_EQ(AnsiText::decode(bytes), text) << utf8;
  }
}

TEST(AnsiText, RefusesWhatCodePage949CannotHold) {
  QString error;
  EXPECT_FALSE(AnsiText::encode(QString::fromUtf8("ok 😀"), &error).has_value());
  EXPECT_TRUE(error.contains(QString::fromUtf8("😀"))) << error.toStdString();
  EXPECT_FALSE(AnsiText::representable(QString::fromUtf8("ẞ")));
  EXPECT_TRUE(AnsiText::representable(QString::fromUtf8("가나다 abc")));
}

TEST(AnsiText, BrokenBytesDecodeToReplacementCharacters) {
  EXPECT_EQ(AnsiText::decode(QByteArray("A\xC7")), QString::fromUtf8("A\uFFFD"));
}

TEST(AnsiText, CutsNeverSplitADoubleByteCharacter) {
  const QByteArray bytes("A\xC7\xD1\xB1\xDB");  // A 한 글
  const std::vector<std::pair<int, QByteArray>> cases = {
      {0, ""}, {1, "A"}, {2, "A"}, {3, "A\xC7\xD1"}, {4, "A\xC7\xD1"}, {5, bytes}, {9, bytes},
  };
  for (const auto& [width, expected] : cases) EXPECT_EQ(AnsiText::cut(bytes, width), expected) << width;
}

TEST(AnsiText, FixedFieldsAreCutAndZeroFilled) {
  auto field = AnsiText::toFixedField(QString::fromUtf8("A한글"), 4);
  ASSERT_TRUE(field.has_value());
  // "A한" takes 3 bytes and "글" would need 2 more, so the 4-byte field is cut before "글" and its
  // last byte is zero.
  EXPECT_EQ(*field, QByteArray("A\xC7\xD1\0", 4));
  EXPECT_EQ(AnsiText::fromFixedField(field->constData(), 4), QString::fromUtf8("A한"));
  // A full field has no terminator.
  EXPECT_EQ(AnsiText::fromFixedField("ABCD", 4), "ABCD");
}

}  // namespace

TEST(AnsiText, WansungBecomesJohab) {
  const QByteArray wansung = AnsiText::encode(QString::fromUtf8("09시 현재")).value();
  EXPECT_EQ(AnsiText::wansungToJohab(wansung).value(), QByteArray::fromHex("3039afa120d165b881"));
  EXPECT_EQ(AnsiText::wansungToJohab(QByteArray()).value(), QByteArray());
  // A lead byte without its second byte is no text.
  EXPECT_FALSE(AnsiText::wansungToJohab(QByteArray("a\xB0", 2)));
}
