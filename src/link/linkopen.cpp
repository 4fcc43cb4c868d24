// Opening and closing the link to one board, and the relay server.
#include "shell/tformmain.h"

bool TFormMain::OpenLink(bool isTcp, const QString& portName, int baudIndex, int dtrMode, int rtsMode,
                         const QString& host, int32_t tcpPort, bool useDns, const QString& logPrefix) {
  Q_UNUSED(isTcp);
  Q_UNUSED(portName);
  Q_UNUSED(baudIndex);
  Q_UNUSED(dtrMode);
  Q_UNUSED(rtsMode);
  Q_UNUSED(host);
  Q_UNUSED(tcpPort);
  Q_UNUSED(useDns);
  Q_UNUSED(logPrefix);
  return false;
}

bool TFormMain::CloseLink(bool isTcp) {
  Q_UNUSED(isTcp);
  return true;
}

void TFormMain::CloseAllLinks() {}

void TFormMain::StartRelayServer() {}
