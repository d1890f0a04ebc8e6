// The camera's control icons and the force field's visible wall. The main
// camera decides each frame which icons (pitch, turn, zoom, hand) are wanted;
// a render call-back fades them and draws them as one sprite beside the hand,
// with a button hint while the interface holds a locked target. The wall is
// a ribbon along the force-field polygon, drawn by the world drawing while the
// force field is on, that glows where the eye hits it.
//
// Contract: main (game) thread; the call-back runs inside the renderer's
// EndFrame. The sprite, the ribbon and the wall's material are the module's,
// made once by the first main camera of the run (SetUpCameraIcons) and given
// back by FreeCameraIcons. LOCAL-ONLY: nothing here feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DSprite;

// Sprite, call-back (priority 1000), ribbon and wall material; once a run.
void SetUpCameraIcons();
void FreeCameraIcons();
bool CameraIconsSetUp();
// The sheet the icon sprite is cut from (the interface's sprite sheet by default).
void SetCameraIconMaterial(TW3DMaterial* material);

// The render call-back: the conditions, the fades, then the drawing.
void CameraControlIconsFrame(void* unused);
void DrawCameraControlIcons();
const TW3DSprite* CameraIconSprite();
// The side of the button hint: 0 right of the marker, 1 left of it.
int32_t CameraHintSide();

// The force-field wall: its points follow the force field's; it is advanced
// by the frame time and drawn while the force field is on.
void DrawForceFieldWall(int32_t frameMs);
// Every wall point within `size` of the hit (horizontally) gains glow
// 1 - distance / size.
void FlashForceField(const TW3DVector& hit, float size);
int32_t ForceFieldWallPoints();
float ForceFieldWallGlow(int32_t index);
