// A game context (game/core/kernel/gamecontext.h) bound for a test's scope,
// with every stand-in and local none installed, and a fire record of its own: the game a test of one
// module runs in when it makes no game state. A test installs its own
// providers over them (`context.Install(&mine)`). The context bound before
// comes back at the end.
#pragma once

#include <optional>
#include <tuple>

#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/standins.h"
#include "game/world/weather/gamesky.h"
#include "game/world/animals/animals.h"
#include "game/world/fire/fires.h"
#include "game/world/forests/forests.h"

namespace testsupport {

class ScopedGameContext {
 public:
  ScopedGameContext() : previous_(BindGameContext(&context)) {
    standIns.InstallAll(context);
    context.Install(&sky);
    context.Install(static_cast<FireSystem*>(&fires));
    context.Install(static_cast<FlockSystem*>(&animals));
    context.Install(static_cast<ForestSystem*>(&forests));
    BindAnimals(&animals);
  }
  ~ScopedGameContext() {
    if (BoundAnimals() == &animals) BindAnimals(nullptr);
    BindGameContext(previous_);
  }
  ScopedGameContext(const ScopedGameContext&) = delete;
  ScopedGameContext& operator=(const ScopedGameContext&) = delete;

  GameContext context;
  GameStandIns standIns;
  GameSky sky;  // the game's own day: no stand-in answers for it
  // The game's own fires (no stand-in: fire is built).
  Fires fires;
  // The game's flocks (no stand-in: the animals are built).
  Animals animals;
  Forests forests;

 private:
  GameContext* previous_;
};

// Installs one object as each of the providers I... of the bound context
// (a test's fake, usually derived from their stand-ins); Restore, or the end
// of the scope, puts back what was installed before.
template <class... I>
class Providers {
 public:
  template <class T>
  explicit Providers(T* provider) : previous_{CurrentGame().Install(static_cast<I*>(provider))...} {}
  ~Providers() { Restore(); }
  Providers(const Providers&) = delete;
  Providers& operator=(const Providers&) = delete;
  void Restore() {
    if (restored_) return;
    restored_ = true;
    std::apply([](auto*... previous) { (CurrentGame().Install(previous), ...); }, previous_);
  }

 private:
  std::tuple<I*...> previous_;
  bool restored_ = false;
};

}  // namespace testsupport
