// The queries the creature's world rows ask: exploration cells, spells to
// steal and the towns that lack them, its player's nearest town, where to
// run to, where to fish, the moon, and the ring of trees it planted.
#include <cmath>
#include <cstdlib>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/fish/fishschool.h"
#include "game/world/mapsearch.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/fishfarm.h"

namespace {

constexpr const char* kSource = "CreatureWorldSupport";
}  // namespace

// The nearest region of the kind the creature has not explored (else the
// last explored one met), its own region included.
bool CreatureFindNearestExplorationCell(Creature* creature, int32_t kind, const MapCoords& from, MapCoords* out) {
  if (creature == nullptr || out == nullptr) return false;
  return creature->mind.exploration.FindNearestCell(kind, from, out, 0, 1) != 0;
}

namespace {

// The towns of the creature's player, in the player's list order.
template <typename F>
void ForOwnTowns(Creature* creature, F f) {
  People* people = BoundPeople();
  if (creature == nullptr || creature->Owner() == nullptr || people == nullptr) return;
  for (Town* town : people->TownsOf(creature->OwnerNumber()))
    if (f(town)) return;
}

}  // namespace

int32_t CreatureFindSpellToSteal(Creature* creature, GameThing* thing) {
  Town* town = thing != nullptr ? thing->GetTown() : nullptr;
  if (town == nullptr || creature == nullptr || creature->Owner() == nullptr) return -1;
  // The spells a stolen seed can carry.
  constexpr int32_t kStealableSpells = 30;
  for (int32_t spell = 0; spell < kStealableSpells; ++spell) {
    if (!town->IsSpellOffered(spell)) continue;
    bool owned = false;
    ForOwnTowns(creature, [&](Town* own) { return owned = own->IsSpellOffered(spell); });
    if (!owned) return spell;
  }
  return -1;
}

Town* CreatureFindOwnTownWithoutSpell(Creature* creature, int32_t spell) {
  if (spell < 0 || spell >= Town::kSpellTypes) return nullptr;
  Town* found = nullptr;
  ForOwnTowns(creature, [&](Town* own) {
    if (own->IsSpellOffered(spell)) return false;
    found = own;
    return true;
  });
  return found;
}

Town* CreatureFindNearestOwnTown(Creature* creature, float limit) {
  Town* best = nullptr;
  float bestDistance = limit;
  ForOwnTowns(creature, [&](Town* town) {
    const float d = MapDistance(creature->position, town->position);
    if (d < bestDistance) {
      best = town;
      bestDistance = d;
    }
    return false;
  });
  return best;
}

namespace {

// How far round the run-away point the map is searched for a place to stand,
// and the body size asked of it (one cell).
constexpr float kRunAwaySearch = 400.0f;
constexpr float kRunAwayBody = 10.0f;

}  // namespace

// GameRand(40) plus the body's stride away from the threat, straight on from
// it (along +x when the creature stands on it); the map's standing place
// nearest that point (else the creature's own place); when the creature
// cannot stand there, the nearest place it can within 30.
TW3DVector CreatureFindRunAwayPoint(Creature* creature, const TW3DVector& from) {
  const TW3DVector at = creature->body.position;
  float dx = at.x - from.x, dz = at.z - from.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  } else {
    dx = 1.0f;
    dz = 0.0f;
  }
  const float stride = 2.0f * creature->body.GetWorldHalfLength();
  const float distance = static_cast<float>(GameRand(40, kSource, __LINE__)) + stride;
  const TW3DVector away{at.x + dx * distance, at.y, at.z + dz * distance};
  TW3DVector point = at;
  MapCoords spot;
  if (FindCreatureStandingPlace(MapCoords::FromWorldWithHeight(away), creature, &spot, kRunAwaySearch, kRunAwayBody,
                                0) != 0)
    spot.ToWorld(&point);
  if (!CreatureIsPositionClear(point, kCreaturePlaceRadius)) {
    TW3DVector valid{};
    if (CreatureFindNearestValidPosition(point, &valid)) {
      const float vx = valid.x - point.x, vz = valid.z - point.z;
      if (std::sqrt(vx * vx + vz * vz) < 30.0f) point = valid;
    }
  }
  return point;
}

bool CreatureNearestFishingPoint(Creature* creature, TW3DVector* out) {
  // How far the creature looks for a fish farm.
  constexpr float kFishFarmReach = 600.0f;
  FishFarm* farm = FishFarm::FindNearest(creature->position, kFishFarmReach);
  if (farm == nullptr) return false;
  if (const FishSchool* school = farm->School())
    *out = school->centre;
  else
    farm->position.ToWorld(out);
  return true;
}

// The sky point the moon is looked at: it swings round with the game's time
// of day (a quarter turn each six hours); (4000, 0, 0) while the game has
// no day.
TW3DVector CreatureMoonPoint() {
  DaySky* sky = CurrentGame().InstalledSky();
  if (sky == nullptr) return TW3DVector{4000.0f, 0.0f, 0.0f};
  const float a = 0.2617994f * sky->GetTimeOfDay();
  return TW3DVector{4000.0f, 1100.0f * GameCos(a) - 150.0f, 800.0f * GameSin(a)};
}

void CreatureRecordPlantedTree(Creature* creature, GameThing* tree) {
  CreaturePlantedTrees& ring = creature->plantedTrees;
  ring.trees[ring.next] = tree;
  ring.next = (ring.next + 1) % CreaturePlantedTrees::kSize;
  if (ring.count < CreaturePlantedTrees::kSize) ++ring.count;
}
