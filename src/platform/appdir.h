#pragma once
// The program folder: the executable's folder, or the folder named by ORVELKAM_HOME
// (tests and installed copies). Always ends with "/".
#include <QString>

namespace ProgramFolder {
QString AppDir();
// The main settings file: the program's name with ".ini", in the program folder.
QString SettingsFilePath();
// Creates the program folder with its parents when it is missing and checks that a file can
// be written in it. On failure *reason says why (the system's own words).
bool Prepare(QString* reason);
}  // namespace ProgramFolder
