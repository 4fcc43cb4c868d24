// The text-image file set: names, the layout record and the bitmap geometry.
#include <gtest/gtest.h>

#include <QDir>

#include <random>

#include "support/testenv.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/textimagelayout.h"

namespace {

// Each test gets its own program folder; the file tests below write under it through path().
class TextImageLayoutTest : public testenv::ProgramFolderTest {};

TEST_F(TextImageLayoutTest, OnePaneImageOfThreePagesByteByByte) {
  TextImageLayout l;
  l.ScreenKind = ScreenOnePane;
  l.Pages = 3;
  l.PaneCount = 1;
  l.SideWidth = 6;
  l.XOffset = -5;
  l.YOffset = 999;
  l.EditorMode = 1;
  // With the one-pane kind only pane 1 keeps a colour. Red 0x0000FF is stored low byte first, so
  // bytes 0-2 are FF 00 00.
  l.storeKindColours(0x0000FF, 0x00FF00, 0x00FFFF);
  const QByteArray b = l.toBytes();
  // The expected record is 128 bytes: 0-8 pane colours, 9 screen kind, 10 pages, 11 pane count, 12
  // side width, 13-15 zero, 16-19 XOffset, 20-23 YOffset, 24-123 picture name and 124 editor mode.
  QByteArray expected(128, '\0');
  expected[0] = '\xFF';  // pane 1 red
  expected[9] = 0;
  expected[10] = 3;
  expected[11] = 1;
  expected[12] = 6;
  // Both offsets are little-endian 32-bit: -5 is FB FF FF FF in two's complement, and 999 = 0x3E7
  // is E7 03 00 00.
  expected.replace(16, 4, QByteArray("\xFB\xFF\xFF\xFF", 4));
  expected.replace(20, 4, QByteArray("\xE7\x03\x00\x00", 4));
  expected[124] = 1;
  EXPECT_EQ(b, expected);
  // Reading the bytes back gives a layout equal to the one written.
  EXPECT_EQ(TextImageLayout::fromBytes(b), l);
}

TEST_F(TextImageLayoutTest, ColoursStoredByScreenKind) {
  const uint32_t red = 0x0000FF, green = 0x00FF00, yellow = 0x00FFFF;
  // Bytes 0-8 for panes red, green, yellow by kind.
  const std::vector<std::pair<int, QByteArray>> cases = {
      {0, QByteArray("\xFF\0\0\0\0\0\0\0\0", 9)},
      {1, QByteArray("\0\0\0\0\xFF\0\0\0\0", 9)},
      {2, QByteArray("\xFF\0\0\0\xFF\0\0\0\0", 9)},
      {3, QByteArray("\xFF\0\0\0\xFF\0\xFF\xFF\0", 9)},
      {4, QByteArray("\0\0\0\0\xFF\0\0\0\0", 9)},
      {5, QByteArray("\xFF\0\0\0\xFF\0\xFF\xFF\0", 9)},
  };
  // Panes kept by kind: 0 red in pane 1; 1 and 4 green in pane 2; 2 red and green; 3 and 5 red,
  // green and yellow (0x00FFFF is FF FF 00). Every other pane byte is zero.
  for (const auto& [kind, bytes] : cases) {
    TextImageLayout l;
    // The 0x55 fill shows that panes a kind does not use are cleared, not left as they were.
    l.PaneColours.fill(0x55);
    l.ScreenKind = static_cast<uint8_t>(kind);
    l.storeKindColours(red, green, yellow);
    EXPECT_EQ(l.toBytes().left(9), bytes) << kind;
  }
  TextImageLayout l;
  // Pane numbers start at 1: pane 2 takes bytes 3-5, low byte first.
  l.setPaneColour(2, 0x123456);
  EXPECT_EQ(l.paneColour(2), 0x123456u);
  EXPECT_EQ(l.toBytes().mid(3, 3), QByteArray("\x56\x34\x12", 3));
}

TEST_F(TextImageLayoutTest, PictureName) {
  TextImageLayout l;
  l.EditorMode = 1;
  // A 100-character name fills bytes 24-123 exactly, with no zero after it, and still reads back
  // whole.
  ASSERT_TRUE(l.setPictureName(QString(100, 'p')));
  QByteArray b = l.toBytes();
  EXPECT_EQ(b.mid(24, 100), QByteArray(100, 'p'));  // no terminating zero
  EXPECT_EQ(b.at(124), 1);
  EXPECT_EQ(l.pictureFileName(), QString(100, 'p'));

  // The name is cut where the next character no longer fits whole. The 99 'a' bytes leave one
  // byte, too few for the two bytes '가' takes in code page 949, so byte 123 is zero.
  ASSERT_TRUE(l.setPictureName(QString(99, 'a') + QString::fromUtf8("가.bmp")));
  EXPECT_EQ(l.toBytes().mid(24, 100), QByteArray(99, 'a') + QByteArray(1, '\0'));

  // Shorter names are stored in code page 949 followed by a zero byte, so nine bytes are compared
  // for the eight-byte name.
  ASSERT_TRUE(l.setPictureName(QString::fromUtf8("그림.jpg")));
  EXPECT_EQ(l.toBytes().mid(24, 9), testenv::cp949("그림.jpg") + QByteArray(1, '\0'));
  EXPECT_EQ(l.pictureFileName(), QString::fromUtf8("그림.jpg"));

  // Each of these names is stored and returned as text by pictureNameText. pictureFileName gives
  // an empty string for each, because none is a bare file name.
  for (const char* bad : {"..", "sub/a.bmp", "..\\a.bmp", "C:\\img\\a.bmp", "c:a.bmp", "/etc/passwd"}) {
    ASSERT_TRUE(l.setPictureName(QString::fromLatin1(bad)));
    EXPECT_EQ(l.pictureFileName(), "") << bad;
    EXPECT_EQ(l.pictureNameText(), QString::fromLatin1(bad));
  }
  // A refused name returns false and leaves the last stored name in place, here /etc/passwd from
  // the loop.
  EXPECT_FALSE(l.setPictureName(QString::fromUtf8("\u263A.bmp")));
  EXPECT_EQ(l.pictureNameText(), "/etc/passwd");  // a refused name changes nothing
}

TEST_F(TextImageLayoutTest, FilesShortMissingAndReplaced) {
  const QString file = path("Data/Text/a.rbc");
  QDir().mkpath(path("Data/Text"));
  // A missing file and a folder with the layout's name both read as no layout.
  EXPECT_FALSE(ReadTextImageLayout(file));
  QDir().mkpath(path("Data/Text/dir.rbc"));
  EXPECT_FALSE(ReadTextImageLayout(path("Data/Text/dir.rbc")));

  // A 12-byte file is read as far as it goes and the rest is zero. Pane 1 is 01 02 03, i.e.
  // 0x030201. Kind, pages and pane count are 2, 4 and 2. Side width is 0 because byte 12 is
  // absent, and toBytes pads the record to 128 bytes.
  writeFile("Data/Text/a.rbc", QByteArray("\x01\x02\x03\0\0\0\0\0\0\x02\x04\x02", 12));
  auto l = ReadTextImageLayout(file);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->paneColour(1), 0x030201u);
  EXPECT_EQ(l->ScreenKind, 2);
  EXPECT_EQ(l->Pages, 4);
  EXPECT_EQ(l->PaneCount, 2);
  EXPECT_EQ(l->SideWidth, 0);
  EXPECT_EQ(l->toBytes(), QByteArray("\x01\x02\x03\0\0\0\0\0\0\x02\x04\x02", 12) + QByteArray(116, '\0'));

  TextImageLayout w;
  w.ScreenKind = 5;
  w.Pages = 2;
  // A written layout is exactly 128 bytes and reads back equal.
  ASSERT_TRUE(WriteTextImageLayout(file, w));
  EXPECT_EQ(readFile("Data/Text/a.rbc").size(), 128);
  EXPECT_EQ(*ReadTextImageLayout(file), w);

  // A longer file is read for its first 128 bytes.
  writeFile("Data/Text/long.rbc", w.toBytes() + "trailing");
  EXPECT_EQ(*ReadTextImageLayout(path("Data/Text/long.rbc")), w);

  // Writing into a folder that does not exist fails and fills the error text.
  QString error;
  EXPECT_FALSE(WriteTextImageLayout(path("Data/Text/none/x.rbc"), w, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A fixed corpus of damaged layout files: each reads as its first 128 bytes padded with zeros.
TEST_F(TextImageLayoutTest, DamagedFilesNeverBreakTheReader) {
  // Seed 77 makes the corpus the same on every run. Lengths 0-299 cover files both shorter and
  // longer than the 128-byte record.
  std::mt19937 gen(77);
  for (int n = 0; n < 150; ++n) {
    QByteArray bytes(static_cast<qsizetype>(gen() % 300), '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    writeFile("f.rbc", bytes);
    const auto l = ReadTextImageLayout(path("f.rbc"));
    ASSERT_TRUE(l);
    // For example, a 40-byte file is expected as its 40 bytes followed by 88 zeros.
    QByteArray expected = bytes.left(128);
    expected.append(QByteArray(128 - expected.size(), '\0'));
    ASSERT_EQ(l->toBytes(), expected);
    const QString name = l->pictureFileName();
    // Whatever random bytes fall in the name field, pictureFileName gives either nothing or a bare
    // name.
    ASSERT_TRUE(name.isEmpty() || FileNames::IsBareName(name));
    (void)TextImageBitmapWidth(l->ScreenKind, 6, l->SideWidth, l->Pages, PicturePaneWidth(l->ScreenKind, 6, {}));
  }
}

TEST(TextImageDefaultLayoutTest, PaneOneColourOnlyForPictureCopies) {
  const uint32_t face = 0xFFF0F0F0;  // a system colour value: only its low three bytes are stored
  for (int kind = 0; kind < 6; ++kind) {
    // With flags true, false, kinds 1, 2, 4 and 5 put the low three bytes of face, F0 F0 F0, into
    // pane 1. The other kinds leave it zero, and every later byte stays zero. With flags false,
    // true the whole record is zero.
    const bool picture = kind == 1 || kind == 2 || kind == 4 || kind == 5;
    const TextImageLayout open = DefaultTextImageLayout(true, false, kind, face);
    EXPECT_EQ(open.toBytes().left(3), picture ? QByteArray("\xF0\xF0\xF0", 3) : QByteArray(3, '\0')) << kind;
    EXPECT_EQ(open.toBytes().mid(3), QByteArray(125, '\0'));
    EXPECT_EQ(DefaultTextImageLayout(false, true, kind, face).toBytes(), QByteArray(128, '\0'));
  }
  // With both flags true, kind 0 also gets the colour, although with true, false it stays zero.
  EXPECT_EQ(DefaultTextImageLayout(true, true, 0, face).paneColour(1), 0xF0F0F0u);
}

TEST(TextImageFileSetTest, NamesOfTheSet) {
  const TextImageFileSet s = TextImageFileSet::ForLagFile("/h/Data/Text/Sale.lag");
  // The pane files append the pane number to the lag name; the layout and bitmap replace the
  // extension with .rbc and .bzp.
  EXPECT_EQ(s.Pane1, "/h/Data/Text/Sale.lag");
  EXPECT_EQ(s.Pane2, "/h/Data/Text/Sale.lag2");
  EXPECT_EQ(s.pane(3), "/h/Data/Text/Sale.lag3");
  EXPECT_EQ(s.Layout, "/h/Data/Text/Sale.rbc");
  EXPECT_EQ(s.Bitmap, "/h/Data/Text/Sale.bzp");
  // A dot in a folder name is no extension: the name without one just gains .rbc.
  EXPECT_EQ(TextImageFileSet::ForLagFile("/h/a.b/noext").Layout, "/h/a.b/noext.rbc");
  // Only the last dot starts the extension, so v1.2 keeps its inner dot.
  EXPECT_EQ(TextImageFileSet::ForLagFile("/h/v1.2.lag").Bitmap, "/h/v1.2.bzp");

  // The scratch set is named temp in the folder given.
  const TextImageFileSet scratch = TextImageFileSet::Scratch("/h/Sys");
  EXPECT_EQ(scratch.Pane1, "/h/Sys/temp.dat");
  EXPECT_EQ(scratch.Pane2, "/h/Sys/temp.dat2");
  EXPECT_EQ(scratch.Pane3, "/h/Sys/temp.dat3");
  EXPECT_EQ(scratch.Layout, "/h/Sys/temp.rbc");
  EXPECT_EQ(scratch.Bitmap, "/h/Sys/temp.bzp");

  // The D-Day set has no pane 1 file. Its names hang from Data/DDay under the home given with its
  // trailing slash.
  const TextImageFileSet dday = TextImageFileSet::DDay("/h/");
  EXPECT_EQ(dday.Pane1, "");
  EXPECT_EQ(dday.Pane2, "/h/Data/DDay.lag2");
  EXPECT_EQ(dday.Layout, "/h/Data/DDay.rbc");
  EXPECT_EQ(dday.Bitmap, "/h/Data/DDay.bzp");
  EXPECT_EQ(ScreenKindCaptionKey(0), "FormTextFormItem1");
  EXPECT_EQ(ScreenKindCaptionKey(5), "FormTextFormItem6");
  // Kinds 0-5 map to FormTextFormItem1-6; any other kind has no caption key.
  EXPECT_EQ(ScreenKindCaptionKey(6), "");
}

TEST(TextImageBitmapTest, WidthOfEachScreenKind) {
  const int W = 6, H = 2;
  // 2 modules x 16 pixels = 32.
  EXPECT_EQ(TextImageBitmapHeight(H), 32);
  // Kind 0: 6 x 16 = 96 pixels a page, 3 pages = 288.
  EXPECT_EQ(TextImageBitmapWidth(0, W, 6, 3, 0), 288);      // one pane, 3 pages
  // 224 = 32 + 64 x 3: the 2-module side (32 pixels) once, then the remaining 64 pixels for each
  // page.
  EXPECT_EQ(TextImageBitmapWidth(2, W, 2, 3, 0), 224);      // text|text, side 2, 3 pages
  // 2 x 16 x 3 = 96, following the comment's d x 16 x p.
  EXPECT_EQ(TextImageBitmapWidth(3, W, 2, 3, 0), 96);       // d x 16 x p
  // 56 is 96 minus the 40-pixel picture pane.
  EXPECT_EQ(TextImageBitmapWidth(1, W, 2, 3, 40), 40 + 56 * 3 + 2);
  EXPECT_EQ(TextImageBitmapWidth(4, W, 1, 2, 96), 96 * 2 + 2);
  EXPECT_EQ(TextImageBitmapWidth(5, W, 1, 2, 0), 96 * 2);
  // With one page or none, every kind gives the board width, 6 x 16 = 96.
  for (int kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(TextImageBitmapWidth(kind, W, 2, 1, 40), 96) << kind;  // one page: the board's width
    EXPECT_EQ(TextImageBitmapWidth(kind, W, 2, 0, 40), 96) << kind;
  }
  // A side of 9 modules on a 6-module board gives 0, and so does a side of 0 for kind 0.
  EXPECT_EQ(TextImageBitmapWidth(2, W, 9, 3, 0), 0);  // a side wider than the board makes no bitmap
  EXPECT_EQ(TextImageBitmapWidth(0, W, 0, 3, 0), 0);

  // For kind 1 on an 8-module board, a 200-pixel picture is held to 112 = (8 - 1) x 16, while a
  // 40-pixel one keeps its width.
  EXPECT_EQ(PicturePaneWidth(1, 8, 200), 112);
  EXPECT_EQ(PicturePaneWidth(1, 8, 40), 40);
  EXPECT_EQ(PicturePaneWidth(1, 6, std::nullopt), 48);
  // Kind 4 always takes the board width, and kind 0 has no picture pane at all.
  EXPECT_EQ(PicturePaneWidth(4, 6, 40), 96);
  EXPECT_EQ(PicturePaneWidth(0, 6, 40), 0);

  // A 24-bit row is 3 bytes a pixel, rounded up to a multiple of 4: 288 x 3 = 864 stays, 97 x 3 =
  // 291 becomes 292. The file size adds the 54-byte BMP header to stride x height.
  EXPECT_EQ(Bitmap24RowStride(288), 864);
  EXPECT_EQ(Bitmap24RowStride(97), 292);
  EXPECT_EQ(Bitmap24FileSize(288, 32), 54 + 864 * 32);
}

TEST(FileNamesTest, Pieces) {
  // Both backslash and slash end a folder part.
  EXPECT_EQ(FileNames::NamePart("C:\\Data\\Text\\a.lag"), "a.lag");
  EXPECT_EQ(FileNames::NamePart("/x/y/b.bmp"), "b.bmp");
  EXPECT_EQ(FileNames::Extension("/x.d/name"), "");
  // Only the last dot counts, its case is kept, and a dot inside a folder name is no extension.
  EXPECT_EQ(FileNames::Extension("a.tar.GZ"), ".GZ");
  EXPECT_EQ(FileNames::ChangeExtension("a", ".rbc"), "a.rbc");
  // A trailing bare dot is dropped before the new extension goes on.
  EXPECT_EQ(FileNames::ChangeExtension("a.", ".rbc"), "a.rbc");
  // Dots and spaces inside a name are allowed; an empty name, "." and a name holding a zero
  // character are not.
  EXPECT_TRUE(FileNames::IsBareName("a b..c.bmp"));
  EXPECT_FALSE(FileNames::IsBareName(""));
  EXPECT_FALSE(FileNames::IsBareName("."));
  EXPECT_FALSE(FileNames::IsBareName(QString("a") + QChar(0) + "b"));
}

}  // namespace
