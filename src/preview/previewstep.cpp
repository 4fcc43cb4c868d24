// The preview's stepper: one StepFrame per ImageTimer tick, the holds of DisplayTimer and the
// repetitions of RePlayTimer.
#include <QPointer>

#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"

namespace {

bool IsHorizontal(int direction) { return direction == 3 || direction == 4 || direction == 7 || direction == 8; }

}  // namespace

bool TFormPreview::ZoneEnds(int zone) const {
  const int ps = PixelScaleOfBoard();
  const int effect = zone == 0 ? ItemEffect : ItemRow.Zones[zone].Effect;
  const int direction = zone == 0 ? ItemDirection : ItemRow.Zones[zone].Direction;
  const int progress = ZoneProgress[zone];
  // Extents in LEDs: zone 1 the main zone, zone 2 the side (or lower) zone, zone 3 a side pane
  // as wide as zone 2 and as high as the main zone.
  const int width = (zone == 0 ? MainZoneWidth : SideZoneWidth) / ps;
  const int height = (zone == 1 ? SideZoneHeight : MainZoneHeight) / ps;
  switch (effect) {
    case 6:  // Blink
      return progress > 80;
    case 0:  // NoEffect
      return progress > 1;
    case 7:  // Equalizer
      return progress > 10 * HoldTime;
    case 4: {  // Blind: 16 steps per module; a zone under one module takes 16 too
      const int e = IsHorizontal(direction) ? height : width;
      const int modules = e / 16;
      return progress > (modules > 0 ? e / modules : 16);
    }
    case 11:  // Zoom
      return direction == 14 ? progress >= height / 2 : progress >= height - height / 2;
    case 5:  // Curtain: ends where its halves meet, as it draws them
      if (direction == 11 || direction == 12 || direction == 1 || direction == 2)  // VertSide, VertCenter, Up, Down
        return progress >= height / 2;
      // HoriSide, HoriCenter, Right and every other direction (drawn as HoriSide).
      return progress >= width / 2;
    default:
      return progress >= (IsHorizontal(direction) ? width : height);
  }
}

void TFormPreview::EndItem() {
  ImageTimer->setEnabled(false);
  DisplayTimer->setEnabled(true);
  ReplayArmed = 1;
}

// Returns false when the tick ended (end of the item).
bool TFormPreview::ZoneProgressStep(int zone) {
  if (!ZoneEnds(zone)) {
    ++ZoneProgress[zone];
    return true;
  }
  ZoneDone[zone] = 1;
  if (!(ZoneDone[0] && ZoneDone[1] && ZoneDone[2])) return true;
  const int pages = ItemRow.Zones[0].Pages;
  if (zone == 0) {
    if (pages <= 1) {
      EndItem();
      return false;
    }
    ++PageIndex;
    PageDue = 1;
    const bool clears = ItemEffect == 4 || !(ItemEffect == 0 || ItemEffect == 5 || ItemEffect == 6 ||
                                             ItemEffect == 7 || ItemEffect == 11);
    if (clears && ItemDirection >= 5) ItemDirection = int8_t(ItemDirection - 4);
    return true;
  }
  if (pages <= 1 || LowerPageIndex >= pages) {
    EndItem();
    return false;
  }
  if (ItemScreenKind == 4 || ItemScreenKind == 5)
    ++LowerPageIndex;
  else if (PageIndex == 0)
    PageIndex = 1;
  PageDue = 1;
  return true;
}

void TFormPreview::StepFrame() {
  RenderEffect();
  const int kind = ItemKind;
  const int pages = ItemRow.Zones[0].Pages;
  const bool pageStep = pages > 1 && PageIndex > 0 && PageDue;
  bool goOn = true;
  if (kind == 4) {
    // Animation: each tick shows the frame loaded by the previous one and loads the next.
    if (ZoneProgress[0] > LastFrame) {
      ZoneDone[0] = 1;
      if (ZoneDone[1] && ZoneDone[2]) {
        ZoneProgress[0] = 1;
        EndItem();
        return;
      }
    } else {
      ++ZoneProgress[0];
      LoadAnimationFrame(2);
      const MainSection& m = main_.Settings.Main;
      const int s = PixelScaleOfBoard();
      StageImage = BitPlanesToImage(main_.BoardFiles.PlaneBuffer, FrameWidth * s, FrameHeight * s, 4, m.ModuleWidth,
                                    m.ModuleHeight, ScanOrderOf(m.Direct));
      ImageTimer->setInterval(TickInterval);
    }
  } else if (kind == 2 && ItemRow.Zones[1].Pages > 1) {
    SmallTextPageStep();
    goOn = ImageTimer->enabled();
  } else if ((kind == 0 || (kind >= 20 && kind <= 24)) && pages > 1 && (PageIndex > 0 || LowerPageIndex > 1) &&
             PageDue) {
    TextImagePageStep();
    goOn = ImageTimer->enabled();
  } else if (((kind >= 50 && kind <= 99) || kind == 100) && pageStep) {
    MessagePageStep();
    goOn = ImageTimer->enabled();
  } else if (kind >= 25 && kind <= 49 && pageStep) {
    MeasurePageStep();
    goOn = ImageTimer->enabled();
  } else {
    goOn = ZoneProgressStep(0);
  }
  if (!goOn) return;
  if (ItemRow.PaneCount >= 2 && !ZoneProgressStep(1)) return;
  if (ItemRow.PaneCount >= 3) ZoneProgressStep(2);
}

void TFormPreview::ImageTimerTimer() { StepFrame(); }

void TFormPreview::DisplayTimerTimer() {
  if (PageHoldActive) {
    PageHoldActive = 0;
    DisplayTimer->setEnabled(false);
    ImageTimer->setEnabled(true);
    return;
  }
  const intptr_t lParam = PanelKind == 2 ? 2 : 0;
  QPointer<TFormPreview> self(this);
  if (main_.Run.PreviewRepeatIndex == 1) {
    SendToMain(WM_PREVIEWDONE, 0, lParam);
    if (!self || disposed_) return;
    ReplayArmed = 0;
  }
  // The main window may have changed the pass while it handled the message.
  if (main_.Run.PreviewRepeatIndex >= 2) {
    if (ReplayArmed) RePlayTimer->setEnabled(true);
    DisplayTimer->setEnabled(false);
  }
}

void TFormPreview::RePlayTimerTimer() {
  const intptr_t lParam = PanelKind == 2 ? 2 : 0;
  QPointer<TFormPreview> self(this);
  SendToMain(WM_PREVIEWSHOW, 0, lParam);
  if (!self || disposed_) return;
  if (main_.Run.PreviewRepeatIndex == main_.PreviewRepeatCount + 1) {
    main_.Run.PreviewRepeatIndex = 1;
    SendToMain(WM_PREVIEWDONE, 0, lParam);
  } else {
    SendToMain(WM_PREVIEWSHOW, 1, lParam);
  }
  if (!self || disposed_) return;
  RePlayTimer->setEnabled(false);
}
