#pragma once
// The main window's two upload commands: the schedule upload (SpeedButtonSchTransfer and the
// menu item mmTransfer) and the animation upload (SpeedButtonFileTransfer). Both make sure
// the schedule is saved, rebuild the board data files, ask which animation files to send
// again, and serve each target: stop its display, upload, start its display again.
#include <QString>

class TFormMain;

// Connects the upload buttons and the menu item to their handlers.
void ConnectUploadCommands(TFormMain& form);

namespace upload {
// A display list (".ov1" to ".ov4", in any case) cannot be uploaded as a schedule.
bool IsDisplayListName(const QString& path);
}  // namespace upload
