#include "game/world/display/creaturecues.h"

#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/sparkles.h"

namespace CreatureCues {

namespace {

std::int64_t g_played = 0;

struct PlayContext {
  Creature* creature;
  const DrawnBody* drawn;
  std::int32_t count;
};

void PlayOne(void* context, const TW3DBodyCue& cue) {
  auto* c = static_cast<PlayContext*>(context);
  Play(c->creature, *c->drawn, cue);
  ++c->count;
}

// The dust a footfall raises: 3, 6 or 12 specks in the ground's colour.
// Stand-in: one slow puff of the engine's sparkles stands in for the specks (the engine has no line particles),
// spread by the footfall's weight, untinted by snow. Replaced by: the engine's line particles.
void PuffDust(const TW3DVector& at, std::int32_t specks, float userSize) {
  constexpr std::uint32_t kDust = 0x40806040u;  // alpha 64, red 128, green 96, blue 64
  TW3DEffect::CreateSparkle(at, 0, static_cast<float>(specks) * 0.05f * userSize, kDust);
}

}  // namespace

std::int32_t PlayDue(Creature* creature, const DrawnBody& drawn, float turnFraction, TW3DBodyCueCursor* cursor) {
  if (creature == nullptr || cursor == nullptr) return 0;
  PlayContext context{creature, &drawn, 0};
  creature->body.PlayDueCues(turnFraction, cursor, &PlayOne, &context);
  return context.count;
}

void Play(Creature* creature, const DrawnBody& drawn, const TW3DBodyCue& cue) {
  // A drawn frame always has the engine's camera: the machine that has none
  // draws no frame and plays no cue.
  ++g_played;
  const CreatureBody& body = creature->body;
  const TW3DVector eye = TW3DCamera::Get().eye;
  const float dx = body.position.x - eye.x, dy = body.position.y - eye.y, dz = body.position.z - eye.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The sound: the game's bank for a flagged cue. Stand-in: the ground type under the body is 0 (no map of
  // ground sounds), and an unflagged cue, of the body's own sound bank, is silent (our content has no creature
  // sound banks). Replaced by: the ambient ground map and the creature sound banks.
  if (cue.flag != 0) {
    const std::int32_t attributes[6] = {cue.b, body.SizeClass(), body.AlignmentClass(), drawn.extraWord, 0, cue.a};
    CurrentGame().Sound().PlayAnimationCue(creature, distance, attributes, &body.position);
  }
  if (cue.a >= 3 && cue.a <= 5) {
    static constexpr std::int32_t kSpecks[3] = {3, 6, 12};
    PuffDust(body.position, kSpecks[cue.a - 3], body.userSize);
    const std::vector<TW3DMatrix>* pose = drawn.pose;
    const std::int32_t right = body.keys.rightFoot, left = body.GetMirrorBone(right);
    if (pose == nullptr || right < 0 || right >= static_cast<std::int32_t>(pose->size())) return;
    std::int32_t foot = right;
    if (left >= 0 && left < static_cast<std::int32_t>(pose->size()) &&
        (*pose)[static_cast<std::size_t>(left)].m[10] < (*pose)[static_cast<std::size_t>(right)].m[10])
      foot = left;
    const TW3DMatrix& m = (*pose)[static_cast<std::size_t>(foot)];
    const TW3DVector at{m.m[9], m.m[10], m.m[11]};
    const float footHeading = std::atan2(m.m[6], m.m[8]);
    // Stand-in: every creature kind leaves footprint 0 (the kinds name no footprint of their own). Replaced by:
    // the creature kind's footprint type.
    TW3DFootprints::Add(at, footHeading + 3.14159265f, 4.0f * body.userSize, 0, foot == right ? 1 : 0);
  }
  // The water's footfall record changes the world: the turn keeps it (CreatureBody::PlayTurnCues). A
  // hand-effect cue (95..109) shows as the drawn body's glow, which follows the hand band the casting keeps
  // in the turn (Creature::GetHandBand), so the frame starts nothing of its own for it.
}

std::int64_t PlayedCount() { return g_played; }

}  // namespace CreatureCues
