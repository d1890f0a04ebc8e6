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
T* ReadCreatorRef(GameOSFile* file) {
  bool ok = true;
  Persistent* p = ReadPersistentRef(file, &ok);
  if (!ok) return nullptr;
  if (p == nullptr) return nullptr;
  T* typed = dynamic_cast<T*>(p);
  if (typed == nullptr) GameOSFile::readOk = 0;
  return typed;
}

}  // namespace

int RenderParticle::Save(GameOSFile* file) {
  if (PSysBase::Save(file) == 0) return 0;
  file->Save1(marker);
  return GameOSFile::writeOk;
}

int RenderParticle::Load(GameOSFile* file) {
  PSysBase::Load(file);
  file->Load1(&marker);
  return GameOSFile::readOk;
}

// ---------------------------------------------------------------------------
// Mesh particles

Particle3DObj::~Particle3DObj() { delete object; }

void Particle3DObj::ForgetLinks() {
  creator = nullptr;
  object = nullptr;
}

int Particle3DObj::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  WritePersistentRef(file, creator);
  file->Save1(particleFlags);
  return GameOSFile::writeOk;
}

int Particle3DObj::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  creator = ReadCreatorRef<ParticleBaseMeshCreator>(file);
  file->Load1(&particleFlags);
  return GameOSFile::readOk;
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

int Particle3DObjAnimTextured::Save(GameOSFile* file) {
  if (Particle3DObj::Save(file) == 0) return 0;
  file->Save4(frameHeight);
  file->Save4(frameWidth);
  file->Save1(slideU);
  file->Save1(slideV);
  file->Save1(third);
  file->Save4(frameDivisor);
  return GameOSFile::writeOk;
}

int Particle3DObjAnimTextured::Load(GameOSFile* file) {
  Particle3DObj::Load(file);
  file->Load4(&frameHeight);
  file->Load4(&frameWidth);
  file->Load1(&slideU);
  file->Load1(&slideV);
  file->Load1(&third);
  file->Load4(&frameDivisor);
  // The frame grid divides by these.
  if (frameWidth <= 0 || frameWidth > 256 || frameDivisor <= 0) GameOSFile::readOk = 0;
  return GameOSFile::readOk;
}

Particle3DAnim::~Particle3DAnim() { delete object; }

void Particle3DAnim::ForgetLinks() {
  creator = nullptr;
  object = nullptr;
}

int Particle3DAnim::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  WritePersistentRef(file, creator);
  file->SaveFloat(blendStart);
  file->SaveFloat(blendEnd);
  file->Save1(useGlobalAlpha);
  file->Save4(animationTime);
  return GameOSFile::writeOk;
}

int Particle3DAnim::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  creator = ReadCreatorRef<ParticleAnimCreator>(file);
  file->LoadFloat(&blendStart);
  file->LoadFloat(&blendEnd);
  file->Load1(&useGlobalAlpha);
  file->Load4(&animationTime);
  return GameOSFile::readOk;
}

void Particle3DAnim::AfterLoad() {
  if (object == nullptr && creator != nullptr) object = creator->Create3DObject();
}

Particle3DAnimWithCamera::~Particle3DAnimWithCamera() {
  if (started != 0) StopFlight();
}

int Particle3DAnimWithCamera::Save(GameOSFile* file) {
  if (Particle3DAnim::Save(file) == 0) return 0;
  WritePersistentRef(file, cameraCreator);
  file->Save1(active);
  file->Save1(started);
  file->Save1(initialMove);
  file->SaveFloat(pause);
  file->Save1(pauseOver);
  return GameOSFile::writeOk;
}

int Particle3DAnimWithCamera::Load(GameOSFile* file) {
  Particle3DAnim::Load(file);
  cameraCreator = ReadCreatorRef<ParticleAnimWithCameraCreator>(file);
  file->Load1(&active);
  file->Load1(&started);
  file->Load1(&initialMove);
  file->LoadFloat(&pause);
  file->Load1(&pauseOver);
  return GameOSFile::readOk;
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

void SaveLightMapRecord(GameOSFile* file, const LightMapRecord& r) {
  file->Save2(r.frameIndex);
  SaveVector(file, &r.position.x, 3);
  file->SaveFloat(r.alpha);
}

void LoadLightMapRecord(GameOSFile* file, LightMapRecord& r) {
  file->Load2(&r.frameIndex);
  LoadVector(file, &r.position.x, 3);
  file->LoadFloat(&r.alpha);
}

}  // namespace

int ParticleLightMap::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  WritePersistentRef(file, creator);
  file->SaveFloat(jitter);
  file->Save4(jitterOn);
  file->SaveFloat(shiftX);
  file->SaveFloat(shiftZ);
  SaveLightMapRecord(file, record);
  return GameOSFile::writeOk;
}

int ParticleLightMap::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  creator = ReadCreatorRef<ParticleLightMapCreator>(file);
  file->LoadFloat(&jitter);
  file->Load4(&jitterOn);
  file->LoadFloat(&shiftX);
  file->LoadFloat(&shiftZ);
  LoadLightMapRecord(file, record);
  return GameOSFile::readOk;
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

int RenderParticleMist::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  WritePersistentRef(file, creator);
  file->SaveFloat(baseScale);
  file->Save1(takeRatio);
  SaveLightMapRecord(file, record);
  return GameOSFile::writeOk;
}

int RenderParticleMist::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  creator = ReadCreatorRef<ParticleMistCreator>(file);
  file->LoadFloat(&baseScale);
  file->Load1(&takeRatio);
  LoadLightMapRecord(file, record);
  return GameOSFile::readOk;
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

int Particle3DSprite::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  file->Save1(alphaScale);
  WritePersistentRef(file, creator);
  file->Save1(frameOffset);
  file->Save1(spriteFlags);
  file->SaveFloat(previousStretch);
  file->SaveFloat(stretch);
  return GameOSFile::writeOk;
}

int Particle3DSprite::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  file->Load1(&alphaScale);
  creator = ReadCreatorRef<ParticleSpriteCreator>(file);
  file->Load1(&frameOffset);
  file->Load1(&spriteFlags);
  file->LoadFloat(&previousStretch);
  file->LoadFloat(&stretch);
  return GameOSFile::readOk;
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

int ParticlePlayerSymbol::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  file->Save4(playerNumber);
  return GameOSFile::writeOk;
}

int ParticlePlayerSymbol::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  file->Load4(&playerNumber);
  if (playerNumber < 0 || playerNumber > 255) GameOSFile::readOk = 0;
  return GameOSFile::readOk;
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

int RenderParticleCreatureRef::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  file->Save4(checkTurn);
  WriteThingRef(file, creature);
  return GameOSFile::writeOk;
}

int RenderParticleCreatureRef::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  file->Load4(&checkTurn);
  creature = ReadThingRef(file);
  return GameOSFile::readOk;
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

int RenderParticleGameObjectRef::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  file->Save4(checkTurn);
  WriteThingRef(file, object);
  return GameOSFile::writeOk;
}

int RenderParticleGameObjectRef::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  file->Load4(&checkTurn);
  object = ReadThingRef(file);
  return GameOSFile::readOk;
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

int RenderParticleGameObject::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  file->Save4(checkTurn);
  WriteThingRef(file, object);
  file->Save4(playerNumber);
  SaveVector(file, carried.m, 12);
  file->Save1(giveBack);
  return GameOSFile::writeOk;
}

int RenderParticleGameObject::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  file->Load4(&checkTurn);
  object = ReadThingRef(file);
  file->Load4(&playerNumber);
  LoadVector(file, carried.m, 12);
  file->Load1(&giveBack);
  return GameOSFile::readOk;
}

// ---------------------------------------------------------------------------
// Chains

Chain::Chain(int32_t count) {
  if (count > 0 && count <= 100000) joints.resize(static_cast<std::size_t>(count));
}

int Chain::Save(GameOSFile* file) {
  if (PSysBase::Save(file) == 0) return 0;
  WritePersistentRef(file, creator);
  file->Save4(reserved1);
  file->Save4(frameHeight);
  file->Save4(frameWidth);
  file->Save4(headFrame);
  file->Save4(tailFrame);
  file->Save4(reserved2);
  file->Save4(texturePieces);
  file->Save4(frameOffset);
  file->Save1(dynamicLighting);
  file->SaveFloat(scroll);
  file->Save4(static_cast<int32_t>(joints.size()));
  for (const Joint& j : joints) {
    file->SaveFloat(j.x);
    file->SaveFloat(j.y);
    file->SaveFloat(j.z);
    file->SaveFloat(j.width);
    file->Save4(j.colour);
    file->Save4(j.specular);
    file->Save1(j.set);
    file->Save1(uint8_t{0});
    file->Save2(uint16_t{0});
  }
  file->SaveFloat(scrollSpeed);
  file->Save1(updated);
  return GameOSFile::writeOk;
}

int Chain::Load(GameOSFile* file) {
  PSysBase::Load(file);
  creator = ReadCreatorRef<ParticleChainCreator>(file);
  file->Load4(&reserved1);
  file->Load4(&frameHeight);
  file->Load4(&frameWidth);
  file->Load4(&headFrame);
  file->Load4(&tailFrame);
  file->Load4(&reserved2);
  file->Load4(&texturePieces);
  file->Load4(&frameOffset);
  file->Load1(&dynamicLighting);
  file->LoadFloat(&scroll);
  int32_t count = 0;
  if (ReadCount(file, &count, 100000)) {
    joints.resize(static_cast<std::size_t>(count));
    for (Joint& j : joints) {
      file->LoadFloat(&j.x);
      file->LoadFloat(&j.y);
      file->LoadFloat(&j.z);
      file->LoadFloat(&j.width);
      file->Load4(&j.colour);
      file->Load4(&j.specular);
      file->Load1(&j.set);
      uint8_t b = 0;
      uint16_t w = 0;
      file->Load1(&b);
      file->Load2(&w);
    }
  }
  file->LoadFloat(&scrollSpeed);
  file->Load1(&updated);
  if (texturePieces <= 0 || frameHeight <= 0 || frameWidth <= 0) GameOSFile::readOk = 0;
  return GameOSFile::readOk;
}

int ParticleChainJoint::Save(GameOSFile* file) {
  if (RenderParticle::Save(file) == 0) return 0;
  WriteThingRef(file, chain);
  file->Save4(index);
  file->SaveFloat(jitter);
  file->Save4(jitterOn);
  return GameOSFile::writeOk;
}

int ParticleChainJoint::Load(GameOSFile* file) {
  RenderParticle::Load(file);
  chain = ReadThingRefAs<Chain>(file);
  file->Load4(&index);
  file->LoadFloat(&jitter);
  file->Load4(&jitterOn);
  return GameOSFile::readOk;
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

int DrawOffset::Save(GameOSFile* file) {
  if (PSysBase::Save(file) == 0) return 0;
  file->Save2(refCount);
  return GameOSFile::writeOk;
}

int DrawOffset::Load(GameOSFile* file) {
  PSysBase::Load(file);
  file->Load2(&refCount);
  return GameOSFile::readOk;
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

int DrawOffsetLT::Save(GameOSFile* file) {
  if (DrawOffset::Save(file) == 0) return 0;
  file->SaveFloat(fraction);
  SaveVector(file, &point.x, 3);
  return GameOSFile::writeOk;
}

int DrawOffsetLT::Load(GameOSFile* file) {
  DrawOffset::Load(file);
  file->LoadFloat(&fraction);
  LoadVector(file, &point.x, 3);
  return GameOSFile::readOk;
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

int DrawOffsetDecay::Save(GameOSFile* file) {
  if (DrawOffset::Save(file) == 0) return 0;
  SaveVector(file, &initial.x, 3);
  SaveVector(file, &current.x, 3);
  file->SaveFloat(elapsed);
  file->SaveFloat(rate);
  return GameOSFile::writeOk;
}

int DrawOffsetDecay::Load(GameOSFile* file) {
  DrawOffset::Load(file);
  LoadVector(file, &initial.x, 3);
  LoadVector(file, &current.x, 3);
  file->LoadFloat(&elapsed);
  file->LoadFloat(&rate);
  return GameOSFile::readOk;
}

void UpdateDrawOffsetDecays(int32_t frameMilliseconds) {
  for (DrawOffsetDecay* d = g_decayHead; d != nullptr; d = d->listNext) d->Advance(frameMilliseconds);
}

int32_t DrawOffsetDecayCount() { return g_decayCount; }
