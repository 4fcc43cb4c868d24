// Server-text automation: path file, timers and sends.
#include <QFile>
#include <QTimer>

#include <algorithm>

#include "shell/tformmain.h"

bool TFormMain::LoadServerPathFile(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(ServerPathFile::kSize);
  if (bytes.isEmpty()) return false;
  ServerPathFile& table = ServerText.ServerPathTable;
  table.overlay(bytes);
  // A count outside what the grid offers would send loops past the table's end.
  table.SlotsPerBoard = std::clamp<int32_t>(table.SlotsPerBoard, 1, ServerPathFile::kMaxSlotsPerBoard);
  Settings.User.SvrMsgMaxCnt = table.SlotsPerBoard;
  return true;
}

void TFormMain::SendServerDataToBoards() {}

void TFormMain::BootTimerTimer() {
  BootTimer->stop();
  ReopenLastSchedule();
}

void TFormMain::NowTimerTimer() {}

void TFormMain::GolfTimerTimer() {}
