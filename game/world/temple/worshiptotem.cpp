#include "game/world/temple/worshiptotem.h"

#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/groupbehaviour.h"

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

float WorshipTotem::GetEffectStrength() const { return site != nullptr ? site->prayerReserve * 0.00009090909f : 1.0f; }

float WorshipTotem::GetFoodNeed() const {
  if (site == nullptr || site->dance == nullptr) return 0.0f;
  const float need = site->GetDanceFoodNeed();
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
  return n != 0 ? std::min(1.0f, sum / static_cast<float>(n)) : 0.0f;
}

float WorshipTotem::GetWorshipperNeed() const {
  if (site == nullptr || site->dance == nullptr) return 0.0f;
  const uint32_t missing = static_cast<uint32_t>(site->worshipperCount - site->GetDancerCount());
  return std::min(1.0f, static_cast<float>(missing) * 0.01f);
}

float WorshipTotem::GetRingFill() const {
  if (site == nullptr || site->prayerReserve <= 0.0f) return 0.0f;
  const float most = site->GetMaxReserve();
  return most > 0.0f ? std::min(1.0f, site->prayerReserve / most) : 1.0f;
}
