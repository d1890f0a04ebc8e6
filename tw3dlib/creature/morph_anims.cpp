// The morphable body's animation sets: stored animations read on first use,
// derived ones re-targeted from the base form, blended ones for the morphed
// form; and the events an advancing animation passes over.
#include <cmath>
#include <cstdint>

#include "tw3dlib/creature/morphable.h"
#include "tw3dlib/rope/chain_set.h"

// Hands out animations by id and form, making each on demand and keeping it in its set's slot.
// GetFormAnimation is the hub: form 1 comes from the body file, forms 2 to 5 from the file or else
// from form 1, and form 0 from blending form 1 with the targets the built weights select. A slot's
// state is 0 for nothing stored, 1 for stored but unread and 2 for read. The advance methods move
// a position through an animation and pass the span to CollectEvents, which fills a time-ordered
// queue and switches hair patches.
void Morphable::DropAnimation(int set, int id) {
  std::unique_ptr<TW3DJointAnim>& anim = animSet[static_cast<std::size_t>(set)].anim[static_cast<std::size_t>(id)];
  if (!anim) return;
  // The pose layers and the reference frame never keep a freed animation.
  for (TW3DJointAnim*& layer : layerAnim)
    if (layer == anim.get()) layer = nullptr;
  if (firstFrame == anim.get()) firstFrame = nullptr;
  anim.reset();
}

void Morphable::DropSet(int set) {
  for (int id = 0; id < kMorphAnimIds; ++id) DropAnimation(set, id);
}

TW3DJointRest Morphable::ReferenceRest(int form) {
  TW3DJointRest rest;
  const auto channels = static_cast<std::size_t>(boneCount);
  rest.rotations.assign(channels, TW3DJointTriple{{0, 0, 0}});
  rest.translations.assign(channels, TW3DJointTriple{{0, 0, 0}});
  const TW3DJointAnim* first = GetFormAnimation(0, form, 0);
  if (first == nullptr || first->frameCount < 1) return rest;
  const TW3DJointFrame frame = first->Frame(0);
  // A frame's triples are packed, one per listed channel, and are spread here to their bones: with
  // a rotationList of 0 and 3, frame.rotations[1] lands in rest.rotations[3]. Unlisted channels
  // keep the zeros set above.
  for (std::size_t i = 0; i < first->rotationList.size(); ++i)
    rest.rotations[static_cast<std::size_t>(first->rotationList[i])] = frame.rotations[i];
  for (std::size_t i = 0; i < first->translationList.size(); ++i)
    rest.translations[static_cast<std::size_t>(first->translationList[i])] = frame.translations[i];
  return rest;
}

TW3DJointAnim* Morphable::ReadStoredAnimation(int id, int form) {
  TW3DAnimSet& set = animSet[static_cast<std::size_t>(form)];
  if (!bodyFile.IsOpen() || !bodyFile.IsSegmentOpen()) return nullptr;
  const std::uint32_t segment = bodyFile.GetSegmentSize();
  const std::uint32_t at = set.filePos[static_cast<std::size_t>(id)];
  if (at >= segment || bodyFile.SeekSegment("Creature", static_cast<std::int32_t>(at)) != TW_OK) return nullptr;
  auto anim = std::make_unique<TW3DJointAnim>();
  if (anim->Read(bodyFile) != TW_OK) return nullptr;
  // Channel k drives bone k: a stored animation must fit the skeleton.
  if (anim->channelCount > boneCount || anim->frameCount < 1 || anim->duration < 1) return nullptr;
  // The state moves to 2 only after all checks have passed. A failed read leaves it at 1, so the
  // next request tries the file again.
  set.state[static_cast<std::size_t>(id)] = 2;
  set.anim[static_cast<std::size_t>(id)] = std::move(anim);
  return set.anim[static_cast<std::size_t>(id)].get();
}

TW3DJointAnim* Morphable::GetFormAnimation(int id, int form, int flag) {
  if (id < 0 || id >= kMorphAnimIds || form < 0 || form >= kMorphAnimSets) return nullptr;
  TW3DAnimSet& set = animSet[static_cast<std::size_t>(form)];
  const auto slot = static_cast<std::size_t>(id);
  if (set.anim[slot]) return set.anim[slot].get();
  if (form == 0) {
    // The built weights are used, not the current ones, so the blend matches the skeleton
    // RebuildMorph last made. A missing target comes back as form 1, which adds no difference to
    // the base.
    const int formA = TargetForm(0, builtWeightA), formB = TargetForm(1, builtWeightB);
    TW3DJointAnim* base = GetFormAnimation(id, 1, flag);
    TW3DJointAnim* a = formA <= 5 ? GetFormAnimation(id, formA, 0) : base;
    TW3DJointAnim* b = formB <= 5 ? GetFormAnimation(id, formB, 0) : base;
    if (base == nullptr || a == nullptr || b == nullptr) return nullptr;
    const TW3DJointRest restBase = ReferenceRest(1);
    const TW3DJointRest restA = formA <= 5 ? ReferenceRest(formA) : restBase;
    const TW3DJointRest restB = formB <= 5 ? ReferenceRest(formB) : restBase;
    auto blended = std::make_unique<TW3DJointAnim>();
    // The sign of each weight has already picked the target form, so only its magnitude goes into
    // the blend.
    if (!TW3DJointAnim::Blend3(blended.get(), *base, restBase.Frame(), *a, restA.Frame(), std::fabs(builtWeightA), *b,
                               restB.Frame(), std::fabs(builtWeightB)))
      return nullptr;
    set.anim[slot] = std::move(blended);
    return set.anim[slot].get();
  }
  if (set.state[slot] == 1) return ReadStoredAnimation(id, form);
  // The base form has nothing to be derived from. This also ends the recursion, since the other
  // forms all lead back to form 1.
  if (form == 1) return nullptr;
  // Derived from the base form: the same motion moved onto this form's
  // reference pose (the reference itself is copied as it is).
  TW3DJointAnim* source = GetFormAnimation(id, 1, flag);
  if (source == nullptr) return nullptr;
  auto copy = std::make_unique<TW3DJointAnim>(*source);
  if (id != 0) {
    TW3DJointAnim* from = GetFormAnimation(0, 1, 0);
    TW3DJointAnim* to = GetFormAnimation(0, form, 0);
    if (from != nullptr && to != nullptr) copy->Rebase(*from, *to);
  }
  set.anim[slot] = std::move(copy);
  return set.anim[slot].get();
}

TW3DJointAnim* Morphable::GetAnimation(int id, int flag) {
  // Forms 6 and up have a mesh but no animation table, so they move with the base form's
  // animations.
  const int form = currentForm >= 6 ? 1 : currentForm;
  if (form < 0) return nullptr;
  return GetFormAnimation(id, form, flag);
}

TW3DJointAnim* Morphable::SetAnimationLength(int id, std::int32_t length) {
  TW3DJointAnim* last = nullptr;
  // GetFormAnimation makes absent copies as it goes, so every form that can supply this id gets
  // the length, not only those already in use.
  for (int form = 0; form < kMorphAnimSets; ++form)
    if (TW3DJointAnim* anim = GetFormAnimation(id, form, 0)) {
      anim->duration = length;
      last = anim;
    }
  return last;
}

void Morphable::QueueEvent(float when, std::int32_t a, std::int32_t b, bool flag) {
  if (eventQueueCount >= kMorphCueQueue) return;
  // The queue stays sorted by time, and a new event goes in front of those with an equal time.
  // CollectEvents walks lists held in reverse file order, so simultaneous events of one call end
  // up in file order. A full queue drops the new event.
  int at = 0;
  while (at < eventQueueCount && eventQueue[static_cast<std::size_t>(at)].when < when) ++at;
  for (int i = eventQueueCount; i > at; --i) eventQueue[static_cast<std::size_t>(i)] = eventQueue[static_cast<std::size_t>(i - 1)];
  eventQueue[static_cast<std::size_t>(at)] = TW3DQueuedCue{when, a, b, static_cast<std::uint8_t>(flag ? 1 : 0)};
  ++eventQueueCount;
}

void Morphable::CollectEvents(int id, std::int32_t from, std::int32_t to) {
  if (from == to || id < 0 || id >= kMorphAnimIds) return;
  const auto span = static_cast<float>(static_cast<std::int64_t>(to) - from);
  for (const TW3DAnimEvent& e : animEvents[static_cast<std::size_t>(id)]) {
    // The span includes its start and excludes its end, so an event on the boundary between two
    // steps fires once, in the later one.
    if (e.position < from || e.position >= to) continue;
    if (e.kind == 0 || e.kind == 2) {
      QueueEvent(static_cast<float>(static_cast<std::int64_t>(e.position) - from) / span, e.a, e.b, e.kind == 2);
    } else if (e.kind == 1 && e.a >= 0 && e.a < hairPatchCount) {
      // For a hair event a is the patch and b the switch: 0 shows the patch, anything else hides
      // it.
      hairVisible[static_cast<std::size_t>(e.a)] = e.b == 0 ? 1 : 0;
    }
  }
}

std::int32_t Morphable::AdvanceAnimation(int id, std::int32_t at, std::int32_t step) {
  const TW3DJointAnim* anim = GetAnimation(id);
  if (anim == nullptr || step == 0) return at;
  const std::int32_t length = anim->duration;
  if (length <= 0) return 0;  // nothing to loop over
  // Wide sums: a position and a step near the limits cannot overflow.
  std::int64_t end = static_cast<std::int64_t>(at) + step;
  CollectEvents(id, at, static_cast<std::int32_t>(end < INT32_MAX ? end : INT32_MAX));
  if (end >= length) {
    end -= length;
    // The second pass starts at a negative position so that the span still equals the step and the
    // fractions run on across the loop. With length 1000, position 900 and step 300 it covers -100
    // to 200, and an event at 50 gets 150 / 300 = 0.5.
    if (end > 0) CollectEvents(id, static_cast<std::int32_t>(static_cast<std::int64_t>(at) - length),
                               static_cast<std::int32_t>(end < INT32_MAX ? end : INT32_MAX));
  }
  // One length at most is taken off. With length 1000, position 900 and step 1500, 1400 is left
  // and the result stops at 999.
  return static_cast<std::int32_t>(end < length - 1 ? end : length - 1);
}

std::int32_t Morphable::AdvanceAnimationClamped(int id, std::int32_t at, std::int32_t step) {
  const TW3DJointAnim* anim = GetAnimation(id);
  if (anim == nullptr) return at;
  const std::int64_t sum = static_cast<std::int64_t>(at) + step;
  // Without looping the position may rest on the duration itself; from there a further forward
  // step has an empty span and raises no events.
  const auto end = static_cast<std::int32_t>(sum < anim->duration ? sum : anim->duration);
  CollectEvents(id, at, end);
  return end;
}

void Morphable::SetPoseAnimation(int id) {
  if (id == -1) {
    layerAnim[0] = nullptr;
    return;
  }
  layerAnim[0] = GetAnimation(id);
  layerWeight[0] = 1.0F;
}

void Morphable::ResetDerivedAnimations() {
  for (int form = 2; form <= 5; ++form) {
    TW3DAnimSet& set = animSet[static_cast<std::size_t>(form)];
    for (int id = 0; id < kMorphAnimIds; ++id) {
      const auto slot = static_cast<std::size_t>(id);
      // Copies made from the base are dropped so that the next request derives them afresh;
      // animations with a stored record have a state other than 0 and stay.
      if (set.state[slot] == 0 && animSet[1].anim[slot]) DropAnimation(form, id);
    }
    if (animSet[1].anim[0]) {
      DropAnimation(form, 0);
      set.anim[0] = std::make_unique<TW3DJointAnim>(*animSet[1].anim[0]);
    }
  }
}

int Morphable::LoadAllAnimations() {
  // A failed read does not stop the others, it only turns the result to 0. The file is closed
  // afterwards in either case, so nothing can be read on first use from then on.
  int ok = 1;
  for (int form = 1; form <= 5; ++form)
    for (int id = 0; id < kMorphAnimIds; ++id)
      if (animSet[static_cast<std::size_t>(form)].state[static_cast<std::size_t>(id)] == 1 &&
          ReadStoredAnimation(id, form) == nullptr)
        ok = 0;
  if (bodyFile.IsOpen()) {
    if (bodyFile.IsSegmentOpen()) bodyFile.CloseSegment();
    bodyFile.Close();
  }
  return ok;
}
