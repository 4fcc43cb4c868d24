/*
 * Keeps the direction table as two switches over EffectKind. Allowed lists what each effect
 * accepts, and DefaultDirection picks the starting value, which is one of the allowed ones for
 * every effect that has a list. Allows is Allowed plus a search, so a rule change goes into
 * Allowed for acceptance and into DefaultDirection for the start. Cover and Zoom accept no
 * direction and give -1, as a value outside 0-9 does.
 */
#include "schedule/effectrules.h"

#include <algorithm>

namespace EffectDirectionRules {

namespace {
using D = EffectDirection;
// Shared by Shift, Wipe and Blind; Allowed returns a copy of it.
const std::vector<D> kEightWays = {D::Up, D::Down, D::Left, D::Right, D::ClearUp, D::ClearDown, D::ClearLeft, D::ClearRight};
}  // namespace

std::vector<EffectDirection> Allowed(int effect) {
  if (effect < 0 || effect >= kEffectKindCount) return {};
  switch (static_cast<EffectKind>(effect)) {
    case EffectKind::NoEffect: return {D::None, D::ClearNone};
    case EffectKind::Random: return {D::NoDir};
    case EffectKind::Shift:
    case EffectKind::Wipe:
    case EffectKind::Blind: return kEightWays;
    case EffectKind::Curtain: return {D::HoriSide, D::HoriCenter, D::VertSide, D::VertCenter};
    case EffectKind::Blink: return {D::NoDir, D::Reverse, D::Red, D::Green};
    case EffectKind::Equalizer: return {D::NoDir};
    case EffectKind::Scroll: return {D::Line1, D::Line2, D::Line3, D::Line4, D::Line5};
    case EffectKind::Test: return {D::Up, D::Down, D::Left, D::Right};
    case EffectKind::Cover:
    case EffectKind::Zoom: break;
  }
  return {};
}

bool Allows(int effect, int direction) {
  // Values outside 0-24 are refused before the cast to EffectDirection.
  if (direction < 0 || direction >= 25) return false;
  // Allowed builds a fresh vector on each call. For example, Curtain allows HoriSide but not Up.
  const std::vector<D> allowed = Allowed(effect);
  return std::find(allowed.begin(), allowed.end(), static_cast<D>(direction)) != allowed.end();
}

int DefaultDirection(int effect, bool limitHoriEffect) {
  if (effect < 0 || effect >= kEffectKindCount) return -1;
  switch (static_cast<EffectKind>(effect)) {
    case EffectKind::NoEffect: return static_cast<int>(D::None);
    case EffectKind::Random:
    case EffectKind::Blink:
    case EffectKind::Equalizer: return static_cast<int>(D::NoDir);
    // With FlagLimitHoriEffect set, Shift starts on ClearUp instead of ClearLeft.
    case EffectKind::Shift: return static_cast<int>(limitHoriEffect ? D::ClearUp : D::ClearLeft);
    case EffectKind::Wipe: return static_cast<int>(D::ClearUp);
    case EffectKind::Blind: return static_cast<int>(D::ClearRight);
    case EffectKind::Curtain: return static_cast<int>(D::HoriCenter);
    case EffectKind::Scroll: return static_cast<int>(D::Line5);
    case EffectKind::Test: return static_cast<int>(D::Left);
    case EffectKind::Cover:
    case EffectKind::Zoom: break;
  }
  return -1;
}

}  // namespace EffectDirectionRules
