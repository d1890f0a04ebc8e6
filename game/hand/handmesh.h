// The hand's body as the hand file gives it: a skinned mesh and its poses,
// each a run of frames of parent-relative bone matrices; and the hand drawn
// with the mesh pipeline in the frame.
// Contract: main thread. LOCAL: display only. Owns its mesh (released when
// it goes or a new body loads).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/hand/handbody.h"
#include "tw3dlib/effects/hand_image.h"

struct TW3DMesh;

class HandMeshBody final : public HandBody {
 public:
  HandMeshBody() = default;
  ~HandMeshBody() override;
  HandMeshBody(const HandMeshBody&) = delete;
  HandMeshBody& operator=(const HandMeshBody&) = delete;

  // Checks every count against the bytes there are.
  bool LoadBody(const uint8_t* bytes, uint32_t size) override;
  // The body as it was read.
  bool SaveBody(std::vector<uint8_t>* out) override;
  bool Loaded() const { return mesh_ != nullptr; }
  int32_t BoneCount() override;
  int32_t FrameCount(int32_t number) override;
  void Sample(int32_t number, int32_t frame, TW3DMatrix* bones) override;
  void SampleOver(int32_t number, int32_t key, TW3DMatrix* bones) override;
  void Rest(TW3DMatrix* bones) override;
  void Compose(TW3DMatrix* bones, const TW3DMatrix& world) override;
  void MirrorWinding() override;
  // Draws the mesh posed by world-space bones, in `colour`, through the
  // current camera (inside the renderer's frame). Below 255 `alpha` fades
  // it: its materials drawn blended through the faded blend table, every
  // vertex at that alpha.
  void Draw(const TW3DMatrix* bones, uint32_t colour, uint32_t alpha = 255);
  // The software draw entry: the picture cleared, then every primitive of
  // every part painted by the hand-image rasteriser through the current
  // camera and light.
  bool DrawPicture(const TW3DMatrix* bones, uint16_t* picture, float* x, float* y) override;
  // The attached light: on while the hand shows, at the posed palm.
  void SwitchLight(bool on) override { lightOn_ = on; }
  void UpdateAttachedLight(const TW3DMatrix* bones) override;
  // An attached effect sits in the posed palm, where the light is.
  bool LimbPoint(const TW3DMatrix* bones, TW3DVector* point) override;
  bool LightOn() const { return lightOn_; }
  TW3DVector LightPoint() const { return lightPoint_; }
  // The target specification's parts and items (our body keeps no morph
  // targets: the weights are kept, nothing morphs).
  void TakeSpecs(const MorphSpec* source, const MorphSpec& target) override;
  int32_t SpecParts() const { return specParts_; }

 private:
  struct Pose {
    int32_t frames = 0;
    int32_t bones = 0;
    std::vector<TW3DMatrix> matrices;  // frames x bones
  };
  void Free();
  TW3DMesh* mesh_ = nullptr;
  std::map<int32_t, Pose> poses_;
  std::vector<uint8_t> image_bytes_;
  bool lightOn_ = true;
  TW3DVector lightPoint_{};
  int32_t specParts_ = 0;
  TW3DHandImage image_;
  TW3DHandImageGroup group_;
  // The last picture painted and the bits of everything it was painted
  // from (the bones, the camera, its light and screen, the screen point):
  // the same again gives the same picture, so it is copied, not painted
  // afresh, while the hand and the camera are still. Forgotten when the
  // mesh goes or changes.
  std::vector<uint32_t> pictureFrom_, pictureScratch_;
  std::vector<uint16_t> keptPicture_;
  float keptX_ = 0.0f, keptY_ = 0.0f;
  bool pictureKept_ = false;
};
