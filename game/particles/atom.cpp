/*
 * Runs one particle: its lifetime, its links to collections and rule data, its transforms and its
 * step. Rules change the local fields (position, orientation, scales, colour), and UpdateWorld
 * then combines them with the parent's state into the world state, keeps the last one for
 * interpolation and updates the children before the render particle. Everything tied to the
 * effect, such as age and new sub-collections, is reached through the collection's manager, so an
 * atom without a collection falls back to neutral results. Owned lists are linked by hand, and
 * Archive walks the same fields for saving, loading and hashing.
 */
#include "game/particles/atom.h"

#include <cmath>
#include <cstring>

#include "game/particles/collection.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/sound.h"
#include "game/particles/target_list.h"

AtomCore::AtomCore() = default;

AtomCore::~AtomCore() {
  while (subCollections != nullptr) {
    // Each collection is cut from the list and from this atom before it is deleted, so the list
    // stays whole and the collection holds no pointer to an atom being destroyed.
    AtomCollection* c = subCollections;
    subCollections = c->next;
    if (subCollections != nullptr) subCollections->prev = nullptr;
    c->prev = c->next = nullptr;
    c->parentAtom = nullptr;
    delete c;
  }
  subCollectionCount = 0;
  delete renderParticle;
  renderParticle = nullptr;
  DetachAllSounds();
  while (atomData != nullptr) {
    BaseAtomModifierData* d = atomData;
    atomData = d->next;
    delete d;
  }
  atomDataCount = 0;
  // Gives up the atom's count on the shared offset. The destructor does not unlink the atom from
  // its own collection; that is left to the code deleting it.
  SetDrawOffset(nullptr);
}

AtomCore* AtomCore::NewAtom() {
  AtomCore* atom = PSYS_NEW AtomCore();
  // The number is drawn only once the atom exists, so a failed allocation uses up none of the
  // random sequence.
  if (atom != nullptr) atom->randomByte = static_cast<uint8_t>(PSysRandInt(256));
  return atom;
}

// Drops the pointers and counts without deleting or releasing anything, unlike the destructor. On
// an atom that still owns its lists this would leak them.
void AtomCore::ForgetLinks() {
  prev = next = nullptr;
  subCollections = nullptr;
  subCollectionCount = 0;
  atomData = nullptr;
  atomDataCount = 0;
  sounds = nullptr;
  soundCount = 0;
  collection = nullptr;
  drawOffset = nullptr;
  renderParticle = nullptr;
}

PSysManager* AtomCore::GetManager() const { return collection != nullptr ? collection->manager : nullptr; }

float AtomCore::GetAge() const {
  const PSysManager* m = GetManager();
  return m != nullptr ? m->age - birthTime : 0.0f;
}

// Age is stored as a birth time, so nothing has to advance it. At manager age 10, SetAge(3) stores
// 7, and at manager age 12 GetAge gives 5.
void AtomCore::SetAge(float seconds) {
  const PSysManager* m = GetManager();
  birthTime = (m != nullptr ? m->age : 0.0f) - seconds;
}

void AtomCore::SetMatrix(const TW3DMatrix& m) {
  position.Set(m.m[9], m.m[10], m.m[11]);
  const float length = std::sqrt(m.m[3] * m.m[3] + m.m[4] * m.m[4] + m.m[5] * m.m[5]);
  baseScale = length;
  // All nine entries are divided by the Y row's length, so uneven scaling stays in the orientation
  // as a ratio. Rows of length 2 give baseScale 2 and unit rows. A zero length uses 1 to avoid
  // dividing by zero.
  const float k = length > 0.0f ? 1.0f / length : 1.0f;
  for (int i = 0; i < 9; ++i) orientation.m[i] = m.m[i] * k;
  orientation.m[9] = orientation.m[10] = orientation.m[11] = 0.0f;
}

// Takes the rows with any scale still in them and leaves position and baseScale alone.
void AtomCore::SetMatrixRaw(const TW3DMatrix& m) {
  for (int i = 0; i < 9; ++i) orientation.m[i] = m.m[i];
  orientation.m[9] = orientation.m[10] = orientation.m[11] = 0.0f;
}

// Builds the turns about X by a, Y by b and Z by c as one product in that order. With the other
// angles zero it matches SetRotationY and SetRotationZ.
void AtomCore::SetEulerAngles(float a, float b, float c) {
  float sa, ca, sb, cb, sc, cc;
  PSysSinCos(a, &sa, &ca);
  PSysSinCos(b, &sb, &cb);
  PSysSinCos(c, &sc, &cc);
  float* r = orientation.m;
  r[0] = cb * cc, r[1] = -cb * sc, r[2] = sb;
  r[3] = ca * sc + sa * sb * cc, r[4] = ca * cc - sa * sb * sc, r[5] = -sa * cb;
  r[6] = sa * sc - ca * sb * cc, r[7] = sa * cc + ca * sb * sc, r[8] = ca * cb;
  r[9] = r[10] = r[11] = 0.0f;
}

void AtomCore::SetRotationY(float angle) {
  float s, c;
  PSysSinCos(angle, &s, &c);
  orientation = TW3DMatrix{{c, 0, s, 0, 1, 0, -s, 0, c, 0, 0, 0}};
}

void AtomCore::SetRotationZ(float angle) {
  float s, c;
  PSysSinCos(angle, &s, &c);
  orientation = TW3DMatrix{{c, -s, 0, s, c, 0, 0, 0, 1, 0, 0, 0}};
}

void AtomCore::SetRandomOrientation() {
  // Three separate statements fix the order of the draws. As arguments of one call their order
  // would be up to the compiler, and synchronised effects could differ between builds.
  const float a = PSysRandFloat(6.2831855f);
  const float b = PSysRandFloat(6.2831855f);
  const float c = PSysRandFloat(6.2831855f);
  SetEulerAngles(a, b, c);
}

namespace {

// m times the identity frame, to the general product's bits: each entry is
// the sum of the entry and its row's products with the zeros, which leave a
// normal number or +0 as it is; any other entry in the matrix (-0, a
// subnormal, an infinity or NaN, whose zero products decide a zero's sign or
// turn an infinity into NaN) has every entry worked as the general product
// works it.
void MultiplyByIdentityFrame(TW3DMatrix& m) {
  // Asked of all twelve entries without a branch between them (the test is
  // on every atom's matrix every step).
  uint32_t unkept = 0;
  for (float x : m.m) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t exponent = bits & 0x7F800000u;
    // A full exponent marks an infinity or NaN; a zero exponent with other bits set marks -0 or a
    // subnormal. Plain +0 has no bits set and passes.
    unkept |= static_cast<uint32_t>(exponent == 0x7F800000u) | static_cast<uint32_t>(exponent == 0 && bits != 0);
  }
  if (unkept == 0) return;
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], y = r[1], z = r[2];
    // The products with zero must really be computed: an infinity times zero gives NaN, which
    // spreads across the row. Floating-point options that fold them away would change the bits.
    r[0] = x * 1.0f + y * 0.0f + z * 0.0f;
    r[1] = x * 0.0f + y * 1.0f + z * 0.0f;
    r[2] = x * 0.0f + y * 0.0f + z * 1.0f;
  }
  // Adding the identity's zero translation turns a -0 into +0, as the full product does.
  m.m[9] += 0.0f;
  m.m[10] += 0.0f;
  m.m[11] += 0.0f;
}

}  // namespace

void AtomCore::GetCollectionFrame(TW3DMatrix& m) const {
  if (collection == nullptr) return;
  // A world-space collection has the identity as its frame, so the full product can be skipped for
  // ordinary values.
  if (collection->IsWorldSpace()) {
    MultiplyByIdentityFrame(m);
    return;
  }
  TW3DMatrix collectionFrame;
  collection->GetFrame(collectionFrame);
  m.PostMultiply(collectionFrame);
}

void AtomCore::GetCollectionFrameInverse(TW3DMatrix& m) const {
  if (collection == nullptr) return;
  TW3DMatrix inverse;
  collection->GetFrameInverse(inverse);
  m.PostMultiply(inverse);
}

// Worked out from the present fields, so it shows changes made since the last UpdateWorld, which
// the stored world.matrix does not.
TW3DMatrix AtomCore::GetWorldMatrix() const {
  TW3DMatrix m = GetLocalMatrix();
  GetCollectionFrame(m);
  return m;
}

TW3DVector AtomCore::GetWorldPosition() const { return LocalToWorld(position); }

TW3DVector AtomCore::LocalToWorld(const TW3DVector& p) const {
  return collection != nullptr ? collection->FrameToWorld(p) : p;
}

TW3DVector AtomCore::WorldToLocal(const TW3DVector& p) const {
  return collection != nullptr ? collection->WorldToFrame(p) : p;
}

TW3DVector AtomCore::GetMotionDelta() const {
  // The value 4 is reached on the second UpdateWorld, when both states come from real updates. The
  // result is the movement per step, not per second.
  if ((atomFlags & kAtomHistoryMask) != 4) return TW3DVector{0, 0, 0};
  return TW3DVector{world.matrix.m[9] - previousWorld.matrix.m[9], world.matrix.m[10] - previousWorld.matrix.m[10],
                    world.matrix.m[11] - previousWorld.matrix.m[11]};
}

bool AtomCore::GetRandomSurfacePoint(TW3DVector* out) const {
  if (renderParticle == nullptr) return false;
  renderParticle->GetRandomSurfacePoint(GetWorldMatrix(), out);
  return true;
}

float AtomCore::GetRadius() const {
  return renderParticle != nullptr ? renderParticle->GetRadius(baseScale * scale) : 1.0f;
}

void AtomCore::SetDrawOffset(DrawOffset* offset) {
  // Without this test, setting the same offset again could release its last count before the new
  // one is added.
  if (offset == drawOffset) return;
  if (drawOffset != nullptr) drawOffset->Release();
  drawOffset = offset;
  if (drawOffset != nullptr) drawOffset->AddRef();
}

void AtomCore::CreateSubCollections(const int32_t* groups, int32_t count) {
  PSysManager* m = GetManager();
  if (m == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    // A group of -1 stands for none and is skipped; the new collection gets this atom as its
    // parent.
    if (groups[i] != -1) m->CreateCollection(groups[i], this);
  }
}

void AtomCore::CreateSubCollection(int32_t group) {
  PSysManager* m = GetManager();
  if (m != nullptr && group != -1) m->CreateCollection(group, this);
}

void AtomCore::MoveToCollection(int32_t group) {
  PSysManager* m = GetManager();
  // A null result takes the atom out of its collection, and GetManager then returns null too.
  SetCollection(m != nullptr ? m->FindCollection(group) : nullptr);
}

void AtomCore::SetCollection(AtomCollection* c) {
  // The old list must be left first, while prev and next still describe the atom's place in it.
  // Passing the present collection moves the atom to its front.
  if (collection != nullptr) collection->UnlinkAtom(this);
  collection = c;
  if (c == nullptr) return;
  prev = nullptr;
  next = c->atoms;
  if (next != nullptr) next->prev = this;
  c->atoms = this;
  ++c->atomCount;
  c->NoteAtomListChanged();
  if (subCollections != nullptr) c->NoteAtomHoldsCollections();
}

// Walks the list, so the cost grows with the collection. Atoms join at the front, so indices shift
// as new ones arrive, and 0 is also the answer for an atom without a collection.
int32_t AtomCore::GetIndexInCollection() const {
  if (collection == nullptr) return 0;
  int32_t i = 0;
  for (const AtomCore* a = collection->atoms; a != nullptr; a = a->next, ++i) {
    if (a == this) return i;
  }
  return 0;
}

// The atom takes ownership and its destructor deletes the data. New data goes to the front, so
// FindAtomData returns the latest entry for a rule.
void AtomCore::AddAtomData(BaseAtomModifierData* data) {
  data->prev = nullptr;
  data->next = atomData;
  if (atomData != nullptr) atomData->prev = data;
  atomData = data;
  ++atomDataCount;
}

BaseAtomModifierData* AtomCore::FindAtomData(const void* rule) const {
  for (BaseAtomModifierData* d = atomData; d != nullptr; d = d->next) {
    if (d->rule == rule) return d;
  }
  return nullptr;
}


namespace {

// The frame wrap of a playing animation, as repeated subtraction (or
// addition) of whole cycles, done at once when the count of cycles is large.
void WrapForward(float& frame, float& previous, float n, float limit) {
  if (!(frame > limit && previous > limit)) return;
  // Both frames always move by the same amount, which keeps the gap that drawing interpolates
  // across. With n 10 and limit 20, frames 21 and 20.5 become 11 and 10.5.
  const double over = std::fmin(frame, previous) - limit;
  // A large float may not change at all when n is subtracted, so the loop below might never end.
  // For a lower frame of 1020 with n 10 and limit 20, k is 100 and it lands on 20.
  if (over / n > 64.0) {
    const float k = static_cast<float>(std::ceil(over / n));
    frame -= k * n;
    previous -= k * n;
    return;
  }
  while (frame > limit && previous > limit) {
    frame -= n;
    previous -= n;
  }
}

// Here one frame below zero is enough to shift both: frame -1 and previous 1 with l 20 become 19
// and 21.
void WrapBackward(float& frame, float& previous, float l) {
  if (!(frame < 0.0f || previous < 0.0f)) return;
  const double under = -std::fmin(frame, previous);
  if (under / l > 64.0) {
    const float k = static_cast<float>(std::ceil(under / l));
    frame += k * l;
    previous += k * l;
    return;
  }
  while (frame < 0.0f || previous < 0.0f) {
    frame += l;
    previous += l;
  }
}

}  // namespace

void AtomCore::UpdateWorld(const AtomWorldState* parent) {
  // Must come before anything writes to world, or the last step's state is lost.
  previousWorld = world;
  const TW3DMatrix local = GetLocalMatrix();
  if (parent != nullptr) {
    world.matrix = parent->matrix;
    // Pre-multiplying gives local times parent, the same order as GetCollectionFrame.
    world.matrix.PreMultiply(local);
    world.scale = scale * baseScale * parent->scale;
  } else {
    world.matrix = local;
    world.scale = scale * baseScale;
  }
  // A hierarchical collection passes this atom's state down to the sub-collections; otherwise they
  // get the state the atom itself was given.
  const AtomWorldState* handed = collection != nullptr && collection->hierarchical != 0 ? &world : parent;
  int32_t a = static_cast<int32_t>(colour >> 24);
  // Scales by the collection's alpha and rounds down: 200 with 128 gives 25600 / 255 = 100. The
  // parent atom's alpha plays no part.
  if (collection != nullptr && collection->alpha != 255) a = a * collection->alpha / 255;
  world.alpha = a;
  // The children may receive world, so its matrix, scale and alpha are complete by now.
  for (AtomCollection* c = subCollections; c != nullptr; c = c->next) c->UpdateAtoms(handed);
  switch (atomFlags & kAtomHistoryMask) {
    case 0:
      // On the first update world held only its starting values, so the new state is copied back
      // and drawing does not slide in from them.
      previousWorld = world;
      atomFlags = static_cast<uint8_t>((atomFlags & ~kAtomHistoryMask) | 2);
      break;
    case 2:
      atomFlags = static_cast<uint8_t>((atomFlags & ~kAtomHistoryMask) | 4);
      break;
    default:
      break;
  }
  previousFrame = frame;
  if (playing != 0) {
    frame += PSysStepSeconds() * frameRate;
    // Subtracting cycles cannot bring an infinity or NaN into range, so such frames are not
    // wrapped.
    if (std::isfinite(frame) && std::isfinite(previousFrame)) {
      // At least one frame per cycle keeps the wraps from dividing by zero or looping without
      // progress.
      const float n = static_cast<float>(frameCount > 0 ? frameCount : 1);
      if (frameRate > 0.0f) {
        WrapForward(frame, previousFrame, n, 2.0f * n);
      } else {
        WrapBackward(frame, previousFrame, 2.0f * n);
      }
    }
  }
  // Runs last so that the render particle sees this step's world state and frame.
  if (renderParticle != nullptr) renderParticle->Update(this);
}

// ---------------------------------------------------------------------------
// Saving

namespace {

void ArchiveWorldState(GameArchive& ar, AtomWorldState& s) {
  ar.Fields(s.matrix.m);
  ar.Field(s.scale);
  ar.Field(s.alpha);
}

}  // namespace

// One sequence of calls serves saving, loading and hashing, so adding, dropping or moving a field
// changes the save layout and the hash.
void AtomCore::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  // Lists keep their saved order: the last one read is appended at the tail.
  ParticleList(ar, subCollections, subCollectionCount);
  // The back pointers are set again after loading, because the list's own links do not say which
  // atom holds it.
  if (ar.Reading())
    for (AtomCollection* c = subCollections; c != nullptr; c = c->next) c->parentAtom = this;
  ParticleList(ar, atomData, atomDataCount);
  // Sounds are this machine's (the listener's distance, the audio's
  // answers): saved with the atom, never hashed.
  if (!ar.Hashing()) ParticleList(ar, sounds, soundCount);
  ar.Vector(velocity);
  ar.Field(birthTime);
  ar.Fields(orientation.m);
  ar.Field(scale);
  ar.Field(baseScale);
  ar.Field(heightStretch);
  ar.Vector(position);
  ar.Field(colour);
  ar.Field(specular);
  ar.Field(atomFlags);
  ar.Field(flagsSpare);
  ArchiveWorldState(ar, previousWorld);
  ArchiveWorldState(ar, world);
  ar.Field(previousFrame);
  ar.Field(frame);
  ar.Field(frameRate);
  ar.Field(frameCount);
  ar.Field(playing);
  ar.Field(looping);
  ar.Constant(uint16_t{0});
  ar.Field(gravityScale);
  ParticleRef(ar, collection);
  ParticleRef(ar, drawOffset);  // its count was saved with it
  ParticleRef(ar, renderParticle);
  ar.Field(randomByte);
}

