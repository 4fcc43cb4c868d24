/*
 * Wraps a QSerialPort for the board link. The setters only store values, and they apply them at
 * once when the port is already open. open() maps the name through devicePath, fixes the frame at
 * 8 data bits, no parity and one stop bit, then sets DTR, RTS and flow control through applyLines.
 * Control lines go through setLine, which reports a refused line once per open through notice().
 * write() either leaves the bytes to the event loop or, when RTS is raised, drains them to the
 * line before lowering RTS again.
 */
#include "platform/serialport.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <cerrno>
#include <poll.h>
#include <termios.h>

Q_LOGGING_CATEGORY(lcSerial, "orvelkam.serial")

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
  // The signal carries every byte waiting in the buffer, not only the ones that just arrived.
  connect(port_, &QSerialPort::readyRead, this, [this] { emit rxChar(port_->bytesAvailable()); });
}

SerialPort::~SerialPort() { close(); }

QString SerialPort::devicePath(const QString& portName) {
  // The pattern is static, so it is built once; matching ignores case, so "com3" maps as well.
  static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(portName.trimmed());
  if (m.hasMatch()) {
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    if (ok && n >= 1) {
      const QString prefix = qEnvironmentVariable("ORVELKAM_COM_DEVICE_PREFIX");
      // "COM3" gives "/dev/ttyS2", or "/dev/ttyUSB2" with the prefix "/dev/ttyUSB"; "COM0" fails n
      // >= 1 and is returned unchanged.
      return (prefix.isEmpty() ? QStringLiteral("/dev/ttyS") : prefix) + QString::number(n - 1);
    }
  }
  return portName;
}

QStringList SerialPort::availablePorts() {
  QStringList ports;
  // systemLocation is the device path, the same form that devicePath passes through unchanged.
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.systemLocation();
  ports.sort();
  return ports;
}

void SerialPort::setPort(const QString& name) { name_ = name; }

void SerialPort::setBaudRate(qint32 rate) {
  baud_ = rate;
  if (port_->isOpen()) port_->setBaudRate(rate);
}

void SerialPort::setDtrControl(int mode) {
  // DTR has no toggle mode, so 3 and any other value outside 0..2 become disabled.
  dtrMode_ = (mode >= LineDisabled && mode <= LineHandshake) ? mode : LineDisabled;
  if (port_->isOpen()) applyLines();
}

void SerialPort::setRtsControl(int mode) {
  rtsMode_ = (mode >= LineDisabled && mode <= LineToggle) ? mode : LineDisabled;
  if (port_->isOpen()) applyLines();
}

bool SerialPort::open(QString* error) {
  if (port_->isOpen()) return true;
  // Each open reports a refused line again, once.
  dtrNoted_ = rtsNoted_ = false;
  port_->setPortName(devicePath(name_));
  port_->setBaudRate(baud_);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::NoParity);
  port_->setStopBits(QSerialPort::OneStop);
  // In handshake mode the driver drives RTS, so hardware flow control is chosen before the port
  // opens.
  port_->setFlowControl(rtsMode_ == LineHandshake ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
  if (!port_->open(QIODevice::ReadWrite)) {
    if (error) *error = port_->errorString();
    // The failed open's error is cleared so that later error checks, such as the one in close(),
    // start clean.
    port_->clearError();
    return false;
  }
  // The port may refuse settings a pseudo-terminal does not know; they are not needed there.
  port_->setBaudRate(baud_);
  // A refused setting must not stay behind as the port's error.
  port_->clearError();
  applyLines();
  return true;
}

bool SerialPort::close() {
  if (!port_->isOpen()) return true;
  // Cleared first, so only an error raised by the close itself makes the result false.
  port_->clearError();
  port_->close();
  const bool ok = port_->error() == QSerialPort::NoError;
  port_->clearError();
  return ok;
}

bool SerialPort::isOpen() const { return port_->isOpen(); }

void SerialPort::notice(const QString& text) {
  if (onNotice)
    onNotice(text);
  else
    qCInfo(lcSerial).noquote() << text;
}

bool SerialPort::setLine(bool dtr, bool level) {
  const bool ok = dtr ? port_->setDataTerminalReady(level) : port_->setRequestToSend(level);
  if (!ok) {
    bool& noted = dtr ? dtrNoted_ : rtsNoted_;
    if (!noted) {
      noted = true;
      notice(QStringLiteral("%1: %2 cannot be set (%3)")
                 .arg(port_->portName(), dtr ? QStringLiteral("DTR") : QStringLiteral("RTS"), port_->errorString()));
    }
    // Cleared so that this refusal is not read later as the error of another call.
    port_->clearError();
  }
  return ok;
}

void SerialPort::applyLines() {
  // DTR is high in the enabled and the handshake modes alike.
  setLine(true, dtrMode_ != LineDisabled);
  // In handshake mode RTS belongs to hardware flow control and is not set by hand. Otherwise it is
  // high only when enabled; in toggle mode it stays low until write() raises it.
  if (rtsMode_ == LineHandshake) {
    if (port_->flowControl() != QSerialPort::HardwareControl) port_->setFlowControl(QSerialPort::HardwareControl);
  } else {
    if (port_->flowControl() != QSerialPort::NoFlowControl) port_->setFlowControl(QSerialPort::NoFlowControl);
    setLine(false, rtsMode_ == LineEnabled);
  }
  port_->clearError();
}

bool SerialPort::drain() {
  // Hand every buffered byte to the driver, then wait until the driver has sent them.
  const int fd = static_cast<int>(port_->handle());
  if (fd < 0) return false;
  int idle = 0;
  // flush() returns true when it handed bytes on, which resets the idle count and tries again
  // without waiting.
  while (port_->bytesToWrite() > 0) {
    if (port_->flush()) {
      idle = 0;
      continue;
    }
    // Nothing was taken, so it waits up to 100 ms for the descriptor to become writable.
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, 100);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      if (++idle >= 20) return false;  // the line took nothing for two seconds
    }
  }
  // tcdrain blocks until the driver has sent the last byte; an interrupted call is retried.
  while (::tcdrain(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool SerialPort::write(const QByteArray& frame, bool raiseRts) {
  if (!port_->isOpen()) return false;
  raiseRts = raiseRts || rtsMode_ == LineToggle;
  if (raiseRts) setLine(false, true);
  // A partial write counts as a failure.
  bool ok = port_->write(frame) == frame.size();
  if (ok && raiseRts)
    ok = drain();
  else if (ok)
    port_->flush();  // the rest goes out as the event loop runs
  // RTS is lowered whether or not the write succeeded.
  if (raiseRts) setLine(false, false);
  port_->clearError();
  return ok;
}

qint64 SerialPort::bytesAvailable() const { return port_->bytesAvailable(); }

QByteArray SerialPort::readAll() { return port_->readAll(); }
