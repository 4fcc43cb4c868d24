// The preview's board panel in the main window.
#include <QSplitter>

#include "shell/tformmain.h"

void TFormMain::ShowBoardPanel() {
  PanelBoardMain->show();
  Splitter2->show();
  FormResize();
}
