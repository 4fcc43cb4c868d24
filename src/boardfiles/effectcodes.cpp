#include "boardfiles/effectcodes.h"

#include <array>
#include <vector>

#include "schedule/schedulerow.h"

namespace {

using K = EffectKind;
using D = EffectDirection;

struct CodeEntry {
  BoardEffectCode code;
  EffectKind effect;
  EffectDirection direction;
};

// Every code the board knows, with the pair it stands for. Encoding and decoding both read it.
constexpr CodeEntry kCodeTable[] = {
    {0, K::NoEffect, D::ClearNone},  {128, K::NoEffect, D::None},
    {1, K::Shift, D::ClearLeft},     {129, K::Shift, D::Left},
    {2, K::Shift, D::ClearRight},    {130, K::Shift, D::Right},
    {3, K::Shift, D::ClearUp},       {131, K::Shift, D::Up},
    {4, K::Shift, D::ClearDown},     {132, K::Shift, D::Down},
    {5, K::Wipe, D::ClearLeft},      {133, K::Wipe, D::Left},
    {6, K::Wipe, D::ClearRight},     {134, K::Wipe, D::Right},
    {7, K::Wipe, D::ClearUp},        {135, K::Wipe, D::Up},
    {8, K::Wipe, D::ClearDown},      {136, K::Wipe, D::Down},
    {9, K::Cover, D::ClearLeft},  {137, K::Cover, D::Left},
    {10, K::Cover, D::ClearRight}, {138, K::Cover, D::Right},
    {11, K::Cover, D::ClearUp},   {139, K::Cover, D::Up},
    {12, K::Cover, D::ClearDown}, {140, K::Cover, D::Down},
    {13, K::Blind, D::ClearLeft},    {141, K::Blind, D::Left},
    {14, K::Blind, D::ClearRight},   {142, K::Blind, D::Right},
    {15, K::Blind, D::ClearUp},      {143, K::Blind, D::Up},
    {16, K::Blind, D::ClearDown},    {144, K::Blind, D::Down},
    {17, K::Curtain, D::HoriCenter}, {18, K::Curtain, D::HoriSide},
    {19, K::Curtain, D::VertCenter}, {20, K::Curtain, D::VertSide},
    {21, K::Blink, D::Red},          {22, K::Blink, D::Green},
    {23, K::Blink, D::NoDir},        {24, K::Blink, D::Reverse},
    {25, K::Zoom, D::NoDir},     {30, K::Equalizer, D::NoDir},
    {31, K::Scroll, D::Line1},       {32, K::Scroll, D::Line2},
    {33, K::Scroll, D::Line3},       {34, K::Scroll, D::Line4},
    {35, K::Scroll, D::Line5},       {51, K::Test, D::Left},
    {52, K::Test, D::Right},         {53, K::Test, D::Up},
    {54, K::Test, D::Down},
};

// The code of an effect whose direction is not in the table for it, by effect value 0..11.
// Random has no direction at all: every direction gives 49.
constexpr std::array<BoardEffectCode, 12> kFallbackCode = {
    128,                // NoEffect: None
    kRandomEffectCode,  // Random
    1,                  // Shift: ClearLeft
    7,                  // Wipe: ClearUp
    15,                 // Blind: ClearUp
    19,                 // Curtain: VertCenter
    23,                 // Blink: plain blink
    30,                 // Equalizer
    35,                 // Scroll: Line5
    51,                 // Test: Left
    11,                 // effect 10: ClearUp
    25,                 // effect 11
};

}  // namespace

BoardEffectCode EncodeEffect(int8_t effect, int8_t direction) {
  if (effect < 0 || effect >= int(kFallbackCode.size())) return kNoZoneEffect;
  for (const CodeEntry& e : kCodeTable)
    if (int8_t(e.effect) == effect && int8_t(e.direction) == direction) return e.code;
  return kFallbackCode[size_t(effect)];
}

DecodedEffect DecodeEffectCode(BoardEffectCode code) {
  for (const CodeEntry& e : kCodeTable)
    if (e.code == code) return {int8_t(e.effect), int8_t(e.direction)};
  return {};
}

int EffectDecoder::AddObserver(Observer observer) {
  const int id = nextId_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void EffectDecoder::RemoveObserver(int id) { observers_.erase(id); }

void EffectDecoder::DecodeEffect(BoardEffectCode code, int target) {
  Decoded = DecodeEffectCode(code);
  if (target >= 6) return;
  // An observer may register or unregister others while it is told; each id is looked up anew.
  std::vector<int> ids;
  ids.reserve(observers_.size());
  for (const auto& [id, observer] : observers_) ids.push_back(id);
  const DecodedEffect pair = Decoded;
  for (int id : ids) {
    auto it = observers_.find(id);
    if (it != observers_.end() && it->second) {
      const Observer observer = it->second;  // the observer may remove itself while it runs
      observer(target, pair);
    }
  }
}

void ApplyDecodedEffect(ScheduleRow& item, int target, DecodedEffect pair) {
  if (target >= 6) return;
  auto set = [&](EffectZone& zone) {
    zone.Effect = pair.Effect;
    zone.Direction = pair.Direction;
  };
  if (TargetIsSecondZones(target)) {
    set(item.Zones[1]);
    set(item.Zones[2]);
  } else {
    set(item.Zones[0]);
  }
}
