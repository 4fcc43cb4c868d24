#pragma once
// The environmental-alert dialog: the alert kind and its issue time (year, month, day, hour),
// sent at once to the board as one 'O' data frame. It keeps no settings: every opening starts
// from the current date and hour. Its captions are built-in Korean texts.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TFormMain;

class TFormEnv : public QDialog {
  Q_OBJECT

 public:
  explicit TFormEnv(TFormMain* owner);

  // Sets the caption, fills the board selector (board-list mode) and the issue time from now.
  void FormCreate();
  // Picks year, month and day with the date picker below the button; the hour stays.
  void SpeedButtonDateClick();
  // Builds the alert and sends it to the chosen board, the divided display or the single board.
  void BitBtnOkClick();

  // The board height in modules the payload is made for.
  int AlertHeight() const;

  QGroupBox* GroupBox1 = nullptr;
  QLabel *Label14 = nullptr, *Label4 = nullptr, *Label2 = nullptr, *Label20 = nullptr, *Label31 = nullptr,
         *Label3 = nullptr, *Label1 = nullptr;
  QComboBox* cbEnv = nullptr;
  QLineEdit *MaskEditYear = nullptr, *MaskEditMonth = nullptr, *MaskEditDate = nullptr, *MaskEditHour = nullptr;
  QSpinBox *UpDownYear = nullptr, *UpDownMonth = nullptr, *UpDownDate = nullptr, *UpDownHour = nullptr;
  QToolButton* SpeedButtonDate = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton *BitBtnOk = nullptr, *BitBtnCancel = nullptr;

 private:
  TFormMain& main_;
};

// Connects the main window's menu item NEnv to NEnvClick.
void ConnectEnvDialog(TFormMain& form);
