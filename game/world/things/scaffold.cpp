/*
 * Turns wood into buildings: a scaffold's scale stands for its wood in whole units, and it shows
 * up to two candidate plans (plan and nextPlan) by turns. ProcessAll gives each live scaffold its
 * turn, which rotates the ghost, times the showing and, in the hand, looks for a place through
 * TryPlaceInTown. When the hand sets it down, Settle marks it upright and Land offers it to a
 * workshop or calls Commit, which gives the plan and the wood to a building site. From then on the
 * wood is counted twice, in the scaffold's scale and in the site's stock, so LeaveSite and
 * SplitSurplus have to keep the two in step.
 */
#include "game/world/things/scaffold.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/townkinds.h"
#include "game/world/people/villager.h"
#include "game/world/gmap.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/thinglists.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;
// A scaffold this near another joins its wood to the plan it offers.
constexpr float kJoinReach = 15.0f;
// A building this near makes its town the scaffold's nearest.
constexpr float kTownBuildingReach = 50.0f;
// The smash and join samples are the first of four in a row; a counter of 0..3 is added, so
// smashes run through 151..154 and joins through 201..204.
constexpr int32_t kSoundBank = 1;
constexpr int32_t kCommitSample = 174;
constexpr int32_t kSmashSample = 151;
constexpr int32_t kJoinSample = 201;
constexpr int32_t kBlinkVisual = 4;
constexpr int32_t kJoinVisual = 27;
constexpr int32_t kNewBuildingReaction = 38;

// The counters are kept per game and step round, so the same sample does not play twice running.
// They choose sounds and nothing else here.
struct ScaffoldSounds {
  int32_t smash = 0;  // 0..3: the next smash sample
  int32_t join = 0;   // 0..3: the next join sample
};
const PerGame<ScaffoldSounds> kSounds;

// A removed thing can still be pointed at until it is deleted, so a null test alone is not enough
// before using a plan, site or town.
bool Live(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Answers -1 both for no player and for one that is not among the game's records; Archive writes
// that number for a scaffold without a holder.
int32_t PlayerNumberOf(GPlayer* player) {
  if (player == nullptr) return -1;
  for (int32_t n = 0; n < kPeoplePlayers; ++n)
    if (CurrentGame().World().PlayerRecord(n) == player) return n;
  return -1;
}

uint32_t Now() { return static_cast<uint32_t>(CurrentGame().World().GameTurn()); }

}  // namespace

Scaffold::Scaffold(const MapCoords& at, GScaffoldInfo* record, Town* home, GameThing* workshop, float newAngle,
                   float newScale)
    : MobileObject(at, record, workshop, newAngle, newScale), ghostAngle(newAngle), town(home) {}

// The display is set up after construction, when the whole object exists. A null record makes no
// scaffold.
Scaffold* Scaffold::Create(const MapCoords& at, GScaffoldInfo* record, Town* home, GameThing* workshop, float angle,
                           float scale) {
  if (record == nullptr) return nullptr;
  auto* scaffold = new (__FILE__, __LINE__) Scaffold(at, record, home, workshop, angle, scale);
  if (scaffold == nullptr) return nullptr;
  scaffold->InitDisplay(at);
  return scaffold;
}

// The list holds every kind of mobile object, so the cast picks out the scaffolds; removed ones
// that are still listed get no turn.
void Scaffold::ProcessAll() {
  StepListed(MobileObjectList(), [](GameThing* thing) {
    if (auto* s = dynamic_cast<Scaffold*>(thing); s != nullptr && Live(s)) s->ProcessTurn();
  });
}

// The text of the building on show, or 3824 while there is no usable plan.
int32_t Scaffold::GetHelpTextParameter() { return HasPlan(0) ? plan->info->HelpTextId() : 3824; }

GScaffoldInfo* Scaffold::Kind() { return dynamic_cast<GScaffoldInfo*>(info); }

// ---------------------------------------------------------------- wood

int32_t Scaffold::UnitsForScale(float s) {
  // Half a unit is added before the cut, so the result is rounded and a small float error in the
  // scale loses no wood. Scale 1.1 gives 0.6 x 5 + 0.5 = 3.5, so 3 units; scale 0.5 gives 0, and
  // anything smaller also ends at 0.
  const float units = (s - 0.5f) * 5.0f + 0.5f;
  return units > 0.0f ? static_cast<int32_t>(units) : 0;
}

void Scaffold::SetSizeForWood(uint32_t units) { SetScale(ScaleForUnits(units)); }

int32_t Scaffold::GetWoodUnits() { return UnitsForScale(GetScale()); }

int32_t Scaffold::MaxWoodUnits() {
  GScaffoldInfo* kind = Kind();
  return kind != nullptr ? kind->MaxWoodUnits() : 0;
}

float Scaffold::WoodPerUnit() { return info != nullptr ? info->ValueFactor() : 0.0f; }

// The plan's own scale counts, so a larger building of the same kind needs more units.
int32_t Scaffold::UnitsNeededFor(PlannedAbode* candidate) {
  return candidate != nullptr ? UnitsNeededForKind(candidate->info, candidate->scale) : 0;
}

// Rounded up, since a part of a unit still takes a whole one: cost 1000 at scale 1 with 300 wood a
// unit is 3.33, so 4 units. The answer 0 means the need is unknown or nothing; Commit then finds
// the wood sufficient and SplitSurplus finds no surplus.
int32_t Scaffold::UnitsNeededForKind(GObjectInfo* kind, float kindScale) {
  const float per = WoodPerUnit();
  const int32_t cost = kind != nullptr ? kind->WoodCost() : 0;
  if (!(per > 0.0f) || cost <= 0) return 0;
  return static_cast<int32_t>(std::ceil(static_cast<float>(cost) * kindScale / per));
}

// ---------------------------------------------------------------- plans

bool Scaffold::HasPlan(int which) {
  // Slot 0 is the plan on show, any other number the waiting one. A plan removed elsewhere counts
  // as none although the pointer is still set.
  PlannedAbode* p = which == 0 ? plan : nextPlan;
  return Live(p) && p->info != nullptr;
}

// The slot is passed by reference so that it is emptied here, whether its plan was live, already
// removed or absent.
void Scaffold::DropPlan(PlannedAbode*& slot) {
  if (slot != nullptr && Live(slot)) slot->Remove(false);
  slot = nullptr;
}

// Each swap also lifts the reservation, even when both slots are empty, so reservedBy does not
// outlast the plan that was on show.
void Scaffold::SwapPlans() {
  std::swap(plan, nextPlan);
  reservedBy = -1;
}

// Offers at least 1 unit, even for a scaffold without wood. The waiting plan is replaced after a
// place has been found; when none is found the old candidate stays in its slot.
bool Scaffold::PlanFor(Town* home, int32_t unitsOffered) {
  if (home == nullptr) return false;
  BuildingPlan chosen;
  // The wood offered stands for the building level the town may plan.
  if (home->FindBuildingPlace(&chosen, position, std::max(unitsOffered, 1), 0, -1, -1, false) == 0 ||
      chosen.kind == nullptr)
    return false;
  DropPlan(nextPlan);
  // A candidate is no plan of the town until it is committed.
  nextPlan = PlannedAbode::Create(position, chosen.kind, nullptr, chosen.angle, chosen.size);
  return nextPlan != nullptr;
}

// Decides what is shown next from the two slots, after a search or when the showing time has run
// out. Two plans of one kind are swapped at once, so the newer candidate takes over without a
// wait; two different kinds take turns by the countdown.
void Scaffold::ChoosePlans() {
  const bool have = HasPlan(0), haveNext = HasPlan(1);
  if (have && haveNext) {
    if (plan->info == nextPlan->info) {
      SwapPlans();
      if (plan->info != nullptr && townkinds::KindCode(plan) == kAbodeKindWindmill) planScale = plan->scale;
      return;
    }
    // The flag speaks of a town centre on new ground, so a waiting plan of another kind ends it.
    if (townkinds::KindCode(nextPlan) != kAbodeKindTownCentre) scaffoldFlags &= static_cast<uint16_t>(~kNewTownPlace);
  }
  if (have) {
    if (!haveNext) scaffoldFlags &= static_cast<uint16_t>(~kNewTownPlace);
    if ((scaffoldFlags & kKeepPlan) != 0) {
      scaffoldFlags &= static_cast<uint16_t>(~kKeepPlan);
      // Turns the time left into the time already shown. With a show time of 1000 and 300 left,
      // the plan stays for another 700 before ProcessTurn may swap it; one that has run its full
      // time gets a full time again.
      planCountdown = kPlanShowTime - planCountdown;
    } else if (planCountdown <= 0) {
      scaffoldFlags |= kKeepPlan;
      planCountdown = kPlanShowTime;
    }
  } else if (haveNext) {
    // A first candidate is shown without delay and for the full time.
    planCountdown = kPlanShowTime;
    SwapPlans();
    planScale = plan->scale;
    scaffoldFlags |= kKeepPlan;
  } else {
    SwapPlans();
  }
}

// Nearest by the town's own position or any live building, whichever is closer. The walk goes by
// player number and then by list, and equal distances keep the first, so the answer follows from
// game state alone. Null when no town is live.
Town* Scaffold::FindNearestTown() {
  People* people = BoundPeople();
  if (people == nullptr) return nullptr;
  Town* best = nullptr;
  float bestDistance = 1.0e30f;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    for (Town* t : people->TownsOf(p)) {
      if (!Live(t)) continue;
      float d = MapDistance(position, t->position);
      for (MultiMapFixed* b : t->buildings) {
        if (!Live(b)) continue;
        const float db = MapDistance(position, b->position);
        // A building close by settles it.
        if (db < kTownBuildingReach) return t;
        d = std::min(d, db);
      }
      if (d < bestDistance) {
        bestDistance = d;
        best = t;
      }
    }
  }
  return best;
}

// The nearest live, unreserved scaffold that is closer than 15 and still free. It is found for its
// wood count: nothing is moved or joined here.
Scaffold* Scaffold::FindJoinCandidate() {
  Scaffold* best = nullptr;
  float bestDistance = kJoinReach;
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next) {
    auto* other = dynamic_cast<Scaffold*>(n->thing);
    if (other == nullptr || other == this || !Live(other) || other->reservedBy != -1 || !other->IsFree()) continue;
    const float d = MapDistance(position, other->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = other;
    }
  }
  return best;
}

// Makes a fresh candidate in nextPlan and lets ChoosePlans sort the slots, also after a failure.
// When it answers true, slot 0 holds a usable plan, though this may be the earlier one with the
// new candidate waiting behind it.
bool Scaffold::TryPlaceInTown(Town* home) {
  int32_t offered = GetWoodUnits();
  if (Scaffold* partner = FindJoinCandidate()) offered += partner->GetWoodUnits();
  bool placed = false;
  if (home != nullptr) {
    placed = PlanFor(home, offered);
  } else if (town != nullptr) {
    // No town near: the scaffold's own town's centre, for a new town here.
    GAbodeInfo* centre = nullptr;
    // The first town centre in the table is the one used.
    for (int32_t i = 0; i < kAbodeInfoCount && centre == nullptr; ++i) {
      GAbodeInfo& kind = AbodeInfoTable()[i];
      if (kind.AbodeKind() == kAbodeKindTownCentre) centre = &kind;
    }
    if (centre != nullptr) {
      // A new town needs the centre's full wood before any ground is tested, with the partner's
      // wood counted in.
      if (offered >= UnitsNeededForKind(centre, 1.0f)) {
        for (int32_t i = 0; i < 8 && !placed; ++i) {
          // Eight headings, 45 degrees apart, starting from the angle the ghost shows; the first
          // that fits wins, so the building turns no further from the ghost than it must in that
          // direction.
          const float a = ghostAngle + kQuarterPi * static_cast<float>(i);
          if (!Abode::CanBuildAt(centre, position, a, 1.0f)) continue;
          DropPlan(nextPlan);
          nextPlan = PlannedAbode::Create(position, centre, nullptr, a, 1.0f);
          placed = nextPlan != nullptr;
          if (placed) scaffoldFlags |= kNewTownPlace;
        }
      }
    }
  }
  ChoosePlans();
  return placed;
}

// ---------------------------------------------------------------- commit

bool Scaffold::PlaceAtTown(Town* home, bool force) {
  if (home == nullptr || !HasPlan(0)) return false;
  auto* kind = dynamic_cast<GAbodeInfo*>(plan->info);
  // With force the ground is not tested.
  if (!force && !Abode::CanBuildAt(kind, plan->position, plan->angle, plan->scale)) return false;
  plan->position = position;
  plan->town = home;
  home->AddPlan(plan);
  BuildingSite* site = home->StartBuildingSiteFor(plan);
  // The plan is the site's (or gone with a refused one) either way.
  plan = nullptr;
  DropPlan(nextPlan);
  if (site == nullptr) return false;
  buildingSite = site;
  site->AddScaffold(this);
  if (MultiMapFixed* b = site->GetBuilding()) planScale = b->GetScale();
  // The scaffold's wood is the site's to build with.
  const float wood = GetWoodAmount();
  if (wood > 0.0f) site->DeliverResource(kSiteWood, wood, this);
  return true;
}

// Builds at the scaffold's place, founding a town first when the plan calls for one. The player
// may be null: the building is then started without a reaction or any word to the towns.
bool Scaffold::Commit(GPlayer* player, bool force) {
  Town* near = FindNearestTown();
  // A plan the wood cannot pay for is worth another search; if that brings nothing better, the old
  // plan is still used.
  if (!HasPlan(0) || GetWoodUnits() < UnitsNeededFor(plan)) TryPlaceInTown(near);
  if (!HasPlan(0)) return false;
  Town* home = near;
  if ((scaffoldFlags & kNewTownPlace) != 0 && townkinds::KindCode(plan) == kAbodeKindTownCentre) {
    if (town == nullptr) return false;
    // Without a player the new town goes to the owner of the scaffold's own town.
    const int32_t founder = player != nullptr ? PlayerNumberOf(player) : town->OwnerNumber();
    home = new (__FILE__, __LINE__) Town(position, town->Kind(), founder, town->tribe, nullptr, -1, false);
    if (home == nullptr) return false;
    home->RefreshForests();
  }
  if (home == nullptr) return false;
  const float planAngle = plan->angle;
  // The angle the ghost shows is tried first, since that is what was on view. If the ground
  // refuses it, the angle the plan was found with is put back and tried.
  plan->angle = ghostAngle;
  bool placed = PlaceAtTown(home, force);
  if (!placed && HasPlan(0)) {
    plan->angle = planAngle;
    placed = PlaceAtTown(home, force);
  }
  if (!placed) return false;
  if (player != nullptr) {
    // The reaction has to exist before NotifyTowns, which looks it up by this scaffold and does
    // nothing without it.
    CurrentGame().Reactions().CreateReaction(this, kNewBuildingReaction, player);
    NotifyTowns();
  }
  CurrentGame().Sound().PlaySampleAtThing(kSoundBank, kCommitSample, this);
  return true;
}

// The landing turn is set on success, so the delay in IsAvailable starts from the commit.
bool Scaffold::CommitForPlayer(GPlayer* player) {
  if (!Commit(player, false)) return false;
  dropTurn = Now();
  return true;
}

// Tells a share of the people in each live town within the reaction radius.
void Scaffold::NotifyTowns() {
  GScaffoldInfo* kind = Kind();
  People* people = BoundPeople();
  if (kind == nullptr || people == nullptr) return;
  GameThing* reaction = CurrentGame().Reactions().FindReaction(this);
  if (reaction == nullptr) return;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    for (Town* t : people->TownsOf(p)) {
      if (!Live(t) || MapDistance(position, t->position) > kind->ReactionRadius()) continue;
      // At least one villager is told: 20 people at a share of 0.25 give 5, while 1 person gives
      // 0.25, which rounds to 0 and is raised to 1. Removed villagers are passed over without
      // using up the number.
      const auto told = std::max(1, static_cast<int32_t>(std::lround(
                                         static_cast<float>(t->Population()) * kind->ReactionShare())));
      int32_t n = 0;
      for (Villager* v : t->Villagers()) {
        if (n >= told) break;
        if (!Live(v)) continue;
        v->ReactAtOnce(reaction, 0);
        ++n;
      }
    }
  }
}

// Takes the scaffold off its site and ends the building there. The link is cleared first, so
// anything that calls back into this scaffold meanwhile finds it without a site.
void Scaffold::LeaveSite() {
  BuildingSite* site = buildingSite;
  if (site == nullptr) return;
  buildingSite = nullptr;
  site->RemoveScaffold(this);
  // The amount that comes back is not added to the scale, because the scale has kept counting this
  // wood all along.
  if (Live(site)) {
    // What of its wood the site has not used comes back with it.
    site->WithdrawResource(kSiteWood, GetWoodAmount(), this);
    if (MultiMapFixed* b = site->GetBuilding()) b->Remove(false);
  }
}

// Any owner is forgotten, but a workshop is told first so that its own list lets go too.
void Scaffold::LeaveWorkshop() {
  if (auto* workshop = dynamic_cast<Workshop*>(owner)) workshop->RemoveScaffold(this);
  owner = nullptr;
}

// Neither held nor reserved, and down for at least the kind's delay: landed on turn 100 with a
// delay of 20, it is available from turn 120.
int Scaffold::IsAvailable() {
  if ((mapFlags & kObjectInHand) != 0 || reservedBy != -1) return 0;
  GScaffoldInfo* kind = Kind();
  const uint32_t delay = kind != nullptr ? static_cast<uint32_t>(std::max(kind->AvailableDelay(), 0)) : 0;
  // Never landed counts as landed just now.
  const uint32_t landed = dropTurn != 0 ? dropTurn : Now();
  return Now() >= landed + delay ? 1 : 0;
}

// Wood brought to the scaffold goes on to its site, and without a site it is refused. The scale
// does not change.
int Scaffold::AddResource(int32_t kind, float amount) {
  if (kind != kSiteWood || buildingSite == nullptr || !(amount > 0.0f)) return 0;
  return buildingSite->DeliverResource(kind, amount, this) > 0.0f ? 1 : 0;
}

// Without a site it is free at once. With one, it has to be available and the building must not
// have been begun.
bool Scaffold::IsFree() {
  if (buildingSite == nullptr) return true;
  MultiMapFixed* b = buildingSite->GetBuilding();
  return IsAvailable() != 0 && (b == nullptr || !(b->GetBuildProgress() > 0.0f));
}

// ---------------------------------------------------------------- the turn

int Scaffold::ProcessTurn() {
  // The blink counter has four bits: started at 1, it climbs to 15 and wraps to 0, where it rests.
  // While it runs, a failed search in the hand shows no further visual.
  if (Blink() != 0) SetBlink(static_cast<uint16_t>((Blink() + 1) & 0x0F));
  GScaffoldInfo* kind = Kind();
  if ((scaffoldFlags & kFixedAngle) == 0 && kind != nullptr) {
    ghostAngle += kind->GhostTurnRate();
    // One subtraction is enough as long as a single turn adds less than a full circle.
    if (ghostAngle >= kTwoPi) ghostAngle -= kTwoPi;
  }
  // The countdown falls by 100 a turn and stops at 0. The other slot comes up when it has run out
  // and the keep flag is clear.
  planCountdown = std::max(planCountdown - 100, 0);
  if (planCountdown == 0 && (scaffoldFlags & kKeepPlan) == 0) {
    SwapPlans();
    if (HasPlan(0)) {
      planScale = plan->scale;
      if ((scaffoldFlags & kFixedAngle) == 0) ghostAngle = plan->angle;
      scaffoldFlags |= kKeepPlan;
      planCountdown = kPlanShowTime;
    }
  }
  // On a site the ghost and the countdown still run, but no new place is looked for.
  if (buildingSite != nullptr) return 1;
  if ((mapFlags & kObjectInHand) != 0) {
    // The first turn in the hand always searches; later turns search again while there is no plan
    // to show.
    if (HasPlan(0) && (scaffoldFlags & kHeld) != 0) return 1;
    if (!TryPlaceInTown(FindNearestTown()) && Blink() == 0) {
      GParticleContainer::CreateSpotVisual(position, kBlinkVisual, 1.0f, this);
      SetBlink(1);
    }
    scaffoldFlags |= kHeld;
    return 1;
  }
  scaffoldFlags &= static_cast<uint16_t>(~kHeld);
  Town* near = FindNearestTown();
  // On the ground a plan that still fits is left alone: a new town's plan while no town is near,
  // or a plan the ground accepts at the ghost's angle. Otherwise the slots are sorted again when
  // the time is up.
  if (near == nullptr && HasPlan(0) && (scaffoldFlags & kNewTownPlace) != 0) return 1;
  if (HasPlan(0) && near != nullptr &&
      Abode::CanBuildAt(dynamic_cast<GAbodeInfo*>(plan->info), position, ghostAngle, planScale))
    return 1;
  if (planCountdown <= 0) ChoosePlans();
  return 1;
}

// ---------------------------------------------------------------- the hand

int Scaffold::CanBeThrown() {
  // ClearGround asks this too: a scaffold on a site or in a workshop answers 0 and is taken away
  // there, not pushed aside.
  if (buildingSite != nullptr || (owner != nullptr && dynamic_cast<Workshop*>(owner) != nullptr)) return 0;
  return MobileObject::CanBeThrown();
}

// From a site the hand gets the wood beyond the building's need as a scaffold of its own, and this
// one stays (0). Without a surplus it is lifted whole.
int Scaffold::PickUp(GInterfaceStatus* status) {
  if (buildingSite != nullptr) {
    if (Scaffold* surplus = SplitSurplus()) {
      CurrentGame().World().HandPicksUp(status, surplus);
      return 0;
    }
  }
  return MobileObject::PickUp(status);
}

int Scaffold::PickedUp(GPlayer* holder) {
  holderPlayer = holder;
  // Zero stands for not landed, so the delay in IsAvailable cannot run while it is held.
  dropTurn = 0;
  LeaveSite();
  LeaveWorkshop();
  return MobileObject::PickedUp(holder);
}

// Splits off the units beyond what the building or the plan needs, with 5 units and a need of 3
// giving a new scaffold of 2. Null when the need is unknown, nothing is spare or the new scaffold
// cannot be made.
Scaffold* Scaffold::SplitSurplus() {
  int32_t need = 0;
  if (buildingSite != nullptr) {
    MultiMapFixed* b = buildingSite->GetBuilding();
    need = b != nullptr ? UnitsNeededForKind(b->info, b->GetScale()) : 0;
  } else if (HasPlan(0)) {
    need = UnitsNeededFor(plan);
  }
  const int32_t units = GetWoodUnits();
  if (need <= 0 || units <= need) return nullptr;
  int32_t spare = units - need;
  if (buildingSite != nullptr) {
    // The site holds the scaffold's wood: the surplus comes back out of it,
    // in whole units, as far as the site still has it.
    const float per = WoodPerUnit();
    if (!(per > 0.0f)) return nullptr;
    const float back = buildingSite->WithdrawResource(kSiteWood, static_cast<float>(spare) * per, this);
    // The site may have used some of the wood. Asked for 600 at 300 a unit and able to give 500,
    // it yields 1 whole unit, and the remaining 200 goes back to it.
    spare = static_cast<int32_t>(back / per);
    const float rest = back - static_cast<float>(spare) * per;
    if (rest > 0.0f) buildingSite->DeliverResource(kSiteWood, rest, this);
    if (spare <= 0) return nullptr;
  }
  Scaffold* surplus = Create(position, Kind(), town, nullptr, GetAngle(), 1.0f);
  if (surplus == nullptr) {
    // The wood is already out of the site, so it has to be returned when there is no scaffold to
    // hold it.
    if (buildingSite != nullptr) buildingSite->DeliverResource(kSiteWood, static_cast<float>(spare) * WoodPerUnit(), this);
    return nullptr;
  }
  // Made at scale 1.0, the new scaffold would count as 3 units, so its size is set at once. This
  // one then shrinks by the same number and the total stays the same.
  surplus->SetSizeForWood(static_cast<uint32_t>(spare));
  SetSizeForWood(static_cast<uint32_t>(units - spare));
  return surplus;
}

PhysicsObject* Scaffold::Drop(const ReleaseRecord& release) {
  // The ground is cleared before the drop, so the space is open by the time the scaffold comes
  // down.
  if ((scaffoldFlags & kClearGround) != 0) ClearGround();
  return MobileObject::Drop(release);
}

// Empties the space the plan on show will take: fixed and unthrowable things go, the rest are set
// outside it. Without a plan nothing is touched.
void Scaffold::ClearGround() {
  GMap* map = TheGameMap();
  if (map == nullptr || !HasPlan(0)) return;
  constexpr uint32_t kObjectRadius = 188;  // the object record's radius
  const float reach = plan->info->own.F32(kObjectRadius) * plan->scale;
  // Things are gathered first and dealt with afterwards, because removing or moving one changes
  // the cell lists being walked.
  std::vector<Object*> near;
  const int32_t row = position.CellRow(), column = position.CellColumn();
  for (int32_t dr = -3; dr < 3; ++dr)
    for (int32_t dc = -3; dc < 3; ++dc) {
      const int32_t r = row + dr, c = column + dc;
      if (r < 0 || c < 0) continue;
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      if (cell == nullptr) continue;
      // A thing of many cells is met once, where it is first met.
      for (int list = 0; list < 2; ++list)
        for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell))
          if (std::find(near.begin(), near.end(), o) == near.end()) near.push_back(o);
    }
  for (Object* o : near) {
    // Removing one thing can take others with it, so each is tested again when its turn comes.
    if (o == this || !Live(o)) continue;
    // Buildings are kept half as far off again. The gap is measured to the thing's edge: with a
    // reach of 10, a rock of radius 4 at distance 12 has a gap of 8 and is moved out to 14.
    const float margin = o->IsBuilding() != 0 ? reach * 1.5f : reach;
    const float gap = MapDistance(position, o->position) - o->GetRadius();
    if (gap > margin) continue;
    if ((o->mapFlags & kObjectFlagSolid) != 0 || o->CanBeThrown() == 0) {
      o->Remove(false);
      continue;
    }
    // Out of the way, along the line from the scaffold.
    const float away = MapAngleRadians(position, o->position);
    const MapCoords to = position.Plus(MapOffsetByAngle(away, margin + o->GetRadius()));
    const bool mapped = o->IsInMap() != 0;
    // The cell lists go by position, so a mapped thing leaves them before it moves and joins them
    // again at its new place.
    if (mapped) o->RemoveFromMap();
    o->position.x = to.x;
    o->position.z = to.z;
    if (mapped) o->InsertInMap();
  }
}

void Scaffold::Settle(int skipLandscapeTest) {
  // Set down by the hand (not thrown): it lands upright.
  if (holderPlayer != nullptr) scaffoldFlags |= kLandedUpright;
  MobileObject::Settle(skipLandscapeTest);
}

Object* Scaffold::Land(PhysicsObject* record, int insert) {
  Object* landed = MobileObject::Land(record, insert);
  // Landing can end the scaffold, and then neither a workshop nor a site may be given it.
  if (!Live(this)) return landed;
  if (holderPlayer != nullptr) {
    Town* near = FindNearestTown();
    // A workshop comes first; a building is started when none takes it and it came down upright.
    // The clear ground flag makes the commit skip the ground test.
    const bool stored = near != nullptr && near->OfferScaffoldToWorkshops(this);
    if (!stored) {
      const bool committed =
          (scaffoldFlags & kLandedUpright) != 0 && Commit(holderPlayer, (scaffoldFlags & kClearGround) != 0);
      if (!committed) GParticleContainer::CreateSpotVisual(position, kBlinkVisual, 1.0f, this);
    }
  }
  // The holder is forgotten last, since Commit needs the player for the town and the reaction.
  holderPlayer = nullptr;
  dropTurn = Now();
  scaffoldFlags &= static_cast<uint16_t>(~kLandedUpright);
  return landed;
}

// Both must be live and unreserved, this one not in flight and its building not begun. The wood of
// both has to fit within the kind's limit, so that no unit is lost in the joining.
bool Scaffold::CanJoin(Object* other) {
  auto* dropped = dynamic_cast<Scaffold*>(other);
  if (dropped == nullptr || dropped == this || !Live(dropped)) return false;
  if ((mapFlags & kMapFlagInFlight) != 0) return false;
  if (GetWoodUnits() + dropped->GetWoodUnits() > MaxWoodUnits()) return false;
  if (reservedBy != -1 || dropped->reservedBy != -1) return false;
  if (buildingSite != nullptr) {
    MultiMapFixed* b = buildingSite->GetBuilding();
    if (b != nullptr && b->GetBuildProgress() > 0.0f) return false;
  }
  return true;
}

bool Scaffold::Join(GPlayer* player, Scaffold* dropped) {
  if (!CanJoin(dropped)) return false;
  // Leaving the site first takes this scaffold's wood back out of it; the new commit delivers the
  // joined amount.
  LeaveSite();
  SetSizeForWood(static_cast<uint32_t>(GetWoodUnits() + dropped->GetWoodUnits()));
  DropPlan(nextPlan);
  if (dropped->plan != nullptr) {
    DropPlan(plan);
    plan = dropped->plan;
    // The plan changes hands, so the slot is emptied before the dropped scaffold is removed, which
    // would otherwise take the plan with it.
    dropped->plan = nullptr;
    ghostAngle = dropped->ghostAngle;
    planScale = dropped->planScale;
  }
  // Read before the removal below: the hand that let go of the dropped scaffold stands in when no
  // player is given.
  GPlayer* holder = player != nullptr ? player : dropped->holderPlayer;
  dropped->Remove(false);
  if (CommitForPlayer(holder)) dropTurn = Now();
  GParticleContainer::CreateSpotVisual(position, kJoinVisual, 1.0f, this);
  ScaffoldSounds& own = *kSounds;
  CurrentGame().Sound().PlaySampleAtThing(kSoundBank, kJoinSample + own.join, this);
  own.join = (own.join + 1) & 3;
  // The joining counts as done even when no building could be started from it.
  return true;
}

int Scaffold::AcceptsFromHand(GInterfaceStatus* /*status*/, Object* held) { return CanJoin(held) ? 1 : 0; }

int32_t Scaffold::Receive(GInterfaceStatus* status, Object* held) {
  auto* dropped = dynamic_cast<Scaffold*>(held);
  if (dropped == nullptr || !CanJoin(dropped)) return MobileObject::Receive(status, held);
  // The hand lets go of the dropped scaffold, which goes.
  return Join(nullptr, dropped) ? 1 : MobileObject::Receive(status, held);
}

// Leaves the map before the position changes, for the cell lists' sake, and rebuilds the display
// matrix so the picture follows.
void Scaffold::MoveBy(const MapCoords& step) {
  const bool mapped = IsInMap() != 0;
  if (mapped) RemoveFromMap();
  position = position.Plus(step);
  if (mapped) InsertInMap();
  if (display != nullptr) BuildDisplayMatrix(&display->matrix);
}

// Breaks one unit off in one of four directions, quarter turns from the scaffold's own angle, and
// answers the piece. The last unit is not split: the scaffold itself moves and is the answer.
Scaffold* Scaffold::KnockOffUnit() {
  const int32_t units = GetWoodUnits();
  if (units <= 0) return nullptr;
  const auto k = static_cast<float>(GameRand(4, __FILE__, __LINE__));
  const float d = k * kHalfPi + GetAngle();
  const MapCoords out = MapOffsetByAngle(d, GetRadius());
  // A single unit is the whole scaffold: it moves out along the way a
  // knocked-off unit would go, and nothing of no wood stays behind.
  if (units == 1) {
    MoveBy(out);
    return this;
  }
  Scaffold* piece = Create(position.Plus(out), Kind(), town, nullptr, d, 1.0f);
  if (piece == nullptr) return nullptr;
  piece->SetSizeForWood(1);
  if (auto* workshop = dynamic_cast<Workshop*>(owner); workshop != nullptr && workshop->GetFreeCapacity() > 0) {
    piece->owner = workshop;
    // The piece takes the next of four slots, counted from this scaffold's own and wrapping from 3
    // to 0.
    piece->scaffoldFlags = static_cast<uint16_t>(
        (piece->scaffoldFlags & ~kSlotMask) | ((((scaffoldFlags & kSlotMask) >> 6) + 1) & 3) << 6);
  }
  float v[3] = {0.0f, 0.0f, 0.0f}, w[3] = {0.0f, 0.0f, 0.0f};
  bool flying = false;
  if ((mapFlags & kMapFlagInFlight) != 0) {
    if (const PhysicsObject* record = PhysicsObject::FindForObject(this)) {
      flying = true;
      v[0] = record->body.velocity.x, v[1] = record->body.velocity.y, v[2] = record->body.velocity.z;
      // In flight both parts keep the full velocity, and each takes half of the spin.
      w[0] = record->body.angularMomentum.x * 0.5f, w[1] = record->body.angularMomentum.y * 0.5f,
      w[2] = record->body.angularMomentum.z * 0.5f;
      piece->StartFlight(v, w, nullptr, 1, nullptr);
    }
  }
  if (fire != nullptr) CurrentGame().Fire().PassFire(this, piece);
  SetSizeForWood(static_cast<uint32_t>(units - 1));
  // The rest moves the opposite way by the same step, so the two end up on either side of the old
  // position.
  MoveBy(MapCoords{-out.x, -out.z, 0.0f});
  if (flying && CanBeThrown() != 0) StartFlight(v, w, nullptr, 1, nullptr);
  return piece;
}

int Scaffold::SmashedByHand(GPlayer* /*holder*/) {
  // Off the site first, so the unit is knocked from a scaffold whose wood no site is still
  // counting.
  LeaveSite();
  KnockOffUnit();
  ScaffoldSounds& own = *kSounds;
  CurrentGame().Sound().PlaySampleAtThing(kSoundBank, kSmashSample + own.smash, this);
  own.smash = (own.smash + 1) & 3;
  return 1;
}

// ---------------------------------------------------------------- life

void Scaffold::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  BuildingSite* site = buildingSite;
  buildingSite = nullptr;
  if (site != nullptr) site->RemoveScaffold(this);
  LeaveWorkshop();
  DropPlan(plan);
  DropPlan(nextPlan);
  // A site nobody has worked on goes with its scaffold.
  if (site != nullptr && Live(site)) {
    // A building already begun stays. One not begun is removed itself, and the site is removed
    // directly when it has no building.
    MultiMapFixed* b = site->GetBuilding();
    if (b == nullptr || !(b->GetBuildProgress() > 0.0f)) {
      if (b != nullptr) b->Remove(false);
      else site->Remove(false);
    }
  }
  MobileObject::Remove(deleteNow);
}

// The same calls read and write, so their order is the saved layout. A holder number outside the
// players loads as no holder.
void Scaffold::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Thing(buildingSite);
  ar.Thing(plan);
  ar.Thing(nextPlan);
  ar.Field(planCountdown);
  // The holder by its player number (-1: none); the players are the game's own.
  int32_t holder = ar.Reading() ? -1 : PlayerNumberOf(holderPlayer);
  ar.Field(holder);
  if (ar.Reading()) holderPlayer = holder >= 0 && holder < kPeoplePlayers ? CurrentGame().World().PlayerRecord(holder) : nullptr;
  ar.Field(ghostAngle);
  ar.Field(planScale);
  ar.Field(scaffoldFlags);
  ar.Thing(town);
  ar.Field(reservedBy);
  // Turn 1 counts as landed long ago, whereas 0 would mean not landed and hold the delay open
  // after loading.
  if (ar.Reading()) dropTurn = 1;
}

// The link has to run both ways: a site that does not list this scaffold gets it added, and the
// search keeps it from being listed twice.
void Scaffold::AfterLoad() {
  MobileObject::AfterLoad();
  if (buildingSite != nullptr && std::find(buildingSite->scaffolds.begin(), buildingSite->scaffolds.end(), this) ==
                                     buildingSite->scaffolds.end())
    buildingSite->AddScaffold(this);
}

// Writes the scaffold as a line of the setup script, with angle and scale in thousandths (scale
// 0.5 becomes 500) and town -1 for none. One that stands in a workshop is left out.
int Scaffold::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0 || dynamic_cast<Workshop*>(owner) != nullptr) return 0;
  // The record is written as its place in the table, so a kind from outside the table cannot be
  // written.
  const int32_t record = static_cast<int32_t>(Kind() - ScaffoldInfoTable());
  if (Kind() == nullptr || record < 0 || record >= kScaffoldInfoCount) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[192];
  std::snprintf(line, sizeof line, "CREATE_SCAFFOLD(%d, %s, %d, %d, %d)\n", town != nullptr ? town->number : -1, where,
                record, static_cast<int32_t>(GetAngle() * 1000.0f), static_cast<int32_t>(GetScale() * 1000.0f));
  *out += line;
  return 1;
}
