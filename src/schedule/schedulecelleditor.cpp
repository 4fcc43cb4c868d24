// The in-place editor of a schedule grid cell, opened by Enter or a double-click on the
// current cell.
#include "shell/tformmain.h"

// The grid-editing code opens the editor of the current column here; until then Enter opens
// nothing and lets the grid have the key.
void TFormMain::OpenCellEditor(uint16_t& key) { Q_UNUSED(key); }
