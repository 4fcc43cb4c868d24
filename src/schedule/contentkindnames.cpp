/*
 * Builds each built-in language's FileType names once, as a table indexed by kind, and joins them
 * after the caller's names of the language in use into the three sets that ContentKindNames walks
 * in order. TextAfterKindName strips the first name in that order that is followed by "-".
 * NamesMessageKind checks one given name against a text: only the language in use may match as a
 * prefix.
 */
#include "schedule/contentkindnames.h"

#include <vector>

#include "lang/langtexts.h"
#include "platform/texttrim.h"

namespace {

// The FileType names of a built-in language, kind k at index k.
std::vector<QString> BuiltInKindNames(LangSet set) {
  // Kinds with no entry keep an empty name, which ContentKindNames skips; entries whose index
  // falls outside 0 to kFileTypeCount-1 are dropped.
  std::vector<QString> names(kFileTypeCount);
  for (const LangEntry& e : LangEntries()) {
    if (!e.isFileType()) continue;
    const int k = e.fileTypeIndex();
    if (k >= 0 && k < kFileTypeCount && e.builtIn(set)) names[size_t(k)] = QString::fromUtf8(e.builtIn(set));
  }
  return names;
}

const std::vector<QString>& KoreanKindNames() {
  // Built on the first call and kept for the program's run; C++ initialises a function-local
  // static only once.
  static const std::vector<QString> names = BuiltInKindNames(LangSet::Korean);
  return names;
}

const std::vector<QString>& EnglishKindNames() {
  static const std::vector<QString> names = BuiltInKindNames(LangSet::English);
  return names;
}

}  // namespace

std::array<std::span<const QString>, 3> ContentKindNameSets(std::span<const QString> fileTypeNames) {
  return {fileTypeNames, KoreanKindNames(), EnglishKindNames()};
}

QStringList ContentKindNames(std::span<const QString> fileTypeNames, int kind) {
  QStringList names;
  // A negative kind has no name in any set. A kind past one set's size is skipped for that set
  // only.
  if (kind < 0) return names;
  for (std::span<const QString> set : ContentKindNameSets(fileTypeNames)) {
    if (size_t(kind) >= set.size()) continue;
    const QString name = TrimRightBlanks(set[size_t(kind)]);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

std::optional<QString> TextAfterKindName(std::span<const QString> fileTypeNames, int kind, const QString& text) {
  for (const QString& name : ContentKindNames(fileTypeNames, kind)) {
    if (text.size() > name.size() && text.startsWith(name) && text.at(name.size()) == QLatin1Char('-'))
      return text.mid(name.size() + 1);
  }
  return std::nullopt;
}

bool NamesMessageKind(const QString& text, const QString& kindName, size_t set, Qt::CaseSensitivity prefixCase) {
  const QString name = TrimRightBlanks(kindName);
  if (name.isEmpty()) return false;
  if (set == kLanguageInUseNames) return text.startsWith(name, prefixCase);
  return TrimRightBlanks(text).compare(name, Qt::CaseInsensitive) == 0;
}
