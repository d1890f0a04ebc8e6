#include "game/particles/render_particle.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/particles/caches.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/display_object.h"
#include "game/particles/lightmaps.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/player_symbol.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// A creator reference that must name a creator of class T (none: none).
template <typename T>
void CreatorRef(GameArchive& ar, T*& creator) {
  PersistentRefOf(ar, creator, false);
}

}  // namespace

void RenderParticle::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(marker);
}

// ---------------------------------------------------------------------------
// Mesh particles

Particle3DObj::~Particle3DObj() { delete object; }

void Particle3DObj::ForgetLinks() {
  creator = nullptr;
  object = nullptr;
}

void Particle3DObj::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(particleFlags);
}

void Particle3DObj::AfterLoad() {
  if (object == nullptr && creator != nullptr) object = creator->Create3DObject();
}

float Particle3DObj::GetBottomHeight(const TW3DMatrix& m) {
  const TW3DMesh* mesh = object != nullptr ? object->GetMesh() : nullptr;
  if (mesh == nullptr) return 1000000.0f;
  float lowest = 1e30f;
  for (int corner = 0; corner < 8; ++corner) {
    TW3DVector p{mesh->boxCentre.x + ((corner & 1) ? mesh->boxHalfExtents.x : -mesh->boxHalfExtents.x),
                 mesh->boxCentre.y + ((corner & 2) ? mesh->boxHalfExtents.y : -mesh->boxHalfExtents.y),
                 mesh->boxCentre.z + ((corner & 4) ? mesh->boxHalfExtents.z : -mesh->boxHalfExtents.z)};
    m.TransformPoint(p);
    lowest = std::min(lowest, p.y);
  }
  return lowest;
}

void Particle3DObj::GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) {
  const TW3DMesh* mesh = object != nullptr ? object->GetMesh() : nullptr;
  if (mesh == nullptr || mesh->partCount <= 0) return;
  const TW3DPart* part = mesh->parts[PSysRandInt(mesh->partCount)];
  if (part == nullptr || part->primitiveCount <= 0) return;
  const TW3DPrimitive* prim = part->primitives[PSysRandInt(part->primitiveCount)];
  if (prim == nullptr || prim->triangleCount <= 0) return;
  const TW3DTriangle& tri = prim->triangles[PSysRandInt(prim->triangleCount)];
  float u = PSysRandFloat(1.0f), w = PSysRandFloat(1.0f);
  if (u + w > 1.0f) u = 1.0f - u, w = 1.0f - w;
  const TW3DVertex &A = prim->vertices[tri.v[0]], &B = prim->vertices[tri.v[1]], &C = prim->vertices[tri.v[2]];
  TW3DVector p{A.x + u * (B.x - A.x) + w * (C.x - A.x), A.y + u * (B.y - A.y) + w * (C.y - A.y),
               A.z + u * (B.z - A.z) + w * (C.z - A.z)};
  m.TransformPoint(p);
  *out = p;
}

void Particle3DObjAnimTextured::Archive(GameArchive& ar) {
  Particle3DObj::Archive(ar);
  ar.Field(frameHeight);
  ar.Field(frameWidth);
  ar.Field(slideU);
  ar.Field(slideV);
  ar.Field(third);
  ar.Field(frameDivisor);
  // The frame grid divides by these.
  if (ar.Reading() && ar.Ok() && (frameWidth <= 0 || frameWidth > 256 || frameDivisor <= 0))
    ar.Fail("a textured particle's frame grid is damaged");
}

Particle3DAnim::~Particle3DAnim() { delete object; }

void Particle3DAnim::ForgetLinks() {
  creator = nullptr;
  object = nullptr;
}

void Particle3DAnim::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(blendStart);
  ar.Field(blendEnd);
  ar.Field(useGlobalAlpha);
  ar.Field(animationTime);
}

void Particle3DAnim::AfterLoad() {
  if (object == nullptr && creator != nullptr) object = creator->Create3DObject();
}

Particle3DAnimWithCamera::~Particle3DAnimWithCamera() {
  if (started != 0) StopFlight();
}

void Particle3DAnimWithCamera::Archive(GameArchive& ar) {
  Particle3DAnim::Archive(ar);
  CreatorRef(ar, cameraCreator);
  ar.Field(active);
  ar.Field(started);
  ar.Field(initialMove);
  ar.Field(pause);
  ar.Field(pauseOver);
}

void Particle3DAnimWithCamera::StopFlight() {
  // The camera's flight mode comes with the camera subsystem; until then a
  // flight only ends here.
  active = 0;
}

void Particle3DAnimWithCamera::Update(AtomCore* atom) {
  const PSysManager* m = atom->GetManager();
  const bool held = m != nullptr && m->IsSpellHeldLocally();
  active = (active != 0 && held) ? 1 : 0;
  if (!held && started != 0) StopFlight();
  if (active != 0) {
    if (object != nullptr) object->matrix = atom->world.matrix;
    if (started != 0) {
      if (atom->GetAge() > pause) pauseOver = 1;
    } else {
      started = 1;
    }
  }
  if (atom->GetAge() > pause) atom->playing = 1;
}

// ---------------------------------------------------------------------------
// Light maps and mist

ParticleLightMap::~ParticleLightMap() { RemoveLightMapRecord(&record); }

namespace {

void ArchiveLightMapRecord(GameArchive& ar, LightMapRecord& r) {
  ar.Field(r.frameIndex);
  ar.Vector(r.position);
  ar.Field(r.alpha);
}

}  // namespace

void ParticleLightMap::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(jitter);
  ar.Field(jitterOn);
  ar.Field(shiftX);
  ar.Field(shiftZ);
  ArchiveLightMapRecord(ar, record);
}

void ParticleLightMap::AfterLoad() {
  if (record.frames == nullptr && creator != nullptr) record.frames = creator->GetFrameTexture();
}

RenderParticleMist::~RenderParticleMist() {
  RemoveLightMapRecord(&record);
  delete mist;
}

void RenderParticleMist::ForgetLinks() {
  creator = nullptr;
  mist = nullptr;
}

void RenderParticleMist::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(baseScale);
  ar.Field(takeRatio);
  ArchiveLightMapRecord(ar, record);
}

void RenderParticleMist::AfterLoad() {
  if (mist == nullptr && creator != nullptr) mist = creator->MakeMistObject();
}

// ---------------------------------------------------------------------------
// Sprites

Particle3DSprite::~Particle3DSprite() { RecycleParticleSprite(sprite); }

void Particle3DSprite::ForgetLinks() {
  creator = nullptr;
  sprite = nullptr;
}

void Particle3DSprite::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(alphaScale);
  CreatorRef(ar, creator);
  ar.Field(frameOffset);
  ar.Field(spriteFlags);
  ar.Field(previousStretch);
  ar.Field(stretch);
}

void Particle3DSprite::AfterLoad() {
  if (sprite == nullptr && creator != nullptr) sprite = creator->CreateSprite();
}

void Particle3DSprite::Update(AtomCore* atom) {
  if ((spriteFlags & 0x02) == 0) return;
  previousStretch = stretch;
  stretch = atom->heightStretch;
}

ParticlePlayerSymbol::ParticlePlayerSymbol(int32_t player) : playerNumber(player) {
  symbol = PlayerSymbolSprite::Create(player);
}

ParticlePlayerSymbol::~ParticlePlayerSymbol() { PlayerSymbolSprite::Delete(symbol); }

void ParticlePlayerSymbol::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(playerNumber);
  if (ar.Reading() && ar.Ok() && (playerNumber < 0 || playerNumber > 255))
    ar.Fail("a player symbol names no player");
}

void ParticlePlayerSymbol::AfterLoad() {
  if (symbol == nullptr) symbol = PlayerSymbolSprite::Create(playerNumber);
}

// ---------------------------------------------------------------------------
// References to game things

RenderParticleCreatureRef::RenderParticleCreatureRef(GameThing* c) : creature(c) {
  if (c != nullptr) checkTurn = PSysGame().GameTurn();
}

bool RenderParticleCreatureRef::Check() {
  if (creature == nullptr) return false;
  if (creature->IsActive() != 1) {
    creature = nullptr;
    return false;
  }
  checkTurn = PSysGame().GameTurn();
  return true;
}

void RenderParticleCreatureRef::Update(AtomCore* atom) {
  TW3DVector p;
  if (Check() && creature->GetWorldPosition(&p) != 0) atom->position = p;
}

void RenderParticleCreatureRef::GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) {
  // The creature's bones come with the creature body; meanwhile its position.
  TW3DVector p;
  if (Check() && creature->GetWorldPosition(&p) != 0) {
    *out = p;
    return;
  }
  out->Set(m.m[9], m.m[10], m.m[11]);
}

void RenderParticleCreatureRef::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(checkTurn);
  ParticleRef(ar, creature);
}

RenderParticleGameObjectRef::RenderParticleGameObjectRef(GameThing* o) : object(o) {
  if (o != nullptr) checkTurn = PSysGame().GameTurn();
}

bool RenderParticleGameObjectRef::Check() {
  if (object == nullptr) return false;
  if (object->IsActive() != 1) {
    object = nullptr;
    return false;
  }
  checkTurn = PSysGame().GameTurn();
  return true;
}

void RenderParticleGameObjectRef::GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) {
  if (Check()) {
    *out = TargetWorldPosition(object);
    return;
  }
  out->Set(m.m[9], m.m[10], m.m[11]);
}

void RenderParticleGameObjectRef::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(checkTurn);
  ParticleRef(ar, object);
}

RenderParticleGoldenShower::~RenderParticleGoldenShower() { GoldenShowerEffect::Free(effect); }

RenderParticleGameObject::~RenderParticleGameObject() {
  // Putting a living thing back (landing and the kill-by operation) comes
  // with the world-object layer; until then a carried object is removed.
  if (Check()) object->Remove(false);
}

bool RenderParticleGameObject::Check() {
  if (object == nullptr) return false;
  if (object->IsActive() != 1) {
    object = nullptr;
    return false;
  }
  checkTurn = PSysGame().GameTurn();
  return true;
}

void RenderParticleGameObject::Attach(AtomCore* atom, GameThing* o) {
  const PSysManager* m = atom != nullptr ? atom->GetManager() : nullptr;
  playerNumber = m != nullptr && m->player != nullptr ? PSysGame().PlayerNumber(m->player) : -1;
  object = o;
  if (o != nullptr) checkTurn = PSysGame().GameTurn();
}

void RenderParticleGameObject::Update(AtomCore* atom) {
  carried = atom->world.matrix;
  if (!Check()) return;
  auto* p = dynamic_cast<GameThingWithPos*>(object);
  if (p != nullptr && (p->mapFlags & kMapFlagInMap) == 0) {
    p->position = MapCoords::FromWorldWithHeight(TW3DVector{carried.m[9], carried.m[10], carried.m[11]});
  }
}

void RenderParticleGameObject::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(checkTurn);
  ParticleRef(ar, object);
  ar.Field(playerNumber);
  ar.Fields(carried.m);
  ar.Field(giveBack);
}

// ---------------------------------------------------------------------------
// Chains

Chain::Chain(int32_t count) {
  if (count > 0 && count <= 100000) joints.resize(static_cast<std::size_t>(count));
}

void Chain::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(reserved1);
  ar.Field(frameHeight);
  ar.Field(frameWidth);
  ar.Field(headFrame);
  ar.Field(tailFrame);
  ar.Field(reserved2);
  ar.Field(texturePieces);
  ar.Field(frameOffset);
  ar.Field(dynamicLighting);
  ar.Field(scroll);
  int32_t count = static_cast<int32_t>(joints.size());
  ParticleCount(ar, count, 100000);
  if (ar.Reading() && ar.Ok()) joints.resize(static_cast<std::size_t>(count));
  for (Joint& j : joints) {
    ar.Field(j.x);
    ar.Field(j.y);
    ar.Field(j.z);
    ar.Field(j.width);
    ar.Field(j.colour);
    ar.Field(j.specular);
    ar.Field(j.set);
    ar.Constant(uint8_t{0});
    ar.Constant(uint16_t{0});
  }
  ar.Field(scrollSpeed);
  ar.Field(updated);
  if (ar.Reading() && ar.Ok() && (texturePieces <= 0 || frameHeight <= 0 || frameWidth <= 0))
    ar.Fail("a particle chain's frame grid is damaged");
}

void ParticleChainJoint::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ParticleRef(ar, chain);
  ar.Field(index);
  ar.Field(jitter);
  ar.Field(jitterOn);
}

// ---------------------------------------------------------------------------
// Editable meshes

void RZMeshGeometry::Build(const TW3DMesh* mesh, bool withNormals, bool withColours) {
  parts.clear();
  if (mesh == nullptr) return;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    if (part == nullptr || part->IsSkinned()) continue;
    std::vector<Primitive> copies;
    for (int32_t i = 0; i < part->primitiveCount; ++i) {
      const TW3DPrimitive* src = part->primitives[i];
      Primitive c;
      c.source = src;
      for (int32_t v = 0; v < src->vertexCount; ++v) {
        const TW3DVertex& vx = src->vertices[v];
        c.positions.push_back({vx.x, vx.y, vx.z});
        c.uvs.push_back(vx.u);
        c.uvs.push_back(vx.v);
        if (withColours) c.colours.push_back(0xFFFFFFFFu);
        if (withNormals) c.normals.push_back({vx.nx, vx.ny, vx.nz});
      }
      for (int32_t t = 0; t < src->triangleCount; ++t) {
        for (int k = 0; k < 3; ++k) c.triangles.push_back(src->triangles[t].v[k]);
      }
      copies.push_back(std::move(c));
    }
    parts.push_back(std::move(copies));
  }
}

void RZMeshGeometry::ComputeVertexNormals() {
  for (auto& part : parts) {
    for (Primitive& p : part) {
      p.normals.assign(p.positions.size(), TW3DVector{0, 0, 0});
      std::vector<int32_t> uses(p.positions.size(), 0);
      for (std::size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
        const int32_t a = p.triangles[t], b = p.triangles[t + 1], c = p.triangles[t + 2];
        const auto n = static_cast<std::size_t>(p.positions.size());
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n) {
          continue;
        }
        TW3DVector e1, e2, face;
        p.positions[b].Subtract(e1, p.positions[a]);
        p.positions[c].Subtract(e2, p.positions[a]);
        e1.Cross(face, e2);
        face.Normalise();
        for (int32_t v : {a, b, c}) {
          p.normals[v].AddInPlace(face);
          ++uses[v];
        }
      }
      for (std::size_t v = 0; v < p.normals.size(); ++v) {
        if (uses[v] > 1) p.normals[v].Normalise();
      }
    }
  }
}

int32_t RZMeshGeometry::GetVertexCount() const {
  int32_t n = 0;
  for (const auto& part : parts) {
    for (const Primitive& p : part) n += static_cast<int32_t>(p.positions.size());
  }
  return n;
}

void RZMeshGeometry::GetBounds(TW3DVector* centre, TW3DVector* half) const {
  TW3DVector lo{10000000.0f, 10000000.0f, 10000000.0f}, hi{-10000000.0f, -10000000.0f, -10000000.0f};
  for (const auto& part : parts) {
    for (const Primitive& p : part) {
      for (const TW3DVector& v : p.positions) {
        lo.Set(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi.Set(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
      }
    }
  }
  centre->Set((hi.x + lo.x) / 2, (hi.y + lo.y) / 2, (hi.z + lo.z) / 2);
  half->Set((hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2);
}

void RZMeshGeometry::Transform(const TW3DMatrix& m) {
  for (auto& part : parts) {
    for (Primitive& p : part) {
      for (TW3DVector& v : p.positions) m.TransformPoint(v);
    }
  }
}

void RenderParticleRZMeshRotatingUV::Update(AtomCore*) {
  auto bound = [](float& target, float& current, float period) {
    if (period <= 0.0f) return;
    if (target < -2.0f * period) {
      while (current < -2.0f * period && target < -2.0f * period) {
        target += period;
        current += period;
      }
    } else if (target > 2.0f * period) {
      while (current > 2.0f * period && target > 2.0f * period) {
        target -= period;
        current -= period;
      }
    }
  };
  bound(targetU, currentU, periodU);
  bound(targetV, currentV, periodV);
  previousU = currentU, previousV = currentV;
  currentU = targetU, currentV = targetV;
}

RenderParticleVolBlendMesh::~RenderParticleVolBlendMesh() {
  delete object;
  if (blend != nullptr) TW3DMesh::Release(blend);
}

// ---------------------------------------------------------------------------
// Draw offsets

void DrawOffset::Release() {
  if (refCount > 0) --refCount;
  if (refCount == 0) delete this;
}

void DrawOffset::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(refCount);
}

void DrawOffsetLT::Set(const TW3DVector& p, float f) {
  point = p;
  fraction = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;  // NaN gives 0
}

void DrawOffsetLT::GetOffset(TW3DVector* out) {
  TW3DVector hand{0, 0, 0};
  if (!PSysGame().LocalHandPosition(&hand)) {
    out->Set(0, 0, 0);
    return;
  }
  out->Set(fraction * (hand.x - point.x), fraction * (hand.y - point.y), fraction * (hand.z - point.z));
}

void DrawOffsetLT::Archive(GameArchive& ar) {
  DrawOffset::Archive(ar);
  ar.Field(fraction);
  ar.Vector(point);
}

namespace {

DrawOffsetDecay* g_decayHead = nullptr;
int32_t g_decayCount = 0;

void LinkDecay(DrawOffsetDecay* d) {
  d->listPrev = nullptr;
  d->listNext = g_decayHead;
  if (g_decayHead != nullptr) g_decayHead->listPrev = d;
  g_decayHead = d;
  ++g_decayCount;
}

}  // namespace

DrawOffsetDecay::DrawOffsetDecay() { LinkDecay(this); }

DrawOffsetDecay::DrawOffsetDecay(const TW3DVector& offset) : initial(offset), current(offset) { LinkDecay(this); }

DrawOffsetDecay::~DrawOffsetDecay() {
  if (listPrev != nullptr) {
    listPrev->listNext = listNext;
  } else if (g_decayHead == this) {
    g_decayHead = listNext;
  }
  if (listNext != nullptr) listNext->listPrev = listPrev;
  --g_decayCount;
}

void DrawOffsetDecay::Advance(int32_t frameMilliseconds) {
  elapsed += static_cast<float>(frameMilliseconds) * 0.001f;
  float c = 1.0f - elapsed * rate;
  c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
  current.Set(c * initial.x, c * initial.y, c * initial.z);
}

void DrawOffsetDecay::Archive(GameArchive& ar) {
  DrawOffset::Archive(ar);
  ar.Vector(initial);
  ar.Vector(current);
  ar.Field(elapsed);
  ar.Field(rate);
}

void UpdateDrawOffsetDecays(int32_t frameMilliseconds) {
  for (DrawOffsetDecay* d = g_decayHead; d != nullptr; d = d->listNext) d->Advance(frameMilliseconds);
}

int32_t DrawOffsetDecayCount() { return g_decayCount; }
