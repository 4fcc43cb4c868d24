// The I/O state image of the board rows.
#include "shell/tformmain.h"

bool TFormMain::SaveIOStateData(const QString& path) {
  Q_UNUSED(path);
  return false;
}
