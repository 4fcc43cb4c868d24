// The date picker popup: the date it starts from, the keys that close it and what it hands back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include "platform/localclock.h"
#include "schedule/tformcalendar.h"
#include "support/testenv.h"

namespace {

class CalendarTest : public testing::Test {
 protected:
  // Fixes the local clock at 16 October 2013 14:05:09, so "today" and "the current year" are the
  // same in every test, and starts each test with no recorded message boxes and a new picker that
  // has no parent.
  void SetUp() override {
    testenv::ClearBoxes();
    LocalClock::SetSource([] { return QDateTime(QDate(2013, 10, 16), QTime(14, 5, 9)); });
    picker = std::make_unique<TFormCalendar>(nullptr);
  }
  // Destroys the picker before the clock source is emptied, which undoes SetUp in the reverse
  // order.
  void TearDown() override {
    picker.reset();
    LocalClock::SetSource({});
  }
  // Shows the picker modally and presses key on it once it is up; returns its Tag.
  int pressOnShown(int key, const QDate& moveTo = QDate()) {
    // A zero-delay timer runs only once exec() has started its event loop, so the modal check, the
    // optional date change and the key press all happen while the dialog is up; the key is what
    // ends exec().
    QTimer::singleShot(0, [this, key, moveTo] {
      EXPECT_EQ(QApplication::activeModalWidget(), picker.get());
      if (moveTo.isValid()) picker->DateTimePicker->setDate(moveTo);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(picker->DateTimePicker, &press);
    });
    // The tests read Tag rather than exec()'s result: 1 after Return or Enter, 0 after Escape.
    picker->exec();
    return picker->Tag;
  }
  // Year is always 1999, so a picked year of 2013 shows that SetupPicker takes the year from the
  // clock, not from the fields.
  static PickerFields fields(int month, int day, int hour = 0, int minute = 0) {
    PickerFields f;
    f.Year = 1999;
    f.Month = static_cast<uint16_t>(month);
    f.Day = static_cast<uint16_t>(day);
    f.Hour = static_cast<uint16_t>(hour);
    f.Minute = static_cast<uint16_t>(minute);
    return f;
  }
  std::unique_ptr<TFormCalendar> picker;
};

// Month 10 and day 12 with the clock's 2013 give 12 October 2013, which is a Saturday, so the text
// must end with QLocale's name for day 6.
TEST_F(CalendarTest, StartsOnTheMonthAndDayOfTheCurrentYear) {
  picker->SetupPicker(fields(10, 12, 7, 30));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_EQ(picker->DateTimePicker->date(), QDate(2013, 10, 12));
  EXPECT_TRUE(picker->DateTimePicker->calendarPopup());
  EXPECT_TRUE(picker->DateTimePicker->text().startsWith(QString::fromUtf8("10월 12일 ")))
      << picker->DateTimePicker->text().toStdString();
  EXPECT_TRUE(picker->DateTimePicker->text().endsWith(QLocale().dayName(6)));
  // Return accepts the picker, and GetPickedValue hands back the picked year, month and day.
  EXPECT_EQ(pressOnShown(Qt::Key_Return), 1);
  PickerFields back;
  picker->GetPickedValue(back);
  EXPECT_EQ(back.Year, 2013);
  EXPECT_EQ(back.Month, 10);
  EXPECT_EQ(back.Day, 12);
}

TEST_F(CalendarTest, AnInvalidDateShowsTheBoxAndStartsFromToday) {
  // Each entry breaks one rule: 31 April, 29 February in a year that is not a leap year (2013),
  // month 0, month 13, day 0, hour 24 and minute 60.
  const PickerFields bad[] = {fields(4, 31), fields(2, 29), fields(0, 5), fields(13, 1), fields(5, 0),
                              fields(5, 5, 24), fields(5, 5, 0, 60)};
  for (const PickerFields& f : bad) {
    // Each bad input shows exactly one box, so exactly one answer is queued for it.
    testenv::QueueAnswer(MessageYes);
    picker->SetupPicker(f);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << f.Month << "/" << f.Day;
    EXPECT_EQ(boxes[0].text, "Invalid day, month, or year.");
    EXPECT_EQ(boxes[0].buttonCount, 1);
    // After each box the picker falls back to the clock's date, not to the rejected fields.
    EXPECT_EQ(picker->DateTimePicker->date(), QDate(2013, 10, 16));
  }
  // Never 30 December 1899.
  EXPECT_EQ(pressOnShown(Qt::Key_Enter), 1);
  PickerFields back;
  picker->GetPickedValue(back);
  EXPECT_EQ(back.Year, 2013);
  EXPECT_EQ(back.Month, 10);
  EXPECT_EQ(back.Day, 16);
}

TEST_F(CalendarTest, EscapeClosesWithoutAcceptingAndAnotherYearIsHandedBack) {
  picker->SetupPicker(fields(3, 1));
  // Escape gives Tag 0 and hides the dialog even though the date was moved to 2020 before the key.
  EXPECT_EQ(pressOnShown(Qt::Key_Escape, QDate(2020, 7, 4)), 0);
  EXPECT_FALSE(picker->isVisible());

  // A second SetupPicker on the same picker works; the year comes back as picked (2020) and hour
  // and minute come back from the fields passed in.
  picker->SetupPicker(fields(3, 1, 9, 15));
  EXPECT_EQ(pressOnShown(Qt::Key_Return, QDate(2020, 7, 4)), 1);
  PickerFields back;
  picker->GetPickedValue(back);
  EXPECT_EQ(back.Year, 2020);
  EXPECT_EQ(back.Month, 7);
  EXPECT_EQ(back.Day, 4);
  EXPECT_EQ(back.Hour, 9);
  EXPECT_EQ(back.Minute, 15);
}

// Both expected widths equal the first argument times the second plus 40: 10 * 8 + 40 = 120 and 8
// * 9 + 40 = 112.
TEST(CalendarWidth, FollowsTheShortDateAndTheFontSize) {
  EXPECT_EQ(PickerWidth(10, 8), 120);
  EXPECT_EQ(PickerWidth(8, 9), 112);
}

}  // namespace
