#pragma once
// Enter on a focused push button presses that button, in every window of the program, as on
// the desktop the program comes from. Qt does so only for auto-default buttons; the program's
// buttons are not auto-default (Enter in an edit must press no button the design did not make
// the default), which left Enter on a focused button pressing the window's default button
// instead (Yes of a Yes/No/Cancel box with the focus on No), or nothing.
class QObject;

// Installs the key filter on the application; it lives as long as `owner`.
void InstallButtonEnterKey(QObject* owner);
