#pragma once
// The kind names a Contents Name may carry. A row keeps the kind name of the language it was
// made in ("Info.01-", "정보문구01-") and a schedule outlives a change of language, so a content
// kind is known by the names of the language in use and by those of both built-in languages.
// The language in use comes first: a user's language file may name the kinds its own way, and
// its names decide wherever they match.
#include <Qt>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

// The name sets in the order they are tried: fileTypeNames (the language in use, as given),
// then the built-in Korean and the built-in English kind names (100 names each, kind k at k).
std::array<std::span<const QString>, 3> ContentKindNameSets(std::span<const QString> fileTypeNames);
// The place of the language in use among those sets.
constexpr size_t kLanguageInUseNames = 0;

// The names of kind k in that order, without trailing blanks; empty names and repeats left out.
QStringList ContentKindNames(std::span<const QString> fileTypeNames, int kind);

// The text after one of kind k's names (in that order, without trailing blanks) and "-", when
// text begins with such a name and "-" (exact letter case); nullopt when it begins with none.
std::optional<QString> TextAfterKindName(std::span<const QString> fileTypeNames, int kind, const QString& text);

// Whether text names a message kind (50-99) by kindName, the name of that kind in name set `set`
// of ContentKindNameSets. A message row holds its kind name alone. The language in use also
// takes its name at the start of a longer text (letter case as prefixCase says), as it always
// has; a built-in language's name counts only as the whole text, ignoring letter case and
// trailing blanks, so that a picture "Message05 sale.bmp" stays a picture in a Korean session.
bool NamesMessageKind(const QString& text, const QString& kindName, size_t set, Qt::CaseSensitivity prefixCase);
