/*
 * Builds the schedule block of the main window's schedule and writes it to SCHED000.OVL or
 * SCHED001.OVL. ScanScheduleForBlock walks the rows once: it counts board and lower-zone pages
 * from each row's layout, and reads each animation file's frame count and size to number its
 * packets. BuildCurrentScheduleBlock passes that scan and the settings to BuildScheduleBlock.
 * MakeScheduleFileIn empties the target before building.
 */
#include "boardfiles/schedblockfile.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "boardfiles/bitplanes.h"
#include "platform/ansitext.h"
#include "platform/pictureread.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

// The frame count of an animation file (its first 16-bit word, little-endian) and its size.
struct AnimationFileInfo {
  // exists is true for any regular file of that name. readable is true only when its first two
  // bytes could be read.
  bool exists = false;
  bool readable = false;
  uint16_t frames = 0;
  int64_t size = 0;
};

AnimationFileInfo ReadAnimationFile(const QString& videoFolder, const QString& name) {
  AnimationFileInfo info;
  // Only a bare file name is looked up, and only in the video folder.
  if (!FileNames::IsBareName(name)) return info;
  const QString path = videoFolder + "/" + name;
  if (!QFileInfo(path).isFile()) return info;
  info.exists = true;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return info;
  const QByteArray head = f.read(2);
  if (head.size() < 2) return info;
  info.readable = true;
  // Example: the bytes 0x2C 0x01 give 300 frames.
  info.frames = uint16_t(uint8_t(head[0]) | uint8_t(head[1]) << 8);
  info.size = f.size();
  return info;
}

}  // namespace

BlockScanResult ScanScheduleForBlock(std::span<const ScheduleRow> rows, const RowLayoutReader& layoutOf,
                                     const QString& videoFolder, int packetSize, BlockScanMode mode,
                                     const MissingAnimationNotice& missing) {
  BlockScanResult r;
  const bool keepGoing = mode == BlockScanMode::KeepGoing;
  for (const ScheduleRow& row : rows) {
    const int kind = row.ContentKind;
    if (kind == ContentKind::Unknown || ContentKind::IsMessage(kind)) continue;
    if (kind == ContentKind::VideoImage) {
      const QString name = row.contentNameText();
      const AnimationFileInfo file = ReadAnimationFile(videoFolder, name);
      // Only a file that is absent is announced; one that exists but cannot be read is not.
      if (!file.exists && missing) missing(FileNames::NamePart(name));
      if (!file.readable) {
        if (!keepGoing) {
          r.failed = true;
          return r;
        }
        // Counted as an empty file: no frames, no packets.
        r.scan.Animations.push_back({0, uint16_t(r.scan.AnimationPackets)});
        continue;
      }
      // FirstPacket is the running packet count before this file. If a first file takes 3 packets,
      // the second starts at packet 3.
      r.scan.Animations.push_back({file.frames, uint16_t(r.scan.AnimationPackets)});
      r.scan.AnimationPackets += PacketsOf(file.size, packetSize);
      continue;
    }
    // Without a reader, every row counts as having no layout file, which adds one page.
    const RowLayout layout = layoutOf ? layoutOf(row) : RowLayout{};
    if (!layout.hasLayoutFile()) {
      r.scan.Pages += 1;
    } else if (layout.state == RowLayout::Unreadable) {
      if (!keepGoing) {
        r.failed = true;
        return r;
      }
    } else if (layout.split()) {
      r.splitCount += 1;
      r.scan.Pages += 1;
      // A split row adds one board page, and its zone-0 pages go to the lower-zone count instead.
      r.scan.LowerZonePages += row.Zones[0].Pages;
    } else {
      r.scan.Pages += row.Zones[0].Pages;
    }
  }
  return r;
}

void ShowFileNotFoundMessage(TFormMain& form, const QString& fileName) {
  const QString text = fileName + " " + form.LangText("Message06");
  // The width is the text's byte length in the ANSI encoding, or in UTF-8 when that encoding
  // fails, less 2.
  const int width = int(AnsiText::encode(text).value_or(text.toUtf8()).size()) - 2;
  ShowMessageForm("\r\n" + text + "\r\n", form.LangText("MessageButton04"), QString(), QString(), width, 3, 1,
                  Qt::black);
}

void ShowPictureFaultMessage(TFormMain& form, const QString& fileName, const PictureFault& fault) {
  const bool korean = form.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
  const QStringList lines =
      PictureRead::FaultLines(fileName, fault, korean, form.LangText("Message06"), form.LangText("Message31"));
  int width = 0;
  // The box is as wide as the longest encoded line and two rows taller than the line count.
  for (const QString& line : lines) width = std::max(width, int(AnsiText::encode(line).value_or(line.toUtf8()).size()));
  ShowMessageForm("\r\n" + lines.join("\r\n") + "\r\n", form.LangText("MessageButton04"), QString(), QString(),
                  width - 2, int(lines.size()) + 2, 1, Qt::black);
}

QByteArray BuildCurrentScheduleBlock(TFormMain& form, bool blockMode, BlockScanMode mode, bool* ok) {
  const MainSection& main = form.Settings.Main;
  BoardScheduleTables& tables = form.BoardFiles.Tables;
  *ok = false;
  const QString tooLarge = BoardSizeProblem(main.ModuleWidth, main.ModuleHeight);
  if (!tooLarge.isEmpty()) {
    ShowNotice(tooLarge);
    return {};
  }
  const int packetSize = PacketSizeOf(main.PacketKind);
  const BlockScanResult result =
      ScanScheduleForBlock(ScheduleRowsOf(form), RowLayoutReaderOf(form), form.Folders.AppDir + form.Folders.VideoDir,
                           packetSize, mode, [&form](const QString& name) { ShowFileNotFoundMessage(form, name); });
  // The block never carries more split records than the build made entries for.
  tables.SplitZoneEntryCount = std::min(result.splitCount, int(tables.SplitZoneEntries.size()));
  if (result.failed) return {};
  const ScheduleBlockForm blockForm{form.Schedule.ScheduleRowCount, main.ModuleWidth, main.ModuleHeight,
                                    main.DivisionHeight, packetSize, form.Settings.User.FlagViewSchTime != 0,
                                    blockMode};
  *ok = true;
  return BuildScheduleBlock(tables, result.scan, blockForm);
}

int MakeScheduleFile(TFormMain& form, int blockMode) {
  return MakeScheduleFileIn(form, form.Folders.AppDir + form.Folders.SdMemoryDir, blockMode);
}

int MakeScheduleFileIn(TFormMain& form, const QString& folder, int blockMode) {
  const QString path = folder + "/" + (blockMode != 0 ? "SCHED001.OVL" : "SCHED000.OVL");
  // The previous file goes first: a schedule that cannot be built leaves an empty file, never
  // the block of another schedule beside this schedule's frames.
  QFile::remove(path);
  {
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  }
  bool ok = false;
  const QByteArray block = BuildCurrentScheduleBlock(form, blockMode != 0, BlockScanMode::StopAtFailure, &ok);
  if (!ok) return 0;
  // Written whole or not at all: a failed write leaves the empty file, not half a block.
  return AtomicFile::write(path, block) ? 1 : 0;
}
