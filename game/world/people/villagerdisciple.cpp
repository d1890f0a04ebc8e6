// Disciples: the role table, the role a villager takes when the hand lets
// go of it beside a thing, becoming a disciple once it has landed, the work
// of each role, and a town's missionaries.
//
// Game state: the things near a villager are walked in the map's cell
// order, alike on every machine.
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/gmap.h"
#include "game/world/people/missionarycontrol.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerfarmer.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/trees/tree.h"

namespace {

// The role table: per role its state (c0: 0 sends the new disciple to the
// first thing found), whether its work is shown to others (c1), its look
// (c2), whether it works for its town (c3), two values other rules read (c4,
// c5) and whether a new disciple takes the tribe of the found thing's town (c6).
struct RoleRow {
  int32_t state, shown, look, forTown, c4, c5, takesTribe;
};
constexpr RoleRow kRoles[kDiscipleRoleCount] = {
    {0, 0, 0, 0, 0, -1, 0},   {0, 1, 1, 1, 0, 0, 1},    {49, 1, 1, 1, 1, 1, 0},  {0, 1, 1, 1, 0, 0, 0},
    {0, 1, 1, 1, 1, 9, 1},    {254, 0, 1, 1, 0, 8, 1},  {0, 1, 1, 1, 0, -1, 0},  {226, 0, 1, 0, 0, -1, 0},
    {0, 1, 1, 1, 1, -1, 1},   {163, 0, 1, 1, 0, -1, 0}, {163, 0, 1, 0, 0, -1, 0}, {58, 0, 0, 0, 0, -1, 0},
    {244, 0, 0, 0, 0, -1, 0},
};

constexpr int32_t kReactToDisciple = 24;
constexpr int32_t kReactToVillagerInHand = 32;
constexpr int32_t kStateWaitForWork = 221;
constexpr int32_t kStateSettled = 234;
// The things within this many world units of the drop point are asked.
constexpr float kDropSearchRadius = 10.0f;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Stand-in: every town allows roles and settlers. Replaced by: the towns'
// role rules (a town that refuses disciples).
bool TownAllowsRoles(GameThing*) { return true; }

// The things near a point, each once, in the cells' order (moving things
// of a cell before its fixed ones).
std::vector<GameThing*> ThingsNear(const MapCoords& at, float radius, const GameThing* except) {
  std::vector<GameThing*> found;
  GMap* map = TheGameMap();
  if (map == nullptr) return found;
  const int32_t cells = static_cast<int32_t>(radius / 10.0f) + 1;
  for (int32_t dz = -cells; dz <= cells; ++dz) {
    for (int32_t dx = -cells; dx <= cells; ++dx) {
      MapCoords c = at;
      c.StepCell(MapCellStep{static_cast<int16_t>(dx), static_cast<int16_t>(dz)});
      MapCell* cell = c.IsOnMap() != 0 ? map->GetCell(c) : nullptr;
      if (cell == nullptr) continue;
      for (Object* head : {cell->mobileHead, cell->fixedHead}) {
        for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell)) {
          if (o == except || !Live(o) || at.Distance(o->position) - o->GetRadius() > radius) continue;
          bool seen = false;
          for (GameThing* t : found) seen = seen || t == o;
          if (!seen) found.push_back(o);
        }
      }
    }
  }
  return found;
}

Town* TownOfThing(GameThing* thing) { return thing != nullptr ? dynamic_cast<Town*>(thing->GetTown()) : nullptr; }

// The things a villager let go of is beside. A worship site stands in its
// temple's slot: its place on the map is the temple's heart, tens of units
// from its own ground, so the cells about a villager set down at the site
// never meet it. The site of the villager's own town (the only one whose
// role it may take) is beside it when it stands within the search's reach
// of the site's centre, the point its worshippers walk to.
std::vector<GameThing*> ThingsBeside(Villager& villager) {
  std::vector<GameThing*> found = ThingsNear(villager.position, kDropSearchRadius, &villager);
  Town* own = villager.town;
  WorshipSite* site = own != nullptr ? own->worshipSite : nullptr;
  if (!Live(site)) return found;
  for (const GameThing* t : found)
    if (t == site) return found;
  if (villager.position.Distance(site->GetCentrePoint()) <= kDropSearchRadius) found.push_back(site);
  return found;
}

}  // namespace

const DiscipleRoleValues* DiscipleRoleRow(int32_t role) {
  static DiscipleRoleValues rows[kDiscipleRoleCount];
  static bool filled = false;
  if (!filled) {
    for (int32_t r = 0; r < kDiscipleRoleCount; ++r)
      rows[r] = DiscipleRoleValues{kRoles[r].state, kRoles[r].shown, kRoles[r].look, kRoles[r].forTown,
                                   kRoles[r].c4,    kRoles[r].c5,    kRoles[r].takesTribe};
    filled = true;
  }
  return role >= 0 && role < kDiscipleRoleCount ? &rows[role] : nullptr;
}

bool Villager::DiscipleWorksForTown() const {
  const DiscipleRoleValues* row = DiscipleRoleRow(discipleRole);
  return row != nullptr && row->forTown != 0;
}

// ---- the role beside a thing ----

int32_t Villager::DropRoleBeside(GameThing* thing, GPlayer* hand) {
  if (thing == this) return discipleRole;
  if (thing == nullptr || hand == nullptr || GetPlayer() != hand) return 0;
  if (auto* other = dynamic_cast<Villager*>(thing)) {
    const bool adults = IsChild() == 0 && other->IsChild() == 0;
    // Able to react as a living is (the dropped one has just landed).
    if (other->IsAvailable() != 0 && other->GetPlayer() == hand && adults &&
        other->Living::CanReact(kReactToDisciple) != 0 && Living::CanReact(kReactToDisciple) != 0 &&
        other->IsMale() != IsMale())
      return 5;
    return 0;
  }
  if (auto* field = dynamic_cast<Field*>(thing)) return field->IsServiceable() != 0 ? 1 : 4;
  if (dynamic_cast<FishFarm*>(thing) != nullptr) return 3;
  if (auto* o = dynamic_cast<Object*>(thing); o != nullptr && (o->IsTreeLike() != 0 || dynamic_cast<Tree*>(o)))
    return 2;
  if (auto* site = dynamic_cast<WorshipSite*>(thing)) return town != nullptr && town->worshipSite == site ? 11 : 0;
  auto* fixed = dynamic_cast<MultiMapFixed*>(thing);
  if (fixed == nullptr) return 0;
  Town* theirs = TownOfThing(fixed);
  if (theirs != nullptr && !TownAllowsRoles(theirs)) return 0;
  int32_t answer = 0;
  if (fixed->GetPlayer() == hand && fixed->IsInGoodRepair() == 0) answer = 4;
  else if (fixed->GetPlayer() != hand && theirs != nullptr) answer = 7;
  auto* abode = fixed->AsAbode();
  // A usable abode of the hand's player in a town, not the villager's home,
  // with no work left on it, takes a settler.
  const auto settles = [&]() {
    return abode != nullptr && abode->IsActive() != 0 && abode->IsServiceable() != 0 && abode->GetPlayer() == hand &&
           theirs != nullptr && abode != home && TownAllowsRoles(theirs);
  };
  if (dynamic_cast<TownCentre*>(fixed) != nullptr) {
    if (answer == 7 || answer == 4) return answer;
    if (theirs == town) return settles() ? 10 : 0;
    return theirs != nullptr && TownAllowsRoles(theirs) ? 10 : 0;
  }
  if (dynamic_cast<StoragePit*>(fixed) != nullptr) return answer == 7 ? 9 : settles() ? 10 : answer;
  if (dynamic_cast<Workshop*>(fixed) != nullptr) {
    if (settles()) return 10;
    if (answer != 0) return answer;
    return theirs != nullptr && TownAllowsRoles(theirs) ? 8 : 0;
  }
  if (settles()) return 10;
  return answer;
}

bool Villager::TakesRoleWhenLetGo() {
  return (mapFlags & 0x0400) == 0 && IsActive() != 0 && IsChild() == 0 && (livingFlags & 0x40) == 0 &&
         Living::CanReact(kReactToDisciple) != 0 && (villagerFlags & kVillagerFootballer) == 0;
}

void Villager::ChooseRoleOnRelease(GPlayer* hand) {
  const int32_t saved = stateData[0];
  const bool restricted = !TakesRoleWhenLetGo();
  int32_t found = 0;
  for (GameThing* thing : ThingsBeside(*this)) {
    const int32_t answer = DropRoleBeside(thing, hand);
    if (restricted) {
      if (IsChild() != 0 && answer == 11) {
        found = answer;
        break;
      }
      continue;
    }
    if (answer == 9) {
      stateThing[4] = TownOfThing(thing);
      found = answer;
      break;
    }
    if (answer != 0) {
      found = answer;
      break;
    }
  }
  SetDisciple(found != 0 ? found : saved, 0);
}

// ---- becoming a disciple after landing ----

GameThing* Villager::FirstThingForRole(int32_t role) {
  for (GameThing* thing : ThingsBeside(*this))
    if (DropRoleBeside(thing, GetPlayer()) == role) return thing;
  return nullptr;
}

int32_t Villager::UpdateBecomeDisciple() {
  if ((villagerFlags & kVillagerPickedUp) != 0 && (villagerFlags & kVillagerDisciple) != 0) {
    if (!IsAnimFrameReached(1)) return 1;
    CurrentGame().Reactions().RemoveReactions(this, kReactToVillagerInHand);
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerPickedUp);
    if (discipleRole != 0) {
      if (GameThing* thing = FirstThingForRole(discipleRole)) {
        const DiscipleRoleValues* row = DiscipleRoleRow(discipleRole);
        Town* theirs = TownOfThing(thing);
        if (row->takesTribe != 0 && theirs != nullptr && theirs != town && theirs->tribe >= 0)
          ChangeKind(theirs->tribe, true);
        if (row->state != 0) {
          SetState(row->state);
          return 1;
        }
        if (DoDiscipleWork() != 0) return 1;
      }
    }
  }
  CurrentGame().Reactions().RemoveReactions(this, kReactToVillagerInHand);
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerPickedUp);
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- the role's work ----

int Villager::DoDiscipleWork() {
  int worked = 0;
  switch (discipleRole) {
    case 1: {
      float score = 0.0f;
      GameThing* best = town != nullptr ? town->FindBestField(position, &score) : nullptr;
      auto* field = dynamic_cast<Field*>(best);
      if (field != nullptr && field->GetWorkState() == 2 && Kind() != nullptr && foodCarried > Kind()->FoodLoadToShow()) {
        SetState(kVillagerStateGoToDeliver);
        worked = 1;
      } else {
        worked = TakeUpFarming(best) != 0 ? 1 : 0;
      }
      break;
    }
    case 2: worked = ActOnWoodDesire() != 0 ? 1 : 0; break;
    case 3: worked = TakeUpFishing() != 0 ? 1 : 0; break;
    case 4: worked = BuildNearest() != 0 ? 1 : 0; break;
    case 5: worked = StartBreeding() != 0 ? 1 : 0; break;
    case 8: worked = SupplyWorkshop() != 0 ? 1 : 0; break;
    case 9: worked = DecideTrade() != 0 ? 1 : 0; break;
    case 10: {
      SetDisciple(0, 0);
      Abode* nearest = nullptr;
      float bestDistance = 0.0f;
      if (const People* people = BoundPeople()) {
        for (int32_t p = 0; p < kPeoplePlayers; ++p) {
          for (Town* t : people->TownsOf(p)) {
            for (MultiMapFixed* b : t->buildings) {
              Abode* a = b != nullptr ? b->AsAbode() : nullptr;
              if (a == nullptr || a->IsActive() == 0 || a == home) continue;
              const float d = position.Distance(a->position);
              if (nearest == nullptr || d < bestDistance) {
                nearest = a;
                bestDistance = d;
              }
            }
          }
        }
      }
      if (nearest != nullptr && nearest->IsServiceable() != 0) {
        ChangeTown(nearest);
        SetState(kStateSettled);
        worked = 1;
      }
      break;
    }
    case 11:
      worked = SetState(kVillagerStateGoToWorship) == 1 ? 1 : 0;
      break;
    case 12:
      SetState(DiscipleRoleRow(12)->state);
      SetDisciple(0, 0);
      return 1;
    default:
      break;
  }
  if (worked != 0) {
    // Others of the town see the disciple at its work and may copy its role.
    // The reaction does its work as it is made (those it tells copy the role
    // at once and never join it), and nothing else would end it while the
    // disciple lives: its last one goes first, so each disciple is seen
    // through one at a time and the reaction list does not grow with every
    // piece of work.
    const DiscipleRoleValues* row = DiscipleRoleRow(discipleRole);
    if (row != nullptr && row->shown != 0) {
      CurrentGame().Reactions().RemoveReactions(this, kReactToDisciple);
      CurrentGame().Reactions().CreateReaction(this, kReactToDisciple, GetPlayer());
    }
    return 1;
  }
  return GetEffectiveState() != kStateWaitForWork && (villagerFlags & kVillagerDisciple) != 0 &&
                 DiscipleWorksForTown() && GoToWorkGathering() != 0
             ? 1
             : 0;
}

// ---- a town's missionaries ----

void Town::AddMissionary(MissionaryControl* carrier) {
  if (carrier != nullptr) missionaries.insert(missionaries.begin(), carrier);
}

void Town::ProcessMissionaries() {
  const std::vector<MissionaryControl*> now = missionaries;
  for (MissionaryControl* c : now) {
    if ((c->flags & kThingRemoved) == 0) c->Update();
  }
  std::erase_if(missionaries, [](MissionaryControl* c) { return (c->flags & kThingRemoved) != 0; });
}

void Villager::SettleAsMissionary(Town* from) {
  if (discipleRole != 7 || town == nullptr) return;
  const int32_t player = from != nullptr ? from->OwnerNumber() : -1;
  if (MissionaryControl* carrier = MissionaryControl::Create(this, player)) town->AddMissionary(carrier);
}
