// Server-text automation: path file, timers and sends.
#include <QTimer>

#include "shell/tformmain.h"

bool TFormMain::LoadServerPathFile(const QString& path) {
  Q_UNUSED(path);
  return false;
}

void TFormMain::SendServerDataToBoards() {}

void TFormMain::BootTimerTimer() {
  BootTimer->stop();
  ReopenLastSchedule();
}

void TFormMain::NowTimerTimer() {}

void TFormMain::GolfTimerTimer() {}
