/*
 * Builds and draws single textured quads that either face the camera or lie in their own plane.
 * CreateArray hands out initialised sprites, and the caller then sets fields directly. Draw asks
 * Corners for the world positions and sheet coordinates, asks FacesEye which winding to use, and
 * passes two triangles to DrawPolygons3D. DrawAt first rewrites the sprite for a camera-facing
 * glow and then goes through Draw as well.
 */
#include "tw3dlib/effects/sprite3d.h"

#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/polygons.h"

// CreateArray relies on this to give each field a value, as its placement new passes no initial
// values.
void TW3DSprite3D::Init() {
  position = {0.0f, 0.0f, 0.0f};
  size = 1.0f;
  aspect = 1.0f;
  offsetX = 0.0f;
  offsetY = 0.0f;
  colour = 0xFFFFFFFFu;
  word2 = 0;
  flags = 0;
  material = nullptr;
  columns = 8;
  orientation.SetIdentity();
}

TW3DSprite3D* TW3DSprite3D::CreateArray(std::int32_t count, int additive) {
  // The product is formed in 64 bits, so a large count is refused instead of wrapping to a small
  // block. Testing count first keeps negative values out of the cast.
  if (count < 1 || static_cast<std::uint64_t>(count) * sizeof(TW3DSprite3D) > 0x7FFFFFFFu) return nullptr;
  void* block = TW3DMem::Alloc(static_cast<std::uint32_t>(count * sizeof(TW3DSprite3D)));
  if (block == nullptr) return nullptr;
  auto* sprites = static_cast<TW3DSprite3D*>(block);
  for (std::int32_t i = 0; i < count; ++i) {
    TW3DSprite3D* s = new (&sprites[i]) TW3DSprite3D;
    s->Init();
    if (additive != 0) s->flags |= kAdditive;
  }
  return sprites;
}

void TW3DSprite3D::FreeArray(TW3DSprite3D* array) {
  if (array != nullptr) array->FreeThunk2();
}

void TW3DSprite3D::Corners(const TW3DSprite3D* sprite, TW3DVector out[4], float uvs[8]) {
  const TW3DSprite3D& s = *sprite;
  // The quad's own axes in the world: the camera's right and up, or the
  // orientation's first two axes.
  TW3DVector across, along;
  // The axes are used as they stand, without normalising, so any scale in the orientation also
  // stretches the quad.
  if ((s.flags & kOriented) != 0) {
    across = {s.orientation.m[0], s.orientation.m[1], s.orientation.m[2]};
    along = {s.orientation.m[3], s.orientation.m[4], s.orientation.m[5]};
  } else {
    const TW3DMatrix& toWorld = TW3DCamera::Get().cameraToWorld;
    across = {toWorld.m[0], toWorld.m[1], toWorld.m[2]};
    along = {toWorld.m[3], toWorld.m[4], toWorld.m[5]};
  }
  float w = s.size * s.aspect, h = s.size;
  float ox = s.offsetX, oy = s.offsetY;
  // Extents and offsets swap together, so each offset stays with its own extent. Size 2 with
  // aspect 0.5 gives w = 1 and h = 2, or w = 2 and h = 1 when sideways.
  if ((s.flags & kSideways) != 0) {
    const float t = w;
    w = h;
    h = t;
    const float o = ox;
    ox = oy;
    oy = o;
  }
  static constexpr float kX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
  static constexpr float kY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  for (int k = 0; k < 4; ++k) {
    const float a = kX[k] * w - ox, b = kY[k] * h - oy;
    out[k] = {s.position.x + a * across.x + b * along.x, s.position.y + a * across.y + b * along.y,
              s.position.z + a * across.z + b * along.z};
  }
  // A sheet needs a cell: 0 columns would divide by zero.
  const std::uint32_t columns = s.columns != 0 ? s.columns : 1;
  const std::uint32_t frame = s.flags & kFrameMask;
  const float cell = 1.0f / static_cast<float>(columns);
  // Cells are numbered along the rows: with 8 columns, frame 10 is column 2 of row 1, so u0 = 0.25
  // and v0 = 0.125.
  const float u0 = static_cast<float>(frame % columns) * cell;
  const float v0 = static_cast<float>(frame / columns) * cell;
  static constexpr float kDu[4] = {0, 1, 1, 0};
  static constexpr float kDv[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    uvs[2 * k] = u0 + kDu[k] * cell;
    uvs[2 * k + 1] = v0 + kDv[k] * cell;
  }
}

namespace {

TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

bool TW3DSprite3D::FacesEye(const TW3DSprite3D* sprite) {
  if ((sprite->flags & kOriented) == 0) return true;
  // A camera-facing quad is front-facing; an oriented one is when its axes
  // turn the same way as the camera's, seen from the eye.
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DMatrix& w = cam.cameraToWorld;
  const TW3DVector right{w.m[0], w.m[1], w.m[2]}, up{w.m[3], w.m[4], w.m[5]}, forward{w.m[6], w.m[7], w.m[8]};
  // This sign records the handedness of the camera's axes, so the test holds for either kind. With
  // right +x, up +y and forward +z it is -1, and a quad with the same axes ahead of the eye also
  // gives a negative side.
  const float reference = -Dot(Cross(right, up), forward);
  const TW3DMatrix& o = sprite->orientation;
  const TW3DVector a{o.m[0], o.m[1], o.m[2]}, b{o.m[3], o.m[4], o.m[5]};
  const TW3DVector toEye{cam.eye.x - sprite->position.x, cam.eye.y - sprite->position.y,
                         cam.eye.z - sprite->position.z};
  const float side = Dot(Cross(a, b), toEye);
  return (side >= 0.0f) == (reference >= 0.0f);
}

void TW3DSprite3D::Draw(TW3DSprite3D* sprite) {
  TW3DVector corners[4];
  float uvs[8];
  Corners(sprite, corners, uvs);
  const std::uint32_t colours[4] = {sprite->colour, sprite->colour, sprite->colour, sprite->colour};
  // An oriented glow shows from either side: seen from behind, its corners
  // are taken the other way round.
  static constexpr std::int32_t kFront[6] = {0, 1, 2, 0, 2, 3};
  static constexpr std::int32_t kBack[6] = {0, 2, 1, 0, 3, 2};
  TW3DRender::DrawPolygons3D(4, corners, colours, uvs, 2, FacesEye(sprite) ? kFront : kBack, sprite->material, 0);
}

// The changes stay in the sprite after the call, including the cleared orientation flag. Offsets
// are scaled by new size over old to keep their proportion: a sprite of size 1 with offset 0.5,
// drawn at size 3, ends with size 6 and offset 3.
void TW3DSprite3D::DrawAt(TW3DSprite3D* sprite, const TW3DVector& position, std::uint32_t colour, float size) {
  const float wanted = 2.0f * size > 0.0001f ? 2.0f * size : 0.0001f;
  const float scale = sprite->size != 0.0f ? wanted / sprite->size : 1.0f;
  sprite->offsetX *= scale;
  sprite->offsetY *= scale;
  sprite->size = wanted;
  sprite->flags &= ~kOriented;
  sprite->colour = colour;
  sprite->position = position;
  Draw(sprite);
}
