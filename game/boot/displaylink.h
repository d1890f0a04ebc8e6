// The drawn game's display of the game's events (LocalDisplay): the dust a
// thrown thing throws up where it hits the ground becomes splash blobs of the
// engine's blob lists; the camera's frame times are the game's, the last
// frame rate the renderer's; the creature
// status overlay goes to the status panel's record. Everything else it would
// show (floating texts, screen messages, fading copies, the land's mood,
// debug pages, the letterbox, the things' display, the fight overlay) has no
// display yet and keeps the none's answers.
// Contract: main (game) thread. Owned by the game object, which installs it
// in its context while it lives. LOCAL: blobs are visuals.
#pragma once

#include "game/core/state/standins/nodisplay.h"

class GGame;

class GameDisplayLink final : public NoDisplay {
 public:
  explicit GameDisplayLink(GGame* game) : game_(game) {}
  // A dust streak from `from` towards `to`: one splash blob (kind 4) moving
  // by the streak's offset, as wide as the streak.
  void AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) override;
  // The renderer's frames a second, measured over stretches of at least
  // three seconds (the statistics' frame-rate extremes).
  float LastFrameRate() override;
  int32_t CameraFrameMilliseconds() override;
  int32_t LastFrameMilliseconds() override;
  float TurnFraction() override;
  void ScreenSize(int32_t* width, int32_t* height) override;
  void CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) override;
  // A belief sprite where a town's belief changed, queued for the hand's
  // belief-sprite effect.
  void ShowBeliefChange(const TW3DVector& at, int32_t shown, uint32_t colour) override;
  // The lesson chooser's panel, on the machine of the creature's owner only.
  void ToggleLessonChooser(GameThingWithPos* creature) override;
  void LessonFeedbackArrived() override;
  // The thing's mesh as its engine display object was last placed (an
  // animated body posed as it stands now).
  bool IntersectThing(Object* thing, const TW3DVector& from, const TW3DVector& direction, HandRayHit* hit) override;

 private:
  GGame* game_;
};
