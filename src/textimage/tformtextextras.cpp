// The text-image editor's D-Day mode, picture chooser and preview. The commands of the editor
// already call these at the places they belong; what they do comes with those features.
#include "textimage/tformtext.h"

// Resets the editor in D-Day mode (New, a kind change and the D-Day open call it while the
// D-Day mark is set; nothing sets the mark yet).
void TFormText::NDDayClick() {}

// Chooses the picture of the picture kinds (the "..." button beside Edit5).
void TFormText::SpeedButtonPathClick() {}

// Renders the current panes as a saved image would be and shows it under the panes
// (SBPreview and the arrows of UpDownY).
void TFormText::SBPreviewClick() {}

// Opening through the open dialog's "D-Day File" entry: not possible yet, so the open fails
// and the editor stays as it was.
bool TFormText::OpenDDayText(const QString&) { return false; }

// Saving in D-Day mode: not possible yet, so nothing is reported as saved.
bool TFormText::SaveDDayText() { return false; }

void TFormText::RefreshPreviewAfterOpen() {}

void TFormText::RefreshPreview() {}
