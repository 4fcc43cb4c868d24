// The content import that a pick in the Contents Name column starts.
#include "shell/tformmain.h"

// The content-import code fills the current row from the kind chosen in CellEditor here;
// until then a pick of a kind imports nothing.
void TFormMain::ImportContent() {}
