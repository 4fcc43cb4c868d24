#pragma once
// Date arithmetic, weekday names, LED colours and folder scans by name prefix.
// None of them keeps state; none raises.
#include <QColor>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// Month lengths of a common year; leap days are added by the functions that need them.
inline constexpr std::array<int32_t, 12> MonthDaysTable = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Monday 1 .. Sunday 7 (0 for an invalid date).
int WeekdayNumber(const QDate& date);
inline int WeekdayNumber(const QDateTime& moment) { return WeekdayNumber(moment.date()); }

// The language key of a weekday's name: 1..6 Monday..Saturday, 0 and 7 Sunday, anything
// else Monday.
QString WeekdayNameKey(uint32_t weekday);
// The weekday's name from the language texts.
QString WeekdayName(uint32_t weekday);

// LED colour index 1 red, 2 green, anything else yellow; the value is 0x00BBGGRR.
uint32_t LedColorOf(uint8_t colourIndex);
QColor ColorOfValue(uint32_t bgr);

int32_t FebruaryDays(int32_t year);
// Months 4, 6, 9, 11 give 30, month 2 February's length, every other value 31.
int32_t DaysInMonth(int32_t month, int32_t year);
// Proleptic Gregorian day number, 1 January of year 1 being day 1. The day is added as it is
// (day 0 or 32 continue the count); a month outside 1..12 carries into the year the same way
// (month 13 is January of the next year, month 0 December of the year before). Years before 1
// count no whole years. The result saturates at the limits of a 32-bit integer.
int32_t DayNumber(int32_t year, int32_t month, int32_t day);

// Entries of a folder (files and folders, not "." or "..") whose names begin with prefix,
// case counting. -1 when the folder text is empty or one blank; 0 when it cannot be listed.
int32_t CountFilesWithPrefix(const QString& folder, const QString& prefix);
// The n-th (from 0) entry whose name begins with prefix, case not counting, in name order:
// folder + "/" + name. "-1" when the folder text is empty or one blank; "" when there are
// fewer matches or the folder cannot be listed.
QString FindNthFileWithPrefix(const QString& folder, const QString& prefix, int32_t n);
QString FindFirstFileWithPrefix(const QString& folder, const QString& prefix);
