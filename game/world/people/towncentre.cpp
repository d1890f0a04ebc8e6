// The town centre: the building at the heart of a town, with the spell
// icons of its town's spells standing round it, its joining and leaving of
// the town, its life and its saved record.
#include <cstdio>
#include <string>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/townspellicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/objectdisplay.h"

namespace {

// Without points of its mesh (our meshes name none), the six places stand
// on a ring this far out (world units), a sixth of a turn apart, turned with
// the centre.
constexpr float kIconRing = 14.0f;
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
constexpr float kTurn = 6.2831853f;

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// The icon leaves its place and, unless it is already going, the world.
void TakeOffPlace(TownCentreSpellIcon*& place) {
  TownCentreSpellIcon* gone = place;
  place = nullptr;
  gone->centre = nullptr;
  if (IsLive(gone)) gone->Remove(false);
}

}  // namespace

TownCentre::TownCentre(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
                       float progress, int startAsSite)
    : Abode(at, record, home, newAngle, newScale, progress, startAsSite) {
  TheGlobalLists().nodes[kGlobalListTownCentre].PushFront(this);
}

// ---- its spell icons ----

TownCentreSpellIcon* TownCentre::IconOfSeed(int32_t seedKind) const {
  for (TownCentreSpellIcon* icon : icons)
    if (icon != nullptr && icon->seedKind == seedKind) return icon;
  return nullptr;
}

int TownCentre::AddSpellIcon(int32_t seedKind) {
  if (seedKind < 0 || seedKind >= kSpellSeedInfoCount || IconOfSeed(seedKind) != nullptr) return 0;
  for (int32_t p = 0; p < kIconPlaces; ++p) {
    if (icons[p] != nullptr) continue;
    MapCoords at;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    float facing = GetAngle();
    if (display != nullptr && GetPartPlacement(display, p, &a, &b, &c, &at) != 0) {
      facing = b;
    } else {
      // The place's point of the ring, turned with the centre.
      const float turn = GetAngle() + static_cast<float>(p) * kTurn / static_cast<float>(kIconPlaces);
      const float reach = kIconRing * GetScale() * kMapUnitsPerWorldUnit;
      at = position;
      at.x += static_cast<int32_t>(GameCos(turn) * reach);
      at.z += static_cast<int32_t>(GameSin(turn) * reach);
      facing = turn;
    }
    icons[p] = TownCentreSpellIcon::Create(at, SpellIconInfoTable(), facing, seedKind, this, GetScale());
    return icons[p] != nullptr ? 1 : 0;
  }
  return 0;
}

void TownCentre::SetPowerUp(int32_t seedKind, int32_t n) {
  TownCentreSpellIcon* icon = IconOfSeed(seedKind);
  if (icon != nullptr && n >= 0 && n < TownCentreSpellIcon::kPowerUps) icon->powerUps[n] = 1;
}

void TownCentre::ClearPowerUp(int32_t seedKind, int32_t n) {
  TownCentreSpellIcon* icon = IconOfSeed(seedKind);
  if (icon != nullptr && n >= 0 && n < TownCentreSpellIcon::kPowerUps) icon->powerUps[n] = 0;
}

void TownCentre::RemoveSpellIcon(int32_t seedKind) {
  for (TownCentreSpellIcon*& icon : icons)
    if (icon != nullptr && icon->seedKind == seedKind) TakeOffPlace(icon);
}

int32_t TownCentre::CountSpellIcons() const {
  int32_t n = 0;
  for (const TownCentreSpellIcon* icon : icons) n += icon != nullptr ? 1 : 0;
  return n;
}

int32_t TownCentre::GetIconPlace(const TownCentreSpellIcon* icon) const {
  for (int32_t p = 0; p < kIconPlaces; ++p)
    if (icon != nullptr && icons[p] == icon) return p;
  return 0;
}

void TownCentre::DropIcon(const TownCentreSpellIcon* icon) {
  for (TownCentreSpellIcon*& at : icons)
    if (at == icon) at = nullptr;
}

bool TownCentre::EnsureTotemStatue() {
  if (IsLive(statue)) return true;
  statue = nullptr;
  auto* t = dynamic_cast<Town*>(town);
  if ((flags & kThingRemoved) != 0 || IsActive() == 0 || IsBuilt() == 0 || t == nullptr || t->IsActive() == 0)
    return false;
  statue = TotemStatue::Create(this);
  return statue != nullptr;
}

void TownCentre::RefreshStatueMesh() {
  if (IsLive(statue)) statue->RefreshMesh();
}

// ---- as an abode ----

void TownCentre::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The belief display over the statue is the drawing's own (it lets its
  // effect go once the centre leaves the list); the inhabitants leave in the
  // abode's removal.
  TotemStatue* own = statue;
  statue = nullptr;
  if (IsLive(own)) own->Remove(false);
  TheGlobalLists().nodes[kGlobalListTownCentre].RemoveAll(this);
  Abode::Remove(deleteNow);
}

void TownCentre::JoinTown(TownStandIn* home) {
  Abode::JoinTown(home);
  auto* t = dynamic_cast<Town*>(home);
  if (t == nullptr) return;
  EnsureTotemStatue();
  if (t->centre == nullptr) t->centre = this;
  for (int32_t s = 0; s < Town::kSpellTypes; ++s) {
    if (!t->IsSpellOffered(s)) continue;
    int32_t powerUp = -1;
    const int32_t kind = SeedKindOfSpell(s, &powerUp);
    if (kind < 0) continue;
    AddSpellIcon(kind);
    if (powerUp >= 0) SetPowerUp(kind, powerUp);
  }
  if (t->worshipSite != nullptr) t->worshipSite->LinkTown(t);
}

void TownCentre::EvictAllInhabitants() {
  if (town != nullptr && town->centre == this) {
    // The town's next complete centre takes over.
    MultiMapFixed* next = nullptr;
    for (MultiMapFixed* b : town->buildings) {
      Abode* a = b != nullptr && b != this ? b->AsAbode() : nullptr;
      auto* record = a != nullptr ? dynamic_cast<GAbodeInfo*>(a->info) : nullptr;
      if (record != nullptr && record->AbodeKind() == kAbodeKindTownCentre && a->IsBuilt() != 0 && IsLive(a)) {
        next = a;
        break;
      }
    }
    town->centre = next;
  }
  for (TownCentreSpellIcon*& icon : icons)
    if (icon != nullptr) TakeOffPlace(icon);
  Abode::EvictAllInhabitants();
}

int TownCentre::ProcessTurn() {
  // The abode's step, then the statue's. The town keeps no founding mark
  // (its record has none), so there is none to clear.
  const int result = Abode::ProcessTurn();
  if (IsLive(statue)) statue->ProcessTurn();
  return result;
}

float TownCentre::ReduceLife(float amount, GPlayer* player) {
  const float lost = Abode::ReduceLife(amount, player);
  if (IsLive(statue)) statue->life = GetLife();
  return lost;
}

float TownCentre::AddLife(float amount) {
  if (GetLife() >= 1.0f) return 0.0f;
  const float gained = Abode::AddLife(amount);
  if (IsLive(statue)) statue->life = GetLife();
  return gained;
}

void TownCentre::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  // Older files always wrote no statue here.
  ar.Thing(statue);
  for (TownCentreSpellIcon*& icon : icons) ar.Thing(icon);
}

void TownCentre::AfterLoad() {
  Abode::AfterLoad();
  // The belief display is made again by the drawing at its next frame: it
  // is never part of the saved game.
}

int TownCentre::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (IsBuilt() == 0) return Abode::WriteSetupLine(out, offset);
  const std::string name = SetupName();
  if (name.empty() || MarkVisited() == 0) return 0;
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_TOWN_CENTRE(%d, %s, \"%s\", %d, %d, %d)\n",
                town != nullptr ? town->number : -1, SetupPositionText(position, offset).c_str(), name.c_str(),
                SetupThousandths(GetAngle()), SetupThousandths(GetScale()),
                SetupThousandths(town != nullptr ? town->totemHeight : 0.0f));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}
