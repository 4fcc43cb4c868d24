// The message-text conversion against a model: the straightforward form of the conversion (each
// sequence and line break found again from the start of the text, each page fill inserted in
// place) is kept here as the model, and the program's conversion must give the same bytes for
// hand-picked texts and for many generated ones.
#include <gtest/gtest.h>

#include <random>

#include "servertext/serverconvert.h"

namespace {

using servertext::ConvertedText;
using servertext::ConvertServerText;

namespace model {

// Only a slash followed by one of R, r, G, g, Y or y counts; "/X" and a lone "/" are not colour
// sequences.
bool IsColour(const QByteArray& x) {
  return x.size() == 2 && x[0] == '/' && QByteArray("RrGgYy").contains(x[1]);
}

// Maps a colour code to its digit; Y and y fall to the default '3', the same digit that text
// before any colour sequence gets.
char ColourDigit(char code) {
  switch (code) {
    case 'R':
    case 'r':
      return '1';
    case 'G':
    case 'g':
      return '2';
    default:
      return '3';
  }
}

// Every pass searches from the start and removes CR CR LF before CR LF, so removals can join new
// pairs: "\r\r\r\n" loses its last three bytes and keeps one CR, while a lone CR or LF stays.
void RemoveLineBreaks(QByteArray& text) {
  for (;;) {
    qsizetype at = text.indexOf("\r\r\n");
    if (at >= 0) {
      text.remove(at, 3);
      continue;
    }
    at = text.indexOf("\r\n");
    if (at < 0) return;
    text.remove(at, 2);
  }
}

// Cuts every trailing byte at or below 32 (blank, tab, CR, LF, NUL) but keeps such bytes inside
// the text.
QByteArray TrimRightControls(const QByteArray& text) {
  qsizetype n = text.size();
  while (n > 0 && static_cast<uint8_t>(text[n - 1]) <= 32) --n;
  return text.left(n);
}

// D becomes the shown data and C keeps the colour sequences for the colour pass; each pass handles
// the first slash in D and stops at the first slash that starts no known sequence, so later
// sequences stay as text.
ConvertedText Convert(const QByteArray& text, int P) {
  QByteArray D = text;
  QByteArray C = text;
  for (qsizetype handled = 0; handled < D.size(); ++handled) {
    const qsizetype slash = D.indexOf('/');
    // With no slash left, x is the text's first two bytes, which cannot match any sequence, so the
    // loop ends.
    const qsizetype at = slash >= 0 ? slash : 0;
    const QByteArray x = D.mid(at, 2);
    // "//" becomes '|' so the same slash is not found again; '|' turns back into '/' after the
    // loop, and so does any '|' the text already had ("A|B" gives "A/B").
    if (x == "//") {
      D.replace(D.indexOf("//"), 2, "|");
      C.replace(C.indexOf("//"), 2, "|");
    } else if (x == "/N" || x == "/n") {
      // The fill pads to the next page start counted from the sequence's place in D: with P = 24,
      // at 3 gives 21 blanks, at 0 or 24 gives a whole page of 24.
      const qsizetype k = P - (at % P);
      D.remove(at, 2);
      D.insert(at, QByteArray(k, ' '));
      // C gets the same fill at its first matching sequence, so colour positions stay lined up
      // with D; line breaks are still in both texts at this point, so they count towards the page
      // position.
      const qsizetype inC = C.indexOf(x);
      if (inC >= 0) {
        C.insert(inC, QByteArray(k, ' '));
        C.remove(inC + k, 2);
      }
    } else if (IsColour(x)) {
      // Colour sequences leave only D; C keeps them for the colour pass below.
      D.remove(at, 2);
    } else {
      break;
    }
  }
  D.replace('|', '/');
  RemoveLineBreaks(D);
  RemoveLineBreaks(C);

  // Each run of C before the next colour sequence takes the current digit: "/RAB/GCD" adds nothing
  // then sets '1', adds "11" then sets '2', and the last "CD" adds "22", giving "1122".
  QByteArray K;
  char c = '3';
  for (qsizetype round = 0, rounds = C.size(); round < rounds; ++round) {
    const qsizetype q = C.indexOf('/');
    if (q < 0) {
      K.append(C.size(), c);
      break;
    }
    const QByteArray y = C.mid(q, 2);
    // A slash that is not a colour sequence ends the pass; positions past K keep the default 3 set
    // below.
    if (!IsColour(y)) break;
    K.append(q, c);
    C.remove(0, q + 2);
    c = ColourDigit(y[1]);
  }

  // The length is the trimmed data rounded up to whole pages: 25 bytes with P = 24 give 48, and no
  // data (a text of only "/R") gives 0.
  const qsizetype l0 = TrimRightControls(D).size();
  ConvertedText out;
  out.n = static_cast<int>((l0 + P - 1) / P * P);
  out.colours = QByteArray(out.n, '\3');
  // Digits become the byte values 1 to 3; colours past the message length are dropped.
  for (qsizetype i = 0; i < std::min<qsizetype>(K.size(), out.n); ++i) out.colours[i] = static_cast<char>(K[i] - '0');
  // NUL bytes in D and every byte past the trimmed length are left as blanks.
  out.data = QByteArray(out.n, ' ');
  for (qsizetype i = 0; i < l0; ++i)
    if (D[i] != '\0') out.data[i] = D[i];
  return out;
}

}  // namespace model

// Printable form of a text for failure messages.
std::string Shown(const QByteArray& text) {
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<uint8_t>(ch);
    // Bytes outside 0x21 to 0x7E, and the backslash, are written as \xNN, so blanks, line breaks
    // and NULs show in a failure message.
    if (b >= 0x21 && b < 0x7F && b != '\\') {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

void ExpectSame(const QByteArray& text, int P) {
  const ConvertedText want = model::Convert(text, P);
  const ConvertedText got = ConvertServerText(text, P);
  // With no limit given, the conversion must never report the text as too long.
  EXPECT_FALSE(got.tooLong) << Shown(text) << " P=" << P;
  EXPECT_EQ(got.n, want.n) << Shown(text) << " P=" << P;
  EXPECT_EQ(got.data, want.data) << Shown(text) << " P=" << P;
  EXPECT_EQ(got.colours, want.colours) << Shown(text) << " P=" << P;
}

// With a limit: too long exactly when the model's message is longer, else the same bytes.
void ExpectSameWithin(const QByteArray& text, int P, int maxCount) {
  const ConvertedText want = model::Convert(text, P);
  const ConvertedText got = ConvertServerText(text, P, maxCount);
  const std::string where = Shown(text) + " P=" + std::to_string(P) + " max=" + std::to_string(maxCount);
  // The model has no limit, so the too-long verdict is checked against its length; exactly equal
  // to the limit is still accepted, and a refused text carries no data or colours.
  ASSERT_EQ(got.tooLong, want.n > maxCount) << where;
  if (got.tooLong) {
    EXPECT_TRUE(got.data.isEmpty() && got.colours.isEmpty()) << where;
    return;
  }
  EXPECT_EQ(got.n, want.n) << where;
  EXPECT_EQ(got.data, want.data) << where;
  EXPECT_EQ(got.colours, want.colours) << where;
}

// The texts put each rule at page edges (23, 24 and 47 bytes against P = 24), mix line breaks with
// sequences, and include NULs and double-byte characters.
TEST(ServerConvertModelTest, HandPickedTextsGiveTheModelsBytes) {
  const QByteArray x23(23, 'x'), x24(24, 'x'), x47(47, 'x');
  const QByteArray ga("\xB0\xA1"), na("\xB3\xAA");  // two double-byte characters
  const QByteArray trailN("\x81\x4E");             // a double-byte character whose second byte is 'N'
  const QByteArray texts[] = {
      "",
      "A",
      "/",
      "A/",
      "AB//",
      "//",
      "///",
      "////",
      "/N",
      "/n",
      "A/N",
      "/N/N/N",
      "/NA/NB/nC",
      x23 + "/NB",
      x24 + "/NB",
      x47 + "/NB",
      x23 + "\r\n/NB",
      "/R",
      "/r",
      "/G",
      "/g",
      "/Y",
      "/y",
      "/RAB/GCD",
      "AB/RCD",
      "/R/G/Y/RABC",
      "/R/R/R/RA",
      "/R/R/R/R/R/RAB",
      "/N/R/R/R",
      "AB/XCD/RE",
      "/X",
      "A|B",
      "A|B//C|",
      "AB\r\nCD",
      "A\r\r\nB",
      "A\rB",
      "A\nB",
      "A\n\rB",
      "\r\n",
      "\r\r\n",
      "\r\r\r\n\n",
      "\r\r\r\r\n\n\n",
      "A\r\r\r\nB\r\n\r\nC",
      "A/R\r\nB",
      "/\r\nR",
      "\r/R\nA",
      "A/\r\nNB",
      "/N\r\n/N\r\n",
      "A/R B/G\r\n",
      "AB   ",
      "AB  /N  ",
      "A\tB/N\t",
      QByteArray("A\0B/NC", 6),
      QByteArray("/N\0", 3),
      ga + "/N" + na,
      ga + na + "/R" + ga,
      "/" + ga,
      ga + "/",
      ga + "//" + na,
      trailN + "/N" + trailN,
      "/" + trailN,
      x23 + ga + "/N" + na,
      ga + "\r\n" + na + "/GX",
      "A/NB/",
      "A/GB/N",
      "A//N",
      "A/N/",
      "/N//R/X/N",
  };
  for (const QByteArray& text : texts) {
    // With P = 1 every fill is one blank; the limits sit around one and two 24-byte pages.
    for (int P : {1, 2, 3, 24, 64}) {
      ExpectSame(text, P);
      for (int maxCount : {0, 1, 23, 24, 47, 48, 49}) ExpectSameWithin(text, P, maxCount);
    }
  }
}

TEST(ServerConvertModelTest, GeneratedTextsGiveTheModelsBytes) {
  // Short texts keep the model fast. Made of single bytes weighted towards the ones the
  // conversion looks at, and made mostly of whole sequences, so that the handling goes deep.
  static const char* const bytes[] = {"/", "/", "/", "/", "/", "/", "N", "N", "n", "R", "r", "G", "g", "Y", "y", "X",
                                      "A", "|", "\r", "\r", "\r", "\n", "\n", " ", " ", "\t", "\xB0", "\xA1", "\x81"};
  static const char* const sequences[] = {"//", "/N", "/n", "/R", "/g", "/Y", "A", "B", "|", " ",
                                          "\r", "\n", "\r\n", "\r\r\n", "\xB0\xA1", "/X", "/"};
  const struct {
    const char* const* pieces;
    int count;
    int most;  // pieces in a text
  } kinds[] = {{bytes, static_cast<int>(std::size(bytes)), 40},
               {sequences, static_cast<int>(std::size(sequences)), 30}};
  const int pages[] = {1, 2, 3, 5, 24};
  // A fixed seed makes every run generate the same texts.
  std::mt19937 rng(4646);
  for (const auto& kind : kinds) {
    std::uniform_int_distribution<int> pick(0, kind.count - 1), length(0, kind.most);
    // Stops at the first failure, so one broken rule does not flood the output with thousands of
    // messages.
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
      QByteArray text;
      for (int i = length(rng); i > 0; --i) text += kind.pieces[pick(rng)];
      // Page sizes cycle through five values and limits through 0 to 60.
      ExpectSame(text, pages[round % 5]);
      ExpectSameWithin(text, pages[round % 5], round % 61);
    }
  }
}

}  // namespace
