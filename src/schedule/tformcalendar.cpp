/*
 * A frameless dialog around a single date picker that edits month and day, or hour and minute.
 * SetupPicker loads the fields into the picker before the dialog is shown, in calendar mode or in
 * a time-only mode. GetPickedValue reads them back afterwards. An event filter catches Enter
 * (accept, Tag 1) and Escape (reject) before the picker handles them. showEvent sizes the picker
 * and then fixes the dialog to that size.
 */
#include "schedule/tformcalendar.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>
#include <QWidget>

#include "platform/localclock.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

constexpr int kPickerWidth = 100;
constexpr int kPickerHeight = 21;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

void showInvalidDate() {
  ShowMessageForm(QStringLiteral("Invalid day, month, or year."), QStringLiteral("OK"), QString(), QString(), 0, 1, 1,
                  Qt::black);
}

}  // namespace

// For example, 8 characters at 9 points give 8 * 9 + 40 = 112 pixels.
int PickerWidth(int chars, int pointSize) { return chars * pointSize + 40; }

bool ValidPickerValue(int year, const PickerFields& f) {
  // The year matters only for February 29, which is valid only in a leap year.
  return QDate::isValid(year, f.Month, f.Day) && f.Hour <= 23 && f.Minute <= 59;
}

TFormCalendar::TFormCalendar(QWidget* owner) : QDialog(owner) {
  setObjectName("FormCalendar");
  // No caption and no border icons; a thin frame of its own.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  if (FormMain) setFont(FormMain->font());
  DateTimePicker = new QDateEdit(this);
  DateTimePicker->setObjectName("DateTimePicker");
  DateTimePicker->setGeometry(0, 0, kPickerWidth, kPickerHeight);
  DateTimePicker->setCalendarPopup(true);
  DateTimePicker->setMinimumDate(QDate(100, 1, 1));
  DateTimePicker->setMaximumDate(QDate(9999, 12, 31));
  DateTimePicker->installEventFilter(this);

  // Tooltip-coloured picker and calendar, a sky-blue calendar title.
  const QColor back = palette().color(QPalette::ToolTipBase);
  QPalette pal = DateTimePicker->palette();
  pal.setColor(QPalette::Base, back);
  DateTimePicker->setPalette(pal);
  QCalendarWidget* calendar = new QCalendarWidget(DateTimePicker);
  calendar->setObjectName("DateTimePickerCalendar");
  QPalette cal = calendar->palette();
  cal.setColor(QPalette::Base, back);
  cal.setColor(QPalette::AlternateBase, back);
  calendar->setPalette(cal);
  const QColor text = palette().color(QPalette::WindowText);
  calendar->setStyleSheet(QStringLiteral("QWidget#qt_calendar_navigationbar { background-color: %1; }"
                                         " QWidget#qt_calendar_navigationbar QToolButton { color: %2; }")
                              .arg(kSkyBlue.name(), text.name()));
  DateTimePicker->setCalendarWidget(calendar);
  resize(kPickerWidth, kPickerHeight);
}

void TFormCalendar::SetupPicker(const PickerFields& fields, int timeMode) {
  const QDateTime now = LocalClock::Now();
  const int year = now.date().year();
  // The current year is used and fields.Year is ignored.
  QDate date(year, fields.Month, fields.Day);
  if (!ValidPickerValue(year, fields)) {
    // The picker never starts from a date nobody asked for: it starts from today.
    showInvalidDate();
    date = now.date();
  }
  // An hour or minute out of range becomes 0 and is kept for GetPickedValue.
  hour_ = fields.Hour <= 23 ? fields.Hour : 0;
  minute_ = fields.Minute <= 59 ? fields.Minute : 0;
  // Time mode shows HH:mm with no calendar popup; the date still carries the given day.
  if (timeMode == 1) {
    DateTimePicker->setCalendarPopup(false);
    DateTimePicker->setDisplayFormat(QStringLiteral("HH:mm"));
    DateTimePicker->setDateTime(QDateTime(date, QTime(hour_, minute_)));
    return;
  }
  DateTimePicker->setDisplayFormat(QStringLiteral("M월 d일 dddd"));
  DateTimePicker->setDate(date);
}

void TFormCalendar::GetPickedValue(PickerFields& fields) const {
  const QDate d = DateTimePicker->date();
  // On an invalid date a message is shown and fields stay unchanged.
  if (!d.isValid()) {
    showInvalidDate();
    return;
  }
  fields.Year = static_cast<uint16_t>(d.year());
  fields.Month = static_cast<uint16_t>(d.month());
  fields.Day = static_cast<uint16_t>(d.day());
  // In date mode the picker shows no time, so the hour and minute from SetupPicker are returned
  // unchanged.
  const QTime t = DateTimePicker->displayFormat().contains('H') ? DateTimePicker->time() : QTime(hour_, minute_);
  fields.Hour = static_cast<uint16_t>(t.hour());
  fields.Minute = static_cast<uint16_t>(t.minute());
}

void TFormCalendar::showEvent(QShowEvent* event) {
  const QString shortDate = QLocale::system().toString(DateTimePicker->date(), QLocale::ShortFormat);
  // pointSize is -1 for a font sized in pixels, so 9 is used instead.
  const int points = DateTimePicker->font().pointSize() > 0 ? DateTimePicker->font().pointSize() : 9;
  DateTimePicker->resize(PickerWidth(static_cast<int>(shortDate.size()), points), kPickerHeight);
  // The picker's texts may need more room than the width the short date gives.
  DateTimePicker->resize(std::max(DateTimePicker->width(), DateTimePicker->sizeHint().width()),
                         std::max(kPickerHeight, DateTimePicker->sizeHint().height()));
  setFixedSize(DateTimePicker->size());
  QDialog::showEvent(event);
}

void TFormCalendar::FormKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    done(QDialog::Rejected);
  }
}

void TFormCalendar::DateTimePickerKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    // Tag 1 tells the caller the value was accepted with Enter.
    Tag = 1;
    done(QDialog::Accepted);
  }
}

bool TFormCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DateTimePicker && event->type() == QEvent::KeyPress) {
    // The window sees every key before the picker.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      FormKeyDown(key);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      DateTimePickerKeyDown(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormCalendar::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event);
  if (event->key() == Qt::Key_Escape) return;
  DateTimePickerKeyDown(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  // Keys that reach the dialog itself go through the same Escape and Enter handling as in the
  // filter; only other keys reach QDialog.
  QDialog::keyPressEvent(event);
}
