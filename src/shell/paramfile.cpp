// The board parameter file PARAM000.OVL.
#include "shell/tformmain.h"

int TFormMain::AccessParamFile(const QString& path, int mode) {
  Q_UNUSED(path);
  Q_UNUSED(mode);
  return 0;
}
