// The land commands of nature and things on the land: mist, animals and
// flocks, trees, mobile things, weather, footpaths and spells lying about.
#include <initializer_list>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/setup/mapsetup_internal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"

namespace mapsetup {

int CreateMist(LandLine& l) {
  l.r.pos.height = l.a.real[1];
  return l.Create();
}

// An animal of a record whose species makes none, or in a flock the file
// never made, is refused; a flock of -1 (or none) makes the animal a flock
// of its own.
int CreateAnimal(LandLine& l) {
  const int32_t species = animalrecord::Species(AnimalInfoTable()[l.r.record]);
  if (!AnimalSpeciesIsMade(species))
    return l.Refuse("animal record " + std::to_string(l.r.record) + " is of species " + std::to_string(species) +
                    ", which makes no animal");
  l.r.target = l.w.FindFlock(l.a.number[2]);
  if (l.a.number[2] >= 0 && l.r.target == nullptr)
    return l.Refuse("no flock " + std::to_string(l.a.number[2]) + " was made before the animal");
  l.r.town = l.w.FindTown(l.a.number[3]);
  if (l.command == kLandCreateNewAnimal && l.a.number[4] < 0)
    return l.Refuse("age " + std::to_string(l.a.number[4]) + " is negative");
  return l.Create();
}

// A flock's radius and spacing are 16-bit sizes: beyond them a flock is
// impossible (not wrapped).
int CreateFlock(LandLine& l) {
  if (l.a.number[3] < 0) return l.Refuse("flock size " + std::to_string(l.a.number[3]) + " is negative");
  if (l.a.number[3] > 65535) return l.Refuse("flock size " + std::to_string(l.a.number[3]) + " is too large");
  if (Run().version >= 2.1f && (l.a.number[4] < 0 || l.a.number[4] > 65535))
    return l.Refuse("flock spacing " + std::to_string(l.a.number[4]) + " is not a size");
  l.r.player = kSetupNeutralPlayer;
  // From version 2.1 the town follows the flock's extra value.
  l.r.town = l.w.FindTown(Run().version >= 2.1f ? l.a.number[5] : l.a.number[4]);
  return l.Create();
}

int CreateTree(LandLine& l) {
  l.r.target = l.w.FindForest(l.a.number[0]);
  if (!l.w.GroundTest(l.r.pos)) return l.Refuse("no ground for a tree at " + l.a.text[1]);
  return l.Create();
}

namespace {

// A thing's footprint is measured from its scale and angles: they must be
// finite, and the scale within what any thing of the land can have.
constexpr float kMaxThingScale = 100.0f;

bool Finite(float v) { return v == v && v - v == 0.0f; }

int RefuseBadPlacement(LandLine& l, float scale, std::initializer_list<float> angles) {
  if (!Finite(scale) || !(scale > 0.0f) || scale > kMaxThingScale)
    return l.Refuse("scale " + std::to_string(scale) + " gives no footprint");
  for (float a : angles)
    if (!Finite(a)) return l.Refuse("an angle is not a number");
  return 1;
}

}  // namespace

int CreateOnGround(LandLine& l) {
  if (!l.w.GroundTest(l.r.pos)) return l.Refuse("no ground for a mobile object at " + l.a.text[0]);
  if (l.command == kLandCreateMobileObject &&
      RefuseBadPlacement(l, static_cast<float>(l.a.number[3]) / 1000.0f, {}) == 0)
    return 0;
  return l.Create();
}

int CreateMobileStatic(LandLine& l) {
  if (l.command == kLandCreateMobilestatic) {
    if (RefuseBadPlacement(l, l.a.real[3], {l.a.real[2]}) == 0) return 0;
    return l.Create();
  }
  if (!Finite(l.a.real[2])) return l.Refuse("height is not a number");
  if (RefuseBadPlacement(l, l.a.real[6], {l.a.real[3], l.a.real[4], l.a.real[5]}) == 0) return 0;
  l.r.pos.height = l.a.real[2];
  return l.Create();
}

int CreateWeatherStorm(LandLine& l) {
  l.r.target = l.w.FindClimate(l.a.number[0]);
  return l.CreateUnlinked();
}

int SetClimateValues(LandLine& l) {
  if ((l.r.target = l.w.FindClimate(l.a.number[0])) == nullptr)
    return l.Refuse("no climate system " + std::to_string(l.a.number[0]));
  return l.Apply();
}

int FootpathNode(LandLine& l) {
  if (l.a.number[0] < 0 || l.a.number[0] >= l.w.FootpathCount())
    return l.Refuse("no footpath " + std::to_string(l.a.number[0]));
  if (l.command == kLandLinkFootpath) {
    if (Run().last == nullptr) return l.Refuse("no last object to link");
    if (!l.w.CanTakeFootpath(Run().last)) return l.Refuse("the last object cannot take a footpath");
    l.r.target = Run().last;
  }
  return l.Apply();
}

int CreateOneShotSpellFromMagic(LandLine& l) {
  GMagicInfo* magic = GetMagicInfo(l.r.other);
  const int32_t seed = magic != nullptr ? magic->SpellSeedIndex() : -1;
  if (seed < 0 || seed >= kSpellSeedInfoCount) return l.Refuse("no spell seed offers \"" + l.a.text[1] + "\"");
  l.r.record = seed;
  return l.Create();
}

int FireFlySpellReward(LandLine& l) {
  // The kind none names the chance of no reward.
  const char* const* names = CurrentGame().Magic().MagicTypeNames();
  const bool none = names != nullptr && names[0] != nullptr && SameText(l.a.text[0], names[0]);
  l.r.other = none ? 0 : MagicByName(l.a.text[0]);
  if (l.r.other < 0 || l.r.other >= kMagicTypeCount) return l.Refuse("no magic type \"" + l.a.text[0] + "\"");
  return l.Apply();
}

}  // namespace mapsetup
