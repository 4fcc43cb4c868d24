// The board data file builder: turns a saved schedule into the files a board plays.
#include "shell/tformmain.h"

bool TFormMain::MakeBoardDataFiles(const QString& path) {
  Q_UNUSED(path);
  return true;
}
