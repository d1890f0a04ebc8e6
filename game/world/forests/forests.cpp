/*
 * Passes the requests of the forest provider on to Forest, Tree, DeadTree and BigForest, and holds
 * no state of its own. Callers hand in general things and objects, which are converted to forests
 * and trees first; where the conversion gives null, the call does nothing or answers null or -1.
 */
#include "game/world/forests/forests.h"

#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/forests/bigforest.h"
#include "game/world/forests/deadtree.h"
#include "game/world/forests/forest.h"
#include "game/world/trees/tree.h"

namespace {

Forest* AsForest(GameThing* thing) { return dynamic_cast<Forest*>(thing); }

// How much a forest at the distance draws a big cat looking for a den.
float Attraction(float distance, float range) { return ResponseCurve41(-0.9f, -(distance / range)); }

}  // namespace

void Forests::ProcessAll() {
  Forest::ProcessAll();
  // A tree of no forest (a land's lone tree) still grows in its own time.
  for (Tree* t = Tree::ListHead(); t != nullptr;) {
    // Read before the step, which may take the tree off the list.
    Tree* next = t->NextTree();
    if ((t->flags & kThingRemoved) == 0 && t->forest == nullptr && t->IsGrowing() &&
        (t->mapFlags & kMapFlagInFlight) == 0)
      t->ProcessTurn();
    t = next;
  }
}

GameThing* Forests::FoundForest(const MapCoords& at) { return Forest::Create(at, 0); }

void Forests::AddTree(GameThing* forest, Object* tree) {
  Forest* f = AsForest(forest);
  Tree* t = tree != nullptr ? tree->AsTree() : nullptr;
  if (f != nullptr && t != nullptr) f->AddTree(t);
}

void Forests::RemoveTree(GameThing* forest, Object* tree) {
  Forest* f = AsForest(forest);
  Tree* t = tree != nullptr ? tree->AsTree() : nullptr;
  if (f != nullptr && t != nullptr) f->RemoveTree(t);
}

int32_t Forests::ForestNumber(GameThing* forest) {
  Forest* f = AsForest(forest);
  return f != nullptr ? f->number : -1;
}

// Turns away 0 and the -1 that ForestNumber gives for a thing that is no forest.
GameThing* Forests::ForestByNumber(int32_t number) { return number > 0 ? Forest::FindByNumber(number) : nullptr; }

Object* Forests::FellTree(Object* tree, GPlayer* player) {
  Tree* t = tree != nullptr ? tree->AsTree() : nullptr;
  return t != nullptr ? DeadTree::CreateFromTree(t, player) : nullptr;
}

Object* Forests::DenForestTree(const MapCoords& at) {
  Forest* chosen = Forest::ListHead();
  float best = 0.0f;
  for (Forest* f = chosen != nullptr ? chosen->NextForest() : nullptr; f != nullptr; f = f->NextForest()) {
    // The distance is cut to whole units, so forests at 120.2 and 120.9 score the same, and the
    // strict comparison below keeps the one met first.
    const float score = Attraction(static_cast<float>(static_cast<int32_t>(MapDistance(at, f->position))), 1000.0f);
    if (score > best) {
      best = score;
      chosen = f;
    }
  }
  // Index 0 is the nearest growing tree, or the nearest grown one if none is growing. A forest
  // without trees gives null.
  return chosen != nullptr ? chosen->GetTreeByIndex(0) : nullptr;
}

Object* Forests::NearestBigForest(const MapCoords& at) { return BigForest::FindNearest(at); }
