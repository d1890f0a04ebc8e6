#include "game/core/kernel/gameworldstate.h"

#include "game/core/kernel/gameheap.h"
#include "twlib/memory/heapstore.h"

namespace {
// The process's world: made before any dynamic initialisation (a module used
// while the program starts finds it) and never destroyed: what it holds at
// the program's end (its heap, every module's state) stays as module-wide
// variables stayed, and no module's state is torn down after the objects it
// names (the drawing side's hooks, the session) have gone.
union ProcessWorld {
  constexpr ProcessWorld() : world() {}
  ~ProcessWorld() {}
  GameWorldState world;
};
constinit ProcessWorld g_process;
}  // namespace

namespace gameworld_detail {
constinit GameWorldState* bound = &g_process.world;

int32_t NewModuleIndex() {
  static int32_t next = 0;
  return ++next;
}
}  // namespace gameworld_detail

GameWorldState::~GameWorldState() {
  ClearModules();
  DestroyHeap();
}

bool GameWorldState::CreateHeap(uint32_t size) {
  if (heap_ != nullptr) return false;
  heap_ = HeapStore::Create(size, kGameHeapThirdValue);
  return heap_ != nullptr;
}

void GameWorldState::DestroyHeap() {
  delete sessionBase;
  sessionBase = nullptr;
  sessionBaseKey = 0;
  delete heap_;
  heap_ = nullptr;
}

void GameWorldState::ClearModules() {
  // A module's state may ask another module's while it goes (a list
  // unlinking from its owner): the newest goes first, and each slot is
  // emptied before its object is destroyed, so a use during the destruction
  // makes no stale answer.
  while (!made_.empty()) {
    const int32_t index = made_.back();
    made_.pop_back();
    Slot& slot = slots_[static_cast<uint32_t>(index)];
    void* object = slot.object;
    slot.object = nullptr;
    slot.destroy(object);
  }
}

void* GameWorldState::MakeSlot(int32_t index, void* (*make)(), void (*destroy)(void*)) {
  // Made first: a state object's construction may make other modules' slots.
  void* object = make();
  const auto at = static_cast<uint32_t>(index);
  if (at >= slots_.size()) slots_.resize(at + 1);
  Slot& slot = slots_[at];
  if (slot.object != nullptr) {  // made by the construction itself
    destroy(object);
    return slot.object;
  }
  slot.object = object;
  slot.destroy = destroy;
  made_.push_back(index);
  return object;
}

GameWorldState& ProcessGameWorld() { return g_process.world; }

GameWorldState* BindGameWorld(GameWorldState* world) {
  if (world == nullptr) world = &g_process.world;
  GameWorldState* previous = gameworld_detail::bound;
  if (world != previous) {
    gameworld_detail::bound = world;
    if (world->bindHook_ != nullptr) world->bindHook_(world->bindContext_);
  }
  return previous;
}
