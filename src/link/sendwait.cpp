// Send-and-wait calls and the wait loops. Every wait is a loop that reads the tick and pumps
// the event loop once a pass until its flag, AbortFlag or its deadline.
#include <QComboBox>

#include <algorithm>

#include "link/linkstate.h"
#include "platform/tick.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

template <typename Done>
void LinkState::PumpUntil(qint64 ms, Done done) {
  const qint64 start = Tick::Now();
  const qint64 deadline = start + ms;
  if (deadline <= start) return;
  for (;;) {
    const qint64 now = Tick::Now();
    ProcessMessages();
    if (done() || now >= deadline) return;
  }
}

void LinkState::WaitReply(int32_t ms) {
  PumpUntil(ms, [this] { return ReplyReceived || owner_->Run.AbortFlag; });
}

void LinkState::WaitConnect(int32_t ms) {
  owner_->Run.ConnectWaitBusy = 1;
  const qint64 deadline = Tick::Now() + ms;
  qint64 shownSeconds = -1;
  PumpUntil(ms, [&] {
    if (Hooks.ConnectCountdown) {
      const qint64 left = deadline - Tick::Now();
      if (left > 0) {
        const qint64 seconds = (left - 1) / 1000 + 1;
        if (seconds != shownSeconds) {
          shownSeconds = seconds;
          Hooks.ConnectCountdown(QStringLiteral("0 (%1)").arg(seconds));
        }
      }
    }
    return TcpConnected || owner_->Run.AbortFlag;
  });
  if (Hooks.ConnectCountdown) Hooks.ConnectCountdown(QString::number(owner_->Settings.User.SvrMsgChkTime));
  owner_->Run.ConnectWaitBusy = 0;
}

void LinkState::WaitWhileConnecting(qint64 ms) {
  PumpUntil(ms, [this] { return owner_->Run.ConnectWaitBusy == 0; });
}

void LinkState::DelayMs(int32_t ms) {
  PumpUntil(ms, [] { return false; });
}

bool LinkState::GroupServed() const {
  if (owner_->Settings.User.FlagMultiComm != 1) return false;
  const int index = owner_->cbSign ? owner_->cbSign->currentIndex() : -1;
  return index >= owner_->Run.BoardCount;
}

namespace {
// Step 1 of every send-and-wait: the parser starts from idle and the last reply is forgotten.
void ClearReplyState(LinkState& link) {
  link.CrcFail = 0;
  link.PacketLogText.clear();
  link.ReplyRecord.Clear();
  link.ReplyReceived = 0;
  link.LastReplyComplete = 0;
  link.LastReplyCrcOk = 0;
  link.LastReplyCommand = 0;
  link.LastReplyAck = 0;
}
}  // namespace

bool LinkState::AwaitsReply(uint8_t addr) const {
  return !owner_->Settings.User.FlagReplyPacket && addr != kBroadcastAddress;
}

bool LinkState::LastReplyAcknowledged(uint8_t cmd) const {
  return LastReplyComplete && LastReplyCrcOk && LastReplyCommand == cmd && LastReplyAck != kNakByte;
}

// ---------------------------------------------------------------- late replies

namespace {
// Replies given up by a drain that are still known by their command.
constexpr size_t kGivenUpKept = 8;
}  // namespace

// In 64 bits: twice the largest time-out the settings file can hold does not fit 32.
qint64 LinkState::LateReplyQuietMs() const { return std::max<qint64>(0, owner_->Settings.User.CommWaitingTime) / 2; }

qint64 LinkState::LateReplyLifetimeMs() const { return 2 * std::max<qint64>(0, owner_->Settings.User.CommWaitingTime); }

void LinkState::NoteLateReply(LateReplyNote note) {
  // Only to the last frame's own reply: one over a connection that has gone is owed by nothing.
  if (!owed_.empty() && owed_.back().frame == lastFrame_ && owed_.back().tcp == lastFrameTcp_)
    owed_.back().note = std::move(note);
}

void LinkState::DropExpiredReplies(qint64 now) {
  const qint64 lifetime = LateReplyLifetimeMs();
  auto expired = [&](const OwedReply& r) { return now - r.since >= lifetime; };
  std::erase_if(givenUp_, expired);
  if (!owed_.empty() && expired(owed_.back())) owed_.clear();  // the newest is too old to come: all are
}

void LinkState::DropTcpReplies() {
  const auto overTcp = [](const OwedReply& r) { return r.tcp; };
  std::erase_if(owed_, overTcp);
  std::erase_if(givenUp_, overTcp);
}

void LinkState::GiveUpOwedReplies() {
  for (OwedReply& r : owed_) {
    r.note = nullptr;  // a result logged long after its line would only mislead
    givenUp_.push_back(std::move(r));
  }
  owed_.clear();
  while (givenUp_.size() > kGivenUpKept) givenUp_.pop_front();
}

void LinkState::DrainLateReplies() {
  if (owed_.empty() || owner_->Run.AbortFlag) return;
  const qint64 start = Tick::Now();
  DropExpiredReplies(start);
  const qint64 quiet = LateReplyQuietMs();
  if (owed_.empty() || quiet <= 0) {
    GiveUpOwedReplies();
    return;
  }
  lastReceiveAt_ = start;
  for (;;) {
    const qint64 now = Tick::Now();
    ProcessMessages();
    // A cancel ends the drain; the replies stay owed, so the parser still knows them.
    if (owed_.empty() || owner_->Run.AbortFlag) return;
    if (now - lastReceiveAt_ >= quiet || now - owed_.back().since >= LateReplyLifetimeMs()) break;
  }
  GiveUpOwedReplies();
}

void LinkState::OweRepliesOfEarlierAttempts(qint64 now) {
  // The reply just taken may have been an earlier attempt's; this attempt's own may follow.
  DropExpiredReplies(now);
  for (auto it = givenUp_.begin(); it != givenUp_.end();) {
    if (it->frame == lastFrame_) {
      owed_.push_back(std::move(*it));
      it = givenUp_.erase(it);
    } else {
      ++it;
    }
  }
}

bool LinkState::TakeLateReply(const CompletedReply& reply) {
  const uint8_t code = reply.frame.Command;
  OwedReply answered;
  if (!owed_.empty()) {
    answered = std::move(owed_.front());
    owed_.pop_front();
  } else if (awaitedCommand_ >= 0 && code != awaitedCommand_ && !givenUp_.empty()) {
    // Another command's code while a different one is awaited: the answer to a frame whose
    // reply was given up, if one of that command may still come.
    const auto it = std::find_if(givenUp_.begin(), givenUp_.end(),
                                 [&](const OwedReply& r) { return r.command == code; });
    if (it == givenUp_.end()) return false;
    answered = std::move(*it);
    givenUp_.erase(it);
  } else {
    return false;
  }
  // The reply changes nothing of the frame now awaited: it fills no record and no label. A
  // firmware refusal still stops the upload it refuses.
  if (code == CmdFirmwareBlock && (reply.frame.p(0) == 1 || reply.frame.p(0) == 2)) {
    owner_->Run.AbortFlag = 1;
    pendingNotices_ << owner_->LangText(reply.frame.p(0) == 1 ? "Message93" : "Message94");
  }
  if (answered.note) {
    LateReply late;
    late.Command = answered.command;
    late.Acknowledged = !reply.crcFail && code == answered.command && reply.frame.p(0) != kNakByte;
    if (owner_->Settings.User.FlagPacketLogView) late.ReceiveDump = replyparser::ReceiveDump(reply, FrameOptions());
    if (reply.crcFail) late.ReceiveDump += QStringLiteral("[CRC FAIL]");
    answered.note(late);
  }
  return true;
}

void LinkState::BeginSend() {
  DrainLateReplies();
  ClearReplyState(*this);
}

// ---------------------------------------------------------------- send-and-wait

bool LinkState::FinishSend(uint8_t addr, uint8_t cmd, bool boxAllowed) {
  bool result;
  if (!AwaitsReply(addr)) {
    // The board sends no reply: a fixed pause, then success.
    PumpUntil(owner_->Settings.User.CommDelayTime, [this] { return owner_->Run.AbortFlag != 0; });
    result = true;
  } else {
    const int outer = awaitedCommand_;
    awaitedCommand_ = cmd;
    WaitReply(owner_->Settings.User.CommWaitingTime);
    awaitedCommand_ = outer;
    result = ReplyReceived != 0;
    if (!result) {
      // Its reply may still come: it is owed, and drained before the next frame. Not over a
      // TCP connection that has gone meanwhile: a new connection never carries it.
      if (!lastFrameTcp_ || ClientSocket1.isConnected())
        owed_.push_back(OwedReply{cmd, lastFrame_, Tick::Now(), lastFrameTcp_, nullptr});
    } else if (!givenUp_.empty()) {
      OweRepliesOfEarlierAttempts(Tick::Now());
    }
    if (!result && boxAllowed && TransmissionFailureBoxAllowed()) ShowTransmissionFailureBox();
  }
  if (CrcFail) PacketLogText += QStringLiteral("[CRC FAIL]");
  return result;
}

bool LinkState::TransmissionFailureBoxAllowed() const {
  return !owner_->Run.AbortFlag && !GroupServed() && !owner_->Settings.Main.ReceiveAuto;
}

void LinkState::ShowTransmissionFailureBox() {
  const QString text = owner_->LangText("Message44");
  ShowMessageForm("\r\n" + text + "\r\n", owner_->LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
}

bool LinkState::SendCommandWait(bool tcp, uint8_t addr, uint8_t cmd, uint8_t param) {
  BeginSend();
  SendCommandPacket(tcp, addr, cmd, param);
  return FinishSend(addr, cmd, true);
}

bool LinkState::SendDataWait(bool tcp, uint8_t addr, bool showError, uint8_t cmd, int logMode, QByteArrayView data) {
  BeginSend();
  SendDataPacket(tcp, addr, cmd, logMode, data);
  return FinishSend(addr, cmd, showError);
}

bool LinkState::SendFileBlockWait(bool tcp, uint8_t addr, int selector, int blockNumber, int packetNumber,
                                  QByteArrayView block, uint8_t cmd) {
  BeginSend();
  SendFileBlockPacket(tcp, addr, selector, blockNumber, packetNumber, block, cmd);
  return FinishSend(addr, cmd, false);
}

bool LinkState::SendSegmentWait(bool tcp, uint8_t addr, int segIndex, int segCount, QByteArrayView data,
                                uint8_t cmd) {
  BeginSend();
  SendSegmentPacket(tcp, addr, segIndex, segCount, data, cmd);
  return FinishSend(addr, cmd, false);
}

bool LinkState::SendMessageWait(bool tcp, uint8_t addr, bool showError, int p, int n, int type) {
  BeginSend();
  uint8_t cmd;
  if (type == 1) {
    cmd = NormalMessage.Command;
    SendNormalMessagePacket(tcp, addr, n);
  } else if (type == 2) {
    cmd = CmdMeasurementText;
    SendMeasurementPacket(tcp, addr, p, n);
  } else {
    cmd = EmergencyMessage.Command;
    SendEmergencyMessagePacket(tcp, addr, n);
  }
  return FinishSend(addr, cmd, showError);
}

bool LinkState::SendColorFormWait(bool tcp, uint8_t addr, uint16_t value, uint8_t cmd) {
  BeginSend();
  SendColorFormPacket(tcp, addr, value, cmd);
  return FinishSend(addr, cmd, false);
}
