// The board registry's list file, written from the board-list window's grid.
#include "link/tformuserset.h"
#include "shell/tformmain.h"

bool TFormMain::WriteBoardTable(const QString& path) {
  return FormUserSet && FormUserSet->WriteBoardTable(path) == 1;
}
