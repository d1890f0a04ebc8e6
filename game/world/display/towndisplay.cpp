/*
 * Refreshes and draws the town visuals of a frame in three passes: the towns' flags, workshop
 * needs and centre statues, then the spell icons of their worship sites, then each temple's prayer
 * rings and site needs. Flags and need visuals are offered to the submit callback, and only when
 * their size is above 0. The callback may be null, in which case the displays still advance but
 * are not submitted.
 */
#include "game/world/display/towndisplay.h"

#include <algorithm>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/display/spellicondisplay.h"

#include "game/world/people/people.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/abode.h"

namespace TownDisplay {

void DrawPrayerRing(WorshipSite* site, uint32_t frameMs) {
  WorshipTotem* totem = site->totem;
  if (totem == nullptr || (totem->flags & kThingRemoved) != 0) return;
  // Runs before the ring is read, so the band below is filled from the updated ring. It takes
  // seconds (16 ms is 0.016), while the ring's Draw takes milliseconds.
  totem->UpdateRing(CurrentGame().World().PlayerColour(site->PlayerNumber()),
                    static_cast<float>(frameMs) * 0.001f);
  const PrayerRing& ring = totem->ring;
  RingDisplay::Band band;
  band.points = ring.points;
  band.count = PrayerRing::kPoints;
  band.colour = ring.colour;
  // The names differ on the two sides: the ring's lift goes to the band's expansion, and its width
  // to the band's height.
  band.expansion = ring.lift;
  band.height = ring.width;
  band.fill = ring.fill;
  band.scroll = ring.scroll;
  RingDisplay::Draw(totem, band, static_cast<int32_t>(frameMs));
}

void DrawFrame(uint32_t frameMs, const TW3DVector& eye, bool (*submit)(Object* object)) {
  People* people = BoundPeople();
  // With no people bound the temple pass is skipped too, not just the towns.
  if (people == nullptr) return;
  const float seconds = static_cast<float>(frameMs) * 0.001f;
  for (Town* town : people->towns) {
    if (town == nullptr || (town->flags & kThingRemoved) != 0) continue;
    town->DrawDesireFlags(seconds, &eye);
    if (submit != nullptr)
      for (TownDesireFlags* flag : town->desireFlags)
        if (flag != nullptr && (flag->flags & kThingRemoved) == 0 && flag->DrawnSize() > 0.0f) submit(flag);
    for (GameThing* thing : town->workshops) {
      // The cast gives null for a null entry or another kind of thing, and the null display that
      // follows from it skips the entry.
      auto* w = dynamic_cast<Workshop*>(thing);
      ShowNeedsVisuals* v = w != nullptr ? w->woodNeedDisplay : nullptr;
      if (v == nullptr || (v->flags & kThingRemoved) != 0 || !w->ShowsNeeds()) continue;
      // Animate stands first in the condition so that it runs even when there is no callback.
      if (v->Animate(0, seconds, &eye) > 0.0f && submit != nullptr) submit(v);
    }
    auto* centre = dynamic_cast<TownCentre*>(town->centre);
    if (centre != nullptr && centre->statue != nullptr) centre->statue->UpdateDisplay();
  }
  // The charge rings of the icons of each town's worship site (each site once).
  SpellIconDisplay::AdvancePulseClock(frameMs, false);
  // Sites already handled in this frame. Towns may share a site, and drawing its icons again would
  // pass them the same frame time twice.
  std::vector<WorshipSite*> sites;
  for (Town* town : people->towns) {
    WorshipSite* site = town != nullptr && (town->flags & kThingRemoved) == 0 ? town->worshipSite : nullptr;
    if (site == nullptr || (site->flags & kThingRemoved) != 0) continue;
    if (std::find(sites.begin(), sites.end(), site) != sites.end()) continue;
    sites.push_back(site);
    SpellIconDisplay::DrawSiteIcons(site, frameMs);
  }
  // Each worship site's needs beside its totem.
  if (Temples* temples = BoundTemples()) {
    for (int32_t p = 0; p < kTemplePlayers; ++p) {
      Citadel* temple = temples->Of(p);
      if (temple == nullptr) continue;
      for (WorshipSite* site : temple->worshipSites) {
        if (site != nullptr && (site->flags & kThingRemoved) == 0) DrawPrayerRing(site, frameMs);
        ShowNeeds* needs = site != nullptr ? site->needs : nullptr;
        if (needs == nullptr || (needs->flags & kThingRemoved) != 0) continue;
        // Drawn before the sizes are tested, so the visuals submitted are chosen after this
        // frame's refresh.
        needs->Draw(seconds, &eye);
        if (submit != nullptr)
          for (ShowNeedsVisuals* v : needs->visuals)
            if (v != nullptr && (v->flags & kThingRemoved) == 0 && v->drawnSize > 0.0f) submit(v);
      }
    }
  }
}

}  // namespace TownDisplay
