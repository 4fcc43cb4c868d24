#pragma once
// The live preview of the message dialog on its own simulated board. The dialog hands over
// the item to play; the main window's preview engine places a preview window of the dialog in
// the given panel, decodes the main effect, plays the item and starts it again each time it
// is done, as long as the dialog is open.
#include <cstdint>

class QWidget;
class TFormMain;
struct ScheduleRow;

// Starts the item on a preview window placed in panel, owned by owner; mainEffect is the board
// effect code of the page's main effect. Replaces the main preview window while it runs.
void StartMessagePreview(TFormMain& form, QWidget* owner, QWidget* panel, const ScheduleRow& item, uint8_t mainEffect);
// Stops the item and destroys every preview window (main, middle and small board).
void StopMessagePreview(TFormMain& form);
// Hides a dialog's middle and small board panels and brings its board panel up, painted at once.
void ShowBoardPanelAlone(QWidget* board, QWidget* middle, QWidget* small);
