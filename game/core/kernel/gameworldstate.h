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
#include <memory>
#include <vector>

class HeapStore;

class GameWorldState {
 public:
  constexpr GameWorldState() = default;
  ~GameWorldState();
  GameWorldState(const GameWorldState&) = delete;
  GameWorldState& operator=(const GameWorldState&) = delete;

  // ---- the game heap ----
  // Makes this world's heap; false when it has one or the memory cannot be had.
  bool CreateHeap(uint32_t size);
  // Destroys the heap (and the session base): every offset into it is dead.
  void DestroyHeap();
  HeapStore* Heap() const { return heap_; }
  HeapStore* sessionBase = nullptr;
  uint32_t sessionBaseKey = 0;

  // ---- the modules' state ----
  // Drops every module's state object (the next use makes a fresh one),
  // newest first; the heap stays. For a program that starts a new game in
  // the same world (the process's own), the same as a new world.
  void ClearModules();

  // Called whenever this world becomes the bound one (the game state made
  // in it installs what it keeps outside its world); null for none.
  using BindHook = void (*)(void* context);
  void SetBindHook(BindHook hook, void* context) {
    bindHook_ = hook;
    bindContext_ = context;
  }

 private:
  template <class T>
  friend class PerGame;
  friend GameWorldState* BindGameWorld(GameWorldState* world);

  struct Slot {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  void* MakeSlot(int32_t index, void* (*make)(), void (*destroy)(void*));
  void* SlotObject(int32_t index) const {
    return static_cast<uint32_t>(index) < slots_.size() ? slots_[static_cast<uint32_t>(index)].object : nullptr;
  }

  HeapStore* heap_ = nullptr;
  std::vector<Slot> slots_;      // by module index
  std::vector<int32_t> made_;    // the slots in the order they were made
  BindHook bindHook_ = nullptr;
  void* bindContext_ = nullptr;
};

namespace gameworld_detail {
// The bound world (never null: the process's own when nobody bound one).
extern GameWorldState* bound;
// A fresh module index (1, 2, ...: once per module, at its first use).
int32_t NewModuleIndex();
}  // namespace gameworld_detail

// The world whose code runs now.
inline GameWorldState& CurrentGameWorld() { return *gameworld_detail::bound; }
// The process's own world (bound when nobody bound another).
GameWorldState& ProcessGameWorld();
// Binds `world` (null: the process's own) and runs its bind hook when it was
// not bound already; answers the world bound before.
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
  // taken on its first use, and index 0 names no slot, so the first use
  // takes the slow path.
  constexpr PerGame() = default;
  PerGame(const PerGame&) = delete;
  PerGame& operator=(const PerGame&) = delete;

  T& Get() const {
    void* object = gameworld_detail::bound->SlotObject(index_);
    if (object == nullptr) [[unlikely]] {
      if (index_ == 0) index_ = gameworld_detail::NewModuleIndex();
      object = gameworld_detail::bound->MakeSlot(index_, &Make, &Destroy);
    }
    return *static_cast<T*>(object);
  }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }

 private:
  static void* Make() { return new T(); }
  static void Destroy(void* object) { delete static_cast<T*>(object); }
  mutable int32_t index_ = 0;
};
