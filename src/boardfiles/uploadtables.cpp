// The upload tables built from the schedule.
#include "shell/tformmain.h"

void TFormMain::FreeUploadTables() {}
