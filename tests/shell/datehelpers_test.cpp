// Weekdays, month lengths, day numbers, LED colours and folder scans by name prefix.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <limits>

#include "shell/datehelpers.h"
#include "support/testenv.h"

namespace {

// Monday counts 1 and Sunday 7, so 2013-10-16, a Wednesday, gives 3; the QDateTime overload gives
// the same number at 23:59 of that day.
TEST(DateHelpers, WeekdayNumbersRunFromMondayToSunday) {
  EXPECT_EQ(WeekdayNumber(QDate(2013, 10, 16)), 3);
  EXPECT_EQ(WeekdayNumber(QDateTime(QDate(2013, 10, 16), QTime(23, 59))), 3);
  EXPECT_EQ(WeekdayNumber(QDate(2013, 10, 20)), 7);
  EXPECT_EQ(WeekdayNumber(QDate(2013, 10, 14)), 1);
  EXPECT_EQ(WeekdayNumber(QDate(2024, 3, 2)), 6);
}

TEST(DateHelpers, WeekdayNameKeys) {
  // Values outside 1..7 still pick a key: 0 and 7 both give item 7, 8 gives item 1, and the
  // largest uint32_t also gives item 1.
  const std::pair<uint32_t, int> cases[] = {{0, 7}, {1, 1}, {3, 3}, {6, 6}, {7, 7}, {8, 1}, {0xFFFFFFFF, 1}};
  for (const auto& [weekday, item] : cases)
    EXPECT_EQ(WeekdayNameKey(weekday), QString("FormOnOffTimecbDateItem%1").arg(item)) << weekday;
}

// Codes 1 and 2 get their own values; 3, 0 and 255 share one, so any code other than 1 or 2 ends
// up with the value of code 3. ColorOfValue reads red from the low byte: 0x0000FF becomes
// QColor(255, 0, 0).
TEST(DateHelpers, LedColours) {
  EXPECT_EQ(LedColorOf(1), 0x0000FFu);
  EXPECT_EQ(LedColorOf(2), 0x00FF00u);
  EXPECT_EQ(LedColorOf(3), 0x00FFFFu);
  EXPECT_EQ(LedColorOf(0), 0x00FFFFu);
  EXPECT_EQ(LedColorOf(255), 0x00FFFFu);
  EXPECT_EQ(ColorOfValue(LedColorOf(1)), QColor(255, 0, 0));
  EXPECT_EQ(ColorOfValue(LedColorOf(3)), QColor(255, 255, 0));
}

TEST(DateHelpers, MonthLengths) {
  // Century years are leap only when divisible by 400, so 1900 and 2100 have 28 days and 2000 has
  // 29; year 0 and year -4 follow the same arithmetic and are leap.
  const std::pair<int, int> february[] = {{1900, 28}, {2000, 29}, {2012, 29}, {2013, 28}, {2100, 28}, {-4, 29}, {0, 29}};
  for (const auto& [year, days] : february) EXPECT_EQ(FebruaryDays(year), days) << year;
  // Months 0 and 13 give 31 days instead of failing.
  EXPECT_EQ(DaysInMonth(13, 2013), 31);
  EXPECT_EQ(DaysInMonth(0, 2013), 31);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 2100), 28);
  EXPECT_EQ(DaysInMonth(11, 2013), 30);
  EXPECT_EQ(DaysInMonth(12, 2013), 31);
}

// The day count by its definition: every year before, then the months before, then the day.
int64_t countedDayNumber(int year, int month, int day) {
  int64_t days = 0;
  // The eleven months other than February sum to 337, so each year adds 365 or 366.
  for (int y = 1; y < year; ++y) days += 337 + FebruaryDays(y);
  for (int m = 1; m < month; ++m) days += MonthDaysTable[m - 1];
  // The month loop counts February as 28, so a leap year adds its extra day once the month is past
  // February.
  if (FebruaryDays(year) == 29 && month > 2) days += 1;
  return days + day;
}

TEST(DateHelpers, DayNumbers) {
  // Day 1 is 1 January of year 1. From 16 October 2013 to 1 January 2014 there are 15 days left in
  // October, plus 30, plus 31, plus 1: 77.
  EXPECT_EQ(DayNumber(1, 1, 1), 1);
  EXPECT_EQ(DayNumber(2013, 10, 16), 735157);
  EXPECT_EQ(DayNumber(2014, 1, 1) - DayNumber(2013, 10, 16), 77);
  EXPECT_EQ(DayNumber(2013, 3, 1) - DayNumber(2012, 3, 1), 365);
  EXPECT_EQ(DayNumber(2013, 3, 0), DayNumber(2013, 2, 28));  // day 0 continues the count
  // These years cover each century rule (divisible by 4, 100 and 400) and both ends of the
  // four-digit range, checked against the day-by-day count for every month.
  for (int year : {1, 2, 4, 99, 100, 101, 399, 400, 401, 1600, 1900, 2000, 2012, 2013, 2100, 2400, 9999})
    for (int month = 1; month <= 12; ++month)
      ASSERT_EQ(DayNumber(year, month, 15), countedDayNumber(year, month, 15)) << year << "-" << month;
}

TEST(DateHelpers, DayNumbersOutsideTheCalendarStayInRange) {
  // A month outside 1..12 carries into the year instead of reading past the month table.
  EXPECT_EQ(DayNumber(2013, 13, 1), DayNumber(2014, 1, 1));
  // Month 0 is December of the year before, -11 is January of the year before (-11 + 12 = 1), and
  // 25 is January two years on.
  EXPECT_EQ(DayNumber(2013, 0, 31), DayNumber(2012, 12, 31));
  EXPECT_EQ(DayNumber(2013, -11, 1), DayNumber(2012, 1, 1));
  EXPECT_EQ(DayNumber(2013, 25, 1), DayNumber(2015, 1, 1));
  // Far years are counted at once and saturate instead of overflowing.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // When all three parts are at their largest, the result is clamped to the int32_t maximum.
  EXPECT_EQ(DayNumber(kMax, kMax, kMax), kMax);
  EXPECT_EQ(DayNumber(kMin, kMin, kMin), kMin + 90);  // month kMin is an April long before year 1
  EXPECT_EQ(DayNumber(-5, 1, 1), 1);  // no whole years before year 1
}

// The fixture's writeFile and path helpers build each test's files below its own folder.
class FolderScanTest : public testenv::ProgramFolderTest {};

TEST_F(FolderScanTest, PrefixScansCountAndFindInNameOrder) {
  writeFile("Sys/UserFont1.fnt", "a");
  writeFile("Sys/userfont2.fnt", "b");
  writeFile("Sys/Other.fnt", "c");
  ASSERT_TRUE(QDir().mkpath(path("Sys/UserFontOld")));
  const QString sys = path("Sys");

  // Only UserFont1.fnt and the folder UserFontOld match here; userfont2.fnt is not counted.
  EXPECT_EQ(CountFilesWithPrefix(sys, "UserFont"), 2);  // case counts; folders count too
  // An empty prefix matches all four entries: three files and one folder.
  EXPECT_EQ(CountFilesWithPrefix(sys, ""), 4);
  // FindNthFileWithPrefix ignores case when it matches. It orders names with capitals first, so
  // UserFont1.fnt, UserFontOld and userfont2.fnt take indices 0, 1 and 2.
  EXPECT_EQ(FindNthFileWithPrefix(sys, "UserFont", 0), sys + "/UserFont1.fnt");
  EXPECT_EQ(FindNthFileWithPrefix(sys, "UserFont", 1), sys + "/UserFontOld");
  EXPECT_EQ(FindNthFileWithPrefix(sys, "UserFont", 2), sys + "/userfont2.fnt");
  EXPECT_EQ(FindNthFileWithPrefix(sys, "UserFont", 3), "");
  // A negative index finds nothing, whatever matches.
  EXPECT_EQ(FindNthFileWithPrefix(sys, "USERFONT", -1), "");
  EXPECT_EQ(FindFirstFileWithPrefix(sys, "other"), sys + "/Other.fnt");
  EXPECT_EQ(FindFirstFileWithPrefix(sys + "/", "other"), sys + "//Other.fnt");  // the folder is joined as given
}

TEST_F(FolderScanTest, NoFolderAndMissingFolder) {
  // An empty or blank folder name gives -1 from the count and the string "-1" from the search. A
  // folder that does not exist gives 0 and an empty string instead.
  EXPECT_EQ(CountFilesWithPrefix("", "UserFont"), -1);
  EXPECT_EQ(CountFilesWithPrefix(" ", "UserFont"), -1);
  for (int n : {0, 1, 5}) {
    EXPECT_EQ(FindNthFileWithPrefix(" ", "UserFont", n), "-1");
    EXPECT_EQ(FindNthFileWithPrefix("", "UserFont", n), "-1");
  }
  const QString missing = path("NoSuchFolder");
  EXPECT_EQ(CountFilesWithPrefix(missing, "UserFont"), 0);
  EXPECT_EQ(FindNthFileWithPrefix(missing, "UserFont", 0), "");
  EXPECT_EQ(FindFirstFileWithPrefix(missing, "UserFont"), "");
}

}  // namespace
