// The storage pit's piles: a food pot at its front and five wood piles in a
// row along its side, each a pile whose container is the pit, so what the
// hand takes from them or spills onto them is the pit's own stock.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/pot.h"

namespace {

// Where a pile stands: at the pit's rim, turned with the pit.
MapCoords PilePlace(StoragePit& pit, float side, float along) {
  const float a = pit.GetAngle();
  const float c = GameCos(a), s = GameSin(a);
  // Map units are 16.16 fixed point of tenths of world units (x 6553.6).
  constexpr float kUnits = 6553.6f;
  const float dx = (c * side - s * along) * kUnits;
  const float dz = (s * side + c * along) * kUnits;
  return MapCoords(pit.position.x + static_cast<int32_t>(dx), pit.position.z + static_cast<int32_t>(dz), 0.0f);
}

bool IsLivePile(Pot* pile) { return pile != nullptr && (pile->flags & kThingRemoved) == 0 && pile->IsActive() != 0; }

}  // namespace

StoragePit* StoragePit::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                               float progress, int startAsSite) {
  auto* pit = new (__FILE__, __LINE__) StoragePit(at, record, home, angle, scale, progress, startAsSite);
  if (pit == nullptr) return nullptr;
  pit->InitDisplay(at);
  pit->CreatePiles();
  return pit;
}

int StoragePit::AddResource(int32_t kind, float amount) {
  if ((kind == 1 || kind == -2) && buildingSite != nullptr) {
    buildingSite->AddResource(1, amount);
    return 1;
  }
  return Abode::AddResource(kind, amount);
}

Pot* StoragePit::GetPile(int32_t kind, int32_t n) {
  Pot* pile = kind == 0 ? (n == 0 ? foodPot : nullptr) : (n >= 0 && n < kWoodPiles ? woodPiles[n] : nullptr);
  return IsLivePile(pile) ? pile : nullptr;
}

void StoragePit::CreatePiles() {
  if ((flags & kThingRemoved) != 0) return;
  const float r = std::max(1.0f, GetRadius());
  auto make = [&](int32_t entry, const MapCoords& at) -> Pot* {
    Pot* pile = Pot::Create(at, entry, 0.0f, nullptr, nullptr, 0, GetAngle(), 1.0f, false);
    if (pile != nullptr) pile->SetContainer(this);
    return pile;
  };
  if (!IsLivePile(foodPot)) foodPot = make(kPotStoreFood, PilePlace(*this, 0.0f, r + 1.0f));
  for (int32_t n = 0; n < kWoodPiles; ++n)
    if (!IsLivePile(woodPiles[n]))
      woodPiles[n] = make(kPotStoreWoodFirst + n, PilePlace(*this, r + 1.0f, 1.5f * static_cast<float>(n - 2)));
  RefreshPiles();
}

void StoragePit::RefreshPiles() {
  // The piles show the stock: the food pot all the food, each wood pile its
  // share in order (the first fills first).
  if (Pot* pot = GetPile(0, 0)) {
    pot->amount = static_cast<uint32_t>(std::clamp(stock[0], 0.0f, pot->Capacity()));
    pot->UpdateSize();
  }
  float wood = std::max(stock[1], 0.0f);
  for (int32_t n = 0; n < kWoodPiles; ++n) {
    Pot* pile = GetPile(1, n);
    if (pile == nullptr) continue;
    const float share = std::min(wood, pile->Capacity());
    wood -= share;
    pile->amount = static_cast<uint32_t>(share);
    pile->UpdateSize();
  }
}

int StoragePit::ProcessTurn() {
  const int result = Abode::ProcessTurn();
  if ((flags & kThingRemoved) == 0) RefreshPiles();
  return result;
}

void StoragePit::OnAttachedRemoved(GameThing* thing) {
  if (thing == foodPot) foodPot = nullptr;
  for (Pot*& pile : woodPiles)
    if (thing == pile) pile = nullptr;
}

void StoragePit::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Pot* piles[1 + kWoodPiles] = {foodPot, woodPiles[0], woodPiles[1], woodPiles[2], woodPiles[3], woodPiles[4]};
  foodPot = nullptr;
  for (Pot*& pile : woodPiles) pile = nullptr;
  for (Pot* pile : piles)
    if (IsLivePile(pile)) {
      pile->SetContainer(nullptr);
      pile->amount = 0;
      pile->Remove(false);
    }
  Abode::Remove(deleteNow);
}

void StoragePit::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  if (!ar.Since(kSaveFormatPiles)) return;
  ar.Thing(foodPot);
  for (Pot*& pile : woodPiles) ar.Thing(pile);
}
