// The firemen (216 to 220): choosing the fire of a spreading fire and a
// place to stand, the walk that goes round burning things, dousing, the
// flight of a burning or threatened villager, and the registration of
// firemen with the fire's group. The fires are the fire module's
// (game/world/fire); a fire the villager names is used only while it is
// still on the game's list of fires.
#include "game/world/people/villagerfireman.h"

#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/fire.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/fire/fires.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/livingreaction.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

// FightFire picks a fire, keeps it in stateThing[2] and walks in 220 with 216 as the state to
// enter on arrival. Dousing goes back to 220 whenever the villager no longer stands at the right
// distance. CatchFire leads into 219, which repeats until the danger is past and then resumes the
// old destination. The entry and leave handlers at the end keep the fire's list of fighters in
// step with these states.
constexpr int32_t kDouse = 216;
constexpr int32_t kWatchFire = 215;
constexpr int32_t kFlee = 219;
constexpr int32_t kWalkAvoidingFire = 220;
// Ten world units are 65536 map units. Radii and margins come in world units and must be scaled
// before they meet map coordinates.
constexpr float kMapUnitsPerWorld = 6553.6f;
// One dousing's effect value on the burning thing.
constexpr float kDouseValue = -8.0f;
// Each detour restarts the scan in WalkRoundFire, so circles that keep deflecting the way into one
// another would loop forever without this cap.
constexpr int32_t kMostDetours = 1000;

// The fire when it is still on the game's list (a fire gone from it may be
// freed: only its address is compared).
FireEffect* LiveFire(GameThing* thing) {
  if (thing == nullptr) return nullptr;
  Fires* fires = BoundFires();
  if (fires == nullptr) return nullptr;
  for (FireEffect* f = fires->Head(); f != nullptr; f = f->nextFire)
    if (f == thing) return f;
  return nullptr;
}

// The fire's size for avoidance: the larger of its reach and its current
// radius, plus 1.
float AvoidSize(const FireEffect* f) { return std::fmax(f->GetFireRadius(), f->GetSpreadRadius()) + 1.0f; }

// The villager stands beyond this distance from the burning thing.
float StandOff(Villager* v, const FireEffect* f) {
  // A villager of radius 0.5 at a fire of size 4 on an object of radius 6 must stay beyond 6.5.
  return v->GetRadius() + std::fmax(AvoidSize(f), f->GetObject()->GetRadius());
}

// Keeps the villager's present bearing from the burning thing, so he approaches on his own side.
// The random extra of up to 1 spreads firemen out yet stays inside the band of 2 that Douse
// accepts. On false, the output is not written.
bool StandingPoint(Villager* v, const FireEffect* f, MapCoords* out) {
  Object* burning = f != nullptr ? f->GetObject() : nullptr;
  if (burning == nullptr) return false;
  const float a = AngleFromTo(burning->position, v->position);
  *out = PointAt(burning->position, a, StandOff(v, f) + GameFloatRand(1.0f, __FILE__, __LINE__));
  return true;
}

// Membership goes by the leave handler in the state table, not by number. Giving a row another
// handler therefore changes what IsFightingFire and StopFightingFire do with that state.
bool IsFiremanState(int32_t state) {
  const VillagerStateRow* row = VillagerStateRowOf(state);
  return row != nullptr && row->accepts == &Villager::FireAccepts;
}

}  // namespace

// ---- the detour ----

FireDetour TangentDetour(const MapCoords& s, const MapCoords& d, const MapCoords& c, float radius, float margin,
                         float side) {
  FireDetour out;
  const float r = radius * kMapUnitsPerWorld;
  const float scx = static_cast<float>(c.x - s.x);
  const float scz = static_cast<float>(c.z - s.z);
  const float sdx = static_cast<float>(d.x - s.x);
  const float sdz = static_cast<float>(d.z - s.z);
  const float sc = std::sqrt(scx * scx + scz * scz);
  // Inside without a detour means the start is in the circle, and callers then keep the straight
  // way.
  if (sc <= r) {
    out.inside = true;
    return out;
  }
  const float w = r + margin * kMapUnitsPerWorld;
  const float sd = std::sqrt(sdx * sdx + sdz * sdz);
  // A start between the circle and its margin counts as clear. This also keeps sn at 1 or below,
  // so the square root after it never sees a negative number.
  if (sd < 0.0001f || sc < w) return out;
  // Sine and cosine of the angle between the centre's direction and the tangent. With w = 3 and sc
  // = 5 they are 0.6 and 0.8.
  const float sn = w / sc;
  const float cs = std::sqrt(1.0f - sn * sn);
  const float ux = sdx / sd;
  const float uz = sdz / sd;
  const float vx = scx / sc;
  const float vz = scz / sc;
  const float dot = ux * vx + uz * vz;
  // The dot product is the cosine of the angle between the way and the centre. At cs = 0.8, a
  // value of 0.7 passes clear and 0.9 cuts the widened circle. Distance plays no part yet, so a
  // circle beyond the destination also gets this far.
  if (dot <= cs) return out;
  const float cross = ux * vz - uz * vx;
  // The arc cosine of the way's angle to the centre, through the game's own arc tangent.
  const float turn = GameAtan2(std::sqrt(std::fmax(0.0f, 1.0f - dot * dot)), dot);
  float px = 0.0f;
  float pz = 0.0f;
  // A nonzero side forces the turn. With 0 the sign of the cross product decides, and a tie takes
  // the first side.
  if (side > 0.0f || (cross >= 0.0f && side >= 0.0f)) {
    // The centre plus w along the radius that meets the tangent at a right angle. From (0, 0) past
    // a centre at (5, 0) with w = 3 this gives (3.2, -2.4), which is 4 from the start, and the
    // other side gives (3.2, 2.4).
    px = static_cast<float>(c.x) + w * (cs * vz - sn * vx);
    pz = static_cast<float>(c.z) + w * (-cs * vx - sn * vz);
    out.angle = turn;
  } else {
    px = static_cast<float>(c.x) + w * (-cs * vz - sn * vx);
    pz = static_cast<float>(c.z) + w * (cs * vx - sn * vz);
    out.angle = -turn;
  }
  out.point = MapCoords(static_cast<int32_t>(px), static_cast<int32_t>(pz));
  out.detour = true;
  const float cdx = static_cast<float>(d.x - c.x);
  const float cdz = static_cast<float>(d.z - c.z);
  // Tested against the bare circle without the margin. It returns before the length test below, so
  // the angle is kept.
  if (std::sqrt(cdx * cdx + cdz * cdz) < r) {
    out.inside = true;
    return out;
  }
  const float spx = px - static_cast<float>(s.x);
  const float spz = pz - static_cast<float>(s.z);
  // A tangent point no nearer than the destination means the circle does not bar this stretch.
  // Clearing the angle tells callers to ignore the point.
  if (std::sqrt(spx * spx + spz * spz) >= sd) out.angle = 0.0f;
  return out;
}

// ---- taking up the fight ----

int32_t Villager::FightFire(GameThing* spreading) {
  FireEffect* first = LiveFire(spreading);
  FireEffect* nearest = first != nullptr ? first->FindNearestToFight(position) : nullptr;
  // Stored before the walk begins, because the entry handler reads stateThing[2] to find the fire
  // to join. It is overwritten with null when no fire is found.
  stateThing[2] = nearest;
  MapCoords stand;
  if (nearest == nullptr || !StandingPoint(this, nearest, &stand)) return 0;
  return WalkAvoidingFire(stand, kDouse);
}

// Nothing is written unless the state is granted. stateData[0] and [1] hold the final target, and
// byte 2 the state to enter there, which must fit in eight bits.
int32_t Villager::WalkAvoidingFire(const MapCoords& to, int32_t arrival) {
  if (SetState(kWalkAvoidingFire) != 1) return 0;
  stateData[0] = to.x;
  stateData[1] = to.z;
  SetStateByte(2, static_cast<uint8_t>(arrival));
  // FireAccepts takes the villager off the town's worship walkers again when the walk is left.
  if (arrival == kVillagerStateArriveAtWorship && town != nullptr) {
    town->AddWorshipWalker(this);
    villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerToWorshipSite);
  }
  return 1;
}

void Villager::CatchFire(GameThing* threat) {
  if ((mapFlags & kMapFlagInFlight) != 0 || stateRecord[0] == kVillagerStateInHand ||
      (villagerFlags & kVillagerPickedUp) != 0 || IsActive() == 0 || (livingFlags & 0x01) != 0)
    return;
  ClearRoute();
  // FleeFireStep puts this destination back once the flight is over.
  stateData[0] = destination.x;
  stateData[1] = destination.z;
  // Going idle first ends the present job, whose leave handler may clear stateThing[2]. The threat
  // is written after that and before 219, whose entry handler reads it.
  SetState(kVillagerStateIdle);
  stateThing[2] = threat;
  SetState(kFlee);
}

int Villager::IsFightingFire() {
  const int32_t e = GetEffectiveState();
  return IsFiremanState(e) || e == kWatchFire ? 1 : 0;
}

// The fire group calls each of its firemen while it is still whole (its
// fires alive): a walker keeps walking to where its interrupted job
// resumes, the others go idle.
void Villager::StopFightingFire(GameThing* which) {
  // A null argument matches whatever fire he is fighting. A villager at another fire is left
  // alone.
  if (stateThing[2] == nullptr || (which != nullptr && stateThing[2] != which)) return;
  auto* fought = dynamic_cast<FireEffect*>(stateThing[2]);
  if (GetEffectiveState() != kWalkAvoidingFire) {
    // He is taken off the list and the fire forgotten before the state changes, so the leave
    // handler finds nothing to remove a second time.
    if (fought != nullptr) fought->RemoveFighter(this);
    stateThing[2] = nullptr;
    SetState(kVillagerStateIdle);
  } else {
    GVillagerStateTableInfo* row = StateInfo(stateRecord[2]);
    int32_t then = row != nullptr ? row->ReturnTo() : kVillagerStateIdle;
    // A firemen's state cannot be resumed here, since the fire it needs has just been dropped.
    if (VillagerStateRowOf(then) == nullptr || IsFiremanState(then)) then = kVillagerStateIdle;
    if (fought != nullptr) fought->RemoveFighter(this);
    stateThing[2] = nullptr;
    if (stateRecord[0] == kWalkAvoidingFire) {
      SetState(then);
    } else {
      // The walk is only the effective state beneath another running one. That state goes on and
      // just its follow-up in byte 1 is replaced, so StatesAccept is called by hand in place of a
      // SetState.
      StatesAccept(then);
      SetStateByte(1, static_cast<uint8_t>(then));
      stateRecord[2] = 0;
    }
  }
  if (IsFiremanState(stateRecord[0]) && stateRecord[2] == 0) SetStateByte(2, kVillagerStateIdle);
}

int32_t Villager::GetFireState() { return GetEffectiveState(); }

// Only the fire's list changes. The villager's state and stateThing[2] stay as they are.
void Villager::LeaveFireGroup() {
  if (FireEffect* f = LiveFire(stateThing[2])) f->RemoveFighter(this);
}

// ---- the states ----

int32_t Villager::Douse() {
  FireEffect* fought = LiveFire(stateThing[2]);
  if (fought == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  Object* burning = fought->GetObject();
  if (burning == nullptr) return 0;
  const float r = StandOff(this, fought);
  const float d = MapDistance(position, burning->position);
  // With r = 6.5 he douses between 6.5 and 8.5 and otherwise walks to a new point. r is worked out
  // on every run, so a growing fire can push him back.
  if (r < d && d < r + 2.0f) {
    // Returning 1 here just waits, first for the turn to finish and then for the animation frame.
    if (TurnTowards(burning->position, 0) != 1 || !IsAnimFrameReached(1)) return 1;
    if (fought->IsAlight() && fought->IsActive() != 0) {
      // Negative heat cools the burning thing. Rewinding the animation afterwards limits this to
      // one dousing per play.
      CurrentGame().Fire().ApplyHeat(burning, kDouseValue * 1.0f, nullptr, nullptr);
      SetAnimFrame(0);
      return 1;
    }
    SetState(kVillagerStateIdle);
    return 1;
  }
  MapCoords stand;
  if (!StandingPoint(this, fought, &stand) || WalkAvoidingFire(stand, kDouse) == 0) SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::WalkRoundFire() {
  const MapCoords walkTarget(stateData[0], stateData[1]);
  if (villagerpoints::IsNear(position, walkTarget)) {
    // The return state has to be entered before byte 2 is reset, because that byte holds the
    // arrival state.
    EnterReturnState();
    SetStateByte(2, kVillagerStateIdle);
    return 1;
  }
  FireEffect* fought = LiveFire(stateThing[2]);
  if (fought == nullptr || fought->GetObject() == nullptr) return 0;
  const float margin = GetRadius() + 1.0f;
  MapCoords to = walkTarget;
  const FireDetour first = TangentDetour(position, to, fought->GetObject()->position, AvoidSize(fought), margin, 0.0f);
  if (first.angle != 0.0f) to = first.point;
  // The target itself lies in the fire's circle. The tangent point replaces it for good and the
  // arrival becomes idle, so the original errand is dropped. The next run starts walking.
  if (first.detour && first.inside) {
    SetStateByte(2, kVillagerStateIdle);
    stateData[0] = first.point.x;
    stateData[1] = first.point.z;
    return 1;
  }
  // Every fire of the spreading fire, from its first; a new detour starts the scan again.
  float side = first.angle;
  int32_t detours = 0;
  FireEffect* leader = fought->GetGroupLeader() != nullptr ? fought->GetGroupLeader() : fought;
  for (FireEffect* m = leader; m != nullptr;) {
    if (m->GetObject() != nullptr) {
      // Passing the last turn's side keeps him going round neighbouring fires in one direction
      // instead of swinging between them.
      const FireDetour round = TangentDetour(position, to, m->GetObject()->position, AvoidSize(m), margin, side);
      if (round.angle != 0.0f || (round.detour && round.inside)) {
        if (++detours >= kMostDetours) return 0;
        to = round.point;
        side = round.angle;
        // The shortened way may now cross a circle that was already checked, so the scan begins
        // again from the leader.
        m = leader;
        continue;
      }
    }
    m = m->GetNextInGroup();
  }
  // Only this leg ends at the tangent point. Arriving there runs 220 again, which plans afresh
  // towards the target still held in stateData.
  if (MoveTo(to, kWalkAvoidingFire) == 0) return 0;
  UpdateMoveSpeed();
  return 1;
}

int32_t Villager::FleeFireStep() {
  const auto resume = [this]() {
    destination = MapCoords(stateData[0], stateData[1]);
    EnterReturnState();
    return 1;
  };
  auto* own = dynamic_cast<FireEffect*>(fire);
  if (own == nullptr) return resume();
  FireEffect* threat = LiveFire(stateThing[2]);
  MapCoords to;
  if (threat != nullptr && threat->GetObject() != nullptr) {
    Object* burning = threat->GetObject();
    const float reach = threat->GetFireRadius();
    float distance = 0.0f;
    // When burning himself he runs to the fire's reach plus up to 10, so a reach of 8 gives 8 to
    // 18 from it.
    if (own->IsBurning()) {
      distance = reach + GameFloatRand(10.0f, __FILE__, __LINE__);
    } else {
      // If he is not burning, standing beyond the reach ends the flight. Otherwise a reach of 8
      // and a present radius of 3 send him to between 3 and 9.
      if (MapDistance(position, burning->position) > reach) return resume();
      const float now = threat->GetSpreadRadius();
      distance = now + GameFloatRand(reach - now + 1.0f, __FILE__, __LINE__);
    }
    to = PointAt(burning->position, AngleFromTo(burning->position, position), distance);
  } else {
    // With no fire left to run from, only a burning villager goes on, 4 to 10 units in a random
    // direction.
    if (!own->IsBurning()) return resume();
    const float a = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
    to = PointAt(position, a, 4.0f + GameFloatRand(6.0f, __FILE__, __LINE__));
  }
  // The step runs again after each stretch. A return state of 0 becomes idle, so that the resume
  // above has a state to enter.
  MoveTo(to, kFlee);
  if (stateRecord[2] == 0) SetStateByte(2, kVillagerStateIdle);
  return 1;
}

// ---- entering and leaving ----

int32_t Villager::FireCanEnter(int32_t effective, int32_t wanted) {
  if (SameCanEnter(effective, wanted)) return 1;
  FireEffect* fought = LiveFire(stateThing[2]);
  if (fought == nullptr) stateThing[2] = nullptr;
  ReactionRecord* reaction = GetReaction();
  // Joining needs both an active fire and an active reaction. A villager already listed is refused
  // rather than listed twice.
  if (fought != nullptr && fought->IsActive() != 0 && reaction != nullptr && reaction->IsActive() != 0) {
    if (fought->HasFighter(this)) return 0;
    fought->AddFighter(this);
    return 1;
  }
  GVillagerStateTableInfo* row = StateInfo(effective);
  // On a refused entry the reaction is ended too, if the state he is in carries flag 50.
  if (row != nullptr && row->Flag(50)) Living::EndReaction();
  return 0;
}

// LiveFire guards the removal, as the fire may be gone by now. Unlike FleeAccepts, the final
// answer is left to OnInterrupt.
int32_t Villager::FireAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  if (FireEffect* fought = LiveFire(stateThing[2])) fought->RemoveFighter(this);
  stateThing[2] = nullptr;
  if (town != nullptr) town->RemoveWorshipWalker(this);
  return OnInterrupt(wanted);
}

// A flight walks on in its own state: entering it again keeps the villager listed once.
int32_t Villager::FleeCanEnter(int32_t effective, int32_t wanted) {
  if (SameCanEnter(effective, wanted)) return 1;
  FireEffect* fought = LiveFire(stateThing[2]);
  // A flight needs no live fire: he may flee without being listed, where FireCanEnter would
  // refuse.
  if (fought == nullptr || fought->IsActive() == 0) return 1;
  if (fought->HasFighter(this)) return 0;
  fought->AddFighter(this);
  return 1;
}

int32_t Villager::FleeAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  if (FireEffect* fought = LiveFire(stateThing[2])) fought->RemoveFighter(this);
  stateThing[2] = nullptr;
  return 1;
}
