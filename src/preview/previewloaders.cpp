// The preview's loaders of animation, picture and text-image items.
#include <QFileInfo>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/pictureread.h"
#include "platform/richtextfile.h"
#include "preview/animationfile.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/picturefile.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

QString ItemPath(const TFormMain& main, const QString& folder, const QString& name) {
  return main.Folders.AppDir + folder + QLatin1Char('/') + name;
}

QString WithSuffix(const QString& path, const QString& suffix) {
  const QFileInfo info(path);
  const QString base = info.completeBaseName().isEmpty() && !info.fileName().startsWith('.') ? info.fileName()
                                                                                             : info.completeBaseName();
  return info.path() + QLatin1Char('/') + base + suffix;
}

}  // namespace

void TFormPreview::StopTimers() {
  ImageTimer->setEnabled(false);
  DisplayTimer->setEnabled(false);
}

void TFormPreview::ReleaseStage() {
  StageImage = QImage();
  StageBuilt = false;
}

void TFormPreview::StopItemPlay() {
  StopTimers();
  ReleaseStage();
  EqualizerLevels.clear();
  EqualizerFlags.clear();
}

void TFormPreview::ResetStepState() {
  ZoneProgress = {1, 1, 1};
  ZoneDone = {0, 1, 1};
  PageIndex = 0;
  LowerPageIndex = 1;
  PageDue = 0;
  PageHoldActive = 0;
  PageHoldDone = 0;
  ReplayArmed = 0;
  PageWidth = PaintBox->width();
  MainZoneWidth = PaintBox->width();
  MainZoneHeight = PaintBox->height();
  SideZoneWidth = 0;
  SideZoneHeight = PaintBox->height();
}

// The hold is set before the first step, so that an item whose transition ends at once goes
// straight to its hold.
void TFormPreview::StartTimers(int holdMs) {
  DisplayTimer->setEnabled(false);
  DisplayTimer->setInterval(holdMs);
  ImageTimer->setInterval(TickInterval);
  ImageTimer->setEnabled(true);
  StepFrame();
}

void TFormPreview::PadStageToBoard() {
  const MainSection& m = main_.Settings.Main;
  const int w = std::max(StageImage.width(), m.ModuleWidth * 16);
  const int h = std::max(StageImage.height(), m.ModuleHeight * 16);
  if (w == StageImage.width() && h == StageImage.height()) return;
  QImage padded(w, h, QImage::Format_RGB32);
  padded.fill(Qt::black);
  QPainter(&padded).drawImage(0, 0, StageImage);
  StageImage = padded;
}

void TFormPreview::QuantiseStage(int mode) {
  const MainSection& m = main_.Settings.Main;
  const int wm = PaintBox->width() / 16, hm = PaintBox->height() / 16;
  auto& planes = main_.BoardFiles.PlaneBuffer;
  const ScanOrder order = ScanOrderOf(m.Direct);
  ImageToBitPlanes(StageImage, 0, 0, wm, hm, false, order, planes);
  StageImage = BitPlanesToImage(planes, wm, hm, mode, m.ModuleWidth, m.ModuleHeight, order);
  StageBuilt = true;
}

void TFormPreview::LoadAnimationFrame(int offset) {
  auto& planes = main_.BoardFiles.PlaneBuffer;
  planes.fill(0);
  const int64_t p = AnimReadPos + offset;
  const int64_t planeSize = int64_t(FrameWidth) * 16 * FrameHeight * 16 / 8;
  // Only frames wholly inside the file play; the reader has checked the frame count.
  if (p < 2 || planeSize > kPlaneSlotBytes || p + 2 * planeSize > AnimData.size()) return;
  std::memcpy(planes.data(), AnimData.constData() + p, size_t(planeSize));
  std::memcpy(planes.data() + kPlaneSlotBytes, AnimData.constData() + p + planeSize, size_t(planeSize));
  const int delay = uint8_t(AnimData.at(p - 2)) | (uint8_t(AnimData.at(p - 1)) << 8);
  const int64_t interval = int64_t(delay) * (int64_t(main_.Settings.Bright.EffectSpeed) - 1) * 10;
  TickInterval = int32_t(std::clamp<int64_t>(interval, 2, std::numeric_limits<int32_t>::max()));
  AnimReadPos = p + 2 * planeSize;
}

void TFormPreview::LoadAnimationItem(uint8_t start) {
  if (start == 0) {
    StopTimers();
    ReleaseStage();
    AnimData.clear();
    return;
  }
  const int s = PixelScaleOfBoard();
  const QString path = ItemPath(main_, main_.Folders.VideoDir, ContentFile);
  if (!FileNames::IsBareName(ContentFile) || !QFileInfo(path).isFile()) return;
  // Animations open read-only. A file that is there but cannot be played (no animation header,
  // no whole frame) must not hold the preview: its item ends after its hold on a dark board.
  const auto file = AnimationFile::Load(path);
  if (!file) return EndUnplayableItem(ContentFile, HoldInterval(HoldTime, 500));
  AnimData = file->Data;
  AnimReadPos = 0;
  LastFrame = file->PlayableFrames - 1;
  FrameWidth = file->Width;
  FrameHeight = file->Height;
  LoadAnimationFrame(32);
  ResetStepState();
  const MainSection& m = main_.Settings.Main;
  StageImage = BitPlanesToImage(main_.BoardFiles.PlaneBuffer, FrameWidth * s, FrameHeight * s, 4, m.ModuleWidth,
                                m.ModuleHeight, ScanOrderOf(m.Direct));
  StageBuilt = true;
  StartTimers(HoldInterval(HoldTime, 500));
}

void TFormPreview::EndUnplayableItem(const QString& fileName, int holdMs) {
  StopItemPlay();
  AnimData.clear();
  ResetStepState();
  PaintBox->Picture = QImage();
  PaintBox->update();
  // Once per file while this preview lives: a schedule plays over and over.
  if (reportedFiles_.insert(fileName).second)
    main_.AddCommLog(QString(), fileName + QLatin1Char(' ') + main_.LangText(QStringLiteral("Message31")), Qt::red);
  // At least a second, so that a schedule of nothing but such rows does not spin.
  DisplayTimer->setInterval(std::max(holdMs, 1000));
  EndItem();
}

QImage TFormPreview::ReadStagePicture(const QString& path) {
  // Only the stage's quantised area reaches a LED: no more of the picture is read.
  const MainSection& m = main_.Settings.Main;
  const QSize most(std::max(PaintBox->width(), m.ModuleWidth * 16), std::max(PaintBox->height(), m.ModuleHeight * 16));
  PictureFault fault;
  const std::optional<QImage> picture = PictureRead::Part(path, most, &fault);
  if (picture) return *picture;
  const QString fileName = FileNames::NamePart(path);
  if (reportedFiles_.insert(fileName).second) {
    const bool korean = m.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
    main_.AddCommLog(QString(),
                     PictureRead::FaultLines(fileName, fault, korean, main_.LangText(QStringLiteral("Message06")),
                                             main_.LangText(QStringLiteral("Message31")))
                         .join(QLatin1Char(' ')),
                     Qt::red);
  }
  return QImage();
}

void TFormPreview::LoadPictureItem(uint8_t start) {
  if (start == 0) {
    StopItemPlay();
    return;
  }
  const QString folder = main_.Folders.AppDir + main_.Folders.ImageDir;
  const QString path = folder + QLatin1Char('/') + PictureFileName(ContentFile, main_.Lang.FileTypeNames, folder);
  if (!FileNames::IsBareName(ContentFile) || !QFileInfo(path).isFile()) return;
  // A picture that cannot be used leaves the stage black and the item runs on.
  const QImage picture = ReadStagePicture(path);
  StageImage = picture.isNull() ? QImage(1, 1, QImage::Format_RGB32) : picture;
  if (picture.isNull()) StageImage.fill(Qt::black);
  PadStageToBoard();
  QuantiseStage(3);
  ResetStepState();
  StartTimers(HoldInterval(HoldTime));
}

void TFormPreview::LoadTextImageItem(uint8_t start) {
  if (start == 0) {
    StopItemPlay();
    delete PageEdit;
    PageEdit = nullptr;
    PageStarts.clear();
    return;
  }
  const int s = PixelScaleOfBoard();
  if (!FileNames::IsBareName(ContentFile)) return;
  const QString bitmapPath = WithSuffix(ItemPath(main_, main_.Folders.TextDir, ContentFile), QStringLiteral(".bzp"));
  if (!QFileInfo(bitmapPath).isFile()) return;
  if (!ReadLayoutKind(bitmapPath, ItemScreenKind, ItemSideWidth)) return;

  const bool pagedSmallText = ItemKind == 2 && ItemRow.Zones[1].Pages > 1;
  if (pagedSmallText) {
    // The pages are cut from the rich text itself; a text that cannot be read starts nothing.
    auto text = std::make_unique<QTextDocument>();
    if (!RichTextFile::load(ItemPath(main_, main_.Folders.TextDir, ContentFile), text.get())) return;
    delete PageEdit;
    PageEdit = text.release();
    PageEdit->setParent(this);
  } else {
    // The bitmap is read where it lies; nothing is copied or deleted.
    const QImage picture = ReadTextImageBitmap(bitmapPath);
    StageImage = picture.isNull() ? QImage(1, 1, QImage::Format_RGB32) : picture;
    if (picture.isNull()) StageImage.fill(Qt::black);
    PadStageToBoard();
    QuantiseStage(0);
  }
  ResetStepState();
  SetUpPaneZones(s);
  int hold = HoldInterval(HoldTime);
  if ((ItemScreenKind == 4 || ItemScreenKind == 5) && ItemRow.Zones[0].Pages > 1) {
    // The stepper holds each page itself.
    hold = 10;
    LowerHoldTime = HoldTime;
    HoldTime = 0;
  }
  if (pagedSmallText) {
    // The first page is on the stage before the first step draws. Its text is laid out one
    // pixel per LED, in a pane as large as the board's LEDs, like every later page.
    PageStarts.assign(1, MakeSmallTextPage(0, PaintBox->size() / s + QSize(3, 1)));
    hold = 10;
  }
  StartTimers(hold);
}
