/*
 * Builds a second body from a creature's body file and passes the room's pose, turn and look
 * requests to its core. Make ties the drawn creature to that core; from then on Advance moves the
 * core's time and Draw takes the bone matrices from it.
 */
#include "game/boot/creaturetemplebody.h"

#include <cmath>

#include "game/world/creature/creaturebody.h"
#include "game/world/display/creaturedisplay.h"

std::unique_ptr<CreatureTempleBody> CreatureTempleBody::Make(const CreatureBody& from, const TW3DVector& at,
                                                             float scale) {
  std::unique_ptr<CreatureTempleBody> body(new CreatureTempleBody);
  // An empty body name ends the same way as a failed load: the half-made body is freed and the
  // caller gets null.
  if (from.BodyName().empty() || body->drawn_.LoadBody(from.BodyName().c_str(), 0) != 1) return nullptr;
  Core& core = body->core_;
  body->drawn_.BindTurnBody(&core);
  core.SetScale(std::isfinite(scale) ? scale : from.userSize);
  core.position = at;
  core.heading = 0.0F;
  // The core and the drawn creature each keep the weights, so both are set before UpdateMorph
  // runs.
  core.morphWeightA = body->drawn_.morphWeightA = from.morphWeightA;
  core.morphWeightB = body->drawn_.morphWeightB = from.morphWeightB;
  core.morphWeightC = body->drawn_.morphWeightC = from.morphWeightC;
  body->drawn_.UpdateMorph();
  // Advance ignores zero milliseconds, so this first step of no time goes straight to the core.
  core.StepFrame(0, core.position);
  return body;
}

void CreatureTempleBody::StartStaticAnimation(int32_t animation, bool mirrored) {
  core_.StartStaticAnimationMirrored(animation, mirrored ? 1 : 0);
}

void CreatureTempleBody::FinishStaticAnimation() { core_.FinishStaticAnimation(); }

float CreatureTempleBody::Heading() const { return core_.heading; }

void CreatureTempleBody::TurnToHeading(float heading) {
  if (std::isfinite(heading)) core_.TurnToHeading(heading);
}

bool CreatureTempleBody::InPhysicalAction() const { return core_.IsInPhysicalAction(); }

void CreatureTempleBody::SetLookPoint(const TW3DVector* point) {
  // No point is the body's "look ahead".
  core_.SetLookPoint(point != nullptr ? *point : TW3DVector{0.0F, 0.0F, 0.0F});
}

void CreatureTempleBody::SetNextIndividualAnimation(int32_t animation) { core_.SetNextIndividualAnimation(animation); }

void CreatureTempleBody::Advance(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  // The core gets its own position back, so the step asks for no move.
  core_.StepFrame(milliseconds, core_.position);
  // The copy plays no sounds: its cues are let go.
  core_.cueCount = 0;
}

bool CreatureTempleBody::Draw(uint32_t light) {
  // The form is checked before the cast, which would turn -1 into a huge index.
  if (drawn_.currentForm < 0) return false;
  TW3DMesh* mesh = drawn_.formMesh[static_cast<size_t>(drawn_.currentForm)];
  std::vector<TW3DMatrix> scratch;
  return CreatureDisplay::DrawPosedMesh(mesh, core_.GetBoneMatrices(), light, &scratch);
}
