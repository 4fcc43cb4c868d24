#pragma once
// Texts that the board renders itself (messages, measurement rows), laid out the way its text
// engine does: characters in cells of 8 LEDs, one cell for a single-byte character and two for
// a double-byte one, in one of three font sizes, page after page.
//
// A whole message is one strip of page slots, one board width each. The layout walks the whole
// text and gives every character its place in that strip; a page is then put together from the
// strip's regions that make it up, so only the page in play is ever drawn.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace boardtext {

// Font size code: 0 large (32-pixel glyphs in double cells, 32-pixel lines); 2 16-pixel glyphs
// stretched to double cells; any other value 16-pixel glyphs in normal cells.
inline bool IsWideSize(int sizeCode) { return sizeCode == 0 || sizeCode == 2; }
inline int LineHeightOf(int sizeCode) { return sizeCode == 0 ? 32 : 16; }
// Cells taken by a character whose first byte is firstByte.
inline int CellsOf(uint8_t firstByte, int sizeCode) {
  return (firstByte < 0x80 ? 1 : 2) * (IsWideSize(sizeCode) ? 2 : 1);
}
// A double byte from 0xE0 on is a character of the user font.
inline bool IsUserFontByte(uint8_t firstByte) { return firstByte >= 0xE0; }

// The colour codes of a colour text: a digit gives its value, any other character 3 (yellow);
// trailing blanks are dropped.
QByteArray ColourCodesOfText(const QByteArray& colourText);
// The code of the character at byte position (from 1): the code at that position, the last
// code past the end, 3 (yellow) when there is none.
uint8_t ColourCodeAt(const QByteArray& codes, int position);
// The screen colour of a colour code: 1 red, 2 green, any other value yellow.
QColor LedColourOfCode(uint8_t code);

enum class Layout {
  Simple,  // normal-size cells, 16-pixel lines from the top, wrapped at the board's width
  Full,    // the message settings: font sizes, line or whole-text layout, a left part
};

struct MessageText {
  QByteArray Bytes;        // the text walked, raw byte groups already replaced
  QByteArray ColourCodes;  // one code per byte position (see ColourCodeAt)
  Layout Kind = Layout::Full;
  int ModuleWidth = 0, ModuleHeight = 0;  // the board in modules
  int MainSize = 1;     // font size code of the main part
  int LeftSize = 1;     // font size code of the left part
  int Variable = 0;     // 1 wrapped lines and pages; any other value one row across the pages
  int LeftModules = 0;  // width of the left part that stays on every page; below 1 none
  int FirstRow = 0;     // top of the first line in 16-LED rows
};

struct PlacedGlyph {
  QByteArray Bytes;    // the character: one byte, or two for a double-byte character
  int UserGlyph = -1;  // user-font glyph number, -1 for an ordinary character
  QRect Rect;          // place in the strip, in LEDs
  int SizeCode = 1;
  uint8_t ColourCode = 3;
};

struct LaidOutText {
  std::vector<PlacedGlyph> Glyphs;
  int Pages = 1;  // page slots the walk reached
};

LaidOutText LayOut(const MessageText& text);

// Where page `page` takes its parts from: each source rectangle of the strip goes to target
// on the page. Without a left part (or in the simple layout) the page is its own slot; with one
// the left part of the first slot stays and the main part comes from the page's share.
struct PageRegion {
  QRect Source;
  QPoint Target;
};
std::vector<PageRegion> PageRegions(const MessageText& text, int page);

// Draws page `page` of a laid-out text into `target` (in LEDs, top-left at 0, 0): ordinary
// characters with DrawGlyph in face, user-font characters from userFont (the font file's bytes).
void DrawPage(QImage& target, const MessageText& text, const LaidOutText& layout, int page, const QString& face,
              const QByteArray& userFont);

// One glyph of a user font file (a 16-byte header, then 16 × 16 glyphs of 32 bytes, two bytes
// per row from the top, most significant bit leftmost) in colour at left, top; size code 0
// stretches it to 32 × 32, 2 to 32 × 16. A glyph that does not lie wholly in the file draws
// nothing.
void DrawUserFontGlyph(QImage& picture, const QByteArray& fontFile, int glyph, int left, int top,
                       const QColor& colour, int sizeCode);

}  // namespace boardtext
