// A drawn creature's two eyes and their lids: each eyeball at its eye point
// of the posed body, turned to what the creature looks at within its
// socket, eased by three smoothers; each lid hinged over its eye, shut when
// the body sleeps, closing and opening through a blink, lowered by droop.
// The eyeball and eyelid meshes ("Data\eyeball.t3d", "Data\eyelid.t3d")
// are shared by every drawn body, loaded on first use.
// Contract: main thread, inside the renderer's frame. LOCAL: reads the
// game's body (its eyelid state, blink, look point, heading, size and
// alignment weight) and changes nothing of it; the smoothers and the shared
// meshes are this machine's display state.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/smoothfloat.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class TW3DCreature;
class TW3DBodyCore;
struct TW3DMesh;

namespace creatureeyes {

// The lids' states of the body (its `eyelidState`).
inline constexpr int32_t kLidsAtRest = 0;
inline constexpr int32_t kLidsClosed = 1;
inline constexpr int32_t kLidsBlinking = 2;
inline constexpr int32_t kWideEyed = 3;
inline constexpr int32_t kBlinkingStraightAhead = 4;

// The eye's size for a body of `userSize` whose alignment weight is
// `alignment`, times the body file's eye scale; 1.1 times in the wide-eyed
// state.
float EyeSize(float userSize, float alignment, float eyeScale, int32_t eyelidState);

// The eye axis D (from the looked-at point back to the eye, unit): to the
// look point when there is one (states 0 to 3), else the reverse of the
// facing `heading`; in the wide-eyed state each component gets its tremble
// (at most 0.9 either way, `tremble` 0..200 per axis); then kept in its
// socket: N . D at least 0.1 against the eye's unit normal N.
TW3DVector EyeAxis(int32_t eyelidState, const TW3DVector& eye, const TW3DVector& normal, const TW3DVector* lookPoint,
                   float heading, const int32_t tremble[3]);

// The lid's angle (radians) about its hinge: closed in state 1, the rest
// angle in states 0 and 3, else the open angle less asin(q) plus 0.3 of the
// droop, moving to the closed angle through the blink's closing (phase 1)
// and opening (phase 2) over its 200 ms. Angles in half turns.
float LidAngle(int32_t eyelidState, int32_t blinkPhase, int32_t blinkTimer, float droop, float q, float restAngle,
               float closedAngle, float openAngle);

// One drawn body's eyes: its look smoothers.
class EyeSet {
 public:
  // Draws both eyes of the drawn body `drawn` (its eye records, eye scale
  // and lid angles) posed as `pose` (world bone matrices of `mesh`), in the
  // state of the game's body `body`, with `light`; `camera` turns world to
  // view. The eyes whose records are absent are not drawn; without lid
  // records only the eyeballs. The number of meshes drawn.
  int Draw(const TW3DCreature& drawn, const TW3DMesh& mesh, const std::vector<TW3DMatrix>& pose,
           const TW3DBodyCore& body, uint32_t light, const TW3DMatrix& camera);

  // The world matrices of the last drawn eyeballs and lids (the tests').
  const TW3DMatrix& EyeballMatrix(int eye) const { return eyeball_[eye]; }
  const TW3DMatrix& LidMatrix(int eye) const { return lid_[eye]; }

 private:
  SmoothFloat look_[2][3];
  bool started_[2] = {false, false};
  TW3DMatrix eyeball_[2]{};
  TW3DMatrix lid_[2]{};
};

// The shared meshes let go (the display's Close).
void ReleaseMeshes();

}  // namespace creatureeyes
