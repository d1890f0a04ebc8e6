/*
 * Requests wait in one function-local vector shared by the free functions and UR_BeliefSprite. A
 * step of the rule first drains it into new atoms and then moves the collection's atoms, so a
 * sprite is placed and faded in the step that makes it. Place, wobble and fade are worked out
 * afresh from the atom's age, its random byte and the start and opacity fixed at its making;
 * nothing is summed from step to step.
 */
#include "game/particles/rules/belief_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/utilities.h"

namespace {

std::vector<BeliefSpriteRequest>& Queue() {
  static std::vector<BeliefSpriteRequest> queue;
  return queue;
}

// A share held to 0..1; no share (0/0) is none.
float Share(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return x < 1.0f ? x : 1.0f;
}

}  // namespace

int32_t QueueBeliefSprite(const TW3DVector& position, int32_t amount, uint32_t colour) {
  Queue().push_back({position, amount, colour});
  return static_cast<int32_t>(Queue().size());
}

void ClearBeliefSpriteQueue() { Queue().clear(); }

int32_t QueuedBeliefSprites() { return static_cast<int32_t>(Queue().size()); }

void UR_BeliefSprite::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RiseSpeed", &riseSpeed, 0, 20);
  map.AddFloatProperty("DieAge", &dieAge, 0, 20);
  map.AddFloatProperty("MaxWiggleOffset", &maxWiggleOffset, 0, 20);
  map.AddFloatProperty("AgeAtMaxOffset", &ageAtMaxOffset, 0, 20);
  map.AddFloatProperty("NoiseFreq", &noiseFreq, 0, 20);
  map.AddBoolProperty("UseLinearNoise", &useLinearNoise);
  map.AddFloatProperty("ScaleMax", &scaleMax, 0, 2);
  map.AddFloatProperty("ScaleMin", &scaleMin, 0, 2);
  map.AddFloatProperty("ScaleFreq", &scaleFreq, 0, 10);
  map.AddSoundActionProperty("SoundOfBelief", &soundOfBelief);
  map.AddIntegerProperty("AlphaMin", &alphaMin, 0, 255);
  map.AddIntegerProperty("AlphaMax", &alphaMax, 0, 255);
  map.AddIntegerProperty("ValueAlphaMin", &valueAlphaMin, 0, 100);
  map.AddIntegerProperty("ValueAlphaMax", &valueAlphaMax, 0, 100);
  map.AddFloatProperty("FadeTimeStart", &fadeTimeStart, 0, 5);
  map.AddFloatProperty("FadeTimeEnd", &fadeTimeEnd, 0, 5);
}

void UR_BeliefSprite::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Vector(start);
  ar.Field(opacity);
}

uint8_t UR_BeliefSprite::OpacityOf(int32_t amount) const {
  // With the default limits an amount of 55 gives f = 45 / 90 = 0.5 and so 20 + 130 * 0.5 = 85.
  // When the two value limits are equal, a larger amount divides to infinity and gets AlphaMax, an
  // equal one AlphaMin.
  const float f = Share(static_cast<float>(amount - valueAlphaMin) / static_cast<float>(valueAlphaMax - valueAlphaMin));
  const float a = static_cast<float>(alphaMin) + static_cast<float>(alphaMax - alphaMin) * f;
  return static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
}

bool UR_BeliefSprite::ApplyToCollection(AtomCollection* c) {
  // Without a creator the queue is left untouched, so the requests wait for a later step.
  if (creator == nullptr) return false;
  std::vector<BeliefSpriteRequest>& queue = Queue();
  while (!queue.empty()) {
    const BeliefSpriteRequest request = queue.back();
    // Popped before the sprite is tried: a request that MayAddAtom refuses is dropped, and the
    // loop ends whatever the atom limit.
    queue.pop_back();
    MakeSprite(c, request);
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    if (const AtomData* d = FindOrMakeAtomData<AtomData>(a, this)) {
      MoveSprite(a, *d);
      if (a->GetAge() > fadeTimeEnd + 0.3f) c->RemoveAtom(a);
    }
    a = following;
  }
  return true;
}

void UR_BeliefSprite::MakeSprite(AtomCollection* c, const BeliefSpriteRequest& request) {
  AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
  if (atom == nullptr) return;
  c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
  atom->renderParticle = creator->CreateRenderParticle(atom);
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  d->start = request.position;
  d->opacity = OpacityOf(request.amount);
  // Only the low 24 bits come from the request; the alpha is set by MoveSprite later in the same
  // step.
  atom->colour = (atom->colour & 0xFF000000u) | (request.colour & 0x00FFFFFFu);
  atom->position = request.position;
  atom->baseScale = 1.0f;
  if (request.amount > valueAlphaMin) atom->AddSound(soundOfBelief);
}

void UR_BeliefSprite::MoveSprite(AtomCore* atom, const AtomData& d) const {
  const float age = atom->GetAge();
  const auto r = static_cast<float>(atom->randomByte);
  const float t = age * noiseFreq;
  // Two octaves, the second at half weight and twice the rate. The random byte shifts the phase,
  // so sprites queued at one place can drift apart.
  const float nx = ValueNoise1Cubic(r + t) + 0.5f * ValueNoise1Cubic(r + 2.0f * t);
  const float nz = ValueNoise1Cubic(0.3f * r + t) + 0.5f * ValueNoise1Cubic(0.3f * r + 2.0f * t);
  // No time to grow the wobble: full at once.
  const float m = ageAtMaxOffset > 0.0f ? Share(age / ageAtMaxOffset) : 1.0f;
  const float w = m * maxWiggleOffset;
  // The random byte spreads the speeds over 13 values from 1 to about 1.3 times riseSpeed: 10 to
  // 12.99 at the default.
  const float v = (1.0f + static_cast<float>(atom->randomByte % 13) * 0.0249f) * riseSpeed;
  atom->position = {d.start.x + w * nx, d.start.y + v * age, d.start.z + w * nz};
  float g = 0.0f;
  // At age 2 with a fade from 1.5 to 2.5, g is 0.5 and half the opacity is left. A fade with no
  // length cuts straight to 0.
  if (age > fadeTimeStart) g = fadeTimeEnd > fadeTimeStart ? Share((age - fadeTimeStart) / (fadeTimeEnd - fadeTimeStart)) : 1.0f;
  atom->SetAlpha(static_cast<int32_t>(std::lround(static_cast<float>(d.opacity) * (1.0f - g))));
  if (atom->renderParticle != nullptr && atom->renderParticle->AsParticle3DSprite() != nullptr) {
    const float pulse = PSysSin(age * (1.0f + 0.3f * r / 256.0f) * scaleFreq + 0.23f * r);
    // The stretch swings about scaleMax by half the span: with 0.3 and 1, between 0.65 and 1.35.
    atom->heightStretch = scaleMin + (scaleMax - scaleMin) * (1.0f + 0.5f * pulse);
  }
}
