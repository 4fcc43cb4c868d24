// The board schedule tables the uploads read, freed when the program closes.
#include "shell/tformmain.h"

void TFormMain::FreeUploadTables() { BoardFiles.Tables.Free(); }
