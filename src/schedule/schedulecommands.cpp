// The schedule document's commands of the main window.
#include <QTableWidget>

#include "shell/tformmain.h"

void TFormMain::BNewClick() {
  BCloseClick();
  StringGrid->setRowCount(1);
  StringGrid->show();
  Run.ScheduleSaved = 0;
  Run.SkipSavePrompt = 0;
}

void TFormMain::BSaveClick() {}

void TFormMain::BCloseClick() {
  StringGrid->setRowCount(1);
  StringGrid->clearContents();
}
