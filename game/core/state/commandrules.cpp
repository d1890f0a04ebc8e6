#include "game/core/state/commandrules.h"

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"

namespace {

// The creature body's fight queue takes the plain move codes 0..4 (high,
// middle and low attacks, the block and the special strike). A spell move
// (command 90) is queued as the spell's miracle-effect index instead.
constexpr int32_t kFightMoveCodes = 5;
// The leash's modes 1..3 (the leash status names no count of its own).
constexpr int32_t kLeashModes = 3;

}  // namespace

CommandRules GameCommandRules(bool singlePlayer) {
  CommandRules rules;
  rules.cheatsAllowed = singlePlayer;
  CommandLimits& l = rules.limits;
  l.creatureKinds = kCreatureInfoCount;
  l.animalKinds = kAnimalInfoCount;
  l.spotVisualKinds = kSpotVisualInfoCount;
  l.seedKinds = kSpellSeedInfoCount;
  l.spells = kMagicEffectInfoCount;
  l.leashModes = kLeashModes;
  l.fightMoves = kFightMoveCodes;
  return rules;
}
