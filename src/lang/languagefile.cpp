/*
 * Reads a language's ini file into the text table and writes a language's default file when it is
 * missing. NormalizeLanguageName turns a user's language name into a safe file-name part, and
 * LanguageFilePath maps it to an existing file whose name differs only in letter case, or to a new
 * path. ReadLanguageTexts falls back to the built-in texts row by row. WriteDefaultLanguageFile
 * and DefaultLanguageFileBytes both fill the ini through fillDefaultFile, so the saved file and
 * the byte form hold the same rows.
 */
#include "lang/languagefile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "platform/ansitext.h"
#include "platform/inifile.h"

namespace {

bool isNameCharacter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
}

QString fileNameOf(const QString& normalizedName) { return "ov_" + normalizedName + ".ini"; }

// A default text loses its trailing blanks, as the profile reader treats defaults.
QString withoutTrailingBlanks(const char* utf8) {
  QString s = QString::fromUtf8(utf8);
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

bool fillDefaultFile(IniFile& ini, LangSet set, QString* error) {
  for (const LangEntry& e : LangEntries()) {
    const char* text = e.written(set);
    // A row is left out when the set has no written text for it or when its section is one only
    // the reader knows.
    if (!text || !e.isWritten()) continue;
    auto bytes = AnsiText::encode(QString::fromUtf8(text), error);
    // An encoding failure ends the fill at once with *error set, so WriteDefaultLanguageFile never
    // reaches save and leaves no partial file.
    if (!bytes) return false;
    ini.writeRaw(QString::fromLatin1(e.section), QString::fromLatin1(e.key), *bytes);
  }
  return true;
}

}  // namespace

QString NormalizeLanguageName(const QString& name) {
  // The characters are checked before lower-casing, so "Korea" becomes "korea", while "../x" fails
  // on '.' and '/' and counts as "english".
  if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isNameCharacter)) return QStringLiteral("english");
  return name.toLower();
}

QString LanguageFolder(const QString& sysFolder) { return sysFolder + "/lang"; }

QString LanguageFilePath(const QString& folder, const QString& normalizedName) {
  const QString wanted = fileNameOf(normalizedName);
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& f : files) {
    // The first file in name order that matches without regard to case is used, so "OV_Korea.INI"
    // serves "korea".
    if (f.compare(wanted, Qt::CaseInsensitive) == 0) return folder + "/" + f;
  }
  return folder + "/" + wanted;
}

bool LanguageFileExists(const QString& folder, const QString& normalizedName) {
  return QFileInfo(LanguageFilePath(folder, normalizedName)).isFile();
}

void ReadLanguageTexts(const IniFile& ini, LangSet set, std::vector<QString>& table,
                       std::vector<QByteArray>& fileTypeTexts) {
  // Resizing keeps texts already present, so slots this set has no row for keep their earlier
  // texts.
  table.resize(LangSlot::Count);
  fileTypeTexts.resize(kFileTypeCount);
  for (const LangEntry& e : LangEntries()) {
    const char* builtIn = e.builtIn(set);
    if (!builtIn) continue;
    // The profile reader ignores blanks around a key, so the key that ends in one is found.
    const auto raw = ini.readRaw(QString::fromLatin1(e.section), QString::fromLatin1(e.key).trimmed());
    if (e.isFileType()) {
      fileTypeTexts[e.fileTypeIndex()] =
          raw ? *raw : AnsiText::encode(withoutTrailingBlanks(builtIn)).value_or(QByteArray());
    } else {
      table[e.slot] = raw ? AnsiText::decode(*raw) : withoutTrailingBlanks(builtIn);
    }
  }
}

bool WriteDefaultLanguageFile(const QString& folder, const QString& normalizedName, QString* error) {
  if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
    if (error) *error = QStringLiteral("Unable to create the folder %1").arg(folder);
    return false;
  }
  // The folder is made first so that the existence check and the later save both look in a folder
  // that exists.
  if (LanguageFileExists(folder, normalizedName)) return true;  // a user's file is never rewritten
  IniFile ini(folder + "/" + fileNameOf(normalizedName));
  return fillDefaultFile(ini, LangSetOf(normalizedName), error) && ini.save(error);
}

QByteArray DefaultLanguageFileBytes(LangSet set) {
  IniFile ini{QString()};
  // Errors are not collected here; an encoding failure returns the rows filled before it.
  fillDefaultFile(ini, set, nullptr);
  return ini.toBytes();
}
