/*
 * Keeps, saves and updates the state of what an atom shows. An Archive method runs its base's
 * Archive first, then its own fields in a fixed order; the same code writes and reads, with
 * ar.Reading() marking steps meant for loading, such as the checks that fail a damaged save.
 * Update mostly carries values from the atom into the particle, though a creature reference moves
 * the atom instead. Classes that point at game things have a Check that drops a thing no longer
 * active, and it has to run before the pointer is used. Random surface points depend on the number
 * and order of the draws made.
 */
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
#include "game/world/creature/creature.h"
#include "twlib/simd/float_to_int.h"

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

void Particle3DObj::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(particleFlags);
}

// The height and surface queries below read the shape through the creator; while that shape is
// null they answer as for a particle without a mesh.
void Particle3DObj::AfterLoad() {
  if (creator != nullptr) creator->ResolveMesh();
}

// Measures the mesh's box, not its vertices: the eight corners go through the matrix and the
// smallest y wins, so a rotated mesh may report a point lower than its real surface. The huge
// value for a missing mesh keeps it far above ordinary ground heights.
float Particle3DObj::GetBottomHeight(const TW3DMatrix& m) {
  const PSysMeshShape* mesh = creator != nullptr ? creator->shape : nullptr;
  if (mesh == nullptr) return 1000000.0f;
  float lowest = 1e30f;
  // Each bit of the corner number picks a side of one axis: corner 5 (binary 101) is +x, -y, +z.
  for (int corner = 0; corner < 8; ++corner) {
    TW3DVector p{mesh->boxCentre.x + ((corner & 1) ? mesh->boxHalfExtents.x : -mesh->boxHalfExtents.x),
                 mesh->boxCentre.y + ((corner & 2) ? mesh->boxHalfExtents.y : -mesh->boxHalfExtents.y),
                 mesh->boxCentre.z + ((corner & 4) ? mesh->boxHalfExtents.z : -mesh->boxHalfExtents.z)};
    m.TransformPoint(p);
    lowest = std::min(lowest, p.y);
  }
  return lowest;
}

// Picks a part, then a primitive, then a triangle, each by an even draw with no weight for area,
// so small triangles receive as many points as large ones. The early returns leave *out untouched,
// so the caller must give it a usable value first.
void Particle3DObj::GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) {
  const PSysMeshShape* mesh = creator != nullptr ? creator->shape : nullptr;
  if (mesh == nullptr || mesh->parts.empty()) return;
  const PSysMeshShape::Part& part = mesh->parts[PSysRandInt(static_cast<int32_t>(mesh->parts.size()))];
  if (part.primitives.empty()) return;
  const PSysMeshShape::Primitive& prim =
      part.primitives[PSysRandInt(static_cast<int32_t>(part.primitives.size()))];
  if (prim.TriangleCount() <= 0) return;
  // Three indices make a triangle, so triangle 4 starts at index 12.
  const uint16_t* tri = &prim.triangles[3 * static_cast<std::size_t>(PSysRandInt(prim.TriangleCount()))];
  float u = PSysRandFloat(1.0f), w = PSysRandFloat(1.0f);
  // Two independent draws cover a parallelogram; the half beyond the edge BC is folded back into
  // the triangle. With u = 0.8 and w = 0.6 the sum is 1.4, so they become 0.2 and 0.4.
  if (u + w > 1.0f) u = 1.0f - u, w = 1.0f - w;
  const std::size_t n = prim.vertices.size();
  // An index past the vertex array ends the query before any vertex is read.
  if (tri[0] >= n || tri[1] >= n || tri[2] >= n) return;
  const TW3DVector &A = prim.vertices[tri[0]], &B = prim.vertices[tri[1]], &C = prim.vertices[tri[2]];
  TW3DVector p{A.x + u * (B.x - A.x) + w * (C.x - A.x), A.y + u * (B.y - A.y) + w * (C.y - A.y),
               A.z + u * (B.z - A.z) + w * (C.z - A.z)};
  m.TransformPoint(p);
  *out = p;
}

// The range check runs on loading alone, and after ar.Ok(), so values from a read that has already
// failed are not judged. Widths of 1 to 256 and divisors from 1 up pass.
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

void Particle3DAnim::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(blendStart);
  ar.Field(blendEnd);
  ar.Field(useGlobalAlpha);
  ar.Field(animationTime);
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

// `active` can fall here but not rise: losing the held spell or reaching the last frame ends the
// flight for good, even if the spell is held again. The first active update sets `started`;
// `pauseOver` can follow from the next one, once the atom's age exceeds `pause`.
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
  // This does not depend on the flight, so the animation starts playing after the pause even when
  // the spell was let go.
  if (atom->GetAge() > pause) atom->playing = 1;
  // The animation's last frame ends the flight.
  const int32_t last = (atom->frameCount > 0 ? atom->frameCount : 1) - 1;
  // An atom with 30 frames ends at frame 29. A frame count of 0 is taken as 1, which makes the
  // last frame 0, so such a flight ends in the same update that starts it.
  if (started != 0 && active != 0 && TWFloatToInt(atom->frame) >= last) StopFlight();
}

// ---------------------------------------------------------------------------
// Light maps and mist

namespace {

// `frames` is left out of the save, being a pointer that belongs to the drawing.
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

void RenderParticleMist::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  CreatorRef(ar, creator);
  ar.Field(baseScale);
  ar.Field(takeRatio);
  ArchiveLightMapRecord(ar, record);
}

// ---------------------------------------------------------------------------
// Sprites

void Particle3DSprite::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(alphaScale);
  CreatorRef(ar, creator);
  ar.Field(frameOffset);
  ar.Field(spriteFlags);
  ar.Field(previousStretch);
  ar.Field(stretch);
}

// Without the stretch bit both values keep their defaults or what was loaded. The old value must
// be copied before the new one overwrites it, so that the pair holds the last two updates.
void Particle3DSprite::Update(AtomCore* atom) {
  if ((spriteFlags & 0x02) == 0) return;
  previousStretch = stretch;
  stretch = atom->heightStretch;
}

void ParticlePlayerSymbol::Archive(GameArchive& ar) {
  RenderParticle::Archive(ar);
  ar.Field(playerNumber);
  if (ar.Reading() && ar.Ok() && (playerNumber < 0 || playerNumber > 255))
    ar.Fail("a player symbol names no player");
}

// ---------------------------------------------------------------------------
// References to game things

RenderParticleCreatureRef::RenderParticleCreatureRef(GameThing* c) : creature(c) {
  if (c != nullptr) checkTurn = PSysGame().GameTurn();
}

// Once dropped, the reference stays null and later calls return false at once. `checkTurn`
// therefore holds the last turn on which the creature was found active.
bool RenderParticleCreatureRef::Check() {
  if (creature == nullptr) return false;
  if (creature->IsActive() != 1) {
    creature = nullptr;
    return false;
  }
  checkTurn = PSysGame().GameTurn();
  return true;
}

// The atom stays at its last position when the creature is gone or gives no position.
void RenderParticleCreatureRef::Update(AtomCore* atom) {
  TW3DVector p;
  if (Check() && creature->GetWorldPosition(&p) != 0) atom->position = p;
}

// A point near one of the body's bones, drawn at random (the body's place
// for a body without bones).
void RenderParticleCreatureRef::GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) {
  Creature* c = Check() ? creature->AsCreature() : nullptr;
  const CreatureBody* body = c != nullptr ? c->Get3DCreature() : nullptr;
  // With no creature or no body, the point is the translation held in elements 9 to 11 of the
  // matrix; otherwise the matrix is not used.
  if (body == nullptr) {
    out->Set(m.m[9], m.m[10], m.m[11]);
    return;
  }
  const auto bones = static_cast<int32_t>(body->GetBoneMatrices().size());
  const TW3DVector bone = body->GetBonePosition(PSysRandInt(bones));
  TW3DVector spread;
  PSysRandInUnitSphere(&spread);
  // The spread grows with the body: at a userSize of 2 the point lies at most 0.6 from the bone
  // along any axis.
  const float k = 0.3f * body->userSize;
  out->Set(bone.x + spread.x * k, bone.y + spread.y * k, bone.z + spread.z * k);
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

// The object's own position is used while it is active, and the matrix's translation afterwards.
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

// Check comes first so that an object that has gone inactive in the meantime is not removed again.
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

// The player is kept as a number, with -1 when the atom, its manager or the manager's player is
// absent.
void RenderParticleGameObject::Attach(AtomCore* atom, GameThing* o) {
  const PSysManager* m = atom != nullptr ? atom->GetManager() : nullptr;
  playerNumber = m != nullptr && m->player != nullptr ? PSysGame().PlayerNumber(m->player) : -1;
  object = o;
  if (o != nullptr) checkTurn = PSysGame().GameTurn();
}

// The matrix is copied before Check, so `carried` goes on following the atom after the object is
// gone.
void RenderParticleGameObject::Update(AtomCore* atom) {
  carried = atom->world.matrix;
  if (!Check()) return;
  auto* p = dynamic_cast<GameThingWithPos*>(object);
  // An object that is in the map keeps its own position, and one without a position is skipped by
  // the cast. Just the translation is passed on, not the atom's rotation.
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
  // A count outside 1 to 100000 leaves the chain empty. The upper limit matches the one Archive
  // gives to ParticleCount.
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
  // The count goes ahead of the joints, and on loading the vector is resized before the loop, so
  // one loop serves both directions. A failed read must not size the vector, hence the ar.Ok()
  // test.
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
    // Three zero bytes follow the single byte `set`, filling out the 32-bit word it starts.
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

void RenderParticleRZMeshRotatingUV::Update(AtomCore*) {
  // Takes the same number of periods off both values, which keeps them small without changing the
  // distance between them. With period 1, target 5.25 and current 5.0 become 2.25 and 2.0, where
  // the loop stops because current is no longer above 2. A period of 0 or less would make the
  // loops endless or push the values outwards, so it returns first.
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
  // Bounding has to come before this: shifting `current` after it was copied to `previous` would
  // show as a jump of whole periods between the two.
  previousU = currentU, previousV = currentV;
  currentU = targetU, currentV = targetV;
}

// ---------------------------------------------------------------------------
// Draw offsets

void DrawOffset::Release() {
  // The test keeps the unsigned count from wrapping to 65535. A release at 0 deletes as well, so
  // an offset without any AddRef goes at its first Release; the caller must not touch it
  // afterwards.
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

void DrawOffsetLT::Archive(GameArchive& ar) {
  DrawOffset::Archive(ar);
  ar.Field(fraction);
  ar.Vector(point);
}

void DrawOffsetDecay::Archive(GameArchive& ar) {
  DrawOffset::Archive(ar);
  ar.Vector(initial);
  ar.Vector(current);
  ar.Field(elapsed);
  ar.Field(rate);
}
