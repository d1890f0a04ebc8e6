#include "game/player/magichand.h"

#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

int32_t ToMap(float world) { return static_cast<int32_t>(std::lround(world * 6553.6f)); }

// The thing stops being held: its mark cleared and its release hook told;
// no hand shows it any more, on any machine.
void LetGo(Object* thing) {
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kHandFlagHeld);
  thing->SetInHand(false);
  if (DisplayObject* display = thing->GetDisplayObject()) display->ClearHandShown();
}

}  // namespace

int GMagicHand::Add(Object* thing, GInterfaceStatus* status) {
  if (thing == nullptr || count_ != 0) return 0;
  held_[0] = thing;
  count_ = 1;
  const TW3DVector& hand = status->HandPoint();
  thing->position = MapCoords(ToMap(hand.x), ToMap(hand.z), 0.0f);
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kHandFlagHeld);
  thing->SetInHand(true);
  // The thing is told its holder (an artifact leaves its town).
  thing->PickedUp(status->GetPlayer());
  return 1;
}

Object* GMagicHand::Pop(GInterfaceStatus* /*status*/) {
  if (count_ == 0) return nullptr;
  Object* thing = held_[0];
  count_ = 0;
  held_[0] = nullptr;
  if (thing != nullptr) LetGo(thing);
  return thing;
}

int GMagicHand::Release(Object* thing, GInterfaceStatus* status) {
  if (thing == nullptr || count_ == 0 || held_[0] != thing) return 0;
  Pop(status);
  return 1;
}

int GMagicHand::DropInvalid(GInterfaceStatus* status) {
  if (count_ == 0 || held_[0] == nullptr) return 0;
  if (HandCanStayInHand(held_[0]) != 0) return 0;
  Pop(status);
  return 1;
}

int GMagicHand::Update(GInterfaceStatus* status) {
  if (count_ == 0 || held_[0] == nullptr) return 0;
  Object* thing = held_[0];
  // The thing rides with the hand: x and z under it, the height above the
  // ground there.
  thing->position.SetFromWorld(status->HandPoint());
  if (HandUpdateInHand(thing, status) != 1 || HandIsActive(thing) != 1) return DropInvalid(status);
  return 0;
}

void GMagicHand::Tidy() {
  if (count_ == 0) held_[0] = nullptr;
}

void GMagicHand::Forget() {
  count_ = 0;
  held_[0] = nullptr;
}

void GMagicHand::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  uint8_t count = count_;
  Object* thing = count_ != 0 ? held_[0] : nullptr;  // an empty entry holds none
  ar.Field(count);
  ar.Thing(thing);
  if (!ar.Reading() || !ar.Ok()) return;
  if (count > 1) {
    ar.Fail("a held entry counts more than one thing");
    return;
  }
  if ((count != 0) != (thing != nullptr)) {
    ar.Fail("a held entry's count disagrees with the thing it holds");
    return;
  }
  count_ = count;
  held_[0] = thing;
}

