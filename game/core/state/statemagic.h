// The game state's own magic (MagicSystem, game/core/kernel/systems/magic.h):
// the miracles' names, the computer player's casts at a position or an
// object with their cast kinds and durations, and the hand's icon spell cast through the
// miracle records (game/world/magic), which make and start the spells the
// game's spell list steps each turn; the progress rewards' rows, the
// players' miracles, and what a thing is to the hand (a spell icon, a magic
// fireball, a held seed's gesture, the hand effect it shows and whether it
// is ready to show), and the wind things (the storm list). Every other
// answer is the stand-in's (MagicStandIn). The spell seeds
// reach the hand through the hand's type tables for seeds, one-off seeds and
// worship icons (registered by the constructor).
// Contract: main (game) thread. GAME STATE: a cast is made from commands and
// game state alone, alike on every machine. Made and installed by its game
// state, which it must not outlive.
#pragma once

#include "game/core/state/standins/magicstandin.h"

class GSpellSystemInfo;

// The hand's gesture meanings the spell system's record gives.
GestureMeanings GestureMeaningsOfRecord(const GSpellSystemInfo& record);

class StateMagic final : public MagicStandIn {
 public:
  StateMagic();

  // The player's teleport points forget the travellers no longer on their way.
  void UpdateTeleports(GPlayer& player) override;
  // The record's spell-seed kind word (-1 without a record): 2 is cast by
  // holding the hand at the target, so the hand only moves near it.
  int32_t SpellCastKind(int32_t spell) override;
  float SpellDuration(int32_t spell) override;
  bool CastSpellAtObject(GPlayer& player, int32_t spell, GameThing* target, const MapCoords& hand, GameThing* source,
                         float strength) override;
  bool CastSpellAtPosition(GPlayer& player, int32_t spell, const MapCoords& at, const MapCoords& hand,
                           GameThing* source, float strength) override;
  // An out-vortex still tracks the thing it threw out.
  bool VortexHolds(Object* thing) override;
  // A storm, tornado or hail still blowing near the point.
  bool WindNear(const MapCoords& at, float radius) override;
  bool FadeOutVortex(GameThing* thing) override;
  bool SetVortexParameters(GameThing* vortex, GameThing* town, const MapCoords& flockAt, float distance, float radius,
                           GameThing* flock) override;
  // ---- the spell seeds (statemagicseeds.cpp) ----
  // The hand takes the seed of its player's charged worship icon of the
  // kind; an uncharged icon, another player's or none is refused.
  bool StatusCanCastIconSpell(GInterfaceStatus& status, int32_t seedKind) override;
  void CastIconSpell(GInterfaceStatus& status, int32_t seedKind) override;
  bool PlayerCanCastIconSpell(int32_t player, int32_t seedKind) override;
  // The player's gesture spell: the icon spell of the kind its hand's last
  // seed cast (the status's spell value; none before a seed has cast).
  bool StatusCanCastGestureSpell(GInterfaceStatus& status) override;
  void CastGestureSpell(GInterfaceStatus& status) override;
  bool PlayerCanCastGestureSpell(int32_t player) override;
  // The drop gesture may release a charge: some temple icon charges for the
  // player's hand (its first status, the one its commands come from).
  bool CanReleaseByGesture(int32_t player) override;
  // The hand's gesture meanings: the spell system's record.
  GestureMeanings GestureMeaningsOf() override;
  // A charged icon's seed into the charger's hand (with the icon's charge).
  int GiveIconSeedToHand(Object* icon, GameThing* charger) override;
  Object* CreateOneOffSpellSeed(int32_t seedKind, int32_t powerUp, const MapCoords& at, float scale) override;
  bool IsOneOffSeed(Object* thing) override;
  bool IsSpellSeed(Object* thing) override;
  int32_t SeedRow(Object* held) override;
  int32_t SeedSpellKind(Object* seed, int32_t chosenGesture) override;
  int32_t SeedGesture(int32_t seed, bool second) override;
  // The particle effect the hand shows with a held seed: its level's
  // miracle record's (0 none); shown once the seed is ready (a seed taken
  // from an icon after its delay, a one-off seed at once).
  int32_t SeedHandEffect(Object* held) override;
  bool SeedReadyToShow(Object* held) override;
  // A seed's effect sits in the hand's palm (its limb point), whatever
  // the hand's pose.
  bool SeedEffectOnBone(Object* held) override;
  // The effect's size: 1 for the main miracle, a quarter more for each
  // power level above it (levels 0..2); 1 for anything else.
  float SeedEffectScale(Object* held) override;
  // The effect rows' names, by magic type (refreshed at each call: the
  // tables are filled once at start-up).
  const char* const* MagicTypeNames() override;
  // A computer player's hand cast a spell: the newest spell is its cast.
  void NoteSpellCast(GPlayer& player) override;
  // The progress table's row (the good or the evil one): its miracle when the
  // row may be given on the land, -1 otherwise (a row or land outside the
  // table, or a row naming none).
  int32_t RewardRowSpell(bool good, int32_t row, int32_t land) override;
  // The player has the miracle (a source of it, or every miracle allowed).
  bool IsSpellAvailable(int32_t player, int32_t spell) override;
  bool IsSpellIcon(Object* thing) override;
  bool IsMagicFireball(Object* thing) override;
  // A held spell seed's gesture: its row's first (0 for anything else).
  int32_t SeedGestureOf(Object* held) override;

 private:
  const char* names_[42] = {};
};
