// STAND-INS for the local services a session calls: the fixed view of the
// land the camera is given before the game's own camera exists.
// Contract: main (game) thread. Local-only.
#pragma once

// The stand-in camera's view: the engine camera looks at the land's camera
// start (the set-up files' START_CAMERA_POS, else the land's centre) from
// 1310 units south of it and 420 above the sea, at the point 260 short of it.
void LookAtLandFromCameraStart();
// The same view given to the game's camera (as a script places it), for
// tests and tools that want that fixed view of the land.
void PlaceCameraAtLandView();
