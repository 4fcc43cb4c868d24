// The board registry's list file.
#include "shell/tformmain.h"

bool TFormMain::WriteBoardTable(const QString& path) {
  Q_UNUSED(path);
  return false;
}
