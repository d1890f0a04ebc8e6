/*
 * Folds a running effect into one 32-bit hash by walking from its manager down through nested
 * collections and atoms. PSysEffectDigest adds the manager's fields first, then AddCollections
 * follows each sibling list and calls itself for an atom's sub-collections. The order of the Add
 * calls shapes the result, so moving a line changes the digest as surely as changing a value does.
 */
#include "game/particles/state_digest.h"

#include <cstring>

#include "game/particles/collection.h"
#include "game/particles/interface.h"
#include "game/particles/render_particle.h"

namespace {

// FNV-1a over 32-bit words, byte by byte (little-endian order on every machine).
struct Digest {
  uint32_t value = 2166136261u;
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xFFu;
      value *= 16777619u;
    }
  }
  void AddInt(int32_t v) { Add(static_cast<uint32_t>(v)); }
  // Hashes the exact bits, with no tolerance: 0.0 and -0.0 compare equal as floats but give
  // different digests.
  void AddFloat(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
  void AddVector(const TW3DVector& v) {
    AddFloat(v.x);
    AddFloat(v.y);
    AddFloat(v.z);
  }
  void AddMatrix(const TW3DMatrix& m, int count) {
    for (int i = 0; i < count; ++i) AddFloat(m.m[i]);
  }
};

void AddCollections(Digest& d, const AtomCollection* c) {
  for (; c != nullptr; c = c->next) {
    d.AddInt(c->group);
    d.Add(c->collectionFlags);
    d.AddInt(c->atomCount);
    d.Add(c->alpha);
    d.AddFloat(c->birthTime);
    for (const AtomCore* a = c->atoms; a != nullptr; a = a->next) {
      d.AddVector(a->position);
      d.AddVector(a->velocity);
      d.AddMatrix(a->orientation, 9);
      d.AddFloat(a->scale);
      d.AddFloat(a->baseScale);
      d.AddFloat(a->heightStretch);
      d.Add(a->colour);
      d.Add(a->specular);
      d.AddFloat(a->birthTime);
      d.AddFloat(a->frame);
      d.AddFloat(a->frameRate);
      d.AddInt(a->frameCount);
      d.AddMatrix(a->world.matrix, 12);
      d.AddFloat(a->world.scale);
      d.AddInt(a->world.alpha);
      d.Add(a->atomFlags);
      d.Add(a->playing);
      d.Add(a->looping);
      d.Add(a->randomByte);
      // The class number goes in, not the pointer, whose value differs between machines. Adding 1
      // keeps 0 for an atom with no render particle.
      d.AddInt(a->renderParticle != nullptr ? a->renderParticle->GetSaveType() + 1 : 0);
      AddCollections(d, a->subCollections);
    }
  }
}

}  // namespace

uint32_t PSysEffectDigest(GameThing* effect) {
  auto* e = dynamic_cast<RZPSysInterface*>(effect);
  if (e == nullptr) return 0;
  Digest d;
  const PSysManager* m = e->manager;
  // An effect without a manager gives the bare starting value, which is not the 0 of a thing that
  // is no effect.
  if (m == nullptr) return d.value;
  d.AddFloat(m->age);
  d.AddVector(m->position);
  d.AddVector(m->target);
  d.AddInt(m->signal);
  d.AddFloat(m->strength);
  d.AddInt(m->liveAtomCount);
  d.AddInt(m->collectionCount);
  d.Add(m->alpha);
  AddCollections(d, m->collections);
  return d.value;
}
