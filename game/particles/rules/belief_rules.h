// Belief sprites. A town's change of belief in a player is queued where it
// happened (QueueBeliefSprite, from the drawing's display of the game's
// events); UR_BeliefSprite takes every queued request, the newest first, and
// makes a mote of it in the player's colour that rises from there, wobbles,
// pulses and fades out, the more opaque the larger the change.
//
// Contract: main thread. The queue is this machine's: fed by the drawing,
// read by the hand's belief-sprite effect, emptied by the particle system's
// reset (the end of a game, before a load). LOCAL, never game state. The
// atoms' data are saved with them.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

struct BeliefSpriteRequest {
  TW3DVector position{0, 0, 0};
  // The change times 10,000, truncated.
  int32_t amount = 0;
  // ARGB; all bits set for no player.
  uint32_t colour = 0xFFFFFFFFu;
};

// The queue's count after the request is added.
int32_t QueueBeliefSprite(const TW3DVector& position, int32_t amount, uint32_t colour);
void ClearBeliefSpriteQueue();
int32_t QueuedBeliefSprites();

class UR_BeliefSprite : public AtomCreateRule {
 public:
  explicit UR_BeliefSprite(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_BeliefSprite"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // The opacity a change of `amount` gets: AlphaMin at or below
  // ValueAlphaMin, AlphaMax at or above ValueAlphaMax, evenly between.
  uint8_t OpacityOf(int32_t amount) const;

  float riseSpeed = 10.0f;
  float dieAge = 0.0f;  // kept in the file only
  float maxWiggleOffset = 10.0f;
  float ageAtMaxOffset = 2.0f;
  float noiseFreq = 1.0f;
  bool useLinearNoise = true;  // kept in the file only
  float scaleMax = 1.0f;
  float scaleMin = 0.3f;
  float scaleFreq = 1.0f;
  SoundAction soundOfBelief;
  int32_t alphaMin = 20;
  int32_t alphaMax = 150;
  int32_t valueAlphaMin = 10;
  int32_t valueAlphaMax = 100;
  float fadeTimeStart = 1.5f;
  float fadeTimeEnd = 2.5f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 190; }
    void Archive(GameArchive& ar) override;
    TW3DVector start{0, 0, 0};
    uint8_t opacity = 0;
  };

 private:
  void MakeSprite(AtomCollection* c, const BeliefSpriteRequest& request);
  void MoveSprite(AtomCore* atom, const AtomData& d) const;
};
