/*
 * Turns a face routine, or the face code a sub-action carries, into an expression number and a
 * time in milliseconds, and puts them on the creature's body. CreatureShowSubActionFace maps the
 * code to a routine and hands it to CreatureShowFace, which asks CreatureFaceOf for the pair; a
 * fixed expression skips both. The variant counter is only read here, so faces alternate only if
 * it is advanced elsewhere between calls.
 */
#include "game/world/creature/creatureface.h"

#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureagenda.h"

namespace {

constexpr const char* kSource = "CreatureFace";

}  // namespace

void CreatureFaceOf(CreatureFaceRoutine routine, int32_t variant, float niceness, int32_t* expression,
                    int32_t* milliseconds) {
  const bool even = (variant & 1) == 0;
  // These values hold for a routine outside the named ones, so both outputs are always written.
  int32_t e = 16, ms = 2000;
  switch (routine) {
    case CreatureFaceRoutine::kAlternate19Or24:
      e = even ? 19 : 24, ms = even ? 2000 : 500;
      break;
    case CreatureFaceRoutine::k20:
      e = 20, ms = 2000;
      break;
    case CreatureFaceRoutine::k17Short:
      e = 17, ms = 1000;
      break;
    case CreatureFaceRoutine::kByNiceness:
      // A niceness of exactly 0 gives 16, not 20.
      e = niceness >= 0.0f ? 16 : 20, ms = 2000;
      break;
    case CreatureFaceRoutine::kCycle: {
      // The remainder of a negative number is negative in C++, so 3 is added to keep k in 0..2:
      // variant -1 gives 2, hence expression 25 for 800 ms.
      const int32_t k = ((variant % 3) + 3) % 3;
      e = k == 0 ? 22 : (k == 1 ? 21 : 25), ms = k == 2 ? 800 : 1000;
      break;
    }
    case CreatureFaceRoutine::kAlternate18Or17:
      e = even ? 18 : 17, ms = even ? 2000 : 1000;
      break;
    case CreatureFaceRoutine::kAlternate16Or25:
      e = even ? 16 : 25, ms = even ? 2000 : 1000;
      break;
    case CreatureFaceRoutine::kAlternate16Or22:
      e = even ? 16 : 22, ms = 1000;
      break;
    case CreatureFaceRoutine::k16:
      e = 16, ms = 2000;
      break;
    case CreatureFaceRoutine::k17:
      e = 17, ms = 2000;
      break;
    case CreatureFaceRoutine::k21Long:
      e = 21, ms = 3000;
      break;
    case CreatureFaceRoutine::k22Long:
      e = 22, ms = 3000;
      break;
    case CreatureFaceRoutine::kRandom:
      // The draw is 0..9, giving 16..25. It advances the shared generator, so this routine must
      // run alike on every machine.
      e = 16 + static_cast<int32_t>(GameRand(10, kSource, __LINE__)), ms = 3000;
      break;
  }
  *expression = e;
  *milliseconds = ms;
}

void CreatureShowFace(Creature& c, CreatureFaceRoutine routine) {
  int32_t e = 0, ms = 0;
  CreatureFaceOf(routine, c.sub.faceVariant, c.mind.attitude.niceness, &e, &ms);
  c.actions.faceExpression = e;
  c.body.SetFaceExpression(e, ms);
}

bool CreatureShowSubActionFace(Creature& c, const CreatureSubAction& slot) {
  switch (slot.faceExpression) {
    case kFaceNone:
      return false;
    case kFaceRandom:
      CreatureShowFace(c, CreatureFaceRoutine::kRandom);
      return true;
    case kFaceMood:
      CreatureShowFace(c, CreatureFaceRoutine::kByNiceness);
      return true;
    case kFace16Or22:
      CreatureShowFace(c, CreatureFaceRoutine::kAlternate16Or22);
      return true;
    case kFace16Or25:
      CreatureShowFace(c, CreatureFaceRoutine::kAlternate16Or25);
      return true;
    case kFace18Or17:
      CreatureShowFace(c, CreatureFaceRoutine::kAlternate18Or17);
      return true;
    case kFace19Or24:
      CreatureShowFace(c, CreatureFaceRoutine::kAlternate19Or24);
      return true;
    case kFace22Or21Or25:
      CreatureShowFace(c, CreatureFaceRoutine::kCycle);
      return true;
    default:
      // A negative value matching no code above shows nothing; from 0 up it is the expression
      // itself, and only here does the slot's own time count.
      if (slot.faceExpression < 0) return false;
      c.actions.faceExpression = slot.faceExpression;
      c.body.SetFaceExpression(slot.faceExpression, slot.faceMilliseconds);
      return true;
  }
}
