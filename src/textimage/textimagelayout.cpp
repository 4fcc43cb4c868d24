/*
 * Maps the 128-byte layout record to named fields and back, converts pane colours between three
 * stored bytes and a colour value, and reads or writes the record as a file. fromBytes and toBytes
 * hold all the byte offsets; the other members work on the fields.
 */
#include "textimage/textimagelayout.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "platform/ansitext.h"
#include "textimage/filenames.h"

QString ScreenKindCaptionKey(int kind) {
  // Kind 0 gives "FormTextFormItem1"; kinds outside 0 to 5 give "".
  if (kind < 0 || kind >= kScreenKindCount) return QString();
  return QStringLiteral("FormTextFormItem%1").arg(kind + 1);
}

TextImageLayout TextImageLayout::fromBytes(const QByteArray& bytes) {
  // Copying into a zeroed array makes a short buffer read as zeros and ignores any bytes past 128.
  std::array<uint8_t, kSize> b{};
  std::memcpy(b.data(), bytes.constData(), std::min<size_t>(bytes.size(), kSize));
  TextImageLayout l;
  std::copy_n(b.begin() + kColoursAt, l.PaneColours.size(), l.PaneColours.begin());
  l.ScreenKind = b[kScreenKindAt];
  l.Pages = b[kPagesAt];
  l.PaneCount = b[kPaneCountAt];
  l.SideWidth = b[kSideWidthAt];
  std::copy_n(b.begin() + kReserved1At, l.Reserved1.size(), l.Reserved1.begin());
  // Both offsets are signed 32-bit little-endian values.
  l.XOffset = qFromLittleEndian<int32_t>(b.data() + kXOffsetAt);
  l.YOffset = qFromLittleEndian<int32_t>(b.data() + kYOffsetAt);
  std::memcpy(l.PictureName.data(), b.data() + kPictureNameAt, kPictureNameSize);
  l.EditorMode = b[kEditorModeAt];
  std::copy_n(b.begin() + kReserved2At, l.Reserved2.size(), l.Reserved2.begin());
  return l;
}

QByteArray TextImageLayout::toBytes() const {
  QByteArray out(kSize, '\0');
  auto* b = reinterpret_cast<uint8_t*>(out.data());
  std::copy(PaneColours.begin(), PaneColours.end(), b + kColoursAt);
  b[kScreenKindAt] = ScreenKind;
  b[kPagesAt] = Pages;
  b[kPaneCountAt] = PaneCount;
  b[kSideWidthAt] = SideWidth;
  std::copy(Reserved1.begin(), Reserved1.end(), b + kReserved1At);
  qToLittleEndian<int32_t>(XOffset, b + kXOffsetAt);
  qToLittleEndian<int32_t>(YOffset, b + kYOffsetAt);
  std::memcpy(b + kPictureNameAt, PictureName.data(), kPictureNameSize);
  b[kEditorModeAt] = EditorMode;
  std::copy(Reserved2.begin(), Reserved2.end(), b + kReserved2At);
  return out;
}

uint32_t TextImageLayout::paneColour(int pane) const {
  if (pane < 1 || pane > 3) return 0;
  const int at = (pane - 1) * 3;
  // Red is the low byte: stored bytes 0x10, 0x20, 0x30 give 0x302010.
  return PaneColours[at] | (PaneColours[at + 1] << 8) | (PaneColours[at + 2] << 16);
}

void TextImageLayout::setPaneColour(int pane, uint32_t colourValue) {
  if (pane < 1 || pane > 3) return;
  const int at = (pane - 1) * 3;
  // Only the low three bytes are kept; the top byte of colourValue is dropped.
  PaneColours[at] = colourValue & 0xFF;
  PaneColours[at + 1] = (colourValue >> 8) & 0xFF;
  PaneColours[at + 2] = (colourValue >> 16) & 0xFF;
}

void TextImageLayout::storeKindColours(uint32_t pane1, uint32_t pane2, uint32_t pane3) {
  PaneColours.fill(0);
  if (ScreenKind == ScreenPictureText || ScreenKind == ScreenVertPictureText) {
    // Kinds 1 and 4 return here, with pane 1's and pane 3's bytes left zero.
    setPaneColour(2, pane2);
    return;
  }
  setPaneColour(1, pane1);
  // The tests compare kind numbers: kind 0 stores pane 1 only, kind 2 adds pane 2, and kinds 3 and
  // 5, or any higher value, add pane 3.
  if (ScreenKind >= 2) setPaneColour(2, pane2);
  if (ScreenKind >= 3) setPaneColour(3, pane3);
}

QString TextImageLayout::pictureNameText() const { return AnsiText::fromFixedField(PictureName.data(), kPictureNameSize); }

QString TextImageLayout::pictureFileName() const {
  const QString name = pictureNameText();
  // A stored name with a folder part, drive or separator is reported as no picture.
  return FileNames::IsBareName(name) ? name : QString();
}

bool TextImageLayout::setPictureName(const QString& name, QString* error) {
  const auto field = AnsiText::toFixedField(name, kPictureNameSize, error);
  if (!field) return false;
  // The field is copied only after a full conversion, so a failed conversion leaves the old name.
  std::memcpy(PictureName.data(), field->constData(), kPictureNameSize);
  return true;
}

TextImageLayout DefaultTextImageLayout(bool editorOpen, bool ddayMode, int editorKind, uint32_t pane1ColourValue) {
  TextImageLayout l;
  const bool pictureCopy = editorKind == ScreenPictureText || editorKind == ScreenTextText ||
                           editorKind == ScreenVertPictureText || editorKind == ScreenVertTextText;
  // Without an open editor the record stays all zero, whatever the other arguments are.
  if (editorOpen && (ddayMode || pictureCopy)) l.setPaneColour(1, pane1ColourValue);
  return l;
}

std::optional<TextImageLayout> ReadTextImageLayout(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // A file shorter than 128 bytes still gives a record; only a failed open gives nullopt.
  const QByteArray bytes = f.read(TextImageLayout::kSize);
  return TextImageLayout::fromBytes(bytes);
}

bool WriteTextImageLayout(const QString& path, const TextImageLayout& layout, QString* error) {
  return AtomicFile::write(path, layout.toBytes(), error);
}
