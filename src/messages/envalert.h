#pragma once
// The environmental alert: the alert kind and its issue time sent in one 'O' data frame of
// 2 x H + 1 bytes (H the board's height in modules): the kind as one digit, then the issue
// time "YYYY년 MM월 DD일 hh시 현재" in Johab code, then spaces.
#include <QByteArray>
#include <QString>

#include <optional>

namespace envalert {

constexpr int kIssueTimeBytes = 26;

// The issue-time text as the operator reads it.
QString IssueTimeText(int year, int month, int day, int hour);

// The issue-time text in Johab code (26 bytes); nothing when it cannot be converted.
std::optional<QByteArray> IssueTimeJohab(int year, int month, int day, int hour);

// The alert payload for a board height in modules (below 0 counts as 0): 2 x height + 1 bytes
// filled with spaces, the kind's digit at 0, the Johab text from 1 on, cut to what fits.
std::optional<QByteArray> Payload(int kind, int year, int month, int day, int hour, int height);

}  // namespace envalert
