// This machine's display of the game: frame times, engine lines, floating
// texts and screen messages, fading copies, splashes, the land's mood, the
// influence link, the debug pages, the letterbox, the things' display and
// the status overlays.
// Contract: main (game) thread. LOCAL: game state may tell it what happened
// but never reads an answer into shared state. Headless the game state
// installs NoDisplay (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/creaturebody.h"
#include "tw3dlib/maths/vector.h"

class GInterface;
class GameThingWithPos;
class Object;

class LocalDisplay {
 public:
  virtual ~LocalDisplay() = default;

  virtual void ShowSacrificeValue(GInterface* face, float value) = 0;
  // A town's change of belief for a player at a world position: the belief
  // sprite with the shown number (the amount x 10000) in the player's colour
  // value, and while the debug display is on a floating number there. The
  // local player's ten-turn gains (x 1000): a floating "%4.0f" of them in
  // FFFFFF00 at the pointer on the landscape.
  virtual void ShowBeliefChange(const TW3DVector& at, int32_t shown, uint32_t colour) = 0;
  virtual void ShowBeliefTally(float shown) = 0;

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

  // ---- the frame clock the camera moves by ----
  // This frame's milliseconds and the last frame's measured ones.
  virtual int32_t CameraFrameMilliseconds() = 0;
  virtual int32_t LastFrameMilliseconds() = 0;
  // Pixels of both letterbox bars together.
  virtual int32_t LetterboxBars() = 0;
  // How far the current game turn has gone, 0..1 (what the local hand
  // interpolates its turn-stepped motions by).
  virtual float TurnFraction() = 0;

  // ---- the screen ----
  virtual void ScreenSize(int32_t* width, int32_t* height) = 0;
  // A line of the hand's debugging text on the screen.
  virtual void DebugText(const char* text) = 0;

  // ---- a thing's display ----
  // Its height, and its display object's world position when it has one.
  virtual float DisplayHeight(GameThingWithPos* thing) = 0;
  virtual bool DisplayPosition(GameThingWithPos* thing, TW3DVector* out) = 0;

  // ---- the status overlays ----
  // The creature status overlay (four-bar flag, show level, three values).
  virtual void CreatureStatusOverlay(int32_t fourBars, int32_t level, float a, float b, float c) = 0;
  // The fight lock's overlay: one fighter's status at a show level.
  virtual void FighterStatusOverlay(GameThingWithPos* creature, int32_t level) = 0;

  // ---- the owner's lesson chooser ----
  // The lesson chooser's command for a creature ran (on every machine): the
  // machine of the creature's owner opens its panel, or closes the open one.
  virtual void ToggleLessonChooser(GameThingWithPos* creature) = 0;
  // A feedback command for a player's creature ran: an open panel shows its
  // deed again.
  virtual void LessonFeedbackArrived() = 0;

  // ---- the local hand's frame ----
  // The engine's frame-step count of this frame.
  virtual int32_t FrameSteps() = 0;
  // The ray against the thing's mesh as its display object was last placed;
  // false on a miss or without a mesh. The hit's distance is along the unit
  // direction.
  virtual bool IntersectThing(Object* thing, const TW3DVector& from, const TW3DVector& direction,
                              HandRayHit* hit) = 0;
};
