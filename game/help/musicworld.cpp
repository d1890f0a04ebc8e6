#include "game/help/musicworld.h"

#include <cmath>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/townsearch.h"

bool MusicTempleChant(Citadel* temple, const TW3DVector& eye, MusicSituation* s) {
  if (temple == nullptr) return false;
  const MapCoords at = MapCoords::FromWorldWithHeight(eye);
  WorshipSite* best = nullptr;
  float bestDistance = kWorshipChantSiteRange;
  for (WorshipSite* site : temple->worshipSites) {
    // A site no one worships at has no one to sing.
    if (site == nullptr || (site->flags & kThingRemoved) != 0 || site->IsActive() == 0 || site->worshippers.empty())
      continue;
    const float d = at.Distance(site->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = site;
    }
  }
  if (best == nullptr) return false;
  const MapCoords totem = best->GetTotemPos();
  // A camera high over the site (or below a cliff's foot) hears nothing of it.
  if (!(std::fabs(eye.y - LandscapeHeightAt(totem.x, totem.z)) < kWorshipChantHeight)) return false;
  s->worship = true;
  s->worshipTribe = best->tribe;
  s->worshipCount = static_cast<int32_t>(best->worshippers.size());
  totem.ToWorld(&s->worshipAt);
  return true;
}

bool MusicWorshipChant(const TW3DVector& eye, MusicSituation* s) {
  GameThingWithPos* nearest = GetNearestCitadel(MapCoords::FromWorldWithHeight(eye), kWorshipChantTempleRange);
  return MusicTempleChant(dynamic_cast<Citadel*>(nearest), eye, s);
}
