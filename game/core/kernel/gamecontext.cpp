#include "game/core/kernel/gamecontext.h"

#include <cstdio>
#include <cstdlib>

#include "platform/twlog/tw_assert.h"

namespace gamecontext_detail {
void NoContext() {
  static const char kText[] = "the game's code asked a subsystem with no game context bound";
  std::fprintf(stderr, "%s\n", kText);
  TWAssertReport("Game", kText, __FILE__, __LINE__, "BoundGameContext() != nullptr", "");
  std::abort();
}
}  // namespace gamecontext_detail

void GameContext::Missing(const char* name) {
  // Both the log and the error stream name the subsystem: a provider that is
  // not installed is a fault of whoever made the game, never an answer.
  char text[160];
  std::snprintf(text, sizeof text, "the game asked the %s, which is not installed in its context", name);
  std::fprintf(stderr, "%s\n", text);
  TWAssertReport("Game", text, __FILE__, __LINE__, "provider != nullptr", "");
  std::abort();
}

GameContext* BindGameContext(GameContext* context) {
  GameWorldState& world = CurrentGameWorld();
  GameContext* previous = world.context;
  world.context = context;
  return previous;
}
