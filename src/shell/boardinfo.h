#pragma once
// The board-information text of the main window and the board chosen in the board list.
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <functional>

// How many pictures of the board's size the basic memory (5000 units) and the SD memory
// (2^25 units) hold. A board of no modules (a hand-edited size) holds none.
int64_t BasicImageCapacity(int32_t moduleWidth, int32_t moduleHeight);
int64_t SdImageCapacity(int32_t moduleWidth, int32_t moduleHeight);

// A whole number with the locale's digit grouping, right-aligned in ten characters.
QString FormatCount(int64_t value, const QLocale& locale = QLocale());

struct BoardInfoInputs {
  int32_t moduleWidth = 0;
  int32_t moduleHeight = 0;
  int32_t pageTotal = 0;   // display pages of the schedule
  int32_t frameTotal = 0;  // animation frames of the schedule
};
// The seven lines of the board-information box, joined with CR LF. text() gives the language
// text of a key.
QString BoardInfoText(const BoardInfoInputs& in, const std::function<QString(const QString&)>& text,
                      const QLocale& locale = QLocale());

// The board chosen in the board combo: an item index below boardCount is that board;
// any other item names a group, and the first board whose group field (20 bytes, code page
// 949, zero-ended) equals the item's text, trailing blanks cut on both sides, is chosen.
// -1 (nothing chosen) and boardCount (a group without boards) name no board.
int SelectedBoardIndex(int itemIndex, const QString& itemText, int boardCount, const QList<QByteArray>& groupFields);
