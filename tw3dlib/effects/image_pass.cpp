/*
 * Gathers one primitive at a time into a reused group of vertices, bone runs and triangles and
 * paints it into a 16-bit picture through a single TW3DHandImage. SetTarget and SetTexture come
 * first, then Begin, then DrawPrimitive for each primitive; ReferencePoint afterwards tells where
 * the target's screen point fell. With no picture set, Begin and DrawPrimitive do nothing.
 */
#include "tw3dlib/effects/image_pass.h"

#include <cstring>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/hand_image.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"

namespace {

struct Pass {
  TW3DHandImage image;
  TW3DHandImageGroup group;
  // Borrowed from the caller and not freed here, so the picture must last until another target is
  // set.
  std::uint16_t* picture = nullptr;
  float screenX = 0.0f, screenY = 0.0f;
};

Pass& Get() {
  static Pass pass;
  return pass;
}

}  // namespace

namespace TW3DImagePass {

void SetTarget(std::uint16_t* picture, float screenX, float screenY) {
  Pass& p = Get();
  p.picture = picture;
  p.screenX = screenX;
  p.screenY = screenY;
}

bool SetTexture(const std::uint8_t* rgb, std::size_t size) { return Get().image.SetTexture(rgb, size); }

void Begin() {
  Pass& p = Get();
  if (p.picture != nullptr) p.image.Begin(p.picture);
}

void DrawPrimitive(const TW3DPrimitive* primitive, const TW3DMatrix* bones, std::int32_t boneCount) {
  Pass& p = Get();
  if (p.picture == nullptr || primitive == nullptr) return;
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DHandImageView view;
  view.bones = bones;
  view.boneCount = boneCount;
  view.camera = camera.cameraMatrix;
  view.light = camera.lightPosition;
  view.halfWidth = camera.halfWidth;
  view.halfHeight = camera.halfHeight;
  // The last column counted from 0: a width of 640 gives 639.
  view.maxX = static_cast<float>(camera.width - 1);
  view.maxY = static_cast<float>(camera.height - 1);
  TW3DHandImageGroup& g = p.group;
  g.vertices.resize(static_cast<std::size_t>(primitive->vertexCount));
  for (std::int32_t v = 0; v < primitive->vertexCount; ++v) {
    const TW3DVertex& src = primitive->vertices[v];
    g.vertices[static_cast<std::size_t>(v)] =
        TW3DHandImageVertex{{src.x, src.y, src.z}, {src.nx, src.ny, src.nz}, src.u, src.v};
  }
  g.runs.clear();
  if (primitive->skinRunCount > 0) {
    for (std::int32_t r = 0; r < primitive->skinRunCount; ++r)
      g.runs.push_back({primitive->skinRuns[r].count, primitive->skinRuns[r].bone});
  } else {
    // A primitive without skin runs becomes a single run that puts all its vertices on bone 0.
    g.runs.push_back({primitive->vertexCount, 0});
  }
  g.triangles.resize(static_cast<std::size_t>(primitive->triangleCount) * 3);
  // Three indices make a triangle; an empty list skips the copy, because memcpy must not be given
  // null pointers.
  if (!g.triangles.empty())
    std::memcpy(g.triangles.data(), primitive->triangles, g.triangles.size() * sizeof(std::uint16_t));
  g.twoSided = (primitive->material.flags & TW3DMaterial::kTwoSided) != 0;
  // Every primitive maps the screen point afresh: the last one painted says
  // where it lies in the picture.
  p.image.SetReferencePoint(p.screenX, p.screenY);
  p.image.DrawGroup(g, view);
}

void ReferencePoint(float* x, float* y) {
  const Pass& p = Get();
  if (x != nullptr) *x = p.image.ReferenceX();
  if (y != nullptr) *y = p.image.ReferenceY();
}

}  // namespace TW3DImagePass
