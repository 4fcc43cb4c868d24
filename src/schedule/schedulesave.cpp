/*
 * Turns the schedule grid into ScheduleRow records for a schedule file. BuildScheduleRecords
 * passes grid rows 1 onward, in order, to a single RowBuilder. The builder reads each column by
 * its role in the layout, recognises the content kind, reads text-image layouts and takes start
 * frames from running counters, so row order decides the frame numbers. The first bad cell ends
 * the build. SaveScheduleFile copies derived kinds, the row count and the totals into the main
 * window only after the file write succeeds.
 */
#include "schedule/schedulesave.h"

#include <QFileInfo>
#include <QTableWidget>

#include "platform/ansitext.h"
#include "schedule/schedulefile.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

namespace {

// The four page sequences of a schedule.
struct PageCounters {
  int Main = 0;
  int Lower = 0;
  int Middle = 0;
  int Video = 0;
};

class RowBuilder {
 public:
  RowBuilder(const ScheduleSaveContext& ctx, ScheduleSaveResult& result)
      : ctx_(ctx), result_(result), kinds_(ctx.Vocabulary) {}

  bool build(const QTableWidget& grid, int row, ScheduleRow& rec) {
    // The record and the screen kind are reset for each row, but the page counters carry on across
    // rows.
    rec = ScheduleRow{};
    screenKind_ = -1;
    for (int c = 0; c < grid.columnCount(); ++c) {
      const GridColumn col = ctx_.Layout.column(c);
      const GridCell cell = GridCellAt(grid, row, c);
      const auto& v = ctx_.Vocabulary;
      switch (col.Role) {
        case ColumnRole::Number: {
          const auto n = ParseDecimal(cell.Text);
          if (!n) return fail(row, cell.Text);
          rec.RowNumber = *n;
          // SendFlag is set only once the number cell has parsed.
          rec.SendFlag = 1;
          break;
        }
        case ColumnRole::Content:
          if (!content(row, cell.Text, rec)) return false;
          break;
        case ColumnRole::Effect: rec.Zones[col.Zone].Effect = static_cast<int8_t>(EffectOfCell(v, cell)); break;
        case ColumnRole::Direction: rec.Zones[col.Zone].Direction = static_cast<int8_t>(DirectionOfCell(v, cell)); break;
        case ColumnRole::Speed: {
          const auto s = SpeedOfCell(v, cell);
          if (!s) return fail(row, cell.Text);
          rec.Zones[0].Speed = *s;
          // The first zone past the layout's zone count is marked unused. With ZoneCount 2,
          // Zones[2].Effect becomes -1; with 3 nothing changes.
          if (ctx_.Layout.ZoneCount < 3) rec.Zones[ctx_.Layout.ZoneCount].Effect = -1;
          break;
        }
        case ColumnRole::StayTime: {
          const auto t = StayTimeOfCell(v, cell);
          if (!t) return fail(row, cell.Text);
          rec.Zones[0].StayTime = *t;
          // As with Speed, the first zone past the layout's zone count gets Direction -1.
          if (ctx_.Layout.ZoneCount < 3) rec.Zones[ctx_.Layout.ZoneCount].Direction = -1;
          break;
        }
        case ColumnRole::DisplayTime: rec.Window = DisplayWindowOfCell(cell); break;
        case ColumnRole::None: break;
      }
    }
    rec.SpareValue = 1;
    return true;
  }

  const PageCounters& counters() const { return counters_; }

 private:
  bool fail(int row, const QString& text) {
    result_.Error = QStringLiteral("Row %1: '%2' is not a valid integer value.").arg(row).arg(text);
    return false;
  }

  // The layout of a text image, by the name of one of its files in the text folder.
  void readLayout(const QString& name, ScheduleRow& rec) {
    // When the layout is missing or unreadable, Pages, PaneCount and SideWidth stay as they were.
    if (!FileNames::IsBareName(name)) return;  // a name with a folder part counts as missing
    const auto layout = ReadTextImageLayout(ctx_.TextFolder + QLatin1Char('/') +
                                            FileNames::ChangeExtension(name, QStringLiteral(".rbc")));
    if (!layout) return;
    rec.Zones[0].Pages = layout->Pages;
    rec.PaneCount = layout->PaneCount;
    rec.SideWidth = layout->SideWidth;
    // The screen kind later decides whether the pages go to the lower sequence.
    screenKind_ = layout->ScreenKind;
  }

  bool content(int row, const QString& text, ScheduleRow& rec) {
    QString why;
    const auto ansi = AnsiText::encode(text, &why);
    if (!ansi) {
      result_.Error = QStringLiteral("Row %1: %2").arg(row).arg(why);
      return false;
    }
    const ContentKindRecognizer::Match match = kinds_.recognize(*ansi);
    const int kind = match.Kind;
    rec.ContentKind = static_cast<int8_t>(kind);
    // Measurement and message rows are one page each and record no derived kind. Only measurements
    // take a main start frame, one each.
    if (ContentKind::IsMeasurement(kind) || ContentKind::IsMessage(kind)) {
      rec.Zones[0].Pages = 1;
      rec.setContentNameBytes(*ansi);
      if (ContentKind::IsMeasurement(kind)) rec.StartFrame = counters_.Main++;
      return true;
    }
    // Row r belongs to record r - 1.
    result_.DerivedKinds.emplace_back(row - 1, static_cast<int8_t>(kind));
    const QString ext = FileNames::Extension(text).toLower();
    // For a .bzp information item, the layout is named by the part of the name after its
    // recognised prefix.
    if (ContentKind::IsInformation(kind) && ext == QLatin1String(".bzp")) readLayout(match.FileAfterPrefix, rec);
    rec.setContentNameBytes(*ansi);
    if (ext == QLatin1String(".lag") || ext == QLatin1String(".mid")) readLayout(text, rec);
    // A row with no layout counts as one page.
    if (rec.Zones[0].Pages == 0) rec.Zones[0].Pages = 1;

    if (kind == ContentKind::TextImage || kind == ContentKind::GraphicImage || ContentKind::IsInformation(kind)) {
      rec.StartFrame = counters_.Main;
      // A vertical screen uses one main frame and puts all its pages in the lower sequence. For
      // example, with Main 3, Lower 0 and 4 pages, the row gets StartFrame 3 and LowerStartFrame
      // 0, leaving Main 4 and Lower 4. A non-vertical screen would leave Main at 7.
      if (IsVerticalScreenKind(screenKind_)) {
        counters_.Main += 1;
        rec.LowerStartFrame = counters_.Lower;
        counters_.Lower += rec.Zones[0].Pages;
      } else {
        counters_.Main += rec.Zones[0].Pages;
      }
    } else if (kind == ContentKind::MiddleText) {
      // Middle texts and videos each take one frame in their own sequence. Other kinds keep
      // StartFrame 0.
      rec.StartFrame = counters_.Middle++;
    } else if (kind == ContentKind::VideoImage) {
      rec.StartFrame = counters_.Video++;
    }
    return true;
  }

  const ScheduleSaveContext& ctx_;
  ScheduleSaveResult& result_;
  ContentKindRecognizer kinds_;
  PageCounters counters_;
  int screenKind_ = -1;
};

}  // namespace

ScheduleSaveResult BuildScheduleRecords(const QTableWidget& grid, const ScheduleSaveContext& context) {
  ScheduleSaveResult result;
  RowBuilder builder(context, result);
  for (int r = 1; r < grid.rowCount(); ++r) {
    ScheduleRow rec;
    // On failure, result.Ok stays false and Rows holds only the rows built before the failing one.
    if (!builder.build(grid, r, rec)) return result;
    result.Rows.push_back(rec);
  }
  // Only the main sequence counts toward PageTotal.
  result.PageTotal = builder.counters().Main;
  result.VideoFrameTotal = CountVideoFrames(result.Rows, context.VideoFolder, context.ModuleWidth, context.ModuleHeight);
  result.Ok = true;
  return result;
}

int CountVideoFrames(const std::vector<ScheduleRow>& rows, const QString& videoFolder, int moduleWidth,
                     int moduleHeight) {
  const qint64 frameSize = static_cast<qint64>(moduleWidth) * moduleHeight * 64;
  if (frameSize <= 0) return 0;
  qint64 total = 0;
  for (const ScheduleRow& rec : rows) {
    if (rec.ContentKind != ContentKind::VideoImage) continue;
    const QString name = TrimRightBlanks(AnsiText::decode(rec.contentNameBytes()));
    if (!FileNames::IsBareName(name)) continue;
    const QFileInfo info(videoFolder + QLatin1Char('/') + name);
    // Counted only when the path is a file; the sum is 64-bit and capped at INT32_MAX.
    if (info.isFile()) total += info.size() / frameSize;
  }
  return static_cast<int>(std::min<qint64>(total, INT32_MAX));
}

ScheduleSaveContext MainScheduleSaveContext() {
  ScheduleSaveContext ctx;
  ctx.Layout = MainScheduleGridLayout();
  ctx.Vocabulary = MainScheduleVocabulary();
  // Without the main window, folders stay empty and module sizes stay 0, so no video frames are
  // counted.
  if (!FormMain) return ctx;
  ctx.TextFolder = FormMain->Folders.AppDir + FormMain->Folders.TextDir;
  ctx.VideoFolder = FormMain->Folders.AppDir + FormMain->Folders.VideoDir;
  ctx.ModuleWidth = FormMain->Settings.Main.ModuleWidth;
  ctx.ModuleHeight = FormMain->Settings.Main.ModuleHeight;
  return ctx;
}

bool SaveScheduleFile(const QString& path, QString* error) {
  if (!FormMain || !FormMain->StringGrid) return false;
  const ScheduleSaveResult result = BuildScheduleRecords(*FormMain->StringGrid, MainScheduleSaveContext());
  if (!result.Ok) {
    if (error) *error = result.Error;
    return false;
  }
  if (!WriteScheduleFile(path, result.Rows, error)) return false;
  ScheduleState& s = FormMain->Schedule;
  for (const auto& [index, kind] : result.DerivedKinds) {
    // Indices beyond the fixed table are ignored.
    if (index < kScheduleTableRows) s.ScheduleTable[index].ContentKind = kind;
  }
  // Capped at the table size, so a longer grid never claims more valid records than ScheduleTable
  // holds.
  s.ScheduleRowCount = static_cast<int32_t>(std::min<size_t>(result.Rows.size(), kScheduleTableRows));
  FormMain->Run.SchedulePageTotal = result.PageTotal;
  FormMain->Run.VideoFrameTotal = result.VideoFrameTotal;
  return true;
}
