// An advisor character's body in the drawn game: the skinned mesh and the
// animation rows its adviser file embeds, posed each frame from the rows the
// character plays (its rest pose, the hover's sway and wing beat, the head
// looking around, the mood's face at its level, the lids, the arm it raises to point at the weight its
// action gives with the aimed arm laid over it at a half, the point at the
// camera, the three mouth shapes at the mouth weights of its speech, and
// the eyes' bones sized by the mood and the pupils turned to their aim) and
// drawn through the mesh pipeline at the character's screen point, facing
// the camera.
// Contract: main thread, inside the renderer's frame. LOCAL-ONLY: display of
// this machine. Owns its mesh (released when it goes or another body loads).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/hand/handmesh.h"
#include "tw3dlib/maths/vector.h"

class HelpDude;
struct TW3DMatrix;

class AdviserBody {
 public:
  // Takes the character's embedded body unless it holds that one already;
  // false when the character has none (or its mesh is refused). A row
  // whose bone count differs from the mesh's stays out.
  bool Take(const HelpDude& dude);
  bool Loaded() const { return body_.Loaded(); }
  // The parent-relative bones of the character's pose this frame, its mouth
  // at the three weights given (its speech's, when drawn).
  void Pose(const HelpDude& dude, const float* mouth, std::vector<TW3DMatrix>* bones);
  // The character's world matrix on the overlay: at its screen point at its
  // view distance, turned to face the camera, sized by its size factor,
  // scale and model size.
  static void OverlayMatrix(const HelpDude& dude, TW3DMatrix* out);
  // The ground's height under a world point (x, z).
  using GroundHeight = float (*)(float x, float z);
  // The character's world matrix at its world blend w: the overlay's
  // matrix mixed by W = smooth(w) with the camera-facing matrix at its
  // place in the world (never lower than 3 over the ground there when a
  // ground is given), made upright again and sized (3W + 1) times the
  // overlay's. The overlay's own at blend 0.
  static void PlacedMatrix(const HelpDude& dude, GroundHeight ground, TW3DMatrix* out);
  // Poses and draws the character in `colour` (the mesh's white parts take
  // it), faded by the colour's alpha: blended below 255, nothing at 0; at
  // its place by its world blend (PlacedMatrix), among the scene's depths.
  void Draw(const HelpDude& dude, uint32_t colour, GroundHeight ground = nullptr);
  // Where an eye's ball (0 left, 1 right) stood in the world at the last
  // draw: its middle and its bone's three axes (its turn and size); false
  // when the character names no such bone or nothing was drawn.
  bool EyeBall(const HelpDude& dude, int32_t eye, TW3DVector* middle, TW3DVector axes[3]) const;

 private:
  HandMeshBody body_;
  std::vector<uint8_t> taken_;  // the mesh image the body was made from
  std::vector<TW3DMatrix> bones_, rest_, row_;
  bool drawn_ = false;  // bones_ hold the last draw's world matrices
};
