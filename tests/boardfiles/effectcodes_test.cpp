#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "boardfiles/effectcodes.h"
#include "schedule/schedulerow.h"

namespace {

using K = EffectKind;
using D = EffectDirection;

TEST(EffectCodes, EncodeTable) {
  struct Case {
    K effect;
    D direction;
    int code;
  } cases[] = {
      {K::NoEffect, D::ClearNone, 0},   {K::NoEffect, D::None, 128},     {K::NoEffect, D::Left, 128},
      {K::Random, D::NoDir, 49},        {K::Random, D::ClearLeft, 49},   {K::Shift, D::Left, 129},
      {K::Shift, D::Down, 132},         {K::Shift, D::ClearLeft, 1},     {K::Shift, D::ClearDown, 4},
      {K::Shift, D::NoDir, 1},          {K::Shift, D::Up, 131},          {K::Wipe, D::Left, 133},
      {K::Wipe, D::ClearUp, 7},         {K::Wipe, D::NoDir, 7},          {K::Cover, D::Right, 138},
      {K::Cover, D::NoDir, 11},      {K::Blind, D::ClearDown, 16},    {K::Blind, D::NoDir, 15},
      {K::Blind, D::Down, 144},         {K::Curtain, D::HoriSide, 18},   {K::Curtain, D::HoriCenter, 17},
      {K::Curtain, D::VertSide, 20},    {K::Curtain, D::VertCenter, 19}, {K::Curtain, D::Left, 19},
      {K::Blink, D::Reverse, 24},       {K::Blink, D::Red, 21},          {K::Blink, D::Green, 22},
      {K::Blink, D::NoDir, 23},         {K::Blink, D::Up, 23},           {K::Equalizer, D::NoDir, 30},
      {K::Equalizer, D::Line1, 30},     {K::Scroll, D::Line1, 31},       {K::Scroll, D::Line4, 34},
      {K::Scroll, D::Line5, 35},        {K::Scroll, D::NoDir, 35},       {K::Test, D::Up, 53},
      {K::Test, D::Down, 54},           {K::Test, D::Right, 52},         {K::Test, D::Left, 51},
      {K::Test, D::ClearUp, 51},        {K::Zoom, D::Up, 25},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeEffect(c.effect, c.direction), c.code) << int(c.effect) << "/" << int(c.direction);

  // An effect the table does not know, and a zone not in use, give 240 whatever the direction.
  for (int8_t effect : {int8_t(-1), int8_t(12), int8_t(100), int8_t(-128)})
    for (int8_t direction : {int8_t(-1), int8_t(0), int8_t(7)}) EXPECT_EQ(EncodeEffect(effect, direction), 240);
  // A direction outside the list falls back like any other unlisted direction.
  EXPECT_EQ(EncodeEffect(int8_t(K::Wipe), int8_t(-1)), 7);
  EXPECT_EQ(EncodeEffect(int8_t(K::Shift), int8_t(99)), 1);
}

TEST(EffectCodes, CodeTableRoundTrip) {
  // Every code of the table decodes to a pair that encodes back to the same code, except
  // Random (49) and the empty zone (240), which decode to (NoEffect, NoDir).
  std::set<int> known;
  for (int code = 0; code < 256; ++code) {
    const DecodedEffect pair = DecodeEffectCode(BoardEffectCode(code));
    const bool inTable = (code <= 25) || (code >= 30 && code <= 35) || (code >= 51 && code <= 54) ||
                         (code >= 128 && code <= 144);
    if (inTable) {
      known.insert(code);
      EXPECT_EQ(EncodeEffect(pair.Effect, pair.Direction), code) << code;
    } else {
      EXPECT_EQ(pair, DecodedEffect{}) << code;
    }
  }
  EXPECT_EQ(known.size(), 26u + 6u + 4u + 17u);
  // The twin of each clearing code 1..16 is the code plus 128, with the non-clearing direction.
  for (int code = 1; code <= 16; ++code) {
    const DecodedEffect clearing = DecodeEffectCode(BoardEffectCode(code));
    const DecodedEffect plain = DecodeEffectCode(BoardEffectCode(code + 128));
    EXPECT_EQ(clearing.Effect, plain.Effect);
    EXPECT_EQ(int(clearing.Direction) - int(D::ClearUp), int(plain.Direction) - int(D::Up)) << code;
  }
  EXPECT_EQ(DecodeEffectCode(0), (DecodedEffect{0, int8_t(D::ClearNone)}));
  EXPECT_EQ(DecodeEffectCode(128), (DecodedEffect{0, int8_t(D::None)}));
  EXPECT_EQ(DecodeEffectCode(9), (DecodedEffect{10, int8_t(D::ClearLeft)}));
  EXPECT_EQ(DecodeEffectCode(25), (DecodedEffect{11, int8_t(D::NoDir)}));
  EXPECT_EQ(DecodeEffectCode(17), (DecodedEffect{int8_t(K::Curtain), int8_t(D::HoriCenter)}));

  // Encoding every pair the grid can hold and decoding it again gives the pair back whenever
  // the pair has a code of its own.
  for (int effect = 0; effect <= 11; ++effect)
    for (int direction = 0; direction <= 24; ++direction) {
      const BoardEffectCode code = EncodeEffect(int8_t(effect), int8_t(direction));
      const DecodedEffect back = DecodeEffectCode(code);
      if (back.Effect == effect && back.Direction == direction) continue;
      // Otherwise the pair was a fallback: its code decodes to the effect's own fallback pair.
      if (effect == int(K::Random)) {
        EXPECT_EQ(back, DecodedEffect{});
      } else {
        EXPECT_EQ(back.Effect, effect) << effect << "/" << direction;
      }
    }
}

TEST(EffectCodes, DecoderTellsItsObserversBelowTargetSix) {
  EffectDecoder decoder;
  struct Seen {
    int target;
    DecodedEffect pair;
  };
  std::vector<Seen> first, second;
  const int a = decoder.AddObserver([&](int t, DecodedEffect p) { first.push_back({t, p}); });
  const int b = decoder.AddObserver([&](int t, DecodedEffect p) { second.push_back({t, p}); });

  decoder.DecodeEffect(49, 255);  // only DecodedEffect changes
  EXPECT_EQ(decoder.Decoded, DecodedEffect{});
  EXPECT_TRUE(first.empty());

  decoder.DecodeEffect(133, 1);
  EXPECT_EQ(decoder.Decoded, (DecodedEffect{int8_t(K::Wipe), int8_t(D::Left)}));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].target, 1);
  EXPECT_EQ(second[0].pair, decoder.Decoded);
  EXPECT_TRUE(TargetIsSecondZones(1));
  for (int t : {0, 3, -1}) EXPECT_FALSE(TargetIsSecondZones(t));
  for (int t : {2, 4, 5}) EXPECT_TRUE(TargetIsSecondZones(t));

  decoder.DecodeEffect(6, 6);
  EXPECT_EQ(decoder.Decoded, (DecodedEffect{int8_t(K::Wipe), int8_t(D::ClearRight)}));
  EXPECT_EQ(first.size(), 1u);

  // An observer that goes away while the others are told is not called again.
  decoder.RemoveObserver(b);
  int removedInside = decoder.AddObserver([&](int, DecodedEffect) { decoder.RemoveObserver(a); });
  decoder.DecodeEffect(31, 0);
  EXPECT_EQ(first.size(), 2u);  // a ran before the remover
  decoder.DecodeEffect(32, 0);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 1u);
  decoder.RemoveObserver(removedInside);
  decoder.DecodeEffect(240, 0);  // nobody listens: only the pair changes
  EXPECT_EQ(decoder.Decoded, DecodedEffect{});
}

TEST(EffectCodes, PreviewItemTakesThePairByTarget) {
  // A preview registers and writes each pair into its own item.
  EffectDecoder decoder;
  ScheduleRow item;
  for (EffectZone& zone : item.Zones) zone = {int8_t(K::Blink), int8_t(D::Red), 1, 2, 3};
  const int id = decoder.AddObserver([&](int target, DecodedEffect pair) { ApplyDecodedEffect(item, target, pair); });

  decoder.DecodeEffect(133, 1);  // (Wipe, Left) into zones 2 and 3
  EXPECT_EQ(item.Zones[1].Effect, int8_t(K::Wipe));
  EXPECT_EQ(item.Zones[2].Direction, int8_t(D::Left));
  EXPECT_EQ(item.Zones[0].Effect, int8_t(K::Blink));
  EXPECT_EQ(item.Zones[1].Speed, 2);  // only effect and direction change

  for (int target : {0, 3, -1}) {
    decoder.DecodeEffect(BoardEffectCode(30 + target + 1), target);
    EXPECT_EQ(item.Zones[0].Effect, int8_t(target == -1 ? K::Equalizer : K::Scroll)) << target;
  }
  decoder.DecodeEffect(4, 255);  // the board view's check: the item stays as it was
  EXPECT_EQ(item.Zones[0].Effect, int8_t(K::Equalizer));
  EXPECT_EQ(decoder.Decoded, (DecodedEffect{int8_t(K::Shift), int8_t(D::ClearDown)}));
  decoder.RemoveObserver(id);
}

}  // namespace
