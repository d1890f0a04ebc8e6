#include "game/world/things/abode.h"

#include <algorithm>
#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/field.h"
#include "game/world/things/globallists.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/physicsconstants.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/physics/physics_body.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"

// ---- the town stand-in ----

void TownStandIn::AddGraveyard(Graveyard* yard) {
  for (int32_t i = 0; i < graveyardCount; ++i)
    if (graveyards[i] == yard) return;
  if (graveyardCount < kMaxGraveyards) graveyards[graveyardCount++] = yard;
}

void TownStandIn::RemoveGraveyard(Graveyard* yard) {
  for (int32_t i = 0; i < graveyardCount; ++i) {
    if (graveyards[i] == yard) {
      for (int32_t j = i + 1; j < graveyardCount; ++j) graveyards[j - 1] = graveyards[j];
      --graveyardCount;
      return;
    }
  }
}

void TownStandIn::AddBuilding(MultiMapFixed* building) {
  if (std::find(buildings.begin(), buildings.end(), building) == buildings.end()) buildings.push_back(building);
}

void TownStandIn::RemoveBuilding(MultiMapFixed* building) {
  buildings.erase(std::remove(buildings.begin(), buildings.end(), building), buildings.end());
  if (centre == building) centre = nullptr;
}

namespace {
struct SetupTownList {
  std::vector<TownStandIn*> towns;
};
const PerGame<SetupTownList> kSetupTowns;
}  // namespace
std::vector<TownStandIn*>& SetupTownStandIns() { return kSetupTowns->towns; }

TownStandIn* MakeSetupTownStandIn(const MapCoords& at) {
  auto* town = new (__FILE__, __LINE__) TownStandIn();
  if (town == nullptr) return nullptr;
  town->position = at;
  SetupTownStandIns().push_back(town);
  return town;
}

void DeleteSetupTownStandIns() {
  std::vector<TownStandIn*> towns;
  towns.swap(SetupTownStandIns());
  for (TownStandIn* t : towns) t->Delete();
}

// ---- neighbours ----

namespace {
}  // namespace

// ---- the abode ----

Abode::~Abode() {
  if (smokePlume != nullptr) {
    CurrentGame().Towns().FreeSmokePlume(smokePlume);
    smokePlume = nullptr;
  }
  if (fragmentSet != nullptr) {
    CurrentGame().Towns().FreeFragmentSet(fragmentSet);
    fragmentSet = nullptr;
  }
}

namespace {

template <typename T, typename R>
T* MakeBuilding(const MapCoords& at, R* record, TownStandIn* home, float angle, float scale, float progress,
                int startAsSite) {
  auto* b = new (__FILE__, __LINE__) T(at, record, home, angle, scale, progress, startAsSite);
  if (b == nullptr) return nullptr;
  b->InitDisplay(at);
  return b;
}

}  // namespace

Abode* Abode::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                     float progress, int startAsSite) {
  return MakeBuilding<Abode>(at, record, home, angle, scale, progress, startAsSite);
}

#define VELDMARK_ABODE_CREATE(Name)                                                                         \
  Name* Name::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale, \
                     float progress, int startAsSite) {                                                     \
    return MakeBuilding<Name>(at, record, home, angle, scale, progress, startAsSite);                       \
  }
VELDMARK_ABODE_CREATE(Windmill)
VELDMARK_ABODE_CREATE(StoragePit)
VELDMARK_ABODE_CREATE(Creche)
VELDMARK_ABODE_CREATE(Workshop)
VELDMARK_ABODE_CREATE(Football)
VELDMARK_ABODE_CREATE(TownCentre)
VELDMARK_ABODE_CREATE(Wonder)
VELDMARK_ABODE_CREATE(Totem)
VELDMARK_ABODE_CREATE(SpellDispenser)
#undef VELDMARK_ABODE_CREATE

const char* SpellDispenser::GetDebugName() {
  const char* name = info != nullptr ? info->GetName() : nullptr;
  return name != nullptr ? name : "SpellDispenser:";
}

int32_t Abode::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

void Abode::Delete() {
  EvictAllInhabitants();
  if (town != nullptr) {
    if (!CurrentGame().World().GameResetting()) CheckTownLink();
    town->RemoveBuilding(this);
  }
  MultiMapFixed::Delete();
}

void Abode::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  TownStandIn* home = town;
  EvictAllInhabitants();
  if (home != nullptr && !CurrentGame().World().GameResetting()) {
    CheckTownLink();
    home->RemoveBuilding(this);
  }
  RemoveAttachments();
  MultiMapFixed::Remove(deleteNow);
}

void Abode::Demolish() { ReduceLife(GetLife(), nullptr); }

int Abode::GetFirePoint(TW3DVector* point, int32_t* index) {
  if (fragmentSet != nullptr && display != nullptr &&
      CurrentGame().Towns().FragmentFirePoint(fragmentSet, &GameQuickFloatRand, point)) {
    TW3DMatrix world;
    const DisplayMatrix& d = display->matrix;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) world.m[r * 3 + c] = d.row[r][c];
    for (int c = 0; c < 3; ++c) world.m[9 + c] = d.t[c];
    TW3DMatrix model;
    TW3DMatrix::Invert(model, world);
    model.TransformPoint(*point);
    *index = 0;
    return 1;
  }
  return Object::GetFirePoint(point, index);
}

void Abode::SetupPhysicsBody(TW3DPhysicsBody* body) {
  if (fragmentSet != nullptr) CurrentGame().Towns().ClearFragmentSetFirstWord(fragmentSet);
  body->SetParameters(2000.0f, PhysicsConstantsRow(IsPhysical()), 0);
  BuildMeshBoxBody(this, body);
}

MapCoords* Abode::GetPositionInto(MapCoords* out) {
  GetAccessPosition(out);
  return out;
}

int Abode::IsTownLinkBroken() { return (abodeFlags & kAbodeUnlinked) != 0 ? 1 : 0; }

void Abode::SetTownLinkBroken(bool broken) {
  abodeFlags = broken ? static_cast<uint8_t>(abodeFlags | kAbodeUnlinked) : static_cast<uint8_t>(abodeFlags & ~kAbodeUnlinked);
}

void Abode::JoinTown(TownStandIn* home) {
  town = home;
  if (home != nullptr) home->AddBuilding(this);
}

int Abode::CheckTownLink() {
  if (town == nullptr) return 0;
  if ((abodeFlags & kAbodeUnlinked) == 0) return 1;
  ++town->linkChecks;
  return 0;
}

void Abode::AddResourceViaSite(int32_t kind, float amount, int32_t, int32_t) {
  if (buildingSite != nullptr && (kind == 1 || kind == -2)) {
    buildingSite->AddResource(kind, amount);
    return;
  }
  AddResource(kind, amount);
}

int Abode::AddResource(int32_t kind, float amount) {
  if (kind != 0 && kind != 1) return 0;
  stock[kind] += amount;
  return 1;
}

void Abode::AddStartingStocks(int32_t, float food, float wood) {
  AddResourceViaSite(0, food, 0, 0);
  AddResourceViaSite(1, wood, 0, 0);
  if (IsBuilt() == 1) JoinTown(town);
}

void Abode::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Field(adults);
  ar.Field(adultMales);
  ar.Field(thirdCount);
  ar.Field(children);
  ar.Field(abodeFlags);
  ar.Fields(stock);
}

// ---- the factory ----

Abode* CreateAbode(const MapCoords& at, GAbodeInfo* record, TownStandIn* town, float angle, float scale, float food,
                   float wood, float progress, int startAsSite, int32_t further) {
  if (record == nullptr) return nullptr;
  Abode* made = nullptr;
  switch (record->AbodeKind()) {
    case kAbodeKindWindmill: made = Windmill::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindTotem: made = Totem::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindStoragePit: made = StoragePit::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindCreche: made = Creche::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindWorkshop: made = Workshop::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindWonder: made = Wonder::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindGraveyard:
      made = Graveyard::Create(at, record, town, angle, scale, progress, startAsSite);
      break;
    case kAbodeKindTownCentre: made = TownCentre::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindFootball: made = Football::Create(at, record, town, angle, scale, progress, startAsSite); break;
    case kAbodeKindSpellDispenser:
      made = SpellDispenser::Create(at, record, town, angle, scale, progress, startAsSite);
      break;
    case kAbodeKindField:
      return Field::Create(at, &FieldTypeInfoTable()[1], town, angle, progress, startAsSite);
    default: made = Abode::Create(at, record, town, angle, scale, progress, startAsSite); break;
  }
  if (made == nullptr) return nullptr;
  made->AddStartingStocks(further, food, wood);
  made->AddAttachments();
  return made;
}

// ---------------------------------------------------------------- set-up lines

std::string SetupPositionText(const MapCoords& position, const MapCoords* offset) {
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  return where;
}

int32_t SetupThousandths(float value) { return static_cast<int32_t>(value * 1000.0f); }

std::string Abode::SetupName() {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  if (record == nullptr) return "";
  const std::ptrdiff_t index = record - AbodeInfoTable();
  if (index < 0 || index >= kAbodeInfoCount) return "";
  const int32_t tribe = static_cast<int32_t>(index) / kAbodeRecordsPerTribe;
  const char* own = record->AbodeName();
  if (tribe >= kTribeCount || own == nullptr || own[0] == '\0') return "";
  return std::string(kTribeNames[tribe]) + "_" + own;
}

int Abode::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const std::string name = SetupName();
  if (name.empty() || MarkVisited() == 0) return 0;
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_ABODE(%d, %s, \"%s\", %d, %d, %d, %d)\n", town != nullptr ? town->number : -1,
                SetupPositionText(position, offset).c_str(), name.c_str(), SetupThousandths(GetAngle()),
                SetupThousandths(GetScale()), static_cast<int32_t>(stock[0]), static_cast<int32_t>(stock[1]));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}
