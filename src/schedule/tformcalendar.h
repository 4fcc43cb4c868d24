#pragma once
// The date picker popup: a small captionless window with one date edit and its drop-down
// month calendar. A dialog creates it next to its "..." button, hands it a month and day,
// shows it modally and, when Tag is 1 (Enter), reads the picked date back.
#include <QDate>
#include <QDialog>

#include <cstdint>

class QDateEdit;
class QKeyEvent;

// The record a caller exchanges with the picker.
struct PickerFields {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
};

class TFormCalendar : public QDialog {
  Q_OBJECT

 public:
  // The window takes the main window's font.
  explicit TFormCalendar(QWidget* owner);

  // Sets the picker to the record's month and day in the current year. An invalid month, day,
  // hour or minute shows "Invalid day, month, or year." and the picker starts from today.
  // timeMode 1 shows a time instead of a date.
  void SetupPicker(const PickerFields& fields, int timeMode = 0);
  // The picked year, month and day (hour and minute as handed in).
  void GetPickedValue(PickerFields& fields) const;

  // Esc closes (Tag unchanged); Enter closes with Tag 1.
  void FormKeyDown(QKeyEvent* event);
  void DateTimePickerKeyDown(QKeyEvent* event);

  int Tag = 0;
  QDateEdit* DateTimePicker = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  uint16_t hour_ = 0;
  uint16_t minute_ = 0;
};

// The picker's width for a date of chars characters in the short date format in a font of
// pointSize points.
int PickerWidth(int chars, int pointSize);

// True when month, day, hour and minute form a valid date and time in year.
bool ValidPickerValue(int year, const PickerFields& fields);
