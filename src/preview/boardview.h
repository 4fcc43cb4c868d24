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

// Wires SpeedButtonLEDScreen, mmQIRAShow, cbSign and cbQIDRAddress, and gives the reply parser
// the view's hooks.
void ConnectBoardView(TFormMain& form);
