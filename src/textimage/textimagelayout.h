#pragma once
// The layout record of a text image (the ".rbc" file beside its ".lag"): 128 bytes,
// little-endian, read and written field by field.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// How the panes of a text image share the board.
enum ScreenKind : uint8_t {
  ScreenOnePane = 0,        // one text pane over the whole image
  ScreenPictureText = 1,    // picture at the left, text pane 2 to its right
  ScreenTextText = 2,       // side text pane 1 at the left, text pane 2 to its right
  ScreenTextTextText = 3,   // text panes 1, 2, 3 from left to right
  ScreenVertPictureText = 4,  // picture in the upper zone, text pane 2 in the lower zone
  ScreenVertTextText = 5,   // text pane 1 in the upper zone, text pane 2 in the lower zone
};
constexpr int kScreenKindCount = 6;

// The caption key (FormText section of the language file) of a screen kind: "FormTextFormItem1" ...
QString ScreenKindCaptionKey(int kind);
// True for the kinds with an upper and a lower zone (4 and 5).
constexpr bool IsVerticalScreenKind(int kind) { return kind == ScreenVertPictureText || kind == ScreenVertTextText; }

struct TextImageLayout {
  static constexpr int kSize = 128;
  static constexpr int kPictureNameSize = 100;
  // Byte offsets.
  static constexpr int kColoursAt = 0;
  static constexpr int kScreenKindAt = 9;
  static constexpr int kPagesAt = 10;
  static constexpr int kPaneCountAt = 11;
  static constexpr int kSideWidthAt = 12;
  static constexpr int kReserved1At = 13;
  static constexpr int kXOffsetAt = 16;
  static constexpr int kYOffsetAt = 20;
  static constexpr int kPictureNameAt = 24;
  static constexpr int kEditorModeAt = 124;
  static constexpr int kReserved2At = 125;

  // Pane 1, 2, 3 background colours as red, green, blue bytes (the low three bytes of the
  // colour value, red first).
  std::array<uint8_t, 9> PaneColours{};
  uint8_t ScreenKind = 0;
  uint8_t Pages = 0;
  uint8_t PaneCount = 0;
  uint8_t SideWidth = 0;  // low byte of the side width in modules
  std::array<uint8_t, 3> Reserved1{};
  int32_t XOffset = 0;
  int32_t YOffset = 0;
  // Picture file of kinds 1 and 4 in code page 949, zero-padded; a 100-byte name has no zero.
  std::array<char, kPictureNameSize> PictureName{};
  uint8_t EditorMode = 0;  // 1 simple editor, 0 advanced
  std::array<uint8_t, 3> Reserved2{};

  // Reads a record; bytes missing from a shorter buffer count as zero.
  static TextImageLayout fromBytes(const QByteArray& bytes);
  QByteArray toBytes() const;

  // Colour of pane 1..3 as a 0x00BBGGRR colour value.
  uint32_t paneColour(int pane) const;
  void setPaneColour(int pane, uint32_t colourValue);
  // Clears the nine colour bytes and stores the pane colours the screen kind uses: kinds 1 and
  // 4 pane 2's colour only; the other kinds pane 1's, pane 2's from kind 2 up and pane 3's from
  // kind 3 up. ScreenKind must be set first.
  void storeKindColours(uint32_t pane1, uint32_t pane2, uint32_t pane3);

  // The picture name as stored (up to the first zero byte), decoded.
  QString pictureNameText() const;
  // The picture name when it is a bare file name; "" when the field is empty or names a folder
  // part (such a name is treated as missing).
  QString pictureFileName() const;
  // Stores the name cut to 100 bytes of code page 949 on a character boundary. Fails, and
  // changes nothing, when the name has a character code page 949 cannot hold.
  bool setPictureName(const QString& name, QString* error = nullptr);

  bool operator==(const TextImageLayout&) const = default;
};
static_assert(TextImageLayout::kReserved2At + 3 == TextImageLayout::kSize);
static_assert(TextImageLayout::kPictureNameAt + TextImageLayout::kPictureNameSize == TextImageLayout::kEditorModeAt);

// The layout a renderer writes when none exists beside its bitmap: 128 zero bytes, except that
// when an editor is open and its D-Day mode is on or its kind is 1, 2, 4 or 5, bytes 0-2 hold
// the low three bytes of the renderer's pane 1 colour value.
TextImageLayout DefaultTextImageLayout(bool editorOpen, bool ddayMode, int editorKind, uint32_t pane1ColourValue);

// Reads the layout file at path (up to 128 bytes, the rest zero). nullopt when the file is
// missing or cannot be opened.
std::optional<TextImageLayout> ReadTextImageLayout(const QString& path);
// Writes the 128 bytes through a temporary file; on failure the old file stays and *error says why.
bool WriteTextImageLayout(const QString& path, const TextImageLayout& layout, QString* error = nullptr);
