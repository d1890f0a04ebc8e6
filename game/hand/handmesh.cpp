/*
 * Turns a byte image into a mesh and numbered runs of bone matrices, then poses and draws that
 * mesh. LoadBody must succeed first; without a mesh the drawing calls do nothing or return false.
 * Sample, SampleOver and Rest write parent-relative bones, Compose combines them with a world
 * matrix, and Draw and DrawPicture expect the composed result. Draw goes through the mesh pipeline
 * and hands its colour and alpha to a callback in file-level variables, while DrawPicture paints
 * in software and keeps its last result for reuse.
 */
#include "game/hand/handmesh.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"

namespace {

bool Read32(const uint8_t* bytes, uint32_t size, uint32_t* at, uint32_t* out) {
  // When *at lies beyond size the unsigned subtraction wraps to a large number, so the second test
  // is what rejects that case. On failure neither *at nor *out is changed.
  if (size - *at < 4 || *at > size) return false;
  const uint8_t* p = bytes + *at;
  *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
  *at += 4;
  return true;
}

// The light the body is drawn in, each primitive showing its own colour in
// it, and the alpha it is drawn at.
uint32_t g_light = 0xFFFFFFFFu;
uint32_t g_alpha = 0xFF000000u;

void DrawInOwnColour(TW3DPrimitive* primitive) {
  // The pipeline's callback takes only a primitive, so light and alpha reach it through the two
  // variables above. The modulated colour gives the low 24 bits and g_alpha replaces the top
  // eight.
  TW3DRender::ObjectColour() =
      (TW3DPrimitive::ModulateColour(primitive->material.colour, g_light) & 0x00FFFFFFu) | g_alpha;
  TW3DPrimitive::Draw(primitive);
}

}  // namespace

HandMeshBody::~HandMeshBody() { Free(); }

// Also run at the start of LoadBody and on its failures after the mesh exists, so a body is held
// whole or not at all. The kept picture must go too, as its key does not include the mesh.
void HandMeshBody::Free() {
  if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
  mesh_ = nullptr;
  pictureKept_ = false;
  poses_.clear();
  image_bytes_.clear();
}

bool HandMeshBody::LoadBody(const uint8_t* bytes, uint32_t size) {
  Free();
  uint32_t at = 0, meshSize = 0, count = 0;
  // The old body is already gone here, so a failed load leaves the object empty. Read32 leaves at
  // no greater than size, so size - at cannot wrap.
  if (!Read32(bytes, size, &at, &meshSize) || meshSize > size - at) return false;
  mesh_ = TW3DMesh::CreateFromImage(bytes + at, meshSize, 1);
  if (mesh_ == nullptr) return false;
  at += meshSize;
  if (!Read32(bytes, size, &at, &count) || count > 4096) {
    Free();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0, frames = 0, boneCount = 0;
    // A matrix takes 48 bytes, twelve floats of four. The product is taken in 64 bits because
    // 100000 frames of 1000 bones need 4,800,000,000 bytes, which would wrap in 32 and pass the
    // test.
    if (!Read32(bytes, size, &at, &number) || !Read32(bytes, size, &at, &frames) ||
        !Read32(bytes, size, &at, &boneCount) || frames == 0 || frames > 100000 ||
        boneCount != static_cast<uint32_t>(mesh_->boneCount) ||
        static_cast<uint64_t>(frames) * boneCount * 48u > size - at) {
      Free();
      return false;
    }
    Pose pose;
    pose.frames = static_cast<int32_t>(frames);
    pose.bones = static_cast<int32_t>(boneCount);
    pose.matrices.resize(static_cast<size_t>(frames) * boneCount);
    for (TW3DMatrix& m : pose.matrices)
      for (float& f : m.m) {
        uint32_t bits = 0;
        // The result can be ignored: the room for the whole run was checked above.
        Read32(bytes, size, &at, &bits);
        std::memcpy(&f, &bits, sizeof f);
      }
    // If a number occurs twice in the image, the later run replaces the earlier.
    poses_[static_cast<int32_t>(number)] = std::move(pose);
  }
  // Only the bytes consumed are kept, so anything after the last pose is absent from what SaveBody
  // gives.
  image_bytes_.assign(bytes, bytes + at);
  return true;
}

bool HandMeshBody::SaveBody(std::vector<uint8_t>* out) {
  if (mesh_ == nullptr) return false;
  *out = image_bytes_;
  return true;
}

int32_t HandMeshBody::BoneCount() { return mesh_ != nullptr ? mesh_->boneCount : 0; }

int32_t HandMeshBody::FrameCount(int32_t number) {
  auto it = poses_.find(number);
  return it == poses_.end() ? 0 : it->second.frames;
}

void HandMeshBody::Sample(int32_t number, int32_t frame, TW3DMatrix* bones) {
  auto it = poses_.find(number);
  if (it == poses_.end()) {
    Rest(bones);
    return;
  }
  const Pose& pose = it->second;
  if (frame < 0) frame = 0;
  // A loaded pose has at least one frame, so the clamp ends at a valid index: with 30 frames,
  // frame 45 reads frame 29.
  if (frame >= pose.frames) frame = pose.frames - 1;
  std::memcpy(bones, &pose.matrices[static_cast<size_t>(frame) * pose.bones], sizeof(TW3DMatrix) * pose.bones);
}

void HandMeshBody::SampleOver(int32_t number, int32_t key, TW3DMatrix* bones) {
  // A lag pose moves the fingers only: the palm keeps its place.
  auto it = poses_.find(number);
  if (it == poses_.end() || it->second.bones < 2) return;
  const Pose& pose = it->second;
  if (key < 0) key = 0;
  if (key >= pose.frames) key = pose.frames - 1;
  // Bone 0 is skipped in both source and target. With 20 bones, key 3 copies matrices 61 to 79
  // over bones 1 to 19.
  std::memcpy(bones + 1, &pose.matrices[static_cast<size_t>(key) * pose.bones + 1],
              sizeof(TW3DMatrix) * (pose.bones - 1));
}

void HandMeshBody::Rest(TW3DMatrix* bones) {
  if (mesh_ == nullptr) return;
  // Bones are numbered straight through the parts in order, the same numbering DrawPicture builds
  // with firstBone.
  int32_t at = 0;
  for (int32_t p = 0; p < mesh_->partCount; ++p) {
    const TW3DPart* part = mesh_->parts[p];
    for (int32_t b = 0; b < part->boneCount; ++b) bones[at++] = part->bones[b].rest;
  }
}

void HandMeshBody::Compose(TW3DMatrix* bones, const TW3DMatrix& world) {
  if (mesh_ != nullptr) TW3DMesh::ComposeBoneMatrices(bones, mesh_, world);
}

void HandMeshBody::MirrorWinding() {
  if (mesh_ == nullptr) return;
  // The winding is not among the bits the kept picture is compared by, so the picture has to be
  // dropped by hand.
  pictureKept_ = false;
  for (int32_t p = 0; p < mesh_->partCount; ++p) TW3DMesh::FlipWinding(mesh_->parts[p]);
}

void HandMeshBody::Draw(const TW3DMatrix* bones, uint32_t colour, uint32_t alpha) {
  if (mesh_ == nullptr || bones == nullptr) return;
  const TW3DCamera& camera = TW3DCamera::Get();
  std::vector<TW3DMatrix> toCamera(bones, bones + mesh_->boneCount);
  for (TW3DMatrix& m : toCamera) m.PostMultiply(camera.cameraMatrix);
  TW3DDrawState& state = TW3DDrawState::Get();
  // The state is about to point into toCamera, which dies with this call, so the old pointer must
  // be put back before returning.
  const TW3DMatrix* keptMatrix = state.objectMatrix;
  const uint32_t keptColour = TW3DRender::ObjectColour();
  state.objectMatrix = &toCamera[0];
  g_light = colour | 0xFF000000u;
  const bool faded = alpha < 255u;
  // The alpha moves to the top byte: 128 gives 0x80000000, and 255 or more counts as opaque.
  g_alpha = (faded ? alpha : 255u) << 24;
  const TW3DBlendEntry* keptTable = TW3DRender::BlendTable();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  TW3DMeshDraw::DrawParts(mesh_, toCamera.data(), &DrawInOwnColour);
  if (faded) TW3DRender::SetBlendTable(keptTable);
  g_alpha = 0xFF000000u;
  TW3DRender::ObjectColour() = keptColour;
  state.objectMatrix = keptMatrix;
}

bool HandMeshBody::DrawPicture(const TW3DMatrix* bones, uint16_t* picture, float* x, float* y) {
  if (mesh_ == nullptr || bones == nullptr || picture == nullptr) return false;
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DHandImageView view;
  view.bones = bones;
  view.boneCount = mesh_->boneCount;
  view.camera = camera.cameraMatrix;
  view.light = camera.lightPosition;
  view.halfWidth = camera.halfWidth;
  view.halfHeight = camera.halfHeight;
  view.maxX = static_cast<float>(camera.width - 1);
  view.maxY = static_cast<float>(camera.height - 1);
  // x and y carry the screen point in and the picture point out, so the input is read before
  // either is overwritten.
  const float screenX = *x, screenY = *y;
  // Compared by their bits: the same bits paint the same picture.
  std::vector<uint32_t>& from = pictureScratch_;
  from.clear();
  auto take = [&from](const void* what, size_t bytes) {
    const size_t at = from.size();
    from.resize(at + bytes / sizeof(uint32_t));
    std::memcpy(from.data() + at, what, bytes);
  };
  take(bones, sizeof(TW3DMatrix) * static_cast<size_t>(std::max(0, view.boneCount)));
  take(&view.camera, sizeof view.camera);
  take(&view.light, sizeof view.light);
  const float screen[6] = {view.halfWidth, view.halfHeight, view.maxX, view.maxY, screenX, screenY};
  take(screen, sizeof screen);
  if (pictureKept_ && from == pictureFrom_) {
    std::memcpy(picture, keptPicture_.data(), keptPicture_.size() * sizeof(uint16_t));
    *x = keptX_;
    *y = keptY_;
    return true;
  }
  image_.Begin(picture);
  int32_t firstBone = 0;
  for (int32_t p = 0; p < mesh_->partCount; ++p) {
    const TW3DPart* part = mesh_->parts[p];
    for (int32_t k = 0; k < part->primitiveCount; ++k) {
      const TW3DPrimitive* prim = part->primitives[k];
      group_.vertices.resize(static_cast<size_t>(prim->vertexCount));
      for (int32_t v = 0; v < prim->vertexCount; ++v) {
        const TW3DVertex& src = prim->vertices[v];
        group_.vertices[static_cast<size_t>(v)] =
            TW3DHandImageVertex{{src.x, src.y, src.z}, {src.nx, src.ny, src.nz}, src.u, src.v};
      }
      group_.runs.clear();
      // Skin runs name bones within their part, and firstBone makes them body-wide: if the first
      // part has 3 bones, bone 2 of the second becomes 5. Without runs, all vertices follow the
      // part's first bone.
      if (prim->skinRunCount > 0) {
        for (int32_t r = 0; r < prim->skinRunCount; ++r)
          group_.runs.push_back({prim->skinRuns[r].count, firstBone + prim->skinRuns[r].bone});
      } else {
        group_.runs.push_back({prim->vertexCount, firstBone});
      }
      group_.triangles.resize(static_cast<size_t>(prim->triangleCount) * 3);
      std::memcpy(group_.triangles.data(), prim->triangles, group_.triangles.size() * sizeof(uint16_t));
      group_.twoSided = (prim->material.flags & TW3DMaterial::kTwoSided) != 0;
      // Each group maps the screen point afresh: the last one drawn says
      // where it lies in the picture.
      image_.SetReferencePoint(screenX, screenY);
      image_.DrawGroup(group_, view);
    }
    firstBone += part->boneCount;
  }
  *x = image_.ReferenceX();
  *y = image_.ReferenceY();
  keptPicture_.assign(picture, picture + static_cast<size_t>(kHandImageSize) * kHandImageSize);
  keptX_ = *x;
  keptY_ = *y;
  // The swap makes the new key current and leaves the old buffer as scratch for the next call.
  std::swap(pictureFrom_, from);
  pictureKept_ = true;
  return true;
}

void HandMeshBody::UpdateAttachedLight(const TW3DMatrix* bones) {
  // Elements 9 to 11 of a matrix hold its translation, so this is the place of bone 0. Bones must
  // already be composed for it to be a world point.
  if (bones != nullptr) lightPoint_ = TW3DVector{bones[0].m[9], bones[0].m[10], bones[0].m[11]};
}

bool HandMeshBody::LimbPoint(const TW3DMatrix* bones, TW3DVector* point) {
  if (bones == nullptr || mesh_ == nullptr) return false;
  *point = TW3DVector{bones[0].m[9], bones[0].m[10], bones[0].m[11]};
  return true;
}

void HandMeshBody::TakeSpecs(const MorphSpec* /*source*/, const MorphSpec& target) { specParts_ = target.partCount; }
