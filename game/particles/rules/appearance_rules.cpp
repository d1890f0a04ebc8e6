/*
 * Changes the look of atoms and collections and decides when atoms are removed, through small
 * rules set up by named properties. DeclareProperties ties the names to a rule's fields, which
 * ApplyToAtom, ApplyToCollection or ShouldRemove then read together with ages and the step length.
 * Rules that wait for a condition keep a record on each atom of when it came true, while the plain
 * fades work their result out afresh from age or height. The close-down signal joins several
 * rules: one raises it on the manager, and a collection fade and a removal rule measure time from
 * it.
 */
#include "game/particles/rules/appearance_rules.h"

#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/psys_maths.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/landscapequery.h"

namespace {

// Converting a float outside the int32 range is undefined in C++, so such values, and NaN, give 0
// here. The fraction is cut off, not rounded: 127.5 gives 127.
int32_t AlphaOf(float a) {
  if (!(a > -2147483648.0f && a < 2147483648.0f)) return 0;
  return static_cast<int32_t>(a);
}

// The comparisons are arranged so that NaN fails the first one and gives `lo`.
float Clamp(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

float GroundUnder(const TW3DVector& p) { return LandscapeHeightAt(ConditionMapUnits(p.x), ConditionMapUnits(p.z)); }

}  // namespace

void AR_SetAnimPlay::ApplyToAtom(AtomCore* atom) { atom->playing = 1; }

// Atoms of a collection without a parent atom keep their own colour.
void AR_GetColorFromParent::ApplyToAtom(AtomCore* atom) {
  if (atom->collection != nullptr && atom->collection->parentAtom != nullptr) {
    atom->colour = atom->collection->parentAtom->colour;
  }
}

void AR_FadeAlpha::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
  map.AddIntegerProperty("StartAlpha", &startAlpha, 0, 255);
  map.AddIntegerProperty("StopAlpha", &stopAlpha, 0, 255);
}

// The qualified name calls this class's ApplyToAtom directly, so an override in a derived class
// would not be reached from here.
bool AR_FadeAlpha::ApplyToCollection(AtomCollection* collection) {
  return ApplyToAdmittedAtoms(collection, [this](AtomCore* atom) { AR_FadeAlpha::ApplyToAtom(atom); });
}

// Before StartTime the alpha is left alone, so another rule or the creator decides it.
void AR_FadeAlpha::ApplyToAtom(AtomCore* atom) {
  const float a = atom->GetAge();
  if (a < startTime) return;
  if (a <= stopTime) {
    if (stopTime == startTime) {
      atom->SetAlpha(stopAlpha);  // 0/0 at the one instant: the stop value
      return;
    }
    // Fading 255 to 0 between ages 1 and 3, an atom of age 2 gets 255 + 0.5 * -255 = 127.5, stored
    // as 127.
    atom->SetAlpha(AlphaOf(static_cast<float>(startAlpha) + (a - startTime) / (stopTime - startTime) *
                                                                static_cast<float>(stopAlpha - startAlpha)));
    return;
  }
  // Ages move in steps and can jump over StopTime, so the first step past it sets the exact stop
  // value. Later steps leave the alpha free for other rules.
  if (a - PSysStepSeconds() <= stopTime) atom->SetAlpha(stopAlpha);
}

void AR_FadeCollectionAlpha::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
  map.AddIntegerProperty("StartAlpha", &startAlpha, 0, 255);
  map.AddIntegerProperty("StopAlpha", &stopAlpha, 0, 255);
  map.AddBoolProperty("TimesAreAfterCloseDown", &timesAreAfterCloseDown);
  map.AddBoolProperty("SetAlphaAfterStopTime", &setAlphaAfterStopTime);
}

bool AR_FadeCollectionAlpha::ApplyToCollection(AtomCollection* c) {
  float t = 0.0f;
  if (timesAreAfterCloseDown) {
    // Until the signal is raised, or without a manager, the collection's alpha stays as it is.
    if (c->manager == nullptr || !c->manager->HasSignal(kSignalCloseDown)) return true;
    t = c->manager->age - c->manager->closeDownAge;
    if (t < 0.0f) t = 0.0f;
  } else {
    t = c->GetAge();
  }
  if (startTime <= t && t <= stopTime) {
    int32_t a = stopAlpha;
    // The last step inside the window already takes the stop value, since the next would fall
    // outside. With steps of 0.1 and StopTime 1, a time of 0.95 gives StopAlpha at once. The
    // equality test also avoids dividing by zero.
    if (stopTime != startTime && !(t + PSysStepSeconds() > stopTime)) {
      a = AlphaOf(static_cast<float>(startAlpha) +
                  (t - startTime) / (stopTime - startTime) * static_cast<float>(stopAlpha - startAlpha));
    }
    c->alpha = static_cast<uint8_t>(a);
  } else if (setAlphaAfterStopTime && t > stopTime) {
    c->alpha = static_cast<uint8_t>(stopAlpha);
  }
  return true;
}

void AR_FadeOutOnceConditionTrue::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("TimeToFadeOut", &timeToFadeOut, 0, 10);
  map.AddBoolProperty("FadeAlpha", &fadeAlpha);
  map.AddBoolProperty("ShrinkScale", &shrinkScale);
  map.AddPointerProperty("ConditionStartFadeOut", &conditionStartFadeOut);
}

// The condition works as a latch: once it has admitted the atom, the fade runs on even if it stops
// holding. Without a condition the fade begins the first time the rule is applied.
void AR_FadeOutOnceConditionTrue::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  if (d->fading == 0 && (conditionStartFadeOut == nullptr || conditionStartFadeOut->Admits(atom))) {
    d->fading = 1;
    d->startAge = atom->GetAge();
    // Scale and alpha are recorded at the start because the fade below overwrites them; scaling
    // the current values at each step would compound the fade.
    d->startBaseScale = atom->baseScale;
    d->startAlpha = static_cast<float>(atom->Alpha());
  }
  if (d->fading != 0 && (fadeAlpha || shrinkScale)) {
    // A time of 0 or less finishes the fade at once. Otherwise, with a start alpha of 200 and 2
    // seconds to fade, the atom has 200 - 200 * 0.25 = 150 after half a second.
    const float f = timeToFadeOut > 0.0f ? Clamp((atom->GetAge() - d->startAge) / timeToFadeOut, 0.0f, 1.0f) : 1.0f;
    if (fadeAlpha) atom->SetAlpha(AlphaOf(d->startAlpha - d->startAlpha * f));
    if (shrinkScale) atom->baseScale = d->startBaseScale - d->startBaseScale * f;
  }
}

// Saving the latch with its start values lets a loaded game continue a fade from where it was
// instead of starting it anew.
void AR_FadeOutOnceConditionTrue::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(fading);
  ar.Field(startAge);
  ar.Field(startAlpha);
  ar.Field(startBaseScale);
}

void AR_FadeAlphaWithHeightAboveLandscape::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("RefHeight", &refHeight, 0, 100);
  map.AddIntegerProperty("AlphaAtZero", &alphaAtZero, 0, 255);
  map.AddIntegerProperty("AlphaAtRefHeight", &alphaAtRefHeight, 0, 255);
}

// Height is measured from the land straight below the atom's world position, so the alpha changes
// over uneven ground even in level flight.
void AR_FadeAlphaWithHeightAboveLandscape::ApplyToAtom(AtomCore* atom) {
  const TW3DVector w = atom->GetWorldPosition();
  const float h = w.y - GroundUnder(w);
  float f = 0.0f;
  if (h < 0.0f) {
    f = static_cast<float>(alphaAtZero);
  } else if (h > refHeight) {
    f = static_cast<float>(alphaAtRefHeight);
  } else {
    // With RefHeight 10 and alphas 0 and 255, a height of 4 gives 102. A RefHeight of 0 would
    // divide by zero, so an atom exactly on the ground then takes AlphaAtRefHeight.
    f = refHeight > 0.0f ? static_cast<float>(alphaAtZero) +
                               static_cast<float>(alphaAtRefHeight - alphaAtZero) * h / refHeight
                         : static_cast<float>(alphaAtRefHeight);
  }
  atom->SetAlpha(AlphaOf(Clamp(f, 0.0f, 255.0f)));
}

void AppearanceRuleFadeOut::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("VanishAge", &vanishAge, 0, 100);
}

// ApplyToAtom divides by VanishAge, and the declared range starts at 0, so 0 has to be refused
// here. The negated test refuses NaN too.
std::string AppearanceRuleFadeOut::Validate() const {
  std::string f = AppearanceUpdateRule::Validate();
  if (f.empty() && !(vanishAge > 0.0f)) f = "VanishAge must be above 0";
  return f;
}

// Scale shrinks at half the rate of alpha: with VanishAge 4, age 2 gives scale 0.75 and alpha 127,
// and age 4 gives scale 0.5 and alpha 0. Both overwrite what earlier rules set.
void AppearanceRuleFadeOut::ApplyToAtom(AtomCore* atom) {
  const float a = atom->GetAge();
  atom->baseScale = Clamp(1.0f - (a * 0.5f) / vanishAge, 0.0f, 1.0f);
  atom->SetAlpha(AlphaOf(Clamp(1.0f - a / vanishAge, 0.0f, 1.0f) * 255.0f));
}

void AppearanceRuleTumble::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddFloatProperty("TumbleSpeed", &tumbleSpeed, 0, 10);
  map.AddFloatProperty("MaxTumbleSpeed", &maxTumbleSpeed, 0, 100);
  map.AddBoolProperty("RestrictMaxRotation", &restrictMaxRotation);
}

// Turns the atom a little further each step, by an angle that grows with its speed, so an atom at
// rest does not turn. The axis is z when the velocity is larger along x than along z, otherwise x.
void AppearanceRuleTumble::ApplyToAtom(AtomCore* atom) {
  const TW3DVector& v = atom->velocity;
  float w = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * tumbleSpeed;
  if (restrictMaxRotation) w = Clamp(w, -maxTumbleSpeed, maxTumbleSpeed);
  float s, c;
  // The sine and cosine come from the particle system's own maths so that synchronised machines
  // turn the atom alike.
  PSysSinCos(w * PSysStepSeconds(), &s, &c);
  const bool aboutZ = std::fabs(v.x) > std::fabs(v.z);
  for (int row = 0; row < 4; ++row) {
    float* r = &atom->orientation.m[row * 3];
    // The old values are copied first because each new element needs both old ones. The loop
    // covers the fourth row as well, so any translation held there is turned too.
    const float p = r[0], q = r[1], rr = r[2];
    if (aboutZ) {
      r[0] = c * p + s * q;
      r[1] = c * q - s * p;
    } else {
      r[1] = c * q + s * rr;
      r[2] = c * rr - s * q;
    }
  }
}

void SetAtomAlpha::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddPointerProperty("Alpha", &alpha);
}

void SetAtomAlpha::ApplyToAtom(AtomCore* atom) {
  if (alpha != nullptr) atom->SetAlpha(AlphaOf(Clamp(alpha->value, 0.0f, 255.0f)));
}

void SetCollectionAlpha::DeclareProperties(PropertyMap& map) {
  AppearanceUpdateRule::DeclareProperties(map);
  map.AddPointerProperty("Alpha", &alpha);
}

// Clamping before the cast matters, since a byte would wrap: 256 would become 0.
bool SetCollectionAlpha::ApplyToCollection(AtomCollection* c) {
  if (alpha == nullptr) return false;
  c->alpha = static_cast<uint8_t>(AlphaOf(Clamp(alpha->value, 0.0f, 255.0f)));
  return true;
}

void SetScale::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddPointerProperty("Scale", &scale);
}

// The value is used unclamped, so a negative or zero scale passes through.
void SetScale::ApplyToAtom(AtomCore* atom) {
  if (scale != nullptr) atom->baseScale = scale->value;
}

// ---------------------------------------------------------------------------
// Removal and state

void RemoveRuleOldAgeOnly::DeclareProperties(PropertyMap& map) {
  RemoveRule::DeclareProperties(map);
  map.AddIntegerProperty("MinAtoms", &minAtoms, 0, 500);
  map.AddFloatProperty("DieAge", &dieAge, 0, 100);
}

// An atom whose age equals DieAge stays for another step.
bool RemoveRuleOldAgeOnly::ShouldRemove(AtomCollection*, AtomCore* atom) { return atom->GetAge() > dieAge; }

void RemoveRuleProb::DeclareProperties(PropertyMap& map) {
  RemoveRule::DeclareProperties(map);
  map.AddIntegerProperty("MinAtoms", &minAtoms, 0, 100);
  map.AddFloatProperty("RemoveFreq", &removeFreq, 0, 10);
}

// The chance per call is the step length times RemoveFreq: steps of 0.1 second and a frequency of
// 2 give 0.2, about two removals a second for each atom's worth of trials. At or below MinAtoms no
// random number is drawn.
bool RemoveRuleProb::ShouldRemove(AtomCollection* c, AtomCore*) {
  if (c->atomCount <= minAtoms) return false;
  return PSysRandFloat(1.0f) < PSysStepSeconds() * removeFreq;
}

void RemoveRuleAfterCloseDown::DeclareProperties(PropertyMap& map) {
  RemoveRule::DeclareProperties(map);
  map.AddFloatProperty("Delay", &delay, 0, 10);
}

// Time runs on the manager's clock, not the atom's, so atoms of any age become removable together
// once the delay has passed.
bool RemoveRuleAfterCloseDown::ShouldRemove(AtomCollection* c, AtomCore*) {
  const PSysManager* m = c->manager;
  return m != nullptr && m->HasSignal(kSignalCloseDown) && m->age - m->closeDownAge > delay;
}

void RemoveRuleAfterConditionTrue::DeclareProperties(PropertyMap& map) {
  RemoveRule::DeclareProperties(map);
  map.AddFloatProperty("Delay", &delay, 0, 10);
  map.AddPointerProperty("ConditionForRemove", &conditionForRemove);
}

// The delay counts from the first time the condition admits the atom, and a condition that later
// fails does not reset it. Even a delay of 0 waits for a later step, since the difference is 0
// when the rule arms and the test is strict.
bool RemoveRuleAfterConditionTrue::ShouldRemove(AtomCollection*, AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return false;
  if (d->armed == 0 && (conditionForRemove == nullptr || conditionForRemove->Admits(atom))) {
    d->armed = 1;
    d->armingAge = atom->GetAge();
  }
  return d->armed != 0 && atom->GetAge() - d->armingAge > delay;
}

void RemoveRuleAfterConditionTrue::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(armed);
  ar.Field(armingAge);
}

void LandscapeCollide::DeclareProperties(PropertyMap& map) {
  AtomCollectionModifier::DeclareProperties(map);
  map.AddBoolProperty("SendEvent", &sendEvent);
}

// An atom exactly at ground height stays, as does one whose height is NaN.
void LandscapeCollide::ApplyToAtom(AtomCore* atom) {
  const TW3DVector w = atom->LocalToWorld(atom->position);
  if (!(w.y < GroundUnder(w))) return;
  AtomCollection* c = atom->collection;
  if (sendEvent && c != nullptr && c->manager != nullptr) {
    PSysSpellEvent event;
    event.kind = 3;
    event.position = w;
    event.direction = atom->GetMotionDelta();
    event.value = 1.0f;
    c->manager->SendSpellEvent(event);
  }
  // Removal comes last because the event above still reads the atom's motion.
  if (c != nullptr) c->RemoveAtom(atom);
}

// An event goes out each time the rule is applied to an atom, so ten atoms make ten events a pass.
void EventAlways::ApplyToAtom(AtomCore* atom) {
  PSysManager* m = atom->GetManager();
  if (m == nullptr) return;
  PSysSpellEvent event;
  event.kind = 2;
  event.position = atom->GetWorldPosition();
  event.direction = atom->GetMotionDelta();
  event.value = 1.0f;
  m->SendSpellEvent(event);
}

void SetAtomHasBeenDeflected::ApplyToAtom(AtomCore* atom) { atom->atomFlags |= kAtomDeflected; }

// One atom is enough to signal the whole system, including collections this rule does not belong
// to.
void SetPSysCloseDown::ApplyToAtom(AtomCore* atom) {
  PSysManager* m = atom->GetManager();
  if (m != nullptr) m->Signal(kSignalCloseDown);
}

int PSysKeyHook(int32_t, int32_t) { return 0; }
int PSysMouseHook(const void*, int32_t, int32_t) { return 1; }
void PSysTurnHook() {}
void PSysFrameHook() {}
void PSysInterfaceHook() {}
