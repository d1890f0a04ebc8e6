// Drawing of render particles: once per frame each running effect walks its
// collections and atoms, builds a draw record per visible atom (its state
// interpolated between the last two steps, its colour, alpha and animation
// frame) and hands it to the render particle; the frame's light maps and
// shadows are handled after the scene; the light-map fade steps per turn.
//
// Contract: main thread, inside the frame's render pass. Drawing never
// changes the simulation: it reads atoms and writes only engine records,
// draw-only state and the counters below. Local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"

struct LightMapRecord;

// What the last frames drew (for checks and the benchmark).
struct PSysDrawStats {
  int32_t atomsDrawn = 0;
  int32_t spritesDrawn = 0;
  int32_t meshesDrawn = 0;
  int32_t chainsDrawn = 0;
  // The last chain drawn: its vertex and index counts.
  int32_t lastChainVertices = 0;
  int32_t lastChainIndices = 0;
  int32_t lightMapsQueued = 0;
};
PSysDrawStats& PSysDrawStatistics();

void InitLightMapRecord(LightMapRecord* record);
void RemoveLightMapRecord(LightMapRecord* record);
void AddLightMapRecord(LightMapRecord* record);
int32_t LightMapRecordCount();
// After the scene: the light-map level, then the frame lists emptied.
void RenderLightMapsAndShadows();
void ClearFrameLists();
void UpdateLightMapFade(uint32_t millisecondsPerTurn);
void StartLightMapFadeIn();
void StartLightMapFadeOut();
float LightMapFadeLevel();
int32_t LightMapLevel();
void ResetLightMapFade();

// Turns rows and translation about y: x' = c x - s z, z' = s x + c z.
void RotateMatrixAboutY(TW3DMatrix* matrix, float angle);

// The current draw's sort switch and manager alpha (valid while a manager draws).
bool PSysDrawSortEach();
uint8_t PSysDrawManagerAlpha();
