#pragma once
// The built-in texts of the language file: one table of (section, key, Korean text, English
// text) from which both the reader's defaults and the default-file writer come.
//
// Rows stand in the order in which the default file is written, section by section; the two
// sections the writer never writes (FormPLCSet and FileType) stand where the reader reads them.
// A row whose text is null for a language is not part of that language's set. Where the
// default file carries another text than the reader's built-in one, the row names it too.
#include <QByteArray>
#include <QString>

#include <span>

#include "lang/langslots.h"

enum class LangSet { Korean, English };

// FileType1 to FileType100 own no slot of LangTable; their rows point past the slots.
inline constexpr int FileTypeEntry(int k) { return LangSlot::Count + k - 1; }
inline constexpr int kFileTypeCount = 100;

struct LangEntry {
  const char* section;
  const char* key;  // as written, one key ends in a blank
  int slot;         // a LangSlot, or FileTypeEntry(k)
  const char* korean;
  const char* english;
  const char* koreanWritten = nullptr;  // the default file's text where it differs
  const char* englishWritten = nullptr;

  bool isFileType() const { return slot >= LangSlot::Count; }
  int fileTypeIndex() const { return slot - LangSlot::Count; }
  // The reader's built-in text in UTF-8, or null when the set has no such row.
  const char* builtIn(LangSet set) const { return set == LangSet::Korean ? korean : english; }
  // The text the default-file writer writes, or null when the set has no such row.
  const char* written(LangSet set) const;
  // False for the sections only the reader knows.
  bool isWritten() const;
};

// Every row, in table order.
std::span<const LangEntry> LangEntries();

// The slot named by a language-file key (blanks around it and letter case do not matter),
// or -1 for an unknown key and for the FileType keys, which own no slot.
int LangSlotOf(const QString& key);

// The set that serves a language name: Korean for "korea", English for every other name.
LangSet LangSetOf(const QString& normalizedName);
