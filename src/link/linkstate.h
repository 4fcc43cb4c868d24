#pragma once
// The board link of the main window: the serial port and client socket, the frame writers,
// the send-and-wait calls and wait loops, and the reply parser's state and actions.
// Everything runs on the user-interface thread; waits pump the event loop, so replies,
// timers and user input are handled while the program waits for a board.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "link/commands.h"
#include "link/frame.h"
#include "link/replyparser.h"
#include "platform/clientsocket.h"
#include "platform/serialport.h"

class TFormMain;

// A text message to send ("T" emergency or "S" normal): the command byte, the 11-byte header,
// one colour byte per data byte. The writers take the first n bytes of each run (missing
// bytes are sent as zeros).
struct MessageSendRecord {
  uint8_t Command = 0;
  std::array<uint8_t, 11> Header{};
  QByteArray Colors;
  QByteArray Data;
};

// The measurement frame's parts: 8 lead bytes, a first text of up to 40 bytes, 3 middle
// bytes and a second text of up to 45 bytes.
struct MeasurementRecord {
  std::array<uint8_t, 8> Lead{};
  std::array<uint8_t, 40> First{};
  std::array<uint8_t, 3> Middle{};
  std::array<uint8_t, 45> Second{};
};

// What the reply parser hands to the windows of other areas. Each hook is optional: while it
// is empty the reply changes nothing there. A hook that writes into a dialog checks itself
// that its dialog is open (the main window's Open...Dialog pointer is set).
struct ReplyHooks {
  // Status reply (board view). True while the board view is on.
  std::function<bool()> BoardViewOn;
  // True when the board plays something other than the loaded schedule (row count, first
  // zone's effect, direction and speed of the playing row).
  std::function<bool(const std::array<uint8_t, 14>& status)> StatusDiffersFromSchedule;
  // Ends the board view (raises the board-view button and runs its click handler).
  std::function<void()> EndBoardView;
  // Shows the row the board plays: sets the preview's item index, stops and shows it.
  std::function<void(int row)> ShowBoardItem;
  // Read-back replies, already turned into the texts of their labels.
  std::function<void(const QString& text)> ClockRead;                      // setup hub Label3
  std::function<void(const QString& text)> VersionRead;                    // about box Label5
  std::function<void(const QString& cds, const QString& cds2)> LightSensorRead;  // control dialog panels
  std::function<void(uint8_t type, const QString& text)> FirmwareInfoRead;  // firmware dialog
  std::function<void(const QString& text)> TemperatureRead;                // temperature Label3
  std::function<void(const QString& text)> TempCorrectionRead;             // temperature Label1
  std::function<void(const QString& on, const QString& off)> TempAutoPowerRead;  // Label8, Label9
  std::function<void(const QString& text)> CrcModeRead;                    // misc settings laCRC
  // A row of the I/O state table was filled.
  std::function<void(int row)> IOStateRead;
  // The connect wait's countdown for the server-text dialog's Label3 ("0 (25)"), and at its
  // end the check interval again.
  std::function<void(const QString& text)> ConnectCountdown;
};

class LinkState : private ReplySink {
 public:
  static constexpr int kIOStateRecordSize = 28;
  static constexpr int kIOStateRows = 256;

  explicit LinkState(TFormMain* owner);
  ~LinkState() override;
  LinkState(const LinkState&) = delete;
  LinkState& operator=(const LinkState&) = delete;

  // --- state ---
  ReplyState ReplyRecord;
  uint8_t ReplyReceived = 0;
  // The last complete reply frame: whether its CRC (when on) matched, its command code and its
  // acknowledgement byte (first data byte, 0 when it carried none). Cleared with the reply
  // state before every send-and-wait.
  uint8_t LastReplyComplete = 0;
  uint8_t LastReplyCrcOk = 0;
  uint8_t LastReplyCommand = 0;
  uint8_t LastReplyAck = 0;
  uint8_t CrcFail = 0;
  QString PacketLogText;
  std::array<uint8_t, 14> BoardStatus{};
  uint8_t BoardStatusChecked = 0;
  uint8_t TcpConnected = 0;
  // The I/O state survey's row (0..255) whose record the next I/O state reply fills; -1 while
  // no survey awaits a reply, so that a reply outside a survey changes nothing.
  int32_t PreviewRowIndex = -1;
  // 256 records of 28 bytes: byte 0 the check flag, bytes 1..27 the board's I/O state.
  std::vector<std::array<uint8_t, kIOStateRecordSize>> IOStateTable =
      std::vector<std::array<uint8_t, kIOStateRecordSize>>(kIOStateRows);

  SerialPort ComPort1;
  ClientSocket ClientSocket1;

  MessageSendRecord EmergencyMessage;
  MessageSendRecord NormalMessage;
  MeasurementRecord MeasurementSendRecord;
  std::array<uint8_t, 96> ColorForm{};

  ReplyHooks Hooks;

  // The frame settings as they are now.
  frame::Options FrameOptions() const;

  // --- frame writers: build one frame and write it once; no reply is awaited ---
  // tcp: write to ClientSocket1 (reconnecting it when needed), else to ComPort1.
  void SendCommandPacket(bool tcp, uint8_t addr, uint8_t cmd, uint8_t param);
  // logMode above 1 logs the shortened dump.
  void SendDataPacket(bool tcp, uint8_t addr, uint8_t cmd, int logMode, QByteArrayView data);
  void SendSegmentPacket(bool tcp, uint8_t addr, int segIndex, int segCount, QByteArrayView data, uint8_t cmd);
  void SendFileBlockPacket(bool tcp, uint8_t addr, int selector, int blockNumber, int packetNumber,
                           QByteArrayView block, uint8_t cmd);
  void SendEmergencyMessagePacket(bool tcp, uint8_t addr, int n);
  void SendNormalMessagePacket(bool tcp, uint8_t addr, int n);
  // p: length of the second text (at most 45), q: of the first (at most 40).
  void SendMeasurementPacket(bool tcp, uint8_t addr, int p, int q);
  void SendColorFormPacket(bool tcp, uint8_t addr, uint16_t value, uint8_t cmd);

  // --- acknowledgement check ---
  // True when the last reply acknowledged cmd: a complete reply that passed its CRC check,
  // answered with cmd's own code, whose acknowledgement byte is not NAK. A send-and-wait call
  // reports any reply as success; callers that must not count a refusal as success ask this.
  bool LastReplyAcknowledged(uint8_t cmd) const;
  // True when a send to addr waits for the board's reply: not in no-reply mode and not to the
  // broadcast address (those sends succeed after a pause, with no reply to check).
  bool AwaitsReply(uint8_t addr) const;
  // The box of a failed exchange ("Transmission failure"), as a send-and-wait call shows it
  // when its reply does not come: not after a cancel, while a group is served or in automatic
  // mode.
  bool TransmissionFailureBoxAllowed() const;
  void ShowTransmissionFailureBox();

  // --- late replies ---
  // Replies carry no block number, so a reply is only ever the answer to the frame it follows.
  // When a wait ends without its reply (a time-out or a cancel), that reply may still come: it
  // is owed. Before the next frame goes out the link drains owed replies: it reads and discards
  // until they have come, the line has been quiet for LateReplyQuietMs, or they are too old to
  // come at all (LateReplyLifetimeMs after their wait ended). Whenever an owed reply arrives it
  // is discarded, never counted for the frame that is awaited then; a reply the drain gave up
  // on is still known by its command while it may come, so that it is not taken for another
  // command's answer, and after a resend of its frame was answered the other attempt's reply
  // is owed again. Sends that await no reply (no-reply mode, the broadcast address) owe none.
  // A reply comes only over the connection its frame went out on: when a TCP connection closes
  // (whichever end closes it), the replies it owed are forgotten, and a frame whose connection
  // is gone by the end of its wait owes none; a serial line keeps them over a close and reopen,
  // where the same board may still answer. Nothing of this runs while every reply comes on time.
  struct LateReply {
    uint8_t Command = 0;        // the command of the frame it answers
    bool Acknowledged = false;  // it acknowledged that frame (as LastReplyAcknowledged would)
    QString ReceiveDump;        // its receive dump with the packet log on, and "[CRC FAIL]"
  };
  using LateReplyNote = std::function<void(const LateReply&)>;
  // Attaches a note to the reply the last frame still owes (after its wait was cut short): the
  // note is called if that reply arrives while the link still expects it; it is dropped when the
  // link gives the reply up. Nothing happens when no reply is owed.
  void NoteLateReply(LateReplyNote note);
  // The drain; every send-and-wait call runs it before it writes. It returns at once when no
  // reply is owed, and ends early at a cancel (AbortFlag set before or during it), keeping the
  // replies owed.
  void DrainLateReplies();
  // True while a reply to an earlier frame is owed.
  bool LateReplyOwed() const { return !owed_.empty(); }
  qint64 LateReplyQuietMs() const;
  qint64 LateReplyLifetimeMs() const;

  // --- send-and-wait: true when the reply came (or, when none is expected, after the pause) ---
  bool SendCommandWait(bool tcp, uint8_t addr, uint8_t cmd, uint8_t param);
  bool SendDataWait(bool tcp, uint8_t addr, bool showError, uint8_t cmd, int logMode, QByteArrayView data);
  bool SendFileBlockWait(bool tcp, uint8_t addr, int selector, int blockNumber, int packetNumber,
                         QByteArrayView block, uint8_t cmd);
  bool SendSegmentWait(bool tcp, uint8_t addr, int segIndex, int segCount, QByteArrayView data, uint8_t cmd);
  // type 1 normal message, 2 measurement (n the first text's length), any other emergency.
  bool SendMessageWait(bool tcp, uint8_t addr, bool showError, int p, int n, int type);
  bool SendColorFormWait(bool tcp, uint8_t addr, uint16_t value, uint8_t cmd);

  // --- wait loops ---
  void WaitReply(int32_t ms);
  void WaitConnect(int32_t ms);
  void WaitWhileConnecting(qint64 ms);
  void DelayMs(int32_t ms);

  // --- receive side ---
  void ParseReceivedBytes(int32_t count, const uint8_t* bytes);
  void ComPort1RxChar();
  void ClientSocket1Read();
  void ClientSocket1Connect();
  void ClientSocket1Error(int errorCode);
  void ClientSocket1Disconnect();

 private:
  void WriteFrame(bool tcp, const QByteArray& frame);
  void LogFrame(const QByteArray& frame, bool shortened);
  void SendMessagePacket(bool tcp, uint8_t addr, const MessageSendRecord& message, int n);
  // The start of every send-and-wait call: the drain, then the cleared reply state.
  void BeginSend();
  bool FinishSend(uint8_t addr, uint8_t cmd, bool boxAllowed);
  bool GroupServed() const;
  template <typename Done>
  void PumpUntil(qint64 ms, Done done);

  void CrcChecked(bool fail) override;
  void FrameComplete(const CompletedReply& reply) override;
  void StatusReply(const ReplyState& r);
  void ReadBackReply(const ReplyState& r);

  // A reply an earlier frame may still send.
  struct OwedReply {
    uint8_t command = 0;
    QByteArray frame;  // the frame as written, to know a resend of it
    qint64 since = 0;  // the tick its wait ended at
    bool tcp = false;  // owed over the TCP connection, which takes it along when it closes
    LateReplyNote note;
  };
  // Takes a completed reply that answers an earlier frame; true when it did.
  bool TakeLateReply(const CompletedReply& reply);
  // The drain gave up the owed replies: they are kept by command while they may come.
  void GiveUpOwedReplies();
  // After an answered wait: a resend of a frame whose reply was given up owes that reply again.
  void OweRepliesOfEarlierAttempts(qint64 now);
  void DropExpiredReplies(qint64 now);
  // The TCP connection closed: nothing it owed can come any more.
  void DropTcpReplies();

  TFormMain* owner_;
  QStringList pendingNotices_;
  int parseDepth_ = 0;
  std::deque<OwedReply> owed_;     // oldest first
  std::deque<OwedReply> givenUp_;  // oldest first, at most kGivenUpKept
  QByteArray lastFrame_;           // the last frame written
  bool lastFrameTcp_ = false;      // it went to the TCP connection
  qint64 lastReceiveAt_ = 0;       // the tick of the last received bytes, while a reply is owed
  int awaitedCommand_ = -1;        // the command a send-and-wait is waiting for, or -1
  uint8_t crcFailBeforeCheck_ = 0;
};

// Texts the read-back replies put on their labels (p: the reply's data bytes).
namespace replytext {
// text(i, n): the 8-bit text from p[i] up to its first zero byte, at most n bytes.
QString Text(const ReplyState& r, int i, int n);
// "YY-MM-DD (W) hh:nn:ss" from the BCD clock reply; weekday gives W's name.
QString Clock(const ReplyState& r, const std::function<QString(uint32_t)>& weekday);
// The light sensor's two panels: p[1] and p[2] * 100 / 255.
std::pair<QString, QString> LightSensor(const ReplyState& r);
QString FirmwareInfo(const ReplyState& r);
QString Temperature(const ReplyState& r);
QString TempCorrection(const ReplyState& r);
std::pair<QString, QString> TempAutoPower(const ReplyState& r);
// The language key of the CRC-mode label: p[0] 1 shows "none", anything else "display".
QString CrcModeKey(const ReplyState& r);
}  // namespace replytext
