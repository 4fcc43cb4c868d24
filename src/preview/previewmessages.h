#pragma once
// The main window's side of the preview: the row a grid line plays, and the wiring of the
// preview button, its menu item and the splitters.
#include <QPointer>

#include "schedule/schedulerow.h"

class QWidget;
class TFormPreview;

class TFormMain;

// The item of grid row `gridRow` as the preview plays it (cells read as shown; a speed or stay
// cell that holds no number plays as 0).
ScheduleRow PreviewRowOfGrid(TFormMain& form, int gridRow);

void ConnectPreview(TFormMain& form);

// A new preview filling `panel`, shown.
TFormPreview* PlacePreview(TFormMain& form, QWidget* panel);
// Stops the preview in `slot`, has it destroyed once control returns to the event loop and
// clears the slot.
void DisposePreview(QPointer<TFormPreview>& slot);
