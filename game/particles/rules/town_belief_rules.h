// The town centre's belief display: UR_TownCentreBelief gives every player
// in the game a symbol over the town's totem statue. The player the town
// believes in most sits in the middle; each other player's symbol circles it
// on a tilted orbit one height step higher per rank, its radius, speed and
// size set by the town's belief in that player. Now and then the second
// player's symbol drops to the leader's level and speeds up (a fight), and
// the sparkle sub-collections under it glow and emit.
//
// Contract: main thread. LOCAL: the rule only feeds drawing. Its effect is
// made unsynchronised by the drawing for each town centre and stepped by
// drawn frames; it reads the town, its statue and the players and never
// changes them. Its collection and atom data are never saved. The eye the
// whole display is scaled by is the drawing's (SetTownBeliefEye).
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class TownCentre;

// The eye the display is scaled by while the drawing steps the effects
// (none: scale 1).
void SetTownBeliefEye(const TW3DVector* eye);

class UR_TownCentreBelief : public AtomCreateRule {
 public:
  explicit UR_TownCentreBelief(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_TownCentreBelief"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float radiusAt0 = 10.0f, radiusAt1 = 2.0f;
  float speedAt0 = 2.0f, speedAt1 = 10.0f;
  float angleSpeedPhaseSpeed = 0.2f;
  float scaleAt0 = 0.0f, scaleAt1 = 1.0f;
  float heightAt0 = 20.0f;  // kept in the file only
  float heightAt1 = 0.0f;
  float heightPerLevel = 2.0f;
  float fixedScale = 1.0f;
  bool useFixedScale = true;
  float timeBetweenFightsAt0 = 10.0f, timeBetweenFightsAt1 = 5.0f;
  float fightDurationAt0 = 1.0f, fightDurationAt1 = 2.0f;
  float speedUpDuringFight = 2.0f;
  float fightFracWhenEmitting = 0.2f;
  int32_t groupFightSparkle = -1;
  int32_t groupPlayerSymbol = -1;  // kept in the file only

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    TownCentre* centre = nullptr;
    uint8_t firstUpdate = 1;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t player = 0;
    float tilt = 0.0f;
    float orbit = 0.0f;
    float speedPhase = 0.0f;
    float fightCountdown = 0.0f;
    float fightTime = 0.0f;
    float fightDuration = 0.0f;
  };

  // The fight's strength s (0 between fights, 1 at its height) after one
  // step of dt seconds of the second-ranked player at belief b.
  float StepFight(AtomData& d, float b, float dt) const;

 private:
  void MakeSymbols(AtomCollection* c);
};
