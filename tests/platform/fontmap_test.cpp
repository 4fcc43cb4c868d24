/*
 * Checks that Windows Korean font names and Arial map to installed Debian faces,
 * case-insensitively and with their variant spellings. It also checks that the mapping reaches
 * plain QFont lookups once installed, that point sizes become whole pixels at 96 dpi, and that
 * text drawn for the board uses only its own colour and the background.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <set>

#include "platform/fontmap.h"

namespace {

TEST(FontMap, MapsWindowsKoreanFacesToDebianFaces) {
  struct Case {
    const char* windows;
    const char* debian;
  };
  const Case cases[] = {
      {"굴림", "Baekmuk Gulim"},  {"Gulim", "Baekmuk Gulim"},   {"gulim", "Baekmuk Gulim"},
      {"굴림체", "Baekmuk Gulim"}, {" @굴림 ", "Baekmuk Gulim"}, {"돋움", "Baekmuk Dotum"},
      {"Dotum", "Baekmuk Dotum"}, {"돋움체", "Baekmuk Dotum"},   {"바탕", "Baekmuk Batang"},
      {"Batang", "Baekmuk Batang"}, {"바탕체", "Baekmuk Batang"}, {"궁서", "UnGungseo"},
      {"궁서체", "UnGungseo"},     {"Arial", "DejaVu Sans"},
  };
  for (const Case& k : cases) {
    const QString face = QString::fromUtf8(k.windows);
    ASSERT_FALSE(FontMap::debianFaces(face).isEmpty()) << k.windows;
    EXPECT_EQ(FontMap::debianFaces(face).first(), QString::fromUtf8(k.debian)) << k.windows;
    EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromUtf8(k.debian))) << k.debian << " is not installed";
    EXPECT_EQ(QFontInfo(FontMap::boardFont(face, 16)).family(), QString::fromUtf8(k.debian)) << k.windows;
  }
  EXPECT_TRUE(FontMap::debianFaces(QStringLiteral("No Such Face")).isEmpty());
  // An unknown face gets no mapping, but rendering still lists it first with Baekmuk Gulim after
  // it as the fallback.
  EXPECT_EQ(FontMap::renderFamilies(QStringLiteral("No Such Face")),
            QStringList({QStringLiteral("No Such Face"), QStringLiteral("Baekmuk Gulim")}));
  EXPECT_EQ(FontMap::defaultCharset(QStringLiteral("바탕체")), FontMap::HangulCharset);
  EXPECT_EQ(FontMap::defaultCharset(QStringLiteral("Arial")), FontMap::AnsiCharset);
}

TEST(FontMap, WindowsNamesFindTheirFacesInWidgetsToo) {
  FontMap::install();
  // Installing a second time must leave the lookup as the first call set it.
  FontMap::install();
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("굴림"))).family(), QStringLiteral("Baekmuk Gulim"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Batang"))).family(), QStringLiteral("Baekmuk Batang"));
}

TEST(FontMap, PointsBecomeWholePixelsAt96Dpi) {
  // Pixels are points × 96 / 72, rounded: 9 gives 12, 12 gives 16, 10 gives 13.33, so 13.
  EXPECT_EQ(FontMap::pointsToPixels(9), 12);
  EXPECT_EQ(FontMap::pointsToPixels(12), 16);
  EXPECT_EQ(FontMap::pointsToPixels(10), 13);
  // 0.2 points is 0.27 pixels, which would round to 0; the result is still 1.
  EXPECT_EQ(FontMap::pointsToPixels(0.2), 1);
}

// Text drawn for the board has only the text colour and the background: no blended pixels,
// also at sizes where the font configuration asks for smoothing.
TEST(FontMap, BoardTextIsNotAntiAliased) {
  for (qreal points : {9.0, 12.0, 24.0}) {
    QTextDocument doc;
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("굴림")});
    f.setFontPointSize(points);
    f.setForeground(QColor(255, 255, 0));
    QTextCursor(&doc).insertText(QStringLiteral("한글 LED 궁서"), f);
    // The board font is handed in at 11 points while the text carries its own sizes, and the text
    // is drawn after preparation.
    FontMap::prepareForBoard(&doc, FontMap::boardFont(QStringLiteral("굴림"), 11));
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    doc.setTextWidth(300);
    doc.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    painter.end();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    // Exactly two colours are allowed, so any blended edge pixel from smoothing adds a third and
    // fails.
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 0)})) << points;
  }
}

}  // namespace
