// The content import that a pick in the Contents Name column starts.
#include "schedule/contentimport.h"
#include "schedule/gridcelleditor.h"
#include "shell/tformmain.h"

// The in-place list carries each kind as its item's value.
void TFormMain::ImportContent() {
  auto* editor = qobject_cast<GridCellEditor*>(Schedule.CellEditor.data());
  if (!editor || editor->currentIndex() < 0) return;
  ImportContentKind(*this, editor->valueAt(editor->currentIndex()));
}
