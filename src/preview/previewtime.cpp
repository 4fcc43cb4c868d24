// The preview's time items: a background (text-image bitmap, picture or black) with clock,
// date, D-Day and sensor fields of one information-text layout written over it, and the
// analog clock drawn from a hand animation.
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <vector>

#include "boardfiles/bitplanes.h"
#include "platform/bitmapfile.h"
#include "preview/animationfile.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/contentkindnames.h"
#include "schedule/schedulefile.h"
#include "shell/datehelpers.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

namespace {

// One glyph of a field: its character(s) and whether it takes a double cell.
struct FieldGlyph {
  QString Text;
  bool Double = false;
};

// What a field draws and how many single cells the line's cursor moves past it.
struct FieldLayout {
  std::vector<FieldGlyph> Glyphs;
  int Cells = 2;
};

FieldLayout Singles(const QString& text, int cells) {
  FieldLayout f;
  for (const QChar c : text) f.Glyphs.push_back({QString(c), false});
  f.Cells = cells;
  return f;
}

FieldLayout Doubles(const QString& text, int cells) {
  FieldLayout f;
  for (const QChar c : text) f.Glyphs.push_back({QString(c), true});
  f.Cells = cells;
  return f;
}

// The digits of a number without leading zero: one cell up to 9, else as many as it has.
FieldLayout Plain(int value) {
  const QString text = QString::number(value);
  return Singles(text, int(text.size()));
}

FieldLayout TwoDigits(int value) { return Singles(QString::asprintf("%02d", value), 2); }

// The sensor samples the preview shows in place of the board's sensors.
FieldLayout Sample(const QString& text) { return Singles(text, int(text.size())); }

FieldLayout DegreeSign(bool korean, const QString& sign, const QString& letter) {
  return korean ? Doubles(sign, 2) : Singles(QStringLiteral("'") + letter, 2);
}

// The field of a code at a moment. dayCount is today's day number minus the D-Day's.
FieldLayout FieldOf(int32_t code, const QDateTime& now, bool korean, int64_t dayCount) {
  static const char* const kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const QString kKoreanWeekdays = QStringLiteral("일월화수목금토");
  static const QString kKoreanUnits = QStringLiteral("년월일시분초");
  const QDate date = now.date();
  const QTime time = now.time();
  const int hour = time.hour();
  const int hour12 = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  const int weekday = date.dayOfWeek() % 7;  // Sunday first
  const bool morning = hour < 12;
  switch (code) {
    case 1:
      return Singles(QString::asprintf("%04d", date.year()), 4);
    case 2:
      return TwoDigits(std::abs(date.year()) % 100);
    case 3:
      return TwoDigits(date.month());
    case 4:
      return Plain(date.month());
    case 5:
      return TwoDigits(date.day());
    case 6:
      return Plain(date.day());
    case 7:
      return TwoDigits(hour);
    case 8:
      return Plain(hour);
    case 9:
      return TwoDigits(hour12);
    case 10:
      return Plain(hour12);
    case 11:
      return TwoDigits(time.minute());
    case 12:
      return Plain(time.minute());
    case 13:
      return TwoDigits(time.second());
    case 14:
      return Plain(time.second());
    case 15:
      return Singles(morning ? QStringLiteral("AM") : QStringLiteral("PM"), 2);
    case 16:
      return Singles(QLatin1String(kWeekdays[weekday]), 3);
    case 17:
      return Singles(QLatin1String(kMonths[std::clamp(date.month(), 1, 12) - 1]), 3);
    case 18:
      return Singles(QStringLiteral("-"), 1);
    case 19:
    case 20:  // the blinking colon stands still in the preview
      return Singles(QStringLiteral(":"), 1);
    case 21:
      return Singles(QStringLiteral(" "), 1);
    case 22:
      return Singles(QStringLiteral("/"), 1);
    case 23:
      return Sample(QString::asprintf("%2d", 23));
    case 24:
      return Sample(QString::asprintf("%2.1f", 23.0));
    case 25:
      return DegreeSign(korean, QStringLiteral("℃"), QStringLiteral("C"));
    case 26:
      return Sample(QString::asprintf("%2d", 100));
    case 27:
      return Sample(QString::asprintf("%2.1f", 100.4));
    case 28:
      return DegreeSign(korean, QStringLiteral("℉"), QStringLiteral("F"));
    case 29:
      return Sample(QString::asprintf("%2d", 50));
    case 30:
      return Sample(QString::asprintf("%2.1f", 50.0));
    case 31:
      return Singles(QStringLiteral("%"), 1);
    case 32:
    case 33: {
      // Single cells, but the cursor moves two cells per character.
      const int64_t days = code == 32 ? dayCount : -dayCount;
      const QString text = QString::asprintf("%3lld", static_cast<long long>(days));
      return Singles(text, 2 * int(text.size()));
    }
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
      return Doubles(kKoreanUnits.mid(code - 37, 1), 2);
    case 43:
      return Doubles(morning ? QStringLiteral("오전") : QStringLiteral("오후"), 4);
    case 44:
      return Doubles(kKoreanWeekdays.mid(weekday, 1), 2);
    case 45: {
      FieldLayout f;
      f.Glyphs = {{QStringLiteral("("), false}, {kKoreanWeekdays.mid(weekday, 1), true}, {QStringLiteral(")"), false}};
      f.Cells = 4;
      return f;
    }
    default:  // 0 "None", 34 to 36 and unknown codes draw nothing
      return FieldLayout{};
  }
}

// Positions and cursors stay within a range where pixel sums cannot overflow, whatever the
// settings file holds.
int32_t Bounded(int64_t v) {
  constexpr int64_t kLimit = int64_t(1) << 24;
  return int32_t(std::clamp(v, -kLimit, kLimit));
}

// The colour of a slot's colour value: 0 red, 1 green, anything else yellow.
QColor SlotColour(int32_t value) {
  const int64_t index = int64_t(value) + 1;
  return ColorOfValue(LedColorOf(index == 1 || index == 2 ? uint8_t(index) : uint8_t(3)));
}

// The file part of a time item's name: the kind name, one separator, the file name. The kind
// name may be the kind's name in the language in use or in a built-in one; a name made under
// other kind names still is cut at its first "-".
QString BackgroundFileOf(const QString& itemName, std::span<const QString> kindNames, int kind) {
  if (const std::optional<QString> file = TextAfterKindName(kindNames, kind, itemName)) return *file;
  const QString kindName =
      kind >= 0 && size_t(kind) < kindNames.size() ? TrimRightBlanks(kindNames[size_t(kind)]) : QString();
  if (!kindName.isEmpty() && itemName.startsWith(kindName)) return itemName.mid(kindName.size() + 1);
  const qsizetype dash = itemName.indexOf(QLatin1Char('-'));
  return dash < 0 ? QString() : itemName.mid(dash + 1);
}

}  // namespace

QImage TFormPreview::ReadTextImageBitmap(const QString& path) { return BitmapFile::load(path).value_or(QImage()); }

bool TFormPreview::ReadLayoutKind(const QString& bitmapPath, int32_t& screenKind, int32_t& sideWidth) {
  const auto layout = ReadTextImageLayout(FileNames::ChangeExtension(bitmapPath, QStringLiteral(".rbc")));
  if (!layout) return false;
  screenKind = layout->ScreenKind;
  sideWidth = layout->SideWidth;
  return true;
}

void TFormPreview::DrawTimeField(QImage& image, const QColor& colour, int32_t x, int32_t y, int32_t code, int line,
                                 int32_t font) {
  const QString& lang = main_.Settings.Main.Lang;
  const QString face = lang == QLatin1String("eng") ? QStringLiteral("Microsoft Sans Serif") : QStringLiteral("바탕체");
  const bool korean = lang.toLower() == QLatin1String("korea");
  const DDaySection& d = main_.Settings.DDay;
  const QDateTime now = LocalClock();
  const QDate today = now.date();
  const int64_t dayCount =
      int64_t(DayNumber(today.year(), today.month(), today.day())) - DayNumber(d.DDayYear, d.DDayMonth, d.DDayDay);
  const FieldLayout field = FieldOf(code, now, korean, dayCount);

  const int f = font == 0 || font == 2 ? 2 : 1;
  const int height = font == 0 ? 32 : 16;
  int64_t left = x;
  for (const FieldGlyph& g : field.Glyphs) {
    const int width = (g.Double ? 16 : 8) * f;
    DrawGlyph(g.Text, image, QRect(Bounded(left), Bounded(y), width, height), face, colour, font != 0 ? 1 : 0, 2);
    left += width;
  }
  int32_t& cursor = line == 0 ? CursorX : CursorX2;
  cursor = Bounded(int64_t(cursor) + int64_t(field.Cells) * f);
}

void TFormPreview::DrawInfoLines(QImage& image) {
  for (int line = 0; line < 2; ++line) {
    // The first line is always drawn; the second only when it is shown.
    if (line == 1 && InfoLineShown[1] == 0) break;
    int32_t& cursor = line == 0 ? CursorX : CursorX2;
    cursor = Bounded(InfoXPos[line]);
    const int32_t y = Bounded(int64_t(InfoYPos[line]) * 16);
    for (int k = 0; k < 6 && InfoTokenCode[line][k] > 0; ++k) {
      DrawTimeField(image, SlotColour(InfoTokenColor[line][k]), Bounded(int64_t(cursor) * 8), y, InfoTokenCode[line][k],
                    line, InfoFont[line]);
      cursor = Bounded(int64_t(cursor) + InfoTokenCount[line][k]);
    }
  }
}

void TFormPreview::DrawAnalogClock(QImage& image, int32_t analogXPos) {
  const ProgramFolders& dirs = main_.Folders;
  // The display list is read into a table of its own: the schedule in memory stays.
  const QString listName = FileNames::NamePart(main_.Settings.Main.BlockImageFileName[0]);
  if (!FileNames::IsBareName(listName)) return;
  const ScheduleFileContents list = ReadScheduleFile(dirs.AppDir + dirs.SchDir + QLatin1Char('/') + listName);
  if (list.Status != ScheduleFileStatus::Loaded || list.Rows.empty()) return;
  const QString handName = list.Rows.front().contentNameText();
  if (!FileNames::IsBareName(handName)) return;
  const auto hands = AnimationFile::Load(dirs.AppDir + dirs.VideoDir + QLatin1Char('/') + handName);
  // Hands are 180 frames of 2 × 2, 3 × 3 or 4 × 4 modules, every one of them in the file.
  if (!hands || hands->FrameCount != 180 || hands->PlayableFrames < 180 || hands->Width != hands->Height ||
      hands->Width < 2 || hands->Width > 4)
    return;
  AnimData = hands->Data;
  FrameWidth = hands->Width;
  FrameHeight = hands->Height;
  const QTime time = LocalClock().time();
  const int hourPosition = (time.hour() % 12) * 5 + time.minute() / 12;
  const MainSection& m = main_.Settings.Main;
  QPainter p(&image);
  p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  for (const int frame : {hourPosition, 60 + time.minute(), 120 + time.second()}) {
    AnimReadPos = hands->planesAt(frame) - 2;
    LoadAnimationFrame(2);
    const QImage hand = BitPlanesToImage(main_.BoardFiles.PlaneBuffer, FrameWidth, FrameHeight, 101, m.ModuleWidth,
                                         m.ModuleHeight, ScanOrderOf(m.Direct));
    p.drawImage(QPoint(Bounded(int64_t(analogXPos) * 8), 0), hand);
  }
  p.end();
  AnimData.clear();
}

int32_t TFormPreview::HoldInterval(int32_t hold, int32_t unitMs) {
  if (hold == 0) return 10;
  return int32_t(std::clamp<int64_t>(int64_t(hold) * unitMs, 2, std::numeric_limits<int32_t>::max()));
}

void TFormPreview::StartPageHold() {
  ImageTimer->setEnabled(false);
  DisplayTimer->setEnabled(true);
  PageHoldActive = 1;
  PageHoldDone = 1;
}

void TFormPreview::SetUpPaneZones(int s) {
  const int paintWidth = PaintBox->width();
  const int side = ItemRow.SideWidth * 16 * s;
  if (ItemRow.PaneCount >= 2) {
    ZoneProgress[1] = 1;
    ZoneDone[1] = 0;
    if (ItemScreenKind == 4 || ItemScreenKind == 5) {
      MainZoneWidth = paintWidth;
      MainZoneHeight = PaintBox->height() - side;
      SideZoneHeight = side;
      SideZoneWidth = MainZoneWidth;
    } else {
      MainZoneWidth = paintWidth - side;
      SideZoneWidth = side;
    }
  }
  if (ItemRow.PaneCount >= 3) {
    ZoneProgress[2] = 1;
    ZoneDone[2] = 0;
    MainZoneWidth = paintWidth - 2 * side;
    SideZoneWidth = side;
  }
}

void TFormPreview::LoadTimeItem(uint8_t start) {
  if (start == 0) {
    StopItemPlay();
    return;
  }
  const ProgramFolders& dirs = main_.Folders;
  const int s = PixelScaleOfBoard();
  const int paintWidth = PaintBox->width();
  const int paintHeight = PaintBox->height();

  // The background: a text-image bitmap (".bzp") in the text folder, else a picture in the
  // image folder; a missing one is black.
  const int kind = ItemKind;
  const QString fileName = BackgroundFileOf(ContentFile, main_.Lang.FileTypeNames, kind);
  const bool textImage = FileNames::Extension(fileName).toLower() == QLatin1String(".bzp");
  const QString path = dirs.AppDir + (textImage ? dirs.TextDir : dirs.ImageDir) + QLatin1Char('/') + fileName;
  QImage picture;
  // A picture has no layout of its own: it plays as one zone.
  int32_t screenKind = 0, sideWidth = 0;
  if (!FileNames::IsBareName(fileName) || !QFileInfo(path).isFile()) {
    picture = QImage(std::max(paintWidth, 1), std::max(paintHeight, 1), QImage::Format_RGB32);
    picture.fill(Qt::black);
  } else {
    if (textImage) {
      ContentFile = fileName;
      if (!ReadLayoutKind(path, screenKind, sideWidth)) return;
    }
    picture = textImage ? ReadTextImageBitmap(path) : ReadStagePicture(path);
    if (picture.isNull()) return;
  }
  ItemScreenKind = screenKind;
  ItemSideWidth = sideWidth;
  // The item is composed on the stage, one pixel per LED.
  StageImage = picture;
  PadStageToBoard();

  // The layout chosen by the kind: 21 the second, 22 the third, the others the first.
  const InfoLayoutSettings& l = main_.Settings.TimeSet.Layout[kind == 21 ? 1 : kind == 22 ? 2 : 0];
  InfoLineShown = {l.FirstLine, l.SecondLine};
  InfoTokenCode = {l.FirstCode, l.SecondCode};
  InfoTokenCount = {l.FirstCount, l.SecondCount};
  InfoTokenColor = {l.FirstColor, l.SecondColor};
  InfoXPos = {l.FirstXPos, l.SecondXPos};
  InfoYPos = {l.FirstYPos, l.SecondYPos};
  InfoFont = {l.FirstFont, l.SecondFont};

  if (l.Analog != 0) DrawAnalogClock(StageImage, l.AnalogXPos);
  DrawInfoLines(StageImage);

  // The LED look: whole LEDs where a colour is bright enough, none elsewhere.
  QuantiseStage(kind);

  ResetStepState();
  SetUpPaneZones(s);
  const bool split = ItemScreenKind == 4 || ItemScreenKind == 5;
  int hold = HoldInterval(HoldTime);
  if (split && ItemRow.Zones[0].Pages > 1) {
    // The lower pages run on without holds; the stay comes after the last of them.
    hold = 10;
    LowerHoldTime = HoldTime;
    HoldTime = 0;
  }
  StartTimers(hold);
}
