/*
 * Builds the board schedule tables from schedule rows. Each row of a known kind becomes one entry.
 * A row whose layout file has a vertical screen kind also adds a split entry for its lower zone.
 * LayoutFileOf and ReadRowLayout decide from a row's ".rbc" file whether it is split.
 * BuildScheduleTable wires these to the main window's settings, rows and text folder, and replaces
 * its tables.
 */
#include "boardfiles/boardschedulebuild.h"

#include <algorithm>

#include "boardfiles/effectcodes.h"
#include "schedule/contentkindnames.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

std::optional<QString> LayoutFileOf(const ScheduleRow& row, std::span<const QString> fileTypeNames,
                                    const QString& textFolder) {
  const QString name = row.contentNameText();
  QString fileName;
  // A text image's content name is its file name. An information item must have a ".bzp" name that
  // TextAfterKindName accepts for some information kind.
  if (row.ContentKind == ContentKind::TextImage) {
    fileName = name;
  } else if (ContentKind::IsInformation(row.ContentKind)) {
    if (FileNames::Extension(name).compare(".bzp", Qt::CaseInsensitive) != 0) return std::nullopt;
    std::optional<QString> file;
    // Kinds are tried from FirstInformation upward, and the loop stops at the first accepted one.
    for (int kind = ContentKind::FirstInformation; kind < ContentKind::FirstMeasurement && !file; ++kind)
      file = TextAfterKindName(fileTypeNames, kind, name);
    if (!file) return std::nullopt;
    fileName = *file;
  } else {
    return std::nullopt;
  }
  // A name with a folder part is never looked up outside the text folder: such a layout file
  // does not exist.
  if (!FileNames::IsBareName(fileName)) return QString();
  // For example, a file name "a.bzp" becomes the text folder followed by "/a.rbc".
  return textFolder + "/" + FileNames::ChangeExtension(fileName, ".rbc");
}

RowLayout ReadRowLayout(const ScheduleRow& row, std::span<const QString> fileTypeNames, const QString& textFolder) {
  const std::optional<QString> path = LayoutFileOf(row, fileTypeNames, textFolder);
  if (!path) return {};
  // The empty path for a name with a folder part is never read. It counts as Unreadable, the same
  // as a file ReadTextImageLayout cannot read.
  const auto layout = path->isEmpty() ? std::nullopt : ReadTextImageLayout(*path);
  if (!layout) return {RowLayout::Unreadable};
  // SideWidth of the layout becomes the lower zone's height in modules.
  if (IsVerticalScreenKind(layout->ScreenKind)) return {RowLayout::Split, layout->SideWidth};
  return {RowLayout::Whole};
}

namespace {

// Bits 5-6 of the flags byte and the index within the class, by content kind.
void setClass(BoardScheduleEntry& e, int kind) {
  // Kinds outside these three classes, such as text images, keep Flags and ClassIndex at 0.
  if (ContentKind::IsInformation(kind)) {
    e.Flags = kClassInformation;
    e.ClassIndex = uint8_t(kind - ContentKind::FirstInformation);
  } else if (ContentKind::IsMessage(kind)) {
    e.Flags = kClassMessage;
    e.ClassIndex = uint8_t(kind - ContentKind::FirstMessage);
  } else if (ContentKind::IsMeasurement(kind)) {
    e.Flags = kClassMeasurement;
    e.ClassIndex = uint8_t(kind - ContentKind::FirstMeasurement);
  }
}

uint8_t panesOf(const ScheduleRow& row) {
  // Three panes with SideWidth 5 give 0x40 | 0x80 | 10 = 0xCA. The doubled side width keeps only
  // six bits.
  if (row.PaneCount != 2 && row.PaneCount != 3) return 0;
  return uint8_t(kPanesTwoOrThree | (row.PaneCount == 3 ? kPanesThree : 0) | ((row.SideWidth * 2) & 0x3F));
}

}  // namespace

BoardScheduleTables BuildBoardScheduleTables(std::span<const ScheduleRow> rows, const BoardScheduleParams& params,
                                             const RowLayoutReader& layoutOf) {
  BoardScheduleTables t;
  const uint8_t height = uint8_t(params.ModuleHeight);
  for (const ScheduleRow& row : rows) {
    // The window for a skipped row is skipped too, so entry i and window i stay paired.
    if (row.ContentKind == ContentKind::Unknown) continue;
    const EffectZone& zone1 = row.Zones[0];
    const EffectZone& zone2 = row.Zones[1];
    BoardScheduleEntry e;
    e.Speed = uint8_t(zone1.Speed);
    e.Stay = IntervalCodeOf(zone1.StayTime);
    e.ZoneTop = 0;
    e.ZoneHeight = height;
    e.SplitIndex = kNoSplitIndex;
    if (row.ContentKind == ContentKind::VideoImage) {
      // The animation number (the row's place among the animation rows) in 12 bits.
      const int number = row.StartFrame;
      e.Flags = uint8_t(kEntryAnimationFlag | ((number >> 8) & 0x0F));
      e.ClassIndex = uint8_t(number);
      e.SecondEffect = kNoZoneEffect;
      e.MainEffect = 0;
    } else {
      e.MainEffect = EncodeEffect(zone1.Effect, zone1.Direction);
      e.SecondEffect = params.FormWidth <= 1 ? kNoZoneEffect : EncodeEffect(zone2.Effect, zone2.Direction);
      setClass(e, row.ContentKind);
      e.StartPage = uint16_t(row.StartFrame);
      e.Panes = panesOf(row);
      // Without a reader, no row is split and no split entry is made.
      const RowLayout layout = layoutOf ? layoutOf(row) : RowLayout{};
      // With ModuleHeight 8 and sideHeight 3, the upper entry shows one page, 5 modules high. The
      // lower zone starts at module 5 and is 3 modules high. Panes are cleared before the copy, so
      // both entries carry 0.
      if (layout.split()) {
        e.Panes = 0;
        e.Pages = 1;
        e.ZoneHeight = uint8_t(params.ModuleHeight - layout.sideHeight);
        e.SplitIndex = uint8_t(t.SplitZoneEntries.size());
        SplitZoneEntry s;
        s.StartPage = uint16_t(row.LowerStartFrame);
        s.Pages = uint8_t(zone1.Pages);
        s.Flags = e.Flags;
        s.ClassIndex = e.ClassIndex;
        s.Panes = e.Panes;
        s.Effect = e.SecondEffect;  // the second effect moves to the lower zone
        s.Speed = e.Speed;
        s.Stay = e.Stay;
        s.ZoneTop = uint8_t(params.ModuleHeight - layout.sideHeight);
        s.ZoneHeight = uint8_t(layout.sideHeight);
        t.SplitZoneEntries.push_back(s);
        e.SecondEffect = kNoZoneEffect;
      } else {
        e.Pages = uint8_t(zone1.Pages);
      }
    }
    t.BoardScheduleEntries.push_back(e);
    // Windows are recorded only when display windows are in use, one per entry.
    if (params.ViewSchTime) t.TimeWindowEntries.push_back({row.Window.OffDays, row.Window.WindowStart, row.Window.WindowEnd});
  }
  t.SplitZoneEntryCount = int(t.SplitZoneEntries.size());
  return t;
}

std::span<const ScheduleRow> ScheduleRowsOf(const TFormMain& form) {
  const auto& table = form.Schedule.ScheduleTable;
  // The row count is clamped to the table. The span points into the form's table, so it is valid
  // only while that table is unchanged.
  const size_t count = size_t(std::clamp<int64_t>(form.Schedule.ScheduleRowCount, 0, int64_t(table.size())));
  return std::span<const ScheduleRow>(table.data(), count);
}

RowLayoutReader RowLayoutReaderOf(const TFormMain& form) {
  // The names and the folder are captured by value, so the reader keeps its own copies.
  const std::vector<QString> names = form.Lang.FileTypeNames;
  const QString textFolder = form.Folders.AppDir + form.Folders.TextDir;
  return [names, textFolder](const ScheduleRow& row) { return ReadRowLayout(row, names, textFolder); };
}

void BuildScheduleTable(TFormMain& form) {
  form.BoardFiles.Tables.Free();
  const BoardScheduleParams params{form.Settings.Main.FormWidth, form.Settings.User.FlagViewSchTime != 0,
                                   form.Settings.Main.ModuleHeight};
  form.BoardFiles.Tables = BuildBoardScheduleTables(ScheduleRowsOf(form), params, RowLayoutReaderOf(form));
}
