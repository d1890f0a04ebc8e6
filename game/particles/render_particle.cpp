#include "game/particles/render_particle.h"

#include <algorithm>
#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/save.h"
#include "game/particles/shapes.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/mapcoords.h"
#include "twlib/simd/float_to_int.h"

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
  if (creator != nullptr) creator->ResolveMesh();
}

float Particle3DObj::GetBottomHeight(const TW3DMatrix& m) {
  const PSysMeshShape* mesh = creator != nullptr ? creator->shape : nullptr;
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
  const PSysMeshShape* mesh = creator != nullptr ? creator->shape : nullptr;
  if (mesh == nullptr || mesh->parts.empty()) return;
  const PSysMeshShape::Part& part = mesh->parts[PSysRandInt(static_cast<int32_t>(mesh->parts.size()))];
  if (part.primitives.empty()) return;
  const PSysMeshShape::Primitive& prim =
      part.primitives[PSysRandInt(static_cast<int32_t>(part.primitives.size()))];
  if (prim.TriangleCount() <= 0) return;
  const uint16_t* tri = &prim.triangles[3 * static_cast<std::size_t>(PSysRandInt(prim.TriangleCount()))];
  float u = PSysRandFloat(1.0f), w = PSysRandFloat(1.0f);
  if (u + w > 1.0f) u = 1.0f - u, w = 1.0f - w;
  const std::size_t n = prim.vertices.size();
  if (tri[0] >= n || tri[1] >= n || tri[2] >= n) return;
  const TW3DVector &A = prim.vertices[tri[0]], &B = prim.vertices[tri[1]], &C = prim.vertices[tri[2]];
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
  const bool held = m != nullptr && m->IsSpellHeld();
  active = (active != 0 && held) ? 1 : 0;
  if (!held && started != 0) StopFlight();
  if (active != 0) {
    if (started != 0) {
      if (atom->GetAge() > pause) pauseOver = 1;
    } else {
      started = 1;
    }
  }
  if (atom->GetAge() > pause) atom->playing = 1;
  // The animation's last frame ends the flight.
  const int32_t last = (atom->frameCount > 0 ? atom->frameCount : 1) - 1;
  if (started != 0 && active != 0 && TWFloatToInt(atom->frame) >= last) StopFlight();
}

// ---------------------------------------------------------------------------
// Light maps and mist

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

// ---------------------------------------------------------------------------
// Sprites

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

void Particle3DSprite::Update(AtomCore* atom) {
  if ((spriteFlags & 0x02) == 0) return;
  previousStretch = stretch;
  stretch = atom->heightStretch;
}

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
