#pragma once
// The power time dialog: the daily switch-on and switch-off times and the off days of the
// boards, sent with the power schedule command; the parameter file follows every board that
// took them. Shows the PC's date and time as a running clock.
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TFormMain;
struct TimeSection;

// Spin buttons bound to an edit: a click moves the position by one within the range (no
// wrapping) and writes it into the edit as a plain number, then runs the click handler.
class UpDownButtons : public QWidget {
 public:
  UpDownButtons(QWidget* parent, QLineEdit* buddy, int min, int max, int position);
  void setRange(int min, int max);
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  // Sets the position (kept within the range) and writes it into the edit.
  void setPosition(int position);
  // Sets the position without touching the edit.
  void setPositionQuiet(int position);
  void step(int delta);  // one click: +1 up, -1 down
  std::function<void()> onClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* buddy_;
  QToolButton *up_, *down_;
  int min_, max_, position_;
};

// The five bytes of the power schedule command: off-day mask, then the on and off hours and
// minutes in BCD (the decimal text read as hexadecimal).
std::array<uint8_t, 5> MakePowerTimes(const TimeSection& t);

class TFormOnOffTime : public QDialog {
  Q_OBJECT

 public:
  TFormOnOffTime(TFormMain& form, QWidget* owner);

  void FormCreate();
  void FormClose();
  void TimerTimer();
  void LoadPowerTimeControls(const TimeSection& t);
  // Checks the four time edits and, when all are good, writes PowerBoot and the times; false
  // (after a notice) when one is not a whole number in its range, with nothing written.
  bool StorePowerTimeControls(TimeSection& t);
  void CheckBoxPowerTimeClick();
  void UpDownOnHourClick();
  void UpDownOnMinuteClick();
  void UpDownOffHourClick();
  void UpDownOffMinuteClick();
  void ComboBoxOnAmPmChange();
  void ComboBoxOffAmPmChange();
  void BitBtnOkClick();
  void SavePowerParamFile();
  // The off-day mask of the day boxes: bit n-1 set for every unchecked box n.
  uint8_t OffDayMask() const;

  // --- controls (object names are the design names) ---
  QGroupBox* GroupBox13 = nullptr;
  QLabel *Label40 = nullptr, *Label41 = nullptr, *LabelDate = nullptr, *LabelTime = nullptr;
  QGroupBox* GroupBoxPowerTime = nullptr;
  QLabel *LabelPowerOn = nullptr, *LabelPoweOff = nullptr;
  QComboBox *ComboBoxOnAmPm = nullptr, *ComboBoxOffAmPm = nullptr;
  QLineEdit *MaskEditOnHour = nullptr, *MaskEditOffHour = nullptr;
  QLineEdit *MaskEditOnMinute = nullptr, *MaskEditOffMinute = nullptr;
  UpDownButtons *UpDownOnHour = nullptr, *UpDownOffHour = nullptr;
  UpDownButtons *UpDownOnMinute = nullptr, *UpDownOffMinute = nullptr;
  std::array<QLabel*, 4> TntLabels{};  // TntLabel1 .. TntLabel4: "H", "M", "H", "M"
  QPushButton *SpeedButtonPowerOnTime = nullptr, *SpeedButtonPowerOffTime = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  std::array<QCheckBox*, 7> CheckBoxes{};  // CheckBox1 (Monday) .. CheckBox7 (Sunday)
  QCheckBox* CheckBoxPowerTime = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* CBDisplay = nullptr;
  QPushButton *BitBtnOk = nullptr, *BitBtnCancel = nullptr;
  QTimer* Timer = nullptr;

  void done(int result) override;

 private:
  void BuildControls();
  void ApplyCaptions();
  void SpinClicked(QLineEdit* edit);
  void AmPmChanged(UpDownButtons* spin, QLineEdit* edit);
  QString Text(const char* key) const;

  TFormMain& form_;
};

// Opens the dialog modally with the main window's pointer set; saves only after an OK result,
// which the dialog never gives (the closing steps of the program save its fields).
void RunPowerTimeDialog(TFormMain& form, QWidget* owner);
