// This machine's display of the game: frame times, engine lines, floating
// texts and screen messages, fading copies, splashes, the land's mood, the
// influence link and the debug pages.
// Contract: main (game) thread. LOCAL: game state may tell it what happened
// but never reads an answer into shared state. Headless the game state
// installs NoDisplay (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GInterface;
class Object;

class LocalDisplay {
 public:
  virtual ~LocalDisplay() = default;

  virtual void ShowSacrificeValue(GInterface* face, float value) = 0;

  virtual uint32_t FrameMilliseconds() = 0;

  // The water-splash marker and a dust streak of engine lines.
  virtual void WaterSplash(const TW3DVector& at) = 0;

  virtual void AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) = 0;

  // A delivered thing's display fades out in place.
  virtual void AddFadingCopy(Object* thing) = 0;

  // The game object's redraw flags and the influence rings' update.
  virtual void SetGameRedrawFlag(uint32_t flag) = 0;

  virtual void DebugPage(int32_t page, const char* line) = 0;

  virtual void SetLandAlignmentMood(float mood) = 0;

  virtual void ShowScreenMessage(const char* text) = 0;

  // The stretching-link effect through the particle slot.
  virtual void DrawInfluenceLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour, float strength) = 0;

  virtual float LastFrameRate() = 0;
};
