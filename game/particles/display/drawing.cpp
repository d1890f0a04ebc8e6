#include "game/particles/display/drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/display_object.h"
#include "game/particles/game_link.h"
#include "game/particles/lightmaps.h"
#include "game/particles/manager.h"
#include "game/particles/player_symbol.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/sprite/sprite.h"
#include "twlib/simd/float_to_int.h"

namespace {

PSysDrawStats g_stats;
bool g_sortEach = false;
uint8_t g_managerAlpha = 255;

int32_t g_lightMapLevel = 0;

float SquaredCameraDistance(const TW3DVector& p) {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  return (p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) + (p.z - eye.z) * (p.z - eye.z);
}

uint32_t MixColours(uint32_t a, uint32_t b, bool withAlpha) {
  uint32_t out = withAlpha ? 0 : (a & 0xFF000000u);
  for (int shift = 0; shift <= (withAlpha ? 24 : 16); shift += 8) {
    out |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) / 256) << shift;
  }
  return out;
}

TW3DVector DrawPosition(const DrawRecord& r) {
  const TW3DMatrix& m = r.state->matrix;
  return TW3DVector{m.m[9], m.m[10], m.m[11]};
}

void DrawAtom(AtomCore* atom, float t) {
  if (atom->renderParticle == nullptr || (atom->atomFlags & kAtomInUse) == 0) return;
  const uint8_t history = atom->atomFlags & kAtomHistoryMask;
  if (!(history == 4 || (history == 2 && (atom->atomFlags & kAtomDrawAfterFirstUpdate) != 0))) return;
  AtomWorldState local;
  const AtomWorldState* state = &atom->world;
  const AtomCollection* c = atom->collection;
  if (c != nullptr && (c->collectionFlags & kCollectionInterpolate) != 0) {
    const float h = t > 0.0f ? (t < 5.0f ? t : 5.0f) : 0.0f;
    const AtomWorldState& p = atom->previousWorld;
    const AtomWorldState& q = atom->world;
    for (int i = 0; i < 12; ++i) local.matrix.m[i] = p.matrix.m[i] + (q.matrix.m[i] - p.matrix.m[i]) * h;
    local.scale = p.scale + (q.scale - p.scale) * h;
    if (p.alpha == q.alpha) {
      local.alpha = p.alpha;
    } else {
      float a = static_cast<float>(p.alpha) + static_cast<float>(q.alpha - p.alpha) * h;
      a = a > 0.0f ? (a < 255.0f ? a : 255.0f) : 0.0f;
      local.alpha = TWFloatToInt(a);
    }
    state = &local;
  }
  int32_t frame = 0;
  const int32_t count = atom->frameCount > 0 ? atom->frameCount : 1;
  if (atom->looping != 0) {
    const float h = t > 0.0f ? (t < 5.0f ? t : 5.0f) : 0.0f;
    const float v = atom->previousFrame + (atom->frame - atom->previousFrame) * h;
    float w = std::fmod(v, static_cast<float>(count));
    if (w < 0.0f) w += static_cast<float>(count);
    frame = TWFloatToInt(w);
    if (frame < 0 || frame >= count) frame = 0;
  } else {
    const float h = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const int32_t u = TWFloatToInt(atom->previousFrame + (atom->frame - atom->previousFrame) * h);
    frame = u <= 0 ? 0 : std::min(u, count - 1);
  }
  int32_t alpha = state->alpha;
  if (atom->drawOffset != nullptr) {
    if (state != &local) {
      local = *state;
      state = &local;
    }
    TW3DVector offset{0, 0, 0};
    atom->drawOffset->GetOffset(&offset);
    local.matrix.m[9] += offset.x;
    local.matrix.m[10] += offset.y;
    local.matrix.m[11] += offset.z;
  }
  if (g_managerAlpha != 255) alpha = (g_managerAlpha * alpha) >> 8;
  DrawRecord r;
  r.atom = atom;
  r.state = state;
  r.colour = (atom->colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
  r.specular = atom->specular;
  r.frame = frame;
  r.fraction = t;
  ++g_stats.atomsDrawn;
  atom->renderParticle->Draw(r);
}

void QueuedChainDraw(void* data) { static_cast<Chain*>(data)->DrawNow(); }

void DrawCollection(AtomCollection* c, float t) {
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) DrawAtom(a, t);
  if (c->chain != nullptr && !c->chain->joints.empty()) {
    if (g_sortEach) {
      c->chain->QueueDraw();
    } else {
      c->chain->DrawNow();
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    for (AtomCollection* s = a->subCollections; s != nullptr; s = s->next) DrawCollection(s, t);
  }
}

void QueuedManagerDraw(void* data) {
  auto* m = static_cast<PSysManager*>(data);
  m->Draw(m->drawFraction, false);
}

}  // namespace

PSysDrawStats& PSysDrawStatistics() { return g_stats; }
bool PSysDrawSortEach() { return g_sortEach; }
uint8_t PSysDrawManagerAlpha() { return g_managerAlpha; }

void PSysManager::Draw(float fraction, bool sort) {
  drawFraction = fraction;
  sortEach = sort ? 1 : 0;
  const bool keptSort = g_sortEach;
  const uint8_t keptAlpha = g_managerAlpha;
  g_sortEach = sort;
  g_managerAlpha = alpha;
  for (AtomCollection* c = collections; c != nullptr; c = c->next) DrawCollection(c, fraction);
  g_sortEach = keptSort;
  g_managerAlpha = keptAlpha;
}

void PSysManager::QueueDraw(float fraction, const TW3DVector& p) {
  drawFraction = fraction;
  sortEach = 0;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, QueuedManagerDraw, SquaredCameraDistance(p), 0)) {
    Draw(fraction, false);
  }
}

// ---------------------------------------------------------------------------
// Class by class

void Particle3DObj::DrawObject(const DrawRecord& r) {
  PSysDisplayObject* o = object;
  o->matrix = r.state->matrix;
  o->scale = r.state->scale;
  if ((particleFlags & 0x02) != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(DrawPosition(r), &light, &ground);
    o->SetColour(MixColours(r.colour, ground | 0xFF000000u, false), r.specular);
  } else {
    o->SetColour(r.colour, r.specular);
  }
  auto* mc = dynamic_cast<ParticleBaseMeshCreator*>(creator);
  const TW3DVector& eye = TW3DCamera::Get().eye;
  if (mc != nullptr && mc->faceCamera) {
    TW3DMatrix& m = o->matrix;
    const float a = PSysAtan2(m.m[8], m.m[6]);
    const float b = PSysAtan2(m.m[11] - eye.z, m.m[9] - eye.x);
    RotateMatrixAboutY(&m, b - a);
    for (int i = 3; i < 6; ++i) m.m[i] *= mc->heightStretch;
    if (mc->useScriptHighlightPulse) {
      const uint32_t alpha = static_cast<uint32_t>(PSysGame().ScriptHighlightPulse() * static_cast<float>(r.colour >> 24));
      o->SetColour((r.colour & 0x00FFFFFFu) | ((alpha & 0xFF) << 24), r.specular);
    }
  } else if (mc != nullptr && mc->faceCameraSprite) {
    TW3DMatrix& m = o->matrix;
    const TW3DVector p = DrawPosition(r);
    const float s = r.state->scale;
    m = TW3DMatrix{{s, 0, 0, 0, s, 0, 0, 0, s, 0, 0, 0}};
    const float dx = eye.x - p.x, dz = eye.z - p.z;
    const float tilt = 1.5707964f - PSysAtan2(eye.y - p.y, std::sqrt(dx * dx + dz * dz));
    float st, ct;
    PSysSinCos(tilt, &st, &ct);
    for (int row = 0; row < 3; ++row) {
      float* v = &m.m[row * 3];
      const float x = v[0], y = v[1];
      v[0] = ct * x - st * y;
      v[1] = st * x + ct * y;
    }
    RotateMatrixAboutY(&m, PSysAtan2(dz, dx));
    m.m[9] += p.x, m.m[10] += p.y, m.m[11] += p.z;
  }
  if ((particleFlags & 0x01) != 0) o->SetUseAlpha(true);
  ++g_stats.meshesDrawn;
  if (g_sortEach) {
    if (o->IsOnScreen()) o->QueueDraw();
  } else if ((particleFlags & 0x04) == 0 || o->IsOnScreen()) {
    o->Draw();
  }
}

void Particle3DObj::Draw(const DrawRecord& r) {
  if (object == nullptr || creator == nullptr || object->GetMesh() == nullptr) return;
  DrawObject(r);
}

void Particle3DObjAnimTextured::Draw(const DrawRecord& r) {
  if (object == nullptr && creator != nullptr) object = creator->Create3DObject();
  if (object == nullptr || creator == nullptr || object->GetMesh() == nullptr) return;
  const float n = static_cast<float>(r.frame);
  const float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
  float u = 0, v = 0;
  if (slideU != 0 || slideV != 0) {
    const float d = static_cast<float>(frameDivisor > 0 ? frameDivisor : 1);
    if (slideU != 0) u = w * n / (d * 256.0f);
    if (slideV != 0) v = h * n / (d * 256.0f);
  } else if (frameWidth > 0) {
    const int32_t columns = std::max(1, 256 / frameWidth);
    u = w / 256.0f * static_cast<float>(r.frame % columns);
    v = h / 256.0f * static_cast<float>(r.frame / columns);
  }
  object->SetTextureOffset(u, v);
  DrawObject(r);
}

void Particle3DAnim::Draw(const DrawRecord& r) {
  if (object == nullptr) return;
  const int32_t length = object->AnimationLength();
  animationTime = r.frame * length / 1000;
  object->SetAnimationTime(animationTime);
  object->SetColour(r.colour, r.specular);
  object->matrix = r.state->matrix;
  object->scale = r.state->scale;
  uint8_t useAlpha = useGlobalAlpha;
  if (creator != nullptr && creator->mesh1 != nullptr && creator->mesh2 != nullptr) {
    float w = blendEnd != blendStart ? (static_cast<float>(r.frame) - blendStart) / (blendEnd - blendStart) : 1.0f;
    if (!(w > 0.0f)) w = 0.0f;
    if (w >= 1.0f) w = 1.0f;
    if (w < 0.0001f) w = 0.0f;
    if (w > 0.0f) useAlpha = 0;
    // Blending the two meshes comes with the engine's display objects.
  }
  if (r.frame == 0) return;
  if (object->GetMesh() == nullptr) return;
  object->SetUseAlpha(useAlpha != 0);
  ++g_stats.meshesDrawn;
  if (g_sortEach) {
    object->QueueDraw();
  } else {
    object->Draw();
  }
}

void Particle3DAnimWithCamera::Draw(const DrawRecord& r) {
  if (object != nullptr) Particle3DAnim::Draw(r);
  if (started != 0 && r.atom != nullptr && r.frame >= r.atom->frameCount - 1) StopFlight();
}

void RenderParticleVolBlendMesh::Draw(const DrawRecord& r) {
  if (object == nullptr || meshA == nullptr || meshB == nullptr || blend == nullptr) return;
  const TW3DMatrix& m = r.state->matrix;
  TW3DVector a{m.m[0], m.m[1], m.m[2]};
  a.Normalise();
  const TW3DVector p = DrawPosition(r);
  const TW3DVector& eye = TW3DCamera::Get().eye;
  TW3DVector e{eye.x - p.x, eye.y - p.y, eye.z - p.z};
  e.Normalise();
  const float weight = std::fabs(a.Dot(e));
  if (weight != lastWeight) {
    TW3DMesh::Interpolate(blend, meshA, meshB, weight, 0);
    lastWeight = weight;
  }
  TW3DVector n, f;
  a.Cross(n, e);
  n.Normalise();
  e.Cross(f, n);
  f.Normalise();
  const float s = r.state->scale;
  object->matrix = TW3DMatrix{{f.x * s, f.y * s, f.z * s, n.x * s, n.y * s, n.z * s, e.x * s, e.y * s, e.z * s, p.x,
                               p.y, p.z}};
  object->scale = 1.0f;
  const int32_t columns = std::max(1, 256 / std::max(1, frameWidth));
  object->SetTextureOffset(static_cast<float>(frameWidth) / 256.0f * static_cast<float>(r.frame % columns),
                           static_cast<float>(frameHeight) / 256.0f * static_cast<float>(r.frame / columns));
  object->SetColour(r.colour, r.specular);
  ++g_stats.meshesDrawn;
  if (g_sortEach) {
    object->QueueDraw();
  } else {
    object->Draw();
  }
}

void RenderParticleRZMesh::DrawGeometry(const DrawRecord& r) {
  const TW3DMatrix& m = r.state->matrix;
  const TW3DVector p = DrawPosition(r);
  uint32_t base = r.colour;
  if (landscapeColour != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(p, &light, &ground);
    base = MixColours(base, ground, true);
  }
  const float g0 = followLandscape != 0 ? LandscapeHeightAt(WorldToMapUnits(p.x), WorldToMapUnits(p.z)) : 0.0f;
  static std::vector<TW3DVector> points;
  static std::vector<uint32_t> colours;
  for (const auto& part : geometry.parts) {
    for (const RZMeshGeometry::Primitive& prim : part) {
      const std::size_t n = prim.positions.size();
      points.resize(n);
      colours.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        TW3DVector v = prim.positions[i];
        m.TransformPoint(v);
        if (followLandscape != 0) v.y += LandscapeHeightAt(WorldToMapUnits(v.x), WorldToMapUnits(v.z)) - g0;
        points[i] = v;
        if (prim.colours.empty()) {
          colours[i] = base;
        } else if (tint == 0 || base == 0xFFFFFFFFu) {
          colours[i] = prim.colours[i];
        } else {
          colours[i] = MixColours(prim.colours[i], base, true);
        }
      }
      const auto triangles = static_cast<int>(prim.triangles.size() / 3);
      const TW3DMaterial* material = prim.source != nullptr ? &prim.source->material : nullptr;
      TW3DRender::DrawPolygons3D(static_cast<int>(n), points.data(), colours.data(),
                                 prim.uvs.empty() ? nullptr : prim.uvs.data(), triangles, prim.triangles.data(),
                                 material, 0);
      ++g_stats.meshesDrawn;
    }
  }
}

void RenderParticleRZMesh::Draw(const DrawRecord& r) { DrawGeometry(r); }

void RenderParticleRZMeshRotatingUV::Draw(const DrawRecord& r) {
  float u = previousU + (currentU - previousU) * r.fraction;
  float v = previousV + (currentV - previousV) * r.fraction;
  if (periodU > 0.0f) u = std::fmod(u, periodU);
  if (periodV > 0.0f) v = std::fmod(v, periodV);
  TW3DRender::SetTextureOffset(u != 0.0f || v != 0.0f ? 1 : 0, u, v);
  DrawGeometry(r);
  TW3DRender::SetTextureOffset(0, 0, 0);
}

void Particle3DSprite::Draw(const DrawRecord& r) {
  if (sprite == nullptr || (r.colour >> 24) == 0) return;
  TW3DSprite* s = sprite;
  const float scale = std::max(r.state->scale, 0.0001f);
  if (s->size != 0.0f) {
    s->offsetX = s->offsetX * scale / s->size;
    s->offsetY = s->offsetY * scale / s->size;
  }
  s->size = scale;
  if ((spriteFlags & 0x02) != 0) {
    const float k = previousStretch + (stretch - previousStretch) * r.fraction;
    if (s->size * s->aspect != 0.0f) s->offsetY = s->offsetY * (scale * k) / (s->size * s->aspect);
    s->size = scale;
    s->aspect = k;
  }
  uint32_t alpha = r.colour >> 24;
  if (alphaScale != 255) alpha = alphaScale * alpha / 255;
  const TW3DMatrix& m = r.state->matrix;
  if ((spriteFlags & 0x04) == 0) s->angle = PSysAtan2(m.m[2], m.m[0]);
  s->position = DrawPosition(r);
  if ((spriteFlags & 0x01) != 0) s->position.y += s->aspect * s->size * 0.5f;
  const uint32_t colour = (r.colour & 0x00FFFFFFu) | (alpha << 24);
  if ((spriteFlags & 0x08) != 0) {
    uint32_t light = 0, ground = 0;
    TW3DLandscape::GetColourAt(s->position, &light, &ground);
    s->colour = MixColours(colour, ground | 0xFF000000u, false);
    s->colour2 = r.specular;
  } else {
    s->colour = colour;
    s->colour2 = r.specular;
  }
  s->flags = (s->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(r.frame + frameOffset) & 63u);
  ++g_stats.spritesDrawn;
  if (g_sortEach) {
    TW3DSprite::QueueDraw(s);
  } else {
    TW3DSprite::Draw(s);
  }
}

void ParticlePlayerSymbol::Draw(const DrawRecord& r) {
  if (symbol == nullptr || (r.colour >> 24) == 0) return;
  symbol->SetSize(r.state->scale);
  symbol->SetColour(r.colour);
  symbol->SetPosition(DrawPosition(r));
  ++g_stats.spritesDrawn;
  if (g_sortEach) {
    symbol->QueueDraw();
  } else {
    symbol->Draw(PSysGame().FrameMilliseconds());
  }
}

void RenderParticleMist::Draw(const DrawRecord& r) {
  if (mist == nullptr) return;
  const TW3DMatrix& m = r.state->matrix;
  mist->size = r.state->scale;
  if (takeRatio != 0 && std::fabs(m.m[0]) > 0.0001f) mist->ratio = m.m[4] / m.m[0];
  mist->SetColour(r.colour, r.specular);
  mist->matrix.m[9] = m.m[9], mist->matrix.m[10] = m.m[10], mist->matrix.m[11] = m.m[11];
  // Mist objects are drawn by the engine's mist module (not built yet); the
  // light map under them is handed on.
  if (record.frames == nullptr && creator != nullptr) record.frames = creator->GetFrameTexture();
  if (record.frames != nullptr && record.frames->HasFrames()) {
    float a = static_cast<float>(r.colour >> 24) / 255.0f;
    record.alpha = a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f;
    record.position.Set(m.m[9], 0.0f, m.m[11]);
    AddLightMapRecord(&record);
  }
}

void ParticleLightMap::Draw(const DrawRecord& r) {
  record.frameIndex = static_cast<uint16_t>(r.frame & 0xFF);
  record.position = DrawPosition(r);
  if (jitterOn != 0) {
    record.position.x += GameQuickFloatRand(jitter);
    record.position.y += GameQuickFloatRand(jitter);
    record.position.z += GameQuickFloatRand(jitter);
  }
  record.alpha = static_cast<float>(r.colour >> 24) / 255.0f;
  if (record.frames != nullptr && record.frames->HasFrames()) AddLightMapRecord(&record);
}

void ParticleChainJoint::Draw(const DrawRecord& r) {
  if (chain == nullptr || index < 0 || static_cast<std::size_t>(index) >= chain->joints.size()) return;
  Chain::Joint& j = chain->joints[static_cast<std::size_t>(index)];
  const TW3DVector p = DrawPosition(r);
  j.width = r.state->scale;
  j.colour = r.colour;
  j.specular = r.specular;
  j.x = p.x, j.y = p.y, j.z = p.z;
  if (jitterOn != 0) {
    j.x += GameQuickFloatRand(jitter);
    j.y += GameQuickFloatRand(jitter);
    j.z += GameQuickFloatRand(jitter);
  }
  j.set = 1;
  chain->updated = 1;
}

void RenderParticleGameObject::Draw(const DrawRecord&) {
  // The carried object's own display object is drawn by the world-object
  // layer; its position follows the atom in Update.
}

void RenderParticleGoldenShower::Draw(const DrawRecord& r) {
  if (effect == nullptr) effect = GoldenShowerEffect::Create();
  if (effect == nullptr || !Check()) return;
  effect->alpha = static_cast<uint8_t>(r.colour >> 24);
  effect->SetPosition(TargetWorldPosition(object));
  if (g_sortEach) {
    effect->QueueDraw();
  } else {
    effect->Draw();
  }
}

// ---------------------------------------------------------------------------
// Chains

void Chain::QueueDraw() {
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  const Joint& mid = joints[joints.size() / 2];
  if (queue == nullptr ||
      !TW3DRender::QueueSorted(queue, this, QueuedChainDraw, SquaredCameraDistance({mid.x, mid.y, mid.z}), 0)) {
    DrawNow();
  }
}

void Chain::DrawNow() {
  if (joints.size() < 2 || creator == nullptr || updated == 0) return;
  TW3DMaterial* material = creator->GetMaterial();
  const auto segments = static_cast<int32_t>(joints.size() - 1);
  static std::vector<TW3DVector> vertices;
  static std::vector<uint32_t> colours;
  static std::vector<float> uvs;
  static std::vector<int32_t> indices;
  vertices.assign(static_cast<std::size_t>(4 * segments), TW3DVector{0, 0, 0});
  colours.assign(static_cast<std::size_t>(8 * segments), 0);
  uvs.assign(static_cast<std::size_t>(8 * segments), 0.0f);
  indices.assign(static_cast<std::size_t>(6 * segments), 0);
  const TW3DVector& eye = TW3DCamera::Get().eye;
  TW3DVector light = TW3DCamera::Get().lightDirection;
  light.Normalise();
  for (int32_t k = 0; k < segments; ++k) {
    const Joint& j0 = joints[static_cast<std::size_t>(k)];
    const Joint& j1 = joints[static_cast<std::size_t>(k + 1)];
    const TW3DVector along{j1.x - j0.x, j1.y - j0.y, j1.z - j0.z};
    TW3DVector lastSide{0, 0, 0};
    for (int end = 0; end < 2; ++end) {
      const Joint& j = end == 0 ? j0 : j1;
      const TW3DVector toEye{eye.x - j.x, eye.y - j.y, eye.z - j.z};
      TW3DVector side;
      toEye.Cross(side, along);
      side.Normalise();
      lastSide = side;
      const std::size_t v = static_cast<std::size_t>(4 * k + 2 * end);
      vertices[v] = {j.x + side.x * j.width, j.y + side.y * j.width, j.z + side.z * j.width};
      vertices[v + 1] = {j.x - side.x * j.width, j.y - side.y * j.width, j.z - side.z * j.width};
      uint32_t colour = j.colour;
      if (dynamicLighting != 0) {
        TW3DVector normal;
        along.Cross(normal, lastSide);
        normal.Normalise();
        const float d = normal.Dot(light);
        float shade = d >= 0.0f ? 0.6f + 0.4f * d : 0.6f;
        shade = shade > 0.0f ? (shade < 1.0f ? shade : 1.0f) : 0.0f;
        uint32_t shaded = colour & 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
          shaded |= static_cast<uint32_t>(TWFloatToInt(static_cast<float>(colour >> shift & 0xFF) * shade)) << shift;
        }
        colour = shaded;
      }
      colours[2 * v] = colour, colours[2 * v + 1] = j.specular;
      colours[2 * v + 2] = colour, colours[2 * v + 3] = j.specular;
    }
  }
  // Smooth joins: the two vertices meeting at an inner joint become their mean.
  for (int32_t k = 1; k < segments; ++k) {
    for (int side = 0; side < 2; ++side) {
      TW3DVector& a = vertices[static_cast<std::size_t>(4 * (k - 1) + 2 + side)];
      TW3DVector& b = vertices[static_cast<std::size_t>(4 * k + side)];
      const TW3DVector mean{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
      a = mean;
      b = mean;
    }
  }
  const float modulus = static_cast<float>(frameHeight) / 256.0f;
  scroll = std::fmod(scroll + static_cast<float>(PSysGame().FrameMilliseconds()) * scrollSpeed * 0.001f, modulus);
  if (scroll < 0.0f) scroll += modulus;
  const int32_t pieces = texturePieces > 0 ? texturePieces : 1;
  for (int32_t k = 0; k < segments; ++k) {
    const int32_t e = ((k + 1) * pieces - 1) / segments;
    const int32_t f = segments * e / pieces;
    int32_t g = segments * (e + 1) / pieces - f;
    if (g <= 0) g = 1;
    const int32_t frame = e == pieces - 1 ? headFrame : (e == 0 ? tailFrame : 0);
    const float u0 = static_cast<float>((frame + frameOffset) * frameWidth) / 256.0f;
    const float u1 = u0 + static_cast<float>(frameWidth) / 256.0f;
    const float v0 = static_cast<float>(frameHeight) * static_cast<float>(k - f) / static_cast<float>(g) / 256.0f + scroll;
    const float v1 =
        static_cast<float>(frameHeight) * static_cast<float>(k - f + 1) / static_cast<float>(g) / 256.0f + scroll;
    float* t = &uvs[static_cast<std::size_t>(8 * k)];
    t[0] = u0, t[1] = v0, t[2] = u1, t[3] = v0, t[4] = u0, t[5] = v1, t[6] = u1, t[7] = v1;
    int32_t* i = &indices[static_cast<std::size_t>(6 * k)];
    i[0] = 4 * k, i[1] = 4 * k + 1, i[2] = 4 * k + 2;
    i[3] = 4 * k + 1, i[4] = 4 * k + 3, i[5] = 4 * k + 2;
  }
  g_stats.lastChainVertices = 4 * segments;
  g_stats.lastChainIndices = 6 * segments;
  ++g_stats.chainsDrawn;
  TW3DRender::SetTextureOffset(scroll != 0.0f ? 1 : 0, 0.0f, scroll);
  TW3DRender::DrawPolygonsLit(4 * segments, vertices.data(), colours.data(), uvs.data(), 2 * segments, indices.data(),
                              material);
  TW3DRender::SetTextureOffset(0, 0, 0);
}

// ---------------------------------------------------------------------------
// Golden shower

GoldenShowerEffect* GoldenShowerEffect::Create() {
  auto* e = new GoldenShowerEffect();
  for (int32_t i = 0; i < 20; ++i) {
    e->sparks[i].age = -400 * i;
    e->sparks[i].angle = GameQuickFloatRand(6.2831855f);
  }
  e->column = static_cast<uint8_t>(GameQuickRand(32));
  return e;
}

void GoldenShowerEffect::Free(GoldenShowerEffect* e) { delete e; }

uint32_t GoldenShowerEffect::SparkColour(int32_t t, uint8_t alpha) {
  const float fade = t < 5000 ? static_cast<float>(t) * 0.0002f : 1.0f - static_cast<float>(t - 5000) * 0.00033333333f;
  const int32_t a = TWFloatToInt(fade * static_cast<float>(alpha));
  return static_cast<uint32_t>(a & 0xFF) << 24 | 0xFFFFFFu;
}

void GoldenShowerEffect::Draw() {
  static TW3DSprite* sprite = nullptr;
  static TW3DMaterial* material = nullptr;
  if (sprite == nullptr) sprite = AllocParticleSprite(true);
  if (material == nullptr) material = TW3DMaterial::Create(13, GetTextureByName(".\\data\\textures\\S_SpriteSheet1.raw"));
  if (sprite == nullptr) return;
  sprite->material = material;
  const int32_t ms = PSysGame().FrameMilliseconds();
  for (int32_t i = 0; i < 20; ++i) {
    Spark& s = sparks[i];
    s.age += ms;
    if (s.age > 8000) {
      s.age -= 8000;
      s.angle = GameQuickFloatRand(6.2831855f);
    }
    if (s.age < 0) continue;
    const float t = static_cast<float>(s.age);
    const float f = t * t * 1.5625e-8f;
    sprite->position = {position.x, position.y + 20.0f * f, position.z};
    sprite->size = 2.0f - 0.8f * f;
    sprite->colour = SparkColour(s.age, alpha);
    sprite->flags = (sprite->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(i + column + s.age / 50) % 32);
    sprite->angle = s.angle;
    TW3DSprite::Draw(sprite);
  }
}

namespace {
void QueuedShowerDraw(void* data) { static_cast<GoldenShowerEffect*>(data)->Draw(); }
}  // namespace

void GoldenShowerEffect::QueueDraw() {
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, QueuedShowerDraw, SquaredCameraDistance(position), 0)) {
    Draw();
  }
}

// ---------------------------------------------------------------------------
// Light maps

void RenderLightMapsAndShadows() {
  const float fade = LightMapFadeLevel();
  const float level = fade > 0.0f ? (fade < 1.0f ? fade : 1.0f) : 0.0f;
  g_lightMapLevel = TWFloatToInt(level * 190.0f);
  // The billboards of the light maps are the engine's (its billboard queue is
  // not built yet): the records are counted and dropped with the frame.
  g_stats.lightMapsQueued += static_cast<int32_t>(std::min<std::size_t>(LightMapRecords().size(), 200));
  ClearFrameLists();
}

int32_t LightMapLevel() { return g_lightMapLevel; }

void PSysEndFrame() { RenderLightMapsAndShadows(); }

void RotateMatrixAboutY(TW3DMatrix* matrix, float angle) {
  float s, c;
  PSysSinCos(angle, &s, &c);
  for (int row = 0; row < 4; ++row) {
    float* r = &matrix->m[row * 3];
    const float x = r[0], z = r[2];
    r[0] = c * x - s * z;
    r[2] = s * x + c * z;
  }
}
