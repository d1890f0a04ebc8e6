// A creature help adviser for tests: the advice it is given kept as text
// ("reset", "push N", "script NAME") for the creatures of one local player,
// with the spirit's busy test and the creature-help switch the test sets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/world/creature/creaturehelp.h"

namespace testsupport {

class CreatureHelpRecorder : public CreatureHelpAdviser {
 public:
  explicit CreatureHelpRecorder(int32_t local = 0) : localPlayer(local) {}
  bool SpiritBusy() override { return busy; }
  bool CreatureHelpOn() override { return on; }
  bool InsideTemple() override { return false; }
  bool Multiplayer() override { return false; }
  int32_t LandNumber() override { return 0; }
  int32_t LocalPlayer() override { return localPlayer; }
  void ResetStack() override { given.emplace_back("reset"); }
  void Push(float value) override {
    char text[32];
    std::snprintf(text, sizeof text, "push %g", static_cast<double>(value));
    given.emplace_back(text);
  }
  void StartScript(const char* name) override { given.push_back(std::string("script ") + name); }

  int32_t localPlayer;
  bool busy = false;
  bool on = true;
  std::vector<std::string> given;
};

// Sets an adviser in the bound world while it lives, and gives the one set
// before back.
class ScopedCreatureAdviser {
 public:
  explicit ScopedCreatureAdviser(CreatureHelpAdviser* adviser) : before_(SetCreatureHelpAdviser(adviser)) {}
  ~ScopedCreatureAdviser() { SetCreatureHelpAdviser(before_); }
  ScopedCreatureAdviser(const ScopedCreatureAdviser&) = delete;
  ScopedCreatureAdviser& operator=(const ScopedCreatureAdviser&) = delete;

 private:
  CreatureHelpAdviser* before_;
};

}  // namespace testsupport
