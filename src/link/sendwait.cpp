// Send-and-wait calls and the wait loops. Every wait is a loop that reads the tick and pumps
// the event loop once a pass until its flag, AbortFlag or its deadline.
#include <QComboBox>

#include "link/linkstate.h"
#include "platform/tick.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

template <typename Done>
void LinkState::PumpUntil(int32_t ms, Done done) {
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

void LinkState::WaitWhileConnecting(int32_t ms) {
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

bool LinkState::FinishSend(uint8_t addr, bool boxAllowed) {
  bool result;
  if (!AwaitsReply(addr)) {
    // The board sends no reply: a fixed pause, then success.
    PumpUntil(owner_->Settings.User.CommDelayTime, [this] { return owner_->Run.AbortFlag != 0; });
    result = true;
  } else {
    WaitReply(owner_->Settings.User.CommWaitingTime);
    result = ReplyReceived != 0;
    if (!result && boxAllowed && !owner_->Run.AbortFlag && !GroupServed() && !owner_->Settings.Main.ReceiveAuto) {
      const QString text = owner_->LangText("Message44");
      ShowMessageForm("\r\n" + text + "\r\n", owner_->LangText("MessageButton04"), QString(), QString(),
                      static_cast<int>(text.size()) - 2, 3, 1, Qt::black);
    }
  }
  if (CrcFail) PacketLogText += QStringLiteral("[CRC FAIL]");
  return result;
}

bool LinkState::SendCommandWait(bool tcp, uint8_t addr, uint8_t cmd, uint8_t param) {
  ClearReplyState(*this);
  SendCommandPacket(tcp, addr, cmd, param);
  return FinishSend(addr, true);
}

bool LinkState::SendDataWait(bool tcp, uint8_t addr, bool showError, uint8_t cmd, int logMode, QByteArrayView data) {
  ClearReplyState(*this);
  SendDataPacket(tcp, addr, cmd, logMode, data);
  return FinishSend(addr, showError);
}

bool LinkState::SendFileBlockWait(bool tcp, uint8_t addr, int selector, int blockNumber, int packetNumber,
                                  QByteArrayView block, uint8_t cmd) {
  ClearReplyState(*this);
  SendFileBlockPacket(tcp, addr, selector, blockNumber, packetNumber, block, cmd);
  return FinishSend(addr, false);
}

bool LinkState::SendSegmentWait(bool tcp, uint8_t addr, int segIndex, int segCount, QByteArrayView data,
                                uint8_t cmd) {
  ClearReplyState(*this);
  SendSegmentPacket(tcp, addr, segIndex, segCount, data, cmd);
  return FinishSend(addr, false);
}

bool LinkState::SendMessageWait(bool tcp, uint8_t addr, bool showError, int p, int n, int type) {
  ClearReplyState(*this);
  if (type == 1)
    SendNormalMessagePacket(tcp, addr, n);
  else if (type == 2)
    SendMeasurementPacket(tcp, addr, p, n);
  else
    SendEmergencyMessagePacket(tcp, addr, n);
  return FinishSend(addr, showError);
}

bool LinkState::SendColorFormWait(bool tcp, uint8_t addr, uint16_t value, uint8_t cmd) {
  ClearReplyState(*this);
  SendColorFormPacket(tcp, addr, value, cmd);
  return FinishSend(addr, false);
}
