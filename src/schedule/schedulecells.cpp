/*
 * Turns stored schedule values into the grid's cell texts and back, and recognises a row's content
 * kind from its Contents Name. The texts come from a ScheduleVocabulary copied from the main
 * window's language lists. The text functions show values outside their lists as kOutOfListText.
 * The parsers give nullopt or a default window on failure, and ParseDecimal is their common number
 * reader. ContentKindRecognizer builds one NameSet per kind-name list when it is constructed,
 * holding each trimmed name and its code page bytes. recognize tries those sets in order and falls
 * back to the file extension.
 */
#include "schedule/schedulecells.h"

#include "platform/ansitext.h"
#include "platform/texttrim.h"
#include "schedule/contentkindnames.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

ScheduleVocabulary MainScheduleVocabulary() {
  ScheduleVocabulary v;
  // Without a main window the vocabulary keeps its default-sized lists of empty names, which match
  // nothing in the lookups.
  if (!FormMain) return v;
  v.FileTypeNames = FormMain->Lang.FileTypeNames;
  v.EffectNames = FormMain->Lang.EffectNames;
  v.DirectionNames = FormMain->Lang.DirectionNames;
  v.NoEffectText = FormMain->LangText(QStringLiteral("NoEffect"));
  v.MaxSpeedText = FormMain->LangText(QStringLiteral("Message76"));
  v.MinSpeedText = FormMain->LangText(QStringLiteral("Message77"));
  return v;
}

namespace {

int findIn(const std::vector<QString>& names, int count, const QString& text) {
  // Only the first count names are searched, or fewer if the list is shorter. With count 10 and a
  // 6-name list only indices 0-5 are tried.
  const int n = std::min(count, static_cast<int>(names.size()));
  for (int i = 0; i < n; ++i) {
    // Empty names are skipped, so an empty text never matches an unset entry.
    if (!names[i].isEmpty() && names[i] == text) return i;
  }
  return -1;
}

QString entry(const std::vector<QString>& names, int index) {
  // An index outside the list gives an empty string instead of reading past the vector.
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : QString();
}

}  // namespace

namespace {
int lookup(const std::vector<QString>& kinds, const std::vector<QString>& effects,
           const std::vector<QString>& directions, const QString& text, int list) {
  switch (list) {
    case KindList: return findIn(kinds, ContentKind::Count, text);
    case EffectList: return findIn(effects, 10, text);
    case DirectionList: return findIn(directions, kScheduleDirectionCount, text);
    // Any other list number gives -1.
    default: return -1;
  }
}
}  // namespace

int LookupVocabularyIndex(const ScheduleVocabulary& v, const QString& text, int list) {
  return lookup(v.FileTypeNames, v.EffectNames, v.DirectionNames, text, list);
}

int LookupVocabularyIndex(const QString& text, int list) {
  if (!FormMain) return -1;
  const LanguageState& lang = FormMain->Lang;
  return lookup(lang.FileTypeNames, lang.EffectNames, lang.DirectionNames, text, list);
}

QString KindNameText(const ScheduleVocabulary& v, int kind) {
  QString name = entry(v.FileTypeNames, kind);
  qsizetype n = name.size();
  while (n > 0 && name.at(n - 1) == QLatin1Char(' ')) --n;
  return name.left(n);
}

QString EffectText(const ScheduleVocabulary& v, int effect) {
  // A negative value shows the NoEffect text before the upper bound is checked.
  if (effect < 0) return v.NoEffectText;
  if (effect >= 10) return kOutOfListText;
  return entry(v.EffectNames, effect);
}

QString DirectionText(const ScheduleVocabulary& v, int direction) {
  if (direction < 0) return v.NoEffectText;
  if (direction >= kScheduleDirectionCount) return kOutOfListText;
  return entry(v.DirectionNames, direction);
}

QString SpeedText(const ScheduleVocabulary& v, int32_t speed) {
  // 0 and 250 show the language texts followed by the number in brackets; ParseSpeedText reads
  // them back by prefix. Every other value from 1 to 255 shows as a plain number.
  if (speed == 0) return v.MaxSpeedText + QStringLiteral("(0)");
  if (speed == 250) return v.MinSpeedText + QStringLiteral("(250)");
  if (speed < 0 || speed > 255) return kOutOfListText;
  return QString::number(speed);
}

QString IntervalText(int32_t seconds) {
  // Only the listed values have a text. StayTimeText first sends out-of-range values to "XXXX", so
  // an in-range value that is not listed, such as 5, shows as an empty cell.
  switch (seconds) {
    case 0: case 2: case 4: case 8: case 10: case 15: case 20: case 30: case 40: case 60: case 90:
      return QString::number(seconds);
    case 120: return QStringLiteral("120(2Min)");
    case 180: return QStringLiteral("180(3Min)");
    case 300: return QStringLiteral("300(5Min)");
    case 600: return QStringLiteral("600(10Min)");
    case 1800: return QStringLiteral("1800(30Min)");
    case 3600: return QStringLiteral("3600(1Hour)");
    case 10800: return QStringLiteral("10800(3Hour)");
    case 18000: return QStringLiteral("18000(5Hour)");
    case 32400: return QStringLiteral("32400(9Hour)");
    default: return QString();
  }
}

QString StayTimeText(int32_t seconds) {
  if (seconds < 0 || seconds > kMaxStayTime) return kOutOfListText;
  return IntervalText(seconds);
}

QString DisplayWindowText(const DisplayWindow& w) {
  // Each byte is printed with at least two digits: 3 gives "03" and 200 stays "200". The off-days
  // byte is padded to three digits, so 7 gives "007".
  auto two = [](uint8_t b) { return QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')); };
  const auto& s = w.WindowStart;
  const auto& e = w.WindowEnd;
  // When every byte is below 100 the result has 29 characters, matching kDisplayWindowTextLength
  // and the layout ParseDisplayWindowText reads.
  return two(s[0]) + '/' + two(s[1]) + '-' + two(s[2]) + ':' + two(s[3]) + QStringLiteral(" ~ ") + two(e[0]) + '/' +
         two(e[1]) + '-' + two(e[2]) + ':' + two(e[3]) + '_' + QStringLiteral("%1").arg(w.OffDays, 3, 10, QLatin1Char('0'));
}

std::optional<int32_t> ParseDecimal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = 0;
  bool negative = false;
  if (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) {
    negative = t.at(0) == QLatin1Char('-');
    i = 1;
  }
  // A sign on its own is no number.
  if (i == t.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t.at(i).unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // After each digit the value is checked against INT32_MAX + 1, the magnitude of INT32_MIN, so
    // the int64 never overflows and "-2147483648" still parses. The range check below rejects
    // "+2147483648".
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

namespace {
bool equalsNoEffect(const ScheduleVocabulary& v, const QString& text) {
  // An empty NoEffect text never matches, so an empty cell is not turned into 0.
  return !v.NoEffectText.isEmpty() && text.compare(v.NoEffectText, Qt::CaseInsensitive) == 0;
}
}  // namespace

std::optional<int32_t> ParseSpeedText(const ScheduleVocabulary& v, const QString& text) {
  // The NoEffect text becomes "0" before the prefixes are tried.
  const QString t = equalsNoEffect(v, text) ? QStringLiteral("0") : text;
  // The Max text is tried before the Min text. A cell holding the Max text and "(0)" gives 0
  // without the bracket being read.
  if (!v.MaxSpeedText.isEmpty() && t.startsWith(v.MaxSpeedText, Qt::CaseInsensitive)) return 0;
  if (!v.MinSpeedText.isEmpty() && t.startsWith(v.MinSpeedText, Qt::CaseInsensitive)) return 250;
  return ParseDecimal(t);
}

std::optional<int32_t> ParseStayTimeText(const ScheduleVocabulary& v, const QString& text) {
  const QString t = equalsNoEffect(v, text) ? QStringLiteral("0") : text;
  // "120(2Min)" is cut to "120" and gives 120. A text without a bracket is parsed whole.
  const qsizetype bracket = t.indexOf(QLatin1Char('('));
  return ParseDecimal(bracket >= 0 ? t.left(bracket) : t);
}

DisplayWindow ParseDisplayWindowText(const QString& text) {
  // The text is taken as code page bytes. A text that cannot be encoded, or has fewer than 3
  // bytes, gives the default window.
  const auto bytes = AnsiText::encode(text);
  if (!bytes || bytes->size() < 3) return {};
  std::array<uint8_t, 9> values{};
  // 1-based places of the eight two-digit fields; the mask is the last three characters.
  static constexpr int kPlaces[8] = {1, 4, 7, 10, 15, 18, 21, 24};
  for (int n = 0; n < 9; ++n) {
    // Field n reads the two bytes at kPlaces[n]-1 and the ninth field reads the last three bytes.
    // In "01/02-03:04 ~ 05/06-07:08_009" field 0 is "01", field 4 is "05" and the mask is "009". A
    // text too short yields an empty field, which fails.
    const QByteArray field = n < 8 ? bytes->mid(kPlaces[n] - 1, 2) : bytes->right(3);
    const auto value = ParseDecimal(QString::fromLatin1(field));
    if (!value) return {};
    // Only the low byte is kept, so a mask of "300" stores 44.
    values[n] = static_cast<uint8_t>(*value & 0xFF);
  }
  DisplayWindow w;
  // The first four values are the start, the next four the end, and the ninth the off days.
  std::copy_n(values.begin(), 4, w.WindowStart.begin());
  std::copy_n(values.begin() + 4, 4, w.WindowEnd.begin());
  w.OffDays = values[8];
  return w;
}

ContentKindRecognizer::ContentKindRecognizer(const ScheduleVocabulary& v)
    : ContentKindRecognizer(std::span<const QString>(v.FileTypeNames)) {}

ContentKindRecognizer::ContentKindRecognizer(std::span<const QString> fileTypeNames) {
  // The sets keep the order of ContentKindNameSets. recognizeName relies on that order, and on
  // kLanguageInUseNames, to tell the language in use from the built-in ones.
  for (std::span<const QString> names : ContentKindNameSets(fileTypeNames)) {
    NameSet& set = sets_.emplace_back();
    // Entries below FirstInformation stay empty, as do kinds beyond the end of a shorter list.
    for (int k = ContentKind::FirstInformation; k < ContentKind::Count && size_t(k) < names.size(); ++k) {
      set.names[k] = TrimRightBlanks(names[size_t(k)]);
      // A name that code page 949 cannot hold can never begin a stored name.
      if (const auto encoded = AnsiText::encode(set.names[k])) set.ansiNames[k] = *encoded;
    }
  }
}

ContentKindRecognizer::Match ContentKindRecognizer::recognizeName(const QByteArray& ansiText) const {
  Match m;
  for (size_t s = 0; s < sets_.size(); ++s) {
    const NameSet& set = sets_[s];
    for (int k = ContentKind::FirstInformation; k < ContentKind::FirstMessage; ++k) {
      const QByteArray& name = set.ansiNames[k];
      if (name.isEmpty()) continue;
      // Rule 1 needs a '-' right after the name. With a name "AB", "AB-x.bmp" matches with
      // FileAfterPrefix "x.bmp", while "AB" and "ABx" do not.
      if (ansiText.startsWith(name) && ansiText.size() > name.size() && ansiText.at(name.size()) == '-') {
        m.Kind = k;
        m.FileAfterPrefix = AnsiText::decode(ansiText.mid(name.size() + 1));
        return m;
      }
    }
    // Built-in sets test message names on the whole decoded text. Only the set in use accepts a
    // message name as a prefix, in the loop below.
    if (s != kLanguageInUseNames) {
      // A built-in language's message name only as the whole text.
      const QString text = AnsiText::decode(ansiText);
      for (int k = ContentKind::FirstMessage; k < ContentKind::Count; ++k) {
        if (set.ansiNames[k].isEmpty() || !NamesMessageKind(text, set.names[k], s, Qt::CaseInsensitive)) continue;
        m.Kind = k;
        return m;
      }
      // This goes on to the next set, so the prefix loop runs only for the language in use.
      continue;
    }
    for (int k = ContentKind::FirstMessage; k < ContentKind::Count; ++k) {
      const QByteArray& name = set.ansiNames[k];
      // A text shorter than the name cannot begin with it.
      if (name.isEmpty() || ansiText.size() < name.size()) continue;
      // The prefix must end on a character boundary to be compared as text.
      if (AnsiText::cut(ansiText, static_cast<int>(name.size())).size() != name.size()) continue;
      // The prefix is compared as decoded text, so letter case is ignored.
      if (AnsiText::decode(ansiText.left(name.size())).compare(set.names[k], Qt::CaseInsensitive) == 0) {
        m.Kind = k;
        return m;
      }
    }
  }
  return m;
}

ContentKindRecognizer::Match ContentKindRecognizer::recognize(const QByteArray& ansiText) const {
  Match m = recognizeName(ansiText);
  // A kind name found at the start wins over any file extension.
  if (m.Kind != ContentKind::Unknown) return m;
  // The extension is lowercased, so ".BMP" and ".Jpg" are recognised too.
  const QString ext = FileNames::Extension(AnsiText::decode(ansiText)).toLower();
  if (ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg")) m.Kind = ContentKind::GraphicImage;
  else if (ext == QLatin1String(".lag")) m.Kind = ContentKind::TextImage;
  else if (ext == QLatin1String(".mid")) m.Kind = ContentKind::MiddleText;
  else if (ext == QLatin1String(".ovl") || ext == QLatin1String(".orvel")) m.Kind = ContentKind::VideoImage;
  return m;
}

int ContentKindRecognizer::kindOf(const QString& text) const {
  const auto bytes = AnsiText::encode(text);
  // A text that cannot be encoded is Unknown.
  return bytes ? recognize(*bytes).Kind : ContentKind::Unknown;
}
