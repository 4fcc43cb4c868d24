#pragma once
// Wires the setup dialogs of the main window's setup menu (power time, temperature, link
// settings, other settings) to their menu items and the reply parser's hooks.
class TFormMain;

void ConnectSetupDialogs(TFormMain& form);
