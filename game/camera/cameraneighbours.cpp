#include "game/camera/cameraneighbours.h"

#include "game/core/kernel/gamething.h"
#include "tw3dlib/camera/camera.h"

namespace {
CameraNeighbours g_null;
CameraNeighbours* g_current = &g_null;
CameraInput g_input;
}  // namespace

void CameraNeighbours::HandScreenPosition(int32_t* x, int32_t* y) {
  *x = g_input.cursorX;
  *y = g_input.cursorY;
}

bool CameraNeighbours::IsCreature(GameThing* thing) { return thing != nullptr && thing->AsCreature() != nullptr; }

CameraNeighbours& Neighbours() { return *g_current; }
void SetCameraNeighbours(CameraNeighbours* neighbours) { g_current = neighbours ? neighbours : &g_null; }
CameraInput& CameraInputState() { return g_input; }
