#pragma once
// A board on the other end of the link, for tests: it decodes the program's frames in both
// framings (CRC, DLE stuffing, end byte 0x03 or 0x05), records every frame it got and
// answers like a board, with the command's own code, in the framing and options it is given.
// It listens on loopback TCP or sits on the board end of a socat pseudo-terminal pair, and
// can stay silent, drop replies, refuse (answer with another code) or close the connection,
// answer a chosen frame late, and can hold its replies to the pace of a serial line.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "link/frame.h"

class QElapsedTimer;
class QProcess;
class QSerialPort;
class QTcpServer;
class QTcpSocket;
class QTemporaryDir;
class QTimer;

namespace testenv {

// One frame as the board decoded it.
struct BoardFrame {
  uint8_t address = 0;
  uint8_t lenH = 0;       // as received, flags included
  uint8_t lenL = 0;
  uint8_t command = 0;
  QByteArray payload;     // after CMD, unstuffed, without the CRC
  bool dleFraming = true;
  bool stuffed = false;   // the body carried the 0x80 mark and was unstuffed
  bool crcPresent = false;
  bool crcOk = true;      // true when no CRC was present
  uint8_t endByte = 0;
  QByteArray raw;         // the frame's bytes as they arrived
};

// Decodes the program's frames from a byte stream (the board's side of the protocol).
class BoardFrameDecoder {
 public:
  explicit BoardFrameDecoder(bool dleFraming, bool crc) : dle_(dleFraming), crc_(crc) {}
  // Adds bytes; returns the frames completed by them. Bytes outside frames are skipped.
  std::vector<BoardFrame> feed(const QByteArray& bytes);
  QByteArray pending() const { return buffer_; }

 private:
  // Tries to decode a frame at the start of the buffer: its length, or 0 when more bytes are
  // needed, or -1 when the start is not a frame.
  qsizetype tryDecode(BoardFrame& out) const;
  bool dle_;
  bool crc_;
  QByteArray buffer_;
};

// The reply a board sends: the command's own code, data, optional CRC, DLE-stuffed for the
// stuffed commands when the DLE option is on; always ending with 0x03.
QByteArray BuildBoardReply(const frame::Options& options, uint8_t address, uint8_t command, const QByteArray& data);

class BoardEmulator : public QObject {
 public:
  // Refuse: every reply carries a code no command has (0x31), as a confused board would send.
  enum class Mode { Answer, Silent, Close, Refuse };

  // options: the framing, CRC and DLE settings the board uses.
  explicit BoardEmulator(const frame::Options& options, QObject* parent = nullptr);
  ~BoardEmulator() override;

  // Listens on 127.0.0.1 on a free port.
  bool listenTcp();
  quint16 tcpPort() const;
  // Opens the board end of a pseudo-terminal pair.
  bool openSerial(const QString& devicePath);

  // Changes the board's framing and options; bytes not yet decoded are dropped.
  void setOptions(const frame::Options& options) {
    options_ = options;
    decoder_ = BoardFrameDecoder(options.dleFraming(), options.Crc);
  }
  void setMode(Mode mode) { mode_ = mode; }
  // The next n replies are not sent.
  void dropReplies(int n) { drop_ = n; }
  // The reply to the frame with this index (counted over the whole run, from 0) is sent ms
  // after the frame arrived: a board that answers later than the program waits.
  void delayReplyTo(size_t index, int ms) { delays_[index] = ms; }
  // The reply to the frame with this index is not sent.
  void dropReplyTo(size_t index) { droppedReplies_.insert(index); }
  // Data of the reply to a command (by default the single byte 0x06).
  void setReply(uint8_t command, const QByteArray& data) { replies_[command] = data; }
  // Data of the replies to every command without a reply of its own: 0x15 makes a board that
  // refuses (NAK) whatever it is sent.
  void setDefaultReply(const QByteArray& data) { defaultReply_ = data; }
  // Answers a command with another reply code (a board that confused its replies).
  void setReplyCode(uint8_t command, uint8_t replyCode) { replyCodes_[command] = replyCode; }
  // Called with every frame as it arrives, before the board answers it (a test may change the
  // board's mode there, for example to fall silent from the n-th frame on).
  std::function<void(const BoardFrame&)> onFrame;
  // Sends bytes to the program as they are.
  void sendRaw(const QByteArray& bytes);
  // Closes the connection to the program (TCP client, or the pseudo-terminal end).
  void dropConnection();

  // The connection is closed, unanswered, when the frame with this index (counted over the
  // whole run, from 0) arrives; once.
  void closeOnFrame(size_t index) { closeOnFrame_ = index; }
  // Line rate in bit/s (10 bits a byte): each reply is held until the frame it answers, and
  // then the reply itself, would have crossed a line of that rate. 0 answers at once.
  void setLineRate(int bitsPerSecond) { lineRate_ = bitsPerSecond; }
  // The time the frames and replies so far would have taken on the line, in milliseconds.
  double lineBusyMs() const { return lineBusyMs_; }

  const std::vector<BoardFrame>& frames() const { return frames_; }
  void clearFrames() { frames_.clear(); }
  // Pumps the event loop until n frames have arrived or ms have passed.
  bool waitForFrames(size_t n, int ms = 3000);
  int connectionCount() const { return connections_; }

 private:
  void received(const QByteArray& bytes);
  void answer(const BoardFrame& f);
  // Sends a reply now, or at its time on the line when a line rate is set.
  void reply(const QByteArray& bytes);
  void sendDue();

  frame::Options options_;
  BoardFrameDecoder decoder_;
  Mode mode_ = Mode::Answer;
  int drop_ = 0;
  std::map<size_t, int> delays_;
  std::set<size_t> droppedReplies_;
  int connections_ = 0;
  std::map<uint8_t, QByteArray> replies_;
  std::map<uint8_t, uint8_t> replyCodes_;
  QByteArray defaultReply_ = QByteArray("\x06", 1);
  std::vector<BoardFrame> frames_;
  QTcpServer* server_ = nullptr;
  QPointer<QTcpSocket> client_;
  QSerialPort* serial_ = nullptr;
  // Line-rate pacing: the moment (ms on lineClock_) the line to the board is free again, and the
  // replies waiting for their moment.
  std::optional<size_t> closeOnFrame_;
  int lineRate_ = 0;
  double lineFreeAt_ = 0;
  double lineBusyMs_ = 0;
  std::unique_ptr<QElapsedTimer> lineClock_;
  std::deque<std::pair<double, QByteArray>> held_;
  QTimer* heldTimer_ = nullptr;
};

// A socat pseudo-terminal pair: the program opens one end, the emulator the other.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  // Starts socat and waits until both ends exist.
  bool start(QString* error = nullptr);
  QString programEnd() const;
  QString boardEnd() const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QProcess> socat_;
};

}  // namespace testenv
