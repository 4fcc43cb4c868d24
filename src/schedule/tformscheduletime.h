#pragma once
// The display-window dialog of a schedule row: the weekdays the item is shown and the start
// and end of its display window as month, day, hour (12-hour clock with AM/PM) and minute.
// It edits its controls only; the grid's editor fills it and reads it back.
#include <QDialog>

#include <array>
#include <cstdint>

#include "schedule/schedulerow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUpDown;

class TFormScheduleTime : public QDialog {
  Q_OBJECT
 public:
  explicit TFormScheduleTime(QWidget* owner);

  // Fills every control from a display window; an all-zero window shows today, 12 AM and the
  // current minute in both start and end.
  void SetTimeWindow(const std::array<uint8_t, 4>& start, const std::array<uint8_t, 4>& end, uint8_t offDays);
  // The window the controls show, read as the grid stores it: hours on the 24-hour clock,
  // OffDays with a set bit for every unchecked weekday, each number in its low 8 bits. An
  // empty edit reads as 0.
  DisplayWindow TimeWindow() const;

  // Each rewrites its edit as two digits after a click.
  void UpDownOnMonthClick();
  void UpDownOnDateClick();
  void UpDownOnHourClick();
  void UpDownOnMinuteClick();
  void UpDownOffMonthClick();
  void UpDownOffDateClick();
  void UpDownOffHourClick();
  void UpDownOffMinuteClick();

  // Apply: ends with modal result 1 when every month, day, hour and minute edit holds a number
  // within its up-down's range; otherwise a notice names the first field that does not, that
  // field takes the focus and the dialog stays open.
  void BitBtnOkClick();
  void reject() override;  // Cancel and Esc end with modal result 2

  QGroupBox* GroupBox1 = nullptr;
  std::array<QCheckBox*, 7> CheckBoxes{};  // CheckBox1 (Monday) to CheckBox7 (Sunday)
  QLabel* LabelPowerOn = nullptr;
  QLabel* LabelPoweOff = nullptr;
  QLineEdit *MaskEditOnMonth = nullptr, *MaskEditOnDate = nullptr, *MaskEditOnHour = nullptr,
            *MaskEditOnMinute = nullptr;
  QLineEdit *MaskEditOffMonth = nullptr, *MaskEditOffDate = nullptr, *MaskEditOffHour = nullptr,
            *MaskEditOffMinute = nullptr;
  TUpDown *UpDownOnMonth = nullptr, *UpDownOnDate = nullptr, *UpDownOnHour = nullptr, *UpDownOnMinute = nullptr;
  TUpDown *UpDownOffMonth = nullptr, *UpDownOffDate = nullptr, *UpDownOffHour = nullptr, *UpDownOffMinute = nullptr;
  QComboBox* ComboBoxOnAmPm = nullptr;
  QComboBox* ComboBoxOffAmPm = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildTimeRow(bool on);
};

// The 24-hour hour of a 12-hour entry: AM 12 is 0, PM 12 is 12, PM h is h + 12.
int HourOf12(int hour, bool pm);
