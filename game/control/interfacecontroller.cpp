/*
 * Drains queued pointer and button messages into a table-driven state machine and sends what the
 * player does as command packets. The post functions store the current pick with the message;
 * ProcessMessages, run by both Step and FrameStep, passes the queue to DispatchMessage, which sets
 * the event and held bits and calls ProcessInput to run the current state's handler. Results
 * return through OnOutcome. BeforeRender clears the pick while no click is under way and
 * AfterRender settles the new candidate. ResetInteraction is the common way back to idle; it also
 * empties the queue and the click word.
 */
#include "game/control/interfacecontroller.h"

#include <cmath>

#include "game/control/controllerpoints.h"
#include "game/control/forcefeedback.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/player/virtualinfluence.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/leash.h"

using controlpoints::IsZero;
using controlpoints::MapToWorld;
using controlpoints::MovedMore;
using controlpoints::ToCommand;

namespace {

// Not a count of arguments: the value sorts the kinds between the two post functions. PostMessage
// takes the 0 kind, which carries coordinates, and PostButtonMessage the kinds of 1, which carry
// none.
int32_t MessageArity(int32_t kind) { return kind == kMsgPointer ? 0 : 1; }

// What the scripts may ask was clicked reaches every machine as a command:
// the thing, or with none the land point.
void SendScriptClick(Object* thing, const MapCoords& land) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  // A thing travels as its heap offset, with 0 standing for none. The position is filled in just
  // for a land click, so a receiver can tell the two apart by the offset.
  world->CommandPacket()->SendCommandWithThingAndPos(kCmdScriptClick, thing != nullptr ? HeapOffsetOf(thing) : 0,
                                                     thing != nullptr ? CommandVector{} : ToCommand(MapToWorld(land)));
}

}  // namespace

// ---------------------------------------------------------------- lifetime

InterfaceController::InterfaceController() = default;

// The interface holds a plain pointer to its driver, so it has to be let go before this object is
// gone.
InterfaceController::~InterfaceController() { Detach(); }

// Attaching the interface already driven changes nothing, not even a click in progress. For a new
// one, face_ is set before ResetLocal because the reset reads the status through it. Null just
// detaches.
void InterfaceController::Attach(GInterface* face) {
  if (face == face_) return;
  Detach();
  face_ = face;
  if (face_ == nullptr) return;
  face_->SetDriver(this);
  hand_ = LocalHandState{};
  ResetLocal();
}

// May be called repeatedly; without an interface it returns at once. The hand offset is cleared
// while face_ is still set, since Status() returns null afterwards.
void InterfaceController::Detach() {
  if (face_ == nullptr) return;
  StopRecording();
  StopPlayback();
  if (link_ != nullptr && Status() != nullptr) SetLocalHandOffset(nullptr, TW3DVector{});
  // Another controller may have become the driver in the meantime; its registration must stay.
  if (face_->Driver() == this) face_->SetDriver(nullptr);
  face_ = nullptr;
}

void InterfaceController::SetLocalLink(InterfaceLocalLink* link) {
  link_ = link;
  hand_ = LocalHandState{};
}

// These accessors work without an interface. PlayerNumber() then gives 0, so a 0 does not prove
// that an interface is attached.
GInterfaceStatus* InterfaceController::Status() const { return face_ != nullptr ? face_->Status() : nullptr; }
int32_t InterfaceController::PlayerNumber() const { return face_ != nullptr ? face_->PlayerNumber() : 0; }
GPlayer* InterfaceController::GetPlayer() const { return face_ != nullptr ? face_->GetPlayer() : nullptr; }

void InterfaceController::ResetLocal() {
  ClearClickWord();
  held = 0;
  pointerState_ = kPtrNormal;
  previous_ = GInterfaceCollide{};
  pick_ = GInterfaceCollide{};
  interfaceFlags = 0;
  for (int32_t& t : lockToggles_) t = 0;
  candidate_ = nullptr;
  candidateTime_ = 0.0f;
  queueCount_ = 0;
  // Set before ResetInteraction below, so that the exit of the state left behind does not run on a
  // fresh interface. The flags are already 0 by then, so the idle state chosen is not the
  // switched-off one.
  state_ = kStateNormal;
  gestures_.Reset();
  lastClicked_ = BaseInfo();
  lastClickedTurn_ = lastClickedPointTurn_ = 0;
  lastClickedPoint_ = MapCoords();
  ResetInteraction();
  StopAllForceEffects(this);
}

// What the shared interface's handlers came to, on this machine: what the
// player was doing, the help's events and the hand's display follow.
void InterfaceController::OnOutcome(const InterfaceOutcome& outcome) {
  switch (outcome.event) {
    // Stamps the turn of completion; Step compares it with the turn of sending and then forgets
    // both.
    case InterfaceEvent::kCommandCarried:
      MarkCommandDone();
      break;
    case InterfaceEvent::kAbandoned:
      ResetInteraction();
      break;
    case InterfaceEvent::kLockEnded:
      if (link_ != nullptr) ResetInteraction();
      break;
    case InterfaceEvent::kPickedUp:
      if (link_ != nullptr) CurrentGame().Help().HelpEvent(outcome.value != 0 ? 3 : 2);
      break;
    case InterfaceEvent::kInteracted:
      if (link_ != nullptr) CurrentGame().Help().HelpEvent(8);
      break;
    case InterfaceEvent::kAppliedTo:
      if (link_ != nullptr) CurrentGame().Help().HelpEvent(outcome.value != 0 ? 7 : 6);
      break;
    case InterfaceEvent::kGiven:
      if (link_ != nullptr) CurrentGame().Help().HelpEvent(5);
      // Clears the one bit, with or without a link, and leaves the other click mode bits as they
      // are.
      clickMode = static_cast<uint8_t>(clickMode & ~kClickGive);
      break;
    case InterfaceEvent::kHeldTaken:
    case InterfaceEvent::kHeldLetGo:
      ShowHeld(outcome.thing, outcome.event == InterfaceEvent::kHeldTaken);
      break;
    case InterfaceEvent::kTrailEmptied:
      if (link_ != nullptr) TheGestureRecogniser().Reset();
      break;
    case InterfaceEvent::kHandCommandBack:
      // The unsigned cast and the remainder keep the index inside the 32-slot ring even for a
      // negative value: -1 becomes 4294967295, and % 32 gives 31. The unsigned subtraction also
      // survives a wrap of the millisecond clock.
      if (link_ != nullptr) lastPing_ = Now() - pingStamps_[static_cast<uint32_t>(outcome.value) % 32u];
      break;
    case InterfaceEvent::kCreatureCommandEnded:
      gestures_.creatureCommandUnowned = false;
      break;
    case InterfaceEvent::kActiveChanged:
      SetActive(outcome.value != 0);
      break;
    case InterfaceEvent::kReset:
      ResetLocal();
      break;
    case InterfaceEvent::kLoaded:
      previous_.ClearTarget();
      break;
    case InterfaceEvent::kGameLoaded:
      ResetInteraction();
      break;
    case InterfaceEvent::kRemoved:
      Detach();
      break;
  }
}

int InterfaceController::GetGestureWorldPosition(TW3DVector* out) const {
  TW3DVector last{};
  // With no trail point `out` is left untouched although the result is still 1, so a caller must
  // give it a value beforehand.
  if (TheGestureRecogniser().LastWorldPoint(&last)) *out = last;
  return 1;
}

void InterfaceController::SetActive(bool active) {
  // Has to come before ResetInteraction, which clears the event bits read here.
  if (link_ != nullptr) link_->KeepHandWasActive((events & kEventGrabPress) != 0);
  // The flag changes before the reset because ChooseIdleState decides by it between the off state
  // and a playing one.
  interfaceFlags = static_cast<uint8_t>(active ? interfaceFlags & ~kInterfaceInactive
                                               : interfaceFlags | kInterfaceInactive);
  held = static_cast<uint8_t>(held & ~kHeldThird);
  ResetInteraction();
  ChooseIdleState();
  StopAllForceEffects(this);
}

Object* InterfaceController::GetLastClickedObject() const { return lastClicked_.GetAs<Object>(); }

// Null forgets the thing and sends no command. The remembered land point is not touched here.
void InterfaceController::SetLastClickedObject(Object* object) {
  lastClicked_.Set(object);
  lastClickedTurn_ = Turn();
  if (object != nullptr) SendScriptClick(object, MapCoords());
}

bool InterfaceController::IsNearLastClickedPoint(const MapCoords& point, float radius) const {
  return MapDistance(lastClickedPoint_, point) <= radius;
}

Object* InterfaceController::GetLockedTarget() const {
  Object* target = pick_.target;
  if (target == nullptr || (target->mapFlags & kHandFlagLocked) == 0) return nullptr;
  return HandIsHandTarget(target) != 0 ? target : nullptr;
}

// What the action button's release in the idle state clicked: a thing, or
// the land (a reward while the empty leash waits counts as the land). Both
// are forgotten 15 seconds of turns later.
void InterfaceController::RememberLastClick() {
  PlayerWorld* world = ThePlayerWorld();
  const bool paused = world != nullptr && world->WorldPaused();
  // A release counts as a click just in the idle state, with an empty hand and a running world.
  // Otherwise the code below ages the old records instead.
  if ((events & kEventActionRelease) != 0 && state_ == kStateNormal && HeldObject() == nullptr && !paused) {
    Object* target = pick_.target;
    const bool leashWaits = CurrentGame().Leash().LeashAttachedEmpty(PlayerNumber());
    if (target != nullptr && !(leashWaits && HandIsReward(target) != 0)) {
      SetLastClickedObject(target);
    } else {
      // A land click replaces a remembered thing, while a click on a thing leaves the remembered
      // land point to run out by itself.
      lastClicked_ = BaseInfo();
      lastClickedPoint_ = pick_.land;
      lastClickedPointTurn_ = Turn();
      if (!IsZero(pick_.land)) SendScriptClick(nullptr, pick_.land);
    }
    return;
  }
  // Age is counted in game turns and turned into seconds, so it stands still when turns do. At 100
  // ms per turn, also the fallback without a world, 15 seconds is about 150 turns.
  const float msPerTurn = world != nullptr ? world->MillisecondsPerTurn() : 100.0f;
  auto age = [&](int32_t turn) { return static_cast<float>(Turn() - turn) * msPerTurn * 0.001f; };
  if (age(lastClickedPointTurn_) > 15.0f) {
    lastClickedPoint_ = MapCoords();
    lastClickedPointTurn_ = 0;
  }
  if (!lastClicked_.IsEmpty() && age(lastClickedTurn_) > 15.0f) lastClicked_ = BaseInfo();
}

// The front end first, then the help: either may take the press.
int32_t InterfaceController::AskFrontEndAndHelp() {
  // 20 means the press was taken, and ProcessInput then skips the state handler; 1 means play goes
  // on. Without a link there is nobody to ask.
  if (link_ == nullptr) return 1;
  if (link_->AskFrontEnd() == 20) {
    ResetInteraction();
    // Must follow the reset, which picks an idle state and would overwrite this one.
    SetState(kStateProcessGui);
    ClearClickWord();
    return 20;
  }
  if (link_->HelpConsumesClick(pointerX, pointerY, (events & kEventGrabRelease) != 0,
                               (events & kEventActionRelease) != 0) == 20) {
    ResetInteraction();
    ChooseIdleState();
    ClearClickWord();
    return 20;
  }
  return 1;
}

// ---------------------------------------------------------------- clock

uint32_t InterfaceController::Now() const { return link_ != nullptr ? link_->Milliseconds() : 0; }

int32_t InterfaceController::Turn() const {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->GameTurn() : 0;
}

bool InterfaceController::Paused() const {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr && world->WorldPaused();
}

void InterfaceController::StartPressTiming() {
  grabStartTick = Now();
  grabStartTurn = Turn();
}

// The time since the press, taken as the smaller of the clock's and 100 ms per turn begun, so a
// long stall does not turn a click into a hold. Pressed in turn 50 and read in turn 51 with 900 ms
// on the clock, it gives min(900, 2 * 100) = 200, still under kClickTime. The + 1 grants the turn
// of the press its own 100 ms.
uint32_t InterfaceController::Elapsed() const {
  const uint32_t ms = Now() - grabStartTick;
  const int32_t turns = Turn() - grabStartTurn + 1;
  const uint32_t byTurns = turns > 0 ? static_cast<uint32_t>(turns) * 100u : 0u;
  return ms < byTurns ? ms : byTurns;
}

Object* InterfaceController::HeldObject() const { return Status() != nullptr ? Status()->GetHeldObject() : nullptr; }

// ---------------------------------------------------------------- commands out

void InterfaceController::MarkCommandSent() { commandSent_ = Turn() > 0 ? Turn() : 1; }

// Turn 0 is stored as 1, as in MarkCommandSent, because 0 there means that no command is awaited.
void InterfaceController::MarkCommandDone() { commandDone_ = Turn() > 0 ? Turn() : 1; }

// Starts a wait just from the idle click mode; a mode already set keeps its bits and its waiting
// turn. While the mode is not 0, the pick is no longer replaced by BeforeRender or by queued
// messages.
void InterfaceController::MarkWaiting() {
  if (clickMode == 0) {
    clickMode = kClickWaiting;
    waitingTurn = Turn();
  }
}

// Null is sent as offset 0. Without a world or a command packet the request is dropped silently.
void InterfaceController::SendThing(uint8_t code, Object* thing) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  world->CommandPacket()->SendCommandWithThing(code, thing != nullptr ? HeapOffsetOf(thing) : 0);
}

void InterfaceController::SendMotionRecord(const HandMotionRecord& record) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  uint8_t bytes[kHandMotionRecordSize];
  record.Write(bytes);
  world->CommandPacket()->SendBlock48(kCmdHandMotion, bytes);
}

TW3DVector InterfaceController::LandWorldPoint() const { return MapToWorld(pick_.land); }

// What the hand and camera commands announce: the hand's own world position
// when a hand is beside the interface, else the pointer's point.
TW3DVector InterfaceController::AnnouncedHandPoint() const {
  return localHand_ != nullptr ? localHand_->HandPosition() : HandWorldPoint();
}

TW3DVector InterfaceController::HandWorldPoint() const {
  // With a local hand present, hand_ is not consulted. Outside throw mode the land point is used,
  // unlike AnnouncedHandPoint, which takes the hand's position in either mode.
  if (localHand_ != nullptr) return localHand_->InThrowMode() ? localHand_->HandPosition() : LandWorldPoint();
  if (hand_.throwMode) return hand_.springPoint;
  return LandWorldPoint();
}

// ---------------------------------------------------------------- steps

void InterfaceController::Step() {
  PlayerWorld* world = ThePlayerWorld();
  // The thing may have gone since it was picked; the handlers run later in this step must not meet
  // it.
  if (pick_.target != nullptr && HandIsActive(pick_.target) == 0) pick_.ClearTarget();
  // Hand and camera commands.
  if (world != nullptr && world->CommandPacket() != nullptr && link_ != nullptr) {
    // While an aimed spell is held every turn may send: its aim must follow
    // the hand closely on every machine.
    const bool aiming = Status() != nullptr && Status()->HoldsAimedSpell();
    // Counts down quiet steps between sends. It is set again just after a send, so the first
    // movement after a rest goes out at once.
    if (sendCountdown_ > 0 && !aiming) {
      --sendCountdown_;
    } else {
      TW3DVector eye, focus;
      link_->CameraView(&eye, &focus);
      const TW3DVector handPoint = AnnouncedHandPoint();
      // The land point is compared by cell, so a movement within one cell counts only if the hand
      // point itself has moved far enough.
      const bool handMoved = pick_.land.CellRow() != sentLand_.CellRow() ||
                             pick_.land.CellColumn() != sentLand_.CellColumn() ||
                             MovedMore(handPoint, sentHand_, 0.01f);
      const bool cameraMoved = MovedMore(eye, sentEye_, 0.01f) || MovedMore(focus, sentFocus_, 0.01f);
      if (handMoved || cameraMoved) {
        // The send time is stored under the slot number that the command carries, and OnOutcome
        // looks it up again on return. After slot 31 the ring goes back to 0, so a stamp lasts for
        // 32 sends.
        pingStamps_[pingIndex_] = Now();
        const uint8_t ping = pingIndex_;
        pingIndex_ = static_cast<uint8_t>((pingIndex_ + 1) % 32);
        GCommandPacket* packet = world->CommandPacket();
        if (handMoved && cameraMoved) {
          packet->SendHandAndCamera(kCmdHandAndCamera, ToCommand(LandWorldPoint()), ToCommand(handPoint), ToCommand(focus),
                                    ToCommand(eye), ping);
        } else if (handMoved) {
          packet->SendHand(kCmdHandPosition, ToCommand(LandWorldPoint()), ToCommand(handPoint), ping);
        } else {
          packet->SendCamera(kCmdCameraPosition, ToCommand(focus), ToCommand(eye), ping);
        }
        // Just the part that was sent gets a new reference. Slow drift of the other part therefore
        // adds up against its old value until it passes the threshold and is sent too.
        if (handMoved) {
          sentLand_ = pick_.land;
          sentHand_ = handPoint;
        }
        if (cameraMoved) {
          sentEye_ = eye;
          sentFocus_ = focus;
        }
        // A countdown of 3 lets a steadily moving hand send in every fourth step (3, 2, 1, 0,
        // send), and 1 in every second, unless an aimed spell bypasses it.
        sendCountdown_ = world->NetworkGameKind() == 1 ? 3 : 1;
      }
    }
  }
  // Sent in turn 40 and done in turn 42 clears both stamps. A newer command sent in turn 43 keeps
  // the wait open, since 42 is less than 43.
  if (commandDone_ >= commandSent_) commandSent_ = commandDone_ = 0;
  // Marks this pass as belonging to a turn; the pass made by FrameStep leaves it false, and
  // DispatchGestures is given the difference.
  inTurn_ = true;
  ProcessMessages();
  inTurn_ = false;
  if (previous_.target != nullptr && HandIsActive(previous_.target) == 0) previous_.ClearTarget();
}

void InterfaceController::FrameStep() {
  UpdateHand();
  ProcessMessages();
}

void InterfaceController::BeforeRender() {
  // Saved before the clearing below, so the last complete pick stays readable while the new one is
  // gathered.
  previous_ = pick_;
  if (link_ != nullptr) {
    Object* shown = HeldObject() != nullptr ? HeldObject() : pick_.target;
    if (shown != nullptr) link_->ShowDiscipleHighlight(shown);
  }
  // During a click the target stays fixed, so the pointer may slide off the thing without losing
  // it. The land point below is refreshed either way.
  if (clickMode == 0) {
    pick_.ClearTarget();
    pick_.second = nullptr;
    pick_.secondDistance = kNoPickDistance;
  }
  UpdateLandPoint(pointerX, pointerY);
}

void InterfaceController::AfterRender() {
  ResolveCandidate();
  if (link_ == nullptr || !HasForceFeedbackMouse()) return;
  // What the hand feels: no held or pointed-at thing has an effect of its
  // own yet, so only the grip and the fish are told apart.
  ForceEffectScene scene;
  scene.pointerState = pointerState_;
  scene.holding = HeldObject() != nullptr;
  scene.clickMode = clickMode;
  // A distance still at its largest value means that no land point was found under the pointer.
  scene.landPointSet = pick_.landDistance < kNoPickDistance;
  ChooseForceEffect(this, scene);
}

void InterfaceController::ProcessMessages() {
  // Dispatching overwrites pick_ with the picks stored in the messages, so the live one is set
  // aside here and put back at the end.
  GInterfaceCollide working = pick_;
  int ran = 0;
  if (playFile_ != nullptr) {
    ran = ReadDueRecords(false);  // a playback replaces live input
  } else {
    // queueCount_ is read anew on each pass: when a handler calls ResetInteraction, the count
    // drops to 0, the loop ends and the messages behind are discarded.
    for (uint16_t i = 0; i < queueCount_; ++i) {
      // With no click under way, the events of one message must not leak into the next. During a
      // click they are kept and add up.
      if (clickMode == 0) ClearClickWord();
      if (recordFile_ != nullptr) RecordMessage(queue_[i]);
      ran |= DispatchMessage(queue_[i]);
    }
  }
  // Without a message that ran it, the input step still runs once, so states that wait on time or
  // on a held button move on.
  if (ran == 0) ProcessInput();
  queueCount_ = 0;
  // A click begun by these messages keeps the target it was made on; the rest of the pick comes
  // from the live copy.
  if (clickMode != 0) working.SetTarget(pick_.target, pick_.targetDistance);
  pick_ = working;
}

int InterfaceController::DispatchMessage(const InterfaceQueuedMessage& message) {
  // The click acts on what was under the pointer when the message was posted, not on what is there
  // when the queue is drained. A click already under way keeps its own pick.
  if (clickMode == 0) pick_ = message.pick;
  switch (message.kind) {
    case kMsgPointer:
      if (OnPointerMoved(message.a, message.b) == 1) OnPointerPoint(message.a, message.b);
      break;
    case kMsgGrabPress:
      // A press during another click raises no event, except in landscape mode, but the button is
      // still noted as held. Releases are accepted in either case, so a held bit cannot stick.
      if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventGrabPress;
      held |= kHeldGrab;
      break;
    case kMsgGrabRelease:
      events |= kEventGrabRelease;
      held = static_cast<uint8_t>(held & ~kHeldGrab);
      break;
    case kMsgActionPress:
      if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventActionPress;
      held |= kHeldAction;
      break;
    case kMsgActionRelease:
      events |= kEventActionRelease;
      held = static_cast<uint8_t>(held & ~kHeldAction);
      break;
    case kMsgThirdButton:
      if (IsEnabled() && state_ != kStateProcessGui) held |= kHeldThird;
      break;
    case kMsgActionDouble:
      // A double press raises the plain press event as well, so code that looks just for a press
      // reacts to it too.
      if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventActionPress | kEventActionDouble;
      held |= kHeldAction;
      break;
    default:
      return 0;
  }
  // A bare pointer move does not run the input step, so a burst of moves costs little; with a grab
  // press pending it does. The result tells ProcessMessages whether the step has run.
  if (message.kind != kMsgPointer || (events & kEventGrabPress) != 0) {
    ProcessInput();
    return 1;
  }
  return 0;
}

int InterfaceController::OnPointerMoved(int32_t x, int32_t y) {
  // The movement is measured from the previous pointer message, so after several moves in one
  // frame it holds just the last stretch.
  moveX = x - pointerX;
  moveY = y - pointerY;
  pointerX = x;
  pointerY = y;
  if ((moveX != 0 || moveY != 0) && IsLocal()) CurrentGame().Help().HelpEvent(1);
  return 1;
}

int InterfaceController::OnPointerPoint(int32_t x, int32_t y) {
  UpdateLandPoint(x, y);
  if (link_ != nullptr) gestures_.FeedGesturePoint(*this, x, y);
  return 1;
}

int InterfaceController::PostMessage(int32_t kind, int32_t a, int32_t b) {
  if (kind < 0 || kind >= kMsgKindCount || MessageArity(kind) != 0) return 0;
  platform::CriticalSectionLock lock(inputSection_);
  // When 64 messages are waiting, the new one is refused and the older ones stay.
  if (queueCount_ >= kInterfaceQueueCapacity) return 0;
  InterfaceQueuedMessage& m = queue_[queueCount_++];
  m.kind = kind;
  m.a = a;
  m.b = b;
  // A copy of the pick at posting time, which DispatchMessage puts back.
  m.pick = pick_;
  return 1;
}

int InterfaceController::PostButtonMessage(int32_t kind) {
  if (kind < 0 || kind >= kMsgKindCount || MessageArity(kind) != 1) return 0;
  platform::CriticalSectionLock lock(inputSection_);
  if (queueCount_ >= kInterfaceQueueCapacity) return 0;
  InterfaceQueuedMessage& m = queue_[queueCount_++];
  m.kind = kind;
  m.a = m.b = 0;
  m.pick = pick_;
  return 1;
}

void InterfaceController::ProcessInput() {
  // Comes first, so that the steps below do not work with a target or held thing that has gone.
  ValidateInteraction();
  // Must run before the front end and the state handler, which may clear the release event or
  // leave the idle state that it looks for.
  RememberLastClick();
  PlayerWorld* world = ThePlayerWorld();
  if (link_ != nullptr && Status() != nullptr) {
    const TW3DVector hand = AnnouncedHandPoint();
    const TW3DVector announced = Status()->HandPosition();
    // The offset is the gap between the hand as it stands here and the position the shared status
    // last received, which lags behind by the sending interval.
    SetLocalHandOffset(Status(), TW3DVector{hand.x - announced.x, hand.y - announced.y, hand.z - announced.z});
  }
  inInfluence = world != nullptr && world->LocalInfluenceAt(PlayerNumber(), pick_.land) > 0.0f ? 1 : 0;
  if (AskFrontEndAndHelp() == 20) {
    if (link_ != nullptr) gestures_.DispatchGestures(*this, inTurn_);
    UpdatePointerState();
    return;
  }
  // Both buttons together (held & 0x03 equal to 0x03) break off the current state in favour of a
  // landscape lock, if the state's row permits it.
  if (state_ >= 0 && state_ < kInteractionStateCount && kStates[state_].twoButtons &&
      (held & (kHeldAction | kHeldGrab)) == (kHeldAction | kHeldGrab)) {
    ResetInteraction();
    // The reset has just cleared the held bits although both buttons are still down, so they are
    // set again before the lock starts.
    held |= kHeldAction | kHeldGrab;
    StartLandscapeLock();
  }
  // Reads state_ afresh, since the steps above may have changed it. A handler that returns 0
  // abandons the interaction; another result keeps the state it left.
  if (state_ >= 0 && state_ < kInteractionStateCount) {
    const Handler handler = kStates[state_].handler;
    if (handler != nullptr && (this->*handler)() == 0) ResetInteraction();
  }
  if (link_ != nullptr) gestures_.DispatchGestures(*this, inTurn_);
  UpdatePointerState();
}

float InterfaceController::FrameSecondsNow() const { return link_ != nullptr ? link_->FrameSeconds() : 0.0f; }

void InterfaceController::DropHeldGently() {
  Object* heldObject = HeldObject();
  PlayerWorld* world = ThePlayerWorld();
  if (heldObject == nullptr || world == nullptr || world->CommandPacket() == nullptr) return;
  HandMotionRecord record;
  // The orientation is taken from the hand on screen if it shows a thing, else from the shared
  // status. Status() cannot be null here, because HeldObject() found something through it.
  const bool shown = localHand_ != nullptr ? localHand_->HeldObject() != nullptr : hand_.shown != nullptr;
  record.angles = shown ? HandMotion().angles : Status()->MotionRecord().angles;
  SendMotionRecord(record);
  world->CommandPacket()->SendCommand(kCmdInterfaceAction);
}

void InterfaceController::ValidateInteraction() {
  // The help's widescreen mode switches the hand off, unless a playback
  // drives it.
  if (IsEnabled() && link_ != nullptr && playFile_ == nullptr && link_->WidescreenFullyOn()) SetActive(false);
  if (!IsEnabled() && state_ != kStateOff) ResetInteraction();
  // A target that is no longer active ends the interaction in whatever state it is, while a
  // missing target matters just to states whose row requires one.
  if (pick_.target != nullptr) {
    if (HandIsActive(pick_.target) == 0) {
      ResetInteraction();
      return;
    }
  } else if (kStates[state_].needsTarget) {
    ResetInteraction();
  }
  // A held thing that is present but inactive counts as none, so a state that needs one is left.
  if (HeldObject() != nullptr && HandIsActive(HeldObject()) != 0) return;
  if (kStates[state_].needsHeld) ResetInteraction();
}

void InterfaceController::ResetInteraction() {
  // The exit runs while the pick, the click word and the held buttons are still in place, so it
  // can use them; they are cleared afterwards.
  if (state_ >= 0 && state_ < kInteractionStateCount && kStates[state_].exit != nullptr) {
    const int32_t was = state_;
    state_ = kStateNormal;  // an exit never runs twice
    (this->*kStates[was].exit)();
  }
  pick_.ClearTarget();
  ChooseIdleState();
  // The shown thing is let go just when the shared status also has an empty hand. Otherwise
  // abandoning an action would make a thing that is still held vanish from the screen.
  if (link_ != nullptr && Status() != nullptr && Status()->IsHandEmpty()) {
    hand_.shown = nullptr;
    if (localHand_ != nullptr && localHand_->HeldObject() != nullptr) localHand_->ReleaseHeldObject();
  }
  hand_.plucking = false;
  hand_.tug = false;
  // This also stops a ProcessMessages loop that is running further up the call chain.
  queueCount_ = 0;
  commandSent_ = commandDone_ = 0;
  ClearClickWord();
  held = 0;
}

void InterfaceController::AfterGameLoaded() {
  pick_ = GInterfaceCollide{};
  previous_ = GInterfaceCollide{};
  candidate_ = nullptr;
  candidateTime_ = 0.0f;
  commandSent_ = commandDone_ = 0;
  pingIndex_ = 0;
  for (uint32_t& stamp : pingStamps_) stamp = 0;
  sendCountdown_ = 0;
  // Without a status there is nothing to compare with, and the values last sent remain.
  if (const GInterfaceStatus* status = Status()) {
    sentLand_ = status->position;
    sentHand_ = status->HandPosition();
    sentEye_ = status->CameraEye();
    sentFocus_ = status->CameraFocus();
  }
}

// Sets the state directly and runs no exit, so a state with cleanup has to be left through
// ResetInteraction. Being switched off outranks a fight, and the fight state also needs the camera
// locked on it and an empty hand; a missing status counts as empty.
void InterfaceController::ChooseIdleState() {
  if (!IsEnabled()) {
    state_ = kStateOff;
    return;
  }
  const bool fight = link_ != nullptr && CurrentGame().Creatures().CreatureFighting(PlayerNumber()) &&
                     link_->CameraLockedOnFight() && (Status() == nullptr || Status()->IsHandEmpty());
  state_ = fight ? kStateCreatureFight : kStateNormal;
}

// A lighter ending than ResetInteraction: the pick, the held buttons, the queue and the awaited
// command survive, and no exit is run.
void InterfaceController::EndClick() {
  ClearClickWord();
  ChooseIdleState();
}
