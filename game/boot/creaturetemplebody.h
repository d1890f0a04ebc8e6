// CreatureTempleBody: the creature room's copy of the local creature's body
// (CreatureRoomBody): the creature's body file read afresh, shaped by its
// size and morph weights, standing at its room point and playing the
// room's poses by its own clock; drawn tinted by the temple's light. The
// copy's chance choices (a pose's variant, its blinks) come from its own
// stream, never from the game's numbers.
//
// Contract: main thread, inside the drawn frame. LOCAL: the copy never
// touches the creature or its game body; the creature room owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/temple/creatureroombody.h"
#include "game/temple/templerandom.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/creature_body.h"

class CreatureBody;

class CreatureTempleBody final : public CreatureRoomBody {
 public:
  // The copy of `from` standing at `at` (its scale the creature's); null
  // when the body file does not read.
  static std::unique_ptr<CreatureTempleBody> Make(const CreatureBody& from, const TW3DVector& at, float scale);

  void StartStaticAnimation(int32_t animation, bool mirrored) override;
  void FinishStaticAnimation() override;
  float Heading() const override;
  void TurnToHeading(float heading) override;
  bool InPhysicalAction() const override;
  void SetLookPoint(const TW3DVector* point) override;
  void SetNextIndividualAnimation(int32_t animation) override;
  void Advance(int32_t milliseconds) override;
  bool Draw(uint32_t light) override;

 private:
  class Core final : public TW3DBodyCore {
   public:
    uint32_t Random(uint32_t n) override { return random.Next(n); }
    TempleLocalRandom random;
  };
  CreatureTempleBody() = default;
  TW3DCreature drawn_;
  Core core_;
};
