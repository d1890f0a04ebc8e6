/*
 * Draws patches of mist as one shared mesh that is turned to the camera and textured from a sheet
 * of cells chosen by age. The first object constructed loads the mesh, and every object joins a
 * linked list that Release takes it out of. Render tests visibility and queues the object by
 * distance, so Draw normally runs later, from the sorted queue; RenderNear draws at once. Draw
 * rebuilds the matrix's rotation, moves the age on, and passes the drawing to the static object,
 * in a ground-lit normal mode or a flattened far mode.
 */
#include "tw3dlib/object/mist_object.h"

#include <cmath>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int kSmokeMaterial = 2;  // the smoke material of blend mode 6

TW3DMesh* gSharedMesh = nullptr;
TW3DMistObject* gMistHead = nullptr;
std::int32_t (*gFrameTime)() = &TW3DRender::FrameTime;

void DrawQueued(void* object) { static_cast<TW3DMistObject*>(object)->Draw(); }

}  // namespace

// Starts at a random age from 0 to 15, so that mists made together do not all animate in step; the
// mask turns a 16 into 0.
TW3DMistObject::TW3DMistObject() {
  // 2. The shared mesh, read once.
  if (gSharedMesh == nullptr) gSharedMesh = TW3DMesh::Load(kMeshFile, 1);
  // 3.
  age = TWFloatToInt(RandomFloatRange(0.0f, 16.0f)) & 15;
  nextMist = gMistHead;
  gMistHead = this;
  // 4, 5.
  SetMesh(gSharedMesh);
  SetPassMask(1);  // the mist mesh draws in every pass
  specular = 0;
  colour = 0x80FFFFFFu;
}

TW3DMistObject::~TW3DMistObject() = default;

// Walks the links rather than the objects, so the head and a middle entry are removed the same
// way. The destructor does not unlink, so a mist must be destroyed through here.
void TW3DMistObject::Release() {
  for (TW3DMistObject** link = &gMistHead; *link != nullptr; link = &(*link)->nextMist)
    if (*link == this) {
      *link = nextMist;
      break;
    }
  delete this;
}

// Tests a bounding sphere against the near plane and the screen edges, and sets the clipping flag
// on the way.
bool TW3DMistObject::Visible() {
  if (mesh == nullptr) return false;
  const TW3DCamera& cam = TW3DCamera::Get();
  const float r = 0.55f * mesh->radius * spread;
  TW3DVector p = Position();
  cam.cameraMatrix.TransformPoint(p);
  const float depth = p.z;
  if (depth + r < cam.nearDistance) return false;
  const float ex = cam.eye.x - matrix.m[9], ey = cam.eye.y - matrix.m[10], ez = cam.eye.z - matrix.m[11];
  // With the eye inside the sphere or the centre nearer than the near plane, the division by depth
  // below would be meaningless, so the mist counts as visible.
  if (r * r > ex * ex + ey * ey + ez * ez || depth < cam.nearDistance) {
    SetClipping(true);
    return true;
  }
  // Radius in pixels: r = 5.5 at depth 100 with scaleX 1 and half width 400 gives 22.
  const float radius = r * cam.scaleX * cam.halfWidth / depth;
  const float x = (p.x / depth + 1.0f) * cam.halfWidth;
  const float y = (1.0f - p.y / depth) * cam.halfHeight;
  const float width = static_cast<float>(cam.width), height = static_cast<float>(cam.height);
  if (x + radius < 0.0f || x - radius > width || y + radius < 0.0f || y - radius > height) return false;
  SetClipping(!(x - radius > 0.0f && x + radius < width && y - radius > 0.0f && y + radius < height));
  return true;
}

void TW3DMistObject::Render() {
  if (!Visible()) return;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float dx = matrix.m[9] - eye.x, dy = matrix.m[10] - eye.y, dz = matrix.m[11] - eye.z;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  // Without a queue, or when the queue refuses the entry, the mist is drawn at once rather than
  // lost.
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, &DrawQueued, dx * dx + dy * dy + dz * dz, 0)) Draw();
}

bool TW3DMistObject::RenderNear() {
  if (!Visible()) return false;
  Draw();
  return true;
}

void TW3DMistObject::Draw() {
  if (mesh == nullptr) return;
  // 1. The smoke material; the mesh's own materials stay off.
  if (TW3DRender::MaterialSwitch() != 0) {
    const TW3DMaterial* smoke = TW3DObject::EffectMaterial(kSmokeMaterial);
    if (smoke != nullptr) TW3DMaterial::Apply(smoke, 0);
  }
  TW3DRender::MaterialSwitch() = 0;
  SetClipping(true);
  // 2. Turned to the camera; spread over the rows in the normal mode.
  const TW3DCamera& cam = TW3DCamera::Get();
  const bool far = (mistFlags & kFarMode) != 0;
  // Copied afresh from the camera on each draw, so the scaling never builds up. Entries 9 to 11,
  // the position, stay as they are.
  for (int i = 0; i < 9; ++i) matrix.m[i] = cam.cameraToWorld.m[i] * (far ? 1.0f : spread);
  // 3. The age and its cell.
  age += TWFloatToInt(static_cast<float>(gFrameTime != nullptr ? gFrameTime() : 0) * 0.255f);
  if (age > kLife) age %= kLife;
  const int cell = CellOf(age);
  // Eight cells to a row, each an eighth of the texture: cell 11 is column 3 of row 1, at (0.375,
  // 0.125).
  const float column = static_cast<float>(cell & 7) * 0.125f, row = static_cast<float>((cell >> 3) & 1) * 0.125f;
  if (!far) {
    // 4. Tinted by the ground's light under it, and given the ground's
    // own added colour (light pools) as specular, as display objects are
    // lit: the corner colours are black away from the pools, so a mist
    // tinted by them would always be black.
    SetTextureOffset(column, row);
    std::uint32_t light = 0, ground = 0;
    const TW3DVector p = Position();
    TW3DLandscape::GetColourAt(p, &light, &ground);
    specular = TW3DProjectWithFog(p, ground, nullptr);
    // The static draw reads the colour member, so the tint is written there and the own colour put
    // back afterwards; otherwise the mist would darken with each frame. Light 128 on a channel of
    // 200 gives 100.
    const std::uint32_t own = colour;
    std::uint32_t tinted = own & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      tinted |= (((light >> shift) & 0xFFu) * ((own >> shift) & 0xFFu) / 255) << shift;
    colour = tinted;
    TW3DStaticObject::Draw();
    colour = own;
  } else {
    // 5. Flattened when seen edge-on.
    SetTextureOffset(column, row + 0.25f);
    const TW3DVector p = Position();
    const float vx = cam.eye.x - p.x, vy = cam.eye.y - p.y, vz = cam.eye.z - p.z;
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    const float s = length != 0.0f ? std::fabs(vy) / length : 1.0f;
    // Seen from straight above, s is 1 and the squash equals spread; seen level, it is spread
    // divided by flattening, so 2 and 4 give 0.5.
    const float squash = spread / ((1.0f - s) * (flattening - 1.0f) + 1.0f);
    for (int i = 0; i < 3; ++i) matrix.m[i] *= spread;
    for (int i = 3; i < 9; ++i) matrix.m[i] *= squash;
    TW3DDrawState::Get().ambient = 210;
    TW3DStaticObject::Draw();
    TW3DDrawState::Get().ambient = 90;
  }
  // 6.
  TW3DRender::MaterialSwitch() = 1;
}

int TW3DMistObject::FreeSharedMesh() {
  // The pointer is cleared as well, so the next mist constructed loads the mesh again.
  if (gSharedMesh != nullptr) TW3DMesh::Release(gSharedMesh);
  gSharedMesh = nullptr;
  return 1;
}

TW3DMesh* TW3DMistObject::SharedMesh() { return gSharedMesh; }
TW3DMistObject* TW3DMistObject::FirstMist() { return gMistHead; }
void TW3DMistObject::SetFrameTimeSource(std::int32_t (*frameTime)()) {
  gFrameTime = frameTime != nullptr ? frameTime : &TW3DRender::FrameTime;
}
