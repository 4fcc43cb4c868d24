// The frame writers: each builds one frame of its kind from the settings of the moment, logs
// its dump when the packet log is on, and writes it once to the open link.
#include "link/linkstate.h"
#include "shell/tformmain.h"

void LinkState::LogFrame(const QByteArray& frame, bool shortened) {
  if (!owner_->Settings.User.FlagPacketLogView) return;
  PacketLogText = shortened ? frame::PacketDumpShort(frame) : frame::PacketDump(frame);
}

void LinkState::WriteFrame(bool tcp, const QByteArray& frame) {
  if (frame.isEmpty()) return;  // a frame whose length would not fit is never sent
  lastFrame_ = frame;
  lastFrameTcp_ = tcp;
  if (tcp) {
    if (!ClientSocket1.isConnected()) {
      TcpConnected = 0;
      ClientSocket1.open();
      WaitConnect(owner_->Settings.User.SvrCommOpenDly);
    }
    ClientSocket1.sendBuf(frame);  // fails quietly when the connection did not come up
    return;
  }
  if (!ComPort1.isOpen() && !ComPort1.open()) return;
  ComPort1.write(frame, owner_->Settings.Main.RS485 != 0);
}

void LinkState::SendCommandPacket(bool tcp, uint8_t addr, uint8_t cmd, uint8_t param) {
  const QByteArray f = frame::ShortFrame(FrameOptions(), addr, cmd, param);
  LogFrame(f, false);
  WriteFrame(tcp, f);
}

void LinkState::SendDataPacket(bool tcp, uint8_t addr, uint8_t cmd, int logMode, QByteArrayView data) {
  const QByteArray f = frame::DataFrame(FrameOptions(), addr, cmd, data);
  LogFrame(f, logMode > 1);
  WriteFrame(tcp, f);
}

void LinkState::SendSegmentPacket(bool tcp, uint8_t addr, int segIndex, int segCount, QByteArrayView data,
                                  uint8_t cmd) {
  const QByteArray f = frame::SegmentFrame(FrameOptions(), addr, cmd, segIndex, segCount, data);
  LogFrame(f, segIndex > 1);
  WriteFrame(tcp, f);
}

void LinkState::SendFileBlockPacket(bool tcp, uint8_t addr, int selector, int blockNumber, int packetNumber,
                                    QByteArrayView block, uint8_t cmd) {
  const QByteArray f = frame::FileBlockFrame(FrameOptions(), addr, cmd, selector, blockNumber, packetNumber, block);
  LogFrame(f, blockNumber > 1);
  WriteFrame(tcp, f);
}

void LinkState::SendMessagePacket(bool tcp, uint8_t addr, const MessageSendRecord& message, int n) {
  n = std::max(0, n);
  const QByteArray f = frame::MessageFrame(FrameOptions(), addr, message.Command, message.Header,
                                           frame::Fit(message.Colors, n), frame::Fit(message.Data, n));
  LogFrame(f, false);
  WriteFrame(tcp, f);
}

void LinkState::SendEmergencyMessagePacket(bool tcp, uint8_t addr, int n) {
  SendMessagePacket(tcp, addr, EmergencyMessage, n);
}

void LinkState::SendNormalMessagePacket(bool tcp, uint8_t addr, int n) { SendMessagePacket(tcp, addr, NormalMessage, n); }

void LinkState::SendMeasurementPacket(bool tcp, uint8_t addr, int p, int q) {
  const MeasurementRecord& m = MeasurementSendRecord;
  // The texts hold 40 and 45 bytes; a longer length is cut to the text.
  q = std::clamp(q, 0, static_cast<int>(m.First.size()));
  p = std::clamp(p, 0, static_cast<int>(m.Second.size()));
  auto view = [](const auto& a, int n) { return QByteArrayView(a.data(), n); };
  const QByteArray f = frame::MeasurementFrame(FrameOptions(), addr, view(m.Lead, 8), view(m.First, q),
                                               view(m.Middle, 3), view(m.Second, p));
  LogFrame(f, false);
  WriteFrame(tcp, f);
}

void LinkState::SendColorFormPacket(bool tcp, uint8_t addr, uint16_t value, uint8_t cmd) {
  const QByteArray f =
      frame::ColorFormFrame(FrameOptions(), addr, cmd, value, QByteArrayView(ColorForm.data(), ColorForm.size()));
  LogFrame(f, false);
  WriteFrame(tcp, f);
}
