#include "tw3dlib/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/sprite/sprite_submit.h"

namespace {

TW3DSprite::QueueFn gQueue = nullptr;

// Transforms the four corners by `m` into the batch, classifies, projects,
// gives them the sheet cell and colours, and draws what survives clipping.
void Submit(const TW3DSprite& s, const TW3DMatrix& m, const TW3DVector corners[4]) {
  TW3DBatch& batch = TW3DBatch::Get();
  const std::uint16_t first = tw3dsprite::TakeQuad(s);
  const std::int32_t indicesBefore = batch.indexCount;
  TW3DBatch::Vertex* v = batch.Vertices() + first;
  std::int32_t* c = batch.codes + first;
  // A sheet needs a cell: 0 columns would divide by zero.
  const std::uint32_t columns = s.columns != 0 ? s.columns : 1;
  const std::uint32_t frame = s.flags & TW3DSprite::kFrameMask;
  const float cell = 1.0f / static_cast<float>(columns);
  const float u0 = static_cast<float>(frame % columns) / static_cast<float>(columns);
  const float v0 = static_cast<float>(frame / columns) / static_cast<float>(columns);
  static constexpr float kDu[4] = {0, 1, 1, 0};
  static constexpr float kDv[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    TW3DVector p = corners[k];
    m.TransformPoint(p);
    v[k].x = p.x;
    v[k].y = p.y;
    v[k].z = 0.0f;
    v[k].rhw = p.z;
    c[k] = TW3DBatch::ClassifyCamera(p.x, p.y, p.z);
    if (c[k] == 0) TW3DBatch::ProjectInPlace(v[k]);
    v[k].u = u0 + kDu[k] * cell;
    v[k].v = v0 + kDv[k] * cell;
    v[k].diffuse = s.colour;
    v[k].specular = s.colour2;
  }
  if ((c[0] | c[1] | c[2] | c[3]) == 0) {
    if (!tw3dsprite::CoversNoPixelCentre(v)) {
      TW3DBatch::AppendTriangle(first, first + 1u, first + 2u);
      TW3DBatch::AppendTriangle(first, first + 2u, first + 3u);
    }
  } else if ((c[0] & c[1] & c[2] & c[3]) == 0) {
    // The quad's facing is left to the device's cull mode, as for a quad
    // that needs no clipping, so the clipper tests no winding here.
    const std::int32_t twoSided = batch.twoSided;
    batch.twoSided = 1;
    TW3DBatch::ClipTriangle(first, first + 1u, first + 2u, TW3DBatch::kNear);
    TW3DBatch::ClipTriangle(first, first + 2u, first + 3u, TW3DBatch::kNear);
    batch.twoSided = twoSided;
  }
  tw3dsprite::EndQuad(s, first, indicesBefore);
}

// The open run: how deep, whether the batch holds gathered quads, the
// material they are drawn with, whether the quad being made is one of the
// run's, and whether it must be drawn again by itself (it overflowed).
struct Run {
  int depth = 0;
  bool pending = false;
  bool quadInRun = false;
  bool again = false;
  const TW3DMaterial* material = nullptr;
};
Run gRun;

// Room a quad of the run may need: its four vertices and six indices and
// what clipping adds at most. A quad that still overflows is drawn again
// alone (as it is outside a run).
constexpr int kRunVertexRoom = TW3DBatch::kMaxVertices / 4;
constexpr int kRunIndexRoom = TW3DBatch::kMaxIndices / 4;

const TW3DMaterial* AppliedMaterial(const TW3DSprite& s) {
  return (s.flags & TW3DSprite::kApplyMaterial) != 0 ? s.material : nullptr;
}

void FlatCorners(const TW3DSprite& s, TW3DVector out[4]) {
  const float h = s.size * s.aspect;
  out[0] = {-s.size - s.offsetX, 0.0f, -h - s.offsetY};
  out[1] = {s.size - s.offsetX, 0.0f, -h - s.offsetY};
  out[2] = {s.size - s.offsetX, 0.0f, h - s.offsetY};
  out[3] = {-s.size - s.offsetX, 0.0f, h - s.offsetY};
}

void DrawThunk(void* data) { TW3DSprite::Draw(static_cast<TW3DSprite*>(data)); }

}  // namespace

void TW3DSprite::Init() {
  position = {0.0f, 0.0f, 0.0f};
  size = 1.0f;
  aspect = 1.0f;
  angle = 0.0f;
  offsetX = 0.0f;
  offsetY = 0.0f;
  colour = 0xFFFFFFFFu;
  colour2 = 0;
  flags = 0;
  material = nullptr;
  columns = 8;
}

TW3DSprite* TW3DSprite::AllocArray(std::int32_t count, int applyMaterial) {
  if (count < 1 || static_cast<std::uint64_t>(count) * sizeof(TW3DSprite) > 0x7FFFFFFFu) return nullptr;
  void* block = TW3DMem::Alloc(static_cast<std::uint32_t>(count * sizeof(TW3DSprite)));
  if (block == nullptr) return nullptr;
  auto* sprites = static_cast<TW3DSprite*>(block);
  for (std::int32_t i = 0; i < count; ++i) {
    TW3DSprite* s = new (&sprites[i]) TW3DSprite;
    s->Init();
    if (applyMaterial != 0) s->flags = kApplyMaterial;
  }
  return sprites;
}

void TW3DSprite::FreeArray(TW3DSprite* array) {
  if (array != nullptr) array->FreeThunk2();
}

namespace {

// The sprite's object matrix and quad corners; false for a facing sprite at
// or behind the near distance (nothing drawn).
bool Frame(const TW3DSprite& s, TW3DMatrix* out, TW3DVector corners[4]) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const float c = s.angle == 0.0f ? 1.0f : std::cos(s.angle);
  const float sn = s.angle == 0.0f ? 0.0f : std::sin(s.angle);
  TW3DMatrix& m = *out;
  if ((s.flags & TW3DSprite::kFlat) == 0) {
    TW3DVector p = s.position;
    cam.view.TransformPoint(p);
    if (p.z <= cam.nearDistance) return false;
    const float sx = cam.scaleX, sy = cam.scaleY;
    m = {{c * sx, -sn * sy, 0.0f, sn * sx, c * sy, 0.0f, 0.0f, 0.0f, 1.0f, sx * p.x, sy * p.y, p.z}};
    const float h = s.size * s.aspect;
    corners[0] = {-s.size - s.offsetX, h - s.offsetY, 0.0f};
    corners[1] = {s.size - s.offsetX, h - s.offsetY, 0.0f};
    corners[2] = {s.size - s.offsetX, -h - s.offsetY, 0.0f};
    corners[3] = {-s.size - s.offsetX, -h - s.offsetY, 0.0f};
  } else {
    m = {{c, 0.0f, sn, 0.0f, 1.0f, 0.0f, -sn, 0.0f, c, s.position.x, s.position.y, s.position.z}};
    m.PostMultiply(cam.cameraMatrix);
    FlatCorners(s, corners);
  }
  return true;
}

}  // namespace

void TW3DSprite::Draw(TW3DSprite* sprite) {
  if (TW3DUseSIMD != 0) return DrawSIMD(sprite);
  DrawPlain(sprite);
}

void TW3DSprite::DrawPlain(TW3DSprite* sprite) {
  if (tw3dsprite::DrawsNothing(*sprite)) return;
  TW3DMatrix m{};
  TW3DVector corners[4];
  if (Frame(*sprite, &m, corners)) Submit(*sprite, m, corners);
}

void TW3DSprite::DrawSIMD(TW3DSprite* sprite) {
  if (tw3dsprite::DrawsNothing(*sprite)) return;
  if ((sprite->flags & kFlat) == 0) return tw3dsprite::DrawFacingSSE(*sprite);
  TW3DMatrix m{};
  TW3DVector corners[4];
  if (Frame(*sprite, &m, corners)) tw3dsprite::SubmitSSE(*sprite, m, corners);
}

void TW3DSprite::BeginRun() { ++gRun.depth; }

void TW3DSprite::DrawInRun(TW3DSprite* sprite) {
  if (gRun.depth == 0) return Draw(sprite);
  gRun.quadInRun = true;
  Draw(sprite);
  gRun.quadInRun = false;
  if (gRun.again) {
    gRun.again = false;
    Draw(sprite);
  }
}

void TW3DSprite::FlushRun() {
  if (!gRun.pending) return;
  gRun.pending = false;
  if (gRun.material != nullptr) TW3DMaterial::Apply(gRun.material, 0);
  TW3DBatch::Draw();
}

void TW3DSprite::EndRun() {
  if (gRun.depth == 0) return;
  if (--gRun.depth == 0) FlushRun();
}

namespace tw3dsprite {

bool DrawsNothing(const TW3DSprite& s) {
  // No width or no height: the corners meet in pairs, so each triangle has
  // two equal vertices and no area after any transform.
  if (s.size == 0.0f || s.aspect == 0.0f) return true;
  return (s.flags & TW3DSprite::kApplyMaterial) != 0 &&
         TW3DMaterial::LeavesTargetUnchanged(s.material, s.colour, s.colour2);
}

bool CoversNoPixelCentre(const TW3DBatch::Vertex v[4]) {
  // Pixel centres lie on whole coordinates; the driver moves a vertex by
  // at most half its 1/256 sub-pixel step, well inside this margin.
  constexpr float kMargin = 1.0f / 64.0f;
  const float x0 = std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x)) - kMargin;
  const float x1 = std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x)) + kMargin;
  const float y0 = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y)) - kMargin;
  const float y1 = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y)) + kMargin;
  return std::floor(x1) < x0 || std::floor(y1) < y0;
}

std::uint16_t TakeQuad(const TW3DSprite& s) {
  TW3DBatch& batch = TW3DBatch::Get();
  if (!gRun.quadInRun) {
    TW3DBatch::Begin(4);
    return 0;
  }
  const TW3DMaterial* material = AppliedMaterial(s);
  if (gRun.pending && (material != gRun.material || batch.vertexCount + kRunVertexRoom > TW3DBatch::kMaxVertices ||
                       batch.indexCount + kRunIndexRoom > TW3DBatch::kMaxIndices)) {
    TW3DSprite::FlushRun();
  }
  gRun.material = material;
  if (!gRun.pending) {
    TW3DBatch::Begin(4);
    return 0;
  }
  const std::uint16_t first = batch.vertexCount;
  batch.vertexCount = static_cast<std::uint16_t>(first + 4);
  return first;
}

void EndQuad(const TW3DSprite& s, std::uint16_t first, std::int32_t indicesBefore) {
  TW3DBatch& batch = TW3DBatch::Get();
  const bool drawn = batch.indexCount > indicesBefore;
  if (gRun.quadInRun) {
    if (batch.overflowed != 0 && first != 0) {
      // What was gathered is drawn, and the quad again by itself.
      batch.vertexCount = first;
      batch.indexCount = indicesBefore;
      TW3DSprite::FlushRun();
      gRun.again = true;
    } else if (drawn) {
      gRun.pending = true;
    } else if (!gRun.pending) {
      batch.vertexCount = 0;
    } else {
      batch.vertexCount = first;
    }
    return;
  }
  if (!drawn) return;
  if (const TW3DMaterial* material = AppliedMaterial(s)) TW3DMaterial::Apply(material, 0);
  TW3DBatch::Draw();
}

}  // namespace tw3dsprite

void TW3DSprite::QueueDraw(TW3DSprite* sprite) {
  if (tw3dsprite::DrawsNothing(*sprite)) return;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float dx = sprite->position.x - eye.x, dy = sprite->position.y - eye.y, dz = sprite->position.z - eye.z;
  const float key = dx * dx + dy * dy + dz * dz;
  if (gQueue == nullptr) return Draw(sprite);
  gQueue(sprite, DrawThunk, key);
}

void TW3DSprite::DrawWithMatrix(TW3DSprite* sprite, const TW3DMatrix& matrix) {
  const TW3DSprite& s = *sprite;
  if (tw3dsprite::DrawsNothing(s)) return;
  TW3DMatrix m = matrix;
  if (s.angle != 0.0f) {
    // Turned about the matrix's own second axis.
    const float c = std::cos(s.angle), sn = std::sin(s.angle);
    for (int i = 0; i < 3; ++i) {
      const float r0 = matrix.m[i], r2 = matrix.m[6 + i];
      m.m[i] = r0 * c + r2 * sn;
      m.m[6 + i] = r2 * c - r0 * sn;
    }
  }
  TW3DVector corners[4];
  FlatCorners(s, corners);
  Submit(s, m, corners);
}

void TW3DSprite::SetQueue(QueueFn queue) { gQueue = queue; }
