// The preview window: item storage, item start and the random pick of effects.
#include "preview/tformpreview.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "platform/ansitext.h"
#include "preview/previewtimer.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"

PreviewPaintBox::PreviewPaintBox(QWidget* parent) : QWidget(parent) {
  // The widget paints every pixel itself: paintEvent fills black first, so any area the picture
  // leaves uncovered shows black.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!Picture.isNull()) p.drawImage(0, 0, Picture);
}

// By default a Mersenne Twister seeded once from random_device; the mask keeps each value in 0 …
// 2^31 − 1.
std::function<uint32_t()> TFormPreview::RandomSource = [] {
  static std::mt19937 generator{std::random_device{}()};
  return uint32_t(generator() & 0x7FFFFFFF);
};

TFormPreview::TFormPreview(TFormMain& main, QWidget* owner) : QWidget(owner), main_(main) {
  setObjectName(QStringLiteral("FormPreview"));
  setFont(main.font());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  PaintBox = new PreviewPaintBox(this);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  // Each timer binds to VirtualClock::Current when it is made, so a test installs its clock before
  // building the preview.
  ImageTimer = new PreviewTimer(this, [this] { ImageTimerTimer(); });
  DisplayTimer = new PreviewTimer(this, [this] { DisplayTimerTimer(); });
  RePlayTimer = new PreviewTimer(this, [this] { RePlayTimerTimer(); });
  // ImageTimer and DisplayTimer keep PreviewTimer's 1000 ms default here.
  RePlayTimer->setInterval(10);
  // The board view and the message previews decode the board's effect codes into the item.
  decoderId_ = main.BoardFiles.Effects.AddObserver([this](int target, DecodedEffect pair) {
    // Targets 1, 2, 4 and 5 set the two side zones (1 and 2); any other target sets only zone 0.
    const bool sideZones = target == 1 || target == 2 || target == 4 || target == 5;
    const int first = sideZones ? 1 : 0;
    const int last = sideZones ? 2 : 0;
    for (int z = first; z <= last; ++z) {
      ItemRow.Zones[z].Effect = pair.Effect;
      ItemRow.Zones[z].Direction = pair.Direction;
    }
  });
  SendToMain = [](uint32_t message, intptr_t wParam, intptr_t lParam) { SendMainMessage(message, wParam, lParam); };
}

TFormPreview::~TFormPreview() {
  // A preview that dies with the main window outlives the main window's members.
  if (FormMain == &main_) main_.BoardFiles.Effects.RemoveObserver(decoderId_);
}

int32_t TFormPreview::TransitionInterval(int32_t speed, int effect, int32_t effectSpeed) {
  // Speed 0 takes a fixed 27 ms. Otherwise, e.g. speed 3, effect 2, effect speed 5: (5 − 1) × 3 +
  // 17 = 29 ms; effect 7 uses effect speed + 1, and effect 6 adds 34 instead of 17.
  if (speed == 0) return 27;
  const int64_t perStep = effect == 7 ? int64_t(effectSpeed) + 1 : int64_t(effectSpeed) - 1;
  const int64_t interval = perStep * speed + (effect == 6 ? 34 : 17);
  // 64-bit arithmetic and the clamp keep any file value valid: effect speed 0 at speed 20 gives
  // −20 + 17 = −3, raised to 2.
  return int32_t(std::clamp<int64_t>(interval, 2, std::numeric_limits<int32_t>::max()));
}

void TFormPreview::Dispose() {
  // A second call does nothing; deleteLater defers destruction until the calling handler has
  // returned to the event loop.
  if (disposed_) return;
  disposed_ = true;
  StopTimers();
  RePlayTimer->setEnabled(false);
  hide();
  deleteLater();
}

int32_t TFormPreview::PreviewRandom(int32_t n) {
  if (n == 0) return 0;
  // The magnitude is taken in 64 bits so INT32_MIN cannot overflow; n = −5 gives 0 … 4 like n = 5.
  // The mask is applied again because a replacement source may return any value.
  const int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
  return int32_t(int64_t(RandomSource() & 0x7FFFFFFF) % m);
}

void TFormPreview::SetItemParams(uint8_t fromSchedule, const ScheduleRow& row) {
  ItemRow = row;
  // Bytes 5 and 6 of the board's last status reply may override the row's kind: category 1, number
  // 60 gives 85; category 3, number 20 gives 40.
  const uint8_t category = main_.Link.BoardStatus[5];
  const uint8_t number = main_.Link.BoardStatus[6];
  // The kind is a signed byte: the sum is stored as it falls.
  if (number >= 99 && category == 2)
    ItemRow.ContentKind = int8_t(uint8_t(number + 50));
  else if (number >= 20 && category == 3)
    ItemRow.ContentKind = int8_t(uint8_t(number + 20));
  else if (number >= 49 && category == 1)
    ItemRow.ContentKind = int8_t(uint8_t(number + 25));
  RowLoaded = 1;
  FromMainWindow = fromSchedule;
}

namespace {

QString SecondNameText(const ScheduleRow& row) {
  // The name is a fixed byte field: the text ends at the first zero byte, or fills the whole field
  // when none is present.
  const QByteArray bytes(row.SecondName.data(), int(row.SecondName.size()));
  const int end = bytes.indexOf('\0');
  return AnsiText::decode(end < 0 ? bytes : bytes.left(end)).trimmed();
}

int8_t WipeDirection(int pick) {
  static constexpr int8_t kDirections[8] = {3, 1, 2, 4, 7, 8, 5, 6};
  return kDirections[pick & 7];
}

}  // namespace

void TFormPreview::ShowItem(uint8_t start, uint8_t smallPanel, int32_t panelKind) {
  if (RowLoaded == 0) return;
  PanelKind = panelKind;
  PaintBox->move(0, 0);
  ItemSpeed = 0;
  const MainSection& m = main_.Settings.Main;
  const EffectZone* zone = &ItemRow.Zones[0];
  // Boards of at most 32 modules are drawn at twice the size: 4 × 8 modules give a 128 × 256
  // picture.
  const int p = PixelScaleOfBoard();
  const QSize boardSize(m.ModuleWidth * 16 * p, m.ModuleHeight * 16 * p);
  // The mid and small boards have no sizes of their own: they play at the main board's.
  const auto panelSize = [&boardSize](int w, int h) { return w > 0 && h > 0 ? QSize(w * 16, h * 16) : boardSize; };
  if (ItemRow.ContentKind == 1 && smallPanel == 0) {
    PaintBox->resize(panelSize(main_.MidBoardWidth, main_.MidBoardHeight));
    ItemKind = ItemRow.ContentKind;
    ContentFile = ItemRow.contentNameText();
  } else if (ItemRow.SecondKind == 2 && smallPanel == 1) {
    PaintBox->resize(panelSize(main_.SmallBoardWidth, main_.SmallBoardHeight));
    ItemKind = ItemRow.SecondKind;
    ContentFile = SecondNameText(ItemRow);
    zone = &ItemRow.Zones[1];
  } else {
    PaintBox->resize(boardSize);
    ItemKind = ItemRow.ContentKind;
    ContentFile = ItemRow.contentNameText();
  }
  // Speed and stay come from zone 1 only for a small-board second content, otherwise from zone 0.
  ItemSpeed = zone->Speed;
  HoldTime = zone->StayTime;
  if (ItemRow.Zones[0].Effect == 1) {
    // r lies in 0 … 9: effects 0, 2 and 3 each take two values, effects 4, 5, 6 and 9 one each.
    const int r = PreviewRandom(10);
    switch (r) {
      case 0:
      case 1:
        ItemEffect = 0;
        ItemDirection = PreviewRandom(2) == 1 ? 24 : 23;
        break;
      case 5: {
        static constexpr int8_t kCurtain[4] = {9, 10, 11, 12};
        ItemEffect = 5;
        ItemDirection = kCurtain[PreviewRandom(4)];
        break;
      }
      case 6: {
        static constexpr int8_t kBlink[4] = {0, 15, 16, 17};
        ItemEffect = 6;
        ItemDirection = kBlink[PreviewRandom(4)];
        break;
      }
      default:  // 2, 7 Shift; 3, 8 Wipe; 4 Blind; 9 Test
        ItemEffect = int8_t(r == 7 ? 2 : r == 8 ? 3 : r);
        ItemDirection = WipeDirection(PreviewRandom(8));
        break;
    }
  } else {
    ItemEffect = zone->Effect;
    ItemDirection = zone->Direction;
  }
  // A dummy item gets its effect chosen but sets no interval and loads nothing.
  if (ContentFile == QLatin1String("dummy")) return;

  const int effectSpeed = main_.Settings.Bright.EffectSpeed;
  if (ItemKind == 4) {
    // Animation speed counts tens of milliseconds: speed 15 gives 150 ms, speed 0 the 2 ms
    // minimum.
    const int64_t interval = ItemSpeed == 0 ? 2 : int64_t(ItemSpeed) * 10;
    TickInterval = int32_t(std::clamp<int64_t>(interval, 2, std::numeric_limits<int32_t>::max()));
  } else {
    // The equalizer's tables exist whenever it plays, also at the fastest speed.
    if (ItemEffect == 7) SetUpEqualizer();
    TickInterval = TransitionInterval(ItemSpeed, ItemEffect, effectSpeed);
  }

  // Kinds outside 0 … 100, such as a negative kind stored by SetItemParams, start no loader.
  const int kind = ItemKind;
  if (kind >= 0 && kind <= 2)
    LoadTextImageItem(start);
  else if (kind == 3 || (kind >= 5 && kind <= 19))
    LoadPictureItem(start);
  else if (kind == 4)
    LoadAnimationItem(start);
  else if (kind >= 20 && kind <= 24)
    LoadTimeItem(start);
  else if (kind >= 25 && kind <= 100)
    LoadInfoItem(start);
}

int TFormPreview::PixelScaleOfBoard() const {
  const MainSection& m = main_.Settings.Main;
  // The product is formed in 64 bits so large module counts cannot overflow.
  return int64_t(m.ModuleWidth) * m.ModuleHeight <= 32 ? 2 : 1;
}

void TFormPreview::SetUpEqualizer() {
  const int bars = std::max(0, 2 * main_.Settings.Main.ModuleWidth);
  const int range = 2 * main_.Settings.Main.ModuleHeight - 8;
  // PreviewRandom(range) yields |range| distinct values (one for 0): levels stay distinct
  // while unused values remain, then repeat.
  const int distinct = range == 0 ? 1 : std::abs(range);
  EqualizerLevels.assign(bars, 0);
  EqualizerFlags.assign(bars, 0);
  std::set<int32_t> used;
  for (int bar = 0; bar < bars; ++bar) {
    // Once every value has been used the set empties, so later bars may repeat levels.
    if (int(used.size()) >= distinct) used.clear();
    int32_t v = PreviewRandom(range);
    for (int tries = 0; used.count(v) && tries < 64; ++tries) v = PreviewRandom(range);
    // A generator that keeps giving used values takes the smallest unused one.
    for (int32_t free = 0; used.count(v) && free < distinct; ++free) v = free;
    used.insert(v);
    EqualizerLevels[bar] = v;
  }
}
