/*
 * Builds the totem at a worship site's dance point, ties its removal to the site's, and turns the
 * site's live state into need levels and the prayer ring. The totem keeps no prayer or worshipper
 * figures of its own: the getters read through the site pointer and answer a fixed value when it
 * is null. The frame drives UpdateRing, which reads the site and writes only the ring.
 */
#include "game/world/temple/worshiptotem.h"

#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/groupbehaviour.h"

// Reads the owner's record, temple, angle and scale directly, so the owner must not be null;
// Create checks that. Progress starts at 0, and the last argument carries over whether the owner
// is still under construction.
WorshipTotem::WorshipTotem(WorshipSite* owner, const MapCoords& at)
    : CitadelPart(at, owner->info, owner->citadel, owner->angle, owner->scale, 0.0f,
                  (owner->stateFlags & kFixedUnderConstruction) != 0 ? 1 : 0),
      site(owner) {}

WorshipTotem* WorshipTotem::Create(WorshipSite* owner) {
  if (owner == nullptr) return nullptr;
  const MapCoords at = owner->GetTotemPos();
  auto* totem = new (__FILE__, __LINE__) WorshipTotem(owner, at);
  if (totem == nullptr) return nullptr;
  owner->needs = ShowNeeds::Create(totem);
  totem->InitDisplay(at);
  return totem;
}

int32_t WorshipTotem::GetMeshIndex() {
  auto* record = dynamic_cast<GWorshipSiteInfo*>(info);
  return record != nullptr ? record->TotemMesh() : 0;
}

// Both links are cut before the owner's Remove runs, so that call finds no totem to remove in
// turn. An owner already flagged as removed is left alone.
void WorshipTotem::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  WorshipSite* owner = site;
  site = nullptr;
  if (owner != nullptr && (owner->flags & kThingRemoved) == 0) {
    owner->totem = nullptr;
    owner->Remove(false);
  }
  CitadelPart::Remove(deleteNow);
}

void WorshipTotem::Archive(GameArchive& ar) {
  CitadelPart::Archive(ar);
  ar.Field(attachedPen);
  ar.Thing(site);
}

// Not clamped: a reserve of 5500 gives 0.5 and one of 22000 gives 2.
float WorshipTotem::GetEffectStrength() const { return site != nullptr ? site->prayerReserve * 0.00009090909f : 1.0f; }

float WorshipTotem::GetFoodNeed() const {
  if (site == nullptr || site->dance == nullptr) return 0.0f;
  const float need = site->GetDanceFoodNeed();
  // The small term keeps the division defined when nothing is needed: need 0 with food 0 gives a
  // ratio of 1 and so no need. A need of 10 with 4 held gives about 0.6.
  return 1.0f - std::min(1.0f, (site->GetFoodAvailable() + 0.0001f) / (need + 0.0001f));
}

float WorshipTotem::GetRestNeed() const {
  if (site == nullptr || site->dance == nullptr) return 0.0f;
  float sum = 0.0f;
  int32_t n = 0;
  for (DanceGroup* g : site->dance->groups)
    for (Living* l : g->members) {
      sum += 1.0f - l->life;
      ++n;
    }
  // The mean of the dancers' lost life: lives of 0.5 and 0.9 give (0.5 + 0.1) / 2 = 0.3.
  return n != 0 ? std::min(1.0f, sum / static_cast<float>(n)) : 0.0f;
}

float WorshipTotem::GetWorshipperNeed() const {
  if (site == nullptr || site->dance == nullptr) return 0.0f;
  const uint32_t missing = static_cast<uint32_t>(site->worshipperCount - site->GetDancerCount());
  // Full need is reached at 100 worshippers not dancing; 30 registered with 5 dancing gives 0.25.
  return std::min(1.0f, static_cast<float>(missing) * 0.01f);
}

float WorshipTotem::GetRingFill() const {
  if (site == nullptr || site->prayerReserve <= 0.0f) return 0.0f;
  const float most = site->GetMaxReserve();
  // A positive reserve with no positive maximum shows as a full ring.
  return most > 0.0f ? std::min(1.0f, site->prayerReserve / most) : 1.0f;
}

void WorshipTotem::UpdateRing(uint32_t colour, float frameSeconds) {
  if (site == nullptr) return;
  MapCoords point = site->position;
  site->GetAttachmentPoint(8, &point);
  // 65536 map units are 10 world units, so 32768 becomes 5.
  const float cx = static_cast<float>(point.x) * (10.0f / 65536.0f);
  const float cz = static_cast<float>(point.z) * (10.0f / 65536.0f);
  const float cy = LandscapeHeightAt(point.x, point.z) + point.height;
  ring.fill = GetRingFill();
  // The points are laid once; later calls change only fill, colour, scroll and time.
  if (!ring.built) {
    // Ten points, the last on the first, so that the band closes.
    for (int32_t l = 0; l < PrayerRing::kPoints; ++l) {
      float sn = 0.0f, cs = 1.0f;
      GameSinCos(static_cast<float>(l) * 6.2831855f / 9.0f, &sn, &cs);
      ring.points[l][0] = cx + 3.0f * cs;
      ring.points[l][1] = cy;
      ring.points[l][2] = cz + 3.0f * sn;
    }
    ring.lift = 1.5f;
    ring.width = 10.0f;
    ring.built = true;
  }
  uint32_t shown = colour & 0x00FFFFFFu;
  if (site->overload > 0.0f) {
    // The pulse darkens each channel in whole numbers: level 0.5 gives p = 127, so a channel of
    // 200 becomes 200 * 127 / 256 = 99.
    const auto p = static_cast<uint32_t>(site->pulseLevel * 255.0f);
    const uint32_t r = ((shown >> 16) & 0xFFu) * p / 256u;
    const uint32_t g = ((shown >> 8) & 0xFFu) * p / 256u;
    const uint32_t b = (shown & 0xFFu) * p / 256u;
    shown = (r << 16) | (g << 8) | b;
  }
  ring.colour = shown;
  ring.scroll = -site->overload;
  ring.seconds += frameSeconds;
}
