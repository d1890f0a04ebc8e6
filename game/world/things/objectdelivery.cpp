// Delivery: a store, workshop or worship site takes a delivered thing in.
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/physicsobject.h"

namespace {

// The four delivery samples follow one another game-wide: 156, 157, 158, 155, ...
constexpr int32_t kDeliverySampleBase = 155;
constexpr int32_t kDeliverySampleBank = 1;
struct DeliveryState {
  int32_t deliveryCounter = 0;
};
const PerGame<DeliveryState> kPerGame;

}  // namespace

void ResetDeliverySounds() { kPerGame->deliveryCounter = 0; }

void Object::AbsorbObject(Object* thing, GameThing* giver) {
  auto& own = *kPerGame;
  if (thing == nullptr) return;
  const int32_t kind = thing->GetResourceKind();
  const float amount = thing->GetResourceAmount();
  // The giver is recorded only when AddResource returns nonzero; after a zero, or with no giver,
  // the thing is still consumed below.
  if (AddResource(kind, amount) != 0 && giver != nullptr) {
    CurrentGame().Towns().RecordGiver(this, giver);
    CurrentGame().Help().DeliveryGuidance(this, giver);
  }
  if (kind == 1 && thing->SuppressesDeliverySound() == 0) {
    // The counter steps before it is used, so after a reset to 0 the first sample is 156, and 3
    // wraps to 0 for 155. Other kinds and suppressed things leave it where it was.
    own.deliveryCounter = (own.deliveryCounter + 1) % 4;
    CurrentGame().Sound().PlaySampleAtThing(kDeliverySampleBank, kDeliverySampleBase + own.deliveryCounter, thing);
  }
  // The sound and the fading copy both take the thing as their source, so Remove has to come last.
  CurrentGame().Display().AddFadingCopy(thing);
  thing->Remove(false);
}
