// GameWorldState: what one game owns below its game state object: its game
// heap (with the session base's bookkeeping) and the state of every
// game-state module (a module's way-point list, its physics records, the
// land's ground...), each kept in a slot of this object and made on the
// module's first use in this game. A new game is a new object, so nothing of
// an earlier game survives into it, and two games can run in one process
// side by side, each touching its own heap and its own modules only.
//
// The world whose code runs now is the bound one: BindGameWorld, or a
// GameWorldScope for the length of a block. A game's turn, save, load and
// hash run with their game bound (GameState binds its world on entry); the
// heap functions (gameheap.h) and every module's state answer for the bound
// world. With none bound by anyone, the process's own world is: a program
// running one game (the game, a tool, most tests) never binds anything.
//
// Contract: main (game) thread only. A world owns its heap and its modules'
// state objects and destroys them with itself: the modules' state first (in
// the reverse of the order they were made), then the heap; the process's
// own world lasts as long as the program. GAME STATE:
// everything a world holds is the game's; nothing here is read from the
// machine.
#pragma once

#include <cstdint>

class GameContext;
class HeapStore;

namespace gameworld_detail {
struct ProcessWorldTag {};
}  // namespace gameworld_detail

class GameWorldState {
 public:
  GameWorldState();
  // The process's own world (gameworldstate.cpp), made before any dynamic
  // initialisation.
  explicit constexpr GameWorldState(gameworld_detail::ProcessWorldTag) {}
  ~GameWorldState();
  GameWorldState(const GameWorldState&) = delete;
  GameWorldState& operator=(const GameWorldState&) = delete;

  // The most modules a program has (each PerGame of it takes one index).
  static constexpr int32_t kModuleLimit = 256;

  // ---- the game heap ----
  // Makes this world's heap; false when it has one or the memory cannot be had.
  bool CreateHeap(uint32_t size);
  // Destroys the heap (and the session base): every offset into it is dead.
  void DestroyHeap();
  HeapStore* Heap() const { return heap_; }
  HeapStore* sessionBase = nullptr;
  uint32_t sessionBaseKey = 0;

  // ---- the game's context (gamecontext.h) ----
  // The providers of the game made in this world: bound with the world.
  GameContext* context = nullptr;

  // ---- the modules' state ----
  // Drops every module's state object (the next use makes a fresh one),
  // newest first, with this world bound meanwhile; the heap stays. For a program that starts a new game in
  // the same world (the process's own), the same as a new world.
  void ClearModules();

 private:
  template <class T>
  friend class PerGame;

  void* Slot(int32_t index, void* (*make)(), void (*destroy)(void*));

  // Names this world's set of modules' state: a fresh number for every
  // world and whenever its modules are dropped (never reused), so a module
  // that remembers its state object by this number never answers a stale one.
  uint64_t generation_ = 1;
  HeapStore* heap_ = nullptr;
  // By module index (0 names none); the slots in the order they were made.
  void* objects_[kModuleLimit] = {};
  void (*destroy_[kModuleLimit])(void*) = {};
  int32_t made_[kModuleLimit] = {};
  int32_t madeCount_ = 0;
};

namespace gameworld_detail {
// The bound world (never null: the process's own when nobody bound one).
extern GameWorldState* bound;
// A fresh module index (1, 2, ...: once per module, at its first use; a
// program of more modules than a world has slots for stops at once).
int32_t NewModuleIndex();
// A generation no world has had (2, 3, ...; the process's own world starts at 1).
uint64_t NewGeneration();
}  // namespace gameworld_detail

// The world whose code runs now.
inline GameWorldState& CurrentGameWorld() { return *gameworld_detail::bound; }
// The process's own world (bound when nobody bound another).
GameWorldState& ProcessGameWorld();
// Binds `world` (null: the process's own); answers the world bound before.
GameWorldState* BindGameWorld(GameWorldState* world);

// Binds a world for the length of a block and binds the previous one again
// at its end.
class GameWorldScope {
 public:
  explicit GameWorldScope(GameWorldState& world) : previous_(BindGameWorld(&world)) {}
  ~GameWorldScope() { BindGameWorld(previous_); }
  GameWorldScope(const GameWorldScope&) = delete;
  GameWorldScope& operator=(const GameWorldScope&) = delete;

 private:
  GameWorldState* previous_;
};

// A module's per-game state: a T in every world, value-initialised on the
// module's first use in that world and destroyed with it. Define one per
// module, const, at namespace scope: `const PerGame<WayPointState> kState;`
// then `kState->head`.
template <class T>
class PerGame {
 public:
  // Constant-initialised (no start-up order to mind): the module's index is
  // taken on its first use. The key remembers the state object of the world
  // it answered for last, so a use in the same world costs a comparison.
  constexpr PerGame() = default;
  PerGame(const PerGame&) = delete;
  PerGame& operator=(const PerGame&) = delete;

  T& Get() const {
    if (gameworld_detail::bound->generation_ == generation_) [[likely]]
      return *object_;
    return Find();
  }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }

 private:
  // Out of line: the fast path stays a load and a comparison in its caller.
  [[gnu::noinline]] T& Find() const {
    GameWorldState* world = gameworld_detail::bound;
    if (index_ == 0) index_ = gameworld_detail::NewModuleIndex();
    object_ = static_cast<T*>(world->Slot(index_, &Make, &Destroy));
    generation_ = world->generation_;
    return *object_;
  }
  static void* Make() { return new T(); }
  static void Destroy(void* object) { delete static_cast<T*>(object); }
  mutable uint64_t generation_ = 0;  // no world's
  mutable T* object_ = nullptr;
  mutable int32_t index_ = 0;
};
