/*
 * Checks the rich text reader and writer by turning documents into comparable strings. describe
 * gives one line per paragraph: its alignment letter, then each run's text and format, with tabs,
 * line separators and no-break spaces shown as tags. Tests load sample files from the test data
 * folder and compare these lines. Other tests check the exact bytes the writer emits, and
 * write-then-read round trips whose second write must equal the first. The reader is also fed
 * truncated, bit-flipped and deeply nested input, and files are saved and loaded through the file
 * system with error text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richtextfile.h"
#include "support/testenv.h"

namespace {

// Reads a sample under the rtf folder of the test data. A file that will not open records a
// failure naming it, but the test still goes on: readAll then gives an empty array, and the later
// comparison fails.
QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(ORVELKAM_TEST_DATA "/rtf/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// Turns the three invisible characters the reader can produce into tags, so a failed comparison
// shows which one a run holds; for example "a\tb" becomes "a<tab>b".
QString visible(QString text) {
  text.replace(u'\t', QStringLiteral("<tab>"));
  text.replace(QChar(QChar::LineSeparator), QStringLiteral("<br>"));
  text.replace(QChar(0x00A0), QStringLiteral("<nbsp>"));
  return text;
}

// Packs a format as {family,charset,size[,flags],colour[,on background]}. Bold counts from
// DemiBold up. A foreground with no brush prints "auto", and the background appears only when one
// is set. For example {Arial,0,10,#ff0000} is Arial with charset 0, 10 pt, no flags, red text.
QString describeFormat(const QTextCharFormat& f) {
  QStringList parts;
  // Only the first font family is shown, so extra fallback families never change a description.
  parts << f.property(QTextFormat::FontFamilies).toStringList().value(0);
  // A missing charset property prints "-", which differs from an explicit 0; a later test relies
  // on this to see a charset added on save.
  parts << (f.hasProperty(RichTextFile::CharsetProperty) ? QString::number(f.intProperty(RichTextFile::CharsetProperty))
                                                          : QStringLiteral("-"));
  parts << QString::number(f.fontPointSize());
  QString flags;
  if (f.fontWeight() >= QFont::DemiBold) flags += 'b';
  if (f.fontItalic()) flags += 'i';
  if (f.fontUnderline()) flags += 'u';
  if (f.fontStrikeOut()) flags += 's';
  if (!flags.isEmpty()) parts << flags;
  parts << (f.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : f.foreground().color().name());
  if (f.background().style() != Qt::NoBrush) parts << "on" + f.background().color().name();
  return "{" + parts.join(',') + "}";
}

// One line per paragraph: its alignment, then every run with its format; an empty paragraph
// shows the format of its mark.
QStringList describe(const QTextDocument& doc) {
  QStringList lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const Qt::Alignment a = b.blockFormat().alignment();
    // Centre is tested before right and right before justify; a block with none of these flags,
    // AlignLeft included, prints L.
    QString line = a & Qt::AlignHCenter ? "C:" : a & Qt::AlignRight ? "R:" : a & Qt::AlignJustify ? "J:" : "L:";
    // A block's length counts its closing separator, so a length of 1 or less is a paragraph
    // without text. Its char format is then the only format it carries, and it is shown as the
    // mark.
    if (b.length() <= 1) line += "(mark)" + describeFormat(b.charFormat());
    for (auto it = b.begin(); !it.atEnd(); ++it)
      line += visible(it.fragment().text()) + describeFormat(it.fragment().charFormat());
    lines << line;
  }
  return lines;
}

// Reads the bytes into a fresh document each time, so no earlier content can leak into a
// description.
QStringList load(const QByteArray& bytes) {
  QTextDocument doc;
  RichTextFile::read(bytes, &doc);
  return describe(doc);
}

// The third paragraph is empty, so only its mark's format (16 pt, yellow) shows; runs in one
// paragraph keep their own flags b, i, u and s.
TEST(RichTextFile, LoadsRichEdit20FileWithItsLook) {
  const QStringList expected = {
      "C:한글{굴림,129,12,b,#ffff00} LED{Arial,0,10,#ff0000}",
      "R:가나다{바탕체,129,9,i,#00ff00} ABC{바탕체,129,9,u,#00ff00}xyz{바탕체,129,9,s,#00ff00}",
      "L:(mark){바탕체,129,16,#ffff00}",
      "L:도{굴림,129,12,#ff0000}",
  };
  EXPECT_EQ(load(fixture("richedit20_styles.rtf")), expected);
}

TEST(RichTextFile, LoadsUnicodeFallbacksAndSkipsDestinations) {
  // \uN with its \ucN stand-ins, bytes in the font's code page (949 and 1252), a font without
  // a character set (the document's code page), a lead byte followed by a plain trail byte,
  // escaped characters, pictures, style sheet, info and ignorable groups, a NUL after the end.
  const QStringList expected = {
      "L:가€★x{돋움,129,11,#ffff00}éè {a}\\<tab>b<br>c<nbsp>d{Tahoma,0,11,#ffff00}",
      "L:캚한😀{Gulim,-,11,#ffff00}",
  };
  EXPECT_EQ(load(fixture("msftedit_unicode.rtf")), expected);
}

// Input that does not look like rich text is taken as plain text: two lines, each ending in a
// newline, give three blocks, the last one empty.
TEST(RichTextFile, NonRichTextLoadsAsPlainText) {
  QTextDocument doc;
  RichTextFile::read(fixture("plain_text.lag"), &doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("안녕\nLED\n"));
  EXPECT_EQ(doc.blockCount(), 3);
}

TEST(RichTextFile, WritesTheRichEditForm) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("굴림")});
  f.setProperty(RichTextFile::CharsetProperty, 129);
  f.setFontPointSize(12);
  f.setForeground(QColor(255, 255, 0));
  c.insertText(QStringLiteral("한글 LED"), f);
  // The whole output is compared. It holds the header with code page and default languages, and a
  // one-entry font table whose name is written as escaped code-page bytes. The colour table has an
  // empty first entry, so \cf1 names the yellow. Then comes the centred paragraph (\qc) at \fs24,
  // twice the 12 point size in half-points, with the Korean text escaped and the ASCII written as
  // is.
  const QByteArray expected =
      "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042"
      "{\\fonttbl{\\f0\\fnil\\fcharset129 \\'b1\\'bc\\'b8\\'b2;}}\r\n"
      "{\\colortbl ;\\red255\\green255\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\qc\\cf1\\f0\\fs24\\'c7\\'d1\\'b1\\'db LED\\par\r\n"
      "}\r\n";
  EXPECT_EQ(RichTextFile::write(doc), expected);
}

TEST(RichTextFile, OwnFilesLoadBackIdentically) {
  QTextDocument doc;
  QTextCursor c(&doc);
  // Every flag is set explicitly, so the original document and the reloaded one describe their
  // runs the same way.
  auto fmt = [](const char* face, int charset, qreal pt, QColor colour) {
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8(face)});
    f.setProperty(RichTextFile::CharsetProperty, charset);
    f.setFontPointSize(pt);
    // An invalid QColor leaves the foreground unset, which describe prints as auto.
    if (colour.isValid()) f.setForeground(colour);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
  };
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  QTextBlockFormat left;
  left.setAlignment(Qt::AlignLeft);
  QTextBlockFormat justify;
  justify.setAlignment(Qt::AlignJustify);
  c.setBlockFormat(right);
  QTextCharFormat bold = fmt("굴림체", 129, 9, Qt::red);
  bold.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("굵게 ☎★"), bold);
  QTextCharFormat mixed = fmt("Arial", 0, 10.5, Qt::green);
  mixed.setFontItalic(true);
  mixed.setFontUnderline(true);
  mixed.setBackground(Qt::yellow);
  // The text holds the characters the writer must escape ({, } and \) next to characters outside
  // Latin-1.
  c.insertText(QStringLiteral("é€ {x}\\ ★한"), mixed);
  // insertBlock opens a new paragraph with this char format; the next insertBlock follows at once,
  // so this left-aligned paragraph stays empty and shows only its 28 pt mark.
  c.insertBlock(left, fmt("궁서", 129, 28, QColor()));
  c.insertBlock(justify, fmt("바탕", 129, 12, QColor()));
  QTextCharFormat strike = fmt("바탕", 129, 12, Qt::yellow);
  strike.setFontStrikeOut(true);
  // A tab, a line separator, a character outside the BMP and a trailing no-break space must each
  // survive writing and reading.
  c.insertText(QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c😀d") + QChar(0x00A0), strike);
  c.insertText(QStringLiteral("plain"), fmt("Courier New", 0, 8, QColor()));

  const QByteArray first = RichTextFile::write(doc);
  QTextDocument again;
  RichTextFile::read(first, &again);
  EXPECT_EQ(describe(again), describe(doc));
  // Writing the reloaded document must give the very same bytes, so repeated saves do not drift.
  EXPECT_EQ(RichTextFile::write(again), first);
}

TEST(RichTextFile, WindowsFilesSurviveOurSave) {
  // Samples from other programs must keep their look after one write and one read.
  for (const char* name : {"richedit20_styles.rtf", "msftedit_unicode.rtf"}) {
    QTextDocument doc;
    RichTextFile::read(fixture(name), &doc);
    QTextDocument again;
    RichTextFile::read(RichTextFile::write(doc), &again);
    QStringList before = describe(doc);
    // A font without a character set gets one when we write it.
    before.replaceInStrings(QStringLiteral("{Gulim,-,"), QStringLiteral("{Gulim,129,"));
    EXPECT_EQ(describe(again), before) << name;
  }
}

// With no charset property on any run, the writer chooses one from the face name and the text. A
// Hangul face name, or Hangul text under a Latin name, gives \fcharset129. A Latin name with ASCII
// text gives \fcharset0.
TEST(RichTextFile, ChoosesACharacterSetWhenTheDocumentGivesNone) {
  struct Case {
    const char* face;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"굴림", "abc", "\\fcharset129 \\'b1\\'bc\\'b8\\'b2;"},
      {"Arial", "abc", "\\fcharset0 Arial;"},
      {"Arial", "한", "\\fcharset129 Arial;"},
  };
  for (const Case& k : cases) {
    QTextDocument doc;
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8(k.face)});
    QTextCursor(&doc).insertText(QString::fromUtf8(k.text), f);
    EXPECT_TRUE(RichTextFile::write(doc).contains(k.expected)) << k.face << " " << k.text;
  }
}

// Only survival is checked. Every prefix of each sample, from empty to whole, is read. Then every
// seventh byte is XORed with 0x5A, cumulatively, so each later read sees more damage.
TEST(RichTextFile, DamagedInputNeverBreaksTheReader) {
  for (const char* name : {"richedit20_styles.rtf", "msftedit_unicode.rtf"}) {
    const QByteArray whole = fixture(name);
    for (qsizetype n = 0; n <= whole.size(); ++n) {
      QTextDocument doc;
      RichTextFile::read(whole.left(n), &doc);
    }
    QByteArray flipped = whole;
    for (qsizetype i = 0; i < flipped.size(); i += 7) {
      flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
      QTextDocument doc;
      RichTextFile::read(flipped, &doc);
    }
  }
  QTextDocument doc;
  // 200000 nested groups check that nesting depth is bounded.
  RichTextFile::read("{\\rtf1" + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}'), &doc);
  EXPECT_EQ(doc.toPlainText(), QString());  // text nested too deep is dropped, not a crash
  RichTextFile::read("{\\rtf1\\f99999999999\\fs-5\\cf77\\u99999999?\\'zz\\ucx ok}", &doc);
  EXPECT_TRUE(doc.toPlainText().endsWith(QStringLiteral("ok")));
}

class RichTextFileOnDisk : public testenv::ProgramFolderTest {};

TEST_F(RichTextFileOnDisk, SavesAndLoadsFiles) {
  QTextDocument doc;
  RichTextFile::read(fixture("richedit20_styles.rtf"), &doc);
  QString error;
  ASSERT_TRUE(RichTextFile::save(path("a.lag"), doc, &error)) << error.toStdString();
  QTextDocument back;
  ASSERT_TRUE(RichTextFile::load(path("a.lag"), &back, &error));
  EXPECT_EQ(describe(back), describe(doc));

  EXPECT_FALSE(RichTextFile::load(path("missing.lag"), &back, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(describe(back), describe(doc));  // a failed load leaves the document alone
  // A save into a folder that does not exist must fail.
  EXPECT_FALSE(RichTextFile::save(path("no/such/folder/a.lag"), doc, &error));
}

}  // namespace
