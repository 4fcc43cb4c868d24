/*
 * Builds the emergency ('T') and normal ('S') text message records from a MessageSource.
 * BuildTextMessage checks that the data and colour texts encode in code page 949 and turns the
 * data into bytes: UTF-16 units when asked, then raw byte groups, then the empty block. It refuses
 * a frame that is too long, then assembles the header, colours and data. Each page keeps its
 * settings under its own field names, and shared helpers map both into the header. The preview
 * helpers derive the playback item and main effect from the same settings.
 */
#include "messages/textmessage.h"

#include <algorithm>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "link/frame.h"
#include "messages/rawbytegroup.h"
#include "platform/ansitext.h"
#include "platform/texttrim.h"

namespace textmsg {

uint8_t MessageEffectCode(int e) {
  switch (e) {
    case 10: return 0x17;
    case 11: return 0x15;
    case 12: return 0x16;
    case 13: return 0x18;
    default: break;
  }
  // Example: entry 3 gives 0x83, entry 7 gives 2, entry 14 gives 9.
  return static_cast<uint8_t>(e < 5 ? 0x80 + e : e - 5);
}

int32_t ReadNumber(const QString& text, int32_t fallback) {
  return boardcmd::ParseDecimalNumber(text).value_or(fallback);
}

namespace {

// Keeps the low 8 bits of the two's-complement value, so 300 gives 44 and -1 gives 255.
uint8_t Low(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF); }

uint8_t RepeatCount(const QString& displayCnt, const QString& unlimitedText, int32_t fallback) {
  // The unlimited item is matched by its text after trailing blanks are cut; any other count is
  // the low byte of its number, or of the fallback.
  if (!unlimitedText.isEmpty() && TrimRightBlanks(displayCnt) == unlimitedText) return kUnlimitedRepeat;
  return Low(ReadNumber(displayCnt, fallback));
}

uint8_t Flags(int32_t mainFont, int32_t splitFont, int32_t dispKind, int32_t sendMethod) {
  // Bit 0 is the main font, bit 1 the split font, bit 2 always set, bits 4-5 the display kind and
  // bits 6-7 the send method; for example 1, 0, 2, 1 gives 0x01|0x04|0x20|0x40 = 0x65.
  return static_cast<uint8_t>((mainFont & 1) | (splitFont & 1) << 1 | 0x04 | (dispKind & 3) << 4 | (sendMethod & 3) << 6);
}

uint8_t ColourValue(char c, bool redGreenReverse) {
  // Only one ASCII digit is read: '7' gives 7 and 'x' gives 3. With reversal, 1 and 2 swap and
  // every other value stays.
  const uint8_t v = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 3;
  if (redGreenReverse && (v == 1 || v == 2)) return static_cast<uint8_t>(3 - v);
  return v;
}

}  // namespace

namespace {

// The settings both messages keep, each under its own names.
struct PageSettings {
  // The two pages store these under different names; FillPageFields takes them in this order so
  // that one routine writes both headers.
  int32_t mainFont, splitFont, dispKind, sendMethod, splitModules, codeKind, splitEffect, mainEffect;
  const QString& speed;
  const QString& hold;
};

void FillPageFields(MessageHeader& h, const PageSettings& p) {
  h[HdrFlags] = Flags(p.mainFont, p.splitFont, p.dispKind, p.sendMethod);
  h[HdrSplitModules] = static_cast<uint8_t>(p.splitModules & 0x0F);
  h[HdrCodeKind] = static_cast<uint8_t>(p.codeKind & 3);
  h[HdrSplitEffect] = MessageEffectCode(p.splitEffect);
  h[HdrMainEffect] = MessageEffectCode(p.mainEffect);
  h[HdrSpeed] = Low(ReadNumber(p.speed, 20));
  h[HdrHold] = Low(ReadNumber(p.hold, 2));
}

}  // namespace

MessageHeader BuildMessageHeader(const MessageSource& src) {
  const EntInfoSection& e = src.settings;
  MessageHeader h{};
  if (src.emergency) {
    h[HdrBlock] = Low(ReadNumber(src.blockText, 0)) & 0x0F;
    // The low nibble is the display effect and the high nibble the background image; for example 1
    // and 5 give 0x51.
    h[HdrStyle] = static_cast<uint8_t>((e.DisEffect & 0x0F) | (e.BGImage & 0x0F) << 4);
    h[HdrRepeatOrStore] = RepeatCount(e.DisplayCnt, src.unlimitedText, 5);
    FillPageFields(h, {e.FontSize1, e.FontSize2, e.DispKind, e.Vriable, e.LModuleCnt, e.CodeIndex, e.FrameLREffect,
                       e.FrameMEffect, e.FrameSpeed, e.FrameDelay});
  } else {
    h[HdrBlock] = Low(ReadNumber(src.blockText, 0));
    h[HdrStyle] = Low(e.BGImage2);
    // On the normal page this byte carries the store choice's index instead of a repeat count.
    h[HdrRepeatOrStore] = Low(e.FlahSave2);
    FillPageFields(h, {e.FontSize21, e.FontSize22, e.DispKind2, e.Vriable2, e.LModuleCnt2, e.CodeIndex2,
                       e.FrameDEffect2, e.FrameMEffect2, e.FrameSpeed2, e.FrameDelay2});
  }
  h[HdrVerticalPos] = Low(ReadNumber(src.modulePosText, 0));
  return h;
}

std::optional<QByteArray> BuildDataBytes(const QString& text, bool unicode, int emptyBlock) {
  const QString trimmed = TrimRightBlanks(text);
  const std::optional<QByteArray> ansi = AnsiText::encode(trimmed);
  if (!ansi) return std::nullopt;
  QByteArray work = *ansi;
  if (unicode) {
    // Walk the characters and their code page 949 bytes side by side: a double-byte character
    // becomes its UTF-16 unit, high byte first; the buffer keeps its length.
    int p = 0;
    for (const QChar c : trimmed) {
      if (p >= work.size()) break;
      // charLength reads the untouched ansi bytes, not work, because work's lead bytes are
      // overwritten with UTF-16 high bytes as the walk goes.
      if (AnsiText::charLength(*ansi, p) == 2) {
        work[p] = static_cast<char>(c.unicode() >> 8);
        work[p + 1] = static_cast<char>(c.unicode() & 0xFF);
        p += 2;
      } else {
        p += 1;
      }
    }
  }
  // Groups are found in the code page 949 text, whose markers stay intact, while their bytes land
  // in work at the same positions; this holds because work is a same-length copy changed in place.
  const std::optional<rawbytes::Expanded> expanded = rawbytes::ExpandRawByteGroups(*ansi, work);
  // A group that is not all numbers: the plain text, groups and all, without the Unicode form.
  QByteArray data = expanded ? expanded->bytes : *ansi;
  if (emptyBlock > 0) data.append(emptyBlock, ' ');
  return data;
}

QByteArray BuildColourBytes(const QByteArray& colourText, const QByteArray& data, bool unicode, bool redGreenReverse) {
  const qsizetype n = data.size();
  const qsizetype m = std::min(colourText.size(), n);
  // With no colour text every byte is 3. Otherwise the last colour used fills the tail: for
  // example, colours "12" over 4 data bytes give 1, 2, 2, 2.
  const uint8_t fill = m == 0 ? 3 : ColourValue(colourText[m - 1], redGreenReverse);
  QByteArray colours(n, static_cast<char>(fill));
  for (qsizetype i = 0; i < m; ++i) colours[i] = static_cast<char>(ColourValue(colourText[i], redGreenReverse));
  if (unicode) {
    for (qsizetype i = 0; i < n;) {
      // The test is on the data bytes. A byte of 0x80 or more is taken as the first of a pair, and
      // its partner is skipped without the flag.
      if (static_cast<uint8_t>(data[i]) >= 0x80) {
        i += 2;  // a two-byte character: its second byte goes with it, whatever its value
      } else {
        colours[i] = static_cast<char>(static_cast<uint8_t>(colours[i]) | kSingleByteFlag);
        ++i;
      }
    }
  }
  return colours;
}

bool UsesBoardWidth(const MessageSource& src) {
  return (src.emergency ? src.settings.Block : src.settings.Block2) != 0;
}

BuiltMessage BuildTextMessage(const MessageSource& src, int maxCount) {
  const EntInfoSection& e = src.settings;
  const bool t = src.emergency;
  const bool unicode = (t ? e.CodeIndex : e.CodeIndex2) == kUnicode;
  // Example: with the block flag set, a module width of 6 gives 12 blanks; a negative width counts
  // as 0.
  const int emptyBlock = UsesBoardWidth(src) ? 2 * std::max(0, src.moduleWidth) : 0;

  BuiltMessage out;
  const std::optional<QByteArray> data = BuildDataBytes(t ? e.EntData : e.EntData2, unicode, emptyBlock);
  const std::optional<QByteArray> colourText = AnsiText::encode(TrimRightBlanks(t ? e.EntColor : e.EntColor2));
  // Both texts must encode before the size is checked, so a text that cannot be encoded reports
  // NotRepresentable even when it is also too long.
  if (!data || !colourText) {
    out.error = BuildError::NotRepresentable;
    return out;
  }
  if (data->size() > maxCount) {
    out.error = BuildError::TooLong;
    return out;
  }
  out.count = static_cast<int>(data->size());
  out.record.Command = t ? CmdEmergencyMessage : CmdNormalMessage;
  out.record.Header = BuildMessageHeader(src);
  out.record.Colors = BuildColourBytes(*colourText, *data, unicode, src.redGreenReverse);
  out.record.Data = *data;
  return out;
}

// Integer division drops a leftover byte, and the CRC limit is always exactly one less than the
// one without.
int MaxMessageCount(bool crc) {
  // LEN = 1 command byte + 11 header bytes + 2n (+ 2 CRC bytes) must fit its 13 bits.
  return (frame::kMaxLength - 12 - (crc ? 2 : 0)) / 2;
}

const std::array<std::array<uint8_t, 2>, 49> MessageSymbols = {{
    {0xA2, 0xBD}, {0xA2, 0xBE}, {0xA2, 0xBF}, {0xA2, 0xC0}, {0xA2, 0xC1}, {0xA2, 0xC2}, {0xA2, 0xCD},
    {0xA2, 0xCE}, {0xA2, 0xCF}, {0xA2, 0xD0}, {0xA2, 0xD1}, {0xA2, 0xDB}, {0xA2, 0xDC}, {0xA2, 0xDD},
    {0xA2, 0xDE}, {0xA1, 0xD8}, {0xA1, 0xD9}, {0xA1, 0xDA}, {0xA1, 0xDB}, {0xA1, 0xDC}, {0xA1, 0xDD},
    {0xA1, 0xDE}, {0xA1, 0xDF}, {0xA1, 0xE0}, {0xA1, 0xE1}, {0xA1, 0xE2}, {0xA1, 0xE3}, {0xA1, 0xE4},
    {0xA1, 0xE5}, {0xA2, 0xB7}, {0xA2, 0xB8}, {0xA2, 0xB9}, {0xA2, 0xBA}, {0xA2, 0xBB}, {0xA2, 0xBC},
    {0xA2, 0xDF}, {0xA2, 0xE2}, {0xA2, 0xE3}, {0xA2, 0xE4}, {0xA2, 0xE5}, {0xA1, 0xE6}, {0xA1, 0xE7},
    {0xA1, 0xE8}, {0xA1, 0xE9}, {0xA1, 0xEA}, {0xA2, 0xC4}, {0xA2, 0xC5}, {0xA2, 0xD2}, {0xA1, 0xD7},
}};

ScheduleRow BuildMessagePreviewItem(const EntInfoSection& e, bool emergency, const QString& unlimitedText) {
  ScheduleRow row;
  row.ContentKind = static_cast<int8_t>(emergency ? 100 : ContentKind::FirstMessage);
  EffectZone& zone = row.Zones[0];
  zone.Effect = 0;
  zone.Direction = 0;
  zone.Pages = 0;
  zone.Speed = ReadNumber(emergency ? e.FrameSpeed : e.FrameSpeed2, 20);
  zone.StayTime = ReadNumber(emergency ? e.FrameDelay : e.FrameDelay2, 2);
  if (!emergency)
    row.SpareValue = 1;
  else if (!unlimitedText.isEmpty() && TrimRightBlanks(e.DisplayCnt) == unlimitedText)
    row.SpareValue = kUnlimitedRepeat;
  else
    row.SpareValue = ReadNumber(e.DisplayCnt, 3);
  return row;
}

uint8_t PreviewMainEffectCode(const EntInfoSection& e, bool emergency) {
  return MessageEffectCode(emergency ? e.FrameMEffect : e.FrameMEffect2);
}

}  // namespace textmsg
