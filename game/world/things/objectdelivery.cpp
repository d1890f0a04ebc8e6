// Delivery: a store, workshop or worship site takes a delivered thing in.
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/physicsobject.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"

namespace {

// The four delivery samples follow one another game-wide: 156, 157, 158, 155, ...
constexpr int32_t kDeliverySampleBase = 155;
constexpr int32_t kDeliverySampleBank = 1;
int32_t g_deliveryCounter = 0;

}  // namespace

void ResetDeliverySounds() { g_deliveryCounter = 0; }

void Object::AbsorbObject(Object* thing, GameThing* giver) {
  if (thing == nullptr) return;
  const int32_t kind = thing->GetResourceKind();
  const float amount = thing->GetResourceAmount();
  if (AddResource(kind, amount) != 0 && giver != nullptr) {
    CurrentGame().Towns().RecordGiver(this, giver);
    CurrentGame().Help().DeliveryGuidance(this, giver);
  }
  if (kind == 1 && thing->SuppressesDeliverySound() == 0) {
    g_deliveryCounter = (g_deliveryCounter + 1) % 4;
    CurrentGame().Sound().PlaySampleAtThing(kDeliverySampleBank, kDeliverySampleBase + g_deliveryCounter, thing);
  }
  CurrentGame().Display().AddFadingCopy(thing);
  thing->Remove(false);
}
