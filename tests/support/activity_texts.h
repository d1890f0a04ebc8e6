// The activity texts creatures show on their debug page, kept for a test to
// read (install it as the game's local display; header-only test helper).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/state/standins/nodisplay.h"
#include "game/world/creature/creature.h"

namespace testsupport {

class ActivityTexts final : public NoDisplay {
 public:
  void DebugPage(int32_t page, const char* line) override {
    if (page == kCreatureDebugPage) lines.emplace_back(line);
  }
  bool Saw(const std::string& text) const {
    for (const std::string& l : lines)
      if (l == text) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace testsupport
