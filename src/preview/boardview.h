#pragma once
// The board view: the main window's preview shows what a connected board plays now. It reads
// the schedule last uploaded to the board, asks the board for its status and plays the row the
// board names with the board's own transition; each time that item has finished the board is
// asked again. Also the board chooser (cbSign) and the address chooser (cbQIDRAddress).
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

struct BoardViewState;
class TFormMain;

// True when the board's status does not match the schedule the view read: another row count,
// or the playing row's first zone has another effect, direction or speed.
bool BoardStatusDiffers(const BoardViewState& view, const std::array<uint8_t, 14>& status);

// The size in modules of board `index` of the board list, as its record gives it, when the
// main window can show it: a width and a height of at least 1 whose board picture holds them.
// Nothing for a blank size, a size that is no number, a board of more modules than a picture
// holds (40 x 20), or an index outside the list.
std::optional<QSize> ShownBoardSize(const TFormMain& form, int index);

// A dialog that serves a board or group of its own moves the main window's cbSign to the same
// item. When that changes the choice, the main window takes the board as the operator's choice
// in cbSign does: its last schedule and its module size, or, for a size it cannot show, the
// notice with the size it has kept. Only a cancelled save question leaves cbSign on the board
// it held: the result is then false, the "Cancel Transfer" line is written and the dialog sends
// nothing. Outside board-list mode only the item index changes. A dialog whose content is made
// from the board's size checks that size itself (the main window may have kept another).
bool ChooseSignBoard(TFormMain& form, int index);

// Wires SpeedButtonLEDScreen, mmQIRAShow, cbSign and cbQIDRAddress, and gives the reply parser
// the view's hooks.
void ConnectBoardView(TFormMain& form);
