#pragma once
// The platform's plain message box (used before any window of the program exists).
// With ORVELKAM_NOTICE_FILE set (tests, unattended runs) the notice is appended to that
// file as a UTF-8 line instead of being shown.
#include <QString>

void ShowPlatformNotice(const QString& text, const QString& title);
