#pragma once
// Ini ("profile") files with the rules of the Windows profile functions that users'
// hand-edited files rely on:
//  - section and key names match without regard to letter case;
//  - blanks around keys and values are trimmed, one pair of enclosing quotes is removed on read;
//  - the first of duplicate sections or keys wins, for reading and for writing;
//  - a rewritten key stays on its line, a new key goes to the end of its section,
//    a new section to the end of the file;
//  - at most 2047 bytes per value; values are never quoted or escaped;
//  - LF and CRLF are read, CRLF is written; text is code page 949.
// Changes are made in memory; save() writes the whole file to a temporary file and renames
// it over the old one, so a failed write never leaves a half file.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class IniFile {
 public:
  static constexpr int kMaxValueBytes = 2047;

  // Reads the file at path; a missing or unreadable file gives an empty document.
  explicit IniFile(const QString& path);

  const QString& path() const { return path_; }
  // False when the file existed but could not be read.
  bool readable() const { return readable_; }

  bool sectionExists(const QString& section) const;
  bool keyExists(const QString& section, const QString& key) const;

  // The stored value in code page 949 bytes, or nullopt when the key is absent.
  std::optional<QByteArray> readRaw(const QString& section, const QString& key) const;
  // Absent key: def. A key present with an empty value gives an empty text.
  QString readString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, "0x"/"$" hexadecimal; an absent key, empty value or non-number gives def.
  int readInteger(const QString& section, const QString& key, int def) const;

  void writeRaw(const QString& section, const QString& key, const QByteArray& value);
  // Fails (and changes nothing) when the text has a character code page 949 cannot hold.
  bool writeString(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  void writeInteger(const QString& section, const QString& key, int value);

  // Writes the document; on failure the old file is untouched and *error says why.
  bool save(QString* error = nullptr) const;
  // The document as it would be written.
  QByteArray toBytes() const;

  // Integer parsing as the profile reader does it (exposed for tests and other readers).
  static std::optional<int> parseInteger(const QByteArray& text);

 private:
  struct Line {
    QByteArray raw;
    QByteArray keyLower;  // empty when the line holds no key
  };
  struct Section {
    QByteArray header;     // the header line as read; empty for the lines before the first header
    QByteArray nameLower;  // empty for the preamble
    std::vector<Line> lines;
  };

  const Section* findSection(const QByteArray& nameLower) const;
  Section* findSection(const QByteArray& nameLower);
  static const Line* findKey(const Section& s, const QByteArray& keyLower);
  static QByteArray valueOf(const QByteArray& line);

  QString path_;
  bool readable_ = true;
  std::vector<Section> sections_;
};

// Creates an empty (zero-byte) file when none exists at path; a failure is ignored.
void CreateEmptyFileIfMissing(const QString& path);
