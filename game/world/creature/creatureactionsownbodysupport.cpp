// The queries the own-body start handlers ask of the creature, its mind and
// the land: the held thing, free places, the exploration map's cells, the
// special places, the things the creature knows, help, known magic and the
// spells' gestures, the impressive spells' shared record, and the fight
// set-up of a fight row.
#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/gmap.h"
#include "game/world/things/object.h"

namespace {


// The shared last use of each impressive spell: every creature's, kept for
// the game, 0 in a new game's world and not saved.
struct ImpressiveRecord {
  int32_t lastUse[kImpressiveSpells] = {};
};
const PerGame<ImpressiveRecord> kImpressive;

}  // namespace

bool CreatureFaceFor(int32_t face, int32_t milliseconds, int32_t counter, float mood, int32_t* expression,
                     int32_t* shownMilliseconds) {
  const bool even = (counter & 1) == 0;
  int32_t e = -1, ms = 0;
  switch (face) {
    case kFaceNone:
      return false;
    case kFaceRandom:
      e = 16 + ((counter % 10) + 10) % 10, ms = 3000;
      break;
    case kFace18Or17:
      e = even ? 18 : 17, ms = even ? 2000 : 1000;
      break;
    case kFace16Or25:
      e = even ? 16 : 25, ms = even ? 2000 : 1000;
      break;
    case kFace16Or22:
      e = even ? 16 : 22, ms = 1000;
      break;
    case kFace22Or21Or25: {
      const int32_t k = ((counter % 3) + 3) % 3;
      e = k == 0 ? 22 : (k == 1 ? 21 : 25), ms = k == 2 ? 800 : 1000;
      break;
    }
    case kFace19Or24:
      e = even ? 19 : 24, ms = even ? 2000 : 500;
      break;
    case kFaceMood:
      e = mood >= 0.0f ? 16 : 20, ms = 2000;
      break;
    default:
      if (face < 0) return false;
      e = face, ms = milliseconds;
      break;
  }
  *expression = e;
  *shownMilliseconds = ms;
  return true;
}

GameThing* CreatureHeldThing(Creature& c) { return c.physique.held; }

float CreatureSize(Creature& c) { return c.GetDisplayHeight(); }

int32_t CreatureBeliefKind(GameThing* belief) {
  auto* placed = dynamic_cast<GameThingWithPos*>(belief);
  return placed != nullptr ? placed->GetKindNumber() : 0;
}

int32_t CreatureFreeSpotFlag(Creature& c) { return (c.mapFlags & kCreatureLockedFlag) == 0 ? 1 : 0; }

bool CreatureFindFreeSpotNear(Creature& c, TW3DVector* point, float radius, int32_t flag) {
  const auto fits = [&](const TW3DVector& p) {
    const MapCoords at = MapCoords::FromWorldWithHeight(p);
    if (at.IsOnMap() == 0) return false;
    if (flag != 0 ? !CreatureIsPositionClear(p, kCreaturePlaceRadius) : at.IsLand() == 0) return false;
    if (c.IsHeldToAllowedArea()) {
      TW3DVector centre = CreatureWorldPoint(c.confinementCentre);
      if (HorizontalDistance(centre, p) > c.confinementRadius) return false;
    }
    return true;
  };
  // Rings of cells (10 units) out to radius / 10 + 1, in a fixed order; the
  // first place that fits within the radius is taken.
  const int32_t rings = static_cast<int32_t>(radius / 10.0f) + 1;
  for (int32_t r = 0; r <= rings; ++r) {
    for (int32_t i = -r; i <= r; ++i) {
      for (int32_t j = -r; j <= r; ++j) {
        if (std::abs(i) != r && std::abs(j) != r) continue;
        TW3DVector p{point->x + 10.0f * static_cast<float>(i), 0.0f, point->z + 10.0f * static_cast<float>(j)};
        if (HorizontalDistance(p, *point) > radius) continue;
        p.y = CreatureWorldPoint(MapCoords(static_cast<int32_t>(p.x * kCreatureMapUnitsPerWorldUnit),
                                           static_cast<int32_t>(p.z * kCreatureMapUnitsPerWorldUnit), 0.0f))
                  .y;
        if (!fits(p)) continue;
        *point = p;
        return true;
      }
    }
  }
  return false;
}

bool CreatureFindNearestCell(Creature& c, int32_t kind, const MapCoords& from, MapCoords* out, int32_t anyCell,
                             int32_t ownCell) {
  return c.mind.exploration.FindNearestCell(kind, from, out, anyCell, ownCell) != 0;
}

// Stand-in: the game keeps no list of special places (nothing adds one), so none is ever near. Replaced by: the
// game's special places list (Creature::FindNearestOfList).
bool CreatureFindNearestOfList(Creature& /*c*/, float /*distance*/, MapCoords* /*out*/) { return false; }

GameThing* CreatureFindNearestBelief(Creature& c, Suitability test, GameThing* exclude1, GameThing* exclude2) {
  return CreatureNearestBelief(c, [](Creature& me, GameThingWithPos* x, const void* t) { return AskSuitability(*static_cast<const Suitability*>(t), x, &me) != 0; }, &test, exclude1, exclude2);
}

void CreatureGiveHelp(Creature& c, int32_t family, int32_t variant) {
  creaturehelp::GiveHelp(c, family, variant, nullptr, nullptr, false);
}

// The creature mind's magic known-about list.
bool CreatureKnowsMagic(Creature& c, int32_t magicType) { return c.mind.learning.known.IsKnown(1, magicType); }

int32_t MagicGesture(int32_t magicType) {
  if (magicType < 0 || magicType >= 42) return 0;
  const GMagicInfo* info = GetMagicInfo(magicType);
  return info != nullptr ? info->GestureNumber() : 0;
}

int32_t ImpressiveSpellLastUse(int32_t entry) {
  return entry >= 0 && entry < kImpressiveSpells ? kImpressive->lastUse[entry] : 0;
}

void SetImpressiveSpellLastUse(int32_t entry, int32_t turn) {
  if (entry >= 0 && entry < kImpressiveSpells) kImpressive->lastUse[entry] = turn;
}

int32_t StartBeIdleFrom(CreatureAgenda& agenda, int32_t argument) {
  return RunStartHandler(agenda, CreatureActionTableRow(kActionBeIdle).handler, argument);
}
