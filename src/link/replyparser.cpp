/*
 * Takes a board's reply one byte at a time through a state machine that reads the header in one of
 * two orders, reads the data plain or DLE-stuffed, checks the CRC when the options ask for it, and
 * hands each finished frame to a ReplySink. Feed builds a Machine over the caller's ReplyState
 * record on every call, so all progress lives in the record and a frame may span any number of
 * calls. A wrong start, command or end byte clears the record back to WaitStart. ReceiveDump later
 * rebuilds a completed frame's bytes as hex text from the record copy.
 */
#include "link/replyparser.h"

#include "link/commands.h"

namespace replyparser {

namespace {

// One table step of the CRC-16: the low byte of crc combined with b indexes the table, and the
// rest of crc shifts down. FrameCrc starts it from 0.
inline uint16_t CrcStep(uint16_t crc, uint8_t b) {
  return static_cast<uint16_t>((crc >> 8) ^ frame::Crc16Table[(crc ^ b) & 0xFF]);
}

// The header bytes in the framing's order.
int HeaderBytes(const ReplyState& r, bool dle, uint8_t out[5]) {
  // With DLE framing the header is address, length high, length low, command (4 bytes). Otherwise
  // it is address, reserved, command, length high, length low (5 bytes), the same order in which
  // Machine reads them. The return value is how many bytes of out were filled.
  if (dle) {
    out[0] = r.Address;
    out[1] = r.LengthHigh;
    out[2] = r.LengthLow;
    out[3] = r.Command;
    return 4;
  }
  out[0] = r.Address;
  out[1] = r.Reserved;
  out[2] = r.Command;
  out[3] = r.LengthHigh;
  out[4] = r.LengthLow;
  return 5;
}

// CRC over the header and the first dataCount data bytes; stuffed doubles every 0x10 byte,
// as the sender's CRC covers the stuffed body.
uint16_t FrameCrc(const ReplyState& r, bool dle, int dataCount, bool stuffed) {
  uint8_t header[5];
  const int h = HeaderBytes(r, dle, header);
  uint16_t crc = 0;
  // When stuffed, a 0x10 byte is hashed twice, so data 10 41 is hashed as 10 10 41.
  auto step = [&](uint8_t b) {
    crc = CrcStep(crc, b);
    if (stuffed && b == frame::DLE) crc = CrcStep(crc, b);
  };
  for (int i = 0; i < h; ++i) step(header[i]);
  for (int i = 0; i < dataCount; ++i) step(r.Payload[i]);
  return crc;
}

// Announced number of plain data bytes.
inline int PlainDataCount(const ReplyState& r, const frame::Options& o) { return r.Length() - (o.Crc ? 3 : 1); }

class Machine {
 public:
  Machine(ReplyState& r, const frame::Options& o, ReplySink& sink) : r_(r), o_(o), sink_(sink), dle_(o.dleFraming()) {}

  // Advances one state per byte. In WaitStart a DLE (DLE framing) or an STX (otherwise) begins a
  // frame; any other byte clears the record, which leaves it at WaitStart.
  void Byte(uint8_t b) {
    switch (r_.State) {
      case ReplyState::WaitStart:
        if (dle_ && b == frame::DLE)
          r_.State = ReplyState::WaitStx;
        else if (!dle_ && b == frame::STX)
          r_.State = ReplyState::WaitAddress;
        else
          r_.Clear();
        break;
      case ReplyState::WaitStx:
        if (b == frame::STX)
          r_.State = ReplyState::WaitAddress;
        else
          r_.Clear();
        break;
      case ReplyState::WaitAddress:
        r_.Address = b;
        r_.State = dle_ ? ReplyState::WaitLengthHigh : ReplyState::WaitReserved;
        break;
      case ReplyState::WaitReserved:
        r_.Reserved = b;
        r_.State = ReplyState::WaitCommand;
        break;
      case ReplyState::WaitLengthHigh:
        r_.LengthHigh = b;
        r_.State = ReplyState::WaitLengthLow;
        break;
      case ReplyState::WaitLengthLow:
        r_.LengthLow = b;
        if (dle_)
          r_.State = ReplyState::WaitCommand;
        else
          EnterData();
        break;
      case ReplyState::WaitCommand:
        // An unknown reply code drops the frame, and the following bytes are searched for a new
        // start.
        if (!IsAcceptedReplyCode(b)) {
          r_.Clear();
          break;
        }
        r_.Command = b;
        if (dle_)
          EnterData();
        else
          r_.State = ReplyState::WaitLengthHigh;
        break;
      case ReplyState::ReadData:
        // Whether the data is stuffed depends on the command just read, so Stuffed() only means
        // something from ReadData on.
        if (Stuffed())
          StuffedByte(b);
        else
          PlainByte(b);
        break;
      case ReplyState::WaitEndDle:
        if (b == frame::DLE)
          r_.State = ReplyState::WaitEnd;
        else
          r_.Clear();
        break;
      case ReplyState::WaitEnd:
        if (b == frame::ETX) {
          // The announced data count is the length minus 3 with the CRC option and minus 1
          // without: a length of 8 gives 5 or 7. It is clamped to what actually arrived before it
          // sets how much the dump shows.
          const int n = PlainDataCount(r_, o_);
          Complete(false, std::clamp(n, 0, static_cast<int>(r_.PayloadCount)));
        } else {
          r_.Clear();
        }
        break;
      case ReplyState::ReadCrc:
        r_.ReceivedCrc[r_.CrcCount++] = b;
        if (r_.CrcCount >= 2) {
          // The plain data count again, clamped so the CRC never covers more than the stored
          // bytes.
          const int n = std::clamp(r_.Length() - 3, 0, static_cast<int>(r_.PayloadCount));
          const uint16_t crc = FrameCrc(r_, dle_, n, false);
          // The CRC arrives low byte first: ReceivedCrc[0] is compared with crc & 0xFF.
          r_.CrcMismatch = !(r_.ReceivedCrc[0] == (crc & 0xFF) && r_.ReceivedCrc[1] == (crc >> 8));
          r_.State = dle_ ? ReplyState::WaitEndDle : ReplyState::WaitEnd;
          // The sink hears the CRC result before the end bytes; the frame itself completes only at
          // ETX.
          sink_.CrcChecked(r_.CrcMismatch);
        }
        break;
      default:
        r_.Clear();
        break;
    }
  }

 private:
  bool Stuffed() const { return o_.Dle && IsStuffedCommand(r_.Command); }

  void EnterData() {
    // Plain data longer than the payload buffer cannot be a reply of ours: drop the frame.
    if (!Stuffed() && PlainDataCount(r_, o_) > ReplyState::kPayloadSize) {
      r_.Clear();
      return;
    }
    r_.State = ReplyState::ReadData;
  }

  void PlainByte(uint8_t b) {
    r_.Payload[r_.PayloadCount++] = b;
    if (o_.Rs485) {
      // On a shared RS-485 line a new frame start inside the data restarts the frame.
      if ((b == frame::STX && (r_.LastWasDle || !dle_))) {
        // The frame restarts at WaitAddress, not WaitStart, because this STX (after a DLE in DLE
        // framing, alone otherwise) already counts as the frame start.
        r_.State = ReplyState::WaitAddress;
        r_.PayloadCount = 0;
        r_.LastWasDle = 0;
        return;
      }
      // LastWasDle covers only the previous data byte, so only a DLE directly followed by STX is
      // seen as a start in DLE framing.
      r_.LastWasDle = (b == frame::DLE);
    }
    // Once the announced count is stored, the frame moves on to its CRC bytes or its end bytes.
    if (r_.PayloadCount >= PlainDataCount(r_, o_)) {
      if (o_.Crc)
        r_.State = ReplyState::ReadCrc;
      else
        r_.State = dle_ ? ReplyState::WaitEndDle : ReplyState::WaitEnd;
    }
  }

  bool StoreStuffed(uint8_t b) {
    // With the CRC option the limit includes the two spare bytes, because in a stuffed frame the
    // CRC arrives inside the data and is split off only at DLE ETX.
    if (r_.PayloadCount >= ReplyState::kPayloadSize + (o_.Crc ? 2 : 0)) {
      r_.Clear();  // runs longer than the payload buffer: drop the frame
      return false;
    }
    r_.Payload[r_.PayloadCount++] = b;
    return true;
  }

  void StuffedByte(uint8_t b) {
    // DlePending marks a 0x10 just seen. 10 10 stores one 0x10, 10 03 ends the data, and 10
    // followed by any other byte stores both bytes.
    if (r_.DlePending) {
      r_.DlePending = 0;
      if (b == frame::DLE) {
        StoreStuffed(b);
      } else if (b == frame::ETX) {
        FinishStuffed();
      } else {
        // A lone 0x10 is kept as a data byte; the byte after it is an ordinary byte.
        if (StoreStuffed(frame::DLE)) StoreStuffed(b);
      }
    } else if (b == frame::DLE) {
      r_.DlePending = 1;
    } else {
      StoreStuffed(b);
    }
  }

  void FinishStuffed() {
    if (o_.Crc) {
      // The last two stored bytes are the CRC. They move to ReceivedCrc and are zeroed, so that 7
      // stored bytes leave PayloadCount at 5 data bytes.
      if (r_.PayloadCount >= 2) {
        r_.PayloadCount -= 2;
        r_.ReceivedCrc[0] = r_.Payload[r_.PayloadCount];
        r_.ReceivedCrc[1] = r_.Payload[r_.PayloadCount + 1];
        r_.Payload[r_.PayloadCount] = 0;
        r_.Payload[r_.PayloadCount + 1] = 0;
        r_.CrcCount = 2;
        // A frame whose length-high byte lacks the CRC flag counts as a mismatch, as does a frame
        // with fewer than two stored bytes.
        if (r_.LengthHigh & frame::kFlagCrc) {
          const uint16_t crc = FrameCrc(r_, dle_, r_.PayloadCount, true);
          r_.CrcMismatch = !(r_.ReceivedCrc[0] == (crc & 0xFF) && r_.ReceivedCrc[1] == (crc >> 8));
        } else {
          r_.CrcMismatch = 1;
        }
      } else {
        r_.CrcMismatch = 1;
      }
      sink_.CrcChecked(r_.CrcMismatch);
    }
    Complete(true, r_.PayloadCount);
  }

  void Complete(bool stuffed, int dataShown) {
    // The copy is made because the record is cleared before the sink runs, which lets the sink
    // reuse the record. The CompletedReply refers to this copy, which lives only for the call.
    const ReplyState done = r_;
    r_.Clear();
    sink_.FrameComplete(CompletedReply{done, stuffed, o_.Crc && done.CrcMismatch != 0, dataShown});
  }

  ReplyState& r_;
  const frame::Options& o_;
  ReplySink& sink_;
  const bool dle_;
};

}  // namespace

// Bytes after a completed frame in the same buffer start from the cleared record, so one buffer
// may hold several frames.
void Feed(ReplyState& record, const frame::Options& options, const uint8_t* bytes, qsizetype count,
          ReplySink& sink) {
  Machine m(record, options, sink);
  for (qsizetype i = 0; i < count; ++i) m.Byte(bytes[i]);
}

QString ReceiveDump(const CompletedReply& reply, const frame::Options& options) {
  const ReplyState& r = reply.frame;
  // The dump begins with 10 02 whatever the framing. It continues with the header in framing
  // order, the data as stored (unstuffed), the received CRC with the CRC option, and finally 10
  // 03.
  QString out = QStringLiteral("\r\n") + QString(16, QLatin1Char(' ')) + QStringLiteral("\t Receive : 10 02 ");
  uint8_t header[5];
  const int h = HeaderBytes(r, options.dleFraming(), header);
  auto add = [&](uint8_t b) {
    out += frame::ByteToHex(b);
    out += QLatin1Char(' ');
  };
  for (int i = 0; i < h; ++i) add(header[i]);
  for (int i = 0; i < reply.dataShown; ++i) add(r.Payload[i]);
  if (options.Crc) {
    add(r.ReceivedCrc[0]);
    add(r.ReceivedCrc[1]);
  }
  out += QStringLiteral("10 03 ");
  return out;
}

}  // namespace replyparser
