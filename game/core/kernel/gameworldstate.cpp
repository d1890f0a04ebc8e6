#include "game/core/kernel/gameworldstate.h"

#include <cstdio>
#include <cstdlib>

#include "game/core/kernel/gameheap.h"
#include "twlib/memory/heapstore.h"

namespace {
// The process's world: made before any dynamic initialisation (a module used
// while the program starts finds it) and never destroyed: what it holds at
// the program's end (its heap, every module's state) stays as module-wide
// variables stayed, and no module's state is torn down after the objects it
// names (the drawing side's hooks, the session) have gone.
union ProcessWorld {
  constexpr ProcessWorld() : world(gameworld_detail::ProcessWorldTag{}) {}
  ~ProcessWorld() {}
  GameWorldState world;
};
constinit ProcessWorld g_process;
}  // namespace

namespace gameworld_detail {
constinit GameWorldState* bound = &g_process.world;

int32_t NewModuleIndex() {
  static int32_t next = 0;
  if (next + 1 >= GameWorldState::kModuleLimit) {
    std::fprintf(stderr, "more game-state modules than a world has slots for (%d)\n", GameWorldState::kModuleLimit);
    std::abort();
  }
  return ++next;
}

uint64_t NewGeneration() {
  static uint64_t next = 1;
  return ++next;
}
}  // namespace gameworld_detail

GameWorldState::GameWorldState() : generation_(gameworld_detail::NewGeneration()) {}

GameWorldState::~GameWorldState() {
  ClearModules();
  DestroyHeap();
  // A world that goes while bound leaves the process's own bound, never a
  // dangling one.
  if (gameworld_detail::bound == this) gameworld_detail::bound = &g_process.world;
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
  // makes no stale answer. This world is the bound one meanwhile, so what a
  // state reads as it goes is its own world's.
  GameWorldState* const previous = gameworld_detail::bound;
  gameworld_detail::bound = this;
  generation_ = gameworld_detail::NewGeneration();
  while (madeCount_ > 0) {
    const int32_t index = made_[--madeCount_];
    void* object = objects_[index];
    objects_[index] = nullptr;
    destroy_[index](object);
  }
  // Again: a state made while the others went (and gone with them) is
  // remembered by no key either.
  generation_ = gameworld_detail::NewGeneration();
  gameworld_detail::bound = previous;
}

void* GameWorldState::Slot(int32_t index, void* (*make)(), void (*destroy)(void*)) {
  if (objects_[index] != nullptr) return objects_[index];
  // Made first: a state object's construction may make other modules' slots.
  void* object = make();
  if (objects_[index] != nullptr) {  // made by the construction itself
    destroy(object);
    return objects_[index];
  }
  objects_[index] = object;
  destroy_[index] = destroy;
  made_[madeCount_++] = index;
  return object;
}

GameWorldState& ProcessGameWorld() { return g_process.world; }

GameWorldState* BindGameWorld(GameWorldState* world) {
  GameWorldState* previous = gameworld_detail::bound;
  gameworld_detail::bound = world != nullptr ? world : &g_process.world;
  return previous;
}
