#pragma once
// Small pieces the setup (and upload) dialogs share: building controls by design name, the board chooser
// that follows the main window's, the parameter file rebuilt from the settings and a notice in
// the program's language.
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "setup/formparts.h"

class QLineEdit;
class TFormMain;

namespace setupkit {

// A list that keeps an item index outside its entries, as the dialogs' design lists do: it then
// shows no entry, and the index given survives until the user picks an entry, so that a stored
// value the list cannot show is stored back unchanged.
class IndexKeepingCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void setItemIndex(int index);
  // The chosen entry, else the index given that lies outside the entries (-1 for none).
  int itemIndex() const;
  // Runs each time the list is about to drop down.
  std::function<void()> onDropDown;
  void showPopup() override;

 private:
  std::optional<int> outside_;
};

// A control of kind W with its design name and place.
using ::Make;

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text = QString()) {
  QLabel* l = Make<QLabel>(parent, name, geometry);
  l->setText(text);
  return l;
}

// A label that shows what a board answered: red text on black, centred.
QLabel* MakeReadout(QWidget* parent, const char* name, const QRect& geometry, const QString& text);

// In board-list mode the label and chooser are shown and the chooser gets a copy of the main
// window's cbSign items; in every mode the chooser takes cbSign's item index.
void FollowMainChooser(TFormMain& form, QLabel* label, QComboBox* chooser);

// The main window's chooser takes the dialog chooser's item index, and with a new choice the
// main window takes that board (ChooseSignBoard). False when it refused the board: the dialog
// then sends nothing.
[[nodiscard]] bool MoveMainChooser(TFormMain& form, const QComboBox* chooser);

// Rebuilds SD_Memory/PARAM000.OVL from the settings: the file is read into ParamBlock (made
// first when it is missing), beforeWrite may change ParamBlock, then the block is built from
// the settings and written.
void RebuildParamFile(TFormMain& form, const std::function<void()>& beforeWrite = {});

// One or two hexadecimal digits (trailing blanks cut), as a board address; nothing for any
// other text.
std::optional<uint8_t> ParseHexAddress(const QString& text);

// A one-button notice in Korean or English, by the chosen language.
void ShowLocalNotice(const TFormMain& form, const QString& korean, const QString& english);

// A whole number in [min, max] typed into an edit (blanks around it allowed); nothing for any
// other text, an empty edit included.
std::optional<int> NumberIn(const QLineEdit* edit, int min, int max);

}  // namespace setupkit
