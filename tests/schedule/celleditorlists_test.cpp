// What the schedule grid's in-place editors offer and refuse, the effect and direction rules,
// and how the grid draws its cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "schedule/celleditorlists.h"
#include "schedule/effectrules.h"
#include "schedule/schedulecelldraw.h"
#include "schedulefixtures.h"
#include "textimage/textimagelayout.h"

namespace {

using schedtest::EnglishVocabulary;
using schedtest::KoreanVocabulary;
using D = EffectDirection;
using E = EffectKind;

// Tests of what the schedule grid's in-place editors offer for each column, refuse to open for,
// how wide they are drawn, the default and allowed direction for each effect, and how grid cells
// are drawn. The list builders (content kinds, effects, directions, speeds, stay times) get a
// vocabulary, editor settings and sometimes a zone and screen kind, and return EditorItem pairs of
// caption and value; valuesOf and ints turn these and enum lists into plain int vectors so they
// can be compared. Each returned caption is checked against the vocabulary's name table at its
// value. The drawing tests paint a cell on a white image and look for dark pixels to find where
// the text landed.
std::vector<int> valuesOf(const std::vector<EditorItem>& items) {
  std::vector<int> out;
  for (const EditorItem& item : items) out.push_back(item.Value);
  return out;
}

template <typename T>
std::vector<int> ints(std::initializer_list<T> values) {
  std::vector<int> out;
  for (T v : values) out.push_back(static_cast<int>(v));
  return out;
}

TEST(CellEditorLists, ContentKindsFollowTheCountSettings) {
  struct Case {
    const char* what;
    CellEditorSettings settings;
    std::vector<int> kinds;
  };
  CellEditorSettings defaults;
  CellEditorSettings infoImages = defaults;
  infoImages.SendInforImage = 1;
  CellEditorSettings noQidr = defaults;
  noQidr.QIDRType = 0;
  CellEditorSettings multi2 = defaults;
  multi2.FlagMultiComm = 2;
  CellEditorSettings measures = defaults;
  measures.FileTypeCount = 0;
  measures.InfoFileCount = 0;
  measures.MeasFileCount = 2;
  measures.MessageCount = 3;
  // Each case lists the kind values offered, in order; with no file, information or measurement
  // counts, only the measurement and message kinds 25, 26 and 50 to 52 remain.
  const Case cases[] = {
      {"defaults", defaults, {0, 3, 4, 20, 21, 22, 50}},
      {"SendInforImage 1", infoImages, {0, 3, 4}},
      {"QIDRType 0", noQidr, {0, 3, 20, 21, 22, 50}},
      {"FlagMultiComm 2", multi2, {0, 3, 20, 21, 22, 50}},
      {"measurements and messages", measures, {25, 26, 50, 51, 52}},
  };
  const ScheduleVocabulary v = EnglishVocabulary();
  for (const Case& c : cases) {
    const auto items = ContentKindChoices(v, c.settings);
    EXPECT_EQ(valuesOf(items), c.kinds) << c.what;
    for (const EditorItem& item : items) EXPECT_EQ(item.Text, v.FileTypeNames[item.Value]) << c.what;
  }
}

TEST(CellEditorLists, EffectsByZoneLimitsAndScreenKind) {
  struct Case {
    int zone;
    int multiComm;
    bool hori, vert;
    std::optional<int> screenKind;
    std::vector<int> effects;
  };
  // Zone, multi-comm flag, the horizontal and vertical limits and an optional screen kind choose
  // the effects. Random is offered only in zone 0 with no limit and multi-comm 0, Test only in
  // zone 0, and Shift drops out when both limits are set for zones 0 and 1.
  const Case cases[] = {
      {0, 0, false, false, {}, ints({E::NoEffect, E::Random, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink, E::Test})},
      {0, 1, false, false, {}, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink, E::Test})},
      {0, 0, true, false, {}, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink, E::Test})},
      {0, 0, false, true, {}, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink, E::Test})},
      {0, 0, true, true, {}, ints({E::NoEffect, E::Wipe, E::Blind, E::Curtain, E::Blink, E::Test})},
      {1, 0, false, false, {}, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink})},
      {1, 0, true, true, {}, ints({E::NoEffect, E::Wipe, E::Blind, E::Curtain, E::Blink})},
      {2, 0, true, true, {}, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink})},
      {0, 0, false, false, 4, ints({E::NoEffect, E::Shift, E::Wipe, E::Blink})},
      {1, 0, false, false, 5, ints({E::NoEffect, E::Shift, E::Wipe, E::Blink})},
      {1, 0, false, false, 3, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink})},
      {2, 0, false, false, 4, ints({E::NoEffect, E::Shift, E::Wipe, E::Blind, E::Curtain, E::Blink})},
  };
  // The Korean vocabulary is used, so the captions are checked against that language's effect
  // names.
  const ScheduleVocabulary v = KoreanVocabulary();
  for (const Case& c : cases) {
    CellEditorSettings s;
    s.FlagMultiComm = c.multiComm;
    s.LimitHoriEffect = c.hori;
    s.LimitVertEffect = c.vert;
    const auto items = EffectChoices(v, s, c.zone, c.screenKind);
    EXPECT_EQ(valuesOf(items), c.effects) << "zone " << c.zone << " multi " << c.multiComm << " limits " << c.hori
                                          << c.vert << " screen " << c.screenKind.value_or(-1);
    for (const EditorItem& item : items) EXPECT_EQ(item.Text, v.EffectNames[item.Value]);
  }
}

TEST(CellEditorLists, DirectionsByTheZonesEffect) {
  const ScheduleVocabulary v = EnglishVocabulary();
  const std::vector<int> oneToEight = ints({D::Up, D::Down, D::Left, D::Right, D::ClearUp, D::ClearDown, D::ClearLeft, D::ClearRight});
  const std::vector<int> fiveToEight = ints({D::ClearUp, D::ClearDown, D::ClearLeft, D::ClearRight});
  struct Case {
    int zone;
    QString effectText;
    bool hori, vert;
    std::optional<int> screenKind;
    std::vector<int> directions;
  };
  // The effect is given as the cell text, so unknown text ("XXXX") and empty text are covered too;
  // zones above 0 often get only the Clear directions.
  const Case cases[] = {
      {0, "Shift", true, false, {}, ints({D::Up, D::Down, D::ClearUp, D::ClearDown})},
      {0, "Shift", false, true, {}, ints({D::Left, D::Right, D::ClearLeft, D::ClearRight})},
      {0, "Shift", true, true, {}, {}},
      {1, "Shift", true, false, {}, ints({D::ClearUp, D::ClearDown})},
      {2, "Shift", true, true, {}, fiveToEight},
      {0, "Wipe", true, true, {}, oneToEight},
      {1, "Wipe", false, false, {}, fiveToEight},
      {1, "Wipe", false, false, 4, oneToEight},
      {0, "Test", false, false, {}, ints({D::Up, D::Down, D::Left, D::Right})},
      {1, "Test", false, false, {}, fiveToEight},
      {0, "Blink", false, false, {}, ints({D::NoDir, D::Reverse, D::Red, D::Green})},
      {2, "NoEffect", false, false, {}, ints({D::None, D::ClearNone})},
      {0, "Curtain", false, false, {}, ints({D::HoriSide, D::HoriCenter, D::VertSide, D::VertCenter})},
      {0, "Random", false, false, {}, ints({D::NoDir})},
      {1, "Fade", false, false, {}, ints({D::NoDir})},
      {0, "XXXX", false, false, {}, oneToEight},
      {2, "", false, false, {}, fiveToEight},
  };
  for (const Case& c : cases) {
    CellEditorSettings s;
    s.LimitHoriEffect = c.hori;
    s.LimitVertEffect = c.vert;
    // The zone 1 effect cell is built from the text alone, with no value.
    const auto items = DirectionChoices(v, s, c.zone, {c.effectText, {}}, c.screenKind);
    EXPECT_EQ(valuesOf(items), c.directions) << c.zone << " " << c.effectText.toStdString();
    for (const EditorItem& item : items) EXPECT_EQ(item.Text, v.DirectionNames[item.Value]);
  }
}

TEST(CellEditorLists, EffectDirectionRules) {
  struct Case {
    E effect;
    D byDefault;
    D withLimitHori;
  };
  // For each effect: its default direction without and with the horizontal limit; only Shift
  // differs, moving from ClearLeft to ClearUp.
  const Case cases[] = {
      {E::NoEffect, D::None, D::None},       {E::Random, D::NoDir, D::NoDir},
      {E::Shift, D::ClearLeft, D::ClearUp},  {E::Wipe, D::ClearUp, D::ClearUp},
      {E::Blind, D::ClearRight, D::ClearRight}, {E::Curtain, D::HoriCenter, D::HoriCenter},
      {E::Blink, D::NoDir, D::NoDir},        {E::Equalizer, D::NoDir, D::NoDir},
      {E::Scroll, D::Line5, D::Line5},       {E::Test, D::Left, D::Left},
  };
  for (const Case& c : cases) {
    const int e = static_cast<int>(c.effect);
    EXPECT_EQ(EffectDirectionRules::DefaultDirection(e, false), static_cast<int>(c.byDefault)) << e;
    EXPECT_EQ(EffectDirectionRules::DefaultDirection(e, true), static_cast<int>(c.withLimitHori)) << e;
    // Each default must also be allowed for its effect, and In and Out must be allowed for none of
    // them.
    EXPECT_TRUE(EffectDirectionRules::Allows(e, EffectDirectionRules::DefaultDirection(e, false))) << e;
    EXPECT_TRUE(EffectDirectionRules::Allows(e, EffectDirectionRules::DefaultDirection(e, true))) << e;
    EXPECT_FALSE(EffectDirectionRules::Allows(e, static_cast<int>(D::In))) << e;
    EXPECT_FALSE(EffectDirectionRules::Allows(e, static_cast<int>(D::Out))) << e;
  }
  // An effect of -1 has no default (-1 back) and an empty allowed list.
  EXPECT_EQ(EffectDirectionRules::DefaultDirection(-1, false), -1);
  EXPECT_TRUE(EffectDirectionRules::Allowed(-1).empty());
  EXPECT_TRUE(EffectDirectionRules::Allows(static_cast<int>(E::NoEffect), static_cast<int>(D::ClearNone)));
  EXPECT_TRUE(EffectDirectionRules::Allows(static_cast<int>(E::Blink), static_cast<int>(D::Green)));
  EXPECT_FALSE(EffectDirectionRules::Allows(static_cast<int>(E::Curtain), static_cast<int>(D::Left)));
  EXPECT_TRUE(EffectDirectionRules::Allows(static_cast<int>(E::Test), static_cast<int>(D::Left)));
}

TEST(CellEditorLists, SpeedAndStayTimeChoices) {
  const auto speeds = SpeedChoices(EnglishVocabulary());
  // Speeds run from Max(0) to Min(250) in 17 steps, with 15 at index 6.
  ASSERT_EQ(speeds.size(), 17u);
  EXPECT_EQ(speeds.front(), (EditorItem{"Max(0)", 0}));
  EXPECT_EQ(speeds[6], (EditorItem{"15", 15}));
  EXPECT_EQ(speeds.back(), (EditorItem{"Min(250)", 250}));
  EXPECT_EQ(SpeedChoices(KoreanVocabulary()).front().Text, QString::fromUtf8("가장빠름(0)"));
  const auto stays = StayTimeChoices();
  // Stay times run to 32400 s in 20 steps; from 120 onward the caption adds minutes or hours.
  ASSERT_EQ(stays.size(), 20u);
  EXPECT_EQ(stays[10], (EditorItem{"90", 90}));
  EXPECT_EQ(stays[11], (EditorItem{"120(2Min)", 120}));
  EXPECT_EQ(stays.back(), (EditorItem{"32400(9Hour)", 32400}));
}

TEST(CellEditorLists, Refusals) {
  const ScheduleVocabulary en = EnglishVocabulary();
  const ScheduleVocabulary ko = KoreanVocabulary();
  // Grid layout for three zones with the display time column: column 1 is the content, then effect
  // and direction for each zone, then speed, stay and the window column 10.
  const auto layout = ScheduleGridLayout::For(3, true);
  const GridColumn effect1 = layout.column(2), direction1 = layout.column(3), effect2 = layout.column(4),
                   direction3 = layout.column(7), speed = layout.column(8), stay = layout.column(9),
                   content = layout.column(1), window = layout.column(10);
  const GridCell noEffect = EffectCell(en, 0), none = DirectionCell(en, 23), notUsedEn = EffectCell(en, -1);
  const GridCell scroll = EffectCell(en, 8), shift = EffectCell(en, 2);
  struct Case {
    const char* what;
    const ScheduleVocabulary* v;
    GridColumn column;
    QString name;
    GridCell cell;
    GridCell zone1Effect;
    bool refused;
  };
  // A case is refused when the column's editor must not open for that row's content name, cell and
  // zone 1 effect: a blank name, an animation name, a cell not in use, or a direction after
  // Scroll.
  const Case cases[] = {
      {"content never", &en, content, "", {}, {}, false},
      {"window never", &en, window, "", {}, {}, false},
      {"effect 1 blank name", &en, effect1, " ", noEffect, noEffect, true},
      {"effect 1 animation", &en, effect1, "a.ORVEL  ", noEffect, noEffect, true},
      {"effect 1 not in use", &en, effect1, "a.lag", notUsedEn, notUsedEn, true},
      {"effect 1 scroll", &en, effect1, "a.lag", scroll, scroll, true},
      {"effect 1 picture", &en, effect1, "a.bmp", shift, shift, false},
      {"direction 1 blank name opens", &en, direction1, "", none, noEffect, false},
      {"direction 1 English None is a direction", &en, direction1, "a.lag", none, noEffect, false},
      {"direction 1 Korean None", &ko, direction1, "a.lag", DirectionCell(ko, 23), EffectCell(ko, 0), false},
      {"direction 1 not in use", &ko, direction1, "a.lag", DirectionCell(ko, -1), EffectCell(ko, -1), true},
      {"direction 1 typed not-in-use text", &en, direction1, "a.lag", {"None ", {}}, noEffect, false},
      {"direction 1 after scroll", &en, direction1, "a.lag", DirectionCell(en, 22), scroll, true},
      {"direction 1 animation", &en, direction1, "a.ovl", none, noEffect, true},
      {"effect 2 bmp", &en, effect2, "a.Bmp", noEffect, noEffect, true},
      {"effect 2 jpg", &en, effect2, "a.jpg", noEffect, noEffect, false},
      {"effect 2 not in use", &en, effect2, "a.jpg", notUsedEn, noEffect, true},
      {"direction 3 not in use", &en, direction3, "a.jpg", DirectionCell(en, -1), noEffect, true},
      {"direction 3 blank", &en, direction3, "", DirectionCell(en, 5), noEffect, true},
      {"speed blank", &en, speed, "", {"20", 20}, noEffect, true},
      {"speed", &en, speed, "a.ovl", {"20", 20}, noEffect, false},
      {"stay blank", &en, stay, " ", {"2", 2}, noEffect, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellEditorRefused(*c.v, c.column, c.name, c.cell, c.zone1Effect), c.refused) << c.what;
}

// RowScreenKind reads the screen kind from the .rbc layout that sits next to the row's text image.
TEST(CellEditorLists, ScreenKindOfTheRowsTextImage) {
  QTemporaryDir dir;
  auto writeLayout = [&](const QString& name, int kind) {
    TextImageLayout layout;
    layout.ScreenKind = static_cast<uint8_t>(kind);
    QFile f(dir.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(layout.toBytes());
  };
  writeLayout("x.rbc", 4);
  writeLayout("Info.01-y.rbc", 5);
  QFile shortFile(dir.path() + "/short.rbc");
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  // An 11-byte file, too short for a whole layout, whose last byte is 2.
  shortFile.write(QByteArray(10, '\0') + QByteArray(1, '\2'));
  shortFile.close();
  const ScheduleVocabulary v = EnglishVocabulary();
  EXPECT_EQ(RowScreenKind(v, "x.lag", dir.path(), true), 4);
  // The Info.01- prefix is stripped and trailing blanks are ignored, so the layout read is x.rbc;
  // with the last argument false the whole name is used instead.
  EXPECT_EQ(RowScreenKind(v, "Info.01-x.bzp  ", dir.path(), true), 4);
  EXPECT_EQ(RowScreenKind(v, "Info.01-x.BZP", dir.path(), false), std::nullopt);  // the whole name: no Info.01-x.rbc
  EXPECT_EQ(RowScreenKind(v, "Info.01-y.bzp", dir.path(), false), 5);
  EXPECT_EQ(RowScreenKind(v, "Message01:x.lag", dir.path(), true), 4);
  // A picture name gives no screen kind, and neither does a missing layout or a name that climbs
  // out of the folder.
  EXPECT_EQ(RowScreenKind(v, "x.jpg", dir.path(), true), std::nullopt);
  EXPECT_EQ(RowScreenKind(v, "missing.lag", dir.path(), true), std::nullopt);
  // A layout file too short to hold its screen kind gives 0 rather than no value.
  EXPECT_EQ(RowScreenKind(v, "short.lag", dir.path(), true), 0);
  EXPECT_EQ(RowScreenKind(v, "../x.lag", dir.path(), true), std::nullopt);
  // A row made under the other language's kind names.
  EXPECT_EQ(RowScreenKind(v, QString::fromUtf8("정보문구03-x.bzp"), dir.path(), true), 4);
  EXPECT_EQ(RowScreenKind(KoreanVocabulary(), "Info.01-x.bzp", dir.path(), true), 4);
  // Another language's message name is no prefix: the text image is named so itself.
  writeLayout("Message01 x.rbc", 5);
  // Here the Korean vocabulary does not treat "Message01 " as a prefix, so the whole name's own
  // layout (kind 5) is read; the English one strips it and reads x.rbc (kind 4).
  EXPECT_EQ(RowScreenKind(KoreanVocabulary(), "Message01 x.lag", dir.path(), true), 5);
  EXPECT_EQ(RowScreenKind(v, "Message01 x.lag", dir.path(), true), 4);
}

TEST(CellEditorLists, WidthFromTheLongestCaptionInCodePageBytes) {
  const auto layout = ScheduleGridLayout::For(1, false);
  // The Korean caption is six syllables, 12 bytes in code page 949, the same byte count as
  // "32400(9Hour)".
  const std::vector<EditorItem> korean = {{QString::fromUtf8("삭제후오른쪽"), 8}, {"Up", 1}};  // 12 bytes
  // With 60 and 200 the 12-byte caption gives 135; when the first bound is 300 the width is 300.
  EXPECT_EQ(CellEditorWidth(layout.column(3), 1, korean, 60, 200), 135);
  EXPECT_EQ(CellEditorWidth(layout.column(3), 1, korean, 300, 200), 300);
  const auto speeds = SpeedChoices(EnglishVocabulary());  // "Min(250)": 8 bytes
  // The 8-byte speed caption gives 85 with a last argument of 50 and 190 with 200, so that
  // argument changes the result.
  EXPECT_EQ(CellEditorWidth(layout.column(4), 1, speeds, 60, 50), 85);
  EXPECT_EQ(CellEditorWidth(layout.column(4), 1, speeds, 60, 200), 190);
  const auto stays = StayTimeChoices();  // "32400(9Hour)": 12 bytes
  EXPECT_EQ(CellEditorWidth(layout.column(5), 1, stays, 60, 50), 130);
  // The same 12-byte stay caption gives 125 in a two-zone layout's column 7, 5 less than the 130
  // of the one-zone column 5.
  EXPECT_EQ(CellEditorWidth(ScheduleGridLayout::For(2, false).column(7), 2, stays, 60, 50), 125);
}

// Rows of the image that hold any dark pixel.
std::pair<int, int> inkRows(const QImage& image, const QRect& area) {
  // -1 in both halves means no row of the area holds a pixel whose grey is below 128.
  int first = -1, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// Same as inkRows but over columns, and always over the whole image.
std::pair<int, int> inkColumns(const QImage& image) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Paints one cell with black text onto a white image of the given size; a row of 0 draws it as a
// header cell.
QImage drawn(const QSize& size, const QRect& cell, const QString& text, int row) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  StringGridDrawCell(p, cell, text, row);
  return image;
}

TEST(GridCellDrawing, HeaderTextSitsTwoPixelsLowerAndWideTextIsCutAlikeAtBothEdges) {
  const QRect cell(0, 0, 80, 24);
  const auto header = inkRows(drawn({80, 24}, cell, "Hg", 0), cell);
  const auto body = inkRows(drawn({80, 24}, cell, "Hg", 1), cell);
  ASSERT_GE(body.first, 0);
  // The header text's top and bottom rows must both lie 2 pixels below those of body text.
  EXPECT_EQ(header.first - body.first, 2);
  EXPECT_EQ(header.second - body.second, 2);

  // Drawn in a wider picture, the overflowing text is clipped to the cell on both sides.
  const QRect inner(40, 0, 40, 24);
  // A string much wider than the 40-pixel cell, drawn into a 120-pixel image, so clipping on both
  // sides can be seen.
  const QString wide = QString::fromUtf8("효과 없음 효과 없음 효과");
  const QImage image = drawn({120, 24}, inner, wide, 1);
  const auto columns = inkColumns(image);
  // Ink must stay within columns 40 to 79 and reach within one pixel of both edges, so the text is
  // cut at both sides alike.
  EXPECT_GE(columns.first, 40);
  EXPECT_LE(columns.second, 79);
  EXPECT_LE(columns.first, 41);
  EXPECT_GE(columns.second, 78);

  // An empty string draws nothing at all.
  EXPECT_EQ(inkColumns(drawn({80, 24}, cell, "", 1)).first, -1);
  // Characters outside code page 949 are drawn as themselves, never as "?".
  EXPECT_NE(drawn({80, 24}, cell, QString::fromUtf8("€"), 1), drawn({80, 24}, cell, "?", 1));
}

}  // namespace
