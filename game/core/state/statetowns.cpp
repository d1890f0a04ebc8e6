#include "game/core/state/statetowns.h"

#include <algorithm>
#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/player/gamestats.h"
#include "game/player/player.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/people.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fragmentset.h"
#include "game/world/rocks/fragment.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/townsearch.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/world/people/villager.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"

Town* StateTowns::TownOf(GameThing* thing) { return dynamic_cast<Town*>(thing); }

// CountTowns is the bound for townList, so it must not exceed that list's length. An entry that is
// not a Town also gives null, so loops over valid indices still test the result.
Town* StateTowns::TownAt(const GPlayer& player, int32_t index) {
  if (index < 0 || index >= player.CountTowns()) return nullptr;
  return TownOf(player.townList[static_cast<size_t>(index)]);
}

bool StateTowns::AddTotemWorship(Object* totem, float amount) {
  auto* worship = dynamic_cast<WorshipTotem*>(totem);
  if (worship == nullptr) return TownsStandIn::AddTotemWorship(totem, amount);
  if (worship->site == nullptr) return false;
  worship->site->worshipTotals[0] += amount;
  worship->site->worshipTotals[1] += amount;
  return true;
}

// A remembered state without a table row counts as one not to return to.
bool StateTowns::ReturnsAfterLanding(Living* living, int32_t remembered) {
  if (dynamic_cast<Villager*>(living) == nullptr) return TownsStandIn::ReturnsAfterLanding(living, remembered);
  const GVillagerStateTableInfo* row = Villager::StateInfo(remembered);
  return row != nullptr && row->Flag(65);
}

void StateTowns::VillagerReleasesCarried(Living* villager, const float* velocity, const float* spin) {
  if (auto* v = dynamic_cast<Villager*>(villager)) {
    v->DropCarriedLoad();
    return;
  }
  TownsStandIn::VillagerReleasesCarried(villager, velocity, spin);
}

int32_t StateTowns::TownCount(const GPlayer& player) { return player.CountTowns(); }

bool StateTowns::TownInfluence(const GPlayer& player, int32_t town, InfluenceSource* out) {
  Town* t = TownAt(player, town);
  if (t == nullptr) return false;
  out->position = t->position;
  out->radius = t->influence;
  return true;
}

// The due test depends on the game turn and the pause alone, not on the town, so all towns fall
// due on the same turn.
void StateTowns::TownStatisticsStep(GPlayer& player, int32_t town) {
  Town* t = TownAt(player, town);
  if (t != nullptr && StatisticsStepDue(game_.data.gameTurn, game_.IsPaused())) t->stats.UpdateConsumptionAverages();
}

// Both results are written even for a bad index, as 0 and 0, so the caller may add them up without
// a check.
void StateTowns::TownVillagers(const GPlayer& player, int32_t town, int32_t* first, int32_t* second) {
  const Town* t = TownAt(player, town);
  *first = t != nullptr ? static_cast<int32_t>(t->stats.bySex[0]) : 0;
  *second = t != nullptr ? static_cast<int32_t>(t->stats.bySex[1]) : 0;
}

// A negative best means that nothing was found yet, so the first building is always taken.
// Distances 30, 12 and 20 move it from -1 to 30, then to 12, where it stays. A result of -1 means
// no building at all, and callers must not take it for a short distance.
float StateTowns::NearestTownBuilding(const GPlayer& player, const MapCoords& from) {
  float best = -1.0f;
  for (int32_t i = 0; i < player.CountTowns(); ++i) {
    const Town* t = TownAt(player, i);
    if (t == nullptr) continue;
    for (const MultiMapFixed* b : t->buildings) {
      if (b == nullptr) continue;
      const float d = from.Distance(b->position);
      if (best < 0.0f || d < best) best = d;
    }
  }
  return best;
}

// Null starts the walk and null ends it: with towns A and B listed, null gives A, A gives B, and B
// gives null. The previous town is only compared by address, never read, so a pointer to a town
// that is gone does no harm here.
GameThing* StateTowns::NextGameTown(GameThing* previous) {
  const std::vector<Town*>& towns = game_.people.towns;
  size_t i = 0;
  if (previous != nullptr) {
    while (i < towns.size() && towns[i] != previous) ++i;
    ++i;  // past the previous one (a town no longer listed ends the walk)
  }
  return i < towns.size() ? towns[i] : nullptr;
}

// A record without harm counts as no attack. Strength and turn are then left unwritten, so they
// may be read only after true.
bool StateTowns::TownLastAttack(Town* town, int32_t player, float* strength, int32_t* turn) {
  if (town == nullptr) return false;
  const TownHitRecord& record = town->HitRecord(player);
  if (!(record.harm > 0.0f)) return false;
  *strength = record.harm;
  *turn = record.lastHitTurn;
  return true;
}

void StateTowns::TownNotesAttack(Town* town, const EffectValues& effect, float amount) {
  if (town != nullptr && (town->flags & kThingRemoved) == 0) town->NoteAttack(effect, amount);
}

// An event this far outside a town's radius still reaches it (world units).
static constexpr float kImpressMargin = 50.0f;
// Towns are looked for this far from the place (world units).
static constexpr float kImpressSearch = 2000.0f;

// Works in two steps: a wide search picks one town, then that town's own reach decides. If it is
// out of reach, no other town is tried.
void StateTowns::TownImpressedAt(const MapCoords& at, const EffectValues& effect, float amount) {
  Town* town = TownOf(GetNearestTown(at, kImpressSearch));
  if (town == nullptr || (town->flags & kThingRemoved) != 0) return;
  const float reach = static_cast<float>(town->GetRadius()) + kImpressMargin;
  // With a radius of 120 the reach is 170: an event 165 from the centre impresses the town, and
  // one at 175 does not. The distance is measured to the town's centre, not to its nearest
  // building.
  if (MapDistance(at, town->GetCentreMapCoords()) > reach) return;
  town->Impress(effect, amount);
}

void StateTowns::ReapplyVillagerRole(Living* villager, GPlayer* releasedBy) {
  if (auto* v = dynamic_cast<Villager*>(villager)) v->ChooseRoleOnRelease(releasedBy);
}

int StateTowns::CollectorAcceptsKind(Object* collector, int32_t kind) {
  if (collector == nullptr || (collector->flags & kThingRemoved) != 0 || dynamic_cast<Pot*>(collector) != nullptr)
    return TownsStandIn::CollectorAcceptsKind(collector, kind);
  return (kind == 0 || kind == 1) && collector->AcceptsResource(kind) ? 1 : 0;
}

// The order of the tests matters: the piece is checked for null before its flags and resource kind
// are read. A piece offered to itself is never absorbed.
int StateTowns::CollectorTakes(Object* collector, Object* piece, GPlayer* player) {
  if (piece == nullptr || piece == collector || (piece->flags & kThingRemoved) != 0 ||
      CollectorAcceptsKind(collector, piece->GetResourceKind()) == 0)
    return TownsStandIn::CollectorTakes(collector, piece, player);
  // The collector takes the piece over here, so the piece must not be used afterwards.
  collector->AbsorbObject(piece, player);
  return 1;
}

// Only a villager with a town has an attitude to pass on; other livings get the same novelty
// answer as a homeless villager.
int32_t StateTowns::TownAttitude(Living* living, GameThing* creature) {
  auto* villager = dynamic_cast<Villager*>(living);
  return villager != nullptr && villager->town != nullptr ? villager->town->GetAttitudeToCreature(creature)
                                                          : Town::kAttitudeNovelty;
}

int32_t StateTowns::TownPopulationOf(GameThing* town) {
  const Town* t = TownOf(town);
  return t != nullptr ? t->Population() : 0;
}

GameThing* StateTowns::TownCentreBuilding(GameThing* town) {
  const Town* t = TownOf(town);
  return t != nullptr ? t->centre : nullptr;
}

void StateTowns::SetTownTotemTargetHeight(GameThing* town, float height) {
  if (Town* t = TownOf(town)) t->SetWorshipLevel(height);
}

// For a real town the old owner passed in is not used; the change is made from the new owner's
// number alone.
void StateTowns::MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) {
  Town* t = TownOf(town);
  if (t == nullptr) {
    TownsStandIn::MoveTownToPlayer(town, oldOwner, newOwner);
    return;
  }
  t->ChangeOwner(newOwner.number);
}

// Frame time is turned from milliseconds into seconds, so a 20 ms frame advances the flags by
// 0.02. When the camera has no position to give, null is passed in place of an eye that was never
// filled in.
void StateTowns::DrawTown(GameThing* town) {
  Town* t = TownOf(town);
  if (t == nullptr) return;
  TW3DVector eye;
  const bool seen = CurrentGame().Camera().CameraPosition(&eye);
  t->DrawDesireFlags(static_cast<float>(CurrentGame().Display().FrameMilliseconds()) * 0.001f, seen ? &eye : nullptr);
}

void StateTowns::RefreshTownTotem(GameThing* town) {
  // A refused load deletes its records in one pass: the towns a player
  // still lists may be gone already.
  if (GameOSFile::Discarding()) return;
  // The cast reads the object itself, so it must come after the discard test above; on a deleted
  // town even asking for its type would be invalid.
  Town* t = TownOf(town);
  auto* c = t != nullptr ? dynamic_cast<TownCentre*>(t->centre) : nullptr;
  if (c == nullptr || c->statue == nullptr) return;
  GPlayer* p = game_.GetPlayer(t->OwnerNumber());
  c->statue->SetFigureMesh(p != nullptr ? p->GetCreatureTotemMesh() : 250);
}

bool StateTowns::IsTotem(GameThing* thing) {
  return dynamic_cast<TotemStatue*>(thing) != nullptr || dynamic_cast<Totem*>(thing) != nullptr;
}

// The height is a whole number clamped to 0..1, so only two levels can result: 0 or less gives 0,
// and 1 or more gives 1.
void StateTowns::SetTotemHeight(GPlayer& /*player*/, GameThing* totem, GInterfaceStatus* /*status*/, int32_t height,
                                bool boostDesire) {
  const float h = std::clamp(static_cast<float>(height), 0.0f, 1.0f);
  if (auto* statue = dynamic_cast<TotemStatue*>(totem)) {
    // A statue that has a town is not moved directly: the level goes to the town. Only a statue on
    // its own gets the height itself.
    if (Town* t = statue->GetTown()) {
      // The desire boost needs a town with a player, but the worship level below is set with or
      // without one.
      if (boostDesire)
        if (GPlayer* owner = t->GetPlayer()) CurrentGame().Creatures().CreatureDesire(owner, 0, 0.5f, statue->position);
      t->SetWorshipLevel(h);
    } else {
      statue->SetTargetHeight(h);
    }
  } else if (auto* pole = dynamic_cast<Totem*>(totem)) {
    pole->SetLevel(h);
  }
}

// The cast back to the real type is needed for the destructor to run. Null is harmless, but the
// caller must drop its pointer afterwards, since a later break would take it for a live set.
void StateTowns::FreeFragmentSet(void* set) { delete static_cast<FragmentSet*>(set); }

// False means that there is no point to use, either because there is no set or because the set
// found none.
bool StateTowns::FragmentFirePoint(void* set, float (*choose)(float), TW3DVector* point) {
  return set != nullptr && static_cast<FragmentSet*>(set)->GetRandomSurfacePoint(point, choose);
}

void StateTowns::ClearFragmentSetFirstWord(void* set) {
  if (set != nullptr) static_cast<FragmentSet*>(set)->loadWord = 0;
}

// The set is made on the first break and kept in the caller's pointer, so later breaks of the same
// building work on the same fragments. The caller owns it until it is handed to FreeFragmentSet.
int32_t StateTowns::BreakBuildingFragments(MultiMapFixed* building, void** set, const TW3DVector& point,
                                           const TW3DVector& normal) {
  if (building == nullptr || set == nullptr) return 0;
  if (*set == nullptr) {
    TW3DVector origin{0.0f, 0.0f, 0.0f};
    building->position.ToWorld(&origin);
    // The height from the position is replaced by the ground's height at that spot, so the
    // fragments are laid out from the land's surface.
    origin.y = LandscapeHeightAt(building->position.x, building->position.z);
    // The mesh on display is preferred, so that the pieces match what is seen; a building without
    // a display falls back to its listed mesh.
    const MeshBounds& mesh = building->display != nullptr ? building->display->Mesh() : MeshListEntry(building->GetMeshIndex());
    *set = FragmentSet::FromBounds(mesh, origin, building->GetAngle(), building->GetScale()).release();
  }
  return Fragment::BreakBuilding(static_cast<FragmentSet*>(*set), point, normal, building);
}

// Without a workshop, or with one that has no town, the scaffold is still made but belongs to no
// town.
Object* StateTowns::MakeScaffold(const MapCoords& at, float angle, Abode* workshop) {
  Town* home = workshop != nullptr ? dynamic_cast<Town*>(workshop->town) : nullptr;
  return Scaffold::Create(at, &ScaffoldInfoTable()[0], home, workshop, angle, 1.0f);
}

// The player's number is checked before the lookup and the tribe before it indexes the arrays. Bad
// input changes nothing and gives 1, the factor that leaves a product as it is.
float StateTowns::AddTribeMultiplier(int32_t player, int32_t tribe, float amount) {
  GPlayer* p = player >= 0 && player < kPlayerCount ? game_.GetPlayer(player) : nullptr;
  if (p == nullptr || tribe < 0 || tribe >= kPlayerMultipliers) return 1.0f;
  p->baseMultipliers[tribe] += amount;
  // The action multiplier is set to the new base, not raised by the amount, so any difference
  // between the two is lost. With base 1.0, action 1.5 and amount 0.25, both end at 1.25.
  p->actionMultipliers[tribe] = p->baseMultipliers[tribe];
  return p->baseMultipliers[tribe];
}

// The puzzle totem is tested before the plain pole, so that a thing which is both follows the
// ownerless rule. A statue or pole without a town cannot be raised, as there is no owner to ask
// for.
bool StateTowns::TotemCanBeRaised(Object* totem) {
  if (auto* statue = dynamic_cast<TotemStatue*>(totem)) {
    Town* t = statue->GetTown();
    return t != nullptr && statue->MayGrab(t->OwnerNumber());
  }
  // Any player's hand may set a puzzle totem's level.
  if (auto* puzzleTotem = dynamic_cast<PuzzleTotem*>(totem)) return puzzleTotem->IsActive() != 0;
  if (auto* pole = dynamic_cast<Totem*>(totem)) {
    Town* t = pole->GetTown();
    return t != nullptr && pole->MayGrab(t->OwnerNumber());
  }
  return false;
}

int32_t StateTowns::TownNumber(GameThing* town) {
  const Town* t = TownOf(town);
  return t != nullptr ? t->number : 0;
}

// The whole text is gathered first and written in one call. The file stays the caller's to close.
void StateTowns::WriteTownSetupText(GameThing* town, std::FILE* file) {
  Town* t = TownOf(town);
  if (t == nullptr || file == nullptr) return;
  std::string text;
  t->WriteSetupAll(&text, nullptr);
  std::fputs(text.c_str(), file);
}

int32_t StateTowns::VillagersCreated() { return game_.data.villagerCount; }

// Every town in the game counts, not only the player's own: beliefs of 10 in an own town and 4 in
// a rival's give 14.
float StateTowns::TotalBeliefIn(const GPlayer* player) {
  if (player == nullptr) return 0.0f;
  float sum = 0.0f;
  for (const Town* t : game_.people.towns) sum += t->GetBeliefIn(player->number);
  return sum;
}

namespace {

// The civic bit of a building's kind flags (the town's own civic test).
constexpr uint32_t kKindCivic = 4u;

// Null for a building that has no record or a record of another kind; such a building is left out
// of the statistics.
const GAbodeInfo* AbodeRecordOf(const MultiMapFixed* building) {
  return building != nullptr ? dynamic_cast<const GAbodeInfo*>(building->info) : nullptr;
}

}  // namespace

// Each town gets a fresh part, passed by reference to a local. The callback must copy what it
// wants to keep, because the part is gone once the call returns.
void StateTowns::ForEachTownOf(const GPlayer* player, void (*add)(const StatTownPart&, void*), void* context) {
  if (player == nullptr || add == nullptr) return;
  for (int32_t i = 0; i < player->CountTowns(); ++i) {
    const Town* t = TownAt(*player, i);
    if (t == nullptr) continue;
    StatTownPart part;
    part.population[0] = t->stats.adults;
    part.population[1] = t->stats.children;
    part.males = t->stats.bySex[0];
    part.females = t->stats.bySex[1];
    part.capacity[0] = t->stats.adultCapacity;
    part.capacity[1] = t->stats.childCapacity;
    // A building of the civic kinds is civic; any other that houses people
    // is an abode (a wonder has its own count, the decorations none), so that
    // no building counts twice in the buildings.
    for (const MultiMapFixed* b : t->buildings) {
      if (b == nullptr || (b->flags & kThingRemoved) != 0) continue;
      const GAbodeInfo* record = AbodeRecordOf(b);
      if (record == nullptr) continue;
      // The civic bit is tested first and wins: kind flags 6 contain 4, so that building counts as
      // civic even if it also houses people. One with no civic bit and no room for adults or
      // children is counted in neither.
      if ((static_cast<uint32_t>(record->AbodeKind()) & kKindCivic) != 0) ++part.civic;
      else if (record->MaxAdults() > 0 || record->MaxChildren() > 0) ++part.abodes;
    }
    part.wonders = static_cast<uint8_t>(t->stats.wonders);
    add(part, context);
  }
}

// What counts is the player an artifact works for, not the owner of the town that lists it, so one
// lying in a rival's town is still included.
uint32_t StateTowns::ArtefactsOf(const GPlayer* player) {
  if (player == nullptr) return 0;
  uint32_t n = 0;
  for (Town* t : game_.people.towns)
    for (GameThing* a : t->artifacts)
      if (a != nullptr && a->GetPlayer() == player) ++n;
  return n;
}

uint32_t StateTowns::AbodeKindFlags(Abode* abode) {
  return abode != nullptr ? static_cast<uint32_t>(abode->GetBuildingType()) : 0u;
}

// An unknown player gives an empty list. Entries that are not towns are skipped, so a place's
// index may differ from the town's index in the player's list; the number stored with it
// identifies the town.
std::vector<TownPlace> StateTowns::TownPlaces(int32_t player) {
  std::vector<TownPlace> out;
  const GPlayer* p = game_.PlayerRecord(player);
  if (p == nullptr) return out;
  for (int32_t i = 0; i < p->CountTowns(); ++i) {
    const Town* t = TownAt(*p, i);
    if (t == nullptr) continue;
    const MapCoords at = t->centre != nullptr ? t->centre->position : t->position;
    out.push_back(TownPlace{t->number, true, at});
  }
  return out;
}

// ---- the town artifacts ----

Town* StateTowns::TownOfArtifact(GameThing* artifact) {
  auto* a = dynamic_cast<TownArtifact*>(artifact);
  return a != nullptr ? a->town : nullptr;
}

// The :: reaches the free function; a plain call would find this method again and never end.
void StateTowns::TownAddArtifact(Town* town, Fixed* thing, GPlayer* thrower) { ::TownAddArtifact(town, thing, thrower); }

void StateTowns::DetachArtifact(GameThing* artifact, GPlayer* holder) {
  auto* a = dynamic_cast<TownArtifact*>(artifact);
  if (a == nullptr) return;
  a->Detach();
  // Written after Detach, so the new holder stands whatever the detaching leaves in this field.
  a->player = holder;
}

float StateTowns::ArtifactValue(GameThing* artifact) {
  auto* a = dynamic_cast<TownArtifact*>(artifact);
  return a != nullptr ? a->power : 0.0f;
}

// Nothing is added to the text for a thing that is no artifact or already has a mark, which keeps
// the same artifact from being set up twice on loading.
void StateTowns::WriteArtifactSetupLine(GameThing* artifact, std::string* out) {
  auto* a = dynamic_cast<TownArtifact*>(artifact);
  if (a == nullptr || game_.setupWorld.HasArtifactMark(a->object)) return;
  a->WriteSetupLine(out, false, SetupPlayerName(game_.Context().World().PlayerNumberOf(a->player)));
}
