#include "messages/messagepreview.h"

// The preview windows and their engine are not part of the program yet: both calls do nothing
// until they are, and the dialog's board panel stays black.
void StartMessagePreview(TFormMain&, QWidget*, QWidget*, const ScheduleRow&, uint8_t) {}

void StopMessagePreview(TFormMain&) {}
