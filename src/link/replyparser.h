#pragma once
// The reply parser: a state machine that takes a board's reply one byte at a time and keeps
// its state in a ReplyState record between receive events, so a reply may arrive in any number of
// pieces. It checks start bytes, command code, length, CRC and end byte, unstuffs the replies
// that travel DLE-stuffed and reports each complete frame. It sends nothing and compares
// neither address nor command with what was asked.
#include <QString>

#include <array>
#include <cstdint>

#include "link/frame.h"

struct ReplyState {
  static constexpr int kPayloadSize = 1024;

  enum StateValue : uint8_t {
    WaitStart = 0,
    WaitStx = 1,
    WaitReserved = 2,
    WaitAddress = 3,
    WaitLengthHigh = 4,
    WaitLengthLow = 5,
    WaitCommand = 6,
    ReadData = 7,
    WaitEndDle = 8,
    WaitEnd = 9,
    ReadCrc = 10,
  };

  uint8_t State = WaitStart;
  uint8_t Address = 0;
  uint8_t LengthHigh = 0;
  uint8_t LengthLow = 0;
  uint8_t Reserved = 0;
  uint8_t Command = 0;
  uint8_t LastWasDle = 0;
  uint8_t DlePending = 0;
  uint8_t CrcMismatch = 0;  // result of this frame's CRC check
  std::array<uint8_t, 2> ReceivedCrc{};
  int32_t PayloadCount = 0;
  int32_t CrcCount = 0;
  // The data bytes after the command code, unstuffed; two spare bytes hold a stuffed
  // reply's CRC until the end of its data moves it out.
  std::array<uint8_t, kPayloadSize + 2> Payload{};

  void Clear() { *this = ReplyState{}; }
  // The 13-bit length of the header.
  int Length() const { return (LengthHigh & 0x1F) * 256 + LengthLow; }
  // Payload byte i, or 0 past the received data.
  uint8_t p(int i) const { return (i >= 0 && i < PayloadCount) ? Payload[i] : 0; }
};

struct CompletedReply {
  const ReplyState& frame;  // the record as it was when the frame completed
  bool stuffed;              // the data travelled DLE-stuffed
  bool crcFail;              // with the CRC option: the CRC did not match
  int dataShown;             // data bytes the receive dump shows
};

// Receives what the parser finds. Both calls come after the parser has finished with the
// byte, so a receiver may run a nested event loop (and even clear the record) safely.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  // A CRC was checked (with the CRC option on).
  virtual void CrcChecked(bool fail) = 0;
  // A frame completed; the record has already been cleared for the next one.
  virtual void FrameComplete(const CompletedReply& reply) = 0;
};

namespace replyparser {

// Feeds count bytes in order through the state machine.
void Feed(ReplyState& record, const frame::Options& options, const uint8_t* bytes, qsizetype count,
          ReplySink& sink);

// The receive dump appended to the packet log text.
QString ReceiveDump(const CompletedReply& reply, const frame::Options& options);

}  // namespace replyparser
