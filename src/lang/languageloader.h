#pragma once
// Language loading and captions shared with the other windows.
#include <QString>

class QObject;
class QWidget;
class TFormMain;

// Puts text on every control named name below root (menu items, buttons, check boxes, labels,
// group boxes, popup menus); controls inside other windows below root are not touched.
// Returns false when no such control exists.
bool SetCaptionByName(QObject* root, const QString& name, const QString& text);

// The board-list window's captions (title, check box, buttons) from the loaded texts. Its
// constructor calls it; ApplyLanguageTexts calls it again while the window exists.
void ApplyBoardListCaptions(QWidget* boardList, const TFormMain& form);

// The object name by which ApplyLanguageTexts finds the board-list window.
inline constexpr const char* kBoardListWindowName = "FormUserSet";

// A language chosen by the user (the settings dialog's language button): when the schedule
// is not saved, asks the save question first (yes saves, no goes on, cancel or a failed save
// keeps the old language); then sets Lang, reloads the group names and loads the language.
// Returns false when the language was kept.
bool ApplyLanguageChoice(TFormMain& form, const QString& language);
