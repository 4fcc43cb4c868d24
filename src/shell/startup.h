#pragma once
// Runs the program: takes the single-instance lock (a second copy shows the notice and
// returns 0), creates the main window and the board-list window, runs the message loop.
// Needs a QApplication.
int RunProgram();

// The name of the single-instance lock.
inline constexpr const char* kInstanceLockName = "Orvel 2006.03.07";
