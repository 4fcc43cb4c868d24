#pragma once
// The board's transition codes: one byte per transition (effect and direction). A code below
// 128 makes the board clear the zone first; the same transition without clearing is the code
// plus 128 where such a twin exists. 240 marks a zone without effect.
#include <cstdint>
#include <functional>
#include <map>

// The effect of an effect zone, the index into EffectNames; -1 marks a zone not in use.
// Effects 10 and 11 are not offered in the grid: they come only from stored rows and boards.
enum class EffectKind : int8_t {
  NoEffect = 0,
  Random = 1,
  Shift = 2,
  Wipe = 3,
  Blind = 4,
  Curtain = 5,
  Blink = 6,
  Equalizer = 7,
  Scroll = 8,
  Test = 9,
  Cover = 10,  // the incoming picture slides in over the standing one (four directions)
  Zoom = 11,   // the picture grows out of the centre (or shrinks into place); no direction
};

// The direction of an effect zone, the index into the first 25 DirectionNames; -1 means none.
enum class EffectDirection : int8_t {
  NoDir = 0,
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  ClearUp = 5,
  ClearDown = 6,
  ClearLeft = 7,
  ClearRight = 8,
  HoriSide = 9,
  HoriCenter = 10,
  VertSide = 11,
  VertCenter = 12,
  In = 13,
  Out = 14,
  Reverse = 15,
  Red = 16,
  Green = 17,
  Line1 = 18,
  Line2 = 19,
  Line3 = 20,
  Line4 = 21,
  Line5 = 22,
  None = 23,
  ClearNone = 24,
};

using BoardEffectCode = uint8_t;
inline constexpr BoardEffectCode kNoZoneEffect = 240;
inline constexpr BoardEffectCode kRandomEffectCode = 49;

// An effect and direction pair as a decoded code gives it.
struct DecodedEffect {
  int8_t Effect = 0;
  int8_t Direction = 0;
  bool operator==(const DecodedEffect&) const = default;
  EffectKind kind() const { return EffectKind(Effect); }
  EffectDirection direction() const { return EffectDirection(Direction); }
};

// The code of a transition. Every input gives a code: a direction the effect does not know
// takes the effect's fallback code, an unknown effect (or -1) gives 240.
BoardEffectCode EncodeEffect(int8_t effect, int8_t direction);
inline BoardEffectCode EncodeEffect(EffectKind effect, EffectDirection direction) {
  return EncodeEffect(int8_t(effect), int8_t(direction));
}

// The pair a code stands for; codes outside the table, Random (49) and 240 give (0, 0).
DecodedEffect DecodeEffectCode(BoardEffectCode code);

// Keeps the pair decoded last and tells the windows that show an item (the previews) about
// each decode. The previews register themselves, so this code knows nothing of them.
//
// Targets: 6 and above only set DecodedEffect; below 6 every observer receives the pair and the
// target (1, 2, 4 and 5 mean zones 2 and 3 of its item; 0, 3 and negative mean zone 1).
class EffectDecoder {
 public:
  using Observer = std::function<void(int target, DecodedEffect pair)>;

  // Registers an observer; the returned id unregisters it. Observers are told in the order
  // they registered.
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

  void DecodeEffect(BoardEffectCode code, int target);

  DecodedEffect Decoded;  // the pair of the last decode

 private:
  std::map<int, Observer> observers_;
  int nextId_ = 1;
};

// Where a target puts the decoded pair: true for zones 2 and 3, false for zone 1.
inline bool TargetIsSecondZones(int target) { return target == 1 || target == 2 || target == 4 || target == 5; }

struct ScheduleRow;
// What a preview does with a decoded pair: targets 1, 2, 4 and 5 write it into the effect and
// direction of zones 2 and 3 of its item, 0, 3 and negative targets into zone 1; 6 and above
// change nothing.
void ApplyDecodedEffect(ScheduleRow& item, int target, DecodedEffect pair);
