#include "game/particles/display/town_belief_frame.h"

#include <algorithm>
#include <vector>

#include "game/particles/display/drawing.h"
#include "game/particles/display/local_link.h"
#include "game/particles/game_link.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/rules/town_belief_rules.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"

namespace {

struct Display {
  TownCentre* centre = nullptr;
  RZPSysInterface* effect = nullptr;
};

std::vector<Display>& Displays() {
  static std::vector<Display> displays;
  return displays;
}

void Release(Display& d) {
  delete d.effect;
  d.effect = nullptr;
}

// A centre that shows belief: still standing, joined to a town, with its
// statue.
bool Shows(TownCentre* centre) {
  return centre->IsActive() == 1 && (centre->flags & kThingRemoved) == 0 && centre->GetTown() != nullptr &&
         centre->statue != nullptr;
}

std::vector<TownCentre*> ListedCentres() {
  GlobalGameLists& lists = TheGlobalLists();
  std::vector<GameThing*> things(static_cast<std::size_t>(lists.Count(kGlobalListTownCentre)));
  things.resize(static_cast<std::size_t>(
      lists.Collect(kGlobalListTownCentre, things.data(), static_cast<int32_t>(things.size()))));
  std::vector<TownCentre*> centres;
  for (GameThing* t : things)
    if (auto* c = dynamic_cast<TownCentre*>(t)) centres.push_back(c);
  return centres;
}

}  // namespace

void UpdateTownBeliefDisplaysFrame() {
  std::vector<Display>& displays = Displays();
  const std::vector<TownCentre*> centres = ListedCentres();
  // A display whose centre left the list is let go without asking the
  // centre anything: it may be gone.
  for (Display& d : displays) {
    const bool listed = std::find(centres.begin(), centres.end(), d.centre) != centres.end();
    if (!listed || !Shows(d.centre)) Release(d);
  }
  displays.erase(std::remove_if(displays.begin(), displays.end(), [](const Display& d) { return d.effect == nullptr; }),
                 displays.end());
  // The list's order (newest first) for the new ones.
  for (TownCentre* centre : centres) {
    if (!Shows(centre) || TownBeliefDisplayOf(centre) != nullptr) continue;
    const TW3DVector origin{0, 0, 0};
    RZPSysInterface* effect = RZPSysInterface::Create(nullptr, kTownBeliefEffect, &origin, &origin, 1.0f, 0);
    if (effect == nullptr) continue;
    effect->AddTargetObject(centre);
    displays.push_back({centre, effect});
  }

  const int32_t ms = PSysGame().IsPaused() ? 0 : PSysLocal().FrameMilliseconds();
  TW3DVector eye{0, 0, 0};
  const bool hasEye = PSysLocal().CameraPosition(&eye);
  SetTownBeliefEye(hasEye ? &eye : nullptr);
  for (Display& d : displays) {
    if (ms > 0) {
      PSysUpdateParams params;
      if (d.effect->Update(&params, static_cast<uint32_t>(ms)) == kPSysFinished) {
        Release(d);
        continue;
      }
    }
    DrawEffectCurrent(d.effect, true);
  }
  SetTownBeliefEye(nullptr);
  displays.erase(std::remove_if(displays.begin(), displays.end(), [](const Display& d) { return d.effect == nullptr; }),
                 displays.end());
}

void DeleteTownBeliefDisplays() {
  for (Display& d : Displays()) Release(d);
  Displays().clear();
}

int32_t TownBeliefDisplayCount() { return static_cast<int32_t>(Displays().size()); }

RZPSysInterface* TownBeliefDisplayOf(const TownCentre* centre) {
  for (const Display& d : Displays())
    if (d.centre == centre) return d.effect;
  return nullptr;
}
