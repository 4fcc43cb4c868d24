// Option-driven layout of the main window.
#include "shell/tformmain.h"

void TFormMain::ApplyOptionLayout() {
  Settings.Main.FormWidth = Settings.Main.QIDRType > 0 ? 2 : 1;
  Run.SkipSavePrompt = 1;
  BNewClick();
}

void TFormMain::FormResize() {}
