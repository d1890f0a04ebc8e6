/*
 * Lets villagers ask about trees through plain Object pointers. The questions about one thing
 * first go through AsStandingTree, which turns away null, things that are not trees and removed
 * trees; what passes is handed to the Tree's own method, and what fails gets a harmless answer
 * such as 0 or false. The nearest-tree search instead walks the map with StandingTreeTest. No
 * state is kept here.
 */
#include "game/world/trees/trees.h"

#include "game/world/mapsearch.h"
#include "game/world/trees/tree.h"

namespace {

Tree* AsStandingTree(Object* thing) {
  Tree* tree = thing != nullptr ? thing->AsTree() : nullptr;
  if (tree == nullptr || (tree->flags & kThingRemoved) != 0) return nullptr;
  return tree;
}

struct Within {
  MapCoords at;
  float radius;
};

// A standing tree within the radius: the map walk visits whole cells.
int StandingTreeTest(Object* object, void* a, void* /*b*/) {
  Tree* tree = AsStandingTree(object);
  const auto* within = static_cast<const Within*>(a);
  // Stricter than AsStandingTree, which still accepts a tree that is flying or held in a hand: the
  // search must not offer either.
  return tree != nullptr && tree->IsInMap() != 0 && (tree->mapFlags & (kMapFlagInFlight | kObjectInHand)) == 0 &&
                 tree->position.Distance(within->at) <= within->radius
             ? 1
             : 0;
}

}  // namespace

int32_t Trees::TreeCount() { return Tree::ListCount(); }

bool Trees::IsTree(Object* thing) { return AsStandingTree(thing) != nullptr; }

Object* Trees::NearestTree(const MapCoords& at, float radius) {
  Within within{at, radius};
  return FindNearestObjectInRadius(at, &StandingTreeTest, &within, nullptr, radius);
}

float Trees::WoodValue(Object* tree) {
  Tree* t = AsStandingTree(tree);
  return t != nullptr ? t->GetWoodValue() : 0.0f;
}

int32_t Trees::WoodAmount(Object* tree) {
  Tree* t = AsStandingTree(tree);
  return t != nullptr ? t->GetWoodAmount() : 0;
}

float Trees::TakeWood(Object* tree, float scale) {
  Tree* t = AsStandingTree(tree);
  return t != nullptr ? t->ShrinkBy(scale) : 0.0f;
}

int Trees::StandingPlace(Object* tree, Object* visitor, MapCoords* out) {
  Tree* t = AsStandingTree(tree);
  return t != nullptr ? t->FindStandingPlace(visitor, out) : 0;
}

MapCoords Trees::ApproachPoint(Object* tree, Object* visitor) {
  Tree* t = AsStandingTree(tree);
  // A thing that is no usable tree answers its own position, and null answers default coordinates.
  return t != nullptr ? t->GetApproachPoint(visitor) : (tree != nullptr ? tree->position : MapCoords());
}
