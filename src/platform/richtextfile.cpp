/*
 * Loads and saves text panes as rich text (RTF) or as plain bytes. read chooses by the "{\rtf"
 * prefix: plain bytes are decoded whole, while rich text goes through Reader. Reader is a
 * single-pass parser with a stack of group states that turns control words, hex escapes and text
 * bytes into Paragraphs of formatted Runs, and fillDocument then puts those into the
 * QTextDocument. write goes the other way: Writer first turns each block's fragments into
 * properties, collecting the font and color tables as it goes. It then emits the header with those
 * tables and a body that writes only the control words that change state. Byte text passes through
 * the code page of each run's font charset, and Korean pages go through AnsiText.
 */
#include "platform/richtextfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <optional>
#include <vector>

#include "platform/ansitext.h"
#include "platform/atomicfile.h"
#include "platform/fontmap.h"

namespace {

constexpr int kKoreanCodePage = 949;
constexpr int kWesternCodePage = 1252;
constexpr int kDefaultHalfPoints = 24;  // 12 points, the rich-text default
// Groups nested deeper than this are not pushed; their content is skipped until they close.
constexpr int kMaxGroupDepth = 1000;
// load refuses files larger than this before reading any byte.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// ---------------------------------------------------------------------------------------------
// Code pages

const char* codecName(int codePage) {
  // Maps a Windows code page to a Qt codec name; any page not listed, including 1252, falls back
  // to windows-1252.
  switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    default: return "windows-1252";
  }
}

// 1361 is the page codePageOfCharset gives for charset 130; both Korean pages go through AnsiText
// instead of a Qt codec.
bool isKoreanCodePage(int codePage) { return codePage == kKoreanCodePage || codePage == 1361; }

QString decodeBytes(int codePage, const QByteArray& bytes) {
  if (isKoreanCodePage(codePage)) return AnsiText::decode(bytes);
  QStringDecoder decoder(codecName(codePage));
  // When this Qt build has no codec of that name, the bytes are taken as Latin-1, one character
  // per byte.
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

// The bytes of one character (one or two UTF-16 units) in a code page, or nothing when the
// code page has no form for it.
std::optional<QByteArray> encodeCharacter(int codePage, const QString& character) {
  if (isKoreanCodePage(codePage)) return AnsiText::encode(character);
  QStringEncoder encoder(codecName(codePage));
  if (!encoder.isValid()) return std::nullopt;
  QByteArray bytes = encoder.encode(character);
  if (encoder.hasError() || bytes.isEmpty()) return std::nullopt;
  return bytes;
}

bool fitsCodePage(int codePage, const QString& text) {
  // ASCII always fits. Every other character, with a surrogate pair counted as one, must encode on
  // its own. A Hangul syllable fails for page 1252, which is how propsOf switches an ANSI font to
  // the Hangul charset.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).unicode() < 0x80) continue;
    const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    if (!encodeCharacter(codePage, text.mid(i, len))) return false;
    i += len - 1;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The paragraphs of a document, between the file form and the QTextDocument.

struct Run {
  QString text;
  QTextCharFormat format;
};

struct Paragraph {
  std::vector<Run> runs;
  Qt::Alignment alignment = Qt::AlignLeft;
  QTextCharFormat mark;  // format of the paragraph mark (the height of an empty line)
};

void fillDocument(const std::vector<Paragraph>& paragraphs, QTextDocument* document) {
  // Undo is switched off so loading leaves no undo step, then restored; the document ends
  // unmodified.
  const bool undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  document->clear();
  QTextCursor cursor(document);
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(p.alignment);
    // The cleared document already holds one empty block, so the first paragraph formats that
    // block instead of inserting a new one, which would leave an extra empty line at the top.
    if (i == 0) {
      cursor.setBlockFormat(blockFormat);
      cursor.setBlockCharFormat(p.mark);
    } else {
      cursor.insertBlock(blockFormat, p.mark);
    }
    for (const Run& run : p.runs) cursor.insertText(run.text, run.format);
  }
  document->setUndoRedoEnabled(undo);
  document->setModified(false);
}

// ---------------------------------------------------------------------------------------------
// Reader

class Reader {
 public:
  // Only a reference to the bytes is kept, so they must outlive parse.
  explicit Reader(const QByteArray& in) : in_(in) {}

  // Every branch advances pos_ by at least one, so the loop ends. Raw CR, LF and NUL bytes are not
  // text in rich text and are dropped. Parsing stops when the outermost group closes, and bytes
  // after it are ignored.
  std::vector<Paragraph> parse() {
    const qsizetype n = in_.size();
    while (pos_ < n) {
      const char c = in_.at(pos_);
      if (c == '{') {
        ++pos_;
        openGroup();
      } else if (c == '}') {
        ++pos_;
        if (!closeGroup()) break;  // the outermost group has ended
      } else if (c == '\\') {
        ++pos_;
        control();
      } else {
        ++pos_;
        if (c != '\r' && c != '\n' && c != '\0') textByte(static_cast<unsigned char>(c));
      }
    }
    finish();
    return std::move(paragraphs_);
  }

 private:
  // Text collects runs; FontTable and ColorTable feed the tables; Skip drops everything until the
  // group that set it closes.
  enum class Dest { Text, FontTable, ColorTable, Skip };

  struct CharProps {
    int font = -1;  // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    int highlight = 0;
  };

  struct State {
    Dest dest = Dest::Text;
    CharProps ch;
    Qt::Alignment alignment = Qt::AlignLeft;
    int uc = 1;
  };

  struct FontEntry {
    QString name;
    int charset = -1;  // -1: not given
  };

  // --- groups ---
  void openGroup() {
    flushText();
    fallbackSkip_ = 0;
    // Once the limit is hit, deeper groups are only counted in overflowDepth_, and skipping()
    // drops their content until the count returns to zero.
    if (stack_.size() >= kMaxGroupDepth || overflowDepth_ > 0) {
      ++overflowDepth_;
      return;
    }
    stack_.push_back(state_);
  }

  bool closeGroup() {
    flushText();
    fallbackSkip_ = 0;
    if (overflowDepth_ > 0) {
      --overflowDepth_;
      return true;
    }
    // A font entry whose group closes without a ';' is still kept.
    if (state_.dest == Dest::FontTable && fontEntryOpen_) finishFontEntry();
    if (stack_.empty()) return false;
    state_ = stack_.back();
    stack_.pop_back();
    // Closing the group opened by "{\rtf" empties the stack and returns false, which ends parse; a
    // '}' with nothing open also returns false.
    return !stack_.empty();
  }

  bool skipping() const { return overflowDepth_ > 0 || state_.dest == Dest::Skip; }

  // --- control words and symbols ---
  void control() {
    const qsizetype n = in_.size();
    // A backslash at the very end of the input does nothing.
    if (pos_ >= n) return;
    const char c = in_.at(pos_);
    if (isLetter(c)) {
      const qsizetype start = pos_;
      while (pos_ < n && isLetter(in_.at(pos_)) && pos_ - start < 32) ++pos_;
      // A word is cut at 32 letters; any letters after that go back to parse as text bytes.
      const QByteArray word = in_.mid(start, pos_ - start);
      bool hasParam = false;
      bool negative = false;
      qint64 value = 0;
      if (pos_ + 1 < n && in_.at(pos_) == '-' && isDigit(in_.at(pos_ + 1))) {
        negative = true;
        ++pos_;
      }
      while (pos_ < n && isDigit(in_.at(pos_))) {
        // Digits past the limit are still consumed but no longer added, so the value stays within
        // int.
        if (value < 100000000) value = value * 10 + (in_.at(pos_) - '0');
        hasParam = true;
        ++pos_;
      }
      // One blank after a control word is its delimiter, not text.
      if (pos_ < n && in_.at(pos_) == ' ') ++pos_;
      controlWord(word, hasParam, static_cast<int>(negative ? -value : value));
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        // \'hh is one byte in hex. If either digit is missing or not hex, only the quote is
        // consumed.
        const int hi = pos_ < n ? hexValue(in_.at(pos_)) : -1;
        const int lo = pos_ + 1 < n ? hexValue(in_.at(pos_ + 1)) : -1;
        if (hi < 0 || lo < 0) return;
        pos_ += 2;
        if (!skipping()) textByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
      }
      case '*':
        if (!skipping()) {
          flushText();
          state_.dest = Dest::Skip;  // an ignorable destination: nothing of it is shown
        }
        return;
      case '\\':
      case '{':
      case '}':
        // Escaped braces and backslashes are ordinary text bytes.
        textByte(static_cast<unsigned char>(c));
        return;
      case '~':
        symbol(0x00A0);
        return;
      case '_':
        symbol(0x2011);
        return;
      case '\r':
      case '\n':
        // A backslash before a raw line break is a paragraph break.
        controlWord("par", false, 0);
        return;
      case '\t':
        controlWord("tab", false, 0);
        return;
      default:  // \- (optional hyphen), \| \: and unknown symbols show nothing
        if (!skipping() && fallbackSkip_ > 0) --fallbackSkip_;
        return;
    }
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // These destinations are never shown. Unknown words not listed here are ignored, but the text of
  // their group still shows unless \* came first.
  static bool isSkippedDestination(const QByteArray& word) {
    static const char* const kWords[] = {
        "stylesheet", "info",       "pict",         "object",    "header",     "headerl",    "headerr",
        "headerf",    "footer",     "footerl",      "footerr",   "footerf",    "footnote",   "annotation",
        "listtable",  "listoverridetable", "revtbl", "rsidtbl",  "fldinst",    "nonshppict", "xmlnstbl",
        "themedata",  "colorschememapping", "latentstyles", "datastore", "filetbl", "bkmkstart", "bkmkend",
        "txe",        "xe",         "tc",           "private",   "atnid",      "atnauthor",  "pntxta",
        "pntxtb",     "objdata",    "result",       "template",  "generator"};
    for (const char* w : kWords)
      if (word == w) return true;
    return false;
  }

  // Control words that stand for one character.
  static char16_t symbolOf(const QByteArray& word) {
    static const struct {
      const char* word;
      char16_t unit;
    } kSymbols[] = {{"tab", u'\t'},      {"line", 0x2028},      {"emdash", 0x2014},   {"endash", 0x2013},
                    {"emspace", 0x2003}, {"enspace", 0x2002},   {"bullet", 0x2022},   {"lquote", 0x2018},
                    {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
    for (const auto& s : kSymbols)
      if (word == s.word) return s.unit;
    return 0;
  }

  void controlWord(const QByteArray& word, bool hasParam, int param) {
    if (skipping()) return;
    if (fallbackSkip_ > 0 && word != "u") {
      --fallbackSkip_;  // a control word standing in for the preceding \u character
      return;
    }
    flushText();
    switch (state_.dest) {
      case Dest::FontTable: fontTableWord(word, param); return;
      case Dest::ColorTable: colorTableWord(word, param); return;
      case Dest::Skip: return;
      case Dest::Text: break;
    }
    CharProps& ch = state_.ch;
    // A word with no parameter, or with a non-zero one, turns a toggle on: \b and \b1 set bold,
    // \b0 clears it.
    const bool on = !hasParam || param != 0;
    if (word == "par") {
      endParagraph();
    } else if (word == "pard") {
      state_.alignment = Qt::AlignLeft;
    } else if (word == "plain") {
      ch = CharProps{};
    } else if (word == "ql") {
      state_.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
      state_.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
      state_.alignment = Qt::AlignRight;
    } else if (word == "qj") {
      state_.alignment = Qt::AlignJustify;
    } else if (word == "b") {
      ch.bold = on;
    } else if (word == "i") {
      ch.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth" ||
               word == "uldash" || word == "uldashd" || word == "uldashdd" || word == "ulwave" ||
               word == "ulhwave" || word == "ulthd" || word == "ulthdash" || word == "ulldash") {
      ch.underline = on;
    } else if (word == "ulnone") {
      ch.underline = false;
    } else if (word == "strike" || word == "striked") {
      ch.strike = on;
    } else if (word == "f") {
      ch.font = param;
    } else if (word == "fs") {
      // Sizes are in half points. Missing, zero or negative sizes are ignored, and larger ones are
      // capped at 3276 (1638 points).
      if (hasParam && param > 0) ch.halfPoints = qMin(param, 3276);
    } else if (word == "cf") {
      ch.color = qMax(0, param);
    } else if (word == "highlight" || word == "cb") {
      ch.highlight = qMax(0, param);
    } else if (word == "u") {
      symbol(static_cast<char16_t>(param < 0 ? param + 65536 : param));
      fallbackSkip_ = state_.uc;
    } else if (word == "uc") {
      // Kept between 0 and 10 and held in the group state, so it ends with the group.
      state_.uc = qBound(0, param, 10);
    } else if (const char16_t unit = symbolOf(word)) {
      symbol(unit);
    } else if (word == "deff") {
      defaultFont_ = param;
    } else if (word == "ansicpg") {
      if (param > 0) ansiCodePage_ = param;
    } else if (word == "ansi") {
      ansiCodePage_ = kWesternCodePage;
    } else if (word == "mac") {
      ansiCodePage_ = 10000;
    } else if (word == "pc") {
      ansiCodePage_ = 437;
    } else if (word == "pca") {
      ansiCodePage_ = 850;
    } else if (word == "fonttbl") {
      state_.dest = Dest::FontTable;
    } else if (word == "colortbl") {
      state_.dest = Dest::ColorTable;
      // A new table starts with no color pending; entries are appended to colors_ across tables.
      colorSet_ = false;
      red_ = green_ = blue_ = 0;
    } else if (isSkippedDestination(word)) {
      state_.dest = Dest::Skip;
    }
  }

  void fontTableWord(const QByteArray& word, int param) {
    if (word == "f") {
      // Each \f starts an entry and closes any previous one left open.
      if (fontEntryOpen_) finishFontEntry();
      fontEntryOpen_ = true;
      fontIndex_ = param;
      fontCharset_ = -1;
      fontName_.clear();
    } else if (word == "fcharset") {
      fontCharset_ = param;
    }
  }

  void colorTableWord(const QByteArray& word, int param) {
    const int v = qBound(0, param, 255);
    if (word == "red") {
      red_ = v;
      colorSet_ = true;
    } else if (word == "green") {
      green_ = v;
      colorSet_ = true;
    } else if (word == "blue") {
      blue_ = v;
      colorSet_ = true;
    }
  }

  void finishFontEntry() {
    FontEntry entry;
    entry.charset = fontCharset_;
    // A missing charset (-1) is treated as charset 1, which codePageOfCharset maps to the
    // document's \ansicpg page.
    const int codePage = RichTextFile::codePageOfCharset(fontCharset_ < 0 ? 1 : fontCharset_, ansiCodePage_);
    entry.name = decodeBytes(codePage, fontName_).trimmed();
    // At most 4096 distinct font numbers are kept, but a number already present may still be
    // replaced.
    if (fonts_.size() < 4096 || fonts_.count(fontIndex_)) fonts_[fontIndex_] = entry;
    fontEntryOpen_ = false;
    fontName_.clear();
  }

  // --- text ---
  void textByte(unsigned char b) {
    if (skipping()) return;
    switch (state_.dest) {
      case Dest::FontTable:
        if (b == ';') {
          // A ';' ends a font entry; name bytes beyond 256 are dropped.
          if (fontEntryOpen_) finishFontEntry();
        } else if (fontEntryOpen_ && fontName_.size() < 256) {
          fontName_.append(static_cast<char>(b));
        }
        return;
      case Dest::ColorTable:
        if (b == ';' && colors_.size() < 4096) {
          // Each ';' closes one color. A slot with no color words, like the first in "{\colortbl
          // ;\red255\green0\blue0;}", holds an invalid QColor, so index 0 means the automatic
          // color.
          colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
          colorSet_ = false;
          red_ = green_ = blue_ = 0;
        }
        return;
      case Dest::Skip: return;
      case Dest::Text: break;
    }
    if (fallbackSkip_ > 0) {
      --fallbackSkip_;
      return;
    }
    const int codePage = currentCodePage();
    // Bytes are buffered so multi-byte characters decode together: "\'b0\'a1" in a page 949 font
    // yields one character. A change of code page flushes the previous font's bytes first.
    if (!pendingBytes_.isEmpty() && codePage != pendingCodePage_) flushBytes();
    pendingCodePage_ = codePage;
    pendingBytes_.append(static_cast<char>(b));
  }

  void symbol(char16_t unit) {
    if (skipping() || state_.dest != Dest::Text) return;
    // Pending bytes come earlier in the text, so they are decoded before the symbol is appended.
    flushBytes();
    runText_.append(QChar(unit));
  }

  void flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    runText_ += decodeBytes(pendingCodePage_, pendingBytes_);
    pendingBytes_.clear();
  }

  void flushText() {
    flushBytes();
    if (runText_.isEmpty()) return;
    QString text;
    text.reserve(runText_.size());
    for (QChar c : runText_) {
      if (c == u'\r' || c == u'\n') continue;  // line ends are \par and \line, never raw bytes
      text.append(c == QChar::ParagraphSeparator ? QChar(QChar::LineSeparator) : c);
    }
    runText_.clear();
    if (text.isEmpty()) return;
    const QTextCharFormat format = formatOf(state_.ch);
    // Adjacent text with the same format merges into one run.
    if (!paragraph_.runs.empty() && paragraph_.runs.back().format == format)
      paragraph_.runs.back().text += text;
    else
      paragraph_.runs.push_back({text, format});
  }

  void endParagraph() {
    flushText();
    // The alignment and character format in force at \par apply to the whole paragraph just ended.
    paragraph_.alignment = state_.alignment;
    paragraph_.mark = formatOf(state_.ch);
    paragraphs_.push_back(std::move(paragraph_));
    paragraph_ = Paragraph{};
    sawParagraphMark_ = true;
  }

  void finish() {
    flushText();
    // The last \par of a file is the document's final paragraph mark: an empty tail after it
    // is not another paragraph.
    if (!paragraph_.runs.empty() || !sawParagraphMark_) {
      // "a\par" gives one paragraph and "a\par b" gives two. An input with neither \par nor text
      // gives one empty paragraph.
      paragraph_.alignment = state_.alignment;
      paragraph_.mark = formatOf(state_.ch);
      paragraphs_.push_back(std::move(paragraph_));
    }
  }

  const FontEntry* fontOf(const CharProps& ch) const {
    // Font -1 means the \deff font; a number missing from the table gives no entry.
    const auto it = fonts_.find(ch.font >= 0 ? ch.font : defaultFont_);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  int currentCodePage() const {
    const FontEntry* font = fontOf(state_.ch);
    // Without a font entry, bytes decode in the document's ANSI code page.
    if (!font) return ansiCodePage_;
    return RichTextFile::codePageOfCharset(font->charset < 0 ? 1 : font->charset, ansiCodePage_);
  }

  QTextCharFormat formatOf(const CharProps& ch) const {
    QTextCharFormat f;
    if (const FontEntry* font = fontOf(ch)) {
      if (!font->name.isEmpty()) f.setFontFamilies(QStringList{font->name});
      // The charset is kept on the format so Writer can write back the same \fcharset.
      if (font->charset >= 0) f.setProperty(RichTextFile::CharsetProperty, font->charset);
    }
    // \fs24 gives 12 points.
    f.setFontPointSize(ch.halfPoints / 2.0);
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    // Color index 0 and invalid table slots leave the default foreground or background.
    if (ch.color > 0 && ch.color < static_cast<int>(colors_.size()) && colors_[ch.color].isValid())
      f.setForeground(colors_[ch.color]);
    if (ch.highlight > 0 && ch.highlight < static_cast<int>(colors_.size()) && colors_[ch.highlight].isValid())
      f.setBackground(colors_[ch.highlight]);
    return f;
  }

  const QByteArray& in_;
  qsizetype pos_ = 0;
  State state_;
  std::vector<State> stack_;
  int overflowDepth_ = 0;
  int fallbackSkip_ = 0;

  int ansiCodePage_ = kWesternCodePage;
  int defaultFont_ = 0;
  std::map<int, FontEntry> fonts_;
  bool fontEntryOpen_ = false;
  int fontIndex_ = 0;
  int fontCharset_ = -1;
  QByteArray fontName_;
  std::vector<QColor> colors_;
  bool colorSet_ = false;
  int red_ = 0, green_ = 0, blue_ = 0;

  QByteArray pendingBytes_;
  int pendingCodePage_ = kWesternCodePage;
  QString runText_;
  Paragraph paragraph_;
  std::vector<Paragraph> paragraphs_;
  bool sawParagraphMark_ = false;
};

// ---------------------------------------------------------------------------------------------
// Writer

class Writer {
 public:
  // Only a reference to the document is kept, so it must outlive write.
  explicit Writer(const QTextDocument& document) : document_(document) {}

  // Blocks are gathered first because propsOf fills fonts_ and colors_, and the header must list
  // those before any text refers to them.
  QByteArray write() {
    struct WRun {
      QString text;
      Props props;
    };
    struct WParagraph {
      std::vector<WRun> runs;
      Qt::Alignment alignment;
      Props mark;
    };
    std::vector<WParagraph> paragraphs;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
      WParagraph p;
      // Only the horizontal part of the alignment is kept, for the \q words below.
      p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        QString text = fragment.text();
        // Object replacement characters have no rich-text form here and are dropped.
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) continue;
        p.runs.push_back({text, propsOf(fragment.charFormat(), text)});
      }
      // An empty paragraph keeps its block's format, so its line height survives in the \par mark.
      if (p.runs.empty()) p.mark = propsOf(block.charFormat(), QString());
      paragraphs.push_back(std::move(p));
    }

    // The header always declares code page 949 and font 0 as default. Names and text are then
    // written in each font's own code page, and charset 1 resolves to 949.
    out_ = "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset" +
              QByteArray::number(fonts_[i].charset) + ' ';
      const int codePage = RichTextFile::codePageOfCharset(fonts_[i].charset, kKoreanCodePage);
      for (qsizetype k = 0; k < fonts_[i].face.size(); ++k) {
        const QChar c = fonts_[i].face.at(k);
        // These characters would end or break the entry, so they are left out of the face name.
        if (c == u';' || c == u'{' || c == u'}' || c == u'\\') continue;
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
          out_ += static_cast<char>(c.unicode());
          continue;
        }
        const int len = c.isHighSurrogate() && k + 1 < fonts_[i].face.size() ? 2 : 1;
        const auto bytes = encodeCharacter(codePage, fonts_[i].face.mid(k, len));
        k += len - 1;
        // A character the font's code page cannot hold is written as '?'.
        if (bytes)
          appendHexBytes(*bytes);
        else
          out_ += '?';
      }
      out_ += ";}";
    }
    out_ += "}\r\n";
    if (!colors_.empty()) {
      // The leading ';' leaves slot 0 as the automatic color, which matches colorIndex's numbers
      // starting at 1.
      out_ += "{\\colortbl ;";
      for (const QColor& c : colors_)
        out_ += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                QByteArray::number(c.blue()) + ';';
      out_ += "}\r\n";
    }
    out_ += "\\viewkind4\\uc1";

    bool first = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    for (const WParagraph& p : paragraphs) {
      // \pard resets alignment to left, so left needs no further word.
      if (first || p.alignment != alignment) {
        word("pard");
        if (p.alignment == Qt::AlignHCenter) word("qc");
        else if (p.alignment == Qt::AlignRight) word("qr");
        else if (p.alignment == Qt::AlignJustify) word("qj");
        alignment = p.alignment;
        first = false;
      }
      for (const WRun& run : p.runs) {
        switchTo(run.props);
        text(run.text, RichTextFile::codePageOfCharset(fonts_[run.props.font].charset, kKoreanCodePage));
      }
      // An empty paragraph sets its mark's format before \par.
      if (p.runs.empty()) switchTo(p.mark);
      word("par");
      out_ += "\r\n";
      // The line break ends the last control word, since Reader drops raw CR and LF, so no blank
      // is needed before the next text.
      needDelimiter_ = false;
    }
    out_ += "}\r\n";
    return out_;
  }

 private:
  struct FontKey {
    QString face;
    int charset;
  };

  struct Props {
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    int highlight = 0;
  };

  // Font numbers are positions in fonts_, and the same face and charset always reuse one number.
  int fontIndex(const QString& face, int charset) {
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i].face == face && fonts_[i].charset == charset) return static_cast<int>(i);
    fonts_.push_back({face, charset});
    return static_cast<int>(fonts_.size()) - 1;
  }

  int colorIndex(const QColor& color) {
    // Rebuilding from the components drops alpha, so colors that differ only in alpha share one
    // entry. The numbers returned start at 1.
    const QColor rgb = QColor(color.red(), color.green(), color.blue());
    for (size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i] == rgb) return static_cast<int>(i) + 1;
    colors_.push_back(rgb);
    return static_cast<int>(colors_.size());
  }

  Props propsOf(const QTextCharFormat& f, const QString& text) {
    const QFont fallback = document_.defaultFont();
    // The face is taken from the first FontFamilies entry, then FontFamily, then the document's
    // default font, then "굴림".
    QString face = f.property(QTextFormat::FontFamilies).toStringList().value(0);
    if (face.isEmpty()) face = f.property(QTextFormat::FontFamily).toString();
    if (face.isEmpty()) face = fallback.family();
    if (face.isEmpty()) face = QStringLiteral("굴림");
    int charset = f.hasProperty(RichTextFile::CharsetProperty) ? f.intProperty(RichTextFile::CharsetProperty)
                                                                : FontMap::defaultCharset(face);
    // Without a stored charset, an ANSI default becomes Hangul when the text has a character that
    // code page 1252 cannot hold.
    if (!f.hasProperty(RichTextFile::CharsetProperty) && charset == FontMap::AnsiCharset &&
        !fitsCodePage(kWesternCodePage, text))
      charset = FontMap::HangulCharset;

    qreal points = 0;
    if (f.hasProperty(QTextFormat::FontPointSize)) points = f.fontPointSize();
    if (points <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
      points = f.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    if (points <= 0) points = fallback.pointSizeF() > 0 ? fallback.pointSizeF() : fallback.pixelSize() * 72.0 / 96.0;
    if (points <= 0) points = kDefaultHalfPoints / 2.0;

    Props p;
    p.font = fontIndex(face, charset);
    // 10.5 points gives \fs21; the range 1–3276 matches what Reader accepts.
    p.halfPoints = qBound(1, qRound(points * 2), 3276);
    // DemiBold and heavier count as bold.
    p.bold = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    // Only a set brush other than NoBrush gives a color; otherwise index 0, the automatic color,
    // stays.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
      p.color = colorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
      p.highlight = colorIndex(f.background().color());
    return p;
  }

  void word(const char* name, std::optional<int> param = std::nullopt) {
    out_ += '\\';
    out_ += name;
    if (param) out_ += QByteArray::number(*param);
    // A following letter or digit would join the word, so literal() adds a blank first.
    needDelimiter_ = true;
  }

  void switchTo(const Props& p) {
    const bool firstRun = !written_;
    // Color, font and size are always written for the first run. Other toggles are compared with
    // the default Props, which match Reader's defaults.
    if (firstRun || p.color != state_.color) word("cf", p.color);
    if (p.highlight != state_.highlight) word("highlight", p.highlight);
    if (p.bold != state_.bold) p.bold ? word("b") : word("b", 0);
    if (p.italic != state_.italic) p.italic ? word("i") : word("i", 0);
    if (p.underline != state_.underline) p.underline ? word("ul") : word("ulnone");
    if (p.strike != state_.strike) p.strike ? word("strike") : word("strike", 0);
    if (firstRun || p.font != state_.font) word("f", p.font);
    if (firstRun || p.halfPoints != state_.halfPoints) word("fs", p.halfPoints);
    state_ = p;
    written_ = true;
  }

  void appendHexBytes(const QByteArray& bytes) {
    static const char kHex[] = "0123456789abcdef";
    for (char b : bytes) {
      const auto v = static_cast<unsigned char>(b);
      out_ += "\\'";
      out_ += kHex[v >> 4];
      out_ += kHex[v & 15];
    }
  }

  void literal(char c) {
    if (needDelimiter_) out_ += ' ';
    needDelimiter_ = false;
    out_ += c;
  }

  void text(const QString& s, int codePage) {
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t u = s.at(i).unicode();
      if (u == u'\\' || u == u'{' || u == u'}') {
        out_ += '\\';
        out_ += static_cast<char>(u);
        // Escaped symbols end themselves, so no delimiter is needed after them.
        needDelimiter_ = false;
      } else if (u == u'\t') {
        word("tab");
      } else if (u == 0x2028) {
        word("line");
      } else if (u == 0x00A0) {
        out_ += "\\~";
        needDelimiter_ = false;
      } else if (u < 0x20) {
        // Other control characters are dropped.
        continue;
      } else if (u < 0x80) {
        literal(static_cast<char>(u));
      } else {
        const int len = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QString character = s.mid(i, len);
        i += len - 1;
        // A character the run's code page can hold is written as \'hh bytes.
        if (const auto bytes = encodeCharacter(codePage, character)) {
          appendHexBytes(*bytes);
          needDelimiter_ = false;
          continue;
        }
        for (QChar unit : character) {
          const int v = unit.unicode();
          word("u", v > 32767 ? v - 65536 : v);
          out_ += '?';  // the stand-in for readers without \u
          needDelimiter_ = false;
        }
      }
    }
  }

  const QTextDocument& document_;
  std::vector<FontKey> fonts_;
  std::vector<QColor> colors_;
  QByteArray out_;
  Props state_;
  bool written_ = false;
  bool needDelimiter_ = false;
};

}  // namespace

namespace RichTextFile {

// Maps a Windows font charset number to its code page; charset 1 (default), charset 2 (symbol) and
// unknown charsets use the given ANSI page.
int codePageOfCharset(int charset, int ansiCodePage) {
  switch (charset) {
    case 0: return kWesternCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return kKoreanCodePage;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return ansiCodePage;  // 1 DEFAULT_CHARSET, 2 SYMBOL_CHARSET and unknown sets
  }
}

// Only the "{\rtf" prefix is checked; anything else loads as plain text.
bool isRichText(const QByteArray& bytes) { return bytes.startsWith("{\\rtf"); }

void read(const QByteArray& bytes, QTextDocument* document) {
  if (!isRichText(bytes)) {
    // Plain bytes are decoded whole through AnsiText. CR LF and lone CR both become LF before
    // setPlainText.
    QString text = AnsiText::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->setPlainText(text);
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return;
  }
  Reader reader(bytes);
  fillDocument(reader.parse(), document);
}

QByteArray write(const QTextDocument& document) { return Writer(document).write(); }

bool load(const QString& path, QTextDocument* document, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  // The size check comes before readAll, so an oversized file is never read into memory.
  if (file.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("\"%1\" is too large for a text pane.").arg(path);
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A read error after a successful open is reported rather than loading partial bytes.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  read(bytes, document);
  return true;
}

bool save(const QString& path, const QTextDocument& document, QString* error) {
  // The whole file is built in memory and handed to AtomicFile::write, which reports failure
  // through error.
  return AtomicFile::write(path, write(document), error);
}

}  // namespace RichTextFile
