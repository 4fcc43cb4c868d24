#pragma once
// The text of every schedule grid cell and its parse on save, the vocabulary lookup and the
// recognition of a content's kind from its Contents Name text.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "schedule/schedulerow.h"

// The name lists and language texts the cells are made of.
struct ScheduleVocabulary {
  std::vector<QString> FileTypeNames = std::vector<QString>(100);
  std::vector<QString> EffectNames = std::vector<QString>(10);
  std::vector<QString> DirectionNames = std::vector<QString>(39);
  QString NoEffectText;  // key NoEffect: a zone not in use
  QString MaxSpeedText;  // key Message76: speed 0
  QString MinSpeedText;  // key Message77: speed 250
};

// The main window's name lists and texts.
ScheduleVocabulary MainScheduleVocabulary();

// The lists of LookupVocabularyIndex.
enum VocabularyList { KindList = 1, EffectList = 2, DirectionList = 3 };
constexpr int kScheduleDirectionCount = 25;  // DirectionNames from 25 on belong to the message dialogs

// Index of text in list 1 (FileTypeNames, 0-99), 2 (EffectNames, 0-9) or 3 (DirectionNames,
// 0-24): the first name that equals text exactly; -1 when none does or for another list.
// An empty name never matches.
int LookupVocabularyIndex(const ScheduleVocabulary& vocabulary, const QString& text, int list);
// The same over the main window's name lists.
int LookupVocabularyIndex(const QString& text, int list);

// The grid's texts of stored values.
inline const QString kOutOfListText = QStringLiteral("XXXX");
inline const QString kNoDisplayWindowText = QStringLiteral("00/00-00:00 ~ 00/00-00:00_000");
constexpr int kDisplayWindowTextLength = 29;
constexpr int32_t kMaxStayTime = 32400;

// Kind name k without trailing blanks.
QString KindNameText(const ScheduleVocabulary& vocabulary, int kind);
// EffectNames[e] for 0-9, the NoEffect text below 0, "XXXX" from 10 on.
QString EffectText(const ScheduleVocabulary& vocabulary, int effect);
// DirectionNames[d] for 0-24, the NoEffect text below 0, "XXXX" from 25 on.
QString DirectionText(const ScheduleVocabulary& vocabulary, int direction);
// Max(0), Min(250), the number for 1-255, "XXXX" outside 0-255.
QString SpeedText(const ScheduleVocabulary& vocabulary, int32_t speed);
// The stay-time text of the offered values ("15", "120(2Min)", "32400(9Hour)"); "" for others.
QString IntervalText(int32_t seconds);
// IntervalText within 0-32400, "XXXX" outside.
QString StayTimeText(int32_t seconds);
// "MM/DD-hh:nn ~ MM/DD-hh:nn_ooo", each byte unsigned.
QString DisplayWindowText(const DisplayWindow& window);

// A decimal number with an optional sign, blanks around it ignored; nullopt when the text is
// no number or leaves the 32-bit range.
std::optional<int32_t> ParseDecimal(const QString& text);
// Speed cell: the NoEffect text counts as 0, a text beginning with the Max text gives 0, one
// beginning with the Min text 250, else the number (any letter case for the language texts).
std::optional<int32_t> ParseSpeedText(const ScheduleVocabulary& vocabulary, const QString& text);
// Stay-time cell: the NoEffect text counts as 0; else the number before the first "(" or the
// whole text.
std::optional<int32_t> ParseStayTimeText(const ScheduleVocabulary& vocabulary, const QString& text);
// Display Time cell: the nine numbers at their fixed places; all zero when any of them fails.
DisplayWindow ParseDisplayWindowText(const QString& text);

// Finds the content kind of a Contents Name text, first rule that matches:
//  1. kinds 20-49: the text begins with the kind name and "-" (exact bytes);
//  2. kinds 50-99: the text begins with the kind name (any letter case);
//  3. the extension: ".bmp"/".jpg" 3, ".lag" 0, ".mid" 1, ".ovl"/".orvel" 4, else -1.
// Rules 1 and 2 are tried with the kind names of the language in use, then with the built-in
// Korean and then the built-in English names (ContentKindNameSets), before rule 3; a built-in
// language's message name counts only as the whole text (NamesMessageKind).
// Kind names are taken without trailing blanks; an empty kind name matches nothing.
class ContentKindRecognizer {
 public:
  explicit ContentKindRecognizer(const ScheduleVocabulary& vocabulary);
  explicit ContentKindRecognizer(std::span<const QString> fileTypeNames);
  struct Match {
    int Kind = ContentKind::Unknown;
    // For kinds 20-49 the text after the kind name and "-" (the background or picture file).
    QString FileAfterPrefix;
  };
  Match recognize(const QByteArray& ansiText) const;
  int kindOf(const QString& text) const;
  // Rules 1 and 2 alone: Kind stays -1 when no kind name begins the text.
  Match recognizeName(const QByteArray& ansiText) const;

 private:
  struct NameSet {
    std::array<QByteArray, ContentKind::Count> ansiNames;
    std::array<QString, ContentKind::Count> names;
  };
  std::vector<NameSet> sets_;
};
