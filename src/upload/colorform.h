#pragma once
// The colour form: the 96 bytes of Sys/TextColor.dat sent with CmdDisplayForm to the single
// board, the divided display, or every board of the board list.
class TFormMain;

void SendFormClick(TFormMain& form);

// The display-list and font menu items, the colour-form button and the function keys.
void ConnectDisplayListsAndFonts(TFormMain& form);
