// What a creature's fight asks of the rest of the game: whose creature it is,
// the help events and the gesture flag of the controlling player, the wound
// colours, the winner's reaction and the spell moves.
#include <cstdint>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturelearning.h"

namespace {

// LOCAL: the gesture flag is this machine's drawing.
struct GestureFlag {
  bool added = false;
};
const PerGame<GestureFlag> kGesture;

constexpr int32_t kWinnerReaction = 40;

}  // namespace

bool CreatureIsLocalPlayers(Creature& c) { return CurrentGame().Creatures().CreatureIsLocalPlayers(&c); }

bool CreatureOwnerIsHuman(Creature& c) {
  // Player kind 1: a human.
  return c.Owner() != nullptr && CurrentGame().World().PlayerKind(c.Owner()) == 1;
}

// LOCAL: this machine's help profile counts its player's fight moves.
void CreatureRecordHelpEvent(int32_t event) { CurrentGame().Help().HelpEvent(event); }

void CreatureSetGestureAdded() { kGesture->added = true; }
void CreatureClearGestureAdded() { kGesture->added = false; }
bool CreatureGestureAdded() { return kGesture->added; }

// Stand-in: the interface's frame drawing does not ask the controlling player's creature for its fight
// gestures' markers (CreatureBody::DrawFightGestures) and no marker is drawn. Replaced by: the interface's
// per-frame drawing of the fight gestures.

// Stand-in: the developer text is not built: the fight queue's new length is not shown. Replaced by: the
// on-screen developer text ("Fight Queue %d").
void CreatureShowFightQueue(int32_t /*capacity*/) {}

uint32_t CreatureWoundColour(uint32_t index) {
  // Fresh, darkening and old blood (red, green, blue 150, 0, 20; 120, 20,
  // 20; 80, 40, 0), opaque: the colours of every body's wounds.
  static constexpr uint32_t kColours[3] = {0xff960014u, 0xff781414u, 0xff502800u};
  return kColours[index % 3];
}

void CreatureReactAtWinner(Creature& winner) {
  CurrentGame().Reactions().CreateReaction(&winner, kWinnerReaction, winner.Owner());
}

// A spell move uses up no arena spell icon: the creature keeps no arena
// record that would ask for one, the arena keeps no list of icons (its
// highlight of one does nothing), and nothing makes an icon (they come back
// from saved games only).
void CreatureCastFightSpell(Creature& caster, Creature* opponent, int32_t effectIndex) {
  if (effectIndex < 0 || effectIndex >= kMagicEffectInfoCount) return;
  const GMagicEffectInfo& row = MagicEffectInfoTable()[effectIndex];
  Creature* target = nullptr;
  if (row.CastsAtPointed() != 0)
    target = opponent;
  else if (row.CastsAtSelf() != 0)
    target = &caster;
  // The body's own cast: the creature's cast at a thing, with its fight's
  // spell energy, its practice, its strength left and its cost.
  if (target != nullptr) caster.CastMagicAtObject(effectIndex, target, 2.0f, 0);
}

int32_t CreatureFightSpellRows(const Creature& c, CreatureFightSpellRow* out, int32_t room) {
  int32_t n = 0;
  for (int32_t row = 0; row < kSpellSeedInfoCount && n < room; ++row) {
    const GSpellSeedInfo& seed = SpellSeedInfoTable()[row];
    const int32_t spell = seed.MainMagicType();
    const int32_t gesture = seed.Gesture(true);
    if (spell <= 0 || spell >= CreatureActionsKnownAbout::kMagicTypes || gesture <= 0) continue;
    const auto& magicRow = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[spell]);
    if (magicRow.own.I32(learningbalance::kKnownInUse) == 0 || !c.mind.learning.known.IsKnown(1, spell)) continue;
    out[n++] = CreatureFightSpellRow{row, gesture, spell};
  }
  return n;
}

float CreatureCatchReach(Creature& c) {
  return c.body.CatchReach();
}

// Stand-in: the 42 creature magic rows (CreatureMagicActionKnownAboutEntry) carry no kind or action word: no
// magic action plays with a found thing. Replaced by: the rows' kind word (2) and action word, with the
// known-about list 1.
int32_t CreatureFirstPlayMagicAction(Creature& /*c*/) { return 0; }
