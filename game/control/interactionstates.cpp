/*
 * Runs the local player's mouse interaction as a state machine. The kStates table gives each state
 * a handler, for some states a second function that tidies up, and the pointer to show. Handlers
 * read events, held, clickMode and pick_, move on through SetState, and change the world by
 * sending commands. Several states then wait for the outcome to show on the target, such as
 * kHandFlagHeld after a pick-up or kHandFlagLocked after a lock. A press usually enters through
 * HandleNormal and Act, which sort it into a lock, a pluck, a click or the use of the held thing.
 * The last functions step the throw spring and update what the hand shows as held.
 */
#include "game/control/interfacecontroller.h"

#include <cmath>
#include <cstring>

#include "game/control/controllerpoints.h"
#include "game/control/forcefeedback.h"
#include "game/core/balance/inforecords.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/player/handops.h"
#include "game/player/interfacecommands.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"
#include "game/world/temple/leashobj.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/towns.h"

using controlpoints::IsZero;
using controlpoints::MapToWorld;
using controlpoints::ToCommand;

namespace {

// The click of a leash post: sample 42 of the game's own bank.
constexpr int32_t kLeashClickBank = 1;
constexpr int32_t kLeashClickSample = 42;
// These values stand in the pointer column of kStates. They are negative so that they cannot
// collide with real pointer states, which index kPtrRows from 0; UpdatePointerState turns each
// into a call.
constexpr int32_t kChosen = -1;
constexpr int32_t kLandscapeRow = -2;
constexpr int32_t kLockedSelectRow = -3;

// Indexed by state number, so the order must match kStates. The size is fixed by
// kInteractionStateCount: a forgotten entry would not stop the build but leave a null name at the
// end.
constexpr const char* kStateNames[kInteractionStateCount] = {
    "NORMAL",
    "PROCESS GUI",
    "LANDSCAPE LOCK",
    "WAIT LOCKED SELECT",
    "IN LOCKED SELECT",
    "WAITING FOR LOCK OFF",
    "WAITING FOR LOCK OFF COMPLETION",
    "WAIT FOR PLACE IN HAND",
    "RECSYSTEM FOR HAND OBJECT APPLY TO POS",
    "RECSYSTEM FOR HAND OBJECT APPLY TO OBJECT",
    "HAND OBJECT LOCKED APPLY TO POS",
    "HAND OBJECT LOCKED APPLY TO OBJECT",
    "IN THROW",
    "WAIT FOR PLUCK",
    "OFF",
    "WAIT FOR GIVE",
    "CREATURE FIGHT",
    "BUBBLE GRIP",
    "WAIT FOR APPLY RELEASE NO ACTION",
    "WAIT FOR START LOCKED SELECT",
    "WAIT FOR DELAY ON LEASH APPLY",
    "LEASH INTERACT",
    "FIGHT_APPLY",
    "FIGHT_SELECT",
};

// Indexed by pointer state. The last row doubles as the answer for numbers out of range, so it has
// to stay last.
const PointerStateRow kPtrRows[kPtrStateCount] = {
    {"HAND_STATE_NONE", 0, 0, 0},
    {"Pointer Normal", 0, 0, 0},
    {"Pointer Select", 0, 0, 0},
    {"Normal", 1, 3710, 3840},
    {"Can Select", 2, 3717, 0},
    {"Has Magic", 2, 3713, 0},
    {"Has Magic Control", 0, 0, 0},
    {"Getting Info", 0, 0, 0},
    {"Can Apply", 2, 3719, 0},
    {"Can Pick up", 2, 3699, 0},
    {"Applying", 0, 0, 0},
    {"Dropping Object", 0, 0, 0},
    {"Over game panel", 0, 0, 0},
    {"Can Select Lock", 2, 3717, 0},
    {"Select Lock", 2, 3717, 768},
    {"Can Apply Lock", 2, 3717, 0},
    {"Apply Lock", -1, 3717, 768},
    {"Using Gesture", -1, 3713, 3840},
    {"Over Object", 2, 3706, 0},
    {"Creature Interaction", 2, 3717, 3840},
    {"Grip Landscape", 1, 3710, 3840},
    {"Rotate Landscape", 2, 3703, 3840},
    {"Zoom Landscape", 6, 3834, 768},
    {"In Throw", 0, 0, 0},
    {"Object In Hand", 2, 3700, 3840},
    {"Off", 0, 0, 0},
    {"Wait for Give", 0, 0, 0},
    {"Fight", 2, 3745, 0},
    {"Over Bubble", 2, 3716, 768},
    {"Bubble Grip", 2, 3716, 768},
    {"Inside Citadel", 0, 0, 0},
    {"Leash Interact", 0, 0, 0},
    {"Over leash", 0, 0, 0},
    {"Unknown", 0, 0, 0},
};

}  // namespace

const char* InteractionStateName(int32_t state) {
  return state >= 0 && state < kInteractionStateCount ? kStateNames[state] : "?";
}

const PointerStateRow& PointerStateInfo(int32_t state) {
  return kPtrRows[state >= 0 && state < kPtrStateCount ? state : kPtrStateCount - 1];
}

// Indexed by state number, in the same order as kStateNames. Some handlers serve two states
// (HandleNormal, HandleSprinkle, HandleFightRelease); the latter two look at state_ to tell which
// one they are in. A row whose pointer is negative does not use hidesIcon.
const InterfaceController::StateRow InterfaceController::kStates[kInteractionStateCount] = {
    {&InterfaceController::HandleNormal, nullptr, false, false, false, kChosen, false},
    {&InterfaceController::HandleNormal, nullptr, false, false, true, kPtrOverPanel, true},
    {&InterfaceController::HandleLandscapeLock, nullptr, false, false, false, kLandscapeRow, false},
    {&InterfaceController::HandleWaitLockedSelect, &InterfaceController::EndLock, false, false, true, kPtrOverObject, true},
    {&InterfaceController::HandleInLockedSelect, &InterfaceController::EndLock, false, false, true, kLockedSelectRow, false},
    {&InterfaceController::HandleWaitLockOff, &InterfaceController::EndLock, false, false, true, kPtrOverObject, true},
    {&InterfaceController::HandleWaitLockOffDone, &InterfaceController::EndLock, false, false, true, kPtrOverObject, true},
    {&InterfaceController::HandleWaitPlaceInHand, nullptr, false, true, true, kPtrOverObject, true},
    {&InterfaceController::HandleSprinkle, &InterfaceController::EndSprinkle, true, false, true, kChosen, false},
    {&InterfaceController::HandleSprinkle, &InterfaceController::EndSprinkle, true, false, true, kChosen, false},
    {&InterfaceController::HandleLockedApplyToPos, &InterfaceController::EndLockedApply, true, false, true, kChosen, false},
    {&InterfaceController::HandleLockedApplyToObject, &InterfaceController::EndLockedApply, true, false, true, kChosen, false},
    {&InterfaceController::HandleThrow, &InterfaceController::EndThrow, true, false, true, kPtrInThrow, false},
    {&InterfaceController::HandleWaitPluck, &InterfaceController::EndPluck, false, true, true, kChosen, false},
    {&InterfaceController::HandleStay, nullptr, false, false, false, kPtrOff, false},
    {&InterfaceController::HandleWaitGive, &InterfaceController::EndGive, true, false, true, kPtrWaitForGive, true},
    {&InterfaceController::HandleCreatureFight, nullptr, false, false, false, kPtrFight, false},
    {&InterfaceController::HandleReleaseToIdle, nullptr, false, false, true, kPtrBubbleGrip, true},
    {&InterfaceController::HandleWaitApplyRelease, nullptr, false, false, true, kChosen, false},
    {&InterfaceController::HandleWaitStartLock, nullptr, false, false, true, kChosen, false},
    {&InterfaceController::HandleLeashApplyDelay, nullptr, true, false, true, kChosen, false},
    {&InterfaceController::HandleLeashInteract, nullptr, false, false, true, kPtrLeashInteract, true},
    {&InterfaceController::HandleFightRelease, &InterfaceController::EndFightMove, false, false, false, kChosen, false},
    {&InterfaceController::HandleFightRelease, &InterfaceController::EndFightMove, false, false, false, kChosen, false},
};

// ---------------------------------------------------------------- pointer state

void InterfaceController::UpdatePointerState() {
  // A disabled interface wins over the temple rooms, and both win over the state's own row.
  if (!IsEnabled()) {
    pointerState_ = kPtrOff;
    return;
  }
  if (link_ != nullptr && link_->TempleRoomsShown()) {
    pointerState_ = kPtrInsideCitadel;
    return;
  }
  const StateRow& row = kStates[state_];
  switch (row.pointer) {
    case kChosen:
      pointerState_ = ChoosePointerState();
      break;
    case kLandscapeRow:
      pointerState_ = LandscapePointer();
      break;
    case kLockedSelectRow:
      pointerState_ = LockedSelectPointer();
      break;
    default:
      pointerState_ = row.pointer;
      if (row.hidesIcon) HideCameraHandIcon();
      break;
  }
}

void InterfaceController::HideCameraHandIcon() {
  if (link_ != nullptr) link_->SuppressCameraHandIcon(kPointerIconHoldMs);
}

// Zooming needs both buttons held as well as the landscape click, and the camera's consent where
// there is a link. Without the landscape lock the pointer is picked as in the idle states.
int32_t InterfaceController::LandscapePointer() {
  const bool locking = (clickMode & kClickLandscape) != 0 && (held & kHeldGrab) != 0;
  if (locking && (held & kHeldAction) != 0 && (link_ == nullptr || link_->CameraAllowsZoom()))
    return kPtrZoomLandscape;
  if (locking) return kPtrGripLandscape;
  return ChoosePointerState();
}

int32_t InterfaceController::LockedSelectPointer() {
  if (pick_.target == nullptr) return kPtrNormal;
  // A creature is interacted with: the hand rests on it (no creature is
  // selectable by the lock).
  return pick_.target->AsCreature() != nullptr ? kPtrCreatureInteraction : kPtrSelectLock;
}

// The first match wins, in the order held load, leash, target, bubble. With something in the hand,
// what lies under the pointer is not looked at.
int32_t InterfaceController::ChoosePointerState() {
  if (Status() != nullptr && Status()->HasHeldCount()) {
    if (Status()->GetHeldSpellSeed() != nullptr) return kPtrHasMagic;
    return Status()->IsHandEmpty() ? kPtrNormal : kPtrObjectInHand;
  }
  if (pick_.overLeash != 0) {
    HideCameraHandIcon();
    return kPtrOverLeash;
  }
  Object* target = pick_.target;
  // A target that fails this test yields the normal pointer, not the bubble one, because
  // pick_.second counts only when there is no target at all.
  if (target != nullptr && HandIsActive(target) != 0 && !NeedsOutsideInfluence(target)) {
    HideCameraHandIcon();
    // A thing that can be both locked and lifted shows the lock pointer, which agrees with Act,
    // where the lock is tried before the pluck.
    if (HandCanSelectLock(target, Status()) != 0)
      return clickMode != 0 && (events & kEventGrabPress) != 0 ? kPtrNormal : kPtrCanSelectLock;
    if (HandNeedsLockToApply(target, Status()) != 0)
      return clickMode != 0 && (events & kEventActionPress) != 0 ? kPtrApplyLock : kPtrCanApplyLock;
    if (HandCanPickUp(target, Status()) != 0 && HandIsBusy(target) == 0) return kPtrCanPickUp;
    return kPtrOverObject;
  }
  if (target == nullptr && pick_.second != nullptr) {
    HideCameraHandIcon();
    return kPtrOverBubble;
  }
  return kPtrNormal;
}

// ---------------------------------------------------------------- states

int InterfaceController::HandleNormal() {
  // Runs before the events are read, so the state can change even on a step without input.
  ChooseIdleState();
  if (clickMode == 0 && events == 0) return 1;
  // Releases are handled before presses: if both arrive in one step, the click word is cleared and
  // the press starts nothing.
  if ((events & (kEventGrabRelease | kEventActionRelease)) != 0) {
    ClearClickWord();
    return 1;
  }
  // While paused the landscape can still be grabbed, but nothing in the world is acted on.
  if (Paused()) {
    if ((events & kEventGrabPress) != 0 && clickMode == 0) return StartLandscapeLock();
    return 1;
  }
  if ((clickMode & kClickNoAct) != 0) return 1;
  // Tested before the single press, so a step that carries both bits is taken as a double click.
  if ((events & kEventActionDouble) != 0) return DoubleClick();
  if ((events & kEventGrabPress) != 0) return StartLandscapeLock();
  // The result is ignored on purpose of flow: a drop at the point may still follow in the same
  // step.
  if ((events & kEventActionPress) != 0) Act();
  if ((events & kEventDropAtPoint) != 0 && !IsZero(pick_.land) && HeldObject() != nullptr &&
      HandCanDropAtPoint(HeldObject(), Status(), pick_.land) != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendVector(kCmdDropAtPoint, ToCommand(MapToWorld(pick_.land)));
  }
  return 1;
}

// Sorts an action press by priority: use what is held, grip a bubble, pull the leash, lock the
// target, pluck or click it, and last click the land. Each stage that takes the press returns, so
// a change of order changes what a press means where several would fit.
int InterfaceController::Act() {
  if (HeldObject() != nullptr) return ActWithHeld();
  if ((interfaceFlags & kInterfaceNoPickUp) == 0 || pick_.second != nullptr) {
    if (pick_.second != nullptr) {
      clickMode |= kClickDrag;
      SetState(kStateBubbleGrip);
      return 1;
    }
    if (pick_.overLeash != 0) {
      StartLeashInteract();
      return 1;
    }
    // The nearest thing stands in when the pointer hits none. The == 1 and the locked flag matter:
    // a thing that is already locked falls through to the pluck or click below.
    Object* object = TargetOrNearest();
    if (object != nullptr && HandCanSelectLock(object, Status()) == 1 && HandIsBusy(object) == 0 &&
        (object->mapFlags & kHandFlagLocked) == 0) {
      // A creature is locked by its own player or an ally, wherever it is;
      // anything else within influence (or needing none).
      bool lockable = !NeedsOutsideInfluence(object);
      if (CurrentGame().Creatures().IsCreature(object)) {
        GPlayer* owner = object->GetPlayer();
        GPlayer* me = GetPlayer();
        lockable = owner != nullptr && me != nullptr && (owner == me || me->IsAlliedWith(owner));
      }
      if (lockable) {
        StartLockedSelect(object);
        return 1;
      }
    }
  }
  Object* object = TargetOrNearest();
  if (Status() == nullptr || !Status()->IsHandEmpty()) return 1;
  if ((interfaceFlags & kInterfaceRestricted) != 0) return 1;  // nothing accepts restricted action yet
  // With the empty leash waiting any thing qualifies, since clicking it may send the creature
  // there. StartPluck passes on what cannot be lifted to ClickTarget.
  if (object != nullptr &&
      ((HandCanPickUp(object, Status()) != 0 && HandIsBusy(object) == 0) || HandCanInteract(object, Status()) != 0 ||
       CurrentGame().Leash().LeashAttachedEmpty(PlayerNumber()))) {
    StartPluck(object);
    return 1;
  }
  ClickLand(pick_.land);
  return 1;
}

// Creatures are named here by heap offset, with 0 for none, which is why the clicked object is
// compared through HeapOffsetOf. Every path ends the click.
int InterfaceController::DoubleClick() {
  Object* object = TargetOrNearest();
  const int32_t player = PlayerNumber();
  const int32_t creature = CurrentGame().Creatures().CreatureThing(player);
  // A thing on any of this player's leashes: a double click on it (or on
  // the creature) lets the creature's attention go; on anything else it
  // does nothing.
  Object* leashed = nullptr;
  // Looks through all of the player's interface statuses, not just the current one, and stops at
  // the first leashed thing.
  if (GPlayer* owner = GetPlayer()) {
    for (GInterfaceStatus* s = owner->GetFirstInterfaceStatus(); s != nullptr && leashed == nullptr;
         s = owner->GetNextInterfaceStatus(s))
      leashed = CurrentGame().Leash().LeashedThing(s);
  }
  if (leashed != nullptr) {
    if (creature != 0 && CurrentGame().Creatures().CreatureOwner(player) == player &&
        (object == leashed || (object != nullptr && HeapOffsetOf(object) == creature)))
      SendThing(kCmdLeashToObject, nullptr);
  } else if (object != nullptr && creature != 0 && HeapOffsetOf(object) != creature &&
             HandIsHandTarget(object) != 0 && CurrentGame().Creatures().CreatureOwner(player) == player) {
    // The creature's attention goes to the object when this status commands
    // the creature.
    if (CurrentGame().Magic().IsOneOffSeed(object)) {
      SendInteract(object);
    } else if (CurrentGame().Creatures().AcceptsCreatureAttention(object)) {
      // The same command with a null thing, sent above, is what lets the attention go.
      SendThing(kCmdLeashToObject, object);
    }
  }
  EndClick();
  return 1;
}

// Begins lifting the thing or, if it cannot be lifted now, treats the press as a click at once.
// Nothing is sent for the lift yet: HandleWaitPluck decides later between a pick-up and a click.
void InterfaceController::StartPluck(Object* object) {
  pluckPending = 0;
  // Comes first because HandleWaitPluck compares Elapsed() with kClickTime to tell a click from a
  // hold.
  StartPressTiming();
  if ((object->mapFlags & kHandFlagNoHand) != 0 || HandCanPickUp(object, Status()) == 0 ||
      HandIsBusy(object) != 0 || NeedsOutsideInfluence(object)) {
    ClickTarget(object);
    return;
  }
  // Fixes the target for the wait, as HandleWaitPluck works on pick_.target and not on an object
  // of its own.
  pick_.SetTarget(object, 0.0f);
  clickMode |= kClickDrag;
  SetState(kStateWaitPluck);
  hand_.plucking = true;
  hand_.pluckStart = Now();
  if (HandTakesPluckPose(object) != 0 || object->HasDisplayObject() == 0) {
    // The hand tugs at it in its pluck pose until it comes loose (or lets go
    // at once of what cannot).
    if (localHand_ != nullptr) localHand_->StartPluck(object, true);
  } else {
    // The pluck waits: the hand only tugs, and the wait clears the tug once
    // a click's time has passed with nothing shown held.
    hand_.tug = true;
    if (localHand_ != nullptr) localHand_->SetTug(true);
    pluckPending = 1;
  }
  // HandleWaitPluck stops this effect on each way out of its wait, and EndPluck stops it when the
  // state is ended from outside.
  StartForceEffect(this, kForceGripForce);
}

// A hand object, when there is one, has the last word. Otherwise the answer rests on hand_ and the
// clock, and a pluck that was called off is never done.
bool InterfaceController::IsPluckDone() const {
  if (!hand_.plucking) return false;
  if (localHand_ != nullptr) return localHand_->IsPluckDone();
  // The pose blends in over 0.13 s; a tug ends when the pose is done (no
  // display object pulls back yet). A waiting pluck is done once its tug
  // is cleared.
  if (pluckPending != 0 && hand_.tug) return false;
  return Now() - hand_.pluckStart >= kHandPoseBlend;
}

// Ends the wait in one of two ways: the thing comes loose and the pick-up is sent, or the button
// is released first. Returns 0 once the target is gone.
int InterfaceController::HandleWaitPluck() {
  Object* object = pick_.target;
  if (object == nullptr) return 0;
  // Thrown and flying: caught once a click's time has passed. A thing carried
  // along (not placed) is not in a flight of its own.
  const bool inFlight = (object->mapFlags & kHandFlagFlying) != 0 && (object->flags & kThingNotPlaced) == 0;
  const uint32_t elapsed = Elapsed();
  // Clearing the tug is what lets a pending pluck finish, because IsPluckDone answers false while
  // pluckPending and the tug are both set.
  if (pluckPending != 0 && elapsed >= kClickTime && hand_.shown == nullptr) hand_.tug = false;
  if (localHand_ != nullptr && pluckPending != 0 && elapsed >= kClickTime && localHand_->HeldObject() == nullptr)
    localHand_->SetTug(false);
  // A thing in flight waits for the click time, any other for the pose. This is tested before the
  // release, so a pluck that completes in the very step of the release still picks up.
  if ((inFlight && elapsed >= kClickTime) || (!inFlight && IsPluckDone())) {
    if (SendPickUp(object)) {
      StopForceEffect(this, kForceGripForce);
      // No animal is built, so every thing lifted is felt uprooted.
      StartForceEffect(this, kForceMiscUpRoot);
    } else {
      // The thing became unavailable during the wait, so the click, the pose and the grip effect
      // are all undone here.
      EndClick();
      hand_.plucking = false;
      if (localHand_ != nullptr) localHand_->ReleaseHeldObject();
      StopForceEffect(this, kForceGripForce);
    }
    return 1;
  }
  if ((events & kEventActionRelease) != 0) {
    StopForceEffect(this, kForceGripForce);
    hand_.plucking = false;
    hand_.tug = false;
    if (localHand_ != nullptr && localHand_->HeldObject() != nullptr) localHand_->ReleaseHeldObject();
    // A release within kClickTime, the limit included, counts as a click on the thing; a later one
    // just abandons the pluck.
    if (elapsed <= kClickTime) ClickTarget(object);
    EndClick();
  }
  return 1;
}

int InterfaceController::EndPluck() {
  StopForceEffect(this, kForceGripForce);
  return 1;
}

// Repeats the tests made in StartPluck, as the thing may have become busy or moved out of
// influence while the hand tugged. False means nothing was sent and the state is unchanged.
bool InterfaceController::SendPickUp(Object* object) {
  if (HandCanPickUp(object, Status()) == 0 || HandIsBusy(object) != 0 || NeedsOutsideInfluence(object)) return false;
  SendThing(kCmdPickUp, object);
  SetState(kStateWaitPlaceInHand);
  // Assigned, not or-ed, so flags of the earlier click are dropped; clearing events keeps a
  // leftover press or release from being read by the next state.
  clickMode = kClickDrag;
  events = 0;
  // The lift is heard, except for a rooted tree; a villager may cry out too.
  const bool inFlight = (object->mapFlags & kHandFlagFlying) != 0;
  if (link_ != nullptr && !(object->IsTreeLike() != 0 && !inFlight)) {
    link_->PlaySoundAt(object->position, 10);
    const int32_t voice = object->IsVillager() != 0 ? CurrentGame().Towns().VillagerCryVoice(object) : -1;
    if (voice >= 0) {
      // Each voice has a run of seven samples: voice 0 uses 180..186, voice 1 uses 194..200 and
      // any other 187..193.
      const int32_t first = voice == 0 ? 180 : voice == 1 ? 194 : 187;
      // Steps a small linear congruential generator, whose state is shared with the slap sound in
      // StartLandscapeLock. The upper half is used because the low bits of such a generator repeat
      // quickly.
      slapRandom_ = slapRandom_ * 1103515245u + 12345u;
      link_->PlaySoundAt(object->position, first + static_cast<int32_t>((slapRandom_ >> 16) % 7u));
    }
  }
  return true;
}

// Waits for the held flag to appear on the target before ending the click.
int InterfaceController::HandleWaitPlaceInHand() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagHeld) != 0) EndClick();
  return 1;
}

// Tries the leash post and temple door first, then sending the creature, then a plain interaction.
// Each path ends the click, the last one inside SendInteract.
void InterfaceController::ClickTarget(Object* object) {
  if (ClickHeartObject(object)) {
    EndClick();
    return;
  }
  // A reward clicked while the empty leash waits is not remembered.
  const bool leashWaits = CurrentGame().Leash().LeashAttachedEmpty(PlayerNumber());
  if (!(leashWaits && HandIsReward(object) != 0)) SetLastClickedObject(object);
  // The empty leash sends the creature to a thing that takes its attention.
  if (leashWaits && HandIsHandTarget(object) != 0 && CurrentGame().Creatures().AcceptsCreatureAttention(object) &&
      SendCreatureTo(object)) {
    EndClick();
    return;
  }
  SendInteract(object);
}

// A leash post asks for its leash mode through the command (the post is
// chosen when the command runs, on every machine); clicking the chosen
// post again shows it unchosen here and sends nothing. The entrance takes this player into the
// temple (the rooms' provider).
bool InterfaceController::ClickHeartObject(Object* object) {
  const int32_t player = PlayerNumber();
  // A post or a door always takes the click, even if its mode is 0 or the door lets nobody in, so
  // ClickTarget does not go on to send an interaction as well.
  if (auto* post = dynamic_cast<LeashObj*>(object)) {
    if (post->DeselectLocally(player)) return true;
    const int32_t mode = post->ClickMode(player);
    if (mode != 0) {
      CurrentGame().Sound().PlaySampleAt(kLeashClickBank, kLeashClickSample, nullptr);
      PlayerWorld* world = ThePlayerWorld();
      if (world != nullptr && world->CommandPacket() != nullptr)
        world->CommandPacket()->SendCommandForm6(kCmdLeashMode, static_cast<int16_t>(mode), 0);
    }
    return true;
  }
  if (auto* door = dynamic_cast<CitadelEntrance*>(object)) {
    // The scripts keep no temple-entry switch: a single-player game lets
    // its player in.
    if (CitadelEntrance::IsClickable(CurrentGame().World().NetworkGame(), true) && door->EntersTemple(player))
      CurrentGame().Rooms().EnterByDoor();
    return true;
  }
  return false;
}

// A creature on its way out of the game (its action "ToBeDeleted") is sent
// nowhere.
constexpr int32_t kCreatureActionGoingAway = 93;

// False means this player has no creature of their own to send. A creature that is going away
// still gives true: the click is used up although no command goes out.
bool InterfaceController::SendCreatureTo(Object* object) {
  const int32_t player = PlayerNumber();
  if (!CurrentGame().Creatures().HasCreature(player) || CurrentGame().Creatures().CreatureOwner(player) != player) return false;
  if (CurrentGame().Creatures().CreatureCurrentAction(player) != kCreatureActionGoingAway)
    SendThing(kCmdCreatureToObject, object);
  return true;
}

// The thing on this status's own leash gets no interaction command. The click ends whether or not
// anything was sent.
void InterfaceController::SendInteract(Object* object) {
  const bool leashed = Status() != nullptr && object == CurrentGame().Leash().LeashedThing(Status());
  if (!leashed && !NeedsOutsideInfluence(object) && HandCanInteract(object, Status()) != 0 && HandIsBusy(object) == 0)
    SendThing(kCmdInteract, object);
  EndClick();
}

void InterfaceController::ClickLand(const MapCoords& point) {
  if (IsZero(point)) return;
  // The empty leash sends the creature to the point.
  const int32_t player = PlayerNumber();
  // Unlike in SendCreatureTo, a creature that is going away does not use up the click here; it
  // goes on to the puzzle games.
  if (CurrentGame().Leash().LeashAttachedEmpty(player) && CurrentGame().Creatures().HasCreature(player) &&
      CurrentGame().Creatures().CreatureCurrentAction(player) != kCreatureActionGoingAway) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendVector(kCmdCreatureToPoint, ToCommand(MapToWorld(point)));
    ClearClickWord();
    return;
  }
  // Otherwise the puzzle games take the click, on every machine through
  // the command.
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendVector(kCmdPuzzleClick, ToCommand(MapToWorld(point)));
}

void InterfaceController::StartLockedSelect(Object* object) {
  if ((clickMode & kClickWaiting) != 0 || object == nullptr) return;
  StartPressTiming();
  if ((object->mapFlags & kHandFlagLocked) != 0) return;
  // A click's time first when the press may yet be a click: on a thing that
  // answers one, while the empty leash waits (a click sends the creature),
  // or on the leashed thing itself.
  const bool leashWaits = CurrentGame().Leash().LeashAttachedEmpty(PlayerNumber());
  const bool leashed = Status() != nullptr && object == CurrentGame().Leash().LeashedThing(Status());
  // When the press cannot be a click there is nothing to wait for and the lock goes out at once.
  // Otherwise HandleWaitStartLock holds it back for the click time.
  if (HandCanInteract(object, Status()) == 0 && !leashWaits && !leashed) {
    SendLock(object);
  } else {
    MarkWaiting();
    pick_.SetTarget(object, 0.0f);
    SetState(kStateWaitStartLock);
  }
}

void InterfaceController::SendLock(Object* object) {
  // Locking another player's living flips that player's toggle.
  GPlayer* owner = object->GetPlayer();
  // The toggle alternates between 0 and 1 with each lock, and the mask keeps the index within
  // 0..7. Player 3's entry goes 0, 1, 0 over two locks.
  if (object->info != nullptr && object->info->ObjectType() == 1 && owner != nullptr && owner != GetPlayer())
    lockToggles_[owner->GetPlayerNumber() & 7] ^= 1;
  MarkWaiting();
  pick_.SetTarget(object, pick_.targetDistance);
  if (link_ != nullptr) link_->PrepareLock(*object);
  SendThing(kCmdLock, object);
  SetState(kStateWaitLockedSelect);
}

// A release is read before the time, so it counts as a click even when the click time has run out
// in the same step. Compare HandleWaitPluck, where completion comes first.
int InterfaceController::HandleWaitStartLock() {
  if (pick_.target == nullptr) return 0;
  if ((events & kEventActionRelease) != 0) {
    ClickTarget(pick_.target);
    EndClick();
    held = 0;
    return 1;
  }
  if (Elapsed() > kClickTime) SendLock(pick_.target);
  return 1;
}

// Stays here until the locked flag shows on the target.
int InterfaceController::HandleWaitLockedSelect() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) != 0) SetState(kStateInLockedSelect);
  return 1;
}

// Holds the lock until the action button is released. It then calls the next handler directly, so
// the unlock can go out in the same step.
int InterfaceController::HandleInLockedSelect() {
  if ((events & kEventActionRelease) == 0) return 1;
  if (pick_.target == nullptr) {
    ResetInteraction();
    return 1;
  }
  clickMode = kClickDrag;
  if (link_ != nullptr) link_->BeginLockedUse(*pick_.target);
  return HandleWaitLockOff();
}

// Unlocks when the target is locked and its body state allows it. Otherwise it enters
// kStateWaitLockOff, whose handler is this same function, so the test is repeated on later steps.
int InterfaceController::HandleWaitLockOff() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) != 0 && HandCheckBodyState(pick_.target) == 1) {
    SendUnlock(pick_.target);
    SetState(kStateWaitLockOffDone);
  } else {
    SetState(kStateWaitLockOff);
  }
  return 1;
}

void InterfaceController::SendUnlock(Object* object) {
  if (object == nullptr) return;
  if (link_ != nullptr) link_->EndLockedUse(*object);
  SendThing(kCmdUnlock, object);
}

// The click ends once the locked flag has gone from the target, the counterpart of
// HandleWaitLockedSelect.
int InterfaceController::HandleWaitLockOffDone() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) == 0) EndClick();
  return 1;
}

// Gives the lock back when a lock state is ended early, whichever of those states it was. A target
// that is gone or marked removed gets no command.
int InterfaceController::EndLock() {
  if (pick_.target != nullptr && (pick_.target->flags & kThingRemoved) == 0) {
    if (link_ != nullptr) {
      link_->BeginLockedUse(*pick_.target);
      link_->EndLockedUse(*pick_.target);
    }
    SendThing(kCmdUnlock, pick_.target);
  }
  return 1;
}

// Decides what an action press does with a full hand: give the load away, apply it to the thing,
// throw it, or apply it at the land. The thing under the hand is preferred to the picked target.
int InterfaceController::ActWithHeld() {
  Object* heldObject = HeldObject();
  // The creature the hand offers its load to comes before the target.
  Object* thing = localHand_ != nullptr ? localHand_->GetObjectUnderHand() : nullptr;
  if (thing == nullptr) thing = pick_.target;
  if (thing != nullptr && HandIsHandTarget(thing) != 0) {
    if (HandAcceptsFromHand(thing, Status(), heldObject) == 1 &&
        (thing->mapFlags & (kHandFlagNoGive | kHandFlagNoHand)) == 0) {
      StartGive(thing);
      return 1;
    }
    // A thing that fails this test is passed over, and the press falls through to the land below
    // it.
    if (!NeedsOutsideInfluence(thing)) {
      const bool spell = Status() != nullptr && Status()->GetHeldSpellSeed() != nullptr;
      if (HandCanApplyTo(heldObject, Status(), thing) == 1) {
        if (HandIsSprinkled(heldObject) == 1) {
          StartSprinkle(kStateSprinkleAtObject);
          // Only a spell sprinkled on a thing that takes spells acts at once.
          if (!spell || HandAcceptsSpell(thing) == 0) return 1;
        }
        if (HandNeedsLockToApply(heldObject, Status()) == 1) {
          MarkWaiting();
          SetState(kStateLockedApplyToObject);
        }
        ApplyToObject();
        return 1;
      }
      // A spell seed that cannot go on the thing is cast at the land instead.
      if (HandIsSpellSeed(heldObject) == 0) {
        if (HandIsThrowable(heldObject) == 1) {
          SetState(kStateInThrow);
        } else {
          RefuseApply(thing->position);
        }
        return 1;
      }
    }
  }
  // Outside the player's influence the land takes nothing, and no refusal is shown.
  if (inInfluence == 0) return 1;
  if (HandIsSprinkled(heldObject) == 1) {
    if (HandCanApplyAt(heldObject, Status(), pick_.land) == 1) {
      StartSprinkle(kStateSprinkleAtPos);
    } else {
      RefuseApply(pick_.land);
    }
    return 1;
  }
  // Throwing has to wait for the release: HandleThrow does the applying, with the hand's speed at
  // that moment.
  if (HandIsThrowable(heldObject) == 1) {
    SetState(kStateInThrow);
    return 1;
  }
  ApplyHeldAtLand();
  return 1;
}

void InterfaceController::StartSprinkle(int32_t next) {
  // The trail starts again at the pointer: a spell gesture drawn while
  // sprinkling begins here.
  TheGestureRecogniser().Reset();
  gestures_.FeedGesturePoint(*this, pointerX, pointerY);
  clickMode |= kClickDrag;
  SetState(next);
  if (link_ != nullptr) link_->StartInterfaceSoundTag(kSprinkleSoundTag);
}

void InterfaceController::FinishSprinkle() {
  // Guards the read and write of clickMode and events as one step; without it, a change made
  // elsewhere under the same lock could be lost.
  platform::CriticalSectionLock lock(inputSection_);
  if (link_ != nullptr) link_->StopInterfaceSoundTags(kSprinkleSoundTag);
  clickMode = static_cast<uint8_t>(clickMode & ~kClickNoAct);
  events |= kEventApplyReleased;
}

void InterfaceController::StartLeashInteract() {
  // Only a leashed thing can be pulled; its pull lines are the leash's own.
  if (Status() == nullptr || CurrentGame().Leash().LeashedThing(Status()) == nullptr) return;
  SetState(kStateLeashInteract);
}

// Either button's release ends the sprinkling and applies the load, at the land or to the thing
// depending on the state.
int InterfaceController::HandleSprinkle() {
  if ((events & (kEventActionRelease | kEventGrabRelease)) == 0) return 1;
  const int32_t was = state_;
  ClearClickWord();
  FinishSprinkle();
  if (was == kStateSprinkleAtPos) {
    ApplyAtPosition();
  } else {
    ApplyToObject();
  }
  // ApplyToObject leaves the state waiting for a release, but that release has just been handled,
  // so the idle state is chosen last.
  ChooseIdleState();
  return 1;
}

// Does the same tidying as a normal release but applies nothing.
int InterfaceController::EndSprinkle() {
  ClearClickWord();
  FinishSprinkle();
  return 1;
}

void InterfaceController::ApplyHeldAtLand() {
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && HandCanApplyAt(heldObject, Status(), pick_.land) != 0) {
    // The state is set before ApplyAtPosition because that call moves only the normal and throw
    // states on to the wait for release. A locked apply must keep its own state so that it can
    // repeat.
    if (HandNeedsLockToApply(heldObject, Status()) != 0) {
      MarkWaiting();
      SetState(kStateLockedApplyToPos);
    } else {
      ChooseIdleState();
    }
    ApplyAtPosition();
  } else {
    RefuseApply(pick_.land);
    ChooseIdleState();
  }
}

// Applies again on each step while the button is down, limited by the outstanding-command test in
// ApplyAtPosition. The release sends how many turns it lasted: begun at turn 100 and released at
// 130, it sends 30.
int InterfaceController::HandleLockedApplyToPos() {
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) return 0;
  if ((events & kEventActionRelease) != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndValue(kCmdEndLockedApply, HeapOffsetOf(heldObject), Turn() - waitingTurn);
    EndClick();
    return 1;
  }
  // A point where the load cannot go is skipped silently here; calling ApplyAtPosition anyway
  // would show and sound a refusal on each step.
  if (pick_.land.IsOnMap() != 0 && HandCanApplyAt(heldObject, Status(), pick_.land) != 0) ApplyAtPosition();
  return 1;
}

int InterfaceController::HandleLockedApplyToObject() {
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) return 0;
  if ((events & kEventActionRelease) == 0) {
    ApplyToObject();
    return 1;
  }
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(kCmdEndLockedApply, HeapOffsetOf(heldObject), Turn() - waitingTurn);
  EndClick();
  return 1;
}

// Closes a locked apply that is ended from outside, so the receivers still learn its length.
// Nothing is sent for a thing that is already removed.
int InterfaceController::EndLockedApply() {
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && (heldObject->flags & kThingRemoved) == 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndValue(kCmdEndLockedApply, HeapOffsetOf(heldObject), Turn() - waitingTurn);
  }
  return 1;
}

int InterfaceController::ApplyToObject() {
  Object* target = pick_.target;
  Object* heldObject = HeldObject();
  if (target == nullptr || heldObject == nullptr || HandCanApplyTo(heldObject, Status(), target) == 0) return 0;
  // While an earlier command is outstanding nothing is sent, yet the state still moves on and the
  // function reports success. The motion record goes out ahead of the apply command it belongs to.
  if (!CommandOutstanding()) {
    SendMotionRecord(HandMotion());
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndBlock24(kCmdApplyHeldTo, HeapOffsetOf(target), applyRecord);
    MarkCommandSent();
  }
  SetState(kStateWaitApplyRelease);
  return 1;
}

void InterfaceController::ApplyAtPosition() {
  // Keeps a held button from sending a new apply on each step; there is no refusal in this case,
  // since the point may be perfectly good.
  if (CommandOutstanding()) return;
  Object* heldObject = HeldObject();
  const MapCoords point = pick_.land;
  if (heldObject != nullptr && point.IsOnMap() != 0 && HandCanApplyAt(heldObject, Status(), point) != 0 &&
      inInfluence != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world == nullptr || world->CommandPacket() == nullptr) return;
    GCommandPacket* packet = world->CommandPacket();
    SendMotionRecord(HandMotion());
    // A ring of 32 time stamps: the index travels with the hand position, and after 31 comes 0
    // again.
    pingStamps_[pingIndex_] = Now();
    const uint8_t ping = pingIndex_;
    pingIndex_ = static_cast<uint8_t>((pingIndex_ + 1) % 32);
    packet->SendHand(kCmdHandPosition, ToCommand(MapToWorld(point)), ToCommand(HandWorldPoint()), ping);
    // The apply record carries the point (world units) after the gesture fields.
    std::memset(applyRecord, 0, sizeof applyRecord);
    const TW3DVector at = MapToWorld(point);
    std::memcpy(applyRecord + 4, &at.x, 4);
    std::memcpy(applyRecord + 8, &at.y, 4);
    std::memcpy(applyRecord + 12, &at.z, 4);
    packet->SendBlock24(kCmdApplyHeldAt, applyRecord);
    MarkCommandSent();
    // Sprinkle and locked-apply states are left alone, because their own handlers decide what
    // follows.
    if (state_ == kStateNormal || state_ == kStateInThrow) SetState(kStateWaitApplyRelease);
  } else {
    RefuseApply(point);
  }
}

// The mark on the ground goes out as a command, while the refusal sound is played here only.
void InterfaceController::RefuseApply(const MapCoords& point) {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendVectorAndValue(kCmdCreateSpotVisual, ToCommand(MapToWorld(point)), 4);
  if (link_ != nullptr) link_->PlaySample(kRefusedApplySample);
}

int InterfaceController::HandleWaitApplyRelease() {
  // The second test covers a release whose event is no longer set: if the button is not down there
  // is nothing left to wait for.
  if ((events & kEventActionRelease) != 0 || (held & kHeldAction) == 0) ChooseIdleState();
  return 1;
}

// Holds until the release, then applies the load at the land with the hand's motion. Where the
// point is off the map, out of influence or not allowed, the velocity is zeroed first.
int InterfaceController::HandleThrow() {
  if ((events & kEventActionRelease) == 0) return 1;
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && pick_.land.IsOnMap() != 0 && HandCanApplyAt(heldObject, Status(), pick_.land) != 0 &&
      inInfluence != 0) {
    HandMotionRecord record = HandMotion();
    record.velocity = LimitThrowVelocity(record.velocity);
    // The limited velocity is written back because ApplyAtPosition sends HandMotion() again;
    // without this the second record would carry the unlimited speed.
    HandMotion() = record;
    SendMotionRecord(record);
  } else {
    hand_.throwMode = false;
    if (localHand_ != nullptr) localHand_->ClearThrowMode();
    HandMotion().velocity = TW3DVector{};
  }
  ApplyHeldAtLand();
  return 1;
}

int InterfaceController::EndThrow() {
  hand_.throwMode = false;
  if (localHand_ != nullptr) localHand_->ClearThrowMode();
  return 1;
}

// Does nothing while a command is outstanding, so a press in that time is simply lost. The value
// sent tells whether the hand is mirrored.
void InterfaceController::StartGive(Object* receiver) {
  if (CommandOutstanding()) return;
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(kCmdGive, HeapOffsetOf(receiver),
                                              localHand_ != nullptr && localHand_->IsMirrored() ? 1 : 0);
  MarkCommandSent();
  SetState(kStateWaitGive);
  clickMode |= kClickGive;
}

// Waits until kClickGive is cleared from clickMode. This handler does not clear it itself; EndGive
// does so when the state is ended.
int InterfaceController::HandleWaitGive() {
  if ((clickMode & kClickGive) == 0) ChooseIdleState();
  return 1;
}

int InterfaceController::EndGive() {
  clickMode = static_cast<uint8_t>(clickMode & ~kClickGive);
  ChooseIdleState();
  return 1;
}

int InterfaceController::HandleCreatureFight() {
  ChooseIdleState();
  // The fight may be over, in which case the line above has moved to another state and the press
  // must not be taken as a fight move.
  if (state_ != kStateCreatureFight) return 1;
  Object* target = pick_.target;
  const bool atThing = target != nullptr && HandIsHandTarget(target) != 0;
  // A press acts once: the turn's input step that may follow the frame's
  // must not aim the same move again.
  const uint8_t pressed = events;
  events = static_cast<uint8_t>(events & ~(kEventGrabPress | kEventActionPress));
  // The grab button wins when both presses arrive together; the action press is dropped, since
  // both bits were cleared above.
  if ((pressed & kEventGrabPress) != 0) {
    TheGestureRecogniser().Reset();
    if (atThing) {
      FightAtObject(target, kCmdInterfaceThingMoveGrab, 0);
    } else {
      FightAtLand(kCmdFightAtLandGrab);
    }
  } else if ((pressed & kEventActionPress) != 0) {
    TheGestureRecogniser().Reset();
    if (atThing) {
      FightAtObject(target, kCmdInterfaceThingMove, 1);
    } else {
      FightAtLand(kCmdFightAtLand);
    }
  }
  return 1;
}

// Finds the point on the pointer's ray at a given distance from the eye: distance 50 on a ray of
// length 200 lies a quarter of the way along. Without a link the length stays 0, so the test fails
// before link_ is used. The negated comparisons also send a NaN to the land point.
TW3DVector InterfaceController::PointerPointAt(float distance) const {
  TW3DVector eye, through;
  const float length = link_ != nullptr ? link_->PickRayLength() : 0.0f;
  if (!(distance > 0.0f) || !(distance < kNoPickDistance) || !(length > 0.0f) ||
      !link_->PointerRay(length, &eye, &through))
    return LandWorldPoint();
  const float along = distance / length;
  return TW3DVector{eye.x + (through.x - eye.x) * along, eye.y + (through.y - eye.y) * along,
                    eye.z + (through.z - eye.z) * along};
}

void InterfaceController::FightAtObject(Object* object, uint8_t command, int32_t hand) {
  const int32_t player = PlayerNumber();
  if (CurrentGame().Creatures().CreatureQueuedFightMoves(player) >= 12) return;
  // The stored distance belongs to the picked target. For any other object kNoPickDistance is
  // passed, which makes PointerPointAt fall back to the land point.
  const TW3DVector at = PointerPointAt(object == pick_.target ? pick_.targetDistance : kNoPickDistance);
  const int32_t zone = CurrentGame().Creatures().FightZone(player, object, at);
  if (zone < 0) return;  // neither the own creature nor its opponent
  if (CommandOutstanding()) return;
  CurrentGame().Creatures().MarkFightMoveAt(player, at, zone == 3);
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(command, HeapOffsetOf(object), zone);
  // Starts the clock that EndFightMove reads to send how long the button was held.
  StartPressTiming();
  // Hand 0 waits for the grab button's release and the other for the action button's;
  // HandleFightRelease tells them apart by this state.
  SetState(hand == 0 ? kStateFightSelect : kStateFightApply);
  if (link_ != nullptr) link_->PlaySoundAt(object->position, kFightMoveSoundTag);
}

// A move at the land leaves the state as it is, so there is no hold to time. An unsuitable point
// is refused with a mark and a sound.
void InterfaceController::FightAtLand(uint8_t command) {
  const int32_t player = PlayerNumber();
  if (CommandOutstanding() || !CurrentGame().Creatures().CreatureFighting(player)) return;
  Object* creature = CurrentGame().Creatures().PlayerCreature(player);
  if (pick_.land.IsOnMap() == 0 || creature == nullptr || Status() == nullptr ||
      !CurrentGame().Creatures().CanFightMoveTo(creature, *Status(), pick_.land, command == kCmdFightAtLandGrab ? 1 : 0)) {
    RefuseApply(pick_.land);
    return;
  }
  if (CurrentGame().Creatures().CreatureQueuedFightMoves(player) < 12) CurrentGame().Creatures().MarkLandFightMove(player, pick_.land);
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendVector(command, ToCommand(MapToWorld(pick_.land)));
  MarkCommandSent();
  if (link_ != nullptr) link_->PlaySoundAt(pick_.land, kFightMoveSoundTag);
}

int InterfaceController::HandleReleaseToIdle() {
  if ((events & kEventActionRelease) != 0) EndClick();
  return 1;
}

int InterfaceController::HandleLeashApplyDelay() {
  if ((events & kEventActionRelease) != 0) {
    EndClick();
    held = 0;
    return 1;
  }
  // Once the click time has passed with the button still down, the press is carried out late as a
  // use of the held thing. With an empty hand the click just ends.
  if (Elapsed() > kClickTime) {
    if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventActionPress;
    held |= kHeldAction;
    if (HeldObject() != nullptr) return ActWithHeld();
    EndClick();
    held = 0;
  }
  return 1;
}

// Holds while the thing is leashed and the button is down. If the leash is lost the click ends and
// nothing is sent.
int InterfaceController::HandleLeashInteract() {
  Object* leashed = CurrentGame().Leash().LeashedThing(Status());
  if (leashed != nullptr) {
    if ((events & kEventActionRelease) == 0) return 1;
    // The pull: the hand's reach to the leashed thing, never under twice
    // its radius.
    TW3DVector at{}, hand = HandWorldPoint(), gap;
    if (leashed->GetWorldPosition(&at) == 0) at = MapToWorld(leashed->position);
    at.Subtract(gap, hand);
    float length = std::sqrt(gap.Dot(gap));
    const float least = 2.0f * leashed->GetRadius();
    // Keeps the leash from being pulled into the thing: with radius 3 and the hand 4 units away,
    // the length sent is 6.
    if (length < least) length = least;
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr) {
      int32_t bits = 0;
      // The command carries an integer, so the float's bits are copied unchanged. The receiver has
      // to copy them back; converting the number would give nonsense.
      std::memcpy(&bits, &length, sizeof bits);
      world->CommandPacket()->SendValueC(kCmdLeashLength, bits);
      if (!IsZero(pick_.land)) world->CommandPacket()->SendVector(kCmdCreatureToPoint, ToCommand(MapToWorld(pick_.land)));
    }
  }
  EndClick();
  held = 0;
  return 1;
}

// Calls the same function that the table lists for ending these states, so a normal release and an
// early end both send the duration.
int InterfaceController::HandleFightRelease() {
  const uint8_t release = state_ == kStateFightSelect ? kEventGrabRelease : kEventActionRelease;
  if ((events & release) != 0) EndFightMove();
  return 1;
}

int InterfaceController::EndFightMove() {
  const uint32_t duration = Elapsed();
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendCommandForm5(kCmdEndFightMove, static_cast<int32_t>(duration), 0);
  ChooseIdleState();
  ClearClickWord();
  return 1;
}

int InterfaceController::HandleStay() { return 1; }

// Grabs the land under the pointer. It may first pull the pointer within reach, then enters the
// lock state, and last adds the slap or splash. Every return after SetState leaves the lock on;
// only the sight and sound are skipped.
int InterfaceController::StartLandscapeLock() {
  // A land point beyond the hand's reach pulls the pointer in: along the
  // line from the eye to the point, the first point within the reach.
  if (link_ != nullptr && !IsZero(pick_.land)) {
    TW3DVector eye, focus;
    link_->CameraView(&eye, &focus);
    const TW3DVector land = LandWorldPoint();
    const TW3DVector ray{land.x - eye.x, land.y - eye.y, land.z - eye.z};
    const float distance = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
    const float reach = link_->HandMaxDistance();
    // A reach of 1799 or more skips the pull altogether, as does a point already within reach.
    if (reach < 1799.0f && reach < distance && distance > 0.0f) {
      // Walks back in whole units to the first value at least one unit inside the reach: distance
      // 50 with reach 30.5 steps down to 29.
      float along = distance;
      while (along > 0.0f && along > reach - 1.0f) along -= 1.0f;
      const float f = along / distance;
      const TW3DVector closer{eye.x + ray.x * f, eye.y + ray.y * f, eye.z + ray.z * f};
      int32_t x = 0, y = 0;
      if (!link_->ProjectToScreen(closer, &x, &y)) {
        // The point cannot be shown nearer: a pointer on the land stays out
        // of reach and the lock does not start.
        MapCoords under;
        float depth = 0.0f;
        if (link_->ScreenToLand(pointerX, pointerY, &under, &depth)) return 1;
      } else {
        // Cursor, pointer position, hand and pick are moved together; if one were left behind, the
        // lock would start from a point the others do not show.
        link_->WarpCursor(x, y);
        pointerX = x;
        pointerY = y;
        link_->PlaceHand(closer);
        // One world unit is 6553.6 map units, so 10 units become 65536. World z goes to the map's
        // second coordinate, and the height is kept from the old pick.
        pick_.land = MapCoords(static_cast<int32_t>(std::lround(closer.x * 6553.6f)),
                               static_cast<int32_t>(std::lround(closer.z * 6553.6f)), pick_.land.height);
      }
    }
  }
  clickMode |= kClickLandscape;
  lockSound_ = 0;
  SetState(kStateLandscapeLock);
  if (pick_.land.IsOnMap() == 0) return 1;
  if (pick_.land.IsLand() != 0) {
    // The slap shows nowhere while the help's widescreen mode is fully on.
    if (link_ != nullptr && link_->WidescreenFullyOn()) return 1;
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendVectorAndValue(kCmdCreateSpotVisual, ToCommand(MapToWorld(pick_.land)), 2);
    if (link_ != nullptr) {
      slapRandom_ = slapRandom_ * 1103515245u + 12345u;
      // Picks one of the three samples 4, 5 and 6.
      link_->PlaySoundAt(pick_.land, 4 + static_cast<int32_t>((slapRandom_ >> 16) % 3u));
    }
  } else if (!Paused() && link_ != nullptr && !link_->HandHasEffect()) {
    // Water: a splash, its sample one of ten in rotation.
    link_->Splash(pick_.land, 99 + splashCounter_);
    splashCounter_ = (splashCounter_ + 1) % 10;
  }
  return 1;
}

int InterfaceController::HandleLandscapeLock() {
  // A release removes its own button's press as well. The lock then ends once no press is pending
  // and neither button is held, so letting go of one button after a zoom keeps the grip.
  if ((events & kEventGrabRelease) != 0) events = static_cast<uint8_t>(events & ~(kEventGrabPress | kEventGrabRelease));
  if ((events & kEventActionRelease) != 0)
    events = static_cast<uint8_t>(events & ~(kEventActionPress | kEventActionRelease));
  if ((events & (kEventGrabPress | kEventActionPress)) != 0 || (held & (kHeldGrab | kHeldAction)) != 0) return 1;
  EndClick();
  return 1;
}

// ---------------------------------------------------------------- the local hand

void InterfaceController::UpdateHand() {
  // A hand of its own runs its spring in its holding state.
  if (link_ == nullptr || localHand_ != nullptr) return;
  const uint32_t now = Now();
  if (state_ == kStateInThrow && HeldObject() != nullptr) {
    const TW3DVector target = LandWorldPoint();
    if (!hand_.throwMode) {
      // Throw mode starts where the hand is; the stepped time starts now, so a
      // long hold never runs a burst of steps at once.
      hand_.throwMode = true;
      hand_.springPoint = target;
      hand_.springVelocity = TW3DVector{};
      hand_.springStepped = now;
    }
    // Runs in fixed steps however long the frame was, and the rest of a step is kept for the next
    // call. The unsigned difference stays correct when the clock wraps round.
    while (now - hand_.springStepped >= kSpringStep) {
      hand_.springStepped += kSpringStep;
      TW3DVector& v = hand_.springVelocity;
      TW3DVector& p = hand_.springPoint;
      // The pull grows with the distance to the target and the damping with the speed. Velocity is
      // updated before position, which keeps a stiff spring steadier than the reverse order would.
      v.x += (kSpringStiffness * (target.x - p.x) - kSpringDamping * v.x) * 0.01f;
      v.y += (kSpringStiffness * (target.y - p.y) - kSpringDamping * v.y) * 0.01f;
      v.z += (kSpringStiffness * (target.z - p.z) - kSpringDamping * v.z) * 0.01f;
      const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      if (speed > kSpringMaxSpeed) {
        // Just under the bound, so rounding never carries the length past it.
        const float k = std::nextafter(kSpringMaxSpeed, 0.0f) / speed;
        v.x *= k;
        v.y *= k;
        v.z *= k;
      }
      const float after = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // Keeps the highest speed reached, measured after the bound is applied.
      if (after > hand_.maxSpringSpeed) hand_.maxSpringSpeed = after;
      p.x += v.x * 0.01f;
      p.y += v.y * 0.01f;
      p.z += v.z * 0.01f;
    }
    hand_.motion.velocity = hand_.springVelocity;
    hand_.motion.spin = TW3DVector{};
    // The aim lies 0.2 seconds ahead of the spring point: a velocity of 10 along x puts it 2 units
    // further on.
    hand_.motion.aim = TW3DVector{hand_.springPoint.x + 0.2f * hand_.springVelocity.x,
                                  hand_.springPoint.y + 0.2f * hand_.springVelocity.y,
                                  hand_.springPoint.z + 0.2f * hand_.springVelocity.z};
  } else if (state_ != kStateWaitApplyRelease) {
    // Not done in kStateWaitApplyRelease, the state that follows an accepted throw, so throw mode
    // outlasts the throw until that wait is over.
    hand_.throwMode = false;
  }
}

// Taking always replaces what is shown. Letting go counts only when the status says the hand is
// empty, so the display stays while something is still held.
void InterfaceController::ShowHeld(Object* object, bool taken) {
  if (link_ == nullptr) return;  // display only: the local hand
  if (taken) {
    hand_.shown = object;
    // The thing has arrived, so the pluck and its tug end here; left set, they would go on
    // affecting IsPluckDone.
    hand_.plucking = false;
    hand_.tug = false;
    if (localHand_ != nullptr) localHand_->TakeObject(object);
  } else if (Status() == nullptr || Status()->IsHandEmpty()) {
    hand_.shown = nullptr;
    hand_.throwMode = false;
    if (localHand_ != nullptr) localHand_->TakeObject(nullptr);
  }
}
