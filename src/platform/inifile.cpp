/*
 * Keeps an INI file as its original lines, grouped into sections, so that reading or writing a key
 * leaves every other byte as it was. The constructor splits the file into a preamble and one
 * Section per header line, and each Line keeps its raw bytes and its lower-cased key. Reads look
 * up the section and then the key by the ASCII-lower-cased encoded name, and a write edits one
 * line or inserts one. toBytes joins everything back together with CRLF, and save hands the result
 * to AtomicFile::write.
 */
#include "platform/inifile.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ansitext.h"

namespace {

// Only A to Z are folded, so ANSI bytes above 0x7F must match exactly.
QByteArray lowerAscii(QByteArray s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

QByteArray trimBlanks(const QByteArray& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.mid(b, e - b);
}

// A name that the ANSI encoding cannot hold falls back to its UTF-8 bytes.
QByteArray encodeRaw(const QString& name) { return AnsiText::encode(name).value_or(name.toUtf8()); }
// Names are matched without the blanks around them, as in the file.
QByteArray encodeName(const QString& name) { return encodeRaw(name.trimmed()); }

// The key of a key line, lower-cased; empty for headers, comments and lines without "=".
QByteArray keyOfLine(const QByteArray& raw) {
  QByteArray t = trimBlanks(raw);
  if (t.isEmpty() || t[0] == ';' || t[0] == '[') return QByteArray();
  qsizetype eq = t.indexOf('=');
  // An '=' at position zero, as in "=x", gives a line with no key.
  if (eq <= 0) return QByteArray();
  return lowerAscii(trimBlanks(t.left(eq)));
}

// The section name of a header line ("[name]"), or nullopt when the line is no header.
std::optional<QByteArray> headerName(const QByteArray& raw) {
  QByteArray t = trimBlanks(raw);
  if (t.size() < 2 || t[0] != '[') return std::nullopt;
  qsizetype close = t.indexOf(']');
  if (close < 0) return std::nullopt;
  // Text after ']' is ignored, so "[Main] ; note" names Main.
  return trimBlanks(t.mid(1, close - 1));
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
  // sections_[0] holds the lines before the first header. Its empty header keeps findSection from
  // matching it and keeps toBytes from writing a header for it.
  sections_.push_back(Section{});  // preamble
  QFile f(path);
  // A missing file reads as empty, while a file that exists but cannot be opened is marked
  // unreadable.
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) {
    readable_ = false;
    return;
  }
  QByteArray data = f.readAll();
  if (data.isEmpty()) return;
  QList<QByteArray> lines = data.split('\n');
  // Without this, a final newline would add an empty line that would be written back as an extra
  // CRLF.
  if (data.endsWith('\n')) lines.removeLast();
  for (QByteArray& line : lines) {
    // Carriage returns are stripped on reading, and toBytes writes every line ending as CRLF
    // again.
    if (line.endsWith('\r')) line.chop(1);
    if (auto name = headerName(line)) {
      sections_.push_back(Section{line, lowerAscii(*name), {}});
    } else {
      sections_.back().lines.push_back(Line{line, keyOfLine(line)});
    }
  }
}

const IniFile::Section* IniFile::findSection(const QByteArray& nameLower) const {
  for (const Section& s : sections_) {
    // When a section header appears twice, the first section wins; findKey likewise returns the
    // first matching key.
    if (!s.header.isEmpty() && s.nameLower == nameLower) return &s;
  }
  return nullptr;
}

IniFile::Section* IniFile::findSection(const QByteArray& nameLower) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(nameLower));
}

const IniFile::Line* IniFile::findKey(const Section& s, const QByteArray& keyLower) {
  for (const Line& l : s.lines) {
    if (!l.keyLower.isEmpty() && l.keyLower == keyLower) return &l;
  }
  return nullptr;
}

QByteArray IniFile::valueOf(const QByteArray& line) {
  qsizetype eq = line.indexOf('=');
  QByteArray v = trimBlanks(line.mid(eq + 1));
  // Quotes are removed only when the same quote mark stands at both ends: 'abc' gives abc, while
  // "abc' stays as it is.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
  return AnsiText::cut(v, kMaxValueBytes);
}

bool IniFile::sectionExists(const QString& section) const {
  return findSection(lowerAscii(encodeName(section))) != nullptr;
}

bool IniFile::keyExists(const QString& section, const QString& key) const { return readRaw(section, key).has_value(); }

std::optional<QByteArray> IniFile::readRaw(const QString& section, const QString& key) const {
  const Section* s = findSection(lowerAscii(encodeName(section)));
  if (!s) return std::nullopt;
  const Line* l = findKey(*s, lowerAscii(encodeName(key)));
  if (!l) return std::nullopt;
  return valueOf(l->raw);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  auto raw = readRaw(section, key);
  if (!raw) return def;
  return AnsiText::decode(*raw);
}

std::optional<int> IniFile::parseInteger(const QByteArray& text) {
  QByteArray t = trimBlanks(text);
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    negative = t[i] == '-';
    ++i;
  }
  bool hex = false;
  // "$1F" and "0x1F" are both hexadecimal and give 31.
  if (i < t.size() && t[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "$", is not a number.
  if (i >= t.size()) return std::nullopt;
  quint64 value = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<quint64>(digit);
    // The check after each digit keeps the value far inside quint64.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    // Hexadecimal texts cover the whole 32-bit pattern: $FFFFFFFF is -1.
    auto v = static_cast<qint32>(static_cast<quint32>(value));
    // For example, "-$10" gives -16.
    return negative ? -v : v;
  }
  if (negative) {
    // 2147483648 is allowed here so that "-2147483648" gives the smallest int.
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int>(-static_cast<qint64>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int>(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  auto raw = readRaw(section, key);
  if (!raw) return def;
  return parseInteger(*raw).value_or(def);
}

void IniFile::writeRaw(const QString& section, const QString& key, const QByteArray& value) {
  const QByteArray sectionName = encodeName(section);
  // A new key line is written with the name as given (language files keep a trailing blank).
  const QByteArray keyName = encodeRaw(key);
  const QByteArray v = AnsiText::cut(value, kMaxValueBytes);
  Section* s = findSection(lowerAscii(sectionName));
  if (!s) {
    // A new section is appended at the end of the file, under a header made from the trimmed
    // encoded name.
    sections_.push_back(Section{"[" + sectionName + "]", lowerAscii(sectionName), {}});
    s = &sections_.back();
  }
  const QByteArray keyLower = lowerAscii(encodeName(key));
  for (Line& l : s->lines) {
    if (!l.keyLower.isEmpty() && l.keyLower == keyLower) {
      // The comparison is made after quote stripping, so writing abc to key="abc" keeps the
      // quotes.
      if (valueOf(l.raw) == v) return;  // unchanged: the line keeps its bytes
      // The key keeps its spelling from the file, but the blanks around '=' and any quotes are
      // dropped: " Name = 'x' " written with y becomes "Name=y".
      QByteArray spelt = trimBlanks(l.raw.left(l.raw.indexOf('=')));
      l.raw = spelt + "=" + v;
      return;
    }
  }
  // A new key goes after the last non-blank line of its section.
  auto pos = s->lines.end();
  while (pos != s->lines.begin() && trimBlanks((pos - 1)->raw).isEmpty()) --pos;
  // Trailing blank lines stay after the new key, keeping the gap before the next header. keyOfLine
  // of "key=" gives the trimmed, lower-cased key that later lookups match.
  s->lines.insert(pos, Line{keyName + "=" + v, keyOfLine(keyName + "=")});
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value, QString* error) {
  auto encoded = AnsiText::encode(value, error);
  // When AnsiText::encode fails, nothing is written and false is returned, with error passed on to
  // encode.
  if (!encoded) return false;
  writeRaw(section, key, *encoded);
  return true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeRaw(section, key, QByteArray::number(value));
}

QByteArray IniFile::toBytes() const {
  QByteArray out;
  for (const Section& s : sections_) {
    if (!s.header.isEmpty()) out += s.header + "\r\n";
    for (const Line& l : s.lines) out += l.raw + "\r\n";
  }
  return out;
}

bool IniFile::save(QString* error) const {
  QString why;
  if (AtomicFile::write(path_, toBytes(), &why)) return true;
  if (error) *error = QStringLiteral("Unable to write to %1 (%2)").arg(path_, why);
  return false;
}

void CreateEmptyFileIfMissing(const QString& path) {
  if (QFileInfo::exists(path)) return;
  QFile f(path);
  // Opening for writing creates the empty file; a failure to open is ignored.
  if (f.open(QIODevice::WriteOnly)) f.close();
}
