/*
 * Grows magic trees and keeps each one's reaction in step with its life: creation posts it, fire
 * withdraws it, the fire's end posts a new one and removal ends them all. The owner is kept as a
 * number, which is saved and looked up again whenever the player is needed.
 */
#include "game/world/magic/magictree.h"

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/forests/forest.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/reaction.h"

namespace {

constexpr int32_t kNeutralPlayerNumber = 7;

}  // namespace

GPlayer* MagicTree::GetPlayer() { return CurrentGame().World().PlayerRecord(ownerNumber); }

void MagicTree::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Reaction::RemoveAllFor(this);
  // Read before Tree::Remove, so the emptiness check below does not depend on what removal leaves
  // in the tree's forest field.
  auto* grove = dynamic_cast<Forest*>(forest);
  Tree::Remove(deleteNow);
  if (grove != nullptr && grove->IsActive() != 0 && grove->TreeCount() == 0) grove->Remove(false);
}

void MagicTree::OnFireStarted() { Reaction::RemoveFor(this, kReactionKind); }

void MagicTree::OnFireEnded() {
  if (CurrentGame().World().GameResetting()) return;
  Reaction::Create(this, kReactionKind, GetPlayer());
}

void MagicTree::Archive(GameArchive& ar) {
  Tree::Archive(ar);
  ar.Field(ownerNumber);
  // On loading, 0 to 7 pass, while -1 or 8 fails the archive.
  if (ar.Reading() && ar.Ok() && (ownerNumber < 0 || ownerNumber > kNeutralPlayerNumber))
    ar.Fail("a magic tree's player is out of range");
  ar.Field(value);
}

MagicTree* CreateMagicTree(const MapCoords& at, Spell* spell, GTreeInfo* kind, GameThing* forest, float angle,
                           float further, float value) {
  if (kind == nullptr) return nullptr;
  auto* tree = new (__FILE__, __LINE__) MagicTree(at, kind, forest, 1.0f, angle, further);
  tree->treeFlags |= kTreeTownTree;
  tree->value = value;
  GPlayer* player = spell != nullptr ? spell->GetPlayer() : nullptr;
  const int32_t number = player != nullptr ? CurrentGame().World().PlayerNumber(player) : kNeutralPlayerNumber;
  // A number outside 0..7 becomes 7, which keeps the tree loadable by Archive.
  tree->ownerNumber = number >= 0 && number <= kNeutralPlayerNumber ? number : kNeutralPlayerNumber;
  // Must follow the owner's assignment, since GetPlayer reads it and Create tells nearby livings
  // immediately.
  Reaction::Create(tree, MagicTree::kReactionKind, tree->GetPlayer());
  tree->InitDisplay(at);
  return tree;
}
