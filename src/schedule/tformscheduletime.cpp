/*
 * Builds and runs the display-window dialog: seven weekday check boxes, then an On row and an Off
 * row, each with two-digit edits for month, day, hour and minute, each edit paired with a TUpDown,
 * plus an AM/PM combo box. SetTimeWindow turns the stored 24-hour bytes into 12-hour controls, and
 * TimeWindow turns them back through HourOf12, so a caller fills the dialog, runs it and reads the
 * window after modal result 1. Edits and up-downs stay in step both ways: typing moves the
 * up-down, a click rewrites the edit, and Up or Down in an edit steps its up-down through the
 * event filter. Apply checks each edit against its up-down's range, except when both rows are all
 * zero, which passes as "no window".
 */
#include "schedule/tformscheduletime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/localclock.h"
#include "platform/texttrim.h"
#include "schedule/schedulecells.h"
#include "setup/setupdialogkit.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/updown.h"

namespace {

// The width 2 is a minimum: 7 gives "07", while a three-digit number keeps all three digits.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Without a main window every caption and label comes out empty.
QString langText(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

// The number an edit holds; 0 for an empty edit or one that holds no number.
int editValue(const QLineEdit* edit) { return ParseDecimal(edit->text()).value_or(0); }

}  // namespace

// Example: 11 AM gives 11, 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15; an hour 0 stays 0 on
// AM but becomes 12 on PM.
int HourOf12(int hour, bool pm) {
  if (pm) return hour == 12 ? 12 : hour + 12;
  return hour == 12 ? 0 : hour;
}

TFormScheduleTime::TFormScheduleTime(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FormScheduleTime"));
  setWindowTitle(langText("FormScheduleTimeCaption"));
  setFixedSize(425, 192);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 8, 10, 8);
  page->setSpacing(6);

  GroupBox1 = new QGroupBox(langText("FormOnOffTimegbDate"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* days = new QHBoxLayout(GroupBox1);
  days->setContentsMargins(8, 2, 8, 4);
  for (int d = 0; d < 7; ++d) {
    const QByteArray key = "FormOnOffTimecbDateItem" + QByteArray::number(d + 1);
    CheckBoxes[d] = new QCheckBox(langText(key.constData()), GroupBox1);
    CheckBoxes[d]->setObjectName(QStringLiteral("CheckBox%1").arg(d + 1));
    days->addWidget(CheckBoxes[d]);
  }
  page->addWidget(GroupBox1);
  // Both rows must be built before the connects below, since buildTimeRow is what sets the eight
  // up-down pointers they use.
  page->addWidget(buildTimeRow(true));
  page->addWidget(buildTimeRow(false));
  page->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtnOk = new QPushButton(langText("BtnApply"), this);
  BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
  BitBtnCancel = new QPushButton(langText("BtnCancel"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOk, BitBtnCancel}) {
    // With auto-default off and no default button set, Enter in an edit presses neither button, so
    // only a click on Apply runs the range check.
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    buttons->addWidget(b);
  }
  page->addLayout(buttons);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormScheduleTime::BitBtnOkClick);
  // Cancel gives result 2, the same code reject() gives, so a caller tells Apply from any way of
  // backing out by the result alone.
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { done(2); });

  connect(UpDownOnMonth, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOnMonthClick);
  connect(UpDownOnDate, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOnDateClick);
  connect(UpDownOnHour, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOnHourClick);
  connect(UpDownOnMinute, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOnMinuteClick);
  connect(UpDownOffMonth, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOffMonthClick);
  connect(UpDownOffDate, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOffDateClick);
  connect(UpDownOffHour, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOffHourClick);
  connect(UpDownOffMinute, &TUpDown::clicked, this, &TFormScheduleTime::UpDownOffMinuteClick);
}

// Builds one time row and stores its widgets in the On members when on is true, otherwise in the
// Off members; object names join side and part, e.g. "MaskEditOnHour".
QWidget* TFormScheduleTime::buildTimeRow(bool on) {
  auto* row = new QWidget(this);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(2);
  const QString side = on ? QStringLiteral("On") : QStringLiteral("Off");

  auto* heading = new QLabel(langText(on ? "FormOnOffTimeLabel3" : "FormOnOffTimeLabel4"), row);
  heading->setObjectName(on ? QStringLiteral("LabelPowerOn") : QStringLiteral("LabelPoweOff"));
  heading->setMinimumWidth(90);
  (on ? LabelPowerOn : LabelPoweOff) = heading;
  line->addWidget(heading);

  // Creates one edit with its up-down of range min to max and a unit label; the validator and
  // length limit let the edit hold only zero to two digits.
  auto field = [&](const QString& part, int min, int max, const QString& unit) {
    auto* edit = new QLineEdit(row);
    edit->setObjectName(QStringLiteral("MaskEdit%1%2").arg(side, part));
    edit->setMaxLength(2);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
    edit->setFixedWidth(28);
    edit->setAlignment(Qt::AlignRight);
    // The dialog filters this edit's keys so that Up and Down step the paired up-down.
    edit->installEventFilter(this);
    // The up-down steps from the number in the edit; the edit keeps what was typed.
    auto* upDown = new TUpDown(nullptr, row);
    upDown->setRange(min, max);
    // Only text that parses as a number moves the up-down, so clearing the edit leaves its
    // position where it was.
    connect(edit, &QLineEdit::textChanged, upDown, [upDown](const QString& text) {
      if (const auto typed = ParseDecimal(text)) upDown->setPosition(*typed);
    });
    // This property is how eventFilter finds an edit's up-down.
    edit->setProperty("upDown", QVariant::fromValue(upDown));
    upDown->setObjectName(QStringLiteral("UpDown%1%2").arg(side, part));
    line->addWidget(edit);
    line->addWidget(upDown);
    auto* label = new QLabel(unit, row);
    label->setContentsMargins(2, 0, 6, 0);
    line->addWidget(label);
    return std::pair{edit, upDown};
  };
  auto [month, monthUpDown] = field(QStringLiteral("Month"), 1, 12, QStringLiteral("M"));
  auto [date, dateUpDown] = field(QStringLiteral("Date"), 1, 31, QStringLiteral("D"));
  auto* amPm = new QComboBox(row);
  amPm->setObjectName(QStringLiteral("ComboBox%1AmPm").arg(side));
  amPm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
  line->addWidget(amPm);
  line->addSpacing(4);
  // The hour runs 1 to 12 because the row uses the 12-hour clock beside the AM/PM box; 0 lies
  // outside the range and is accepted by Apply only as part of "no window".
  auto [hour, hourUpDown] = field(QStringLiteral("Hour"), 1, 12, QStringLiteral("H"));
  auto [minute, minuteUpDown] = field(QStringLiteral("Minute"), 0, 59, QStringLiteral("M"));
  line->addStretch(1);

  if (on) {
    MaskEditOnMonth = month, MaskEditOnDate = date, MaskEditOnHour = hour, MaskEditOnMinute = minute;
    UpDownOnMonth = monthUpDown, UpDownOnDate = dateUpDown, UpDownOnHour = hourUpDown, UpDownOnMinute = minuteUpDown;
    ComboBoxOnAmPm = amPm;
  } else {
    MaskEditOffMonth = month, MaskEditOffDate = date, MaskEditOffHour = hour, MaskEditOffMinute = minute;
    UpDownOffMonth = monthUpDown, UpDownOffDate = dateUpDown, UpDownOffHour = hourUpDown,
    UpDownOffMinute = minuteUpDown;
    ComboBoxOffAmPm = amPm;
  }
  return row;
}

void TFormScheduleTime::SetTimeWindow(const std::array<uint8_t, 4>& start, const std::array<uint8_t, 4>& end,
                                      uint8_t offDays) {
  // A set bit d in offDays unchecks box d + 1: offDays 0x41 (bits 0 and 6) leaves CheckBox1 and
  // CheckBox7 unchecked and the other five checked.
  for (int d = 0; d < 7; ++d) CheckBoxes[d]->setChecked((offDays & (1 << d)) == 0);

  struct Side {
    QLineEdit *month, *date, *hour, *minute;
    TUpDown *monthUpDown, *dateUpDown, *hourUpDown, *minuteUpDown;
    QComboBox* amPm;
  };
  const Side sides[2] = {
      {MaskEditOnMonth, MaskEditOnDate, MaskEditOnHour, MaskEditOnMinute, UpDownOnMonth, UpDownOnDate, UpDownOnHour,
       UpDownOnMinute, ComboBoxOnAmPm},
      {MaskEditOffMonth, MaskEditOffDate, MaskEditOffHour, MaskEditOffMinute, UpDownOffMonth, UpDownOffDate,
       UpDownOffHour, UpDownOffMinute, ComboBoxOffAmPm}};

  // All eight bytes zero means no window; the controls then show present-day values instead of 00.
  const bool noWindow = std::all_of(start.begin(), start.end(), [](uint8_t b) { return b == 0; }) &&
                        std::all_of(end.begin(), end.end(), [](uint8_t b) { return b == 0; });
  const QDateTime now = LocalClock::Now();
  for (int s = 0; s < 2; ++s) {
    const Side& side = sides[s];
    const std::array<uint8_t, 4>& bytes = s == 0 ? start : end;
    int month = bytes[0], day = bytes[1], hour = bytes[2], minute = bytes[3];
    // Hour 0 is shown below as 12 AM.
    if (noWindow) month = now.date().month(), day = now.date().day(), hour = 0, minute = now.time().minute();
    const bool pm = hour >= 12;
    // Example: hour 0 shows 12 AM, 9 shows 9 AM, 12 shows 12 PM, 13 shows 1 PM and 23 shows 11 PM.
    const int hour12 = hour == 0 || hour == 12 ? 12 : (hour > 12 ? hour - 12 : hour);
    const std::pair<QLineEdit*, TUpDown*> fields[4] = {{side.month, side.monthUpDown},
                                                       {side.date, side.dateUpDown},
                                                       {side.hour, side.hourUpDown},
                                                       {side.minute, side.minuteUpDown}};
    const int values[4] = {month, day, hour12, minute};
    for (int f = 0; f < 4; ++f) {
      // Both the edit and its up-down are set, so the first click steps from the shown value.
      fields[f].first->setText(twoDigits(values[f]));
      fields[f].second->setPosition(values[f]);
    }
    side.amPm->setCurrentIndex(pm ? 1 : 0);
  }
}

DisplayWindow TFormScheduleTime::TimeWindow() const {
  DisplayWindow w;
  auto read = [](std::array<uint8_t, 4>& out, QLineEdit* month, QLineEdit* date, QLineEdit* hour, QComboBox* amPm,
                 QLineEdit* minute) {
    // Each byte keeps the low 8 bits of its number; an empty edit gives 0.
    out[0] = static_cast<uint8_t>(editValue(month) & 0xFF);
    out[1] = static_cast<uint8_t>(editValue(date) & 0xFF);
    // Index 1 of the combo is PM, so the 12-hour edit and the box together give the 24-hour byte,
    // e.g. 07 with PM stores 19.
    out[2] = static_cast<uint8_t>(HourOf12(editValue(hour), amPm->currentIndex() == 1) & 0xFF);
    out[3] = static_cast<uint8_t>(editValue(minute) & 0xFF);
  };
  read(w.WindowStart, MaskEditOnMonth, MaskEditOnDate, MaskEditOnHour, ComboBoxOnAmPm, MaskEditOnMinute);
  read(w.WindowEnd, MaskEditOffMonth, MaskEditOffDate, MaskEditOffHour, ComboBoxOffAmPm, MaskEditOffMinute);
  // Each unchecked weekday sets its bit, the reverse of SetTimeWindow's mapping.
  for (int d = 0; d < 7; ++d)
    if (!CheckBoxes[d]->isChecked()) w.OffDays |= static_cast<uint8_t>(1 << d);
  return w;
}

// Setting the text also fires textChanged, which sets the up-down to the same position, so the
// pair stays in step.
void TFormScheduleTime::UpDownOnMonthClick() { MaskEditOnMonth->setText(twoDigits(UpDownOnMonth->position())); }
void TFormScheduleTime::UpDownOnDateClick() { MaskEditOnDate->setText(twoDigits(UpDownOnDate->position())); }
void TFormScheduleTime::UpDownOnHourClick() { MaskEditOnHour->setText(twoDigits(UpDownOnHour->position())); }
void TFormScheduleTime::UpDownOnMinuteClick() { MaskEditOnMinute->setText(twoDigits(UpDownOnMinute->position())); }
void TFormScheduleTime::UpDownOffMonthClick() { MaskEditOffMonth->setText(twoDigits(UpDownOffMonth->position())); }
void TFormScheduleTime::UpDownOffDateClick() { MaskEditOffDate->setText(twoDigits(UpDownOffDate->position())); }
void TFormScheduleTime::UpDownOffHourClick() { MaskEditOffHour->setText(twoDigits(UpDownOffHour->position())); }
void TFormScheduleTime::UpDownOffMinuteClick() { MaskEditOffMinute->setText(twoDigits(UpDownOffMinute->position())); }

// The table's order decides which field is reported first: the On row before the Off row, and
// month, day, hour, minute within each.
void TFormScheduleTime::BitBtnOkClick() {
  struct Field {
    QLineEdit* edit;
    const TUpDown* upDown;
    const QLabel* side;
    const char *korean, *english;
  };
  const Field fields[] = {
      {MaskEditOnMonth, UpDownOnMonth, LabelPowerOn, "월은", "month"},
      {MaskEditOnDate, UpDownOnDate, LabelPowerOn, "일은", "day"},
      {MaskEditOnHour, UpDownOnHour, LabelPowerOn, "시는", "hour"},
      {MaskEditOnMinute, UpDownOnMinute, LabelPowerOn, "분은", "minute"},
      {MaskEditOffMonth, UpDownOffMonth, LabelPoweOff, "월은", "month"},
      {MaskEditOffDate, UpDownOffDate, LabelPoweOff, "일은", "day"},
      {MaskEditOffHour, UpDownOffHour, LabelPoweOff, "시는", "hour"},
      {MaskEditOffMinute, UpDownOffMinute, LabelPoweOff, "분은", "minute"},
  };
  // Zero in every field (the hours 00 or 12 AM) is the row's "no window": the one way to take a
  // window off a row, so it goes through although a zero lies outside the ranges.
  const auto zero = [](const QLineEdit* edit) { return setupkit::NumberIn(edit, 0, 0).has_value(); };
  // An hour counts as zero when the box shows AM and the edit holds 0 or 12, both of which
  // HourOf12 turns into hour 0.
  const auto zeroHour = [&](const QLineEdit* hour, const QComboBox* amPm) {
    return amPm->currentIndex() == 0 && (zero(hour) || setupkit::NumberIn(hour, 12, 12));
  };
  // All eight fields must be zero together; otherwise each field goes through the range check
  // below, where a 0 month or day fails.
  if (zero(MaskEditOnMonth) && zero(MaskEditOnDate) && zeroHour(MaskEditOnHour, ComboBoxOnAmPm) &&
      zero(MaskEditOnMinute) && zero(MaskEditOffMonth) && zero(MaskEditOffDate) &&
      zeroHour(MaskEditOffHour, ComboBoxOffAmPm) && zero(MaskEditOffMinute)) {
    done(1);
    return;
  }
  for (const Field& f : fields) {
    // The limits come from the up-downs, so changing a range in buildTimeRow also changes what
    // Apply accepts: month 1 to 12, day 1 to 31, hour 1 to 12, minute 0 to 59.
    const int min = f.upDown->minimum(), max = f.upDown->maximum();
    if (setupkit::NumberIn(f.edit, min, max)) continue;
    // Named as the dialog shows it: the row's heading, then the part of the time.
    const QString side = TrimRightBlanks(f.side->text());
    // The same min and max go into both texts, so the notice states the range the check used.
    const QString from = QString::number(min), to = QString::number(max);
    const QString korean =
        QStringLiteral("%1: %2 %3 ~ %4 사이의 숫자로 입력하십시오.").arg(side, QString::fromUtf8(f.korean), from, to);
    const QString english =
        QStringLiteral("%1: enter the %2 as a number from %3 to %4.").arg(side, QLatin1String(f.english), from, to);
    // Without a main window only the English text is shown.
    if (FormMain)
      setupkit::ShowLocalNotice(*FormMain, korean, english);
    else
      ShowNotice(english);
    // Focus and selection put the caret on the failing field with its text selected, so typing
    // replaces it.
    f.edit->setFocus();
    f.edit->selectAll();
    return;
  }
  // Reached only when every field lies within its range.
  done(1);
}

// Esc and closing the window end here too, with the same result as Cancel.
void TFormScheduleTime::reject() { done(2); }

bool TFormScheduleTime::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys in an edit work its up-down.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys, and events on widgets without an "upDown" property, go on to QDialog's filter
    // unchanged.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      if (auto* upDown = watched->property("upDown").value<TUpDown*>()) {
        upDown->stepBy(key == Qt::Key_Up ? 1 : -1);
        // Returning true stops the key here, so the edit itself never sees Up or Down.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
