// The local hand's animated body (the game's is the hand file's mesh,
// handmesh.h; tests put theirs). Everything else the hand reads it asks the
// providers of the game's context (game/core/kernel/systems/): the camera,
// the land's display, the world, the creatures and their bodies, the towns,
// magic, the environment, the local display and control, the particle
// display.
// Contract: main (game) thread. LOCAL: the hand is drawn for this machine
// only; it reaches the shared world solely by the commands it sends.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct MorphSpec;

// The hand's animated body: a skeleton whose poses are animations looked up
// by number. Bone matrices are parent-relative after Sample and world
// matrices after Compose.
class HandBody {
 public:
  virtual ~HandBody() = default;
  virtual int32_t BoneCount() = 0;
  // Frames of animation `number`; 0 when the body has none.
  virtual int32_t FrameCount(int32_t number) = 0;
  // Writes every bone of animation `number` at `frame`.
  virtual void Sample(int32_t number, int32_t frame, TW3DMatrix* bones) = 0;
  // Writes the middle part's bones of a lag animation at `key` over the pose.
  virtual void SampleOver(int32_t number, int32_t key, TW3DMatrix* bones) = 0;
  // The rest pose.
  virtual void Rest(TW3DMatrix* bones) = 0;
  // Composes the parent-relative bones down the skeleton under `world`.
  virtual void Compose(TW3DMatrix* bones, const TW3DMatrix& world) = 0;
  // Mirrors the triangles' winding (the other hand).
  virtual void MirrorWinding() {}
  // Paints the posed body (world-space bones) into a 96 x 96 picture of
  // 16-bit 5-6-5 pixels with no 3-D device, mapping the screen point (x, y)
  // into the picture; false when the body cannot be painted.
  virtual bool DrawPicture(const TW3DMatrix* /*bones*/, uint16_t* /*picture*/, float* /*x*/, float* /*y*/) {
    return false;
  }
  // The attached light of the hand's display object: switched with the
  // hand's showing, placed each frame by the posed bones.
  virtual void SwitchLight(bool /*on*/) {}
  virtual void UpdateAttachedLight(const TW3DMatrix* /*bones*/) {}
  // The body specifications the hand file's body follows (the source one
  // only for an older data version), then morph targets 1 to 5.
  virtual void TakeSpecs(const MorphSpec* /*source*/, const MorphSpec& /*target*/) {}
  virtual void SetUpMorphTarget(int32_t /*target*/) {}
  // Rebuilds the morphed mesh from the weights and the influence flag.
  virtual void RebuildMorph(const float /*weights*/[3], int32_t /*influence*/) {}
  // The limb point an attached effect follows; false without one.
  virtual bool LimbPoint(const TW3DMatrix* /*bones*/, TW3DVector* /*point*/) { return false; }
  // The body data of a hand file; false when it does not read.
  virtual bool LoadBody(const uint8_t* /*bytes*/, uint32_t /*size*/) { return true; }
  // The body data for a hand file; false when the body has none.
  virtual bool SaveBody(std::vector<uint8_t>* /*out*/) { return false; }
};
