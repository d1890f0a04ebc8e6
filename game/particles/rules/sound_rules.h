// Sound rules: they decide when an atom's sounds (game/particles/sound.h)
// start and stop. AddSoundToAtom starts one on each atom once (after a delay,
// when a condition admits), optionally silencing the atom's other sounds
// first and shaking the camera; RemoveSoundFromAtom detaches one once;
// StartStopSoundOnCondition keeps one attached exactly while its condition
// admits the atom.
// Contract: main thread; rules belong to their effect file; the two once-only
// marks are per-atom data saved with the game. The sounds they make are
// local (they feed no game state).
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"

class AddSoundToAtom : public AppearanceUpdateRule {
 public:
  explicit AddSoundToAtom(PersistentOwner* owner) : AppearanceUpdateRule(owner) { kindFlags = 0x11; }
  const char* ClassName() const override { return "AddSoundToAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;

  SoundAction sound;
  TEventCondition* soundCondition = nullptr;
  bool stopOtherSoundsFirst = false;
  float delay = 0.0f;
  bool doCameraShake = false;
  float cameraShakeRadius = 100.0f;
  float cameraShakeDuration = 2.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 220; }
    void Archive(GameArchive& ar) override;
    uint8_t done = 0;
  };
};

class RemoveSoundFromAtom : public AppearanceUpdateRule {
 public:
  explicit RemoveSoundFromAtom(PersistentOwner* owner) : AppearanceUpdateRule(owner) { kindFlags = 0x11; }
  const char* ClassName() const override { return "RemoveSoundFromAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;

  SoundAction sound;
  TEventCondition* soundCondition = nullptr;
  int32_t fadeStep = 0;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 221; }
    void Archive(GameArchive& ar) override;
    uint8_t done = 0;
  };
};

class StartStopSoundOnCondition : public AppearanceUpdateRule {
 public:
  explicit StartStopSoundOnCondition(PersistentOwner* owner) : AppearanceUpdateRule(owner) { kindFlags = 0x11; }
  const char* ClassName() const override { return "StartStopSoundOnCondition"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;

  SoundAction sound;
  TEventCondition* soundCondition = nullptr;
  int32_t fadeStep = 0;
};
