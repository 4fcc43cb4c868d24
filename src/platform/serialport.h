#pragma once
// The serial port of the board link, over QSerialPort: 8 data bits, no parity, 1 stop bit.
// A port name "COMn" (the defaults, files made on Windows) opens /dev/ttyS(n-1); any other
// name is a device path (/dev/ttyUSB0, a pseudo-terminal). The environment variable
// ORVELKAM_COM_DEVICE_PREFIX may replace "/dev/ttyS" (tests give the COM names pseudo-terminals;
// "/dev/ttyUSB" makes COM1 the first USB adapter).
// Setting DTR or RTS can fail (pseudo-terminals refuse it): that is noted, never a failure of
// the open or the write.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSerialPort;

class SerialPort : public QObject {
  Q_OBJECT

 public:
  // Control-line modes of the settings: 0 disabled, 1 enabled, 2 handshake, 3 toggle
  // (RTS only: raised around each write); any other value is disabled.
  enum LineMode { LineDisabled = 0, LineEnabled = 1, LineHandshake = 2, LineToggle = 3 };

  explicit SerialPort(QObject* parent = nullptr);
  ~SerialPort() override;

  // "COM3" -> "/dev/ttyS2" (or the prefix's device 2); any other name is returned as it is.
  static QString devicePath(const QString& portName);
  // Device paths of the serial ports the system knows, sorted.
  static QStringList availablePorts();

  // The port name as the settings hold it ("COM1", "/dev/ttyUSB0").
  void setPort(const QString& name);
  QString port() const { return name_; }
  void setBaudRate(qint32 rate);
  qint32 baudRate() const { return baud_; }
  // Applied at the next open, and at once on an open port.
  void setDtrControl(int mode);
  void setRtsControl(int mode);

  bool open(QString* error = nullptr);
  // False when the port reported an error while closing.
  bool close();
  bool isOpen() const;

  // Writes one frame and pushes it to the line. With raiseRts (RS-485 direction control, or
  // the RTS toggle mode) RTS is raised, the frame written, flushed and drained until the
  // last bit has left, and RTS lowered again, also when the write failed.
  bool write(const QByteArray& frame, bool raiseRts);

  qint64 bytesAvailable() const;
  QByteArray readAll();

  // Receives notices about control lines the device refused; by default they go to the
  // program's diagnostic output. Each kind is noted once per open.
  std::function<void(const QString&)> onNotice;

 signals:
  // Bytes have arrived.
  void rxChar(qint64 count);

 private:
  void applyLines();
  bool setLine(bool dtr, bool level);
  bool drain();
  void notice(const QString& text);

  QSerialPort* port_;
  QString name_ = QStringLiteral("COM1");
  qint32 baud_ = 9600;
  int dtrMode_ = LineEnabled;
  int rtsMode_ = LineDisabled;
  bool dtrNoted_ = false;
  bool rtsNoted_ = false;
};
