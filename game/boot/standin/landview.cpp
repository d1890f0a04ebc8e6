/*
 * Computes one fixed view of the land and gives it either to the engine camera directly or, when
 * it exists, to the game's camera. Without a game object neither function moves anything.
 */
#include "game/boot/game.h"
#include "game/boot/standin/localservices.h"
#include "game/camera/gcamera.h"
#include "game/world/landload.h"
#include "tw3dlib/camera/camera.h"

namespace {
bool LandView(TW3DVector* eye, TW3DVector* target) {
  const GGame* game = TheGame();
  if (game == nullptr) return false;
  TW3DVector start;
  // A start with both x and z at 0 counts as unset. A start at x 2000, z 5000 puts the eye at z
  // 3690 and the target at z 4740.
  if (game->State().cameraStart.x != 0 || game->State().cameraStart.z != 0) {
    game->State().cameraStart.ToWorld(&start);
  } else {
    GetLandCentre(&start);
  }
  *eye = TW3DVector{start.x, 420.0f, start.z - 1310.0f};
  *target = TW3DVector{start.x, 0.0f, start.z - 260.0f};
  return true;
}
}  // namespace

void LookAtLandFromCameraStart() {
  TW3DVector eye, target;
  if (LandView(&eye, &target)) TW3DCamera::SetLookAt(eye, target);
}

void PlaceCameraAtLandView() {
  TW3DVector eye, target;
  if (!LandView(&eye, &target)) return;
  if (GCamera* camera = TheCamera())
    camera->SetPositionFromScript(eye, target);
  else
    TW3DCamera::SetLookAt(eye, target);
}
