/*
 * Implements the stateless helpers declared in the header: weekday numbers and language keys, LED
 * colour values, proleptic Gregorian day counting, and folder scans by name prefix. WeekdayName
 * looks its text up through the main window, so it gives an empty string while FormMain is null.
 * Both folder scans read the same name-sorted list from folderEntries, so a given n picks the same
 * entry on every call while the folder is unchanged.
 */
#include "shell/datehelpers.h"

#include <QDir>

#include <algorithm>
#include <limits>

#include "shell/tformmain.h"

int WeekdayNumber(const QDate& date) { return date.isValid() ? date.dayOfWeek() : 0; }

QString WeekdayNameKey(uint32_t weekday) {
  if (weekday == 0) weekday = 7;
  if (weekday > 7) weekday = 1;
  return QStringLiteral("FormOnOffTimecbDateItem%1").arg(weekday);
}

QString WeekdayName(uint32_t weekday) { return FormMain ? FormMain->LangText(WeekdayNameKey(weekday)) : QString(); }

uint32_t LedColorOf(uint8_t colourIndex) {
  switch (colourIndex) {
    case 1:
      return 0x0000FF;
    case 2:
      return 0x00FF00;
    default:
      return 0x00FFFF;
  }
}

// The low byte is red, so LedColorOf(1) = 0x0000FF becomes QColor(255, 0, 0) and 0x00FFFF becomes
// red 255, green 255.
QColor ColorOfValue(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {

bool isLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Rounds toward minus infinity instead of toward zero: floorDiv(-1, 12) is -1/12 = 0, with a
// nonzero remainder and differing signs, so 0 - 1 = -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int32_t FebruaryDays(int32_t year) { return isLeap(year) ? 29 : 28; }

int32_t DaysInMonth(int32_t month, int32_t year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return FebruaryDays(year);
    default:
      return 31;
  }
}

int32_t DayNumber(int32_t year, int32_t month, int32_t day) {
  // Carry a month outside 1..12 into the year.
  const int64_t carry = floorDiv(int64_t(month) - 1, 12);
  const int64_t y = int64_t(year) + carry;
  const int m = static_cast<int>(int64_t(month) - 1 - carry * 12) + 1;

  int64_t days = 0;
  // Counts the days of the whole years before y, with Gregorian leap years; for y of 1 or less the
  // count stays 0. Example: year 2 gives 365, and 1 January of year 2 is day 366.
  if (y > 1) {
    const int64_t before = y - 1;
    days = 365 * before + before / 4 - before / 100 + before / 400;
  }
  for (int i = 0; i < m - 1; ++i) days += MonthDaysTable[i];
  if (isLeap(y) && m > 2) days += 1;
  days += day;
  // Large years overflow 32 bits in the 64-bit sum, so the result is clamped to the int32 limits
  // instead of wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(days, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

namespace {

bool isNoFolder(const QString& folder) { return folder.isEmpty() || folder == QLatin1String(" "); }

// Every entry of the folder but "." and "..", in name order (the system lists them in no
// fixed order).
QStringList folderEntries(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return {};
  return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

int32_t CountFilesWithPrefix(const QString& folder, const QString& prefix) {
  if (isNoFolder(folder)) return -1;
  const QStringList names = folderEntries(folder);
  return static_cast<int32_t>(
      std::count_if(names.begin(), names.end(), [&](const QString& n) { return n.startsWith(prefix, Qt::CaseSensitive); }));
}

QString FindNthFileWithPrefix(const QString& folder, const QString& prefix, int32_t n) {
  if (isNoFolder(folder)) return QStringLiteral("-1");
  const QString lowered = prefix.toLower();
  int32_t match = 0;
  for (const QString& name : folderEntries(folder)) {
    // Both sides are lower-cased, so the prefix matches regardless of case. A negative n never
    // equals match, so the loop runs to the end and the result is empty.
    if (!name.toLower().startsWith(lowered)) continue;
    if (match == n) return folder + "/" + name;
    ++match;
  }
  return QString();
}

QString FindFirstFileWithPrefix(const QString& folder, const QString& prefix) {
  return FindNthFileWithPrefix(folder, prefix, 0);
}
