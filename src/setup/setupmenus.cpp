#include "setup/setupmenus.h"

#include <QAction>

#include "setup/tformonofftime.h"
#include "setup/tformtempsetup.h"
#include "shell/tformmain.h"

void ConnectSetupDialogs(TFormMain& form) {
  QObject::connect(form.NPowerOnOff, &QAction::triggered, &form, [&form] { RunPowerTimeDialog(form, &form); });
  QObject::connect(form.NTempSetup, &QAction::triggered, &form, [&form] { RunTempDialog(form, &form); });

  ReplyHooks& hooks = form.Link.Hooks;
  hooks.TemperatureRead = [&form](const QString& text) {
    if (form.OpenTempDialog) form.OpenTempDialog->ShowTemperature(text);
  };
  hooks.TempCorrectionRead = [&form](const QString& text) {
    if (form.OpenTempDialog) form.OpenTempDialog->ShowCorrection(text);
  };
  hooks.TempAutoPowerRead = [&form](const QString& on, const QString& off) {
    if (form.OpenTempDialog) form.OpenTempDialog->ShowAutoTemperatures(on, off);
  };
}
