// NoDisplay: the explicit "none" of LocalDisplay (game/core/kernel/systems/localdisplay.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/localdisplay.h"

// None: nothing is shown (the influence link still goes to the particle display); the camera's frame is 33
// ms and the last frame as long; no letterbox; things 2 units tall with no display object; no status
// overlays; the turn at its start, a 640 x 480 screen, no debug text; one frame step, no thing's mesh met
// by the hand's ray. Replaced by: the floating texts, messages, fading copies and debug pages.
class NoDisplay : public LocalDisplay {
 public:
  void ShowSacrificeValue(GInterface* /*face*/, float /*value*/) override {}
  void ShowBeliefChange(const TW3DVector& /*at*/, int32_t /*shown*/, uint32_t /*colour*/) override {}
  void ShowBeliefTally(float /*shown*/) override {}
  uint32_t FrameMilliseconds() override { return 0; }
  void WaterSplash(const TW3DVector& /*at*/) override {}
  void AddLine(const TW3DVector& /*from*/, const TW3DVector& /*to*/, uint32_t /*colour*/, float /*width*/) override {}
  void AddFadingCopy(Object* /*thing*/) override {}
  void SetGameRedrawFlag(uint32_t /*flag*/) override {}
  void DebugPage(int32_t /*page*/, const char* /*line*/) override {}
  void SetLandAlignmentMood(float /*mood*/) override {}
  void ShowScreenMessage(const char* /*text*/) override {}
  void DrawInfluenceLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour, float strength) override;
  float LastFrameRate() override { return 0.0f; }
  int32_t CameraFrameMilliseconds() override { return 33; }
  // No clock of its own measured the last frame: this frame's length.
  int32_t LastFrameMilliseconds() override { return CameraFrameMilliseconds(); }
  int32_t LetterboxBars() override { return 0; }
  float TurnFraction() override { return 0.0f; }
  // The screen a view without a camera is drawn on.
  void ScreenSize(int32_t* width, int32_t* height) override {
    *width = 640;
    *height = 480;
  }
  void DebugText(const char* /*text*/) override {}
  float DisplayHeight(GameThingWithPos* /*thing*/) override { return 2.0f; }
  bool DisplayPosition(GameThingWithPos* /*thing*/, TW3DVector* /*out*/) override { return false; }
  void CreatureStatusOverlay(int32_t /*fourBars*/, int32_t /*level*/, float /*a*/, float /*b*/, float /*c*/) override {}
  void FighterStatusOverlay(GameThingWithPos* /*creature*/, int32_t /*level*/) override {}
  void ToggleLessonChooser(GameThingWithPos* /*creature*/) override {}
  void LessonFeedbackArrived() override {}
  int32_t FrameSteps() override { return 1; }
  bool IntersectThing(Object* /*thing*/, const TW3DVector& /*from*/, const TW3DVector& /*direction*/,
                      HandRayHit* /*hit*/) override {
    return false;
  }
};
