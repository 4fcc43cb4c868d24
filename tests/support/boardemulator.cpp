/*
 * Emulates a display board for link tests. BoardFrameDecoder collects bytes, finds start marks
 * (DLE STX or STX alone) and decodes plain or DLE-stuffed frames, checking the CRC when the frame
 * carries one. BoardEmulator takes bytes from a local TCP client or a serial device, records every
 * decoded frame and answers it with BuildBoardReply, following its mode and its per-command and
 * per-frame settings. With a line rate set, it models wire time so that replies leave no earlier
 * than the line could carry them. PtyPair starts socat to make two linked pseudo-terminals, so the
 * serial path can be tested without hardware.
 */
#include "support/boardemulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include "link/commands.h"
#include "platform/tick.h"

namespace testenv {

namespace {

// A frame ends with either ETX or ENQ.
bool IsEnd(uint8_t b) { return b == frame::ETX || b == frame::ENQ; }

// Reads as unsigned, because QByteArray's operator[] yields char, which may be signed.
uint8_t At(const QByteArray& b, qsizetype i) { return static_cast<uint8_t>(b[i]); }

// Splits an unstuffed body (header, payload, optional CRC) into the frame's fields.
bool FillFromBody(const QByteArray& body, bool dle, BoardFrame& f) {
  // DLE framing has a 4-byte header (address, LENH, LENL, command). STX framing has 5 bytes, with
  // the command at index 2 and LENH, LENL after it.
  const int headerSize = dle ? 4 : 5;
  if (body.size() < headerSize) return false;
  f.address = At(body, 0);
  if (dle) {
    f.lenH = At(body, 1);
    f.lenL = At(body, 2);
    f.command = At(body, 3);
  } else {
    f.command = At(body, 2);
    f.lenH = At(body, 3);
    f.lenL = At(body, 4);
  }
  f.crcPresent = (f.lenH & frame::kFlagCrc) != 0;
  qsizetype dataEnd = body.size();
  if (f.crcPresent) {
    if (body.size() < headerSize + 2) return false;
    dataEnd -= 2;
    // The CRC covers the body as sent, so a stuffed body is stuffed again first. It is stored low
    // byte first in the last two bytes.
    const QByteArray covered = f.stuffed ? frame::StuffDle(body.first(dataEnd)) : body.first(dataEnd);
    const uint16_t crc = frame::Crc16(covered);
    f.crcOk = At(body, dataEnd) == (crc & 0xFF) && At(body, dataEnd + 1) == (crc >> 8);
  }
  f.payload = body.mid(headerSize, dataEnd - headerSize);
  return true;
}

// Payload sizes a stuffed frame of this command may have (the STX framing does not delimit
// its stuffed frames, so the board knows them by command).
bool PlausibleStuffedPayload(uint8_t command, qsizetype size) {
  // Only the listed commands limit the size. For example, a normal message accepts 11, 13 or 15
  // bytes but not 12.
  switch (command) {
    case CmdSetClock:
      return size == 7;
    case CmdPower:
    case CmdReadClock:
      return size == 2;
    case CmdNormalMessage:
    case CmdEmergencyMessage:
      return size >= 11 && (size - 11) % 2 == 0;
    default:
      return size >= 0;
  }
}

}  // namespace

// Expects buffer_ to begin at a start mark. Returns the bytes consumed with f filled in, 0 when
// more bytes are needed, or -1 when no frame starts here.
qsizetype BoardFrameDecoder::tryDecode(BoardFrame& f) const {
  const QByteArray& b = buffer_;
  const qsizetype start = dle_ ? 2 : 1;
  if (b.size() < start + 6) return 0;
  f = BoardFrame{};
  f.dleFraming = dle_;
  // Is the body stuffed? Look at LENH, stepping over a doubled 0x10 address.
  const qsizetype lenHPos = dle_ ? 3 : 4;
  bool stuffed = (At(b, lenHPos) & frame::kFlagStuffed) != 0;
  // A doubled 0x10 address pushes LENH one byte later, so the byte after it is checked as well.
  if (At(b, start) == frame::DLE && At(b, start + 1) == frame::DLE && (At(b, lenHPos + 1) & frame::kFlagStuffed))
    stuffed = true;

  if (!stuffed) {
    const uint8_t lenH = At(b, dle_ ? 3 : 4);
    const uint8_t lenL = At(b, dle_ ? 4 : 5);
    // Length is the low 5 bits of LENH times 256 plus LENL. With DLE framing and len 3, the body
    // is 4+2=6 bytes and the frame 2+6+2=10. With STX framing it is 5+2=7 and 1+7+1=9.
    const qsizetype len = (lenH & 0x1F) * 256 + lenL;
    const qsizetype bodySize = (dle_ ? 4 : 5) + (len - 1);
    const qsizetype total = start + bodySize + (dle_ ? 2 : 1);
    if (len < 1) return -1;
    if (b.size() < total) return 0;
    // DLE framing requires a DLE just before the end byte.
    if (dle_ && At(b, total - 2) != frame::DLE) return -1;
    if (!IsEnd(At(b, total - 1))) return -1;
    if (!FillFromBody(b.mid(start, bodySize), dle_, f)) return -1;
    f.endByte = At(b, total - 1);
    f.raw = b.first(total);
    return total;
  }

  // Stuffed body: undo the doubling; the DLE framing ends at a lone 0x10 with the end byte,
  // the STX framing at an end byte where the body makes a whole frame.
  f.stuffed = true;
  QByteArray body;
  for (qsizetype i = start; i < b.size(); ++i) {
    const uint8_t c = At(b, i);
    if (c == frame::DLE) {
      // A DLE as the last buffered byte cannot be judged yet, so wait for more.
      if (i + 1 >= b.size()) return 0;
      const uint8_t next = At(b, i + 1);
      if (next == frame::DLE) {
        body += static_cast<char>(c);
        ++i;
        continue;
      }
      // In DLE framing, DLE followed by ETX or ENQ ends the frame, and raw includes both bytes.
      if (dle_ && IsEnd(next)) {
        if (!FillFromBody(body, true, f)) return -1;
        f.endByte = next;
        f.raw = b.first(i + 2);
        return i + 2;
      }
      body += static_cast<char>(c);  // a lone 0x10
      continue;
    }
    // In STX framing an ETX or ENQ byte may be data. It ends the frame only when the body so far
    // parses with the stuffed flag, a good CRC and a plausible size; otherwise it is kept as data.
    // A candidate copy keeps a failed try from changing f.
    if (!dle_ && IsEnd(c)) {
      BoardFrame candidate = f;
      if (FillFromBody(body, false, candidate) && (candidate.lenH & frame::kFlagStuffed) && candidate.crcOk &&
          PlausibleStuffedPayload(candidate.command, candidate.payload.size())) {
        candidate.endByte = c;
        candidate.raw = b.first(i + 1);
        f = candidate;
        return i + 1;
      }
    }
    body += static_cast<char>(c);
  }
  // No end found yet; wait for more bytes.
  return 0;
}

// Returns every complete frame in the buffer and keeps any partial frame for the next call.
std::vector<BoardFrame> BoardFrameDecoder::feed(const QByteArray& bytes) {
  buffer_ += bytes;
  std::vector<BoardFrame> out;
  for (;;) {
    // Skip to a frame start.
    const QByteArray startMark = dle_ ? QByteArray("\x10\x02", 2) : QByteArray("\x02", 1);
    const qsizetype s = buffer_.indexOf(startMark);
    if (s < 0) {
      // Keep a trailing 0x10 that may begin the next start mark.
      buffer_ = (dle_ && buffer_.endsWith('\x10')) ? QByteArray("\x10", 1) : QByteArray();
      return out;
    }
    // Bytes before the start mark are discarded.
    buffer_.remove(0, s);
    BoardFrame f;
    const qsizetype n = tryDecode(f);
    if (n == 0) return out;
    if (n < 0) {
      // Not a frame here, so drop one byte and search for the next start mark from there.
      buffer_.remove(0, 1);
      continue;
    }
    buffer_.remove(0, n);
    out.push_back(std::move(f));
  }
}

QByteArray BuildBoardReply(const frame::Options& options, uint8_t address, uint8_t command, const QByteArray& data) {
  frame::Options o = options;
  o.Rs485 = false;  // a board always ends its replies with 0x03
  o.NoReply = false;
  const bool stuff = o.Dle && IsStuffedCommand(command);
  QByteArray f = frame::Build(o, address, command, data, stuff);
  // In STX framing, a stuffed reply gets an extra DLE before its final byte.
  if (stuff && !o.dleFraming()) f.insert(f.size() - 1, static_cast<char>(frame::DLE));
  return f;
}

// ---------------------------------------------------------------- emulator

BoardEmulator::BoardEmulator(const frame::Options& options, QObject* parent)
    : QObject(parent), options_(options), decoder_(options.dleFraming(), options.Crc) {}

BoardEmulator::~BoardEmulator() {
  if (client_) client_->abort();
  if (serial_) serial_->close();
}

// Listens on localhost at a port the system picks, which tcpPort reports. A new connection aborts
// and replaces the current client, and connections_ counts each one.
bool BoardEmulator::listenTcp() {
  server_ = new QTcpServer(this);
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
      if (client_) client_->abort();
      client_ = s;
      ++connections_;
      connect(s, &QTcpSocket::readyRead, this, [this, s] { received(s->readAll()); });
    }
  });
  return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 BoardEmulator::tcpPort() const { return server_ ? server_->serverPort() : 0; }

// The device is opened before its baud rate is set to 9600.
bool BoardEmulator::openSerial(const QString& devicePath) {
  serial_ = new QSerialPort(devicePath, this);
  if (!serial_->open(QIODevice::ReadWrite)) return false;
  serial_->setBaudRate(9600);
  serial_->clearError();
  connect(serial_, &QSerialPort::readyRead, this, [this] { received(serial_->readAll()); });
  ++connections_;
  return true;
}

// A TCP client takes precedence over the serial device; with neither, the bytes are dropped.
void BoardEmulator::sendRaw(const QByteArray& bytes) {
  if (client_) {
    client_->write(bytes);
    client_->flush();
  } else if (serial_ && serial_->isOpen()) {
    serial_->write(bytes);
    serial_->flush();
  }
}

// Leaves the objects alive. The TCP client is disconnected gracefully here, while the destructor
// aborts it.
void BoardEmulator::dropConnection() {
  if (client_) client_->disconnectFromHost();
  if (serial_) serial_->close();
}

// Each byte takes 10 bit times, so at 9600 a 12-byte frame takes 12*10*1000/9600 = 12.5 ms. The
// clock starts with the first bytes received. lineFreeAt_ is when the line finishes carrying
// everything so far, and lineBusyMs_ totals wire time in both directions.
void BoardEmulator::received(const QByteArray& bytes) {
  if (lineRate_ > 0) {
    // The bytes reach the board when the line has carried them after what came before.
    if (!lineClock_) {
      lineClock_ = std::make_unique<QElapsedTimer>();
      lineClock_->start();
    }
    const double now = lineClock_->nsecsElapsed() / 1e6;
    const double wire = bytes.size() * 10 * 1000.0 / lineRate_;
    lineFreeAt_ = std::max(lineFreeAt_, now) + wire;
    lineBusyMs_ += wire;
  }
  // Each frame is stored before onFrame and answer run, so both see it as frames_.back(), with
  // index size minus 1.
  for (BoardFrame& f : decoder_.feed(bytes)) {
    frames_.push_back(f);
    if (onFrame) onFrame(frames_.back());
    answer(frames_.back());
  }
}

// Checked in order: the one-shot close on a set frame index, Close mode, Silent mode, the no-reply
// flag or broadcast address, the drop_ count, and dropped frame indexes. Then the reply takes the
// per-command data or defaultReply_ and the per-command code or the echoed command. Refuse mode
// answers 0x31 with 0x32 and anything else with 0x31.
void BoardEmulator::answer(const BoardFrame& f) {
  if (closeOnFrame_ && *closeOnFrame_ + 1 == frames_.size()) {
    closeOnFrame_.reset();
    dropConnection();
    return;
  }
  if (mode_ == Mode::Close) {
    dropConnection();
    return;
  }
  if (mode_ == Mode::Silent) return;
  if ((f.lenH & frame::kFlagNoReply) || f.address == kBroadcastAddress) return;
  if (drop_ > 0) {
    --drop_;
    return;
  }
  const size_t index = frames_.size() - 1;
  if (droppedReplies_.count(index)) return;
  const auto it = replies_.find(f.command);
  const QByteArray data = it != replies_.end() ? it->second : defaultReply_;
  const auto code = replyCodes_.find(f.command);
  uint8_t replyCode = code != replyCodes_.end() ? code->second : f.command;
  if (mode_ == Mode::Refuse) replyCode = f.command == 0x31 ? 0x32 : 0x31;
  const QByteArray bytes = BuildBoardReply(options_, f.address, replyCode, data);
  // A delayed reply still goes through reply(), so the line model applies when it fires.
  if (const auto delay = delays_.find(index); delay != delays_.end()) {
    QTimer::singleShot(delay->second, Qt::PreciseTimer, this, [this, bytes] { reply(bytes); });
    return;
  }
  reply(bytes);
}

// Without a line rate, or before any bytes have arrived, the reply is sent at once. Otherwise it
// is queued to leave at lineFreeAt_ plus its own wire time.
void BoardEmulator::reply(const QByteArray& bytes) {
  if (lineRate_ <= 0 || !lineClock_) {
    sendRaw(bytes);
    return;
  }
  const double wire = bytes.size() * 10 * 1000.0 / lineRate_;
  lineBusyMs_ += wire;
  held_.emplace_back(lineFreeAt_ + wire, bytes);
  if (!heldTimer_) {
    heldTimer_ = new QTimer(this);
    heldTimer_->setSingleShot(true);
    heldTimer_->setTimerType(Qt::PreciseTimer);
    connect(heldTimer_, &QTimer::timeout, this, [this] { sendDue(); });
  }
  sendDue();
}

// Sends every queued reply whose time has come, in queue order. It then arms the timer for the
// front entry, rounded up to whole milliseconds.
void BoardEmulator::sendDue() {
  const double now = lineClock_->nsecsElapsed() / 1e6;
  while (!held_.empty() && held_.front().first <= now) {
    sendRaw(held_.front().second);
    held_.pop_front();
  }
  if (!held_.empty() && !heldTimer_->isActive())
    heldTimer_->start(std::max(0, int(std::ceil(held_.front().first - now))));
}

// Pumps the event loop until n frames are recorded or ms milliseconds pass, and reports whether n
// was reached.
bool BoardEmulator::waitForFrames(size_t n, int ms) {
  const qint64 deadline = Tick::Now() + ms;
  while (frames_.size() < n && Tick::Now() < deadline) ProcessMessages();
  return frames_.size() >= n;
}

// ---------------------------------------------------------------- pseudo-terminal pair

PtyPair::PtyPair() = default;

// Asks socat to terminate, and kills it if it has not finished within 2 s.
PtyPair::~PtyPair() {
  if (socat_ && socat_->state() != QProcess::NotRunning) {
    socat_->terminate();
    if (!socat_->waitForFinished(2000)) {
      socat_->kill();
      socat_->waitForFinished(2000);
    }
  }
}

// Empty before start() has created the folder.
QString PtyPair::programEnd() const { return dir_ ? dir_->path() + "/program" : QString(); }

QString PtyPair::boardEnd() const { return dir_ ? dir_->path() + "/board" : QString(); }

// Needs socat on the PATH and discards its error output. It makes two raw, no-echo
// pseudo-terminals linked as "program" and "board" in a temporary folder. It waits up to 5 s for
// both links and stops early if socat exits.
bool PtyPair::start(QString* error) {
  const QString socat = QStandardPaths::findExecutable("socat");
  if (socat.isEmpty()) {
    if (error) *error = "socat is not installed";
    return false;
  }
  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/orvelkam-pty-XXXXXX");
  socat_ = std::make_unique<QProcess>();
  socat_->setStandardErrorFile(QProcess::nullDevice());
  socat_->start(socat, {"pty,raw,echo=0,link=" + programEnd(), "pty,raw,echo=0,link=" + boardEnd()});
  if (!socat_->waitForStarted(3000)) {
    if (error) *error = "socat did not start";
    return false;
  }
  const qint64 deadline = Tick::Now() + 5000;
  while (Tick::Now() < deadline) {
    if (QFileInfo::exists(programEnd()) && QFileInfo::exists(boardEnd())) return true;
    if (socat_->state() == QProcess::NotRunning) break;
    ProcessMessages();
  }
  if (error) *error = "the pseudo-terminal links did not appear";
  return false;
}

}  // namespace testenv
