#include "game/player/interfacestatus.h"

#include "game/core/kernel/gameosfile.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/influencering.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/magic/reaction.h"

namespace {

// The reactions a thing in flight gives (the onlookers' "look, it flies").
constexpr int32_t kFlightReactionKind = 9;

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

int32_t ToMap(float world) { return static_cast<int32_t>(std::lround(world * 6553.6f)); }

// Every other status of every player, in player and slot order.
template <typename Visit>
void ForEachOtherStatus(const GInterfaceStatus* self, Visit visit) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  for (int32_t n = 0; n < 8; ++n) {
    GPlayer* p = world->PlayerRecord(n);
    if (p == nullptr) continue;
    for (GInterfaceStatus* s = p->GetFirstInterfaceStatus(); s != nullptr; s = p->GetNextInterfaceStatus(s))
      if (s != self) visit(s);
  }
}

}  // namespace

GInterfaceStatus::GInterfaceStatus() { Reset(nullptr); }

void GInterfaceStatus::Reset(GInterface* owner) {
  messageHandPoint_ = TW3DVector{};
  handPoint_ = TW3DVector{};
  accumulated_ = TW3DVector{};
  move_ = TW3DVector{};
  messageCount_ = previousMessageCount_ = 0;
  stillCount_ = 0;
  speed_ = heading_ = turnRate_ = sidewaysRate_ = 0.0f;
  velocity_ = TW3DVector{};
  heldCount_ = heldEntry_.Count();
  spellValue_ = -1;
  lastPicked_ = lastReleased_ = nullptr;
  pickOwner_ = 0;
  interface_ = owner;
}

void GInterfaceStatus::InitForPlayer(int32_t number, GInterface* owner) {
  Reset(owner);
  player_ = static_cast<uint8_t>(number & 7);
  leash_.Reset();
  leash_.SetStatus(this, number);
}

void GInterfaceStatus::Remove(bool deleteNow) {
  // Nothing reacts to a status that is gone.
  Reaction::RemoveAllFor(this);
  if (heldEntry_.GetHeld() != nullptr) PopHeld();
  interface_ = nullptr;
  GameThingWithPos::Remove(deleteNow);
}

Object* GInterfaceStatus::GetHeldObject() const { return heldCount_ != 0 ? heldEntry_.GetHeld() : nullptr; }

bool GInterfaceStatus::IsHandEmpty() const { return heldCount_ == 0 || heldEntry_.GetHeld() == nullptr; }

Object* GInterfaceStatus::GetHeldSpellSeed() const {
  Object* held = GetHeldObject();
  if (held == nullptr) return nullptr;
  const int32_t type = held->GetObjectType();
  return HandIsSpellSeed(held) != 0 || type == 3 || type == 10 ? held : nullptr;
}

bool GInterfaceStatus::HoldsAimedSpell() const {
  Object* seed = GetHeldSpellSeed();
  return seed != nullptr && HandSpellNeedsAiming(seed) != 0;
}

bool GInterfaceStatus::CanInteract() const { return IsHandEmpty() && (mapFlags & kStatusBusy) == 0; }

bool GInterfaceStatus::PushHeld(Object* object) {
  // A full entry refuses before the thing is touched: taking it out of the
  // map or its flight first would leave it nowhere.
  if (object == nullptr || heldEntry_.Count() != 0) return false;
  if ((object->mapFlags & kMapFlagInFlight) != 0) {
    // Out of its flight: the null throw list forgets it; a physics sink has
    // already been told by the flight's own catch. Its flight's reactions
    // (kind 9) end with it.
    HandThrowLanded(object);
    Reaction::RemoveFor(object, kFlightReactionKind);
    if (HandIsActive(object) == 0) return false;
  } else if (object->IsInMap() != 0) {
    object->RemoveFromMap();
  }
  // Whose influence held the place it was taken from.
  GPlayer* dominant = GetDominantPlayer(object->position, nullptr);
  if (heldEntry_.Add(object, this) == 0) return false;
  if (heldCount_ == 0) heldCount_ = 1;
  // Only the last status to pick a thing remembers picking it.
  ForEachOtherStatus(this, [object](GInterfaceStatus* other) {
    if (other->lastPicked_ == object) other->lastPicked_ = nullptr;
  });
  lastPicked_ = object;
  // Those of its reactions that nobody follows while it is held pause.
  Reaction::PauseWhileHeldFor(object);
  pickOwner_ = dominant != nullptr ? dominant->GetPlayerNumber() : 7;
  EmptyLocalGestureTrail();
  if (interface_ != nullptr) interface_->OnHeldChanged(object, true);
  return true;
}

Object* GInterfaceStatus::PopHeld() {
  Object* object = heldEntry_.Pop(this);
  if (object == nullptr) return nullptr;
  if (heldCount_ > 0) --heldCount_;
  EmptyLocalGestureTrail();
  ForEachOtherStatus(this, [object](GInterfaceStatus* other) {
    if (other->lastReleased_ == object) other->lastReleased_ = nullptr;
  });
  lastReleased_ = object;
  Reaction::SetActiveFor(object, 1);
  // The creature of the player that owns the place watches what is let go.
  object->NotifyMimicOfThrow();
  if (interface_ != nullptr) interface_->OnHeldChanged(object, false);
  return object;
}

void GInterfaceStatus::SetLocked(Object* object) {
  locked_ = object;
  lockedTurns_ = 0;
}

void GInterfaceStatus::SetSpellValue(int32_t value, int32_t turn) {
  spellValue_ = value;
  spellValueTurn_ = turn;
}

void GInterfaceStatus::SetHandAndCamera(const TW3DVector& land, const TW3DVector& hand, const TW3DVector& eye,
                                        const TW3DVector& focus, uint8_t time) {
  SetHandPosition(land, hand);
  SetCamera(eye, focus);
  handMessageTime_ = time;
}

void GInterfaceStatus::SetHandPosition(const TW3DVector& land, const TW3DVector& hand) {
  position = MapCoords(ToMap(land.x), ToMap(land.z), 0.0f);
  handPosition_ = hand;
  previousMessageCount_ = messageCount_;
  messageCount_ = 0;
  messageHandPoint_ = handPoint_;
}

GPlayer* GInterfaceStatus::GetPlayer() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(player_) : nullptr;
}

int GInterfaceStatus::PickUp(Object* object) {
  return interface_ != nullptr ? interface_->PickUpObject(object) : 0;
}

MapCoords GInterfaceStatus::GetHandPosition() const {
  return MapCoords(static_cast<int32_t>(std::lround(handPoint_.x * 6553.6f)),
                   static_cast<int32_t>(std::lround(handPoint_.z * 6553.6f)), 0.0f);
}

void GInterfaceStatus::GetHandView(float out[12]) const {
  out[0] = static_cast<float>(position.x) / 6553.6f;
  out[1] = position.height;
  out[2] = static_cast<float>(position.z) / 6553.6f;
  out[3] = handPoint_.x;
  out[4] = handPoint_.y;
  out[5] = handPoint_.z;
  const TW3DVector d = Sub(cameraFocus_, cameraEye_);
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f) {
    out[6] = d.x / length;
    out[7] = d.y / length;
    out[8] = d.z / length;
  }
  out[9] = velocity_.x;
  out[10] = velocity_.y;
  out[11] = velocity_.z;
}

void GInterfaceStatus::PlaceAtCitadel(const TW3DVector& templePosition) {
  handPoint_ = messageHandPoint_ = cameraFocus_ = templePosition;
  cameraEye_ = TW3DVector{templePosition.x, templePosition.y + 20.0f, templePosition.z + 20.0f};
}

void GInterfaceStatus::SetCamera(const TW3DVector& eye, const TW3DVector& focus) {
  cameraEye_ = eye;
  cameraFocus_ = focus;
}

void GInterfaceStatus::UpdateTurn(float millisecondsPerTurn) {
  leash_.UpdateTurn();
  // The hand's motion.
  const TW3DVector previousMove = move_;
  move_ = Sub(handPosition_, handPoint_);
  accumulated_.x += move_.x;
  accumulated_.y += move_.y;
  accumulated_.z += move_.z;
  if (Length(accumulated_) >= 1.0f) {
    stillCount_ = 0;
    accumulated_ = TW3DVector{};
  } else {
    ++stillCount_;
  }
  const float r = millisecondsPerTurn > 0.0f ? 1000.0f / millisecondsPerTurn : 10.0f;
  velocity_.x += (r * move_.x - velocity_.x) * 0.6f;
  velocity_.y += (r * move_.y - velocity_.y) * 0.6f;
  velocity_.z += (r * move_.z - velocity_.z) * 0.6f;
  float sideways = 0.0f;
  const float previousLength = std::sqrt(previousMove.x * previousMove.x + previousMove.z * previousMove.z);
  if (previousLength > 0.0f) {
    // The perpendicular of the previous move in the ground plane.
    sideways = (move_.x * -previousMove.z + move_.z * previousMove.x) / previousLength;
  }
  sidewaysRate_ += (r * r * sideways - sidewaysRate_) * 0.6f;
  speed_ = Length(velocity_);
  heading_ = MapAngleRadians(MapCoords(0, 0), MapCoords(ToMap(velocity_.x), ToMap(velocity_.z)));
  turnRate_ = speed_ > 0.0001f ? -(sidewaysRate_ / speed_) : 0.0f;
  // The held thing's shown point follows from the old hand point to the new
  // one over the coming turn (display only).
  StartHeldFollow(handPoint_, handPosition_, millisecondsPerTurn > 0.0f ? millisecondsPerTurn : 0.0f);
  handPoint_ = handPosition_;

  // The virtual influence follows the hand.
  virtualInfluence_.Update();

  // The lock.
  if (locked_ != nullptr) {
    ++lockedTurns_;
    // A creature stays locked wherever the hand goes; anything else only
    // while the hand is inside the player's influence.
    PlayerWorld* world = ThePlayerWorld();
    const bool outside = locked_->AsCreature() == nullptr && world != nullptr &&
                         world->InfluenceAt(player_, MapCoords(ToMap(handPoint_.x), ToMap(handPoint_.z), 0.0f)) <= 0.0f;
    if (HandIsActive(locked_) == 0 || outside || HandKeepsLock(locked_, this) != 1) {
      locked_ = nullptr;
      lockedTurns_ = 0;
      if (interface_ != nullptr) interface_->OnStatusLockEnded();
    }
  }
  ForgetInactive();
  // The held entry's own check (the held thing follows the hand; one that
  // may no longer stay is let go).
  if (heldEntry_.Update(this) != 0) HeldDropped();
}

void GInterfaceStatus::StartHeldFollow(const TW3DVector& previous, const TW3DVector& target, float duration) {
  heldFollow_.previous = previous;
  heldFollow_.target = target;
  heldFollow_.elapsed = 0.0f;
  heldFollow_.duration = duration;
}

TW3DVector GInterfaceStatus::AdvanceHeldFollow(float frameMs) {
  heldFollow_.elapsed += frameMs;
  const float d = heldFollow_.duration;
  if (!(d > 0.0f)) return heldFollow_.target;
  const float k = std::min(heldFollow_.elapsed, d) / d;
  const TW3DVector& a = heldFollow_.previous;
  const TW3DVector& b = heldFollow_.target;
  return TW3DVector{a.x + k * (b.x - a.x), a.y + k * (b.y - a.y), a.z + k * (b.z - a.z)};
}

bool UpdateHeldDisplay(Object* object, GInterfaceStatus* holder, const GInterfaceStatus* local, float frameMs) {
  if (object == nullptr || holder == nullptr || holder == local) return false;
  const TW3DVector point = holder->AdvanceHeldFollow(frameMs);
  DisplayObject* display = object->GetDisplayObject();
  if (display == nullptr) return false;
  // Snapped through map units and back, as every placed thing stands; shown
  // there on this machine only (the thing's shared matrix is the turn's).
  TW3DVector snapped{};
  MapCoords::FromWorldWithHeight(point).ToWorld(&snapped);
  const float scale = object->GetScale();
  DisplayMatrix shown;
  BuildPlacementMatrix(MapCoords(), 0.0f, scale == 0.0f ? 1.0f : scale, 0.0f, 0.0f, &shown);
  shown.t[0] = snapped.x;
  shown.t[1] = snapped.y;
  shown.t[2] = snapped.z;
  display->ShowInHand(shown);
  object->UpdateDisplayNow(false);
  return true;
}

bool UpdateHeldObjectDisplay(GInterfaceStatus* status, const GInterfaceStatus* local, float frameMs) {
  if (status == nullptr) return false;
  Object* held = status->GetHeldObject();
  if (held == nullptr || HandIsActive(held) == 0) return false;
  return UpdateHeldDisplay(held, status, local, frameMs);
}

void GInterfaceStatus::ForgetInactive() {
  if (lastPicked_ != nullptr && HandIsActive(lastPicked_) == 0) lastPicked_ = nullptr;
  if (lastReleased_ != nullptr && HandIsActive(lastReleased_) == 0) lastReleased_ = nullptr;
  Object* held = heldEntry_.GetHeld();
  if (held != nullptr && HandIsActive(held) == 0) {
    heldEntry_.Forget();
    HeldDropped();
  }
}

void GInterfaceStatus::EmptyLocalGestureTrail() {
  // The trail is this machine's pointer: the interface's driver empties it.
  if (interface_ != nullptr) interface_->OnHeldStackChanged();
}

void GInterfaceStatus::HeldDropped() {
  heldCount_ = heldEntry_.Count();
  if (interface_ != nullptr) interface_->OnHeldChanged(nullptr, false);
}

void GInterfaceStatus::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  const bool reading = ar.Reading();
  ar.Constant(kInterfaceStatusMarker);
  ar.Field(player_);
  if (reading) player_ = static_cast<uint8_t>(player_ & 7);
  ar.Field(lockedTurns_);
  uint8_t motion[kHandMotionRecordSize] = {};
  if (!reading) motion_.Write(motion);
  ar.Bytes(motion, sizeof motion);
  if (reading) motion_.Read(motion);
  // The held entry: its own record (class, index, fields) written in place.
  if (ar.Writing()) {
    heldEntry_.Tidy();
    heldEntry_.Save(ar.File());
  } else if (reading) {
    int32_t entryType = 0, entryIndex = 0;
    ar.Field(entryType);
    ar.Field(entryIndex);
    if (!ar.Ok()) return;
    if (entryType != kMagicHandSaveType) {
      ar.Fail("an interface status's held entry is not a held-entry record");
      return;
    }
    if (heldEntry_.Load(ar.File()) == 0) return;
  } else {
    heldEntry_.Archive(ar);
  }
  ar.Field(heldCount_);
  if (!ar.Ok()) return;
  if (reading && heldCount_ > 1) {
    ar.Fail("an interface status's held count is above 1");
    return;
  }
  if (!ar.Hashing()) {
    uint8_t reserved[8] = {};
    ar.Bytes(reserved, sizeof reserved);
  }
  ar.Field(lockedApplyTime_);
  ar.Field(stillCount_);
  ar.Vector(handPosition_);
  ar.Vector(cameraEye_);
  ar.Vector(cameraFocus_);
  ar.Vector(handPoint_);
  ar.Vector(move_);
  ar.Field(speed_);
  ar.Field(heading_);
  ar.Field(turnRate_);
  ar.Vector(velocity_);
  ar.Field(sidewaysRate_);
  ar.FieldAs<int32_t>(handMessageTime_);
  // The interface: its owner sets it again on a load.
  GameThing* owner = interface_;
  ar.Thing(owner);
  if (ar.Since(kSaveFormatCreatureHand)) {
    // The leash: its record written here, read back into this status's own.
    GameThing* leash = &leash_;
    ar.Thing(leash);
    if (reading && ar.Ok() && leash != &leash_) {
      ar.Fail("an interface status's leash is not its own");
      return;
    }
  } else {
    ar.UnusedThing();  // the leash, written by no older game
  }
  ar.Field(spellValue_);
  ar.Field(spellValueTurn_);
}

void GInterfaceStatus::SaveInstanceIndex(GameOSFile* file) { file->Save4(static_cast<int32_t>(player_)); }
