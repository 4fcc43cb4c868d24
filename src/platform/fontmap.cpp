/*
 * Maps the Windows face names found in rich-text files to installed Debian faces, and rewrites
 * text formats for drawing on the LED board. faceTable is the single source of the mapping.
 * findRow looks names up in it, install registers its rows as QFont substitutions, and
 * renderFamilies builds the families list that boardFont and prepareForBoard set. Board text gets
 * a whole pixel size, no anti-aliasing and no kerning.
 */
#include "platform/fontmap.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <vector>

namespace {

struct FaceRow {
  QStringList windowsNames;  // every spelling a file may use
  QStringList debianFaces;   // best first
  // Korean rows get the Korean last-resort face in install, and Hangul as their default charset.
  bool korean;
};

const std::vector<FaceRow>& faceTable() {
  static const std::vector<FaceRow> rows = {
      {{"굴림", "Gulim", "굴림체", "GulimChe", "새굴림", "New Gulim"}, {"Baekmuk Gulim", "UnDotum"}, true},
      {{"돋움", "Dotum", "돋움체", "DotumChe"}, {"Baekmuk Dotum", "UnDotum"}, true},
      {{"바탕", "Batang", "바탕체", "BatangChe"}, {"Baekmuk Batang", "UnBatang"}, true},
      {{"궁서", "Gungsuh", "궁서체", "GungsuhChe"}, {"UnGungseo", "Baekmuk Batang"}, true},
      {{"HY헤드라인M", "HYHeadLine-Medium", "HY견고딕", "HYGothic-Extra", "헤드라인"}, {"Baekmuk Headline"}, true},
      {{"맑은 고딕", "Malgun Gothic"}, {"NanumGothic", "UnDotum"}, true},
      {{"Arial", "Tahoma", "Verdana", "MS Sans Serif", "Microsoft Sans Serif", "System"}, {"DejaVu Sans"}, false},
      {{"Times New Roman", "MS Serif"}, {"DejaVu Serif"}, false},
      {{"Courier New", "Courier", "Fixedsys", "Terminal"}, {"DejaVu Sans Mono"}, false},
  };
  return rows;
}

// Returns the first row, in table order, holding a matching Windows name. The match ignores case
// and surrounding blanks and drops one leading '@', so "@굴림" finds the 굴림 row.
const FaceRow* findRow(const QString& face) {
  QString name = face.trimmed();
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  for (const FaceRow& row : faceTable()) {
    for (const QString& w : row.windowsNames)
      if (w.compare(name, Qt::CaseInsensitive) == 0) return &row;
  }
  return nullptr;
}

const QString kKoreanLastResort = QStringLiteral("Baekmuk Gulim");

QString faceOf(const QTextCharFormat& format, const QFont& fallback) {
  const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
  // The first entry of the FontFamilies list wins, then the older single FontFamily, then the
  // fallback's family.
  if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  const QString single = format.property(QTextFormat::FontFamily).toString();
  if (!single.isEmpty()) return single;
  return fallback.family();
}

int pixelsOf(const QTextCharFormat& format, const QFont& fallback) {
  // A point size wins over a pixel size. When neither the format nor the fallback has one, 12 pt
  // gives qRound(12 * 96 / 72) = 16 px.
  if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
    return FontMap::pointsToPixels(format.fontPointSize());
  if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
    return format.intProperty(QTextFormat::FontPixelSize);
  if (fallback.pixelSize() > 0) return fallback.pixelSize();
  return FontMap::pointsToPixels(fallback.pointSizeF() > 0 ? fallback.pointSizeF() : 12.0);
}

QTextCharFormat boardFormat(QTextCharFormat format, const QFont& fallback) {
  const QString face = faceOf(format, fallback);
  const int pixels = pixelsOf(format, fallback);
  // The single family is cleared so that it cannot compete with the families list, and the point
  // size is cleared so that the pixel size alone sets the height.
  format.clearProperty(QTextFormat::FontFamily);
  format.setFontFamilies(FontMap::renderFamilies(face));
  format.clearProperty(QTextFormat::FontPointSize);
  format.setProperty(QTextFormat::FontPixelSize, pixels);
  format.setFontStyleStrategy(QFont::NoAntialias);
  format.setFontKerning(false);
  return format;
}

}  // namespace

namespace FontMap {

QStringList debianFaces(const QString& windowsFace) {
  const FaceRow* row = findRow(windowsFace);
  return row ? row->debianFaces : QStringList();
}

QStringList renderFamilies(const QString& face) {
  QStringList families = debianFaces(face);
  const QString name = face.trimmed();
  // "Arial" gives DejaVu Sans, Arial, Baekmuk Gulim. "굴림" gives Baekmuk Gulim, UnDotum, 굴림, with
  // the last resort not added twice. An unknown face gives itself and Baekmuk Gulim.
  if (!name.isEmpty() && !families.contains(name)) families.append(name);
  if (!families.contains(kKoreanLastResort)) families.append(kKoreanLastResort);
  return families;
}

bool isKoreanFace(const QString& face) {
  const FaceRow* row = findRow(face);
  return row && row->korean;
}

int defaultCharset(const QString& face) { return isKoreanFace(face) ? HangulCharset : AnsiCharset; }

void install() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  for (const FaceRow& row : faceTable()) {
    QStringList substitutes = row.debianFaces;
    // Only Korean rows get the Korean last resort; Latin faces are substituted by their DejaVu
    // face alone.
    if (row.korean && !substitutes.contains(kKoreanLastResort)) substitutes.append(kKoreanLastResort);
    for (const QString& w : row.windowsNames) QFont::insertSubstitutions(w, substitutes);
  }
}

// 9 pt gives 12 px, and tiny sizes never go below 1 px.
int pointsToPixels(qreal points) { return qMax(1, qRound(points * 96.0 / 72.0)); }

QFont boardFont(const QString& face, int pixelSize) {
  QFont font;
  font.setFamilies(renderFamilies(face));
  font.setPixelSize(qMax(1, pixelSize));
  font.setStyleStrategy(QFont::NoAntialias);
  font.setKerning(false);
  return font;
}

QString userInterfaceFace() { return QStringLiteral("NanumGothic"); }

void useForProgram() {
  install();
  QFont font = QGuiApplication::font();
  font.setFamilies({userInterfaceFace()});
  QGuiApplication::setFont(font);
}

void prepareForBoard(QTextDocument* document, const QFont& fallback) {
  struct Span {
    int start;
    int length;
    QTextCharFormat format;
  };
  std::vector<Span> spans;
  std::vector<QTextBlock> blocks;
  // Formats are gathered first and applied afterwards, because setting a character format can
  // merge or split the fragments being walked. The stored positions stay valid because no text
  // changes.
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    blocks.push_back(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid()) spans.push_back({fragment.position(), fragment.length(), fragment.charFormat()});
    }
  }
  QTextCursor cursor(document);
  for (const QTextBlock& block : blocks) {
    cursor.setPosition(block.position());
    // The block character format is the format of the paragraph mark, which is set apart from the
    // runs.
    cursor.setBlockCharFormat(boardFormat(block.charFormat(), fallback));
  }
  for (const Span& span : spans) {
    cursor.setPosition(span.start);
    cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(boardFormat(span.format, fallback));
  }
  // An empty format makes pixelsOf take the fallback's own pixel size, or its point size converted
  // to pixels.
  document->setDefaultFont(boardFont(fallback.family(), pixelsOf(QTextCharFormat(), fallback)));
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(48);  // half an inch at 96 dpi, as the rich-edit control keeps it
  document->setDefaultTextOption(option);
  document->setDocumentMargin(0);
}

}  // namespace FontMap
