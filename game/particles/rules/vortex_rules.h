// The vortex effect: UR_VortexAttract turns every capture a landscape vortex
// hands its effect (a VortexObjectInfo in the target list) into an atom that
// carries the thing down a spiral: the radius shrinks, the turn quickens as
// it does and the height dips below the ground near the centre; an atom that
// reaches the centre goes, and the thing with it.
//
// Contract: main thread, inside the game turn. GAME STATE: the captures are
// taken in the target list's order; carried things are held by their atoms'
// render particles (weak, checked each turn). The atoms' data is saved.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/systems/vortexcapture.h"
#include "game/particles/modifier.h"

class AtomCollection;

// A capture waiting in an effect's target list; the rule deletes it when it
// takes it (not saved: a capture lives until the effect's next step).
class VortexObjectInfo : public GameThing {
 public:
  explicit VortexObjectInfo(const VortexCapture& c) : capture(c) {}
  int32_t GetSaveType() override { return 0; }
  VortexCapture capture;
};

class UR_VortexAttract : public AtomCreateRule {
 public:
  explicit UR_VortexAttract(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_VortexAttract"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  float radialSpeed = 1.0f;
  float thetaSpeed = 1.0f;
  float deletionRadius = 4.0f;
  float blendTime = 8.0f;
  float blendTimeVel = 1.0f;
  float minRadius = 3.0f;
  float yOffset = -80.0f;
  float rZeroHeight = 10.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    int32_t GetSaveType() override { return 201; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override;
    float startHeight = 0.0f;
    TW3DVector startVelocity{0, 0, 0};
    uint8_t giveBack = 0;
    uint8_t savedFlagA = 0;
    uint8_t savedFlagB = 1;
    float savedValue = 1.0f;
    GameThing* thrower = nullptr;
  };

 private:
  void TakeCapture(AtomCollection* c, const VortexCapture& capture);
};

// A capture for a running effect: into its target list (false without one).
bool AddVortexCapture(GameThing* effect, const VortexCapture& capture);
