#include "game/world/magic/spellforest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/forests/forest.h"
#include "game/world/gmap.h"
#include "game/world/magic/magictree.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// Stand-in: the forest's own growing and shrinking of its trees
// (Forest::GrowTrees, Forest::ShrinkTrees) is not built: each tree grows
// (Tree::Grow) or shrinks (Tree::ShrinkBy, which fells a tree shrunk to
// nothing) by the rate times its kind's growth step. Replaced by: the
// forests' growing and shrinking.
void FeedTrees(Forest* forest, int32_t rate, bool grow) {
  std::vector<Tree*> trees = forest->Growing();
  trees.insert(trees.end(), forest->Grown().begin(), forest->Grown().end());
  for (Tree* tree : trees) {
    if (tree->IsActive() == 0) continue;
    const GTreeInfo* kind = tree->Kind();
    const float amount = static_cast<float>(rate) * (kind != nullptr ? kind->GrowthStep() : 0.0f);
    if (grow) tree->Grow(amount, true, false);
    else tree->ShrinkBy(amount);
  }
}

// Stand-in: the terrain material map (TerrainMaterialMap::GetInfoAt), whose
// material lists the four tree kinds a place grows, is not built: every
// place grows the tree table's first four kinds. Replaced by: the terrain
// material map.
GTreeInfo* TreeKindAt(const MapCoords& /*at*/, uint32_t which) { return &TreeInfoTable()[which % 4u]; }

}  // namespace

const GMagicForestInfo* SpellForest::GetForestInfo() const {
  return dynamic_cast<const GMagicForestInfo*>(GetMagicInfo());
}

int32_t SpellForest::DefaultTreeCount() const {
  const GMagicForestInfo* record = GetForestInfo();
  return record != nullptr ? record->DefaultTreeCount() : 0;
}

int32_t SpellForest::TreesNow() const { return forest != nullptr ? forest->TreeCount() : 0; }

void SpellForest::SetCountLimit(int32_t count) { treeLimit = count == -1 ? DefaultTreeCount() : count; }

int32_t SpellForest::GetCountLeft() {
  const int32_t standsFor = forest != nullptr ? TreesNow() : forestMade != 0 ? 0 : DefaultTreeCount();
  return std::min(treeLimit, standsFor);
}

// Stand-in: the forest's top height (Forest::GetTopHeight) is not built: the
// highest top of its trees. Replaced by: the forests' top height.
float SpellForest::AdjustSeedHeight(float given) {
  if (forest == nullptr) return -5.0f;
  float top = given;
  for (const std::vector<Tree*>* list : {&forest->Growing(), &forest->Grown()})
    for (Tree* tree : *list) top = std::max(top, tree->GetTopHeight());
  return top;
}

float SpellForest::GetUpkeep() {
  const GMagicEffectInfo* row = GetEffectInfo();
  const float perAction = row != nullptr ? row->PowerPerAction() : 0.0f;
  return Spell::GetUpkeep() + static_cast<float>(TreesNow()) * perAction;
}

void SpellForest::Stop() {
  Spell::Stop();
  caster = nullptr;
}

void SpellForest::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (forest != nullptr) {
    Forest* going = forest;
    forest = nullptr;
    if ((going->flags & kThingRemoved) == 0) going->Remove(false);
  }
  Spell::Remove(deleteNow);
}

int32_t SpellForest::TreeTarget() {
  const int32_t limit = treeLimit == -1 ? DefaultTreeCount() : treeLimit;
  return GetStrength() > 0.0f ? limit : 0;
}

MapCoords SpellForest::RingPoint(const TW3DVector& centre, int32_t i, int32_t n) {
  const float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
  const float f = static_cast<float>(i) * step;
  const float r = kInnerRadius + std::sqrt(1.0f - (1.0f - f) * (1.0f - f)) * (kOuterRadius - kInnerRadius);
  const float angle = f * static_cast<float>(n) * kSpiralTurnsPerTree * kTwoPi;
  float sine = 0.0f, cosine = 1.0f;
  GameSinCos(angle, &sine, &cosine);
  const float x = centre.x + r * cosine, z = centre.z + r * sine;
  return MapCoords(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f), 0.0f);
}

int SpellForest::ApplyEvent(const SpellEvent& event) {
  if (event.kind == kSpellEventNothing || forest != nullptr) return 1;
  // A start without an effect plants at its own event too.
  const int took = ApplyEffectEvent(event);
  if (took != 1) return took;
  const int32_t n = TreeTarget();
  TW3DVector centre{0, 0, 0};
  target.ToWorld(&centre);
  GMap* map = TheGameMap();
  for (int32_t i = 0; i < n; ++i) {
    const MapCoords point = RingPoint(centre, i, n);
    if (point.IsOnMap() == 0 || point.IsLand() == 0 || map == nullptr || map->IsCellSolid(point) != 0) continue;
    if (forest != nullptr ? !(TreesNow() < n) : !(n > 0)) continue;
    PlantOne(point, TreeKindAt(target, GameRand(4, __FILE__, __LINE__)));
  }
  return 1;
}

void SpellForest::PlantOne(const MapCoords& point, GTreeInfo* kind) {
  if (forest == nullptr) {
    forest = Forest::Create(point, 0);
    if (forest == nullptr) return;
    forestMade = 1;
  }
  const GMagicForestInfo* record = GetForestInfo();
  const float scale = record != nullptr ? record->TreeScale() : 1.0f;
  const float angle = GameFloatRand(kTwoPi, __FILE__, __LINE__);
  MagicTree* tree = CreateMagicTree(point, this, kind, forest, angle, 0.0f, GetBoostFactor() * scale);
  if (tree != nullptr) tree->value = 1.0f - (MapDistance(target, point) * 0.5f) / kOuterRadius;
}

int SpellForest::Process() {
  ProcessPower();
  if (forest != nullptr && (forest->flags & kThingRemoved) != 0) {
    forest = nullptr;
    Stop();
  }
  if (forest == nullptr) return effect != nullptr ? kSpellRunning : kSpellFinished;
  const GMagicForestInfo* record = GetForestInfo();
  const int32_t m = TreesNow(), n = TreeTarget();
  if (record != nullptr) {
    if (n < m) FeedTrees(forest, record->ShrinkRate(), false);
    else FeedTrees(forest, record->GrowRate(), true);
  }
  return kSpellRunning;
}

void SpellForest::Archive(GameArchive& ar) {
  Spell::Archive(ar);
  ar.Field(forestMade);
  ar.Thing(forest);
  ar.Field(treeLimit);
}
