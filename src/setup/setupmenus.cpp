/*
 * Connects four setup menu actions to their dialog runners. It also routes the temperature and CRC
 * replies from the link's hooks to the open temperature or other-settings dialog. The lambdas
 * capture the form by reference, so the form must outlive its actions and link. A reply that
 * arrives while the matching dialog is closed is dropped.
 */
#include "setup/setupmenus.h"

#include <QAction>

#include "setup/tformcomport.h"
#include "setup/tformetcsetting.h"
#include "setup/tformonofftime.h"
#include "setup/tformtempsetup.h"
#include "shell/tformmain.h"

void ConnectSetupDialogs(TFormMain& form) {
  QObject::connect(form.NPowerOnOff, &QAction::triggered, &form, [&form] { RunPowerTimeDialog(form, &form); });
  QObject::connect(form.NTempSetup, &QAction::triggered, &form, [&form] { RunTempDialog(form, &form); });
  QObject::connect(form.NPort, &QAction::triggered, &form, [&form] { RunComPortDialog(form, &form); });
  QObject::connect(form.NEtcSeting, &QAction::triggered, &form, [&form] { RunEtcSettingDialog(form, &form); });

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
  hooks.CrcModeRead = [&form](const QString& text) {
    if (form.OpenEtcSettingDialog) form.OpenEtcSettingDialog->ShowCrcMode(text);
  };
}
