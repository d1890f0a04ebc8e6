// Spell points along the ground. A SpellPointInf is a carrier the game hands
// to the hand's mana-path effect through its target list: a start and an end
// point, a colour and a value. UR_ManaPathNew takes every carrier of its
// manager's list and makes one atom of it in the carrier's colour, which runs
// over the landscape from the start to the end point at a fixed height above
// the ground, wiggling across the path, and goes once it has arrived.
//
// Contract: main thread, inside the effect's step. The mana path is one of
// the local hand's effects, fed by this machine's drawing (EmitSpellPoint):
// LOCAL, never game state. A carrier belongs to the list it is in until the
// rule takes it, and the rule deletes every carrier it takes; other objects
// of the list are dropped, not deleted. The atoms' data are saved with them.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/pool.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class SpellPointInf : public PSysBase {
 public:
  SpellPointInf() = default;
  SpellPointInf(const TW3DVector& from, const TW3DVector& to, int32_t amount, uint32_t rgb)
      : colour(static_cast<int32_t>(rgb)), start(from), end(to), value(amount) {}
  int32_t GetSaveType() override { return 184; }
  void Archive(GameArchive& ar) override;
  int32_t colour = 0;  // RGB in the low 24 bits
  TW3DVector start{0, 0, 0};
  TW3DVector end{0, 0, 0};
  int32_t value = 0;
};

class UR_ManaPathNew : public AtomCreateRule {
 public:
  explicit UR_ManaPathNew(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_ManaPathNew"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // A collection holds at most this many points; carriers past it are
  // taken and deleted without an atom.
  static constexpr int32_t kMostPoints = 100;
  // The envelope of the wiggle over the run: up over the first fifth, down
  // over the last, 0 outside the run.
  static float Envelope(float q);

  float glowPosSpeed = 0.2f;
  float glowLength = 10.0f;  // kept in the file only
  float noiseFrequency = 1.0f;
  float noiseAmplitude = 1.0f;
  float gain = 0.5f;  // kept in the file only
  bool useConstantSpeed = true;
  float height = 0.3f;
  float timeToTravel = 2.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 192; }
    void Archive(GameArchive& ar) override;
    TW3DVector end{0, 0, 0};
    TW3DVector start{0, 0, 0};
    // Across the path on the ground: (dz, 0, -dx) of the unit ground
    // direction from the start to the end.
    TW3DVector side{0, 0, 0};
    // The timed run a t^3 + b t^2 + c t + d.
    TW3DVector a{0, 0, 0}, b{0, 0, 0}, c{0, 0, 0}, d{0, 0, 0};
    float groundLength = 0.0f;
    float amplitude = 0.0f;
    float frequency = 0.0f;
    float noisePhase = 0.0f;
    float progress = 0.0f;
  };

 private:
  void MakePoint(AtomCollection* c, const SpellPointInf& carrier);
  void MovePoint(AtomCore* atom, AtomData* d) const;
};
