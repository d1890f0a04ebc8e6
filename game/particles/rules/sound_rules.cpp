/*
 * Applied atom by atom, the rules attach or detach a sound that is known by its sample. The two
 * once-only rules leave early, with done still 0, while the age or the condition holds them back,
 * so the atom is tried again at the next update. StartStopSoundOnCondition keeps no mark and asks
 * the atom itself whether the sound is there.
 */
#include "game/particles/rules/sound_rules.h"

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/sound.h"

namespace {

// Detaches the atom's sound of that sample, its fade step set first when one
// is given.
void DetachWithFade(AtomCore* atom, int32_t sample, int32_t fadeStep) {
  PSysSound* s = atom->FindSound(sample);
  if (s == nullptr) return;
  if (fadeStep != 0) s->request.words[3] = fadeStep;
  atom->DetachSound(s);
}

}  // namespace

void AddSoundToAtom::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddSoundActionProperty("Sound", &sound);
  map.AddPointerProperty("SoundCondition", &soundCondition);
  map.AddBoolProperty("StopOtherSoundsFirst", &stopOtherSoundsFirst);
  map.AddFloatProperty("Delay", &delay, 0, 10);
  map.AddBoolProperty("DoCameraShake", &doCameraShake);
  map.AddFloatProperty("CameraShakeRadius", &cameraShakeRadius, 0, 100);
  map.AddFloatProperty("CameraShakeDuration", &cameraShakeDuration, 0, 10);
}

void AddSoundToAtom::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr || d->done != 0) return;
  if (atom->GetAge() < delay) return;
  if (soundCondition != nullptr && !soundCondition->Admits(atom)) return;
  // Comes before AddSound, or the new sound would be detached with the others.
  if (stopOtherSoundsFirst) atom->DetachAllSounds();
  atom->AddSound(sound);
  d->done = 1;
  if (doCameraShake) {
    // The duration is passed in thousandths: the default 2.0 becomes 2000.
    PSysAudio().CameraShake(cameraShakeRadius, atom->GetWorldPosition(), 1.0f,
                            static_cast<int32_t>(cameraShakeDuration * 1000.0f), true);
  }
}

void AddSoundToAtom::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(done);
}

void RemoveSoundFromAtom::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddSoundActionProperty("Sound", &sound);
  map.AddPointerProperty("SoundCondition", &soundCondition);
  map.AddIntegerProperty("FadeStep", &fadeStep, 0, 30);
}

void RemoveSoundFromAtom::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr || d->done != 0) return;
  if (soundCondition != nullptr && !soundCondition->Admits(atom)) return;
  DetachWithFade(atom, sound.sample, fadeStep);
  // Marked even when the atom had no such sound, so a sound of that sample added later is left
  // alone.
  d->done = 1;
}

void RemoveSoundFromAtom::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(done);
}

void StartStopSoundOnCondition::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddSoundActionProperty("Sound", &sound);
  map.AddPointerProperty("SoundCondition", &soundCondition);
  map.AddIntegerProperty("FadeStep", &fadeStep, 0, 30);
}

void StartStopSoundOnCondition::ApplyToAtom(AtomCore* atom) {
  if (soundCondition != nullptr && !soundCondition->Admits(atom)) {
    DetachWithFade(atom, sound.sample, fadeStep);
    return;
  }
  // While the condition admits the atom this runs at each update; without the search every update
  // would add another copy.
  if (atom->FindSound(sound.sample) == nullptr) atom->AddSound(sound);
}
