// The places a town's villagers look for: the workshop to bring wood to.
#include "game/core/kernel/gameutil.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"

namespace {

// A workshop's need of wood for its next scaffold, and whether a built one
// still takes wood.
float WorkshopWoodNeed(Abode* abode) {
  auto* w = dynamic_cast<Workshop*>(abode);
  return w != nullptr ? w->GetWoodNeed() : 0.0f;
}
bool WorkshopReady(Abode* abode) {
  auto* w = dynamic_cast<Workshop*>(abode);
  return w != nullptr && w->IsBuilt() != 0 && w->WantsWood();
}

}  // namespace

Abode* Town::FindBestWorkshop(const MapCoords& from, bool weighByNeed, bool onlyReady, float* score) {
  Abode* best = nullptr;
  float bestScore = 0.0f;
  for (GameThing* thing : workshops) {
    auto* workshop = dynamic_cast<Workshop*>(thing);
    if (workshop == nullptr || (workshop->flags & kThingRemoved) != 0) continue;
    if (onlyReady && !WorkshopReady(workshop)) continue;
    float s = ResponseCurveFalloff(from.Distance(workshop->position), 500.0f);
    if (weighByNeed) s *= WorkshopWoodNeed(workshop);
    if (s > bestScore) {
      best = workshop;
      bestScore = s;
    }
  }
  if (score != nullptr) *score = bestScore;
  return best;
}
