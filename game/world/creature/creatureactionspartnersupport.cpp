// The queries of the partner family's handlers and the partner-request
// checks (creatureactionspartner.h).
#include <cmath>
#include <cstdlib>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureplans.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/mapsearch.h"
#include "game/world/things/object.h"

namespace {

// Answers the questions partner actions ask before they start: where a creature can stand, what
// magic a seed carries, what a dance record holds, and whether one creature accepts another's
// request. A request passes through CreaturePartnerRelation first, which turns away dying,
// differently locked or already engaged creatures, and only then are the asked creature's desires
// weighed. The seed queries work in the same stepwise way and stop at the first record that is
// missing. Nothing is cached between calls, so each answer reflects the creature's state at that
// moment.
constexpr int32_t kActionDeadForeverRow = 261;


}  // namespace

// The point is both the centre of the search and the answer. It is written only after every check
// passes, so a false result leaves the caller's point as it was.
bool CreatureFindFreeSpotNear(Creature& c, MapCoords* point, float radius, int32_t flag) {
  // The stand test's square of cells is as wide as the creature's body.
  MapCoords spot;
  if (FindCreatureStandingPlace(*point, &c, &spot, 2.0f * radius, 2.0f * c.GetRadius(), flag) == 0) return false;
  // The found spot is measured against the radius itself, whatever extent the search was given:
  // with radius 10, a spot 12 away is refused.
  if (MapDistance(spot, *point) > radius) return false;
  if (c.IsHeldToAllowedArea() && MapDistance(spot, c.confinementCentre) > c.confinementRadius) return false;
  *point = spot;
  return true;
}

GameThing* CreatureFindNearestBelief(Creature& c, CreatureThingTest test, GameThing* exclude1, GameThing* exclude2) {
  // The lambda captures nothing, so the test travels as an untyped pointer and is cast back
  // inside. It points at this function's own parameter and must not be kept after the call.
  return CreatureNearestBelief(c, [](Creature& me, GameThingWithPos* x, const void* t) { return (*static_cast<const CreatureThingTest*>(t))(me, x); }, &test, exclude1, exclude2);
}

// Any region of the kind will do, the creature's own too.
bool CreatureFindNearestExploredCell(Creature& c, int32_t kind, const MapCoords& from, MapCoords* out) {
  return c.mind.exploration.FindNearestCell(kind, from, out, 1, 1) != 0;
}

// False leaves magicType untouched: for a null thing, one that is no one-off seed, or a seed
// without an info row.
bool CreatureSeedMagicType(GameThing* thing, int32_t* magicType) {
  OneOffSpellSeed* seed = thing != nullptr ? thing->AsOneOffSpellSeed() : nullptr;
  GSpellSeedInfo* row = seed != nullptr ? seed->GetSeedInfo() : nullptr;
  if (row == nullptr) return false;
  *magicType = seedinfo::GetMainSpell(*row);
  return true;
}

// The seed's kind is its main spell's: a power-up level does not make an
// aggressive seed kind, nor a kind one.
bool CreatureSeedIsOfKind(GameThing* thing, CreatureSeedKind kind) {
  int32_t magic = 0;
  if (!CreatureSeedMagicType(thing, &magic)) return false;
  const GMagicInfo* info = GetMagicInfo(magic);
  if (info == nullptr) return false;
  switch (kind) {
    case CreatureSeedKind::kAggressive:
      return info->IsAggressive() != 0;
    case CreatureSeedKind::kCompassionate:
      return info->IsCompassionate() != 0;
    case CreatureSeedKind::kPlayful:
      return info->IsPlayful() != 0;
    case CreatureSeedKind::kRestoresHealth:
      return info->IsHealing() != 0;
  }
  return false;
}

// The dance records' creature dancer and creature length values (their
// ninth and tenth numbers, after the duration and seven parameters).
int32_t CreatureDanceDancerValue(int32_t danceKind) {
  if (danceKind < 0 || danceKind >= kDanceInfoCount) return 0;
  // The argument is a byte offset: eight four-byte numbers come first, 8 x 4 = 32.
  return DanceInfoTable()[danceKind].own.I32(32);
}

int32_t CreatureDanceLengthValue(int32_t danceKind) {
  if (danceKind < 0 || danceKind >= kDanceInfoCount) return 0;
  return DanceInfoTable()[danceKind].own.I32(36);
}

int CreatureCanDanceAgain(const Creature& c, int32_t danceKind, int32_t turns) {
  const int32_t now = GetGameData() != nullptr ? GetGameData()->gameTurn : 0;
  // Both conditions must hold. With the last dance on turn 100 and a gap of 50, turn 150 gives 0
  // and turn 151 gives 1; repeating the last kind gives 0 however long ago it was.
  return c.lastDanceKind != danceKind && now - c.lastDanceTurn > turns ? 1 : 0;
}

float CreatureRunSpeedLevel(const Creature& c) { return CreatureKindValuesOf(c.Kind()).alternateSpeed; }

int32_t CreaturePartnerRelation(Creature& asked, Creature* asking) {
  const int32_t action = asked.CurrentAction();
  if (action == kActionDie || action == kActionDeadForeverRow || asked.dying != 0) return kPartnerRefuses;
  // The two lock flags must agree, both set or both clear. A null asking creature skips this test.
  if (asking != nullptr &&
      ((asked.mapFlags & kCreatureLockedFlag) != 0) != ((asking->mapFlags & kCreatureLockedFlag) != 0))
    return kPartnerRefuses;
  // A partner that is no longer active counts as none.
  if (asked.agenda.partner == nullptr || asked.agenda.partner->IsActive() == 0) return kPartnerFree;
  return asked.agenda.partner == asking ? kPartnerAlready : kPartnerRefuses;
}

// A refusal of kinds 3, 6 and 16 offers the asked creature's player advice
// 40 (argument 5 for an order, 6 otherwise).
int32_t CreatureConsiderRequest(Creature& asked, Creature& asking, int32_t kind) {
  if (kind == 2) {
    const float mine = asking.GetDisplayHeight();
    const float ratio = mine > 0.0f ? asked.GetDisplayHeight() / mine : 0.0f;
    // With an asking height of 10, asked heights from 5 to 20 pass. An asking height of 0 makes
    // the ratio 0 and so refuses.
    if (ratio < 0.5f || ratio > 2.0f) return kPartnerRefuses;
    const int32_t relation = CreaturePartnerRelation(asked, &asking);
    return relation == kPartnerFree ? kPartnerAgrees : relation;
  }
  static const int32_t kWeighed3[] = {3, 16, 5, 2};
  static const int32_t kWeighed6[] = {6, 5, 2};
  static const int32_t kWeighed16[] = {16, 5, 2};
  const int32_t* weighed = nullptr;
  int32_t count = 0;
  switch (kind) {
    case 3:
      weighed = kWeighed3, count = 4;
      break;
    case 6:
      weighed = kWeighed6, count = 3;
      break;
    case 16:
      weighed = kWeighed16, count = 3;
      break;
    default:
      return -1;
  }
  const int32_t relation = CreaturePartnerRelation(asked, &asking);
  if (relation != kPartnerFree) return relation;
  if (CreatureForcedFight()) return kPartnerAgrees;
  // The first desire strictly above every one before it and above 0 wins.
  int32_t winner = -1;
  float best = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    const float v = GetDesireValueOfObject(&asked, weighed[i], &asking);
    if (v > best) {
      best = v;
      winner = weighed[i];
    }
  }
  // For kind 3, desires of 0.2 for 3, 0.5 for 16 and 0.4 for 5 make 16 the winner, which still
  // agrees. When no desire is above 0 the winner stays -1 and the request is refused.
  const bool agrees = kind == 3 ? (winner == 3 || winner == 16) : winner == kind;
  if (!agrees) creaturehelp::GiveHelp(asked, 40, kind == 3 ? 5 : 6, nullptr, nullptr, false);
  return agrees ? kPartnerAgrees : kPartnerRefuses;
}
