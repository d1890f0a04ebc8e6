/*
 * Gives camera code one world point for the hand, rebuilding it from the screen position and
 * ground height when the local control has none.
 */
#include "game/camera/camerainput.h"

#include "game/camera/cameramaths.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"

bool CameraHandWorldPoint(TW3DVector* out) {
  LocalControl& control = CurrentGame().Control();
  if (control.HandWorldPoint(out)) return true;
  int32_t x = 0, y = 0;
  control.HandScreenPosition(&x, &y);
  float lx = 0.0f, lz = 0.0f;
  if (TW3DScreenToLand(x, y, &lx, &lz, 0, 0.0f) != 1) return false;
  out->Set(lx, GroundHeightAt(lx, lz), lz);
  return true;
}
