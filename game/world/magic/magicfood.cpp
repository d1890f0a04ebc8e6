#include "game/world/magic/magicfood.h"

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/things/pot.h"
#include "game/world/magic/reaction.h"

namespace {

// The neutral player's number.
constexpr int32_t kNeutralPlayerNumber = 7;

}  // namespace

// Stand-in: the two display-object settings a magic food pile clears after the food pile's display are not
// named by the display objects built (the display objects keep no such settings). Replaced by: the display
// objects' settings.
void MagicFood::InitDisplay(const MapCoords& at) { PileFood::InitDisplay(at); }

void MagicFood::Archive(GameArchive& ar) {
  PileFood::Archive(ar);
  if (ar.Since(kSaveFormatSpellKinds)) ar.Thing(creator);
}

void MagicWood::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Reaction::RemoveAllFor(this);
  PileWood::Remove(deleteNow);
}

void MagicWood::Archive(GameArchive& ar) {
  PileWood::Archive(ar);
  if (ar.Since(kSaveFormatSpellKinds)) ar.Thing(creator);
}

PileResource* CreateMagicResource(const MapCoords& at, GameThing* creator, int32_t kind, float amount,
                                  GameThing* ownerThing) {
  if (kind != 0 && kind != 1) return nullptr;
  if (creator == nullptr) creator = CurrentGame().World().PlayerThing(kNeutralPlayerNumber);
  const int32_t entry = kind == 0 ? kPotFreeFood : kPotFreeWood;
  GPotInfo* record = potinfo::Record(entry);
  if (record == nullptr || !(record->Capacity() > 0.0f)) return nullptr;
  PileResource* pile = nullptr;
  if (kind == 0) {
    auto* food = new (__FILE__, __LINE__) MagicFood(at, record, ownerThing, 0.0f, MagicFood::kInitialScale);
    food->creator = creator;
    pile = food;
  } else {
    auto* wood = new (__FILE__, __LINE__) MagicWood(at, record, ownerThing, 0.0f, MagicWood::kInitialScale);
    wood->creator = creator;
    pile = wood;
  }
  pile->resourceKind = kind;
  pile->potFlags |= kPotOpen;
  pile->InitDisplay(at);
  pile->Pot::AddAmount(kind, amount, false);
  pile->UpdateSize();
  return pile;
}
