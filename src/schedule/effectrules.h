#pragma once
// Which directions each effect of a schedule row's effect zones accepts, and which one a newly
// chosen effect starts with (EffectKind and EffectDirection are the stored values).
#include <vector>

#include "boardfiles/effectcodes.h"

// The effects the grid names (EffectNames 0-9).
constexpr int kEffectKindCount = 10;

// One table for the three zones: the directions an effect accepts and the one it starts with.
// FlagLimitHoriEffect is the only setting that changes it (Shift then starts with ClearUp).
namespace EffectDirectionRules {
// The directions effect accepts, in value order; none for a value outside 0-9.
std::vector<EffectDirection> Allowed(int effect);
bool Allows(int effect, int direction);
// The direction a newly chosen effect gets; -1 for a value outside 0-9.
int DefaultDirection(int effect, bool limitHoriEffect);
}  // namespace EffectDirectionRules
