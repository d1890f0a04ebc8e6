/*
 * Loads a second body from a creature's file, poses it and draws it. Make reads the mesh into
 * drawn_ and binds core_ to it; Advance and Turn then change core_ and renew its bone matrices,
 * which Draw lays on drawn_'s current form. Until Make has succeeded, Advance and Turn do nothing
 * and Draw returns false.
 */
#include "game/world/display/creaturefallingbody.h"

#include <cmath>

#include "game/world/creature/creaturebody.h"
#include "game/world/display/creaturedisplay.h"

void CreatureFalling::Core::AdvanceActions() {
  if (Animation(kFallAnimation) == nullptr) {
    TW3DBodyCore::AdvanceActions();
    return;
  }
  // One layer at full weight, so nothing blends with the fall. The cycle time goes in and comes
  // back advanced, so each step goes on from the last.
  layerUsed[0] = 1;
  layerAnim[0] = kFallAnimation;
  layerWeight[0] = 1.0F;
  cycleTime[0] = AdvanceAnimation(kFallAnimation, cycleTime[0], animTimeInc);
}

bool CreatureFalling::Make(const CreatureBody& from) {
  // Cleared first, so a failed load also ends an earlier copy.
  made_ = false;
  glows_.Clear();
  if (from.BodyName().empty() || drawn_.LoadBody(from.BodyName().c_str(), 0) != 1) return false;
  core_ = Core{};
  drawn_.BindTurnBody(&core_);
  core_.SetScale(from.userSize);
  core_.position = TW3DVector{0.0F, 0.0F, 0.0F};
  core_.heading = 0.0F;
  core_.morphWeightA = drawn_.morphWeightA = from.morphWeightA;
  core_.morphWeightB = drawn_.morphWeightB = from.morphWeightB;
  core_.morphWeightC = drawn_.morphWeightC = from.morphWeightC;
  drawn_.UpdateMorph();
  // The copy's time runs at the scene's pace, whatever its size.
  core_.noVariance = 1;
  core_.StepFrame(0, core_.position);
  made_ = true;
  return true;
}

void CreatureFalling::Advance(int32_t milliseconds) {
  if (!made_ || milliseconds <= 0) return;
  core_.StepFrame(milliseconds, core_.position);
  // The copy plays no sounds: its cues are let go.
  core_.cueCount = 0;
}

void CreatureFalling::Turn(float angle) {
  if (!made_ || !std::isfinite(angle)) return;
  core_.heading = angle;
  // Composed again here so Pose() shows the new heading without waiting for the next Advance.
  core_.ComposePose();
}

bool CreatureFalling::Draw(uint8_t red, uint8_t green, uint8_t blue, float frameSeconds) {
  if (!made_ || drawn_.currentForm < 0) return false;
  TW3DMesh* mesh = drawn_.formMesh[static_cast<size_t>(drawn_.currentForm)];
  // The alpha is fixed at full: red 255, green 128 and blue 0 give 0xFFFF8000.
  const uint32_t tint = 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
  std::vector<TW3DMatrix> scratch;
  if (!CreatureDisplay::DrawPosedMesh(mesh, Pose(), tint, &scratch)) return false;
  const int32_t hand = core_.keys.rightHand;
  glows_.Draw(Pose(), mesh, hand, core_.GetMirrorBone(hand), core_.worldScale, core_.position, core_.userSize,
              frameSeconds, 0xFFFFFFFFu);
  return true;
}

void CreatureFalling::SetHandBand(int32_t band, float strength, float value) {
  glows_.Set(band, value, strength);
}

TW3DVector CreatureFalling::RingCentre() const {
  const TW3DVector rear = core_.GetArsePosition();
  const TW3DVector hand = core_.GetBonePosition(core_.keys.rightHand);
  return TW3DVector{(rear.x + hand.x) * 0.5F, (rear.y + hand.y) * 0.5F, (rear.z + hand.z) * 0.5F};
}
