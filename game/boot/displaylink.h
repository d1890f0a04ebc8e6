// The drawn game's display of the game's events (LocalDisplay): the dust a
// thrown thing throws up where it hits the ground becomes splash blobs of the
// engine's blob lists. Everything else it would show (floating texts, screen
// messages, fading copies, the land's mood, debug pages) has no display yet
// and keeps the none's answers.
// Contract: main (game) thread. Owned by the game object, which installs it
// in its context while it lives. LOCAL: blobs are visuals.
#pragma once

#include "game/core/state/standins/nodisplay.h"

class GameDisplayLink final : public NoDisplay {
 public:
  // A dust streak from `from` towards `to`: one splash blob (kind 4) moving
  // by the streak's offset, as wide as the streak.
  void AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) override;
};
