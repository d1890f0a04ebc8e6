#include "game/player/ginterface.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/forcefeedback.h"
#include "game/player/handops.h"
#include "game/player/interfacecommands.h"
#include "game/player/interfacerecord.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerneighbours.h"
#include "game/player/playerworld.h"
#include "game/player/virtualinfluence.h"
#include "game/world/mapsearch.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/reactionstandin.h"
#include "platform/net/session.h"

namespace {

InterfaceMarkerSink* g_markerSink = nullptr;
float g_markerAngle = 0.0f;  // LOCAL: the markers' shared turn

constexpr int32_t kChosen = -1;
constexpr int32_t kLandscapeRow = -2;
constexpr int32_t kLockedSelectRow = -3;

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

CommandVector ToCommand(const TW3DVector& v) { return CommandVector{v.x, v.y, v.z}; }

TW3DVector MapToWorld(const MapCoords& point) {
  return TW3DVector{static_cast<float>(point.x) / 6553.6f, point.height, static_cast<float>(point.z) / 6553.6f};
}

bool MovedMore(const TW3DVector& a, const TW3DVector& b, float limit) {
  return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit || std::fabs(a.z - b.z) > limit;
}

bool IsZero(const MapCoords& p) { return p.x == 0 && p.z == 0; }

int32_t MessageArity(int32_t kind) { return kind == kMsgPointer ? 0 : 1; }

}  // namespace

const char* InteractionStateName(int32_t state) {
  return state >= 0 && state < kInteractionStateCount ? kStateNames[state] : "?";
}

const PointerStateRow& PointerStateInfo(int32_t state) {
  return kPtrRows[state >= 0 && state < kPtrStateCount ? state : kPtrStateCount - 1];
}

void GInterfaceCollide::SetTarget(Object* object, float distance) {
  if (object == nullptr || HandIsActive(object) == 0) {
    target = nullptr;
    targetDistance = kNoPickDistance;
    return;
  }
  target = object;
  targetDistance = distance;
}

const GInterface::StateRow GInterface::kStates[kInteractionStateCount] = {
    {&GInterface::HandleNormal, nullptr, false, false, false, kChosen, false},
    {&GInterface::HandleNormal, nullptr, false, false, true, kPtrOverPanel, true},
    {&GInterface::HandleLandscapeLock, nullptr, false, false, false, kLandscapeRow, false},
    {&GInterface::HandleWaitLockedSelect, &GInterface::EndLock, false, false, true, kPtrOverObject, true},
    {&GInterface::HandleInLockedSelect, &GInterface::EndLock, false, false, true, kLockedSelectRow, false},
    {&GInterface::HandleWaitLockOff, &GInterface::EndLock, false, false, true, kPtrOverObject, true},
    {&GInterface::HandleWaitLockOffDone, &GInterface::EndLock, false, false, true, kPtrOverObject, true},
    {&GInterface::HandleWaitPlaceInHand, nullptr, false, true, true, kPtrOverObject, true},
    {&GInterface::HandleSprinkle, &GInterface::EndSprinkle, true, false, true, kChosen, false},
    {&GInterface::HandleSprinkle, &GInterface::EndSprinkle, true, false, true, kChosen, false},
    {&GInterface::HandleLockedApplyToPos, &GInterface::EndLockedApply, true, false, true, kChosen, false},
    {&GInterface::HandleLockedApplyToObject, &GInterface::EndLockedApply, true, false, true, kChosen, false},
    {&GInterface::HandleThrow, &GInterface::EndThrow, true, false, true, kPtrInThrow, false},
    {&GInterface::HandleWaitPluck, &GInterface::EndPluck, false, true, true, kChosen, false},
    {&GInterface::HandleStay, nullptr, false, false, false, kPtrOff, false},
    {&GInterface::HandleWaitGive, &GInterface::EndGive, true, false, true, kPtrWaitForGive, true},
    {&GInterface::HandleCreatureFight, nullptr, false, false, false, kPtrFight, false},
    {&GInterface::HandleReleaseToIdle, nullptr, false, false, true, kPtrBubbleGrip, true},
    {&GInterface::HandleWaitApplyRelease, nullptr, false, false, true, kChosen, false},
    {&GInterface::HandleWaitStartLock, nullptr, false, false, true, kChosen, false},
    {&GInterface::HandleLeashApplyDelay, nullptr, true, false, true, kChosen, false},
    {&GInterface::HandleLeashInteract, nullptr, false, false, true, kPtrLeashInteract, true},
    {&GInterface::HandleFightRelease, &GInterface::EndFightMove, false, false, false, kChosen, false},
    {&GInterface::HandleFightRelease, &GInterface::EndFightMove, false, false, false, kChosen, false},
};

// ---------------------------------------------------------------- lifetime

GInterface::GInterface() {
  status_ = new (__FILE__, __LINE__) GInterfaceStatus();
  Reset();
}

GInterface::~GInterface() {
  StopRecording();
  StopPlayback();
  if (status_ != nullptr) {
    GInterfaceStatus* s = status_;
    status_ = nullptr;
    s->Remove(true);
  }
}

void GInterface::Remove(bool deleteNow) {
  if (markerList_ != nullptr && g_markerSink != nullptr) g_markerSink->RemoveMarkerList(markerList_);
  markerList_ = nullptr;
  if (link_ != nullptr && status_ != nullptr) SetLocalHandOffset(nullptr, TW3DVector{});
  if (status_ != nullptr) {
    GInterfaceStatus* s = status_;
    status_ = nullptr;
    s->Remove(true);
  }
  StopRecording();
  StopPlayback();
  link_ = nullptr;
  GameThingWithPos::Remove(deleteNow);
}

void GInterface::InitForPlayer(int32_t number) {
  Reset();
  if (status_ != nullptr) status_->InitForPlayer(number, this);
  if (markerList_ == nullptr && g_markerSink != nullptr) markerList_ = g_markerSink->AddMarkerList(this);
}

void SetInterfaceMarkerSink(InterfaceMarkerSink* sink) { g_markerSink = sink; }

int GInterface::GetGestureWorldPosition(TW3DVector* out) const {
  TW3DVector last{};
  if (TheGestureRecogniser().LastWorldPoint(&last)) *out = last;
  return 1;
}

void GInterface::DrawMarker(const TW3DVector& listPosition, uint32_t frameMilliseconds) {
  if (g_markerSink == nullptr) return;
  GInterface* local = g_markerSink->LocalInterface();
  if (local != nullptr && local->State() == kStateCreatureFight) return;
  if (local == this) return;
  GPlayer* player = GetPlayer();
  if (player == nullptr) return;
  if (player->type == kPlayerComputer && !ThePlayerNeighbours().ComputerPlayerShowsMarker(*player)) return;
  // The sessions bind a network player to the player record: its id stands
  // for the interface's network player.
  if (player->type == kPlayerHuman && networkPlayer_ == nullptr && player->networkId == 0) return;
  constexpr float kTurn = 6.2831855f;
  g_markerAngle += 0.0005f * static_cast<float>(frameMilliseconds);
  while (g_markerAngle >= kTurn) g_markerAngle -= kTurn;
  HandMarkerSprite sprite;
  sprite.position = listPosition;
  sprite.angle = g_markerAngle;
  sprite.colourField = static_cast<uint32_t>(player->GetPlayerNumber()) & 0x3Fu;
  sprite.flags = (1u << 28) | (1u << 29);
  g_markerSink->DrawMarkerSprite(sprite);
}

bool GInterface::IsActiveInterface() const {
  if (networkPlayer_ != nullptr) return networkRole_ == 1;
  PlayerWorld* world = ThePlayerWorld();
  const GPlayer* player = world != nullptr ? world->PlayerRecord(PlayerNumber()) : nullptr;
  return player == nullptr || player->CountNetworkInterfaces() == 0;
}

void GInterface::ValidateAndUpdateStatuses() {
  ValidateInteraction();
  UpdateAllStatuses();
}

void GInterface::Reset() {
  ClearClickWord();
  held = 0;
  if (status_ != nullptr) status_->Reset(this);
  pointerState_ = kPtrNormal;
  previous_ = GInterfaceCollide{};
  pick_ = GInterfaceCollide{};
  interfaceFlags = 0;
  for (int32_t& t : lockToggles_) t = 0;
  candidate_ = nullptr;
  candidateTime_ = 0.0f;
  queueCount_ = 0;
  state_ = kStateNormal;
  gestures_.Reset();
  lastClicked_ = BaseInfo();
  lastClickedTurn_ = lastClickedPointTurn_ = 0;
  lastClickedPoint_ = MapCoords();
  networkPlayer_ = nullptr;
  ResetInteraction();
  StopAllForceEffects(this);
}

void GInterface::SetLocalLink(InterfaceLocalLink* link) {
  link_ = link;
  hand_ = LocalHandState{};
}

int32_t GInterface::PlayerNumber() const { return status_ != nullptr ? status_->PlayerNumber() : 0; }

GPlayer* GInterface::GetPlayer() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(PlayerNumber()) : nullptr;
}

void GInterface::SetActive(bool active) {
  if (link_ != nullptr) link_->KeepHandWasActive((events & kEventGrabPress) != 0);
  interfaceFlags = static_cast<uint8_t>(active ? interfaceFlags & ~kInterfaceInactive
                                               : interfaceFlags | kInterfaceInactive);
  held = static_cast<uint8_t>(held & ~kHeldThird);
  ResetInteraction();
  ChooseIdleState();
  StopAllForceEffects(this);
}

void GInterface::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  // The status is the interface's own, made with it: a read loads the
  // record into it and keeps the pointer it has.
  GameThing* status = status_;
  ar.Thing(status);
}

void GInterface::AfterLoad() { previous_.ClearTarget(); }

void GInterface::AfterGameLoaded() {
  ResetInteraction();
  // A loaded status is never busy: the action that made it so is gone.
  if (status_ != nullptr) status_->mapFlags = static_cast<uint16_t>(status_->mapFlags & ~kStatusBusy);
}

Object* GInterface::GetLastClickedObject() const { return lastClicked_.GetAs<Object>(); }

void GInterface::SetLastClickedObject(Object* object) {
  lastClicked_.Set(object);
  lastClickedTurn_ = Turn();
}

bool GInterface::IsNearLastClickedPoint(const MapCoords& point, float radius) const {
  return MapDistance(lastClickedPoint_, point) <= radius;
}

Object* GInterface::GetLockedTarget() const {
  Object* target = pick_.target;
  if (target == nullptr || (target->mapFlags & kHandFlagLocked) == 0) return nullptr;
  return HandIsHandTarget(target) != 0 ? target : nullptr;
}

// What the action button's release in the idle state clicked: a thing, or
// the land (a reward while the empty leash waits counts as the land). Both
// are forgotten 15 seconds of turns later.
void GInterface::RememberLastClick() {
  PlayerWorld* world = ThePlayerWorld();
  const bool paused = world != nullptr && world->WorldPaused();
  if ((events & kEventActionRelease) != 0 && state_ == kStateNormal && HeldObject() == nullptr && !paused) {
    Object* target = pick_.target;
    const bool leashWaits = TheGestureNeighbours().LeashAttachedEmpty(PlayerNumber());
    if (target != nullptr && !(leashWaits && HandIsReward(target) != 0)) {
      SetLastClickedObject(target);
    } else {
      lastClicked_ = BaseInfo();
      lastClickedPoint_ = pick_.land;
      lastClickedPointTurn_ = Turn();
    }
    return;
  }
  const float msPerTurn = world != nullptr ? world->MillisecondsPerTurn() : 100.0f;
  auto age = [&](int32_t turn) { return static_cast<float>(Turn() - turn) * msPerTurn * 0.001f; };
  if (age(lastClickedPointTurn_) > 15.0f) {
    lastClickedPoint_ = MapCoords();
    lastClickedPointTurn_ = 0;
  }
  if (!lastClicked_.IsEmpty() && age(lastClickedTurn_) > 15.0f) lastClicked_ = BaseInfo();
}

// The front end first, then the help: either may take the press.
int32_t GInterface::AskFrontEndAndHelp() {
  if (link_ == nullptr) return 1;
  if (link_->AskFrontEnd() == 20) {
    ResetInteraction();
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

void GInterface::SaveInstanceIndex(GameOSFile* file) { file->Save4(PlayerNumber()); }

// ---------------------------------------------------------------- clock

uint32_t GInterface::Now() const { return link_ != nullptr ? link_->Milliseconds() : 0; }

void GInterface::MeasurePing(uint8_t slot) {
  if (IsLocal()) lastPing_ = Now() - pingStamps_[slot % 32];
}

int32_t GInterface::Turn() const {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->GameTurn() : 0;
}

bool GInterface::Paused() const {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr && world->WorldPaused();
}

void GInterface::StartPressTiming() {
  grabStartTick = Now();
  grabStartTurn = Turn();
}

uint32_t GInterface::Elapsed() const {
  const uint32_t ms = Now() - grabStartTick;
  const int32_t turns = Turn() - grabStartTurn + 1;
  const uint32_t byTurns = turns > 0 ? static_cast<uint32_t>(turns) * 100u : 0u;
  return ms < byTurns ? ms : byTurns;
}

Object* GInterface::HeldObject() const { return status_ != nullptr ? status_->GetHeldObject() : nullptr; }

// ---------------------------------------------------------------- commands out

void GInterface::MarkCommandSent() { commandSent_ = Turn() > 0 ? Turn() : 1; }

void GInterface::MarkCommandDone() { commandDone_ = Turn() > 0 ? Turn() : 1; }

void GInterface::MarkWaiting() {
  if (clickMode == 0) {
    clickMode = kClickWaiting;
    waitingTurn = Turn();
  }
}

void GInterface::SendThing(uint8_t code, Object* thing) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  world->CommandPacket()->SendCommandWithThing(code, thing != nullptr ? HeapOffsetOf(thing) : 0);
}

void GInterface::SendMotionRecord(const HandMotionRecord& record) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->CommandPacket() == nullptr) return;
  uint8_t bytes[kHandMotionRecordSize];
  record.Write(bytes);
  world->CommandPacket()->SendBlock48(77, bytes);
}

TW3DVector GInterface::LandWorldPoint() const { return MapToWorld(pick_.land); }

// What the hand and camera commands announce: the hand's own world position
// when a hand is beside the interface, else the pointer's point.
TW3DVector GInterface::AnnouncedHandPoint() const {
  return localHand_ != nullptr ? localHand_->HandPosition() : HandWorldPoint();
}

TW3DVector GInterface::HandWorldPoint() const {
  if (localHand_ != nullptr) return localHand_->InThrowMode() ? localHand_->HandPosition() : LandWorldPoint();
  if (hand_.throwMode) return hand_.springPoint;
  return LandWorldPoint();
}

// ---------------------------------------------------------------- steps

void GInterface::Step() {
  PlayerWorld* world = ThePlayerWorld();
  if (pick_.target != nullptr && HandIsActive(pick_.target) == 0) pick_.ClearTarget();
  // Hand and camera commands.
  if (world != nullptr && world->CommandPacket() != nullptr && link_ != nullptr) {
    // While an aimed spell is held every turn may send: its aim must follow
    // the hand closely on every machine.
    const bool aiming = status_ != nullptr && status_->HoldsAimedSpell();
    if (sendCountdown_ > 0 && !aiming) {
      --sendCountdown_;
    } else {
      TW3DVector eye, focus;
      link_->CameraView(&eye, &focus);
      const TW3DVector handPoint = AnnouncedHandPoint();
      const bool handMoved = pick_.land.CellRow() != sentLand_.CellRow() ||
                             pick_.land.CellColumn() != sentLand_.CellColumn() ||
                             MovedMore(handPoint, sentHand_, 0.01f);
      const bool cameraMoved = MovedMore(eye, sentEye_, 0.01f) || MovedMore(focus, sentFocus_, 0.01f);
      if (handMoved || cameraMoved) {
        pingStamps_[pingIndex_] = Now();
        const uint8_t ping = pingIndex_;
        pingIndex_ = static_cast<uint8_t>((pingIndex_ + 1) % 32);
        GCommandPacket* packet = world->CommandPacket();
        if (handMoved && cameraMoved) {
          packet->SendHandAndCamera(21, ToCommand(LandWorldPoint()), ToCommand(handPoint), ToCommand(focus),
                                    ToCommand(eye), ping);
        } else if (handMoved) {
          packet->SendHand(22, ToCommand(LandWorldPoint()), ToCommand(handPoint), ping);
        } else {
          packet->SendCamera(23, ToCommand(focus), ToCommand(eye), ping);
        }
        if (handMoved) {
          sentLand_ = pick_.land;
          sentHand_ = handPoint;
        }
        if (cameraMoved) {
          sentEye_ = eye;
          sentFocus_ = focus;
        }
        sendCountdown_ = world->NetworkGameKind() == 1 ? 3 : 1;
      }
    }
  }
  if (commandDone_ >= commandSent_) commandSent_ = commandDone_ = 0;
  inTurn_ = true;
  ProcessMessages();
  inTurn_ = false;
  if (previous_.target != nullptr && HandIsActive(previous_.target) == 0) previous_.ClearTarget();
}

void GInterface::FrameStep() {
  UpdateHand();
  ProcessMessages();
}

void GInterface::BeforeRender() {
  previous_ = pick_;
  if (link_ != nullptr) {
    Object* shown = HeldObject() != nullptr ? HeldObject() : pick_.target;
    if (shown != nullptr) link_->ShowDiscipleHighlight(shown);
  }
  if (clickMode == 0) {
    pick_.ClearTarget();
    pick_.second = nullptr;
    pick_.secondDistance = kNoPickDistance;
  }
  UpdateLandPoint(pointerX, pointerY);
}

void GInterface::AfterRender() {
  ResolveCandidate();
  if (link_ == nullptr || !HasForceFeedbackMouse()) return;
  // What the hand feels: no held or pointed-at thing has an effect of its
  // own yet, so only the grip and the fish are told apart.
  ForceEffectScene scene;
  scene.pointerState = pointerState_;
  scene.holding = HeldObject() != nullptr;
  scene.clickMode = clickMode;
  scene.landPointSet = pick_.landDistance < kNoPickDistance;
  ChooseForceEffect(this, scene);
}

void GInterface::ProcessMessages() {
  GInterfaceCollide working = pick_;
  int ran = 0;
  if (playFile_ != nullptr) {
    ran = ReadDueRecords(false);  // a playback replaces live input
  } else {
    for (uint16_t i = 0; i < queueCount_; ++i) {
      if (clickMode == 0) ClearClickWord();
      if (recordFile_ != nullptr) RecordMessage(queue_[i]);
      ran |= DispatchMessage(queue_[i]);
    }
  }
  if (ran == 0) ProcessInput();
  queueCount_ = 0;
  if (clickMode != 0) working.SetTarget(pick_.target, pick_.targetDistance);
  pick_ = working;
}

int GInterface::DispatchMessage(const InterfaceQueuedMessage& message) {
  if (clickMode == 0) pick_ = message.pick;
  switch (message.kind) {
    case kMsgPointer:
      if (OnPointerMoved(message.a, message.b) == 1) OnPointerPoint(message.a, message.b);
      break;
    case kMsgGrabPress:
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
      if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventActionPress | kEventActionDouble;
      held |= kHeldAction;
      break;
    default:
      return 0;
  }
  if (message.kind != kMsgPointer || (events & kEventGrabPress) != 0) {
    ProcessInput();
    return 1;
  }
  return 0;
}

int GInterface::OnPointerMoved(int32_t x, int32_t y) {
  moveX = x - pointerX;
  moveY = y - pointerY;
  pointerX = x;
  pointerY = y;
  if ((moveX != 0 || moveY != 0) && IsLocal()) TheGestureNeighbours().HelpEvent(1);
  return 1;
}

int GInterface::OnPointerPoint(int32_t x, int32_t y) {
  UpdateLandPoint(x, y);
  if (link_ != nullptr) gestures_.FeedGesturePoint(*this, x, y);
  return 1;
}

int GInterface::PostMessage(int32_t kind, int32_t a, int32_t b) {
  if (kind < 0 || kind >= kMsgKindCount || MessageArity(kind) != 0) return 0;
  platform::CriticalSectionLock lock(inputSection_);
  if (queueCount_ >= kInterfaceQueueCapacity) return 0;
  InterfaceQueuedMessage& m = queue_[queueCount_++];
  m.kind = kind;
  m.a = a;
  m.b = b;
  m.pick = pick_;
  return 1;
}

int GInterface::PostButtonMessage(int32_t kind) {
  if (kind < 0 || kind >= kMsgKindCount || MessageArity(kind) != 1) return 0;
  platform::CriticalSectionLock lock(inputSection_);
  if (queueCount_ >= kInterfaceQueueCapacity) return 0;
  InterfaceQueuedMessage& m = queue_[queueCount_++];
  m.kind = kind;
  m.a = m.b = 0;
  m.pick = pick_;
  return 1;
}

void GInterface::ProcessInput() {
  ValidateInteraction();
  RememberLastClick();
  PlayerWorld* world = ThePlayerWorld();
  if (link_ != nullptr && status_ != nullptr) {
    const TW3DVector hand = AnnouncedHandPoint();
    const TW3DVector announced = status_->HandPosition();
    SetLocalHandOffset(status_, TW3DVector{hand.x - announced.x, hand.y - announced.y, hand.z - announced.z});
  }
  inInfluence = world != nullptr && world->LocalInfluenceAt(PlayerNumber(), pick_.land) > 0.0f ? 1 : 0;
  if (AskFrontEndAndHelp() == 20) {
    if (link_ != nullptr) gestures_.DispatchGestures(*this, inTurn_);
    UpdatePointerState();
    return;
  }
  if (state_ >= 0 && state_ < kInteractionStateCount && kStates[state_].twoButtons &&
      (held & (kHeldAction | kHeldGrab)) == (kHeldAction | kHeldGrab)) {
    ResetInteraction();
    held |= kHeldAction | kHeldGrab;
    StartLandscapeLock();
  }
  if (state_ >= 0 && state_ < kInteractionStateCount) {
    const Handler handler = kStates[state_].handler;
    if (handler != nullptr && (this->*handler)() == 0) ResetInteraction();
  }
  if (link_ != nullptr) gestures_.DispatchGestures(*this, inTurn_);
  UpdatePointerState();
}

float GInterface::FrameSecondsNow() const { return link_ != nullptr ? link_->FrameSeconds() : 0.0f; }

void GInterface::DropHeldGently() {
  Object* heldObject = HeldObject();
  PlayerWorld* world = ThePlayerWorld();
  if (heldObject == nullptr || world == nullptr || world->CommandPacket() == nullptr) return;
  HandMotionRecord record;
  const bool shown = localHand_ != nullptr ? localHand_->HeldObject() != nullptr : hand_.shown != nullptr;
  record.angles = shown ? HandMotion().angles : status_->MotionRecord().angles;
  SendMotionRecord(record);
  world->CommandPacket()->SendCommand(29);
}

void GInterface::ValidateInteraction() {
  // The help's widescreen mode switches the hand off, unless a playback
  // drives it.
  if (IsEnabled() && link_ != nullptr && playFile_ == nullptr && link_->WidescreenFullyOn()) SetActive(false);
  if (!IsEnabled() && state_ != kStateOff) ResetInteraction();
  if (pick_.target != nullptr) {
    if (HandIsActive(pick_.target) == 0) {
      ResetInteraction();
      return;
    }
  } else if (kStates[state_].needsTarget) {
    ResetInteraction();
  }
  if (HeldObject() != nullptr && HandIsActive(HeldObject()) != 0) return;
  if (kStates[state_].needsHeld) ResetInteraction();
}

void GInterface::ResetInteraction() {
  if (state_ >= 0 && state_ < kInteractionStateCount && kStates[state_].exit != nullptr) {
    const int32_t was = state_;
    state_ = kStateNormal;  // an exit never runs twice
    (this->*kStates[was].exit)();
  }
  pick_.ClearTarget();
  ChooseIdleState();
  if (link_ != nullptr && status_ != nullptr && status_->IsHandEmpty()) {
    hand_.shown = nullptr;
    if (localHand_ != nullptr && localHand_->HeldObject() != nullptr) localHand_->ReleaseHeldObject();
  }
  hand_.plucking = false;
  hand_.tug = false;
  queueCount_ = 0;
  commandSent_ = commandDone_ = 0;
  ClearClickWord();
  held = 0;
}

void GInterface::ChooseIdleState() {
  if (!IsEnabled()) {
    state_ = kStateOff;
    return;
  }
  const bool fight = link_ != nullptr && TheGestureNeighbours().CreatureFighting(PlayerNumber()) &&
                     link_->CameraLockedOnFight() && (status_ == nullptr || status_->IsHandEmpty());
  state_ = fight ? kStateCreatureFight : kStateNormal;
}

void GInterface::EndClick() {
  ClearClickWord();
  ChooseIdleState();
}

// ---------------------------------------------------------------- picking

void GInterface::UpdateLandPoint(int32_t x, int32_t y) {
  MapCoords land;
  float distance = kNoPickDistance;
  if (link_ != nullptr && link_->ScreenToLand(x, y, &land, &distance)) {
    pick_.land = land;
    pick_.landDistance = distance + 2.3f;
    previous_.land = land;
    previous_.landDistance = pick_.landDistance;
  } else {
    previous_.land = MapCoords();
    previous_.landDistance = kNoPickDistance;
  }
}

int GInterface::OfferPickCandidate(Object* object, float distance, DisplayObject* display) {
  if (clickMode != 0 || object == nullptr || HandIsActive(object) == 0) return 0;
  if ((object->mapFlags & kHandFlagHeld) != 0) return 0;
  if (distance != 0.0f) {
    if (pick_.target != nullptr && !(distance <= pick_.targetDistance)) return 0;
  } else if (!MeasurePick(object, display != nullptr ? display : object->display, &distance)) {
    return 0;
  }
  if (pick_.targetDistance > distance) {
    pick_.SetTarget(object, distance);
    return 1;
  }
  return 0;
}

namespace {
// What the engine's and the hull's ray tests leave for the offer.
float g_pickHitRatio = 0.0f;
// The given point's distance from the hand point at the last nearest search.
float g_nearestSearchDistance = kNoPickDistance;
}  // namespace

float& GInterface::PickHitRatio() { return g_pickHitRatio; }
float GInterface::NearestSearchDistance() { return g_nearestSearchDistance; }

bool GInterface::MeasurePick(Object* object, DisplayObject* display, float* distance) {
  InterfaceLocalLink::PickShape shape;
  if (link_ == nullptr || !link_->PickShapeOf(object, display, &shape)) return false;
  TW3DVector eye, focus, forward, toCentre;
  link_->CameraView(&eye, &focus);
  const float rayLength = link_->PickRayLength();
  shape.centre.Subtract(toCentre, eye);
  // A thing wholly behind the current target is not worth its ray test.
  if (pick_.target != nullptr) {
    focus.Subtract(forward, eye);
    forward.Normalise();
    if (toCentre.Dot(forward) > shape.radius + pick_.targetDistance) return false;
  }
  if (shape.sphereTest) {
    *distance = std::sqrt(toCentre.Dot(toCentre)) - (shape.radius * shape.scale + rayLength);
    return true;
  }
  // A thing that flies or lies with a body is met by its hull; any other by
  // what its display object shows.
  if (RayTestHull(object) == 0) {
    float ratio = 0.0f;
    if (!link_->PickRayTest(object, display, &ratio) || !(ratio > 0.0f)) return false;
    PickHitRatio() = ratio;
  }
  *distance = rayLength / PickHitRatio();
  return true;
}

namespace {
int AnyThing(Object* object, void*, void*) {
  return (object->mapFlags & kHandFlagHeld) == 0 && HandIsActive(object) != 0 ? 1 : 0;
}
}  // namespace

Object* GInterface::FindNearestObject(const MapCoords& point) {
  const TW3DVector handWorld = HandWorldPoint();
  if (!std::isfinite(handWorld.x) || !std::isfinite(handWorld.z)) return nullptr;
  const MapCoords hand(static_cast<int32_t>(std::lround(handWorld.x * 6553.6f)),
                       static_cast<int32_t>(std::lround(handWorld.z * 6553.6f)));
  if (IsZero(hand) || hand.IsOnMap() == 0) return nullptr;
  // On water the farm whose fish swim under the pointer is found, though
  // the shoal stands in no map cell.
  if (pick_.land.IsWater() != 0 && link_ != nullptr) {
    if (Object* farm = link_->FishFarmNear(pick_.land)) {
      pick_.SetTarget(farm, kNoPickDistance);
      return farm;
    }
  }
  Object* nearest = FindNearestObjectInRadius(hand, &AnyThing, nullptr, nullptr, 5.0f);
  g_nearestSearchDistance = point.Distance(hand);
  if (nearest == nullptr) return nullptr;
  const float toNearest = nearest->position.Distance(hand);
  if (toNearest >= 5.0f) return nullptr;
  pick_.SetTarget(nearest, kNoPickDistance);
  return toNearest <= g_nearestSearchDistance ? nearest : nullptr;
}

void GInterface::ResolveCandidate() {
  if (clickMode != 0) return;
  if (!(pick_.second != nullptr && pick_.secondDistance < pick_.targetDistance)) {
    // The land hides a farther thing, unless the land point lies within its
    // circle: then the thing stays and the second target goes.
    if (pick_.target != nullptr && pick_.landDistance < pick_.targetDistance) {
      if (pick_.land.Distance(pick_.target->position) <= pick_.target->GetRadius()) {
        pick_.second = nullptr;
        pick_.secondDistance = kNoPickDistance;
      } else {
        pick_.ClearTarget();
      }
    }
  } else {
    pick_.ClearTarget();
  }
  // A leash line nearer than what the pointer meets takes it (a thing that
  // is not a creature, the second target, or else the land).
  pick_.overLeash = 0;
  pick_.leashDistance = kNoPickDistance;
  float leash = kNoPickDistance;
  if (link_ != nullptr && status_ != nullptr && ThePlayerNeighbours().LeashedThing(status_) != nullptr &&
      link_->LeashRayTest(2.0f, &leash)) {
    bool over = false;
    // No creature is built, so no target is one.
    if (pick_.target != nullptr && leash < pick_.targetDistance) {
      pick_.ClearTarget();
      over = true;
    }
    if (pick_.second != nullptr && leash < pick_.secondDistance) {
      pick_.second = nullptr;
      pick_.secondDistance = kNoPickDistance;
      over = true;
    }
    if (!over && pick_.target == nullptr && pick_.second == nullptr && leash < pick_.landDistance) over = true;
    if (over) {
      pick_.overLeash = 1;
      pick_.leashDistance = leash;
    }
  }
  if (pick_.target != nullptr) {
    pick_.land = pick_.target->position;
    pick_.landDistance = pick_.targetDistance;
  } else if (pick_.second != nullptr) {
    TW3DVector at{};
    if (pick_.second->GetWorldPosition(&at) != 0) {
      pick_.land = MapCoords(static_cast<int32_t>(std::lround(at.x * 6553.6f)),
                             static_cast<int32_t>(std::lround(at.z * 6553.6f)));
      pick_.landDistance = pick_.secondDistance;
    }
  }
  if (pick_.target == candidate_) {
    candidateTime_ += link_ != nullptr ? link_->FrameSeconds() : 0.0f;
  } else {
    candidate_ = pick_.target;
    candidateTime_ = 0.0f;
  }
}

int GInterface::OfferSecondTarget(GameThing* thing, float distance) {
  if (clickMode != 0) return 1;
  if (thing == nullptr || !(distance < pick_.secondDistance)) return 0;
  pick_.second = thing;
  pick_.secondDistance = distance;
  return 1;
}

int GInterface::RayTestHull(Object* object) {
  PhysicsObject* record = object != nullptr ? PhysicsObject::FindForObject(object) : nullptr;
  if (record == nullptr || link_ == nullptr) return 0;
  const TW3DPhysicsBody& body = record->body;
  if (body.faces.empty()) return 0;
  const float rayLength = link_->PickRayLength();
  TW3DVector eye, through;
  if (!link_->PointerRay(rayLength, &eye, &through)) return 0;
  // The faces where the body stands now, three corners each.
  std::vector<TW3DVector> corners;
  corners.reserve(body.faces.size() * 3);
  const size_t points = body.points.size();
  for (const TW3DPhysicsFace& face : body.faces) {
    if (face.a >= points || face.b >= points || face.c >= points) continue;
    for (uint32_t index : {face.a, face.b, face.c}) {
      TW3DVector at = body.points[index].local;
      body.world.TransformPoint(at);
      corners.push_back(at);
    }
  }
  float t = 0.0f;
  if (!RayTestTriangles(eye, through, corners.data(), static_cast<int32_t>(corners.size() / 3), &t) || !(t > 0.0f))
    return 0;
  PickHitRatio() = rayLength / t;
  return 1;
}

bool GInterface::RayTestTriangles(const TW3DVector& eye, const TW3DVector& through, const TW3DVector* corners,
                                  int32_t triangles, float* t) {
  TW3DVector direction;
  through.Subtract(direction, eye);
  if (direction.Normalise() == 0.0f) return false;
  bool hit = false;
  float best = 0.0f;
  for (int32_t i = 0; i < triangles; ++i) {
    const TW3DVector& a = corners[3 * i];
    const TW3DVector& b = corners[3 * i + 1];
    const TW3DVector& c = corners[3 * i + 2];
    TW3DVector ab, ac, normal;
    b.Subtract(ab, a);
    c.Subtract(ac, a);
    ab.Cross(normal, ac);
    if (normal.Normalise() == 0.0f) continue;  // a degenerate triangle
    const float facing = normal.Dot(direction);
    if (std::fabs(facing) <= 0.005f) continue;
    TW3DVector toA;
    a.Subtract(toA, eye);
    const float along = normal.Dot(toA) / facing;
    if (!(along > 0.0f)) continue;  // the ray starts at the eye
    const TW3DVector p{eye.x + direction.x * along, eye.y + direction.y * along, eye.z + direction.z * along};
    // Inside when the three edge tests agree in sign.
    const TW3DVector* points[3] = {&a, &b, &c};
    int32_t positive = 0;
    for (int32_t e = 0; e < 3; ++e) {
      TW3DVector edge, toP, cross;
      points[(e + 1) % 3]->Subtract(edge, *points[e]);
      p.Subtract(toP, *points[e]);
      edge.Cross(cross, toP);
      positive += cross.Dot(normal) > 0.0f ? 1 : 0;
    }
    if (positive != 0 && positive != 3) continue;
    if (!hit || along < best) {
      best = along;
      hit = true;
    }
  }
  if (hit) *t = best;
  return hit;
}

Object* GInterface::TargetOrNearest() {
  if (pick_.target != nullptr) return pick_.target;
  return FindNearestObject(pick_.land);
}

bool GInterface::NeedsOutsideInfluence(Object* object) const {
  return inInfluence == 0 && HandNeedsInfluence(object) != 0;
}

// ---------------------------------------------------------------- pointer state

void GInterface::UpdatePointerState() {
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

void GInterface::HideCameraHandIcon() {
  if (link_ != nullptr) link_->SuppressCameraHandIcon(kPointerIconHoldMs);
}

int32_t GInterface::LandscapePointer() {
  const bool locking = (clickMode & kClickLandscape) != 0 && (held & kHeldGrab) != 0;
  if (locking && (held & kHeldAction) != 0 && (link_ == nullptr || link_->CameraAllowsZoom()))
    return kPtrZoomLandscape;
  if (locking) return kPtrGripLandscape;
  return ChoosePointerState();
}

int32_t GInterface::LockedSelectPointer() {
  if (pick_.target == nullptr) return kPtrNormal;
  return kPtrSelectLock;  // creatures are not built: never "Creature Interaction"
}

int32_t GInterface::ChoosePointerState() {
  if (status_ != nullptr && status_->HasHeldCount()) {
    if (status_->GetHeldSpellSeed() != nullptr) return kPtrHasMagic;
    return status_->IsHandEmpty() ? kPtrNormal : kPtrObjectInHand;
  }
  if (pick_.overLeash != 0) {
    HideCameraHandIcon();
    return kPtrOverLeash;
  }
  Object* target = pick_.target;
  if (target != nullptr && HandIsActive(target) != 0 && !NeedsOutsideInfluence(target)) {
    HideCameraHandIcon();
    if (HandCanSelectLock(target, status_) != 0)
      return clickMode != 0 && (events & kEventGrabPress) != 0 ? kPtrNormal : kPtrCanSelectLock;
    if (HandNeedsLockToApply(target, status_) != 0)
      return clickMode != 0 && (events & kEventActionPress) != 0 ? kPtrApplyLock : kPtrCanApplyLock;
    if (HandCanPickUp(target, status_) != 0 && HandIsBusy(target) == 0) return kPtrCanPickUp;
    return kPtrOverObject;
  }
  if (target == nullptr && pick_.second != nullptr) {
    HideCameraHandIcon();
    return kPtrOverBubble;
  }
  return kPtrNormal;
}

// ---------------------------------------------------------------- states

int GInterface::HandleNormal() {
  ChooseIdleState();
  if (clickMode == 0 && events == 0) return 1;
  if ((events & (kEventGrabRelease | kEventActionRelease)) != 0) {
    ClearClickWord();
    return 1;
  }
  if (Paused()) {
    if ((events & kEventGrabPress) != 0 && clickMode == 0) return StartLandscapeLock();
    return 1;
  }
  if ((clickMode & kClickNoAct) != 0) return 1;
  if ((events & kEventActionDouble) != 0) return DoubleClick();
  if ((events & kEventGrabPress) != 0) return StartLandscapeLock();
  if ((events & kEventActionPress) != 0) Act();
  if ((events & kEventDropAtPoint) != 0 && !IsZero(pick_.land) && HeldObject() != nullptr &&
      HandCanDropAtPoint(HeldObject(), status_, pick_.land) != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendVector(20, ToCommand(MapToWorld(pick_.land)));
  }
  return 1;
}

int GInterface::Act() {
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
    Object* object = TargetOrNearest();
    if (object != nullptr && HandCanSelectLock(object, status_) == 1 && HandIsBusy(object) == 0 &&
        (object->mapFlags & kHandFlagLocked) == 0) {
      // A creature is locked by its own player or an ally, wherever it is;
      // anything else within influence (or needing none).
      bool lockable = !NeedsOutsideInfluence(object);
      if (TheInterfaceCommandNeighbours().IsCreature(object)) {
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
  if (status_ == nullptr || !status_->IsHandEmpty()) return 1;
  if ((interfaceFlags & kInterfaceRestricted) != 0) return 1;  // nothing accepts restricted action yet
  if (object != nullptr &&
      ((HandCanPickUp(object, status_) != 0 && HandIsBusy(object) == 0) || HandCanInteract(object, status_) != 0 ||
       TheGestureNeighbours().LeashAttachedEmpty(PlayerNumber()))) {
    StartPluck(object);
    return 1;
  }
  ClickLand(pick_.land);
  return 1;
}

int GInterface::DoubleClick() {
  Object* object = TargetOrNearest();
  GestureNeighbours& g = TheGestureNeighbours();
  const int32_t player = PlayerNumber();
  const int32_t creature = g.CreatureThing(player);
  // A thing on any of this player's leashes: a double click on it (or on
  // the creature) lets the creature's attention go; on anything else it
  // does nothing.
  Object* leashed = nullptr;
  if (GPlayer* owner = GetPlayer()) {
    for (GInterfaceStatus* s = owner->GetFirstInterfaceStatus(); s != nullptr && leashed == nullptr;
         s = owner->GetNextInterfaceStatus(s))
      leashed = ThePlayerNeighbours().LeashedThing(s);
  }
  if (leashed != nullptr) {
    if (creature != 0 && g.CreatureOwner(player) == player &&
        (object == leashed || (object != nullptr && HeapOffsetOf(object) == creature)))
      SendThing(92, nullptr);
  } else if (object != nullptr && creature != 0 && HeapOffsetOf(object) != creature &&
             HandIsHandTarget(object) != 0 && g.CreatureOwner(player) == player) {
    // The creature's attention goes to the object when this status commands
    // the creature.
    if (g.IsOneOffSeed(object)) {
      SendInteract(object);
    } else if (g.AcceptsCreatureAttention(object)) {
      SendThing(92, object);
    }
  }
  EndClick();
  return 1;
}

void GInterface::StartPluck(Object* object) {
  pluckPending = 0;
  StartPressTiming();
  if ((object->mapFlags & kHandFlagNoHand) != 0 || HandCanPickUp(object, status_) == 0 ||
      HandIsBusy(object) != 0 || NeedsOutsideInfluence(object)) {
    ClickTarget(object);
    return;
  }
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
  StartForceEffect(this, kForceGripForce);
}

bool GInterface::IsPluckDone() const {
  if (!hand_.plucking) return false;
  if (localHand_ != nullptr) return localHand_->IsPluckDone();
  // The pose blends in over 0.13 s; a tug ends when the pose is done (no
  // display object pulls back yet). A waiting pluck is done once its tug
  // is cleared.
  if (pluckPending != 0 && hand_.tug) return false;
  return Now() - hand_.pluckStart >= kHandPoseBlend;
}

int GInterface::HandleWaitPluck() {
  Object* object = pick_.target;
  if (object == nullptr) return 0;
  // Thrown and flying: caught once a click's time has passed. A thing carried
  // along (not placed) is not in a flight of its own.
  const bool inFlight = (object->mapFlags & kHandFlagFlying) != 0 && (object->flags & kThingNotPlaced) == 0;
  const uint32_t elapsed = Elapsed();
  if (pluckPending != 0 && elapsed >= kClickTime && hand_.shown == nullptr) hand_.tug = false;
  if (localHand_ != nullptr && pluckPending != 0 && elapsed >= kClickTime && localHand_->HeldObject() == nullptr)
    localHand_->SetTug(false);
  if ((inFlight && elapsed >= kClickTime) || (!inFlight && IsPluckDone())) {
    if (SendPickUp(object)) {
      StopForceEffect(this, kForceGripForce);
      // No animal is built, so every thing lifted is felt uprooted.
      StartForceEffect(this, kForceMiscUpRoot);
    } else {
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
    if (elapsed <= kClickTime) ClickTarget(object);
    EndClick();
  }
  return 1;
}

int GInterface::EndPluck() {
  StopForceEffect(this, kForceGripForce);
  return 1;
}

bool GInterface::SendPickUp(Object* object) {
  if (HandCanPickUp(object, status_) == 0 || HandIsBusy(object) != 0 || NeedsOutsideInfluence(object)) return false;
  SendThing(19, object);
  SetState(kStateWaitPlaceInHand);
  clickMode = kClickDrag;
  events = 0;
  // The lift is heard, except for a rooted tree; a villager may cry out too.
  const bool inFlight = (object->mapFlags & kHandFlagFlying) != 0;
  if (link_ != nullptr && !(object->IsTreeLike() != 0 && !inFlight)) {
    link_->PlaySoundAt(object->position, 10);
    const int32_t voice = object->IsVillager() != 0 ? ThePlayerNeighbours().VillagerCryVoice(object) : -1;
    if (voice >= 0) {
      const int32_t first = voice == 0 ? 180 : voice == 1 ? 194 : 187;
      slapRandom_ = slapRandom_ * 1103515245u + 12345u;
      link_->PlaySoundAt(object->position, first + static_cast<int32_t>((slapRandom_ >> 16) % 7u));
    }
  }
  return true;
}

int GInterface::HandleWaitPlaceInHand() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagHeld) != 0) EndClick();
  return 1;
}

void GInterface::ClickTarget(Object* object) {
  // A reward clicked while the empty leash waits is not remembered.
  const bool leashWaits = TheGestureNeighbours().LeashAttachedEmpty(PlayerNumber());
  if (!(leashWaits && HandIsReward(object) != 0)) SetLastClickedObject(object);
  // The empty leash sends the creature to a thing that takes its attention.
  if (leashWaits && HandIsHandTarget(object) != 0 && TheGestureNeighbours().AcceptsCreatureAttention(object) &&
      SendCreatureTo(object)) {
    EndClick();
    return;
  }
  SendInteract(object);
}

bool GInterface::SendCreatureTo(Object* object) {
  GestureNeighbours& n = TheGestureNeighbours();
  const int32_t player = PlayerNumber();
  if (!n.HasCreature(player) || n.CreatureOwner(player) != player) return false;
  // The creature's current action is not known while no creature exists:
  // the command goes (its handler is the creature's).
  SendThing(93, object);
  return true;
}

void GInterface::SendInteract(Object* object) {
  const bool leashed = status_ != nullptr && object == ThePlayerNeighbours().LeashedThing(status_);
  if (!leashed && !NeedsOutsideInfluence(object) && HandCanInteract(object, status_) != 0 && HandIsBusy(object) == 0)
    SendThing(32, object);
  EndClick();
}

void GInterface::ClickLand(const MapCoords& point) {
  if (IsZero(point)) return;
  // The empty leash sends the creature to the point.
  const int32_t player = PlayerNumber();
  if (TheGestureNeighbours().LeashAttachedEmpty(player) && TheGestureNeighbours().HasCreature(player)) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendVector(94, ToCommand(MapToWorld(point)));
    ClearClickWord();
    return;
  }
  // Otherwise the land puzzle game would take the click (not built).
}

void GInterface::StartLockedSelect(Object* object) {
  if ((clickMode & kClickWaiting) != 0 || object == nullptr) return;
  StartPressTiming();
  if ((object->mapFlags & kHandFlagLocked) != 0) return;
  if (HandCanInteract(object, status_) == 0) {
    SendLock(object);
  } else {
    MarkWaiting();
    pick_.SetTarget(object, 0.0f);
    SetState(kStateWaitStartLock);
  }
}

void GInterface::SendLock(Object* object) {
  // Locking another player's living flips that player's toggle.
  GPlayer* owner = object->GetPlayer();
  if (object->info != nullptr && object->info->ObjectType() == 1 && owner != nullptr && owner != GetPlayer())
    lockToggles_[owner->GetPlayerNumber() & 7] ^= 1;
  MarkWaiting();
  pick_.SetTarget(object, pick_.targetDistance);
  HandPrepareLock(object);
  SendThing(27, object);
  SetState(kStateWaitLockedSelect);
}

int GInterface::HandleWaitStartLock() {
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

int GInterface::HandleWaitLockedSelect() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) != 0) SetState(kStateInLockedSelect);
  return 1;
}

int GInterface::HandleInLockedSelect() {
  if ((events & kEventActionRelease) == 0) return 1;
  if (pick_.target == nullptr) {
    ResetInteraction();
    return 1;
  }
  clickMode = kClickDrag;
  HandBeginLockedUse(pick_.target);
  return HandleWaitLockOff();
}

int GInterface::HandleWaitLockOff() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) != 0 && HandCheckBodyState(pick_.target) == 1) {
    SendUnlock(pick_.target);
    SetState(kStateWaitLockOffDone);
  } else {
    SetState(kStateWaitLockOff);
  }
  return 1;
}

void GInterface::SendUnlock(Object* object) {
  if (object == nullptr) return;
  HandEndLockedUse(object);
  SendThing(28, object);
}

int GInterface::HandleWaitLockOffDone() {
  if (pick_.target == nullptr) return 0;
  if ((pick_.target->mapFlags & kHandFlagLocked) == 0) EndClick();
  return 1;
}

int GInterface::EndLock() {
  if (pick_.target != nullptr && (pick_.target->flags & kThingRemoved) == 0) {
    HandBeginLockedUse(pick_.target);
    HandEndLockedUse(pick_.target);
    SendThing(28, pick_.target);
  }
  return 1;
}

int GInterface::ActWithHeld() {
  Object* heldObject = HeldObject();
  // The creature the hand offers its load to comes before the target.
  Object* thing = localHand_ != nullptr ? localHand_->GetObjectUnderHand() : nullptr;
  if (thing == nullptr) thing = pick_.target;
  if (thing != nullptr && HandIsHandTarget(thing) != 0) {
    if (HandAcceptsFromHand(thing, status_, heldObject) == 1 &&
        (thing->mapFlags & (kHandFlagNoGive | kHandFlagNoHand)) == 0) {
      StartGive(thing);
      return 1;
    }
    if (!NeedsOutsideInfluence(thing)) {
      const bool spell = status_ != nullptr && status_->GetHeldSpellSeed() != nullptr;
      if (HandCanApplyTo(heldObject, status_, thing) == 1) {
        if (HandIsSprinkled(heldObject) == 1) {
          StartSprinkle(kStateSprinkleAtObject);
          // Only a spell sprinkled on a thing that takes spells acts at once.
          if (!spell || HandAcceptsSpell(thing) == 0) return 1;
        }
        if (HandNeedsLockToApply(heldObject, status_) == 1) {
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
  if (inInfluence == 0) return 1;
  if (HandIsSprinkled(heldObject) == 1) {
    if (HandCanApplyAt(heldObject, status_, pick_.land) == 1) {
      StartSprinkle(kStateSprinkleAtPos);
    } else {
      RefuseApply(pick_.land);
    }
    return 1;
  }
  if (HandIsThrowable(heldObject) == 1) {
    SetState(kStateInThrow);
    return 1;
  }
  ApplyHeldAtLand();
  return 1;
}

void GInterface::StartSprinkle(int32_t next) {
  // The trail starts again at the pointer: a spell gesture drawn while
  // sprinkling begins here.
  TheGestureRecogniser().Reset();
  gestures_.FeedGesturePoint(*this, pointerX, pointerY);
  clickMode |= kClickDrag;
  SetState(next);
  if (link_ != nullptr) link_->StartInterfaceSoundTag(kSprinkleSoundTag);
}

void GInterface::FinishSprinkle() {
  platform::CriticalSectionLock lock(inputSection_);
  if (link_ != nullptr) link_->StopInterfaceSoundTags(kSprinkleSoundTag);
  clickMode = static_cast<uint8_t>(clickMode & ~kClickNoAct);
  events |= kEventApplyReleased;
}

void GInterface::StartLeashInteract() {
  // Only a leashed thing can be pulled; its pull lines are the leash's own.
  if (status_ == nullptr || ThePlayerNeighbours().LeashedThing(status_) == nullptr) return;
  SetState(kStateLeashInteract);
}

int GInterface::HandleSprinkle() {
  if ((events & (kEventActionRelease | kEventGrabRelease)) == 0) return 1;
  const int32_t was = state_;
  ClearClickWord();
  FinishSprinkle();
  if (was == kStateSprinkleAtPos) {
    ApplyAtPosition();
  } else {
    ApplyToObject();
  }
  ChooseIdleState();
  return 1;
}

int GInterface::EndSprinkle() {
  ClearClickWord();
  FinishSprinkle();
  return 1;
}

void GInterface::ApplyHeldAtLand() {
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && HandCanApplyAt(heldObject, status_, pick_.land) != 0) {
    if (HandNeedsLockToApply(heldObject, status_) != 0) {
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

int GInterface::HandleLockedApplyToPos() {
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) return 0;
  if ((events & kEventActionRelease) != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndValue(26, HeapOffsetOf(heldObject), Turn() - waitingTurn);
    EndClick();
    return 1;
  }
  if (pick_.land.IsOnMap() != 0 && HandCanApplyAt(heldObject, status_, pick_.land) != 0) ApplyAtPosition();
  return 1;
}

int GInterface::HandleLockedApplyToObject() {
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) return 0;
  if ((events & kEventActionRelease) == 0) {
    ApplyToObject();
    return 1;
  }
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(26, HeapOffsetOf(heldObject), Turn() - waitingTurn);
  EndClick();
  return 1;
}

int GInterface::EndLockedApply() {
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && (heldObject->flags & kThingRemoved) == 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndValue(26, HeapOffsetOf(heldObject), Turn() - waitingTurn);
  }
  return 1;
}

int GInterface::ApplyToObject() {
  Object* target = pick_.target;
  Object* heldObject = HeldObject();
  if (target == nullptr || heldObject == nullptr || HandCanApplyTo(heldObject, status_, target) == 0) return 0;
  if (!CommandOutstanding()) {
    SendMotionRecord(HandMotion());
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr)
      world->CommandPacket()->SendThingAndBlock24(17, HeapOffsetOf(target), applyRecord);
    MarkCommandSent();
  }
  SetState(kStateWaitApplyRelease);
  return 1;
}

void GInterface::ApplyAtPosition() {
  if (CommandOutstanding()) return;
  Object* heldObject = HeldObject();
  const MapCoords point = pick_.land;
  if (heldObject != nullptr && point.IsOnMap() != 0 && HandCanApplyAt(heldObject, status_, point) != 0 &&
      inInfluence != 0) {
    PlayerWorld* world = ThePlayerWorld();
    if (world == nullptr || world->CommandPacket() == nullptr) return;
    GCommandPacket* packet = world->CommandPacket();
    SendMotionRecord(HandMotion());
    pingStamps_[pingIndex_] = Now();
    const uint8_t ping = pingIndex_;
    pingIndex_ = static_cast<uint8_t>((pingIndex_ + 1) % 32);
    packet->SendHand(22, ToCommand(MapToWorld(point)), ToCommand(HandWorldPoint()), ping);
    // The apply record carries the point (world units) after the gesture fields.
    std::memset(applyRecord, 0, sizeof applyRecord);
    const TW3DVector at = MapToWorld(point);
    std::memcpy(applyRecord + 4, &at.x, 4);
    std::memcpy(applyRecord + 8, &at.y, 4);
    std::memcpy(applyRecord + 12, &at.z, 4);
    packet->SendBlock24(18, applyRecord);
    MarkCommandSent();
    if (state_ == kStateNormal || state_ == kStateInThrow) SetState(kStateWaitApplyRelease);
  } else {
    RefuseApply(point);
  }
}

void GInterface::RefuseApply(const MapCoords& point) {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendVectorAndValue(43, ToCommand(MapToWorld(point)), 4);
  if (link_ != nullptr) link_->PlaySample(kRefusedApplySample);
}

int GInterface::HandleWaitApplyRelease() {
  if ((events & kEventActionRelease) != 0 || (held & kHeldAction) == 0) ChooseIdleState();
  return 1;
}

int GInterface::HandleThrow() {
  if ((events & kEventActionRelease) == 0) return 1;
  Object* heldObject = HeldObject();
  if (heldObject != nullptr && pick_.land.IsOnMap() != 0 && HandCanApplyAt(heldObject, status_, pick_.land) != 0 &&
      inInfluence != 0) {
    HandMotionRecord record = HandMotion();
    record.velocity = LimitThrowVelocity(record.velocity);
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

int GInterface::EndThrow() {
  hand_.throwMode = false;
  if (localHand_ != nullptr) localHand_->ClearThrowMode();
  return 1;
}

void GInterface::StartGive(Object* receiver) {
  if (CommandOutstanding()) return;
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(31, HeapOffsetOf(receiver), 0);
  MarkCommandSent();
  SetState(kStateWaitGive);
  clickMode |= kClickGive;
}

int GInterface::HandleWaitGive() {
  if ((clickMode & kClickGive) == 0) ChooseIdleState();
  return 1;
}

int GInterface::EndGive() {
  clickMode = static_cast<uint8_t>(clickMode & ~kClickGive);
  ChooseIdleState();
  return 1;
}

int GInterface::HandleCreatureFight() {
  ChooseIdleState();
  if (state_ != kStateCreatureFight) return 1;
  Object* target = pick_.target;
  const bool atThing = target != nullptr && HandIsHandTarget(target) != 0;
  // A press acts once: the turn's input step that may follow the frame's
  // must not aim the same move again.
  const uint8_t pressed = events;
  events = static_cast<uint8_t>(events & ~(kEventGrabPress | kEventActionPress));
  if ((pressed & kEventGrabPress) != 0) {
    TheGestureRecogniser().Reset();
    if (atThing) {
      FightAtObject(target, 35, 0);
    } else {
      FightAtLand(15);
    }
  } else if ((pressed & kEventActionPress) != 0) {
    TheGestureRecogniser().Reset();
    if (atThing) {
      FightAtObject(target, 34, 1);
    } else {
      FightAtLand(16);
    }
  }
  return 1;
}

void GInterface::FightAtObject(Object* object, uint8_t command, int32_t hand) {
  GestureNeighbours& g = TheGestureNeighbours();
  const int32_t player = PlayerNumber();
  if (g.CreatureQueuedFightMoves(player) >= 12) return;
  const int32_t zone = g.FightZone(player, object);
  if (zone < 0) return;  // neither the own creature nor its opponent
  if (CommandOutstanding()) return;
  g.QueueFightMoveAt(player, zone, zone == 3);
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendThingAndValue(command, HeapOffsetOf(object), zone);
  StartPressTiming();
  SetState(hand == 0 ? kStateFightSelect : kStateFightApply);
  if (link_ != nullptr) link_->PlaySoundAt(object->position, kFightMoveSoundTag);
}

void GInterface::FightAtLand(uint8_t command) {
  GestureNeighbours& g = TheGestureNeighbours();
  const int32_t player = PlayerNumber();
  if (CommandOutstanding() || !g.CreatureFighting(player)) return;
  InterfaceCommandNeighbours& n = TheInterfaceCommandNeighbours();
  Object* creature = n.PlayerCreature(player);
  if (pick_.land.IsOnMap() == 0 || creature == nullptr || status_ == nullptr ||
      !n.CanFightMoveTo(creature, *status_, pick_.land, command == 15 ? 1 : 0)) {
    RefuseApply(pick_.land);
    return;
  }
  if (g.CreatureQueuedFightMoves(player) < 12) g.QueueLandFightMove(player, pick_.land);
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendVector(command, ToCommand(MapToWorld(pick_.land)));
  MarkCommandSent();
  if (link_ != nullptr) link_->PlaySoundAt(pick_.land, kFightMoveSoundTag);
}

int GInterface::HandleReleaseToIdle() {
  if ((events & kEventActionRelease) != 0) EndClick();
  return 1;
}

int GInterface::HandleLeashApplyDelay() {
  if ((events & kEventActionRelease) != 0) {
    EndClick();
    held = 0;
    return 1;
  }
  if (Elapsed() > kClickTime) {
    if (clickMode == 0 || (clickMode & kClickLandscape) != 0) events |= kEventActionPress;
    held |= kHeldAction;
    if (HeldObject() != nullptr) return ActWithHeld();
    EndClick();
    held = 0;
  }
  return 1;
}

int GInterface::HandleLeashInteract() {
  Object* leashed = ThePlayerNeighbours().LeashedThing(status_);
  if (leashed != nullptr) {
    if ((events & kEventActionRelease) == 0) return 1;
    // The pull: the hand's reach to the leashed thing, never under twice
    // its radius.
    TW3DVector at{}, hand = HandWorldPoint(), gap;
    if (leashed->GetWorldPosition(&at) == 0) at = MapToWorld(leashed->position);
    at.Subtract(gap, hand);
    float length = std::sqrt(gap.Dot(gap));
    const float least = 2.0f * leashed->GetRadius();
    if (length < least) length = least;
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->CommandPacket() != nullptr) {
      int32_t bits = 0;
      std::memcpy(&bits, &length, sizeof bits);
      world->CommandPacket()->SendCommandForm5(62, bits, 0);
      if (!IsZero(pick_.land)) world->CommandPacket()->SendVector(94, ToCommand(MapToWorld(pick_.land)));
    }
  }
  EndClick();
  held = 0;
  return 1;
}

int GInterface::HandleFightRelease() {
  const uint8_t release = state_ == kStateFightSelect ? kEventGrabRelease : kEventActionRelease;
  if ((events & release) != 0) EndFightMove();
  return 1;
}

int GInterface::EndFightMove() {
  const uint32_t duration = Elapsed();
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->CommandPacket() != nullptr)
    world->CommandPacket()->SendCommandForm5(36, static_cast<int32_t>(duration), 0);
  ChooseIdleState();
  ClearClickWord();
  return 1;
}

int GInterface::HandleStay() { return 1; }

int GInterface::StartLandscapeLock() {
  // A land point beyond the hand's reach pulls the pointer in: along the
  // line from the eye to the point, the first point within the reach.
  if (link_ != nullptr && !IsZero(pick_.land)) {
    TW3DVector eye, focus;
    link_->CameraView(&eye, &focus);
    const TW3DVector land = LandWorldPoint();
    const TW3DVector ray{land.x - eye.x, land.y - eye.y, land.z - eye.z};
    const float distance = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
    const float reach = link_->HandMaxDistance();
    if (reach < 1799.0f && reach < distance && distance > 0.0f) {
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
        link_->WarpCursor(x, y);
        pointerX = x;
        pointerY = y;
        link_->PlaceHand(closer);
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
      world->CommandPacket()->SendVectorAndValue(43, ToCommand(MapToWorld(pick_.land)), 2);
    if (link_ != nullptr) {
      slapRandom_ = slapRandom_ * 1103515245u + 12345u;
      link_->PlaySoundAt(pick_.land, 4 + static_cast<int32_t>((slapRandom_ >> 16) % 3u));
    }
  } else if (!Paused() && link_ != nullptr && !link_->HandHasEffect()) {
    // Water: a splash, its sample one of ten in rotation.
    link_->Splash(pick_.land, 99 + splashCounter_);
    splashCounter_ = (splashCounter_ + 1) % 10;
  }
  return 1;
}

int GInterface::HandleLandscapeLock() {
  if ((events & kEventGrabRelease) != 0) events = static_cast<uint8_t>(events & ~(kEventGrabPress | kEventGrabRelease));
  if ((events & kEventActionRelease) != 0)
    events = static_cast<uint8_t>(events & ~(kEventActionPress | kEventActionRelease));
  if ((events & (kEventGrabPress | kEventActionPress)) != 0 || (held & (kHeldGrab | kHeldAction)) != 0) return 1;
  EndClick();
  return 1;
}

// ---------------------------------------------------------------- the local hand

void GInterface::UpdateHand() {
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
    while (now - hand_.springStepped >= kSpringStep) {
      hand_.springStepped += kSpringStep;
      TW3DVector& v = hand_.springVelocity;
      TW3DVector& p = hand_.springPoint;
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
      if (after > hand_.maxSpringSpeed) hand_.maxSpringSpeed = after;
      p.x += v.x * 0.01f;
      p.y += v.y * 0.01f;
      p.z += v.z * 0.01f;
    }
    hand_.motion.velocity = hand_.springVelocity;
    hand_.motion.spin = TW3DVector{};
    hand_.motion.aim = TW3DVector{hand_.springPoint.x + 0.2f * hand_.springVelocity.x,
                                  hand_.springPoint.y + 0.2f * hand_.springVelocity.y,
                                  hand_.springPoint.z + 0.2f * hand_.springVelocity.z};
  } else if (state_ != kStateWaitApplyRelease) {
    hand_.throwMode = false;
  }
}

void GInterface::OnHeldChanged(Object* object, bool taken) {
  if (link_ == nullptr) return;  // display only: the local hand
  if (taken) {
    hand_.shown = object;
    hand_.plucking = false;
    hand_.tug = false;
    if (localHand_ != nullptr) localHand_->TakeObject(object);
  } else if (status_ == nullptr || status_->IsHandEmpty()) {
    hand_.shown = nullptr;
    hand_.throwMode = false;
    if (localHand_ != nullptr) localHand_->TakeObject(nullptr);
  }
}

void GInterface::OnStatusLockEnded() {
  if (link_ != nullptr) ResetInteraction();
}

// ---------------------------------------------------------------- command handlers

int GInterface::PickUpObject(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0 || status_ == nullptr || !status_->IsHandEmpty() ||
      (object->mapFlags & (kHandFlagHeld | kHandFlagNoHand)) != 0 || (object->flags & kThingNotPlaced) != 0 ||
      HandIsBusy(object) != 0 || HandCanPickUp(object, status_) == 0) {
    ResetInteraction();
    return 0;
  }
  // The thing's own answer decides; a refusal only abandons the sender's
  // interaction. (No fire or effect thing rides on a thing yet, and no
  // fireflies live near one: those steps have nothing to tell.)
  // Caught in the air or taken from the ground (the pick-up ends a flight).
  const bool caught = (object->mapFlags & kHandFlagFlying) != 0 && object->IsAirborne() != 0;
  if (HandPickUp(object, status_) != 1) {
    ResetInteraction();
    return 1;
  }
  if (!status_->PushHeld(object)) {
    ResetInteraction();
    if (HandIsActive(object) != 0 && object->IsInMap() == 0) object->InsertInMap();
    return 0;
  }
  // The things around notice the hand taking it, for the player.
  ReactionStandIn::Create(status_, 16, GetPlayer());
  if (IsLocal()) TheGestureNeighbours().HelpEvent(caught ? 3 : 2);
  return 1;
}

int GInterface::OnInteract(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0 || HandCanInteract(object, status_) == 0) return 0;
  if (IsLocal()) TheGestureNeighbours().HelpEvent(8);
  return HandInteract(object, status_);
}

int GInterface::OnApplyHeldAt(const MapCoords& point, const uint8_t* record) {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) {
    ResetInteraction();
    return 0;
  }
  // The influence that follows the hand is brought to where the hand is now.
  status_->VirtualInfluence().Update();
  if (HandIsActive(heldObject) != 0 && HandCanApplyAt(heldObject, status_, point) != 0)
    return FinishHandAction(HandApplyAt(heldObject, status_, point, record), heldObject, &point);
  return 0;
}

int GInterface::OnApplyHeldTo(Object* target, const uint8_t* record) {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (target != nullptr && HandIsActive(target) != 0 && heldObject != nullptr) {
    if (HandIsActive(heldObject) == 0 || HandCanApplyTo(heldObject, status_, target) == 0) return 0;
    const int32_t r = HandApplyTo(heldObject, status_, target, record);
    if (IsLocal()) TheGestureNeighbours().HelpEvent(HandIsWorshipTotem(target) != 0 ? 7 : 6);
    const MapCoords at = target->position;
    return FinishHandAction(r, heldObject, &at);
  }
  ResetInteraction();
  return 1;
}

int GInterface::OnGive(Object* receiver, int32_t) {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (receiver == nullptr || heldObject == nullptr || HandIsActive(receiver) == 0 || HandIsActive(heldObject) == 0) {
    ResetInteraction();
    return 0;
  }
  if (HandAcceptsFromHand(receiver, status_, heldObject) != 0) {
    if (IsLocal()) TheGestureNeighbours().HelpEvent(5);
    // No creature takes things yet: every receiver takes it at once.
    const int32_t r = FinishHandAction(HandReceive(receiver, status_, heldObject), heldObject, nullptr);
    clickMode = static_cast<uint8_t>(clickMode & ~kClickGive);
    return r;
  }
  return 0;
}

int GInterface::OnLock(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0 || (object->mapFlags & kHandFlagLocked) != 0) {
    ResetInteraction();
    return 0;
  }
  HandOnLock(object, status_);
  status_->SetLocked(object);
  object->mapFlags = static_cast<uint16_t>(object->mapFlags | kHandFlagLocked);
  return 1;
}

int GInterface::OnUnlock(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0) {
    ResetInteraction();
    return 0;
  }
  HandOnUnlock(object, status_);
  status_->SetLocked(nullptr);
  object->mapFlags = static_cast<uint16_t>(object->mapFlags & ~kHandFlagLocked);
  return 1;
}

int GInterface::OnEndLockedApply(Object* object, int32_t value) {
  MarkCommandDone();
  status_->SetLockedApplyTime(value);
  if (object == nullptr || HandIsActive(object) == 0) {
    ResetInteraction();
    return 0;
  }
  return HandEndLockedApply(object, status_);
}

int GInterface::OnReleaseHeld() {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (heldObject == nullptr || HandIsActive(heldObject) == 0) return 0;
  const MapCoords at = heldObject->position;
  const int32_t r = ApplyThrowImpact(heldObject, status_, at, true);
  if (r != kHandResultKeep) return FinishHandAction(r, heldObject, &at);
  return r;
}

int32_t GInterface::FinishHandAction(int32_t result, Object* heldObject, const MapCoords* point) {
  if (result == kHandResultNothing) return 0;
  if (result == kHandResultKeep) return kHandResultKeep;
  if (result != 1 && HeldObject() != heldObject) return result;
  switch (result) {
    case kHandResultPop: {
      Object* popped = PopHeld();
      return popped == heldObject ? result : 0;
    }
    case kHandResultPlace: {
      Object* popped = PopHeld();
      if (point == nullptr || popped == nullptr) return 0;
      popped->position = *point;
      if (popped->IsInMap() == 0) popped->InsertInMap();
      // Put down where the hand let it go, it comes to rest on the ground.
      popped->Settle(0);
      return result;
    }
    case kHandResultPopStatus:
      PopHeld();
      return result;
    default:
      return result;
  }
}

Object* GInterface::PopHeld() { return status_ != nullptr ? status_->PopHeld() : nullptr; }

// ---------------------------------------------------------------- recording and playback

bool GInterface::StartRecording(const char* path) {
  StopRecording();
  if (path == nullptr) return false;
  if (link_ != nullptr) {
    link_->NormalGameSpeed();
    link_->WidescreenOn();
  }
  recordFile_ = std::fopen(path, "wb");
  recordedButtons_ = 0;
  return recordFile_ != nullptr;
}

void GInterface::StopRecording() {
  if (recordFile_ != nullptr) std::fclose(recordFile_);
  recordFile_ = nullptr;
}

void GInterface::RecordMessage(const InterfaceQueuedMessage& message) {
  if (recordFile_ == nullptr || link_ == nullptr) return;
  platform::CriticalSectionLock lock(inputSection_);
  InterfaceRecord r;
  r.kind = message.kind;
  r.motion = HandMotion();
  int32_t width = 0, height = 0, bar = 0;
  link_->ViewSize(&width, &height, &bar);
  const int32_t x = message.kind == kMsgPointer ? message.a : pointerX;
  const int32_t y = message.kind == kMsgPointer ? message.b : pointerY;
  r.pointerX = width > 0 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f;
  r.pointerY = height - 2 * bar > 0 ? static_cast<float>(y - bar) / static_cast<float>(height - 2 * bar) : 0.0f;
  link_->CameraView(&r.eye, &r.focus);
  link_->CameraIcons(&r.iconFlags, &r.iconTurn);
  const int32_t buttons = held;
  r.buttons = buttons != recordedButtons_ ? buttons : 0;
  recordedButtons_ = buttons;
  r.time = static_cast<int32_t>(Now());
  const bool action = message.kind == kMsgActionPress || message.kind == kMsgActionRelease ||
                      message.kind == kMsgActionDouble;
  if (action && message.pick.target != nullptr) {
    Object* t = message.pick.target;
    r.targetDistance = message.pick.targetDistance < kNoPickDistance ? message.pick.targetDistance : 0.0f;
    r.targetX = t->position.x;
    r.targetZ = t->position.z;
    r.targetHeight = t->position.height;
    r.targetType = t->GetObjectType();
    r.targetSubType = link_->ThingSubType(t);
  }
  uint8_t bytes[kInterfaceRecordSize];
  r.Write(bytes);
  std::fwrite(bytes, 1, sizeof bytes, recordFile_);
}

bool GInterface::StartPlayback(const char* fileName, int32_t id, bool resume) {
  const char* name = fileName == nullptr ? kInterfaceRecordFile : CheckedRecordFileName(fileName);
  if (link_ == nullptr) return false;
  // The demonstration starts from an empty hand: nothing held, no spell
  // charging from this status and no leash left hanging on the creature.
  if (!resume) {
    DropHeldGently();
    if (GPlayer* player = GetPlayer(); player != nullptr) player->ReleaseStatus(status_);
    ThePlayerNeighbours().ReleaseEmptyLeash(status_);
  }
  StopPlayback();
  link_->NormalGameSpeed();
  playbackId_ = id;
  link_->WidescreenOn();
  SetActive(true);
  if (name == nullptr) return false;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fseek(file, 0, SEEK_END);
  playbackSize_ = std::ftell(file);
  std::rewind(file);
  playbackRead_ = 0;
  playFile_ = file;
  playbackId_ = id;
  // The first record is dispatched at once; its time starts the playback.
  playbackStartTime_ = Now();
  playbackFirstTime_ = ReadDueRecords(true);
  if (playFile_ != nullptr) link_->PlaybackRuns(true);
  return playFile_ != nullptr;
}

void GInterface::StopPlayback() {
  if (playFile_ == nullptr) return;
  if (link_ != nullptr && link_->WidescreenFullyOn()) SetActive(false);
  std::fclose(playFile_);
  playFile_ = nullptr;
  playbackId_ = 0;
  playbackRead_ = playbackSize_ = 0;
  if (link_ != nullptr) {
    link_->PlaybackRuns(false);
    link_->ClearPlaybackHold();
  }
}

namespace {

// What a recorded target is looked for by: its type and sub-type, within 3
// world units of where it was.
struct RecordedTarget {
  InterfaceLocalLink* link;
  MapCoords at;
  int32_t type, subType;
};

int IsRecordedTarget(Object* o, void* a, void*) {
  const RecordedTarget& r = *static_cast<const RecordedTarget*>(a);
  return o->GetObjectType() == r.type && r.at.Distance(o->position) <= 3.0f && r.link->ThingSubType(o) == r.subType
             ? 1
             : 0;
}

}  // namespace

Object* GInterface::FindRecordedTarget(const MapCoords& at, int32_t type, int32_t subType) {
  RecordedTarget r{link_, at, type, subType};
  return FindNearestObjectInRadius(at, &IsRecordedTarget, &r, nullptr, 3.0f);
}

int GInterface::ReadDueRecords(bool single) {
  int ran = 0;
  int32_t lastTime = 0;
  bool first = true;
  while (playFile_ != nullptr) {
    uint8_t bytes[kInterfaceRecordSize];
    InterfaceRecord r;
    if (std::fread(bytes, 1, sizeof bytes, playFile_) != sizeof bytes || !r.Read(bytes)) {
      // The end, a cut record or a record of no known kind.
      StopPlayback();
      break;
    }
    playbackRead_ += static_cast<long>(kInterfaceRecordSize);
    if (single && first) playbackFirstTime_ = r.time;
    if (!single && static_cast<int64_t>(Now() - playbackStartTime_) < static_cast<int64_t>(r.time) - playbackFirstTime_) {
      std::fseek(playFile_, -static_cast<long>(kInterfaceRecordSize), SEEK_CUR);
      playbackRead_ -= static_cast<long>(kInterfaceRecordSize);
      break;
    }
    if (link_->PlaybackHeld()) {
      // Held by the script: the timing resumes where it paused.
      playbackStartTime_ = static_cast<uint32_t>(static_cast<int64_t>(playbackFirstTime_) + Now() - r.time);
      std::fseek(playFile_, -static_cast<long>(kInterfaceRecordSize), SEEK_CUR);
      playbackRead_ -= static_cast<long>(kInterfaceRecordSize);
      break;
    }
    first = false;
    lastTime = r.time;
    int32_t width = 0, height = 0, bar = 0;
    link_->ViewSize(&width, &height, &bar);
    const int32_t x = static_cast<int32_t>(std::lround(r.pointerX * static_cast<float>(width)));
    const int32_t y = bar + static_cast<int32_t>(std::lround(r.pointerY * static_cast<float>(height - 2 * bar)));
    if (r.kind != kMsgPointer) {
      HandMotion() = r.motion;
    } else {
      link_->WarpCursor(x, y);
    }
    // The icons as recorded, but none lit in the first and last 20 records.
    const long index = playbackRead_ / static_cast<long>(kInterfaceRecordSize);
    const long count = playbackSize_ / static_cast<long>(kInterfaceRecordSize);
    link_->SetCameraIcons(index <= 20 || index > count - 20 ? 0 : r.iconFlags, r.iconTurn);
    link_->PlaceCamera(r.eye, r.focus);
    if (r.buttons != 0) link_->HoldPlayback();
    InterfaceQueuedMessage m;
    m.kind = r.kind;
    m.a = x;
    m.b = y;
    m.pick = pick_;
    const bool action = r.kind == kMsgActionPress || r.kind == kMsgActionRelease || r.kind == kMsgActionDouble;
    if (action && r.targetType != 0) {
      const MapCoords at(r.targetX, r.targetZ, r.targetHeight);
      Object* current = m.pick.target;
      if (current == nullptr || current->GetObjectType() != r.targetType ||
          link_->ThingSubType(current) != r.targetSubType || current->position.Distance(at) >= 3.0f) {
        // The pointer is not on the recorded thing: look for it where it was;
        // a thing that cannot be found is dropped from the message.
        Object* t = FindRecordedTarget(at, r.targetType, r.targetSubType);
        if (t != nullptr && HandIsActive(t) != 0) {
          m.pick.SetTarget(t, r.targetDistance);
          m.pick.land = MapCoords();
          m.pick.landDistance = kNoPickDistance;
          m.pick.second = nullptr;
          m.pick.secondDistance = kNoPickDistance;
        } else {
          m.pick.ClearTarget();
        }
      }
    } else if (action) {
      m.pick.ClearTarget();
    }
    if (clickMode == 0) ClearClickWord();
    ran |= DispatchMessage(m);
    if (single) break;
  }
  return single ? lastTime : ran;
}
