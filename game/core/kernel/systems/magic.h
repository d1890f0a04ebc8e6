// Magic and spells: preparing and casting spells, spell seeds and their
// gestures, the gesture shapes and meanings, the reward rows and the magic
// type names.
// Contract: main (game) thread. GAME STATE: every answer is alike on every
// machine. The game state installs its own (StateMagic): the casts go
// through the miracle records to the game's spells (game/world/magic), with
// the seeds, icons, rewards, vortices and the wind things; what is not built
// (the gesture shapes) answers as the stand-in (MagicStandIn), which alone
// casts nothing.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GInterfaceStatus;
class GPlayer;
class GameThing;
struct GestureMeanings;
class Object;

class MagicSystem {
 public:
  virtual ~MagicSystem() = default;

  // A spell's effect on a player reaches the thing the spell is bound to
  // (no spell is bound to a thing).
  virtual void PassSpellEffectToBoundThing(GameThing* spell, const void* info) = 0;

  // ---- the reward table (good or evil, 30 rows) ----
  // The row's spell when the row is allowed on the land; -1 otherwise.
  virtual int32_t RewardRowSpell(bool good, int32_t row, int32_t land) = 0;

  // ---- the player's other turn steps ----
  virtual void UpdateTeleports(GPlayer& player) = 0;

  // ---- spells (the computer player's casts) ----
  // The spell's cast kind: 2 is cast by holding the hand at the target.
  virtual int32_t SpellCastKind(int32_t spell) = 0;

  virtual float SpellDuration(int32_t spell) = 0;

  // False when no spell was made.
  virtual bool CastSpellAtObject(GPlayer& player, int32_t spell, GameThing* target,
                                 const MapCoords& hand, GameThing* source, float strength) = 0;

  virtual bool CastSpellAtPosition(GPlayer& player, int32_t spell, const MapCoords& at,
                                   const MapCoords& hand, GameThing* source, float strength) = 0;

  virtual void NoteSpellCast(GPlayer& player) = 0;

  // ---- gestures ----
  // The spell-seed row's first (or second) gesture, 0 for none.
  virtual int32_t SeedGesture(int32_t seed, bool second) = 0;

  virtual float GestureLength(int32_t gesture) = 0;

  virtual float GestureSpeedFactor() = 0;

  virtual bool GesturePoint(int32_t gesture, float progress, float* u, float* v) = 0;

  virtual void GestureRecognised(int32_t gesture, const TW3DVector& hand, float size,
                                 GInterfaceStatus* status) = 0;

  // The player's spells; a seed kind of -1 (none) is never cast.
  virtual bool StatusCanCastIconSpell(GInterfaceStatus& status, int32_t seedKind) = 0;

  virtual void CastIconSpell(GInterfaceStatus& status, int32_t seedKind) = 0;

  virtual bool StatusCanCastGestureSpell(GInterfaceStatus& status) = 0;

  virtual void CastGestureSpell(GInterfaceStatus& status) = 0;

  virtual GestureMeanings GestureMeaningsOf() = 0;

  // Held things (null: nothing).
  virtual int32_t SeedGestureOf(Object* held) = 0;

  virtual int32_t SeedRow(Object* held) = 0;

  virtual bool IsMagicFireball(Object* thing) = 0;

  // The held thing's own answer (Object::AllowsGestureDrop).
  virtual bool AllowsGestureDrop(Object* held) = 0;

  virtual bool PlayerCanCastGestureSpell(int32_t player) = 0;

  virtual bool CanReleaseByGesture(int32_t player) = 0;

  virtual bool PlayerCanCastIconSpell(int32_t player, int32_t seedKind) = 0;

  virtual bool IsSpellAvailable(int32_t player, int32_t spell) = 0;

  virtual bool IsOneOffSeed(Object* thing) = 0;
  // A one-off spell seed of the kind (its power-up slot, -1 for its main
  // miracle) lying at the point at the scale; null when none was made.
  virtual Object* CreateOneOffSpellSeed(int32_t seedKind, int32_t powerUp, const MapCoords& at, float scale) = 0;
  // A fully charged worship icon's seed goes into the charger's hand (an
  // interface status); 1 when it was handed over.
  virtual int GiveIconSeedToHand(Object* icon, GameThing* charger) = 0;

  virtual const char* const* MagicTypeNames() = 0;

  // The spell kind a held seed casts (the chosen worship gesture's, else its
  // main kind); -1 when it has no info record.
  virtual int32_t SeedSpellKind(Object* seed, int32_t chosenGesture) = 0;

  // ---- what the local hand shows of a seed ----
  virtual bool IsSpellSeed(Object* thing) = 0;
  virtual bool IsSpellIcon(Object* thing) = 0;
  // A spell seed's hand effect: its number (0 none), whether it follows a
  // limb point, its scale and whether it is ready to be shown.
  virtual int32_t SeedHandEffect(Object* seed) = 0;
  virtual bool SeedEffectOnBone(Object* seed) = 0;
  virtual float SeedEffectScale(Object* seed) = 0;
  virtual bool SeedReadyToShow(Object* seed) = 0;
  // Whether a landscape vortex of the game's list holds the thing.
  virtual bool VortexHolds(Object* thing) = 0;
  // A landscape vortex closes (it fades and then removes itself); false for
  // a thing that is no vortex.
  virtual bool FadeOutVortex(GameThing* /*thing*/) { return false; }
  // An out-vortex takes the town it empties into (none: none), the point its
  // flock gathers at, the distance and radius it throws to and the flock;
  // false for a thing that is no such vortex.
  virtual bool SetVortexParameters(GameThing* /*vortex*/, GameThing* /*town*/, const MapCoords& /*flockAt*/,
                                   float /*distance*/, float /*radius*/, GameThing* /*flock*/) {
    return false;
  }
  // The game's wind things: one not finished lies closer to the point (map
  // distance in three dimensions) than its own radius plus `radius`.
  virtual bool WindNear(const MapCoords& at, float radius) = 0;
};
