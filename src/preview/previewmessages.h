#pragma once
// The main window's side of the preview: the row a grid line plays, and the wiring of the
// preview button, its menu item and the splitters.
#include "schedule/schedulerow.h"

class TFormMain;

// The item of grid row `gridRow` as the preview plays it (cells read as shown; a speed or stay
// cell that holds no number plays as 0).
ScheduleRow PreviewRowOfGrid(TFormMain& form, int gridRow);

void ConnectPreview(TFormMain& form);
