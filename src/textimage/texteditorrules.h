#pragma once
// The rules of the text-image editor that need no window: which screen kinds it offers, what a
// screen kind does to the page, side and picture controls, the font-size box, the symbol menu
// and the name the Save As dialog proposes.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace TextEditorRules {

// The screen kinds the kind selector offers, in its order: "BasicDisp." always, "Img|Text" when
// ShowImageText is set, "Text|Text" when FormWidth is above 1 and QIDRType above 0, and then the
// two vertical kinds when the board is at most 32 modules wide and more than one module high.
// "Text|Text|Text" (kind 3) is never offered; it exists in files only.
std::vector<int> OfferedScreenKinds(bool showImageText, int formWidth, int qidrType, int moduleWidth,
                                    int moduleHeight);

// What choosing a screen kind does.
struct KindSetup {
  bool pageControls = true;     // Label4, Edit1, UpDownCnt
  bool sideControls = false;    // Label5, Edit2, UpDownSize, Label6
  bool pictureControls = false;  // ToolBar4, Label7, Edit5, SpeedButtonPath
  int paneCount = 1;
  bool sideFromDivision = false;  // the side width becomes DivisionHeight (the vertical kinds)
  bool clearsPicture = false;
  int sideMaximum = 1;  // the maximum of UpDownSize, never below 1
  int sidePosition = 1;  // where UpDownSize is put: the lower zone's height, else W div panes
};
// Kinds outside 0 to 5 are set up as kind 0.
KindSetup SetupOf(int kind, int moduleWidth, int divisionHeight);

// The font-size box.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1638;
// The integer at the start of a text (blanks, an optional sign, then digits); 0 when the text
// does not start with a number. Values beyond the int range are held at its ends.
int LeadingInteger(const QString& text);

// The 49 symbols of the symbol menu as code page 949 double bytes, in menu order.
extern const std::array<uint16_t, 49> kTextSymbolCodes;
constexpr int kDefaultSymbolIndex = 8;  // ☎, the symbol button's first caption
// Symbol `index` as text ("" outside 0 to 48).
QString TextSymbol(int index);

// The file name the Save As dialog proposes: "<height>x<width>-" (2x6- on a board 2 modules high
// and 6 wide).
QString ProposedSaveName(int moduleHeight, int moduleWidth);

// The Windows character set a font family carries in the font list: Hangul (129) for families
// that cover Korean, else ANSI (0).
int CharsetOfFamily(const QString& family);

}  // namespace TextEditorRules
