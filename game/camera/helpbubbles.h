// The help system's drawing kit: help items (fading bubbles holding a text,
// an animated picture of the mouse or the names of keys, optionally placed at
// the hand), the bubbles' nine-piece frames and pointer arrows, key caps, and
// the mouse picture the in-game dialogs use as well. Pictures come from the
// interface sheet "data\textures\atmos.raw" (frame and arrow pieces) and the
// mouse sheet "data\textures\mousehelp.raw" (4 x 4 cells), both written by
// our camera data tool.
//
// Contract: main (game) thread, drawing between the renderer's BeginFrame and
// EndFrame. The item list is module-wide; CreateHelpItem hands the item to the
// help system, which takes it out with RemoveHelpItem and deletes it. The
// sheets' textures and materials are the module's, made on first use and
// kept for the run. LOCAL-ONLY: nothing here feeds game state.
#pragma once

#include <cstdint>

#include "game/camera/camerahelp.h"

// Layout bits of a help item.
inline constexpr uint32_t kHelpRightEdge = 0x1;     // x is the right edge
inline constexpr uint32_t kHelpAtHand = 0x2;        // with 0x4: placed at the hand
inline constexpr uint32_t kHelpAtHandY = 0x4;
inline constexpr uint32_t kHelpTextFirst = 0x10;
inline constexpr uint32_t kHelpTextFirstRight = 0x20;  // text first when right-aligned
inline constexpr uint32_t kHelpPointerUp = 0x100;
inline constexpr uint32_t kHelpPointerDown = 0x200;
inline constexpr uint32_t kHelpPointerLeft = 0x400;
inline constexpr uint32_t kHelpPointerRight = 0x800;

inline constexpr int kHelpTextSize = 128;

struct HelpItem {
  HelpItemFade fade;
  int32_t pictureKind = 0;  // blink pattern 0..3 of the mouse picture, -1 for a key item
  int32_t typeOrKey = 0;    // mouse picture type, or the first key
  int32_t rowOrKey = 3;     // picture row (3: none), or the second key (0: none)
  const char16_t* keyText = nullptr;  // a key item with first key 0 shows this (not owned)
  char16_t text[kHelpTextSize] = {};
  int32_t x = 0, y = 0, size = 0;
  uint32_t flags = 0;
  uint32_t textColour = 0xFFFFFFFFu, boxColour = 0xFFFFFFFFu;
  uint32_t boxAlpha = 0;
  HelpItem* next = nullptr;
};

// Makes an item (elapsed 0, current = start) at the head of the list. Null
// colours take the defaults (text FFFFFFFF, box = text colour).
HelpItem* CreateHelpItem(float start, float end, float fadeTime, int32_t pictureKind, int32_t typeOrKey,
                         int32_t rowOrKey, const char16_t* text, int32_t x, int32_t y, int32_t size, uint32_t flags,
                         const uint32_t* textColour, const uint32_t* boxColour, uint32_t boxAlpha,
                         const char16_t* keyText = nullptr);
// Takes the item out of the list; the caller deletes it.
void RemoveHelpItem(HelpItem* item);
HelpItem* HelpItems();
// Once a frame: every item of the list advanced by the engine's last frame time.
void CameraHelpProcess();
// Advances the fade, sets both colours' alpha and draws the bubble (unless a
// dialog box hides the help).
void UpdateHelpItem(HelpItem* item, float dt);
// Draws the bubble with the box panels at alpha `boxAlpha`.
void DrawHelpItem(const HelpItem& item, uint32_t boxAlpha);
void DrawHelpFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
void DrawKeyCap(const char16_t* text, float scale, int32_t left, int32_t top, int32_t right, int32_t bottom,
                uint32_t alpha);
// The cell of the 4 x 4 mouse sheet (negative: nothing), and whether it is
// mirrored, for a type, row and blink kind at a tick count.
int32_t MousePictureCell(int32_t type, int32_t row, int32_t blinkKind, uint32_t ticks, bool* mirrored);
void DrawMousePicture(int32_t type, int32_t row, int32_t blinkKind, int32_t x, int32_t y, int32_t size,
                      uint32_t colour);
int32_t HelpTextWidth(const char16_t* text, float scale, int32_t left, int32_t right);
// The button hint beside a locked target's marker: a bubble with the mouse
// glyph and the caption, `side` 0 to the right of (x, y), 1 to the left.
void DrawButtonHint(int32_t x, int32_t y, int32_t side, int32_t glyphType, int32_t glyphRow, const char16_t* caption,
                    uint32_t alpha);
// The module's textures and materials given back (the session's end).
void FreeHelpPictures();
// The side flag of at-hand bubbles (0 left, 1 right), kept between frames.
int32_t& HelpBubbleSide();
