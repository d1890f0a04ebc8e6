// WorldTextPanel: the speech or message bubble that hangs in the world next
// to a point (help advice, special villagers' words, the creature's
// messages). It shrinks with the distance from the camera, fades in close to
// the camera and out far away, sits left or right of its anchor by the half
// of the screen the anchor is in, scrolls when dragged with the pointer,
// reports itself to the interface when the pointer rests on it, and fades out
// once its owner stops refreshing it. Its text comes line by line from the
// owner's callback and may hold inline icons ("$g<n>" gesture icons, "$m<n>"
// interface icons). The panels of a frame are drawn through the engine's
// depth-sorted draw queue.
//
// Contract: main thread; Update during the game's frame, Draw when the
// engine empties its sorted queue in the same frame. A panel is a plain
// record owned by its user, one per speaker; the text callback and its
// argument stay the owner's. The neighbours the panel asks (the local
// player, the help queue, the interface's pointer and drag state, the clock,
// icons) are the installed WorldTextPanelLink's. LOCAL-ONLY: nothing here
// feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class WorldTextPanel;

// The text of line `line` (wide, NUL-terminated), or null when there are no
// more lines; `colour` may be set to the line's colour (ARGB).
using WorldTextCallback = const char16_t* (*)(int32_t line, intptr_t argument, uint32_t* colour);

// The panel's neighbours. The defaults stand in for the ones not built: no
// local player, no help queue, no pointer over any panel, panels drawn.
class WorldTextPanelLink {
 public:
  virtual ~WorldTextPanelLink() = default;
  virtual bool PanelsOn() { return true; }
  // The local clock (ms) and the frame's time (ms).
  virtual uint32_t TickCount();
  virtual float FrameMilliseconds() { return 0.0f; }
  virtual bool IsLocalPlayer(int32_t /*player*/) { return false; }
  // The player's colour (ARGB), for a panel with no colour of its own.
  virtual uint32_t PlayerColour(int32_t /*player*/) { return 0xFF3BBDEDu; }
  // The help system's queue of pending messages moves on (a local
  // player's panel well inside the screen).
  virtual void AdvanceHelpQueue() {}
  // The pointer (screen pixels); false when there is none.
  virtual bool Pointer(int32_t* /*x*/, int32_t* /*y*/) { return false; }
  // Whether `panel` is the interface's panel under the pointer and the
  // interface is dragging it.
  virtual bool IsDraggingPanel(const WorldTextPanel& /*panel*/) { return false; }
  // The panel now under the pointer, with its depth.
  virtual void ReportUnderPointer(WorldTextPanel* /*panel*/, float /*depth*/) {}
  // Interface icon `number` drawn at (x, y) of `size` pixels; false when the
  // interface has no icons loaded.
  virtual bool DrawInterfaceIcon(int32_t /*number*/, float /*x*/, float /*y*/, float /*size*/, uint32_t /*colour*/) {
    return false;
  }
  // Gesture icon `number` (its cell of the gesture icon sheets, drawn by our
  // tools from the default gestures) as a `size` square at (x, y).
  virtual void DrawGestureIcon(int32_t number, float x, float y, float size, float depth, uint32_t colour);
  // A scroll arrow (the interface sheet's up or down arrow) as a `size`
  // square at (x, y).
  virtual void DrawScrollArrow(bool up, float x, float y, float size, float depth, uint32_t colour);
};
// Frees the pictures the default drawing made (the renderer closing).
void FreeWorldTextPanelPictures();

// The gesture icon sheet (0 or 1) and texture square (u0, v0, u1, v1) of
// gesture icon `number`: cell number % 16 of a 4 x 4 grid on sheet number / 16.
int32_t GestureIconCell(int32_t number, float uv[4]);
void SetWorldTextPanelLink(WorldTextPanelLink* link);  // null: the defaults
WorldTextPanelLink& TheWorldTextPanelLink();

inline constexpr uint32_t kWorldTextDefaultColour = 0xFF3BBDEDu;  // alpha 255, 59, 189, 237

class WorldTextPanel {
 public:
  // The sizes at the near distance (3.0); the far ones (450.0) are 1/14 of
  // them, the margins a tenth and a seventieth of the width, the text size a
  // seventh. Fades: in up to 8.0, out from 300.0.
  void SetSize(float width, float height, float textSize);

  // The owner's refresh, once a frame. `player` -1 for none; a colour of 0
  // takes the player's colour or the default.
  void Update(WorldTextCallback callback, intptr_t argument, const TW3DVector& point, int32_t player,
              uint32_t colour);
  // The frame's size, alpha and screen rectangle for an anchor; 0 when the
  // point cannot be shown (nothing changed when it is behind the camera).
  int Project(const TW3DVector& point, float sideOffset, float tailPosition);
  // Keeps the values and queues the panel in the engine's sorted queue when
  // it shows.
  void Queue(uint32_t colour, WorldTextCallback callback, intptr_t argument, float scrollOffset, float alpha);
  // The sorted queue's call.
  static void Draw(void* panel);
  void Draw();
  // The corner size at a depth.
  static float GetCornerSize(float depth);
  // Draws an inline token at the pen; answers the characters it used (0:
  // not a token). A "$g" token outside 1..23 is used and draws nothing.
  static int32_t DrawInlineToken(const char16_t* text, float* penX, float penY, float size, float depth,
                                 float areaTop, float areaBottom, uint32_t colour);

  // ---- the record ----
  TW3DVector anchor{};
  intptr_t argument = 0;
  float scrollOffset = 0.0f;
  float alpha = 0.0f;
  uint32_t colour = 0;
  WorldTextCallback callback = nullptr;
  float nearWidth = 0, nearHeight = 0, nearDistance = 3.0f, fadeInEnd = 8.0f, nearMargin = 0, nearTextSize = 0;
  float farWidth = 0, farHeight = 0, farDistance = 450.0f, fadeOutStart = 300.0f, farMargin = 0, farTextSize = 0;
  float width = 0, height = 0, depth = 0, margin = 0, textSize = 0;
  float left = 0, top = 0;
  float distanceAlpha = 0;
  float tailPosition = 0;
  int32_t anchoredLeft = 0;
  float textHeight = 0, lineHeight = 0;
  float rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;
  uint8_t moreAbove = 0, moreBelow = 0;
  float visibilityTimer = 0;
  uint8_t dragging = 0;
  int32_t lastPointerX = 0, lastPointerY = 0;
  float scrollPosition = 0;
  intptr_t ownerValue = 0;  // the user's own
};
