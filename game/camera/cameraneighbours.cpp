/*
 * Answers the camera's questions with defaults while the game has installed no neighbours object,
 * and holds the shared input record. Callers reach the installed object through Neighbours(), and
 * the default hand position is the cursor stored in that record. The hand's world point and the
 * key names are worked out here for objects that do not override them.
 */
#include "game/camera/cameraneighbours.h"

#include <cstdio>

#include "game/camera/cameramaths.h"
#include "game/core/kernel/gamething.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"

namespace {
CameraNeighbours g_null;
CameraNeighbours* g_current = &g_null;
CameraInput g_input;
}  // namespace

void CameraNeighbours::HandScreenPosition(int32_t* x, int32_t* y) {
  *x = g_input.cursorX;
  *y = g_input.cursorY;
}

// Asks the virtual HandScreenPosition, so overriding that moves this point too. When the pick
// finds no land, out stays unwritten.
bool CameraNeighbours::HandWorldPoint(TW3DVector* out) {
  int32_t x = 0, y = 0;
  HandScreenPosition(&x, &y);
  float lx = 0.0f, lz = 0.0f;
  if (TW3DScreenToLand(x, y, &lx, &lz, 0, 0.0f) != 1) return false;
  out->Set(lx, GroundHeightAt(lx, lz), lz);
  return true;
}

void CameraNeighbours::KeyName(int32_t key, char16_t* out, int size) {
  if (size <= 0) return;
  // Letters and digits name themselves; a few common keys have words; any
  // other key is named by its code.
  char text[24];
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    text[0] = static_cast<char>(key);
    text[1] = 0;
  } else {
    const char* word = nullptr;
    switch (key) {
      case 0x10: word = "Shift"; break;
      case 0x11: word = "Ctrl"; break;
      case 0x12: word = "Alt"; break;
      case 0x20: word = "Space"; break;
      case 0x25: word = "Left"; break;
      case 0x26: word = "Up"; break;
      case 0x27: word = "Right"; break;
      case 0x28: word = "Down"; break;
      default: break;
    }
    if (word) std::snprintf(text, sizeof text, "%s", word);
    else std::snprintf(text, sizeof text, "Key %d", static_cast<int>(key));
  }
  int i = 0;
  // Stops at size - 1 characters to leave room for the closing zero: with size 4, "Ctrl" becomes
  // "Ctr".
  for (; text[i] != 0 && i < size - 1; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

bool CameraNeighbours::IsCreature(GameThing* thing) { return thing != nullptr && thing->AsCreature() != nullptr; }

CameraNeighbours& Neighbours() { return *g_current; }
// The pointer is borrowed, so its owner must install another object, or null to return to g_null,
// before destroying it.
void SetCameraNeighbours(CameraNeighbours* neighbours) { g_current = neighbours ? neighbours : &g_null; }
CameraInput& CameraInputState() { return g_input; }
