#pragma once
// The board view: the main window's preview shows what a connected board plays now. It reads
// the schedule last uploaded to the board, asks the board for its status and plays the row the
// board names with the board's own transition; each time that item has finished the board is
// asked again. Also the board chooser (cbSign) and the address chooser (cbQIDRAddress).
#include <array>
#include <cstdint>

struct BoardViewState;
class TFormMain;

// True when the board's status does not match the schedule the view read: another row count,
// or the playing row's first zone has another effect, direction or speed.
bool BoardStatusDiffers(const BoardViewState& view, const std::array<uint8_t, 14>& status);

// A dialog that serves a board or group of its own moves the main window's cbSign to the same
// item. When that changes the choice, the main window takes the board as the operator's choice
// in cbSign does (its last schedule and its module size), except that a cancelled save question
// or a board size that cannot be shown leaves cbSign on the board it held: the result is then
// false and the dialog sends nothing (a cancelled question writes the "Cancel Transfer" line).
// Outside board-list mode only the item index changes.
bool ChooseSignBoard(TFormMain& form, int index);

// Wires SpeedButtonLEDScreen, mmQIRAShow, cbSign and cbQIDRAddress, and gives the reply parser
// the view's hooks.
void ConnectBoardView(TFormMain& form);
