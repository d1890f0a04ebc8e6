#include "game/core/kernel/thingtable.h"

#include <map>
#include <utility>
#include <vector>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

// Block offset -> the key (ordered by offset, so walks over it run alike on
// every machine) the block had when the thing was built there. The
// key guards against an entry outliving its block (a heap reset or restore).
// One table a game (gameworldstate.h), beside its heap.
struct ThingTableState {
  std::map<int32_t, uint32_t> table;
};
const PerGame<ThingTableState> kPerGame;

std::map<int32_t, uint32_t>& Table() { return kPerGame->table; }

}  // namespace

void NoteThingBuilt(const GameThing* thing) {
  const int32_t offset = HeapOffsetOf(thing);
  if (offset == 0) return;
  const uint32_t key = HeapBlockOwner(thing);  // 0 unless the thing starts a live block
  if (key == 0) return;
  Table()[offset] = key;
}

void NoteThingGone(const GameThing* thing) {
  const int32_t offset = HeapOffsetOf(thing);
  if (offset != 0) Table().erase(offset);
}

GameThing* LiveThingAt(int32_t offset, uint32_t key) {
  if (offset <= 0 || key == 0) return nullptr;
  const auto found = Table().find(offset);
  if (found == Table().end() || found->second != key) return nullptr;
  void* block = HeapResolve(offset, key);
  return block != nullptr ? static_cast<GameThing*>(block) : nullptr;
}

void ForgetAllThings() { Table().clear(); }

int32_t ListedThingCount() { return static_cast<int32_t>(Table().size()); }

void ForEachListedThing(void (*visit)(int32_t offset, uint32_t key, GameThing* thing, void* context), void* context) {
  // Collected first: a visit may not change the table under the walk.
  std::vector<std::pair<int32_t, uint32_t>> entries(Table().begin(), Table().end());
  for (const auto& [offset, key] : entries) {
    GameThing* thing = LiveThingAt(offset, key);
    if (thing != nullptr) visit(offset, key, thing, context);
  }
}
