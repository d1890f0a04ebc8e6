#include "game/world/trees/tree.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/forests.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/gmap.h"
#include "game/world/mapsearch.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/pot.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/physicsobject.h"
#include "game/world/weather/weathergrid.h"

namespace {

struct TreeListState {
  Tree* head = nullptr;
  int32_t count = 0;
};
const PerGame<TreeListState> kTrees;

constexpr float kTwoPi = 6.2831853f;

// The building site whose own wood pile lies within reach of the point (in
// its cell or the eight round it, twice the pile's radius), and that pile.
BuildingSite* FindSiteWoodPileNear(const MapCoords& at, Pot** outPile) {
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  const int32_t row = at.CellRow(), column = at.CellColumn();
  for (int32_t dr = -1; dr <= 1; ++dr) {
    for (int32_t dc = -1; dc <= 1; ++dc) {
      const int32_t r = row + dr, c = column + dc;
      if (r < 0 || c < 0 || r > 0xFFFF || c > 0xFFFF) continue;
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      if (cell == nullptr) continue;
      for (int list = 0; list < 2; ++list) {
        for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
          auto* pile = dynamic_cast<Pot*>(o);
          if (pile == nullptr || (pile->flags & kThingRemoved) != 0 || pile->resourceKind != kSiteWood) continue;
          auto* building = dynamic_cast<MultiMapFixed*>(pile->GetContainer());
          BuildingSite* site = building != nullptr ? building->buildingSite : nullptr;
          if (site == nullptr || (site->flags & kThingRemoved) != 0 || site->IsOwnPile(pile) == 0) continue;
          if (pile->position.Distance(at) > 2.0f * pile->GetRadius()) continue;
          *outPile = pile;
          return site;
        }
      }
    }
  }
  return nullptr;
}

// The larger of the rain and the snow at the tree (0 while the weather grid
// is closed).
float PrecipitationAt(const MapCoords& at) {
  if (!TW3DWeather::CellsOpen()) return 0.0f;
  TW3DVector world;
  at.ToWorld(&world);
  const WeatherCell cell = TW3DWeather::GetAt(world, true);
  return static_cast<float>(cell.rain > cell.snow ? cell.rain : cell.snow);
}

// How strongly a non-growing tree still takes up water: full at scale 0,
// falling to nothing at `limit`.
float ResponseCurveFalloff(float value, float limit) {
  if (value <= 0.0f) return 1.0f;
  if (value >= limit) return 0.0f;
  const float t = value / limit;
  return 1.0f - t * t;
}

int NearTownTest(Object* object, void* self, void* /*unused*/) {
  if (object == self) return 0;
  return object->GetTown() != nullptr || object->IsTownCentre() != 0 || object->IsBuilding() != 0 ? 1 : 0;
}

int ForestTreeTest(Object* object, void* self, void* /*unused*/) {
  if (object == self) return 0;
  Tree* tree = object->AsTree();
  return tree != nullptr && tree->GetForest() != nullptr ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- the list

Tree* Tree::ListHead() { return kTrees->head; }
int32_t Tree::ListCount() { return kTrees->count; }

void Tree::LinkInList() {
  if (listed_) return;
  nextTree_ = kTrees->head;
  kTrees->head = this;
  ++kTrees->count;
  listed_ = true;
}

void Tree::UnlinkFromList() {
  if (!listed_) return;
  for (Tree** at = &kTrees->head; *at != nullptr; at = &(*at)->nextTree_) {
    if (*at == this) {
      *at = nextTree_;
      --kTrees->count;
      break;
    }
  }
  nextTree_ = nullptr;
  listed_ = false;
}

void Tree::ArchiveList(GameArchive& ar) {
  std::vector<Tree*> list;
  int32_t count = kTrees->count;
  if (!ar.Reading())
    for (Tree* t = kTrees->head; t != nullptr; t = t->nextTree_) list.push_back(t);
  if (!ar.Reading() && static_cast<int32_t>(list.size()) != count) {
    ar.Fail("the tree list disagrees with its count");
    return;
  }
  ar.Count(count, ar.EntryLimit(4), "the trees");
  if (!ar.Reading()) {
    for (Tree* t : list) ar.Thing(t);
    return;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    Tree* t = nullptr;
    ar.Thing(t);
    if (!ar.Ok()) return;
    if (t == nullptr || t->listed_) {
      ar.Fail(t == nullptr ? "the tree list names no tree" : "the tree list names a tree twice");
      return;
    }
    list.push_back(t);
  }
  // Linked at the head one by one from the last: the saved order comes back.
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->LinkInList();
}

void Tree::RemoveAll() {
  while (Tree* t = kTrees->head) {
    t->UnlinkFromList();
    if ((t->flags & kThingRemoved) == 0) t->Remove(true);
  }
  kTrees->count = 0;
}

// ---------------------------------------------------------------- life

Tree::Tree() = default;

Tree::Tree(const MapCoords& at, GTreeInfo* kind, GameThing* newForest, float newMaxScale, float newAngle,
           float newScale)
    : SingleMapFixed(at, kind, newAngle, newScale) {
  life = 1.0f;
  maxScale = newMaxScale;
  if (maxScale != scale) {
    treeFlags |= kTreeGrowing;
    growthCountdown = static_cast<int16_t>(GameRand(static_cast<uint32_t>(kind->GrowthInterval()), __FILE__, __LINE__));
  }
  LinkInList();
  if (newForest != nullptr) {
    forest = newForest;
    CurrentGame().Forests().AddTree(newForest, this);
  }
  treeFlags |= kTreeTownTree;
}

Tree::~Tree() { UnlinkFromList(); }

Tree* Tree::Create(const MapCoords& at, GTreeInfo* kind, GameThing* forest, float maxScale, float angle,
                   float scale) {
  if (kind == nullptr) return nullptr;
  const float turns = std::trunc(angle / kTwoPi);
  auto* made = new (__FILE__, __LINE__) Tree(at, kind, forest, maxScale, angle - kTwoPi * turns, scale);
  made->InitDisplay(at);
  return made;
}

void Tree::Remove(bool deleteNow) {
  Uproot();
  if ((flags & kThingRemoved) == 0) UnlinkFromList();
  SingleMapFixed::Remove(deleteNow);
}

void Tree::SetLife(float value) {
  if (value > 0.0f) {
    life = value;
    return;
  }
  Remove(false);
}

GTreeInfo* Tree::Kind() const { return static_cast<GTreeInfo*>(info); }

int32_t Tree::KindNumber() const {
  const GTreeInfo* kind = Kind();
  const int32_t n = kind != nullptr ? static_cast<int32_t>(kind - TreeInfoTable()) : -1;
  return n >= 0 && n < kTreeInfoCount ? n : 0;
}

// ---------------------------------------------------------------- growth

float Tree::Grow(float amount, bool plain, bool raiseMax) {
  const float old = scale;
  float grown = scale + amount;
  if (raiseMax && grown > maxScale) maxScale = grown;
  if (scale == maxScale) return 0.0f;
  if (grown > maxScale) grown = maxScale;
  if (grown == old || plain) {
    SetScale(grown);
  } else {
    StoreScale(grown);
    if (display != nullptr) BuildDisplayMatrix(&display->matrix);
  }
  return grown - old;
}

float Tree::ShrinkBy(float amount) {
  if (scale - amount <= 0.0f) {
    Remove(false);
    return 0.0f;
  }
  SetScale(scale - amount);
  return amount;
}

int Tree::ProcessTurn() {
  if (--growthCountdown != 0) return 1;
  const GTreeInfo* kind = Kind();
  growthCountdown = static_cast<int16_t>(kind->GrowthInterval());
  if (!IsGrowing() || scale >= maxScale) return 0;
  float g = kind->GrowthStep() * (1.0f + 0.01f * PrecipitationAt(position) * kind->RainGrowthFactor());
  // Good land grows trees up to half as fast again, evil land down to half.
  g *= 1.0f + 0.5f * CurrentGame().Alignment().LandAlignmentAt(position);
  Grow(g, false, false);
  return IsGrowing() && scale < maxScale ? 1 : 0;
}

int Tree::RainedOn(bool waterSpell, GPlayer* player) {
  const GTreeInfo* kind = Kind();
  const bool growing = IsGrowing() && scale < maxScale;
  if (growing || waterSpell) {
    float g = kind->WateringFactor() * kind->GrowthStep();
    if (!growing) g *= 0.5f * ResponseCurveFalloff(scale, 3.0f);
    if (Grow(g, true, waterSpell) > 0.0f)
      CurrentGame().Sound().PlaySampleAtThing(1, 120 + static_cast<int32_t>(static_cast<uint32_t>(GetGameData()->gameTurn) % 9u), this);
    return 1;
  }
  if (forest != nullptr) {
    Object* credited = CurrentGame().Forests().OnTreeRainedOn(forest, this);
    if (credited != nullptr && player != nullptr) CurrentGame().Alignment().NoteTreeDeed(player, credited, true);
  }
  return 1;
}

bool Tree::IsPlantable(const MapCoords& at) {
  return at.IsWater() == 0;
}

float Tree::GetWoodValue() {
  const GTreeInfo* kind = Kind();
  return life * GetMagicFactor() * (kind != nullptr ? kind->WoodFactor() : 0.0f) * scale;
}

// ---------------------------------------------------------------- display

void Tree::InitDisplay(const MapCoords& at) {
  SingleMapFixed::InitDisplay(at);
  // A loaded tree keeps the sway phase it was saved with: the phase follows
  // the heading a tree stood at, and a thrown tree flies at another.
  if (!loading_) SetSwayPhase();
}

void Tree::SetSwayPhase() {
  int32_t phase = static_cast<int32_t>(std::trunc(angle * 8.0f / 3.14159265f + 0.5f)) % 16;
  if (phase < 0) phase += 16;
  displayBits = static_cast<uint16_t>((displayBits & ~kTreeSwayMask) | (phase << kTreeSwayShift));
}

void Tree::BuildDisplayMatrix(DisplayMatrix* out) { BuildPlacementMatrix(position, angle, scale, 0.0f, 0.0f, out); }

// ---------------------------------------------------------------- the hand

void Tree::Uproot() {
  if (forest == nullptr) return;
  GameThing* was = forest;
  forest = nullptr;
  CurrentGame().Forests().RemoveTree(was, this);
}

int Tree::PickedUp(GPlayer* holder) {
  Uproot();
  if ((mapFlags & kMapFlagInFlight) != 0) return 1;
  // The uprooting sound's choice is drawn alike on every machine.
  const int32_t which = static_cast<int32_t>(GameRand(3, __FILE__, __LINE__));
  CurrentGame().Sound().SoundTag(32 + which, position);
  if (holder != nullptr) CurrentGame().Alignment().NoteTreeDeed(holder, this, false);
  return SingleMapFixed::PickedUp(holder);
}

bool Tree::LandedUpright() const {
  if (display == nullptr) return true;
  const float* up = display->matrix.row[1];
  const float length = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  return length > 0.0f && up[1] / length >= 0.9f;
}

GameThing* Tree::FindForestNear(bool* nearTown) {
  const float join = CurrentGame().Forests().JoinDistance();
  *nearTown = FindNearestObjectInRadius(position, &NearTownTest, this, nullptr, join) != nullptr;
  Object* other = FindNearestObjectInRadius(position, &ForestTreeTest, this, nullptr, join + 10.0f);
  return other != nullptr ? other->AsTree()->GetForest() : nullptr;
}

Object* Tree::Land(PhysicsObject* record, int hard) {
  if ((mapFlags & kMapFlagInFlight) == 0 || (flags & kThingRemoved) != 0) return this;
  if (hard == 0) return SingleMapFixed::Land(record, hard);
  if (LandedUpright() && (displayBits & kTreeNoRooting) == 0 && position.IsLand() != 0 && IsOnFire() == 0) {
    position.height = 0.0f;
    // It stands where it took root as its own placement has it, not as the
    // flight's last turn leant it, at the size it has now: its collision
    // shape is built from this display, as a loaded game builds it.
    if (display != nullptr) {
      BuildDisplayMatrix(&display->matrix);
      display->scale = scale;
    }
    // Its flight turned it: it sways by the heading it came down with, as
    // its display set-up (and so a loaded game) gives it.
    SetSwayPhase();
    bool nearTown = false;
    GameThing* found = FindForestNear(&nearTown);
    Uproot();
    // Still held: the hand feels the tree take root (local only).
    if ((mapFlags & kObjectInHand) != 0) CurrentGame().Control().StartForceEffect(46);
    treeFlags = static_cast<uint8_t>(nearTown ? treeFlags | kTreeTownTree : treeFlags & ~kTreeTownTree);
    if (found == nullptr && !nearTown) found = CurrentGame().Forests().FoundForest(position);
    if (found != nullptr) {
      forest = found;
      CurrentGame().Forests().AddTree(found, this);
    }
    GPlayer* thrower = record != nullptr ? PhysicsObject::GetThrowerPlayer(record) : nullptr;
    // A tree planted away from the towns sparkles where it took root, for
    // its thrower.
    if (!IsTownTree()) {
      if (GParticleContainer* sparkle = GParticleContainer::CreateSpotVisualFor(position, 44, 0.3f, 50, this))
        sparkle->SetPlayer(thrower);
    }
    if (record != nullptr && record->thrower != nullptr)
      CurrentGame().Creatures().NoticeAction(thrower, record->thrower, 11, this);
    if (thrower != nullptr) CurrentGame().Alignment().NoteTreeDeed(thrower, this, true);
    return SingleMapFixed::Land(record, hard);
  }
  // Felled: a dead tree lies where the tree came down.
  GPlayer* thrower = record != nullptr ? PhysicsObject::GetThrowerPlayer(record) : nullptr;
  Object* dead = CurrentGame().Forests().FellTree(this, thrower);
  if (dead == nullptr) return SingleMapFixed::Land(record, hard);
  dead->startPosition = dead->position;
  if (dead->IsInMap() == 0) dead->InsertInMap();
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInFlight);
  Remove(false);
  return dead;
}

// ---------------------------------------------------------------- save

void Tree::Archive(GameArchive& ar) {
  SingleMapFixed::Archive(ar);
  ar.Field(growthCountdown);
  ar.Field(maxScale);
  ar.Thing(forest);
  ar.Field(displayBits);
  ar.Field(treeFlags);
  ar.Field(shapeScale_);
  if (ar.Reading() && ar.Ok() &&
      (!std::isfinite(maxScale) || maxScale < 0.0f || !std::isfinite(shapeScale_) || shapeScale_ < 0.0f))
    ar.Fail("a tree's scale is not a size");
}

void Tree::AfterLoad() {
  loading_ = true;
  SingleMapFixed::AfterLoad();
  loading_ = false;
}

void Tree::InsertInMap() {
  if (!loading_) {
    if (IsInMap() == 0) shapeScale_ = scale;
    SingleMapFixed::InsertInMap();
    return;
  }
  // A tree a hand held when the game was saved stays out of the ground, as
  // its pick-up left it.
  if ((mapFlags & kMapFlagHeld) != 0) return;
  if (IsInMap() == 0 && display != nullptr) {
    const float now = scale;
    StoreScale(shapeScale_);
    BuildDisplayMatrix(&display->matrix);
    // The display's own scale (read by footprints and shapes) is the one the
    // shape was built at, as in the running game: a growth step rebuilds the
    // matrix only.
    display->scale = shapeScale_;
    CreateCollisionShape();
    StoreScale(now);
    BuildDisplayMatrix(&display->matrix);
  }
  Object::InsertInMap();
}

int Tree::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  const int32_t number = forest != nullptr && offset == nullptr ? CurrentGame().Forests().ForestNumber(forest) : -1;
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_NEW_TREE(%d, %s, %d, %d, %f, %f, %f)\n", number, where, KindNumber(),
                IsTownTree() ? 1 : 0, static_cast<double>(angle), static_cast<double>(scale),
                static_cast<double>(maxScale));
  *out += line;
  return 0;
}

// ---------------------------------------------------------------- visitors and the hand

void Tree::HitBy(PhysicsObject* record, int /*how*/) {
  Object* hitter = record != nullptr && record->collided != nullptr ? record->collided->object : nullptr;
  if (hitter == nullptr || hitter == this) return;
  if (CurrentGame().Towns().CollectorAcceptsKind(hitter, GetResourceKind()) != 0)
    CurrentGame().Towns().CollectorTakes(hitter, this, PhysicsObject::GetThrowerPlayer(record));
}

int Tree::FindStandingPlace(Object* visitor, MapCoords* out) {
  GMap* map = TheGameMap();
  Object* occupied = nullptr;
  if (map != nullptr) {
    const int32_t row = static_cast<int32_t>(position.CellRow()), column = static_cast<int32_t>(position.CellColumn());
    // The tree's cell, then the eight round it, the square spiral's order.
    static constexpr int8_t kSpiral[9][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& step : kSpiral) {
      const int32_t r = row + step[0], c = column + step[1];
      if (r < 0 || c < 0) continue;
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      if (cell == nullptr) continue;
      for (Object* head : {cell->fixedHead, cell->mobileHead}) {
        for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell)) {
          if (o == this || o == visitor) continue;
          if (o->position.Distance(position) - o->GetRadius() >= 4.0f) continue;
          // A villager at work by the tree, or anything solid that is no villager.
          const bool villager = o->IsVillager() != 0;
          const bool stands = villager ? o->state == 238 : (o->mapFlags & kObjectFlagSolid) != 0;
          if (!stands) continue;
          if (occupied != nullptr && occupied != o) return 0;
          occupied = o;
        }
      }
    }
  }
  if (occupied != nullptr) {
    // Away from the one standing there: the point beyond the tree from it.
    const MapCoords beyond = position.Plus(position.Minus(occupied->position));
    *out = MapPointTowards(position, beyond, 2.0f);
  } else {
    *out = visitor != nullptr ? MapPointTowards(position, visitor->position, 2.0f) : position;
  }
  return 1;
}

MapCoords Tree::GetApproachPoint(Object* visitor) {
  if (visitor == nullptr) return position;
  return MapPointTowards(position, visitor->position, visitor->GetRadius() + 0.9f);
}

bool Tree::MayAppear(Object* other) {
  if (other == nullptr) return true;
  return !(other->GetDisplayHeight() * 1.5f > GetDisplayHeight() && IsOnFire() == 0);
}

float Tree::GetSacrificeValue() {
  const GTreeInfo* kind = Kind();
  return kind != nullptr ? kind->ValueFactor() * scale : 0.0f;
}

int32_t Tree::GiveToTotem(Object* receiver, GInterface* face, GPlayer* player) {
  if (receiver == nullptr) return 0;
  if (dynamic_cast<WorshipTotem*>(receiver) != nullptr && !IsProtected()) {
    const float v = GetSacrificeValue() * life;
    if (!CurrentGame().Towns().AddTotemWorship(receiver, v)) return 0;
    CurrentGame().Display().AddFadingCopy(this);
    if (face != nullptr) {
      // The worship rises from the hand as its value (local only).
      CurrentGame().Sound().PlaySacrificeSample(face);
      CurrentGame().Display().ShowSacrificeValue(face, v);
    }
    Remove(false);
    return 3;
  }
  return GiveTo(receiver, player);
}

int Tree::CanApplyTo(GInterfaceStatus* /*status*/, Object* target) {
  if (target == nullptr || target == this) return 0;
  if (dynamic_cast<WorshipTotem*>(target) != nullptr) return IsProtected() ? 0 : 1;
  return CurrentGame().Towns().CollectorAcceptsKind(target, GetResourceKind()) != 0 ? 1 : 0;
}

int32_t Tree::ApplyTo(GInterfaceStatus* /*status*/, Object* target, const uint8_t* /*record*/) {
  // The hand's answer: a tree taken (by a totem or a store) has gone, so it
  // leaves the hand; one refused stays there.
  constexpr int32_t kLeavesTheHand = 22;
  if ((flags & kThingRemoved) != 0) return 0;
  return GiveToTotem(target, nullptr, CurrentGame().World().HoldingPlayer(this)) == 3 ? kLeavesTheHand : 0;
}

int32_t Tree::PutDown(HandThrowRecord* hand, const MapCoords& /*at*/, int32_t /*command*/) {
  constexpr int32_t kLeavesTheHand = 22;
  GMap* map = TheGameMap();
  Object* under = map != nullptr ? map->FindCoveringMultiMapFixed(position) : nullptr;
  GPlayer* player = hand != nullptr ? hand->GetThrowerPlayer() : nullptr;
  if (under != nullptr && GiveTo(under, player) == 3) return kLeavesTheHand;
  // Let go over a building site's wood point: the site's pile takes the
  // tree's wood and the tree goes (it does not take root there).
  Pot* pile = nullptr;
  if (BuildingSite* site = FindSiteWoodPileNear(position, &pile); site != nullptr) {
    const float wood = GetResourceAmount();
    if (wood > 0.0f && site->AddToOwnPile(pile, kSiteWood, wood) > 0.0f) {
      CurrentGame().Display().AddFadingCopy(this);
      Remove(false);
      return kLeavesTheHand;
    }
  }
  return ApplyThrowImpact(hand, 0);
}

int32_t Tree::GiveTo(Object* under, GPlayer* player) {
  if (under == nullptr || under == this) return 0;
  if (CurrentGame().Towns().CollectorAcceptsKind(under, GetResourceKind()) == 0) return 0;
  return CurrentGame().Towns().CollectorTakes(under, this, player) != 0 ? 3 : 0;
}

int Tree::PlayLandingSound() {
  const uint32_t turn = GetGameData() != nullptr ? static_cast<uint32_t>(GetGameData()->gameTurn) : 0u;
  CurrentGame().Sound().PlaySampleAtThing(1, 83 + static_cast<int32_t>(turn % 3u), this);
  return 1;
}

void WriteAllTreeSetupLines(std::string* out, const MapCoords* offset) {
  std::vector<Tree*> trees;
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
    if ((t->flags & kThingRemoved) == 0 && (t->mapFlags & kMapFlagInFlight) == 0) trees.push_back(t);
  for (auto it = trees.rbegin(); it != trees.rend(); ++it) (*it)->WriteSetupLine(out, offset);
}
