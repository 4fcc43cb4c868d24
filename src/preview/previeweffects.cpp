// The preview's transition effects: each tick draws the item's zones at their progress from the
// stage (the incoming page) onto the paint box's picture.
#include <algorithm>

#include "preview/effects.h"
#include "preview/ledpainter.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"

void TFormPreview::RenderEffect() {
  if (!StageBuilt) return;
  const QSize size = PaintBox->size();
  if (PaintBox->Picture.size() != size.expandedTo(QSize(1, 1)) ||
      PaintBox->Picture.format() != QImage::Format_RGB32) {
    PaintBox->Picture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    PaintBox->Picture.fill(Qt::black);
  }
  if (StageImage.format() != QImage::Format_RGB32) StageImage = StageImage.convertToFormat(QImage::Format_RGB32);

  const MainSection& m = main_.Settings.Main;
  EffectFrame frame;
  frame.ItemKind = ItemKind;
  frame.Effect = {ItemEffect, ItemRow.Zones[1].Effect, ItemRow.Zones[2].Effect};
  frame.Direction = {ItemDirection, ItemRow.Zones[1].Direction, ItemRow.Zones[2].Direction};
  frame.Progress = {ZoneProgress[0], ZoneProgress[1], ZoneProgress[2]};
  frame.PaneCount = ItemRow.PaneCount;
  frame.SideWidth = ItemRow.SideWidth;
  frame.ScreenKind = ItemScreenKind;
  frame.SmallTextPages = ItemRow.Zones[1].Pages;
  frame.ModuleWidth = m.ModuleWidth;
  frame.ModuleHeight = m.ModuleHeight;
  const int s = PixelScaleOf(m.ModuleWidth, m.ModuleHeight);

  // The equalizer's tables serve every zone. Zone 1 sets them up when it runs Equalizer; a side
  // zone running it under another zone-1 effect, or with more bars than the tables hold (side
  // zones at two pixels per LED), gets its entries drawn here the same way.
  const int needed = EqualizerEntriesNeeded(PageWidth, MainZoneHeight, frame);
  if (needed > int(std::min(EqualizerLevels.size(), EqualizerFlags.size()))) {
    if (EqualizerLevels.empty()) SetUpEqualizer();
    const size_t have = std::min(EqualizerLevels.size(), EqualizerFlags.size());
    EqualizerLevels.resize(have);
    EqualizerFlags.resize(have);
    while (int(EqualizerLevels.size()) < needed) {
      EqualizerLevels.push_back(PreviewRandom(2 * m.ModuleHeight - 8));
      EqualizerFlags.push_back(0);
    }
  }

  DrawEffectFrame(StageImage, PaintBox->Picture, PageWidth, MainZoneHeight, ZoneProgress[0] * s, frame,
                  EqualizerLevels, EqualizerFlags);
  PaintBox->update();
}
