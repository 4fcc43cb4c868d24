#pragma once
// Font faces. Text files made on Windows name Windows faces ("굴림", "Gulim", "바탕체", ...);
// here they are drawn with the matching Korean faces of fonts-baekmuk and fonts-unfonts-core,
// whose small sizes suit LED pixels. The user interface uses Nanum.
#include <QFont>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace FontMap {

// Windows character sets of the fonts that the rich-text files name.
constexpr int AnsiCharset = 0;
constexpr int HangulCharset = 129;

// The installed faces that stand for a Windows face, best first; empty for a face that is not
// a known Windows face. Names are matched without regard to case and blanks around them, and a
// leading "@" (vertical variant) is ignored.
QStringList debianFaces(const QString& windowsFace);

// The families to ask for when drawing text in a face: the mapped faces, the face itself and
// a Korean face as the last resort, so that Hangul always finds glyphs.
QStringList renderFamilies(const QString& face);

// True for the Korean Windows faces (굴림, 돋움, 바탕, 궁서 and their variants).
bool isKoreanFace(const QString& face);

// The character set a face carries when a file does not say: Hangul for Korean faces, else ANSI.
int defaultCharset(const QString& face);

// Registers every Windows face as a substitution for its Debian faces, so that widgets showing
// a document with Windows face names find the right fonts. Safe to call more than once.
void install();

// Pixel height (character height) of a size in points on the 96 dpi screen the files were made on.
int pointsToPixels(qreal points);

// A font for text drawn onto the LED board: the mapped families, the given pixel size, no
// anti-aliasing.
QFont boardFont(const QString& face, int pixelSize);

// The face of the user interface.
QString userInterfaceFace();

// Installs the substitutions (install()) and makes the user-interface face the application's
// font, keeping its size. Called once at program start.
void useForProgram();

// Prepares a copy of a rich-text document for drawing onto the LED board: every run (and the
// character format of every paragraph mark) gets the mapped families, a whole pixel size and
// no anti-aliasing. `fallback` is the pane's own font, used where the document says nothing.
void prepareForBoard(QTextDocument* document, const QFont& fallback);

}  // namespace FontMap
