/*
 * Builds and runs the power time dialog, with all its controls laid out in code: two time rows
 * (AM/PM choice, hour and minute edits with spin buttons), seven day boxes and a hidden board
 * chooser. On opening, FormCreate fills the controls from the main window's TimeSection and starts
 * a clock timer that shows the PC's date and time. OK first checks and stores the edits, then
 * turns the unchecked day boxes into the off-day mask and packs the five schedule bytes. It hands
 * a request to the board dispatcher, whose per-target callback sends the bytes, rebuilds the
 * parameter file after each board that took them and logs the result. Closing the dialog by OK,
 * cancel or Escape passes through done, which stops the timer.
 */
#include "setup/tformonofftime.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

#include "link/boardcommands.h"
#include "platform/localclock.h"
#include "setup/boarddispatch.h"
#include "setup/setupdialogkit.h"
#include "shell/tformmain.h"

using setupkit::Make;
using setupkit::MakeLabel;
using setupkit::NumberIn;

namespace {

// Packs a decimal value as BCD by reading its decimal digits as hexadecimal: 23 gives the text
// "23", read as 0x23, and 59 gives 0x59. Only the low byte is kept.
uint8_t Bcd(uint16_t value) { return static_cast<uint8_t>(QString::number(value).toUInt(nullptr, 16) & 0xFF); }

// The first character of a locale format that is not a letter: its separator.
QChar SeparatorOf(const QString& format, QChar fallback) {
  // Quotes and spaces are skipped along with letters, so "M/d/yy" gives '/' and "h:mm AP" gives
  // ':'. A format made only of letters gives the fallback.
  for (QChar c : format)
    if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
  return fallback;
}

// The stored hour (0..23) of a 12-hour number and an AM (0) / PM (other) choice.
uint16_t Hour24(int hour12, int amPm) {
  // Midnight and noon are the special cases: 12 AM stores 0, 12 PM stores 12, 3 PM stores 15 and 3
  // AM stores 3.
  if (amPm == 0) return static_cast<uint16_t>(hour12 == 12 ? 0 : hour12);
  return static_cast<uint16_t>(hour12 == 12 ? 12 : hour12 + 12);
}

// Pads to at least two digits, so 5 gives "05"; a longer number is left whole.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// The day mask keeps its low seven bits, one per day box. The hours and minutes go through Bcd, so
// 18:30 becomes 0x18 and 0x30.
std::array<uint8_t, 5> MakePowerTimes(const TimeSection& t) {
  return {static_cast<uint8_t>(t.Day & 0x7F), Bcd(t.StartTime.Hour), Bcd(t.StartTime.Minute), Bcd(t.EndTime.Hour),
          Bcd(t.EndTime.Minute)};
}

// ---------------------------------------------------------------- spin buttons

UpDownButtons::UpDownButtons(QWidget* parent, QLineEdit* buddy, int min, int max, int position)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max), position_(position) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  // The buttons take no focus, so the focus stays where it was. Auto-repeat steps again and again
  // while a button is held.
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
  }
  // Each click steps once; step then runs onClick after the edit has been written.
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// The two buttons split the widget's height, and the lower one takes the odd pixel: a height of 25
// gives 12 and 13.
void UpDownButtons::resizeEvent(QResizeEvent* /*event*/) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

void UpDownButtons::setRange(int min, int max) {
  min_ = min;
  max_ = max;
  // The position is clamped into the new range; the edit text is left as it was.
  position_ = qBound(min_, position_, max_);
}

void UpDownButtons::setPositionQuiet(int position) { position_ = qBound(min_, position, max_); }

void UpDownButtons::setPosition(int position) {
  setPositionQuiet(position);
  buddy_->setText(QString::number(position_));
}

void UpDownButtons::step(int delta) {
  // The edit may have been typed in: a number within the range is where the spin starts from.
  bool ok = false;
  const int typed = buddy_->text().trimmed().toInt(&ok);
  // Only a typed value that parses and lies in the range replaces the stored position; otherwise
  // the spin steps from its last position. With range 1..12 and "7" typed, up gives 8; "20" typed
  // is ignored.
  if (ok && typed >= min_ && typed <= max_) position_ = typed;
  // setPosition clamps, so stepping past an end stays at that end: 12 plus one stays 12.
  setPosition(position_ + delta);
  if (onClick) onClick();
}

// ---------------------------------------------------------------- dialog

TFormOnOffTime::TFormOnOffTime(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormOnOffTime");
  // The controls must exist before captions are set on them and before FormCreate fills them from
  // the settings.
  BuildControls();
  ApplyCaptions();
  FormCreate();
}

QString TFormOnOffTime::Text(const char* key) const { return form_.LangText(QString::fromLatin1(key)); }

void TFormOnOffTime::BuildControls() {
  GroupBox13 = Make<QGroupBox>(this, "GroupBox13", QRect(10, 6, 360, 52));
  Label40 = MakeLabel(GroupBox13, "Label40", QRect(10, 20, 44, 24));
  LabelDate = MakeLabel(GroupBox13, "LabelDate", QRect(56, 20, 110, 24));
  Label41 = MakeLabel(GroupBox13, "Label41", QRect(180, 20, 44, 24));
  LabelTime = MakeLabel(GroupBox13, "LabelTime", QRect(226, 20, 120, 24));
  for (QLabel* l : {LabelDate, LabelTime}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
  }

  GroupBoxPowerTime = Make<QGroupBox>(this, "GroupBoxPowerTime", QRect(10, 64, 360, 196));
  struct Row {
    const char *label, *amPm, *hour, *hourSpin, *h, *minute, *minuteSpin, *m;
  };
  const Row rows[2] = {
      {"LabelPowerOn", "ComboBoxOnAmPm", "MaskEditOnHour", "UpDownOnHour", "TntLabel1", "MaskEditOnMinute",
       "UpDownOnMinute", "TntLabel2"},
      {"LabelPoweOff", "ComboBoxOffAmPm", "MaskEditOffHour", "UpDownOffHour", "TntLabel3", "MaskEditOffMinute",
       "UpDownOffMinute", "TntLabel4"},
  };
  for (int i = 0; i < 2; ++i) {
    const Row& r = rows[i];
    // The switch-on row sits at y 16 and the switch-off row at y 48.
    const int y = 16 + i * 32;
    QLabel* label = MakeLabel(GroupBoxPowerTime, r.label, QRect(10, y, 96, 26));
    auto* amPm = Make<QComboBox>(GroupBoxPowerTime, r.amPm, QRect(108, y, 62, 26));
    amPm->addItems({"AM", "PM"});
    auto* hour = Make<QLineEdit>(GroupBoxPowerTime, r.hour, QRect(178, y, 32, 26));
    // Hour spins cover 1..12 and start at 12; minute spins cover 0..59 and start at 59. These
    // match the edit texts set just below.
    auto* hourSpin = new UpDownButtons(GroupBoxPowerTime, hour, 1, 12, 12);
    hourSpin->setObjectName(QString::fromLatin1(r.hourSpin));
    hourSpin->setGeometry(210, y, 16, 26);
    QLabel* h = MakeLabel(GroupBoxPowerTime, r.h, QRect(230, y, 16, 26), "H");
    auto* minute = Make<QLineEdit>(GroupBoxPowerTime, r.minute, QRect(252, y, 32, 26));
    auto* minuteSpin = new UpDownButtons(GroupBoxPowerTime, minute, 0, 59, 59);
    minuteSpin->setObjectName(QString::fromLatin1(r.minuteSpin));
    minuteSpin->setGeometry(284, y, 16, 26);
    QLabel* m = MakeLabel(GroupBoxPowerTime, r.m, QRect(304, y, 16, 26), "M");
    hour->setText("12");
    minute->setText("59");
    for (QLineEdit* e : {hour, minute}) {
      e->setMaxLength(2);
      e->setAlignment(Qt::AlignCenter);
    }
    (i == 0 ? LabelPowerOn : LabelPoweOff) = label;
    (i == 0 ? ComboBoxOnAmPm : ComboBoxOffAmPm) = amPm;
    (i == 0 ? MaskEditOnHour : MaskEditOffHour) = hour;
    (i == 0 ? UpDownOnHour : UpDownOffHour) = hourSpin;
    (i == 0 ? MaskEditOnMinute : MaskEditOffMinute) = minute;
    (i == 0 ? UpDownOnMinute : UpDownOffMinute) = minuteSpin;
    // The ternaries above send each new control to its switch-on or switch-off member, chosen by
    // the row index.
    TntLabels[static_cast<size_t>(i * 2)] = h;
    TntLabels[static_cast<size_t>(i * 2 + 1)] = m;
  }
  SpeedButtonPowerOnTime = Make<QPushButton>(GroupBoxPowerTime, "SpeedButtonPowerOnTime", QRect(326, 16, 26, 26));
  SpeedButtonPowerOffTime = Make<QPushButton>(GroupBoxPowerTime, "SpeedButtonPowerOffTime", QRect(326, 48, 26, 26));
  // The two "..." buttons are created but stay hidden.
  for (QPushButton* b : {SpeedButtonPowerOnTime, SpeedButtonPowerOffTime}) {
    b->setText("...");
    b->hide();
  }
  GroupBox1 = Make<QGroupBox>(GroupBoxPowerTime, "GroupBox1", QRect(8, 84, 344, 100));
  // The day boxes fill a grid four wide: box n (0-based) goes to column n % 4 and row n / 4. So
  // the fifth box starts the second row at x 10, y 56.
  for (int n = 0; n < 7; ++n) {
    const QString name = QStringLiteral("CheckBox%1").arg(n + 1);
    auto* box = Make<QCheckBox>(GroupBox1, name.toLatin1().constData(),
                                QRect(10 + (n % 4) * 82, 22 + (n / 4) * 34, 80, 26));
    CheckBoxes[static_cast<size_t>(n)] = box;
  }
  // The power switch box is hidden, yet through CheckBoxPowerTimeClick its state decides whether
  // every time control is enabled.
  CheckBoxPowerTime = Make<QCheckBox>(this, "CheckBoxPowerTime", QRect(10, 262, 200, 24));
  CheckBoxPowerTime->hide();

  Label14 = MakeLabel(this, "Label14", QRect(10, 270, 130, 26));
  CBDisplay = Make<QComboBox>(this, "CBDisplay", QRect(144, 270, 226, 26));
  Label14->hide();
  CBDisplay->hide();
  BitBtnOk = Make<QPushButton>(this, "BitBtnOk", QRect(150, 306, 106, 32));
  BitBtnCancel = Make<QPushButton>(this, "BitBtnCancel", QRect(264, 306, 106, 32));
  // Neither button is auto-default, so pressing Enter in an edit does not press either of them.
  BitBtnOk->setAutoDefault(false);
  BitBtnCancel->setAutoDefault(false);

  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  // The first tick comes after 100 ms, so the clock appears almost at once; TimerTimer then
  // stretches the interval to one second.
  Timer->setInterval(100);

  connect(Timer, &QTimer::timeout, this, &TFormOnOffTime::TimerTimer);
  connect(CheckBoxPowerTime, &QCheckBox::clicked, this, &TFormOnOffTime::CheckBoxPowerTimeClick);
  // The spins call plain callbacks rather than signals; each one runs after its spin has written
  // its position.
  UpDownOnHour->onClick = [this] { UpDownOnHourClick(); };
  UpDownOnMinute->onClick = [this] { UpDownOnMinuteClick(); };
  UpDownOffHour->onClick = [this] { UpDownOffHourClick(); };
  UpDownOffMinute->onClick = [this] { UpDownOffMinuteClick(); };
  // activated fires only on a user choice, not when LoadPowerTimeControls sets the index.
  connect(ComboBoxOnAmPm, &QComboBox::activated, this, &TFormOnOffTime::ComboBoxOnAmPmChange);
  connect(ComboBoxOffAmPm, &QComboBox::activated, this, &TFormOnOffTime::ComboBoxOffAmPmChange);
  connect(BitBtnOk, &QPushButton::clicked, this, &TFormOnOffTime::BitBtnOkClick);
  // Cancel goes through reject and so through done, which stops the timer.
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(380, 348);
}

void TFormOnOffTime::ApplyCaptions() {
  setWindowTitle(Text("FormOnOffTimeCaption"));
  Label40->setText(Text("FormOnOffTimeLabel1"));
  Label41->setText(Text("FormOnOffTimeLabel2"));
  LabelPowerOn->setText(Text("FormOnOffTimeLabel3"));
  LabelPoweOff->setText(Text("FormOnOffTimeLabel4"));
  GroupBox1->setTitle(Text("FormOnOffTimegbDate"));
  // The day box captions come from keys numbered 1 to 7, in box order.
  for (size_t n = 0; n < 7; ++n)
    CheckBoxes[n]->setText(form_.LangText(QStringLiteral("FormOnOffTimecbDateItem%1").arg(n + 1)));
  CheckBoxPowerTime->setText(Text("FormOnOffTimecbPowerTime"));
  Label14->setText(Text("CBSignBoard"));
  BitBtnOk->setText(Text("FormServerDataTimeBtnSend"));
  BitBtnCancel->setText(Text("MessageButton10"));
}

void TFormOnOffTime::FormCreate() {
  // The timer starts before the controls are loaded; its first tick fills the clock labels.
  Timer->start();
  LoadPowerTimeControls(form_.Settings.Time);
  setupkit::FollowMainChooser(form_, Label14, CBDisplay);
  // The size is fixed only after everything is built, taking the size set in BuildControls.
  setFixedSize(size());
}

void TFormOnOffTime::FormClose() { Timer->stop(); }

// Accept, reject and Escape all pass through here, so the clock stops on each close.
void TFormOnOffTime::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TFormOnOffTime::TimerTimer() {
  // From the first tick on, the clock updates once a second.
  Timer->setInterval(1000);
  const QLocale locale = QLocale::system();
  // Only the separators come from the system locale; the order is always month, day, year, as
  // MM/DD/YYYY with the locale's separator.
  const QChar dateSep = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
  const QChar timeSep = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
  const QDateTime now = LocalClock::Now();
  const QDate d = now.date();
  const QTime t = now.time();
  LabelDate->setText(TwoDigits(d.month()) + dateSep + TwoDigits(d.day()) + dateSep +
                     QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + ' ');
  // Hours 0 and 12 both show as 12: 00:05 gives 12:05 AM and 14:05 gives 02:05 PM.
  const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  LabelTime->setText(TwoDigits(h12) + timeSep + TwoDigits(t.minute()) + (t.hour() < 12 ? " AM" : " PM"));
}

void TFormOnOffTime::LoadPowerTimeControls(const TimeSection& t) {
  // The power switch is set first and its handler run, so which time controls are enabled matches
  // PowerBoot before anything else is shown.
  CheckBoxPowerTime->setChecked(t.PowerBoot != 0);
  CheckBoxPowerTimeClick();
  for (size_t n = 0; n < 7; ++n) {
    // A clear bit in Day marks an on day, so its box is checked. A set bit leaves its box as it
    // stands.
    if ((t.Day & (1u << n)) == 0) CheckBoxes[n]->setChecked(true);
    CheckBoxes[n]->setEnabled(CheckBoxPowerTime->isChecked());
  }
  const auto showHour = [](uint16_t h, QComboBox* amPm, QLineEdit* edit, UpDownButtons* spin) {
    // Stored hours 0..23 map back to 12-hour form: 0 gives 12 AM, 12 gives 12 PM and 13 gives 1
    // PM.
    const int shown = h == 0 ? 12 : (h <= 12 ? h : h - 12);
    amPm->setCurrentIndex(h < 12 ? 0 : 1);
    edit->setText(TwoDigits(shown));
    // The spin's position is set quietly because the edit already holds the two-digit text.
    spin->setPositionQuiet(shown);
  };
  const auto showMinute = [](uint16_t m, QLineEdit* edit, UpDownButtons* spin) {
    edit->setText(TwoDigits(m));
    spin->setPositionQuiet(m);
  };
  showHour(t.StartTime.Hour, ComboBoxOnAmPm, MaskEditOnHour, UpDownOnHour);
  showMinute(t.StartTime.Minute, MaskEditOnMinute, UpDownOnMinute);
  showHour(t.EndTime.Hour, ComboBoxOffAmPm, MaskEditOffHour, UpDownOffHour);
  showMinute(t.EndTime.Minute, MaskEditOffMinute, UpDownOffMinute);
}

bool TFormOnOffTime::StorePowerTimeControls(TimeSection& t) {
  const std::optional<int> onHour = NumberIn(MaskEditOnHour, 1, 12);
  const std::optional<int> onMinute = NumberIn(MaskEditOnMinute, 0, 59);
  const std::optional<int> offHour = NumberIn(MaskEditOffHour, 1, 12);
  const std::optional<int> offMinute = NumberIn(MaskEditOffMinute, 0, 59);
  if (!onHour || !onMinute || !offHour || !offMinute) {
    setupkit::ShowLocalNotice(form_, QStringLiteral("시는 1 ~ 12, 분은 0 ~ 59 사이의 숫자로 입력하십시오."),
                              QStringLiteral("Enter each hour as a number from 1 to 12 and each minute from 0 to 59."));
    return false;
  }
  t.PowerBoot = CheckBoxPowerTime->isChecked() ? 1 : 0;
  // The AM/PM index feeds Hour24: hour 12 with PM (index 1) stores 12, and with AM stores 0.
  t.StartTime.Hour = Hour24(*onHour, ComboBoxOnAmPm->currentIndex());
  t.StartTime.Minute = static_cast<uint16_t>(*onMinute);
  t.EndTime.Hour = Hour24(*offHour, ComboBoxOffAmPm->currentIndex());
  t.EndTime.Minute = static_cast<uint16_t>(*offMinute);
  return true;
}

void TFormOnOffTime::CheckBoxPowerTimeClick() {
  const bool on = CheckBoxPowerTime->isChecked();
  // findChildren searches all descendants, so this reaches the combo boxes, edits, spins, labels
  // and the day group inside GroupBoxPowerTime.
  for (QWidget* w : GroupBoxPowerTime->findChildren<QWidget*>()) w->setEnabled(on);
  GroupBox1->setEnabled(on);
  for (QCheckBox* box : CheckBoxes) box->setEnabled(on);
}

void TFormOnOffTime::SpinClicked(QLineEdit* edit) {
  // The spin wrote its position as a plain number; the edit shows it with two digits.
  bool ok = false;
  const int n = edit->text().trimmed().toInt(&ok);
  // Text that does not parse is left alone, while "7" becomes "07".
  if (ok) edit->setText(TwoDigits(n));
}

void TFormOnOffTime::UpDownOnHourClick() { SpinClicked(MaskEditOnHour); }
void TFormOnOffTime::UpDownOnMinuteClick() { SpinClicked(MaskEditOnMinute); }
void TFormOnOffTime::UpDownOffHourClick() { SpinClicked(MaskEditOffHour); }
void TFormOnOffTime::UpDownOffMinuteClick() { SpinClicked(MaskEditOffMinute); }

void TFormOnOffTime::AmPmChanged(UpDownButtons* spin, QLineEdit* edit) {
  // Setting the range back to 1..12 clamps the spin's position. The edit is rewritten only when
  // its own number lies outside the range: "13" becomes "12" and "0" becomes "1". Text that does
  // not parse is left alone.
  spin->setRange(1, 12);
  bool ok = false;
  const int n = edit->text().trimmed().toInt(&ok);
  if (!ok) return;
  if (n > 12) spin->setPosition(12);
  if (n < 1) spin->setPosition(1);
}

void TFormOnOffTime::ComboBoxOnAmPmChange() { AmPmChanged(UpDownOnHour, MaskEditOnHour); }
void TFormOnOffTime::ComboBoxOffAmPmChange() { AmPmChanged(UpDownOffHour, MaskEditOffHour); }

uint8_t TFormOnOffTime::OffDayMask() const {
  // For example, boxes 6 and 7 unchecked set bits 5 and 6, giving mask 0x60.
  uint8_t mask = 0;
  for (size_t n = 0; n < 7; ++n)
    if (!CheckBoxes[n]->isChecked()) mask |= static_cast<uint8_t>(1u << n);
  return mask;
}

void TFormOnOffTime::SavePowerParamFile() { setupkit::RebuildParamFile(form_); }

void TFormOnOffTime::BitBtnOkClick() {
  TimeSection& t = form_.Settings.Time;
  if (!StorePowerTimeControls(t)) return;  // nothing stored, nothing sent
  const uint8_t mask = OffDayMask();
  // Day is set before MakePowerTimes reads it, so the packed mask matches the boxes.
  t.Day = mask;
  const std::array<uint8_t, 5> times = MakePowerTimes(t);

  BoardCommandRequest r;
  r.command = CmdPowerSchedule;
  r.frame = FrameKind::Data;
  // The payload holds the five bytes in MakePowerTimes order.
  r.payload = QByteArray(reinterpret_cast<const char*>(times.data()), times.size());
  r.okText = Text("LogMessage25");
  r.failText = Text("LogMessage24");
  r.closeLinks = false;  // the links stay open until the next OpenLink
  // The dispatcher enables and disables OK through this callback.
  r.buttonSet = [this](bool enabled) { BitBtnOk->setEnabled(enabled); };
  r.chooser = CBDisplay;
  // The callback holds its own copies of the mask, payload and texts. It runs for each target the
  // dispatcher serves and logs that board in the comm log: black when the board took the command,
  // red when it did not.
  r.serveTarget = [this, mask, payload = r.payload, ok = r.okText, fail = r.failText](const DispatchTarget& target) {
    const bool took = SendBoardCommand(form_, target, CmdPowerSchedule, FrameKind::Data, 0, payload);
    if (took) {
      // The parameter file carries the same times as every board that took them.
      form_.Settings.Time.Day = mask;
      SavePowerParamFile();
    }
    form_.AddCommLog(target.prefix, (took ? ok : fail) + form_.Link.PacketLogText, took ? Qt::black : Qt::red);
  };
  DispatchBoardCommand(form_, r);
}

// ---------------------------------------------------------------- opener

void RunPowerTimeDialog(TFormMain& form, QWidget* owner) {
  // The dialog is created here and handed to LaunchDialog together with the main window's slot
  // that points to it.
  LaunchDialog(form, form.OpenPowerTimeDialog, new TFormOnOffTime(form, owner), AfterDialog::SaveSettingsOnOk);
}
