// The developer overlays the keys open: the camera editor, the animation
// editor, the creature select, the wall-hug editor, the level-of-detail
// panel and the player message entry. Each is a panel overlay (prss.h) that
// shows what it looks at as panel widgets under a title bar in its own
// colour; Escape closes it.
//
// The keys that open them are a developer build's only: the table a release
// build reads is empty, so no key of a shipped game reaches them.
//
// Contract: main thread. The overlays are program-wide instances looking at
// the one game object they were opened for, which must outlive them being
// current. Local-only: what they show is read from the game and the renderer;
// what they change is this machine's picture (the detail level, the selected
// creature and animation) except the player message, whose line goes out as
// a chat packet through the command turn like a typed chat line.
#pragma once

#include <cstdint>
#include <span>

class GGame;
class Prss;

enum class DevOverlay : int32_t {
  kCameraEditor = 0,
  kAnimationEditor,
  kCreatureSelect,
  kWallHugEditor,
  kLevelOfDetail,
  kPlayerMessage,
  kCount,
};

struct DevOverlayKey {
  int32_t scanCode = 0;
  uint16_t modifiers = 0;  // kKeyModShift / kKeyModControl / kKeyModAlt, all of them held
  DevOverlay overlay = DevOverlay::kCameraEditor;
};

// The key table of a developer build (every overlay on Ctrl+Shift+F1..F6)
// or of a release build (empty).
std::span<const DevOverlayKey> DevOverlayKeysFor(bool developerBuild);
// The table this build reads.
std::span<const DevOverlayKey> DevOverlayKeys();

// Opens the overlay the key names over the game (made current); 1 when the
// key was one of the table's, else 0 (nothing changes).
int HandleDevOverlayKey(GGame& game, int32_t scanCode, uint16_t modifiers);
// Opens an overlay directly (the key table's own path).
void OpenDevOverlay(GGame& game, DevOverlay overlay);
// The program-wide instance of an overlay.
Prss* DevOverlayInstance(DevOverlay overlay);
// The colour of an overlay's title bar (red, green, blue).
const uint8_t* DevOverlayColour(DevOverlay overlay);
// The title bar's place: 12 cells wide, one row high, at (12, 12).
inline constexpr int32_t kDevOverlayLeft = 12, kDevOverlayTop = 12, kDevOverlayCells = 12;

// What the overlays keep of this machine's choices.
int32_t DevSelectedCreature();   // the creature select's list index, -1 none
int32_t DevSelectedAnimation();  // the animation editor's pack index
