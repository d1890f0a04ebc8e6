#include "game/boot/game.h"
#include "game/boot/standin/localservices.h"
#include "game/world/landload.h"
#include "tw3dlib/camera/camera.h"

void LookAtLandFromCameraStart() {
  const GGame* game = TheGame();
  if (game == nullptr) return;
  TW3DVector start;
  if (game->cameraStart.x != 0 || game->cameraStart.z != 0) {
    game->cameraStart.ToWorld(&start);
  } else {
    GetLandCentre(&start);
  }
  const TW3DVector eye{start.x, 420.0f, start.z - 1310.0f};
  const TW3DVector target{start.x, 0.0f, start.z - 260.0f};
  TW3DCamera::SetLookAt(eye, target);
}
