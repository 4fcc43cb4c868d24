#pragma once
// The I/O state survey, the about box and the firmware upgrade in the main window: their menu
// items and the replies the reply parser hands to them while they are open.
class TFormMain;

void ConnectBoardInformationDialogs(TFormMain& form);
