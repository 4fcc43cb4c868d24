// The receive side of the board link: receive events, the reply parser's frame handling and
// the actions of each reply code.
#include "link/linkstate.h"

#include "platform/ansitext.h"
#include "platform/tick.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

// Each lambda captures this and uses the port or socket itself as its context object; the
// destructor removes exactly these connections before the members are destroyed.
LinkState::LinkState(TFormMain* owner) : owner_(owner) {
  QObject::connect(&ComPort1, &SerialPort::rxChar, &ComPort1, [this] { ComPort1RxChar(); });
  QObject::connect(&ClientSocket1, &ClientSocket::connected, &ClientSocket1, [this] { ClientSocket1Connect(); });
  QObject::connect(&ClientSocket1, &ClientSocket::readReady, &ClientSocket1, [this] { ClientSocket1Read(); });
  QObject::connect(&ClientSocket1, &ClientSocket::errorRaised, &ClientSocket1,
                   [this](int code) { ClientSocket1Error(code); });
  QObject::connect(&ClientSocket1, &ClientSocket::disconnected, &ClientSocket1, [this] { ClientSocket1Disconnect(); });
}

// Every connection whose receiver is the port or socket itself is removed here, so no event from
// them reaches this object once teardown has begun.
LinkState::~LinkState() {
  QObject::disconnect(&ComPort1, nullptr, &ComPort1, nullptr);
  QObject::disconnect(&ClientSocket1, nullptr, &ClientSocket1, nullptr);
}

// The options are built afresh from the owner's settings on each call, so a change to the CRC,
// no-reply, DLE or RS485 flag takes effect with the next receive event or frame; any nonzero flag
// counts as on.
frame::Options LinkState::FrameOptions() const {
  const MainSettings& s = owner_->Settings;
  frame::Options o;
  o.ProtocolKind = s.Main.ProtocolKind;
  o.Crc = s.User.FlagCrcPacket != 0;
  o.NoReply = s.User.FlagReplyPacket != 0;
  o.Dle = s.User.FlagDlePacket != 0;
  o.Rs485 = s.Main.RS485 != 0;
  o.PacketKind = s.Main.PacketKind;
  return o;
}

// ---------------------------------------------------------------- receive events

void LinkState::ComPort1RxChar() {
  // readAll takes every byte buffered at this event; an empty read never reaches the parser.
  const QByteArray bytes = ComPort1.readAll();
  if (!bytes.isEmpty())
    ParseReceivedBytes(static_cast<int32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

void LinkState::ClientSocket1Read() {
  const QByteArray bytes = ClientSocket1.receiveBuf();
  if (!bytes.isEmpty())
    ParseReceivedBytes(static_cast<int32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

void LinkState::ClientSocket1Connect() { TcpConnected = 1; }

void LinkState::ClientSocket1Error(int errorCode) {
  Q_UNUSED(errorCode);
  // The error is not raised any further; the socket is dropped so the next write reconnects.
  ClientSocket1.close();
}

void LinkState::ClientSocket1Disconnect() { DropTcpReplies(); }

// ---------------------------------------------------------------- parser

void LinkState::ParseReceivedBytes(int32_t count, const uint8_t* bytes) {
  // A zero or negative count, or a null pointer, returns before the options or the tick are read.
  if (count <= 0 || !bytes) return;
  const frame::Options o = FrameOptions();
  if (!owed_.empty()) lastReceiveAt_ = Tick::Now();  // the drain's measure of a quiet line
  // parseDepth_ stays above zero for the whole of Feed, including while Feed calls back into
  // CrcChecked and FrameComplete.
  ++parseDepth_;
  // Feed moves the bytes through ReplyRecord and calls this object back as the ReplySink:
  // CrcChecked when a frame's check is done, and FrameComplete for a finished frame.
  replyparser::Feed(ReplyRecord, o, bytes, count, *this);
  --parseDepth_;
  // Notices are shown once the bytes of this event are parsed, so that bytes arriving while
  // a notice is open start on a parser that is not in the middle of its own loop.
  while (!pendingNotices_.isEmpty()) ShowNotice(pendingNotices_.takeFirst());
}

// The previous result is kept so that FrameComplete can restore it when the frame turns out to
// answer an earlier frame. For example, the awaited frame has CrcFail 0 and a late reply then
// fails its check: CrcFail becomes 1 and is put back to 0.
void LinkState::CrcChecked(bool fail) {
  crcFailBeforeCheck_ = CrcFail;
  CrcFail = fail ? 1 : 0;
}

void LinkState::FrameComplete(const CompletedReply& reply) {
  const frame::Options o = FrameOptions();
  if (TakeLateReply(reply)) {
    // An earlier frame's answer: the frame now awaited keeps its own CRC result.
    if (o.Crc) CrcFail = crcFailBeforeCheck_;
    return;
  }
  // With CRC off the flag is forced to 0, so a failure left over from a frame received with CRC on
  // cannot mark this reply.
  if (!o.Crc) CrcFail = 0;
  // ReplyReceived is set only for a reply that was not taken as late, so a late answer never ends
  // the current wait.
  ReplyReceived = 1;
  if (owner_->Settings.User.FlagPacketLogView) PacketLogText += replyparser::ReceiveDump(reply, o);

  const ReplyState& r = reply.frame;
  LastReplyComplete = 1;
  LastReplyCrcOk = reply.crcFail ? 0 : 1;
  LastReplyCommand = r.Command;
  LastReplyAck = r.p(0);
  // Replies that change stored data act only on a frame whose CRC (when on) matched.
  const bool intact = !reply.crcFail;
  switch (r.Command) {
    case CmdStatusQuery:
    case ReplyStatus2:
      if (intact) StatusReply(r);
      break;
    case ReplyParamBlock:
      // The block is copied only when the payload holds all of it; a shorter reply leaves
      // ParamBlock and the file untouched.
      if (intact && r.PayloadCount >= static_cast<int>(owner_->ParamBlock.size())) {
        std::copy_n(r.Payload.begin(), owner_->ParamBlock.size(), owner_->ParamBlock.begin());
        owner_->AccessParamFile(owner_->Folders.AppDir + owner_->Folders.SdMemoryDir + "/PARAM000.OVL", 3);
      }
      break;
    case CmdReadIOState:
      // Byte 0 of a record is the check flag, so the reply's 27 bytes fill bytes 1..27. A
      // PreviewRowIndex of -1, or any row outside 0..255, makes the reply change nothing.
      if (intact && r.PayloadCount >= kIOStateRecordSize - 1 && PreviewRowIndex >= 0 &&
          PreviewRowIndex < kIOStateRows) {
        std::copy_n(r.Payload.begin(), kIOStateRecordSize - 1, IOStateTable[PreviewRowIndex].begin() + 1);
        if (Hooks.IOStateRead) Hooks.IOStateRead(PreviewRowIndex);
      }
      break;
    case CmdFirmwareBlock:
      // Unlike the cases above, this one is not gated on the CRC result. An acknowledgement byte
      // of 1 or 2 stops the run through AbortFlag and queues Message93 or Message94, shown once
      // this event's bytes are parsed.
      if (r.p(0) == 1 || r.p(0) == 2) {
        owner_->Run.AbortFlag = 1;
        pendingNotices_ << owner_->LangText(r.p(0) == 1 ? "Message93" : "Message94");
      }
      break;
    default:
      ReadBackReply(r);
      break;
  }
}

// Payload byte 2 is skipped. p(5) packs two fields: bit 7 goes to [4] and bits 5..6 to [5], so
// 0xE0 gives 1 and 3. Bytes 6..13 are copied one to one.
void LinkState::StatusReply(const ReplyState& r) {
  BoardStatus[0] = r.p(0);
  BoardStatus[1] = r.p(1);
  BoardStatus[2] = r.p(3);
  BoardStatus[3] = r.p(4);
  BoardStatus[4] = (r.p(5) >> 7) & 0x01;
  BoardStatus[5] = (r.p(5) >> 5) & 0x03;
  for (int i = 6; i < 14; ++i) BoardStatus[i] = r.p(i);
  const bool viewOn = Hooks.BoardViewOn && Hooks.BoardViewOn();
  // The schedule comparison runs once, on the first status reply after BoardStatusChecked is
  // cleared. The view is ended, and the notice queued, only if the view is on at that moment.
  if (!BoardStatusChecked) {
    const bool differs = Hooks.StatusDiffersFromSchedule && Hooks.StatusDiffersFromSchedule(BoardStatus);
    if (differs && viewOn) {
      if (Hooks.EndBoardView) Hooks.EndBoardView();
      pendingNotices_ << owner_->LangText("Message79");
    }
    BoardStatusChecked = 1;
  }
  // BoardViewOn is asked again because EndBoardView above may just have turned the view off; the
  // preview then does not move.
  if (Hooks.BoardViewOn && Hooks.BoardViewOn() && Hooks.ShowBoardItem) Hooks.ShowBoardItem(BoardStatus[1]);
}

namespace {
QString WeekdayText(const TFormMain* owner, uint32_t n) {
  // Days 1..6 map to items 1..6, both 0 and 7 map to item 7, and anything else maps to item 1; for
  // example, n 9 gives FormOnOffTimecbDateItem1.
  const uint32_t item = (n == 0 || n == 7) ? 7 : (n >= 1 && n <= 6) ? n : 1;
  return owner->LangText("FormOnOffTimecbDateItem" + QString::number(item));
}
}  // namespace

void LinkState::ReadBackReply(const ReplyState& r) {
  switch (r.Command) {
    case CmdReadClock:
      if (Hooks.ClockRead) Hooks.ClockRead(replytext::Clock(r, [this](uint32_t n) { return WeekdayText(owner_, n); }));
      break;
    case CmdReadVersion:
      if (Hooks.VersionRead) {
        // The version text is read from p[0] and kept to at most 41 bytes; trailing blanks are
        // trimmed before the hook gets it.
        QString t = replytext::Text(r, 0, 41);
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        Hooks.VersionRead(t);
      }
      break;
    case CmdReadLightSensor:
      if (Hooks.LightSensorRead) {
        const auto [cds, cds2] = replytext::LightSensor(r);
        Hooks.LightSensorRead(cds, cds2);
      }
      break;
    case CmdReadFirmwareInfo:
      if (Hooks.FirmwareInfoRead) Hooks.FirmwareInfoRead(r.p(0), replytext::FirmwareInfo(r));
      break;
    case CmdReadTemperature:
      if (Hooks.TemperatureRead) Hooks.TemperatureRead(replytext::Temperature(r));
      break;
    case CmdTempCorrection:
      // These replies need at least 2 data bytes; shorter ones update no label.
      if (Hooks.TempCorrectionRead && r.PayloadCount >= 2) Hooks.TempCorrectionRead(replytext::TempCorrection(r));
      break;
    case CmdTempAutoPower:
      if (Hooks.TempAutoPowerRead && r.PayloadCount >= 2) {
        const auto [on, off] = replytext::TempAutoPower(r);
        Hooks.TempAutoPowerRead(on, off);
      }
      break;
    case CmdCrcMode:
      if (Hooks.CrcModeRead)
        Hooks.CrcModeRead(owner_->LangText(replytext::CrcModeKey(r)));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- reply texts

namespace replytext {

namespace {
// The bytes p[i..i+n) as 8-bit characters, up to the first zero byte.
QString Chars(const ReplyState& r, int i, int n) {
  QByteArray bytes;
  // The scan stops at a zero byte or after n bytes, whichever comes first. Bytes are read through
  // p(), whereas Text reads Payload directly and also stops at PayloadCount.
  for (int k = i; k < i + n; ++k) {
    const uint8_t b = r.p(k);
    if (b == 0) break;
    bytes += static_cast<char>(b);
  }
  return AnsiText::decode(bytes);
}

// Each nibble becomes one character by adding it to '0', so 0x25 gives "25".
QString Bcd(uint8_t b) {
  QString s(2, QChar());
  s[0] = QChar(static_cast<char16_t>('0' + (b >> 4)));
  s[1] = QChar(static_cast<char16_t>('0' + (b & 0x0F)));
  return s;
}
}  // namespace

QString Text(const ReplyState& r, int i, int n) {
  QByteArray bytes;
  // Bytes are gathered up to a zero or the end of the payload, and only then cut to n bytes by
  // AnsiText::cut.
  for (int k = i; k < r.PayloadCount && r.Payload[k] != 0; ++k) bytes += static_cast<char>(r.Payload[k]);
  return AnsiText::decode(AnsiText::cut(bytes, n));
}

// For example, bytes 0x24 0x03 0x15 0x05 0x13 0x45 0x00 give "24-03-15 (weekday 5's name)
// 13:45:00".
QString Clock(const ReplyState& r, const std::function<QString(uint32_t)>& weekday) {
  return Bcd(r.p(0)) + "-" + Bcd(r.p(1)) + "-" + Bcd(r.p(2)) + " (" + weekday(r.p(3)) + ") " + Bcd(r.p(4)) + ":" +
         Bcd(r.p(5)) + ":" + Bcd(r.p(6));
}

std::pair<QString, QString> LightSensor(const ReplyState& r) {
  // The second panel scales p(2) to a percentage with integer division: 128 gives 128 * 100 / 255
  // = 50.
  return {QString::number(r.p(1)), QString::number(r.p(2) * 100 / 255)};
}

// Three fixed fields: from p[1] at most 17 bytes and from p[18] at most 7, then a line break, then
// from p[25] at most 12.
QString FirmwareInfo(const ReplyState& r) { return Text(r, 1, 17) + " " + Text(r, 18, 7) + "\r\n" + Text(r, 25, 12); }

QString Temperature(const ReplyState& r) { return Chars(r, 1, 5) + " 'C"; }

// Two bytes, a point, then one byte: '2' '5' '3' gives "25.3".
QString TempCorrection(const ReplyState& r) { return Chars(r, 1, 2) + "." + Chars(r, 3, 1); }

std::pair<QString, QString> TempAutoPower(const ReplyState& r) {
  return {Chars(r, 1, 2) + " 'C", Chars(r, 3, 2) + " 'C"};
}

QString CrcModeKey(const ReplyState& r) {
  return r.p(0) == 1 ? QStringLiteral("FormEtcSetingItem2") : QStringLiteral("FormEtcSetingItem1");
}

}  // namespace replytext
