// The falling scene's copy of a creature's body: the creature's body file
// read afresh, shaped by its body's size and morph weights, hanging at the
// world's origin facing angle 0 over a ground of height 0 everywhere, and
// looping its falling animation (215) by the milliseconds the scene hands
// it; drawn tinted, with its hand power-up bands shown as glows.
// Contract: main thread, inside the drawn frame. LOCAL: the copy is this
// machine's own and never touches the creature or its game body; the scene
// that makes it owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/creature/creature_glow.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/creature_body.h"

class CreatureBody;

class CreatureFalling {
 public:
  static constexpr int32_t kFallAnimation = 215;

  CreatureFalling() = default;
  CreatureFalling(const CreatureFalling&) = delete;
  CreatureFalling& operator=(const CreatureFalling&) = delete;

  // The copy of `from` made (its body file read and bound, its first pose
  // composed); false, and nothing made, when the body file does not read.
  bool Make(const CreatureBody& from);
  bool Made() const { return made_; }
  // The copy's animation and pose moved on by `milliseconds`.
  void Advance(int32_t milliseconds);
  // Turned at once to face `angle`.
  void Turn(float angle);
  // Drawn posed, every part's colour under the tint (red, green, blue), then
  // its glows; false when there is nothing to draw.
  bool Draw(uint8_t red, uint8_t green, uint8_t blue, float frameSeconds);
  // A hand power-up band (0..3): its glow's size is the band's strength and
  // its intensity the band's value; strength 0 puts the glow out.
  void SetHandBand(int32_t band, float strength, float value);
  // The midpoint between the rear bone and the hand (the copy's effect
  // point), where the scene's rings turn.
  TW3DVector RingCentre() const;
  const std::vector<TW3DMatrix>& Pose() const { return core_.GetBoneMatrices(); }
  float Heading() const { return core_.heading; }
  int32_t FallTime() const { return core_.cycleTime[0]; }
  const CreatureGlowSet& Glows() const { return glows_; }

 private:
  // The copy's turn-side body: the falling animation on layer 0, standing
  // when the body has none.
  class Core final : public TW3DBodyCore {
   public:
    void AdvanceActions() override;
  };
  TW3DCreature drawn_;
  Core core_;
  CreatureGlowSet glows_;
  bool made_ = false;
};
