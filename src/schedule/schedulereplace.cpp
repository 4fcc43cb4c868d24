// The question asked before the option layout replaces the open schedule with a new one.
#include "shell/tformmain.h"

// The schedule area asks its save question here once schedules can be edited: true lets the
// layout start a new schedule, false keeps the current one.
bool TFormMain::ScheduleMayBeReplaced() { return true; }
