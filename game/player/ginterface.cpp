#include "game/player/ginterface.h"

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/handops.h"
#include "game/player/handthrow.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"
#include "game/world/magic/reaction.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/computerplayer.h"

namespace {

InterfaceMarkerSink* g_markerSink = nullptr;
float g_markerAngle = 0.0f;  // LOCAL: the markers' shared turn

}  // namespace

// ---------------------------------------------------------------- lifetime

GInterface::GInterface() {
  status_ = new (__FILE__, __LINE__) GInterfaceStatus();
  Reset();
}

GInterface::~GInterface() {
  Tell(InterfaceEvent::kRemoved);
  driver_ = nullptr;
  if (status_ != nullptr) {
    GInterfaceStatus* s = status_;
    status_ = nullptr;
    s->Remove(true);
  }
}

void GInterface::Remove(bool deleteNow) {
  Tell(InterfaceEvent::kRemoved);
  driver_ = nullptr;
  if (markerList_ != nullptr && g_markerSink != nullptr) g_markerSink->RemoveMarkerList(markerList_);
  markerList_ = nullptr;
  if (status_ != nullptr) {
    GInterfaceStatus* s = status_;
    status_ = nullptr;
    s->Remove(true);
  }
  GameThingWithPos::Remove(deleteNow);
}

void GInterface::InitForPlayer(int32_t number) {
  Reset();
  if (status_ != nullptr) status_->InitForPlayer(number, this);
  if (markerList_ == nullptr && g_markerSink != nullptr) markerList_ = g_markerSink->AddMarkerList(this);
}

void SetInterfaceMarkerSink(InterfaceMarkerSink* sink) { g_markerSink = sink; }

void GInterface::DrawMarker(const TW3DVector& listPosition, uint32_t frameMilliseconds) {
  if (g_markerSink == nullptr) return;
  GInterface* local = g_markerSink->LocalInterface();
  if (local != nullptr && local->Driver() != nullptr && local->Driver()->InCreatureFight()) return;
  if (local == this) return;
  GPlayer* player = GetPlayer();
  if (player == nullptr) return;
  if (player->type == kPlayerComputer && !CurrentGame().ComputerPlayers().ComputerPlayerShowsMarker(*player)) return;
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

void GInterface::Reset() {
  if (status_ != nullptr) status_->Reset(this);
  networkPlayer_ = nullptr;
  Tell(InterfaceEvent::kReset);
}

int32_t GInterface::PlayerNumber() const { return status_ != nullptr ? status_->PlayerNumber() : 0; }

GPlayer* GInterface::GetPlayer() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(PlayerNumber()) : nullptr;
}

void GInterface::SetActive(bool active) { Tell(InterfaceEvent::kActiveChanged, nullptr, active ? 1 : 0); }

void GInterface::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  // The status is the interface's own, made with it: a read loads the
  // record into it and keeps the pointer it has.
  GameThing* status = status_;
  ar.Thing(status);
}

void GInterface::AfterLoad() { Tell(InterfaceEvent::kLoaded); }

void GInterface::AfterGameLoaded() {
  Tell(InterfaceEvent::kGameLoaded);
  // A loaded status is never busy: the action that made it so is gone.
  if (status_ != nullptr) status_->mapFlags = static_cast<uint16_t>(status_->mapFlags & ~kStatusBusy);
}

void GInterface::SaveInstanceIndex(GameOSFile* file) { file->Save4(PlayerNumber()); }

void GInterface::Tell(InterfaceEvent event, Object* thing, int32_t value) {
  if (driver_ == nullptr) return;
  InterfaceOutcome outcome;
  outcome.event = event;
  outcome.thing = thing;
  outcome.value = value;
  driver_->OnOutcome(outcome);
}

void GInterface::MeasurePing(uint8_t slot) { Tell(InterfaceEvent::kHandCommandBack, nullptr, slot); }

Object* GInterface::HeldObject() const { return status_ != nullptr ? status_->GetHeldObject() : nullptr; }

// ---------------------------------------------------------------- the status tells

void GInterface::OnHeldChanged(Object* object, bool taken) {
  Tell(taken ? InterfaceEvent::kHeldTaken : InterfaceEvent::kHeldLetGo, object);
}

void GInterface::OnStatusLockEnded() { Tell(InterfaceEvent::kLockEnded); }

void GInterface::OnHeldStackChanged() { Tell(InterfaceEvent::kTrailEmptied); }

// ---------------------------------------------------------------- command handlers

int GInterface::PickUpObject(Object* object) {
  MarkCommandDone();
  if (object == nullptr || status_ == nullptr || !status_->IsHandEmpty() || HandMayTakeUp(object, status_) == 0) {
    Abandon();
    return 0;
  }
  // The thing's own answer decides; a refusal only abandons the sender's
  // interaction. (No fire or effect thing rides on a thing yet, and no
  // fireflies live near one: those steps have nothing to tell.)
  // Caught in the air or taken from the ground (the pick-up ends a flight).
  const bool caught = (object->mapFlags & kHandFlagFlying) != 0 && object->IsAirborne() != 0;
  if (HandPickUp(object, status_) != 1) {
    Abandon();
    return 1;
  }
  if (!status_->PushHeld(object)) {
    Abandon();
    if (HandIsActive(object) != 0 && object->IsInMap() == 0) object->InsertInMap();
    return 0;
  }
  // The things around notice the hand taking it, for the player. The hand's
  // earlier pick-ups that nobody watches any more go first: each is told as
  // it is made, and the hand's own would otherwise last as long as it does.
  Reaction::RemoveUnattendedFor(status_, 16);
  Reaction::Create(status_, 16, GetPlayer());
  Tell(InterfaceEvent::kPickedUp, object, caught ? 1 : 0);
  return 1;
}

int GInterface::OnInteract(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0 || HandCanInteract(object, status_) == 0) return 0;
  Tell(InterfaceEvent::kInteracted, object);
  return HandInteract(object, status_);
}

int GInterface::OnApplyHeldAt(const MapCoords& point, const uint8_t* record) {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (heldObject == nullptr) {
    Abandon();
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
    Tell(InterfaceEvent::kAppliedTo, target, HandIsWorshipTotem(target) != 0 ? 1 : 0);
    const MapCoords at = target->position;
    return FinishHandAction(r, heldObject, &at);
  }
  Abandon();
  return 1;
}

int GInterface::OnGive(Object* receiver, int32_t) {
  MarkCommandDone();
  Object* heldObject = HeldObject();
  if (receiver == nullptr || heldObject == nullptr || HandIsActive(receiver) == 0 || HandIsActive(heldObject) == 0) {
    Abandon();
    return 0;
  }
  if (HandAcceptsFromHand(receiver, status_, heldObject) != 0) {
    Tell(InterfaceEvent::kGiven, receiver);
    // A creature that starts taking it and every other receiver take it
    // from the hand at once; a creature that cannot leaves it there.
    return FinishHandAction(HandReceive(receiver, status_, heldObject), heldObject, nullptr);
  }
  return 0;
}

int GInterface::OnLock(Object* object) {
  MarkCommandDone();
  if (object == nullptr || HandIsActive(object) == 0 || (object->mapFlags & kHandFlagLocked) != 0) {
    Abandon();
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
    Abandon();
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
    Abandon();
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
