#pragma once
// The two live text messages the board shows at once, without a schedule: the emergency
// message (command 'T') and the normal message (command 'S'). Each is the command byte, the
// 11-byte message header, one colour byte per data byte and the data bytes; this file builds
// them from the message settings (section EntInfo) and the dialog's texts.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "link/linkstate.h"
#include "schedule/schedulerow.h"
#include "shell/settings.h"

namespace textmsg {

// The 14 entries of the effect lists (texts FormEntEffect1 to FormEntEffect14).
inline constexpr int kEffectCount = 14;
// Repeat count of the repeat list's last item (unlimited).
inline constexpr uint8_t kUnlimitedRepeat = 240;
// Bit 7 of a colour byte in Unicode code kind: the data byte is a single-byte character.
inline constexpr uint8_t kSingleByteFlag = 0x80;
// Code kinds of the header.
inline constexpr int kWansung = 0;
inline constexpr int kUnicode = 1;

// Header bytes by position (payload offset less 1).
enum HeaderField : int {
  HdrBlock = 0,
  HdrStyle,
  HdrRepeatOrStore,
  HdrFlags,
  HdrSplitModules,
  HdrCodeKind,
  HdrSplitEffect,
  HdrMainEffect,
  HdrSpeed,
  HdrHold,
  HdrVerticalPos,
};
using MessageHeader = std::array<uint8_t, 11>;

// The board code of effect list entry e: 0..4 give 0x80 + e (the text moves in without
// clearing), 5..9 give e - 5, 10..13 the blink codes 0x17, 0x15, 0x16, 0x18; any other entry
// below 5 gives (0x80 + e) mod 256 (so -1, no choice, gives 0x7F) and any other of 5 or more
// e - 5 mod 256.
uint8_t MessageEffectCode(int e);

// A text read as a decimal number (blanks before it skipped, nothing after the digits), or the
// fallback.
int32_t ReadNumber(const QString& text, int32_t fallback);

// What a message is built from: the settings just stored from the showing page and the texts
// of the two lists whose text, not index, goes into the header.
struct MessageSource {
  bool emergency = true;  // 'T' from the emergency page, else 'S' from the normal page
  EntInfoSection settings;
  QString blockText;      // cbYScreenPos / cbYScreenPos2
  QString modulePosText;  // cbModulePos / cbModulePos2
  QString unlimitedText;  // the repeat list's last item (FormEntSetLabel30)
  int32_t moduleWidth = 0;
  bool redGreenReverse = false;
};

MessageHeader BuildMessageHeader(const MessageSource& source);

// Data bytes of a text already in code page 949 (trailing blanks cut): in Unicode code kind
// every double-byte character becomes its UTF-16 code unit, high byte first; then the raw
// byte groups; then emptyBlock blanks. A group that is not all numbers leaves the plain text.
// Nothing when a character of the text has no code page 949 form.
std::optional<QByteArray> BuildDataBytes(const QString& text, bool unicode, int emptyBlock);

// One colour byte per data byte from the colour text: a digit gives its value, any other
// character 3; the last colour character used extends over the rest. Red and green (1 and 2)
// are exchanged on request. In Unicode code kind every single-byte character gets bit 7.
QByteArray BuildColourBytes(const QByteArray& colourText, const QByteArray& data, bool unicode, bool redGreenReverse);

enum class BuildError { None, NotRepresentable, TooLong };

struct BuiltMessage {
  BuildError error = BuildError::None;
  MessageSendRecord record;  // command, header, colours, data
  int count = 0;             // n: colour bytes = data bytes
};

// True when the message carries the page's empty block, whose length is the board's width.
bool UsesBoardWidth(const MessageSource& source);

// The whole message. maxCount: the most data bytes a frame can carry.
BuiltMessage BuildTextMessage(const MessageSource& source, int maxCount);

// The most data bytes one message frame carries: its 13-bit length holds 2n + 12 bytes, two
// more with a CRC.
int MaxMessageCount(bool crc);

// The 49 symbols of the symbol menu, each a two-byte code page 949 character.
extern const std::array<std::array<uint8_t, 2>, 49> MessageSymbols;
inline constexpr int kDefaultSymbol = 8;  // the telephone

// The item the live preview plays: kind 100 (emergency) or 50 (normal); zone 1 with effect 0,
// direction 0, pages 0, the speed and hold texts as numbers (20 and 2 when they are none); the
// repeat count in SpareValue: DisplayCnt (3 when it is no number, 240 for the unlimited item)
// on the emergency page, 1 on the normal page.
ScheduleRow BuildMessagePreviewItem(const EntInfoSection& settings, bool emergency, const QString& unlimitedText);
// The main effect of the page as the preview decodes it.
uint8_t PreviewMainEffectCode(const EntInfoSection& settings, bool emergency);

}  // namespace textmsg
