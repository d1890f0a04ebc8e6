/*
 * Keeps engine lantern lights in step with the game's street lantern list, using a table of
 * lantern and light pairs held per game. Sync first drops the pairs whose lantern is no longer
 * listed, then adds lights for lanterns not yet in the table. Clear and the table's destructor
 * destroy what is left.
 */
#include "game/world/display/lanternlights.h"

#include <vector>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/globallists.h"
#include "game/world/things/streetlantern.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/maths/vector.h"

namespace {

struct Light {
  const GameThing* lantern = nullptr;
  TW3DLantern* light = nullptr;
};

struct Lights {
  std::vector<Light> lights;
  ~Lights() {
    for (Light& l : lights) TW3DLantern::Destroy(l.light);
  }
};

const PerGame<Lights> kLights;

// The kept pointer is only compared; flags are read through the list's own node, so a stale
// pointer is never followed.
bool Listed(const GameThing* lantern) {
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLantern].head; n != nullptr; n = n->next)
    if (n->thing == lantern && (n->thing->flags & kThingRemoved) == 0) return true;
  return false;
}

}  // namespace

namespace LanternLights {

void Sync() {
  std::vector<Light>& lights = kLights->lights;
  // Runs backwards so that erasing an entry shifts only entries already checked.
  for (size_t i = lights.size(); i-- > 0;)
    if (!Listed(lights[i].lantern)) {
      TW3DLantern::Destroy(lights[i].light);
      lights.erase(lights.begin() + static_cast<std::ptrdiff_t>(i));
    }
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLantern].head; n != nullptr; n = n->next) {
    auto* lantern = static_cast<GStreetLantern*>(n->thing);
    if ((lantern->flags & kThingRemoved) != 0) continue;
    bool known = false;
    for (const Light& l : lights) known = known || l.lantern == lantern;
    if (known) continue;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    // A lantern with no position, or whose light fails to be made, is not recorded, so the next
    // call tries again.
    if (lantern->GetWorldPosition(&at) == 0) continue;
    TW3DLantern* light = TW3DLantern::Create(at, lantern->kind);
    if (light != nullptr) lights.push_back({lantern, light});
  }
}

int32_t Count() { return static_cast<int32_t>(kLights->lights.size()); }

void Clear() {
  for (Light& l : kLights->lights) TW3DLantern::Destroy(l.light);
  kLights->lights.clear();
}

}  // namespace LanternLights
