/*
 * Runs a building's life within its town: the factory picks the class and sets up its display,
 * stocks and attachments, JoinTown registers it once built, and Remove or Delete evicts its people
 * and can leave a plan behind. The abode and its town point at each other, so leaving has to
 * happen once and in order; abodeFlags and leftTown record how far that has gone. Wood is routed
 * to the building site while there is one and to the abode's stock otherwise. The saved record and
 * the set-up line are two separate ways of writing the same building out.
 */
#include "game/world/things/abode.h"
#include "game/world/things/fragmentset.h"

#include <algorithm>
#include <cstdio>

#include "game/world/features/football.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/footpath.h"
#include "game/world/things/plannedabode.h"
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
  // The array holds 16 yards; one that comes when it is full is not listed.
  if (graveyardCount < kMaxGraveyards) graveyards[graveyardCount++] = yard;
}

void TownStandIn::RemoveGraveyard(Graveyard* yard) {
  for (int32_t i = 0; i < graveyardCount; ++i) {
    if (graveyards[i] == yard) {
      // Later yards move down one place so the order stays. The slot past the new count keeps its
      // old pointer, so readers must stop at graveyardCount.
      for (int32_t j = i + 1; j < graveyardCount; ++j) graveyards[j - 1] = graveyards[j];
      --graveyardCount;
      return;
    }
  }
}

// A building is listed once, and new ones go to the back; JoinTown derives townIndex from that.
void TownStandIn::AddBuilding(MultiMapFixed* building) {
  if (std::find(buildings.begin(), buildings.end(), building) == buildings.end()) buildings.push_back(building);
}

void TownStandIn::RemoveBuilding(MultiMapFixed* building) {
  buildings.erase(std::remove(buildings.begin(), buildings.end(), building), buildings.end());
  // The centre is a plain pointer into the same set of buildings, so it must not outlive the
  // building's place in the list.
  if (centre == building) centre = nullptr;
}

TownStandIn::~TownStandIn() {
  std::vector<PlannedMultiMapFixed*> waiting;
  // The list is emptied into a local first, so a RemovePlan call made while the plans go cannot
  // disturb this walk.
  waiting.swap(plans);
  for (PlannedMultiMapFixed* plan : waiting) {
    plan->TownGone();
    // TownGone is told to every plan, but one already flagged as removed is not deleted from here.
    if ((plan->flags & kThingRemoved) == 0) plan->Delete();
  }
}

void TownStandIn::AddPlan(PlannedMultiMapFixed* plan) {
  if (plan != nullptr && std::find(plans.begin(), plans.end(), plan) == plans.end()) plans.push_back(plan);
}

void TownStandIn::RemovePlan(PlannedMultiMapFixed* plan) {
  plans.erase(std::remove(plans.begin(), plans.end(), plan), plans.end());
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
  // The list is what DeleteSetupTownStandIns later walks, so a town made here must be on it to be
  // deleted with the others.
  SetupTownStandIns().push_back(town);
  return town;
}

void DeleteSetupTownStandIns() {
  std::vector<TownStandIn*> towns;
  // Swapped out before the deletions, so the shared list is already empty while the towns go.
  towns.swap(SetupTownStandIns());
  for (TownStandIn* t : towns) t->Delete();
}

// ---- neighbours ----

namespace {
}  // namespace

// ---- the abode ----

Abode::~Abode() {
  // Both engine objects go back through the towns' provider, which is what frees them; the abode
  // holds them only as untyped pointers.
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
  // InitDisplay is virtual and has to wait until construction is complete: called from the Abode
  // constructor it would not reach an override such as the windmill's or the workshop's.
  b->InitDisplay(at);
  return b;
}

}  // namespace

Abode* Abode::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                     float progress, int startAsSite) {
  return MakeBuilding<Abode>(at, record, home, angle, scale, progress, startAsSite);
}

// Each class needs its own Create because MakeBuilding allocates the concrete type named here;
// calling Abode::Create would yield a plain abode.
#define VELDMARK_ABODE_CREATE(Name)                                                                         \
  Name* Name::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale, \
                     float progress, int startAsSite) {                                                     \
    return MakeBuilding<Name>(at, record, home, angle, scale, progress, startAsSite);                       \
  }
VELDMARK_ABODE_CREATE(Windmill)
VELDMARK_ABODE_CREATE(Creche)
VELDMARK_ABODE_CREATE(Football)
VELDMARK_ABODE_CREATE(TownCentre)
VELDMARK_ABODE_CREATE(SpellDispenser)
#undef VELDMARK_ABODE_CREATE

const char* SpellDispenser::GetDebugName() {
  const char* name = info != nullptr ? info->GetName() : nullptr;
  return name != nullptr ? name : "SpellDispenser:";
}

int32_t Abode::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

void Abode::Delete() {
  // A refused load's records go on their own: none is touched.
  if (GameOSFile::Discarding()) {
    // Clearing the list drops the pointers without calling into the villagers, and the null town
    // keeps later steps from reaching it.
    inhabitants.clear();
    town = nullptr;
    MultiMapFixed::Delete();
    return;
  }
  EvictAllInhabitants();
  // A removal that left the town already left its plan.
  if (town != nullptr && !leftTown) {
    // During a reset no plan is made, yet the building still comes off the town's list. The link
    // check goes first, while the building is still one of the town's.
    if (!CurrentGame().World().GameResetting()) CheckTownLink();
    town->RemoveBuilding(this);
  }
  MultiMapFixed::Delete();
}

void Abode::Remove(bool deleteNow) {
  // A second call does nothing, so the eviction and the plan happen once.
  if ((flags & kThingRemoved) != 0) return;
  TownStandIn* home = town;
  // The whole world is going: the building leaves no plan and its people go
  // on their own.
  if (TheGlobalLists().DeletingAll()) {
    inhabitants.clear();
    couple[0] = couple[1] = nullptr;
    // The mark makes CheckTownLink below take its no-plan branch, and with the list already empty
    // the eviction has no villagers to handle.
    SetMarkFlag(1);
  }
  EvictAllInhabitants();
  if (home != nullptr && !CurrentGame().World().GameResetting()) {
    CheckTownLink();
    home->RemoveBuilding(this);
    // The town pointer stays set after the removal, so this flag is what stops a later Delete from
    // making a second plan.
    leftTown = true;
  }
  RemoveAttachments();
  MultiMapFixed::Remove(deleteNow);
}

// Takes off exactly the current life through ReduceLife, so the usual damage handling runs, with
// no player named as the cause.
void Abode::Demolish() { ReduceLife(GetLife(), nullptr); }

int Abode::GetFirePoint(TW3DVector* point, int32_t* index) {
  // The fragment set is tried first. When it is missing, the display is missing or it yields no
  // point, the object's own fire point answers instead.
  if (fragmentSet != nullptr && display != nullptr &&
      CurrentGame().Towns().FragmentFirePoint(fragmentSet, &GameQuickFloatRand, point)) {
    // The display matrix is copied into the flat form, the three rows in m[0..8] and the
    // translation in m[9..11]. Its inverse then takes the fragment point from world space to model
    // space.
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

// May run more than once for the same building, since construction and repair both end here. The
// repair flag is worked out afresh each time, while the registered bit keeps the listing and
// townIndex to the first call. A null home only clears the town.
void Abode::JoinTown(TownStandIn* home) {
  town = home;
  if (home == nullptr) return;
  // Any life below 1 asks for repair: 0.99 sets the flag and 1.0 clears it.
  stateFlags = GetLife() < 1.0f ? static_cast<uint8_t>(stateFlags | kFixedRepairWanted)
                                : static_cast<uint8_t>(stateFlags & ~kFixedRepairWanted);
  if ((abodeFlags & kAbodeRegistered) == 0) {
    abodeFlags = static_cast<uint8_t>(abodeFlags | kAbodeRegistered);
    home->AddBuilding(this);
    // The index of the last entry in the town's list: with three buildings listed it is 2.
    const auto count = static_cast<int32_t>(home->buildings.size());
    townIndex = static_cast<uint8_t>(count > 0 ? count - 1 : 0);
  }
  if (GetLife() >= 1.0f && IsBuilt() == 1 && buildingSite != nullptr) {
    if (auto* t = dynamic_cast<Town*>(home)) t->RemoveBuildingSite(buildingSite);
    buildingSite->Remove(false);
    buildingSite = nullptr;
  }
  // A building put up in play is joined to the centre by a footpath; the
  // set-up's buildings (turn 0) get theirs from the land file. A building
  // that has its footpaths keeps them (a repair lays no second path).
  MultiMapFixed* centre = home->centre;
  if (centre != nullptr && centre != this && PeopleTurn() > 0 && footpathLink == nullptr)
    GFootpath::BuildBetween(this, centre);
}

// Answers 1 when a plan was left, and the building site is then not touched here. Without a town,
// or with the no-plan bit set, it drops the site and answers 0.
int Abode::CheckTownLink() {
  if (town != nullptr && (abodeFlags & kAbodeUnlinked) == 0) {
    PlannedAbode::CreateFromAbode(this);
    return 1;
  }
  if (buildingSite != nullptr) {
    if (auto* t = dynamic_cast<Town*>(town)) t->RemoveBuildingSite(buildingSite);
    buildingSite->Remove(false);
    buildingSite = nullptr;
  }
  return 0;
}

void Abode::AddResourceViaSite(int32_t kind, float amount, int32_t, int32_t) { DeliverResource(kind, amount, nullptr); }

// Goes straight to the stock even while a building site exists; DeliverResource is the route that
// prefers the site. Kinds other than 0 and 1 are refused because they would index outside stock.
int Abode::AddResource(int32_t kind, float amount) {
  if (kind != 0 && kind != 1) return 0;
  stock[kind] += amount;
  OnStockChanged();
  return 1;
}

float Abode::TakeResource(int32_t kind, float amount) {
  if (kind != 0 && kind != 1) return 0.0f;
  // Never takes more than is there: asking for 10 from a stock of 4 takes 4 and leaves 0. A take
  // of 0 raises no stock change.
  const float taken = std::min(amount, stock[kind]);
  stock[kind] -= taken;
  if (taken != 0.0f) OnStockChanged();
  return taken;
}

void Abode::DeliverResource(int32_t kind, float amount, GameThing* giver) {
  // While a site exists, wood and kind -2 are its alone and do not show in the stock; food still
  // goes to the abode.
  if (buildingSite != nullptr && (kind == 1 || kind == -2)) {
    buildingSite->AddResource(kind, amount);
    return;
  }
  StockResource(kind, amount, giver);
}

float Abode::WithdrawResource(int32_t kind, float amount, GameThing* taker) {
  // Mirrors DeliverResource: wood handed to the site cannot be drawn back out through the abode.
  if (buildingSite != nullptr && (kind == 1 || kind == -2)) return 0.0f;
  return UnstockResource(kind, amount, taker);
}

// The stock goes in before the town is joined, so wood for a building with a site reaches that
// site, and JoinTown sees the building already supplied.
void Abode::AddStartingStocks(int32_t, float food, float wood) {
  DeliverResource(0, food, nullptr);
  DeliverResource(1, wood, nullptr);
  if (IsBuilt() == 1) JoinTown(town);
}

// The saved record. The couple entries and the adult-men count are not in
// it: AfterLoad rebuilds them from the list.
void Abode::Archive(GameArchive& ar) {
  // The same sequence serves reading and writing, so the order of the fields is the save format. A
  // field added or moved here needs a version test like the one below.
  MultiMapFixed::Archive(ar);
  if (ar.Reading() && !ar.Since(kAbodeRecordVersion)) {
    // The older record: the counters, the flags and the stock alone (no
    // inhabitant list: the loaded villagers name their homes).
    ar.Field(adults);
    ar.Field(adultMales);
    ar.Field(inside);
    ar.Field(children);
    ar.Field(abodeFlags);
    ar.Fields(stock);
    return;
  }
  ar.Field(abodeFlags);
  ar.Field(waterPoint.x);
  ar.Field(waterPoint.z);
  ar.Field(waterPoint.height);
  ar.Field(spareWords[0]);
  ar.Thing(town);
  auto count = static_cast<int32_t>(inhabitants.size());
  ar.Field(count);
  if (ar.Reading()) {
    if (!ar.Ok()) return;
    // A count no list of villagers reaches is damage (each is a reference).
    if (count < 0 || count > kAbodeMaxSavedInhabitants) {
      ar.Fail("an abode's inhabitant count " + std::to_string(count) + " is not in 0.." +
              std::to_string(kAbodeMaxSavedInhabitants));
      return;
    }
    // When reading, the list is sized with nulls first so that the loop below has a slot for each
    // reference. When writing, it already holds the villagers.
    inhabitants.assign(static_cast<size_t>(count), nullptr);
  }
  for (Villager*& v : inhabitants) ar.Thing(v);
  ar.Field(adults);
  ar.Field(inside);
  ar.Field(children);
  ar.Field(townIndex);
  // The number of stock kinds is written ahead of the stock, so a record with another number is
  // refused before its values are read into a two-entry array.
  int32_t kinds = 2;
  ar.Field(kinds);
  if (ar.Reading() && ar.Ok() && kinds != 2) {
    ar.Fail("an abode's resource count " + std::to_string(kinds) + " is not 2");
    return;
  }
  ar.Fields(stock);
  // A count of 0 or 1 that tells the reader whether a fragment set follows.
  int32_t fragments = fragmentSet != nullptr ? 1 : 0;
  ar.Field(fragments);
  if (ar.Reading() && ar.Ok() && fragments != 0 && fragments != 1) {
    ar.Fail("an abode's fragment set count " + std::to_string(fragments) + " is not 0 or 1");
    return;
  }
  // A broken building's rubble (its set is the towns provider's to free).
  if (fragments == 1) {
    if (ar.Reading()) {
      if (!ar.Ok()) return;
      // Allocated here and held by the abode from now on; the destructor hands it to the towns'
      // provider.
      fragmentSet = new FragmentSet();
    }
    static_cast<FragmentSet*>(fragmentSet)->Archive(ar, MeshListEntry(GetMeshIndex()));
    if (!ar.Ok()) return;
  }
  // The neglect and the age go on where they were: a loaded game decays and
  // settles on the same turns as the one that was saved.
  ar.Field(decay);
  ar.Field(age);
  // These are not in the record, so they start empty and are filled again from the inhabitant list
  // once loading is done.
  if (ar.Reading() && ar.Ok()) {
    couple[0] = couple[1] = nullptr;
    adultMales = 0;
  }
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
      // A field takes its own record type and skips everything after the switch: no water point
      // search, starting stocks or attachments, so scale, food and wood have no effect on it.
      return Field::Create(at, &FieldTypeInfoTable()[1], town, angle, progress, startAsSite);
    default: made = Abode::Create(at, record, town, angle, scale, progress, startAsSite); break;
  }
  if (made == nullptr) return nullptr;
  // These steps run on the finished object, through its own class's overrides. The stocks step may
  // join the town, so the water point is searched before that and the attachments come after.
  made->FindWaterPoint();
  made->AddStartingStocks(further, food, wood);
  made->AddAttachments();
  return made;
}

// ---------------------------------------------------------------- set-up lines

std::string SetupPositionText(const MapCoords& position, const MapCoords* offset) {
  // The offset is subtracted, which writes the position relative to it.
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  return where;
}

// The cast drops the fraction toward zero: 1.2345 gives 1234 and -1.2345 gives -1234.
int32_t SetupThousandths(float value) { return static_cast<int32_t>(value * 1000.0f); }

std::string AbodeSetupName(GAbodeInfo* record) {
  if (record == nullptr) return "";
  // The record's place in the table gives its tribe: with sixteen records to a tribe, index 35 is
  // tribe 2. A record outside the table, or one without a name, yields an empty string, which
  // callers read as not nameable.
  const std::ptrdiff_t index = record - AbodeInfoTable();
  if (index < 0 || index >= kAbodeInfoCount) return "";
  const int32_t tribe = static_cast<int32_t>(index) / kAbodeRecordsPerTribe;
  const char* own = record->AbodeName();
  if (own == nullptr || own[0] == '\0') return "";
  // A record past the tribes' goes by its own name (the land reads it so).
  if (tribe >= kTribeCount) return own;
  return std::string(kTribeNames[tribe]) + "_" + own;
}

std::string Abode::SetupName() { return AbodeSetupName(dynamic_cast<GAbodeInfo*>(info)); }

int Abode::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const std::string name = SetupName();
  // MarkVisited answers 0 once the building has been written in this pass. The name is tested
  // first, so a building that cannot be named is not marked.
  if (name.empty() || MarkVisited() == 0) return 0;
  char line[256];
  // The stocks lose their fractions here, so 12.9 food is written as 12. snprintf keeps the line
  // within its 256 bytes.
  std::snprintf(line, sizeof line, "CREATE_ABODE(%d, %s, \"%s\", %d, %d, %d, %d)\n", town != nullptr ? town->number : -1,
                SetupPositionText(position, offset).c_str(), name.c_str(), SetupThousandths(GetAngle()),
                SetupThousandths(GetScale()), static_cast<int32_t>(stock[0]), static_cast<int32_t>(stock[1]));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}
