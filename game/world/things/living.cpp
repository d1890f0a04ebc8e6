/*
 * Runs what living things share: ages, the living list, state changes with their animations,
 * walks, recorded tracks, death, script hand-over and saving. UpdateAllLivings drives it: creature
 * planners get their steps, then each living has its reaction check, LivingTurn and, unless it was
 * removed, BodyTurn. LivingTurn takes the first course that fits: dead body, flight, recorded
 * track, footpath, plain walk. The state record links these parts: byte 0 is the current state,
 * byte 1 the state entered on arrival, bytes 4 and 5 the turns spent in the state. List head,
 * count and the living in turn sit in TheGlobalLists.
 */
#include "game/world/things/living.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/flock.h"
#include "game/world/things/globallists.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/footpath.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/physicsobject.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"

namespace {

// Answers turn 0 when there is no game data, so births and ages can still be computed then.
int32_t GameTurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// The turn a living of `years` was born: counted round the 32-bit turn as the
// age reading counts it back, so any age from the balance data or a script is
// defined (the signed product overflows past about 1.4 million years).
int32_t BirthTurnFor(uint32_t years) {
  // At turn 3000 an age of 20 gives 3000 - 30000 = -27000; GetAge then reads (3000 + 27000) / 1500
  // = 20 again. A negative birth turn is therefore normal.
  return static_cast<int32_t>(static_cast<uint32_t>(GameTurnNow()) - years * static_cast<uint32_t>(kTurnsPerYear));
}

int32_t RoundToInt(float v) { return static_cast<int32_t>(v < 0.0f ? v - 0.5f : v + 0.5f); }

}  // namespace

Living* LivingListHead() { return TheGlobalLists().livingHead; }
int32_t LivingCount() { return TheGlobalLists().livingCount; }

// Resets the head and the count but leaves the livings' own nextLiving links as they are.
void ClearLivingList() {
  TheGlobalLists().livingHead = nullptr;
  TheGlobalLists().livingCount = 0;
}

// Null when the record is missing or of another class, so callers test the answer before using it.
GLivingInfo* Living::LivingInfo() { return dynamic_cast<GLivingInfo*>(info); }

// Does not join the living list and leaves the birth turn at 0; the constructor with a position
// does both.
Living::Living() { Rebuild(); }

Living::Living(const MapCoords& at, GObjectInfo* record) : MobileWallHug(at, record) {
  GLivingInfo* kind = LivingInfo();
  if (kind != nullptr) {
    const int32_t start = kind->StartingSpeed();
    // Speed is stored in 16 bits; clamping keeps a negative or oversized balance value from
    // wrapping round.
    speed = static_cast<uint16_t>(start < 0 ? 0 : (start > 65535 ? 65535 : start));
  }
  // Must come before the values taken from the record, because it zeroes life and infoValue.
  Rebuild();
  life = 0.0f;
  infoValue = kind != nullptr ? RoundToInt(kind->KindValue()) : 0;
  SetLife(kind != nullptr ? kind->StartingLife() : 1.0f);
  const int32_t typical = kind != nullptr ? kind->TypicalAge() : 0;
  // A typical age of 40 gives random(20) + 40 - 10, so ages start at 30 and spread over about 20
  // years. The draw is synchronized: adding, dropping or reordering it changes later draws.
  const uint32_t age = GameRand(static_cast<uint32_t>(typical / 2), __FILE__, __LINE__) +
                       static_cast<uint32_t>(typical - typical / 4);
  birthTurn = BirthTurnFor(age);
  extraValue2 = 0;
  nextLiving = TheGlobalLists().livingHead;
  TheGlobalLists().livingHead = this;
  ++TheGlobalLists().livingCount;
}

Living::~Living() {
  if (!GameOSFile::Discarding())
    if (auto* node = dynamic_cast<GFootpathNode*>(footpathNode); node != nullptr) node->Leave(this);
  // Does nothing to the list or its count when Remove has already unlinked the living.
  UnlinkFromLivingList();
  // Tells UpdateAllLivings that the living it is running has been deleted, so it does not touch
  // the object again.
  if (TheGlobalLists().livingInTurn == this) TheGlobalLists().livingInTurn = nullptr;
}

// Clears pointers without releasing what they point at, so it suits an object under construction,
// not one that still holds a track, a reminder or a group. Birth turn, speed and extraValue2 are
// not reset here.
void Living::Rebuild() {
  for (uint8_t& b : stateRecord) b = 0;
  groundObject = nullptr;
  spareByte2 = 0;
  infoValue = 0;
  currentReaction = nullptr;
  group = nullptr;
  livingFlags = 0;
  dataPath = nullptr;
  scriptReminder = nullptr;
  footpath = nullptr;
  footpathNode = nullptr;
  flock = nullptr;
  placeInGroup = 0;
  extraValue1 = 0;
  memoryCount = 0;
  reactingTo = nullptr;
  life = 0.0f;
}

void Living::UnlinkFromLivingList() {
  // Walks the links themselves rather than the things, so removing the head needs no special case.
  // The count drops only when the living is found, which lets Remove and the destructor both call
  // this.
  for (Living** link = &TheGlobalLists().livingHead; *link != nullptr; link = &(*link)->nextLiving) {
    if (*link == this) {
      *link = nextLiving;
      --TheGlobalLists().livingCount;
      break;
    }
  }
  nextLiving = nullptr;
}

void Living::Remove(bool deleteNow) {
  // A second removal returns here, before anything is released or unlinked twice.
  if ((flags & kThingRemoved) != 0) return;
  if (footpath != nullptr || footpathNode != nullptr) LeaveFootpath();
  LeaveReaction();
  UnlinkFromLivingList();
  if (dataPath != nullptr) {
    // The living owns its track and its reminder, so they are removed with it and the pointers
    // cleared.
    dataPath->Remove(false);
    dataPath = nullptr;
  }
  if (scriptReminder != nullptr) {
    scriptReminder->Remove(false);
    scriptReminder = nullptr;
  }
  LeaveGroup();
  SetLeashOwner(nullptr);
  // No flock keeps a herder that is gone (the herder is tied to its flock
  // from outside, and the tie may already have moved to another flock).
  if (Animals* animals = BoundAnimals())
    for (Flock* f : animals->Flocks())
      if (f != nullptr && f->herder == this) f->herder = nullptr;
  memoryCount = 0;
  Object::Remove(deleteNow);
}

// Compares life with exactly 0, the value Kill stores; an inactive living counts as not alive
// whatever its life.
int Living::IsAlive() { return IsActive() != 0 && life != 0.0f ? 1 : 0; }

// The display's set-up (at creation and after a load) asks as the display
// does: no draw of the generator.
void Living::InitDisplay(const MapCoords& at) {
  Object::InitDisplay(at);
  PlayAnimation(DisplayedAnimation(), true);
}

uint32_t Living::GetAge() {
  // Counted round the 32-bit turn, as BirthTurnFor sets it.
  return (static_cast<uint32_t>(GameTurnNow()) - static_cast<uint32_t>(birthTurn)) /
         static_cast<uint32_t>(kTurnsPerYear);
}

void Living::SetAge(uint32_t years) { birthTurn = BirthTurnFor(years); }

// ---- states ----

int Living::EnterState(int32_t wanted) {
  SetStateByte(0, static_cast<uint8_t>(wanted));
  return 1;
}

int Living::EnterStateMoving(int32_t /*movementKind*/, int32_t wanted) {
  // The movement kind is the kinds' business; the walker's movement state is
  // set by the walk that follows.
  SetStateByte(0, static_cast<uint8_t>(wanted));
  return 1;
}

// Storing byte 0 restarts the turn count in bytes 4 and 5, even when the state stays the same.
// Indices above 3 are refused, so the count cannot be written through here.
void Living::SetStateByte(int32_t index, uint8_t value) {
  if (index < 0 || index > 3) return;
  stateRecord[index] = value;
  if (index == 0) stateRecord[4] = stateRecord[5] = 0;
}

void Living::PlayAnimation(int32_t index, bool restart) {
  // Asking for the animation already shown changes nothing, so restart has an effect only when the
  // animation changes.
  if (index < 0 || display == nullptr || display->animation == index) return;
  display->animation = index;
  // A member of a group keeps its current frame when the animation changes.
  if (restart && !IsInGroup()) display->animationFrame = 0;
  if (scriptReminder != nullptr) scriptReminder->animation = index;
}

// The state's own animation restarts; a state without one shows the kind's
// current animation (from frame 0 when it changed) and then what the state
// plays next.
void Living::AfterStateEntered(int32_t stateAnimation, int32_t wanted) {
  // Runs after the new state was entered, so with the default EnterState the hook already finds
  // the new state in byte 0.
  LeaveStateHook();
  if (stateAnimation == -1) {
    UpdateAnimationMesh();
    const int32_t next = NextAnimationFor(wanted);
    if (next != -1) PlayAnimation(next, true);
  } else {
    PlayAnimation(stateAnimation, true);
  }
}

// Failures answer 46 or 47, which are not zero, so callers must compare the answer with 1 instead
// of testing it for truth.
int32_t Living::SetState(int32_t wanted) {
  if (AcceptsState(wanted) == 0) return kStateRefused;
  // Asked before the state is entered, while byte 0 still holds the state being left.
  const int32_t a = AnimationFor(wanted);
  if (EnterState(wanted) == 0) return kStateEnterFailed;
  AfterStateEntered(a, wanted);
  return 1;
}

int32_t Living::SetMovingState(int32_t movementKind, int32_t wanted) {
  if (AcceptsState(wanted) == 0) return kStateRefused;
  const int32_t a = AnimationFor(wanted);
  if (EnterStateMoving(movementKind, wanted) == 0) return kStateEnterFailed;
  AfterStateEntered(a, wanted);
  return 1;
}

int Living::WalkTo(const MapCoords& to, int32_t wanted) {
  GLivingInfo* kind = LivingInfo();
  // A living on a ground object moves with that movement kind; otherwise the kind's default
  // applies, or 0 without a record.
  const int32_t movement = (mapFlags & kObjectOnGroundObject) != 0 ? kMoveOnGroundObject
                           : kind != nullptr                       ? kind->DefaultMovementKind()
                                                                   : 0;
  // The destination is set only after the state was accepted, so a refused walk leaves the old
  // destination in place.
  if (SetMovingState(movement, wanted) != 1) return 0;
  SetDestination(to);
  return 1;
}

int Living::MoveTo(const MapCoords& to, int32_t wanted) {
  GLivingInfo* kind = LivingInfo();
  // Unlike WalkTo, this takes the kind's default movement even on a ground object, and hands the
  // target to the route finder.
  if (SetMovingState(kind != nullptr ? kind->DefaultMovementKind() : 0, wanted) != 1) return 0;
  SetRouteDestination(to, 12);
  return 1;
}

int Living::MoveToAbode(MultiMapFixed* abode, const MapCoords& to, int32_t wanted) {
  if (abode == nullptr) return MoveTo(to, wanted);
  MapCoords door;
  abode->GetInteractionPosition(&door);
  // Compares the map coordinates exactly and ignores height; a living just beside the door is not
  // at it.
  const bool atDoor = position.x == door.x && position.z == door.z;
  const bool atTarget = position.x == to.x && position.z == to.z;
  GFootpathLink* link = abode->GetFootpathLink();
  // Goes directly when leaving from the door or when there are no footpaths. A living already at
  // its target still goes through the link.
  if ((atDoor && !atTarget) || link == nullptr) return MoveTo(to, wanted);
  return link->MoveLivingTo(this, to, wanted, abode);
}

int32_t Living::TurnTowards(const MapCoords& point, int32_t step) {
  // Steps 0, 1 and 2 are codes for 64, 128 and 256; other values are used as angle units, 2048 to
  // the full circle.
  if (step == 0) step = 64;
  else if (step == 1) step = 128;
  else if (step == 2) step = 256;
  const int32_t a = MapAngle(position, point) & 2047;
  const int32_t d = a - static_cast<int32_t>(heading);
  const int32_t magnitude = d < 0 ? -d : d;
  // Closer than one step, the heading snaps to the target, so it does not swing to and fro around
  // it.
  if (magnitude < step) {
    heading = static_cast<uint16_t>(a);
    return 1;
  }
  int32_t h = heading;
  // Turns the shorter way round. From heading 100 to 1900 the difference is 1800, above 1023, so a
  // step of 64 goes down to 36; the next gives -28, which the mask wraps to 2020.
  if (d > 0) {
    h += d > 1023 ? -step : step;
  } else {
    h += magnitude < 1024 ? -step : step;
  }
  heading = static_cast<uint16_t>(h & 2047);
  return 0;
}

// ---- death ----

int Living::Kill() {
  // A body in flight cannot be killed here; the caller gets 0 and nothing changes.
  if ((mapFlags & kMapFlagInFlight) != 0) return 0;
  if ((livingFlags & kLivingDead) == 0) {
    // Life goes to 0 before the state change, so code run by that change already sees the living
    // as not alive. The answer of SetState is ignored: a refused dying state does not stop the
    // death.
    life = 0.0f;
    SetState(kStateDying);
    // 0x31 is the dead flag plus both landing-side bits, which read as side 3, kLandedNoRecord.
    livingFlags = static_cast<uint16_t>(livingFlags | 0x31);
  }
  countdown = static_cast<int16_t>(DeadBodyTime());
  return 1;
}

int Living::IsDeadOrDying() {
  return (livingFlags & kLivingDead) != 0 || stateRecord[0] == kStateDead || IsAlive() == 0 ? 1 : 0;
}

int32_t Living::DeadBodyTurn() {
  // The flock is told: it must not keep a dead member.
  SetLeashOwner(nullptr);
  bool gone = BodyRemovalQuery() == 7;
  // A held body does not count down; its countdown goes on once it is let go. A removal query of 7
  // overrides this.
  if (!gone && (mapFlags & kObjectHeld) == 0) {
    const int16_t was = countdown;
    // The body goes on the turn that finds 0, not the one that reaches it: a countdown of 600
    // lasts 600 turns and the body leaves on the 601st.
    if (was == 0) {
      gone = true;
    } else {
      countdown = static_cast<int16_t>(was - 1);
    }
  }
  if (!gone) return 1;
  // The body fades out where it lay and goes; its town's graveyard takes it.
  CurrentGame().Display().AddFadingCopy(this);
  // The graveyard is looked up before Remove, while the living's ties are still in place.
  Graveyard* yard = GetGraveyard();
  if (yard != nullptr) yard->AddBurial();
  Remove(false);
  return kBodyRemoved;
}

int32_t Living::LivingTurn() {
  // The turn count is kept low byte first and stops at 65535 instead of wrapping to 0, so a very
  // long state never looks newly entered.
  if (stateRecord[4] != 0xFF || stateRecord[5] != 0xFF) {
    const uint16_t turns = static_cast<uint16_t>(stateRecord[4] | (stateRecord[5] << 8));
    const uint16_t next = static_cast<uint16_t>(turns + 1);
    stateRecord[4] = static_cast<uint8_t>(next & 0xFF);
    stateRecord[5] = static_cast<uint8_t>(next >> 8);
  }
  // Tested before flight, track and walk, so a dead living takes none of those steps.
  if ((livingFlags & kLivingDead) != 0) return DeadBodyTurn();
  // In flight its physics record alone moves it: a walk step would drag the
  // body out of its flight (and a step into another cell would put a thing
  // that is out of the map back into a cell list). The walk resumes after
  // landing.
  if ((mapFlags & kMapFlagInFlight) != 0) return 1;
  if (dataPath != nullptr) return DataPathStep();
  if (footpath != nullptr) {
    const int32_t walked = FootpathWalkStep(this);
    // Arriving by footpath only halts the walker; the state in byte 1 is not entered here, unlike
    // on the plain walk below.
    if (walked == kStepArrived) movementState = kHugHold;
    return walked;
  }
  const int32_t step = HugStep();
  if (step == kStepArrived) {
    // Arrived: the walker stands until its behaviour sets a new walk.
    movementState = kHugHold;
    SetState(stateRecord[1]);
  }
  return step;
}

// ---- recorded tracks ----

int Living::StartDataPath(int32_t trackNumber, int32_t wanted, float startFraction, float endFraction,
                          int32_t direction) {
  // The old track goes first, so a new one that fails to load leaves the living without any track.
  if (dataPath != nullptr) {
    dataPath->Remove(false);
    dataPath = nullptr;
  }
  RecordedTrack* track = LoadRecordedTrack(trackNumber);
  if (track == nullptr) return 0;
  auto* path = new (__FILE__, __LINE__) DataPath();
  if (path == nullptr) {
    delete track;
    return 0;
  }
  path->track = track;
  path->trackNumber = trackNumber;
  path->position = startFraction * static_cast<float>(track->PointCount());
  path->endFraction = endFraction;
  path->direction = direction;
  // Turns speed into points per turn. Speed 655 gives q = 0.1; a duration of 10 then takes 100
  // turns, so a track of 200 points advances 2 a turn. At speed 0 the step is 0 and the living
  // stays where it is on the track.
  const float q = static_cast<float>(speed) / 655.0f * 0.1f;
  const float length = q != 0.0f ? track->Duration() / q : 0.0f;
  path->stepPerTurn = length > 0.01f ? static_cast<float>(track->PointCount()) / length : 0.0f;
  path->speed = static_cast<float>(speed);
  dataPath = path;
  if (SetMovingState(kMoveDataPath, wanted) != 1) return 0;
  RefreshAnimation(true);
  return 1;
}

int32_t Living::DataPathStep() {
  DataPath* path = dataPath;
  const float count = static_cast<float>(path->PointCount());
  // The pace is worked out again only when the speed differs from the one it was based on.
  if (static_cast<float>(speed) != path->speed) {
    const float q = static_cast<float>(speed) / 655.0f * 0.1f;
    const float length = q != 0.0f ? path->track->Duration() / q : 0.0f;
    path->stepPerTurn = length > 0.01f ? count / length : 0.0f;
    RefreshAnimation(true);
    path->speed = static_cast<float>(speed);
  }
  // Read before the position advances, so the first step places the living at the start point
  // rather than one step past it.
  const TW3DVector point = path->CurrentPoint();
  // The count test comes first to keep an empty track from dividing by zero; such a track ends at
  // once.
  if (count > 0.0f && path->position / count < path->endFraction) {
    path->position += path->stepPerTurn;
    if (path->position > count) path->position = count;
    MapCoords to;
    // Ten track units make 65536 map units, so a coordinate of 15 becomes 98304.
    to.x = static_cast<int32_t>(point.x * 6553.6f);
    to.z = static_cast<int32_t>(point.z * 6553.6f);
    to.height = 0.0f;
    const float dx = static_cast<float>(to.x - startPosition.x) * (10.0f / 65536.0f);
    const float dz = static_cast<float>(to.z - startPosition.z) * (10.0f / 65536.0f);
    // The heading follows the move since the start of the turn. Moves shorter than about 0.03
    // units leave it alone, since their direction would be mostly rounding.
    if (dx * dx + dz * dz > 0.001f) heading = static_cast<uint16_t>(MapAngle(startPosition, to) & 2047);
    SetPositionInCell(to);
    return 1;
  }
  SetState(stateRecord[1]);
  return 1;
}

bool Living::HasReached(float fraction) {
  // Without a track any fraction counts as reached. GetDataPathProgress answers 0 in that case, so
  // this test has to come first.
  if (dataPath == nullptr) return true;
  return GetDataPathProgress() >= fraction;
}

float Living::GetDataPathProgress() {
  if (dataPath == nullptr || dataPath->PointCount() == 0) return 0.0f;
  return dataPath->position / static_cast<float>(dataPath->PointCount());
}

// ---- reaction memory ----

void Living::Remember(int32_t kind, int32_t turn) {
  for (int32_t i = 0; i < memoryCount; ++i) {
    // A known kind gets its new turn in place and keeps its position, so it does not become the
    // newest entry.
    if (memory[i].kind == kind) {
      memory[i].turn = turn;
      return;
    }
  }
  // When full, the oldest entry is dropped: kinds 5, 7, 9 followed by 2 become 7, 9, 2.
  if (memoryCount >= 3) {
    memory[0] = memory[1];
    memory[1] = memory[2];
    memoryCount = 2;
  }
  memory[memoryCount++] = ReactionMemory{kind, turn};
}

int32_t Living::GetMemoryValue(int32_t kind) {
  for (int32_t i = 0; i < memoryCount; ++i)
    if (memory[i].kind == kind) return memory[i].turn;
  // 0 also stands for a kind that is not remembered, so it cannot be told from a memory of turn 0.
  return 0;
}

// ---- the script snapshot ----

int32_t Living::ReminderHandler() {
  if (scriptReminder == nullptr && IsActive() != 0) scriptReminder = new (__FILE__, __LINE__) DataForScriptRemind();
  return 1;
}

namespace {
// Records what the living is doing into its reminder (made when missing; a
// failed allocation leaves the living without one).
void RecordScriptSnapshot(Living* living, int32_t remembered) {
  living->ReminderHandler();
  DataForScriptRemind* reminder = living->scriptReminder;
  if (reminder == nullptr) return;
  reminder->rememberedState = remembered;
  reminder->target = living->target;
  reminder->destination = living->GetTargetPoint();
  living->GetScriptValues(&reminder->values);
  // A target point exactly at the origin is taken as no destination; without this a later
  // hand-back would walk the living to the map's origin.
  const MapCoords& to = reminder->destination;
  if (to.x == 0 && to.z == 0 && to.height == 0.0f && reminder->rememberedState != kScriptRemindKeepsOrigin)
    reminder->destination = living->position;
}
}  // namespace

int32_t Living::ScriptHandOver(int32_t code) {
  // The route is dropped even when the kind then refuses the hand-over, and before the snapshot
  // reads the target point.
  ClearRoute();
  if (RefusesScriptHandOver() != 0) return 1;
  RecordScriptSnapshot(this, StateToComeBackTo());
  return StateAllowed(code);
}

int32_t Living::ScriptHandOver2(int32_t code) {
  ClearRoute();
  if (RefusesScriptHandOver() != 0) return 1;
  // The snapshot is taken before the group is left, so it records the living as it was inside the
  // group.
  RecordScriptSnapshot(this, kScriptRemindSecondKind);
  LeaveGroup();
  ClearRoute();
  return StateAllowed(code);
}

int32_t Living::ScriptHandBack(int32_t current, int32_t code) {
  if (AllowsScriptHandBack(current, code) == 0) return 1;
  DataForScriptRemind* reminder = scriptReminder;
  if (reminder == nullptr || reminder->rememberedState != code) return 1;
  // Clearing the remembered state uses the snapshot up: a second hand-back with the same non-zero
  // code answers 1.
  reminder->rememberedState = 0;
  target = reminder->target;
  destination = reminder->destination;
  SetScriptValues(reminder->values);
  if (dataPath == nullptr) {
    WalkTo(reminder->destination, code);
  } else {
    // On a track the living walks to the track's current point, not to the saved destination. The
    // answer is kHandedBack even if the walk's state is refused.
    const TW3DVector point = dataPath->CurrentPoint();
    MapCoords to;
    to.x = static_cast<int32_t>(point.x * 6553.6f);
    to.z = static_cast<int32_t>(point.z * 6553.6f);
    WalkTo(to, kStateBackToTrack);
  }
  return kHandedBack;
}

int32_t Living::ScriptHandBack2(int32_t current, int32_t code) {
  if (AllowsScriptHandBack(current, code) == 0) return 1;
  DataForScriptRemind* reminder = scriptReminder;
  if (reminder == nullptr || reminder->rememberedState != code) return 1;
  reminder->rememberedState = 0;
  WalkTo(destination, code);
  return kHandedBack;
}

// ---- save and load ----

void Living::Archive(GameArchive& ar) {
  // The order and sizes of these fields are the save format; moving, adding or dropping one shifts
  // everything read after it.
  MobileWallHug::Archive(ar);
  ar.Thing(footpath);
  ar.Thing(footpathNode);
  ar.Bytes(stateRecord, 6);
  ar.Thing(currentReaction);
  ar.Field(infoValue);
  ar.Field(birthTurn);
  ar.Field(spareByte);
  // The track and the reminder are archived as owned things, while footpath, flock, group and
  // reaction are plain references.
  ar.OwnedThing(dataPath);
  ar.OwnedThing(scriptReminder);
  ar.Field(livingFlags);
  ar.Thing(flock);
  ar.Thing(reactingTo);
  ar.Thing(footpath);  // twice: the record holds it twice
  ar.Field(extraValue1);
  ar.Field(extraValue2);
  ar.Field(spareByte2);
  ar.Thing(group);
  ar.Field(placeInGroup);
  int32_t count = memoryCount;
  ar.Field(count);
  if (ar.Reading()) memoryCount = 0;
  // Every entry is read so the stream stays aligned; the last three stay.
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    // While reading, a blank entry is used instead of memory[i], because the saved count may
    // exceed the three slots.
    ReactionMemory entry = ar.Reading() ? ReactionMemory{} : memory[i];
    ar.Field(entry.kind);
    ar.Field(entry.turn);
    if (!ar.Reading()) continue;
    if (memoryCount >= 3) {
      memory[0] = memory[1];
      memory[1] = memory[2];
      memoryCount = 2;
    }
    memory[memoryCount++] = entry;
  }
}

// ---- the living things' turn ----

namespace {
struct CreatureMindState {
  int32_t creatureMindPasses = 2;
};
const PerGame<CreatureMindState> kPerGame;

// The creatures' planners share 32 steps among the busy ones (each at least
// one); few creatures think twice a turn.
void ShareCreatureTurn() {
  const int32_t count = CurrentGame().Creatures().CreatureCount();
  int32_t busy = 0;
  for (int32_t i = 0; i < count; ++i) {
    Object* creature = CurrentGame().Creatures().CreatureAt(i);
    if (creature == nullptr) continue;
    const int32_t state = CurrentGame().Creatures().CreaturePlannerState(creature);
    // Planner states 2 and 4 count as busy; the budget below still goes to every creature, busy or
    // not.
    if (state == 2 || state == 4) ++busy;
  }
  // None or one busy gives 32 steps, five give 6, and forty would give 0, which the next line
  // raises to 1.
  const int32_t share = 32 / (busy > 1 ? busy : 1);
  const int32_t budget = share > 1 ? share : 1;
  for (int32_t i = 0; i < count; ++i)
    if (Object* creature = CurrentGame().Creatures().CreatureAt(i); creature != nullptr) {
      CountSync(kSyncCreatures);
      CurrentGame().Creatures().SetCreaturePlannerBudget(creature, budget);
    }
  kPerGame->creatureMindPasses = count < 3 ? 2 : 1;
}
}  // namespace

int32_t CreatureMindPasses() { return kPerGame->creatureMindPasses; }

void UpdateAllLivings() {
  ShareCreatureTurn();
  auto& lists = TheGlobalLists();
  Living* at = lists.livingHead;
  while (at != nullptr) {
    Living* next = at->nextLiving;  // a living may leave the list in its own turn
    CountSync(kSyncLivings);
    // Recorded before anything moves the living, since DataPathStep takes its heading from this
    // point.
    at->startPosition = at->position;
    at->ReactionCheck();
    // The destructor clears this mark, so the test after LivingTurn must compare it before reading
    // the flags; a deleted living then fails the comparison and its memory is not read.
    lists.livingInTurn = at;
    at->LivingTurn();
    // A living removed or deleted in its own turn has no body turn.
    if (lists.livingInTurn == at && (at->flags & kThingRemoved) == 0) at->BodyTurn();
    lists.livingInTurn = nullptr;
    at = next;
  }
}
