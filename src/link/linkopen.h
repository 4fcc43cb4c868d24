#pragma once
// Opening and closing the link to one board: the baud-rate table, the texts of the open and
// close log lines, and the link state the main window keeps for them and for the relay.
#include <QString>

#include <cstdint>
#include <memory>

class RelayServer;
class TFormMain;

// Baud index 0..6: 2400, 4800, 9600, 19200, 38400, 57600, 115200; any other index 115200.
int32_t BaudRateOfIndex(int baudIndex);
// The rate as the open line shows it: ": 9,600bps" (comma grouping whatever the locale).
QString BaudRateText(int baudIndex);
// "2400" 0 .. "57600" 5, compared whole (case and blanks count); any other text 6.
int32_t BaudIndexOf(const QString& rateText);

// "COM1 : 9,600bps, 8, 1, N - OPEN" (the status " [OK]" or " [FAIL]" follows).
QString SerialOpenText(const QString& portName, int baudIndex, const QString& openWord);
// "IP:10.0.0.5, PORT:5000" (" Open [OK]", " Open [FAIL]" or a close word follows).
QString TcpEndpointText(const QString& address, int32_t port);

// The main window's link state beside the link core: what OpenLink remembers between calls,
// the CDMA choice of the link dialog, and the relay server.
struct LinkControl {
  LinkControl();
  ~LinkControl();
  LinkControl(const LinkControl&) = delete;
  LinkControl& operator=(const LinkControl&) = delete;

  // Set after the first successful open that was logged; later successful opens are logged
  // only with SvrCommErrMsg.
  uint8_t LinkOpenLogged = 0;
  // 1 while the link dialog's CDMA choice is made (for this run only; no settings key holds it).
  // The power commands then send nothing to the single link.
  uint8_t CdmaLink = 0;
  // The relay server (ServerSocket1); created when the relay starts.
  std::unique_ptr<RelayServer> Relay;
};
