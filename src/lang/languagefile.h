#pragma once
// The language file Sys/lang/ov_<language>.ini: reading it into the text table with the
// built-in texts as defaults, and writing the default file of a language when it is missing.
#include <QByteArray>
#include <QString>

#include <vector>

#include "lang/langtexts.h"

class IniFile;

// The language name as it enters a file name: lower-cased; a name of anything but letters,
// digits, "_" and "-" (a folder part, "..", a blank, an empty name) counts as "english".
QString NormalizeLanguageName(const QString& name);

// The folder of the language files below the program folder (sysFolder is AppDir + SysDir).
QString LanguageFolder(const QString& sysFolder);

// The file of a language in folder: an existing file whose name matches "ov_<name>.ini"
// without regard to letter case, else folder/ov_<name>.ini.
QString LanguageFilePath(const QString& folder, const QString& normalizedName);
bool LanguageFileExists(const QString& folder, const QString& normalizedName);

// Reads every row of the set from ini into table (LangSlot::Count texts) and fileTypeTexts
// (100 code page 949 texts, as read). A key missing from the file gives the built-in text
// without its trailing blanks; a key present with an empty value gives an empty text. Slots
// that the set does not read keep their texts.
void ReadLanguageTexts(const IniFile& ini, LangSet set, std::vector<QString>& table,
                       std::vector<QByteArray>& fileTypeTexts);

// Writes the default file of a language into folder (created when missing, one level only):
// the written sections of the set, in table order, CRLF, code page 949. An existing file is
// left as it is. The file is written whole or not at all; false and *error on failure.
bool WriteDefaultLanguageFile(const QString& folder, const QString& normalizedName, QString* error = nullptr);

// The default file's content for a set, as WriteDefaultLanguageFile writes it.
QByteArray DefaultLanguageFileBytes(LangSet set);
