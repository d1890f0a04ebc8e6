// A living's moves, animations and the handlers its kind's state table runs:
// walking to things, abodes and ground objects, the standing animations,
// the default answers of the kinds' operations, the free spot search and
// the per-turn steps (walk, direct walk, target, countdown, animation end,
// ground object).
#include <cstdint>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/footpath.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "game/world/things/livingreaction.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/animations.h"
#include "game/core/kernel/systems/environment.h"
#include "game/core/kernel/systems/sound.h"

namespace {

int32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// Two pi as the synchronized float draw takes it.
constexpr float kFullTurn = 6.28318548f;
// The game turn in milliseconds (the animations' lengths are in milliseconds).
constexpr int64_t kTurnMilliseconds = 100;
// Spiral steps of the free spot search from each drawn point.
constexpr int32_t kFreeSpotSpiralSteps = 25;

}  // namespace

// The walk starts toward the thing at once: a walker left holding after an
// earlier arrival would otherwise stand still while its target moved away.
bool Living::MoveToObject(Object* thing, int32_t wanted) {
  target = thing;
  if (SetMovingState(2, wanted) != 1) return false;
  if (thing != nullptr) SetDestination(thing->position);
  return true;
}

void Living::MoveAlongGroundObject(Object* ground, const MapCoords& to, int32_t wanted) {
  groundObject = ground;
  if (WalkTo(to, wanted) == 0) return;
  SetStateByte(0, 3);
  RefreshAnimation(false);
}

int Living::MoveToAbode(Object* abode, const MapCoords& to, int32_t wanted) {
  if (abode == nullptr) return MoveTo(to, wanted);
  // An abode answers its path point (a wonder its own position); any other
  // building the point it is dealt with at.
  MapCoords door;
  if (auto* home = dynamic_cast<Abode*>(abode)) {
    home->GetPositionInto(&door);
  } else {
    abode->GetInteractionPosition(&door);
  }
  const bool atDoor = position.x == door.x && position.z == door.z;
  const bool atTarget = position.x == to.x && position.z == to.z;
  if (atDoor && !atTarget) return MoveTo(to, wanted);
  // The abode's footpaths route the living (a straight routed walk when it
  // owns none or none passes near).
  if (GFootpathLink* link = abode->GetFootpathLink()) return link->MoveLivingTo(this, to, wanted, abode);
  return MoveTo(to, wanted);
}

int32_t Living::TryPlayAnimation(int32_t wanted) {
  if (AcceptsState(wanted) == 0) return 0;
  return SetMovingState(kMoveStanding, wanted);
}

bool Living::IsAnimFrameReached(int32_t cycles) {
  const int64_t length = display != nullptr ? CurrentGame().Animations().AnimationLength(display->animation) : 0;
  const int64_t turns = static_cast<int64_t>(stateRecord[4] | (stateRecord[5] << 8));
  return turns * kTurnMilliseconds >= static_cast<int64_t>(cycles) * length;
}

void Living::UpdateAnimationMesh() {
  const int32_t wanted = CurrentAnimation();
  if (wanted < 0 || display == nullptr || display->animation == wanted) return;
  display->animation = wanted;
  display->animationFrame = 0;
  if (scriptReminder != nullptr) scriptReminder->animation = wanted;
}

ReactionRecord* Living::GetReaction() { return dynamic_cast<ReactionRecord*>(currentReaction); }

void Living::RefreshMemory(int32_t kind) { Remember(kind, TurnNow()); }

bool Living::IsPosInGroupArea(const MapCoords& centre, MapCoords* out) {
  auto* mine = dynamic_cast<DanceGroup*>(group);
  if (mine == nullptr || mine->behaviour == nullptr) return false;
  *out = mine->behaviour->PlacePosition(centre, mine, placeInGroup);
  return true;
}

void Living::LeaveReactionAndList() {
  LeaveReaction();
  UnlinkFromLivingList();
}

// ---- defaults of the kinds' operations ----

MapCoords Living::PathEndPoint() {
  if (auto* path = dynamic_cast<GFootpath*>(footpath))
    return path->EndPoint((livingFlags & kLivingFootpathTowardsFirst) != 0);
  return GetTargetPoint();
}

int32_t Living::EnterState18() {
  const int32_t entered = TryPlayAnimation(18);
  countdown = 300;
  return entered;
}

int32_t Living::DrowningCountdown() {
  countdown = static_cast<int16_t>(countdown - 1);
  if (countdown != 0) return 1;
  countdown = 50;
  if ((mapFlags & kObjectProtected) != 0) {
    SetState(kStateLanded);
  } else {
    life = 0.0f;
    SetState(kStateDead);
  }
  return 1;
}

int32_t Living::GoToObjectPointIn(int32_t wanted) {
  auto* thing = dynamic_cast<Object*>(reactingTo);
  if (thing == nullptr || thing->IsActive() == 0) {
    EndReaction();
    return 1;
  }
  MapCoords point;
  thing->GetEdgePointTowardLiving(&point, this);
  return MoveTo(point, wanted);
}

int32_t Living::ClearWalk() {
  ClearRoute();
  if (currentReaction != nullptr) LeaveReaction();
  return 1;
}

int32_t Living::ClearTarget() {
  ClearRoute();
  target = nullptr;
  return 1;
}

int32_t Living::LeaveFootpath() { return ::LeaveFootpath(this); }

void Living::LeaveGroup() {
  if (group != nullptr) ::LeaveGroup(this);
}

int Living::AcceptStateFilter(int32_t wanted) {
  if (wanted == 10 || wanted == 11 || wanted == 16) return 1;
  return StateAllowed(wanted);
}

int Living::AcceptStateFilter2(int32_t wanted) {
  if (wanted == 24 || wanted == 11 || wanted == 16) return 1;
  return StateAllowed(wanted);
}

void Living::MoveWithSoundTags(const MapCoords& to) {
  CurrentGame().Sound().SoundTag(39, position);
  CurrentGame().Sound().SoundTag(38, to);
  SetPositionInCell(to);
}

MapCoords Living::FindFreeSpot(const MapCoords& centre, float minimum, float maximum) {
  GMap* map = TheGameMap();
  const auto fits = [&](const MapCoords& at) {
    if (at.IsOnMap() == 0) return false;
    if (map != nullptr && map->TestMoveFlags(at, GetMoveMask()) != 0) return false;
    return CanStandHere(at) != 0 && CanStandHere2(at) != 0;
  };
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    const float bearing = GameFloatRand(kFullTurn, __FILE__, __LINE__);
    const float distance = minimum + GameFloatRand(maximum - minimum, __FILE__, __LINE__);
    const MapCoords offset = MapOffsetByAngle(bearing, distance);
    MapCoords at(centre.x + offset.x, centre.z + offset.z, centre.height);
    int32_t turn = 0;
    int32_t leg = 0;
    for (int32_t step = 0; step < kFreeSpotSpiralSteps; ++step) {
      if (fits(at)) return at;
      const CellStep s = SpiralSearchStep(&turn, &leg);
      at.x += static_cast<int32_t>(s.dx) * 65536;
      at.z += static_cast<int32_t>(s.dz) * 65536;
    }
  }
  if (CanStandHere(centre) != 0 && CanStandHere2(centre) != 0) return centre;
  MapCoords ahead = position;
  const MapCoords forward = MapOffsetByAngle2048World(heading, 10.0f);
  ahead.x += forward.x;
  ahead.z += forward.z;
  CanStandHere(ahead);
  CanStandHere2(ahead);
  return ahead;
}

// ---- state-table handlers ----

int32_t Living::AnimalWalkStep() {
  if ((mapFlags & kObjectKeptOut) != 0) return 0;
  const int32_t step = HugStep();
  if (step == kStepArrived) SetState(stateRecord[1]);
  return step;
}

int32_t Living::AnimalDirectStep() {
  if ((mapFlags & kObjectKeptOut) != 0) return 0;
  const int32_t step = HugStepWithHeight();
  if (step == kStepArrived) SetState(stateRecord[1]);
  return step;
}

int32_t Living::LivingStep() {
  const int32_t step = HugStep();
  if (step == kStepArrived) SetState(stateRecord[1]);
  return step;
}

int32_t Living::TargetStep() {
  int32_t lostState = 0;
  const int32_t step = FollowTargetObject(&lostState);
  if (step == kStepArrived) {
    SetState(stateRecord[1]);
    target = nullptr;
    return step;
  }
  if (step == kTargetLost) {
    // The thing it followed is gone: the state the step names.
    SetState(lostState);
    target = nullptr;
    return 1;
  }
  return step;
}

int32_t Living::CountdownStep() {
  countdown = static_cast<int16_t>(countdown - 1);
  if (countdown <= 0) SetState(stateRecord[1]);
  return 1;
}

int32_t Living::AnimationEndStep() {
  if (!IsAnimFrameReached(1)) return 1;
  SetState(stateRecord[1]);
  return 0;
}

int32_t Living::GroundStep() {
  const int32_t step = AnimalWalkStep();
  float surface = 0.0f;
  auto* ground = groundObject;
  if (ground != nullptr && ground->IsActive() != 0 &&
      CurrentGame().Environment().GroundSurfaceHeight(ground, position, &surface)) {
    position.height = surface - LandscapeHeightAt(position.x, position.z);
    mapFlags = static_cast<uint16_t>(mapFlags | kObjectOnGroundObject);
  } else {
    groundObject = nullptr;
    mapFlags = static_cast<uint16_t>(mapFlags & ~kObjectOnGroundObject);
  }
  return step;
}
