/*
 * Wires the I/O state, about and firmware menu actions to their dialog runners. It also routes
 * three link reply hooks to whichever of those dialogs is open. Each hook first checks the main
 * window's open-dialog pointer, so a reply that arrives while that dialog is closed is dropped.
 */
#include "setup/boardinfodialogs.h"

#include <QAction>
#include <QLabel>

#include "setup/tformabout.h"
#include "setup/tformfirmware.h"
#include "setup/tformiostate.h"
#include "shell/tformmain.h"

void ConnectBoardInformationDialogs(TFormMain& form) {
  TFormMain* f = &form;
  QObject::connect(form.mmIOState, &QAction::triggered, f, [f] { mmIOStateClick(*f); });
  QObject::connect(form.NAbout, &QAction::triggered, f, [f] { NAboutClick(*f); });
  QObject::connect(form.mmFirmwreUpdate, &QAction::triggered, f, [f] { mmFirmwreUpdateClick(*f); });
  ReplyHooks& hooks = form.Link.Hooks;
  hooks.IOStateRead = [f](int row) {
    if (f->OpenIOStateDialog) f->OpenIOStateDialog->IOStateRead(row);
  };
  hooks.VersionRead = [f](const QString& text) {
    if (f->OpenAboutBox) f->OpenAboutBox->ShowBoardVersion(text);
  };
  hooks.FirmwareInfoRead = [f](uint8_t type, const QString& text) {
    if (f->OpenFirmwareDialog) f->OpenFirmwareDialog->FirmwareInfoRead(type, text);
  };
}
