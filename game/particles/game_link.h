// What the particle system asks of the rest of the game: the game turn and
// its length, the frame time, the players and their colours, the local hand
// and camera, the owning spell's answers, the weather and the world's small
// services. The game installs its own answers; until the neighbouring
// subsystems exist the default answers are those of a world with no spells,
// no hand, no wind and neutral players.
//
// Contract: main thread only. The installed object is owned by whoever
// installs it and must outlive its installation. Answers marked LOCAL may
// differ between machines and must only reach drawing; the others feed game
// state and must be the same on every machine.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThing;
class GPlayer;
struct PSysSpellEvent;
struct MapCoords;

class PSysGameLink {
 public:
  virtual ~PSysGameLink() = default;

  // The current game turn (the bound GData's turn; 0 without one).
  virtual int32_t GameTurn();
  // Milliseconds per game turn (100).
  virtual uint32_t MillisecondsPerTurn() { return 100; }
  // LOCAL: milliseconds of the last drawn frame; whether the game is paused.
  virtual int32_t FrameMilliseconds() { return 0; }
  virtual bool IsPaused() { return false; }
  // LOCAL: the fraction of the present turn already passed (drawing only).
  virtual float DrawFraction() { return 0.0f; }

  // Players: the neutral player's record (the default owner), a player's
  // number (0..7, -1 none), its colour (32-bit ARGB) and alignment.
  virtual GPlayer* NeutralPlayer() { return nullptr; }
  virtual GPlayer* PlayerByNumber(int32_t) { return nullptr; }
  virtual int32_t PlayerNumber(GPlayer*) { return -1; }
  virtual uint32_t PlayerColourValue(GPlayer*) { return 0xFFFFFFFFu; }
  virtual float PlayerAlignment(GPlayer*) { return 0.0f; }
  // The colour-table entry of a player number (player symbols).
  virtual uint32_t PlayerColourOfNumber(int32_t) { return 0xFFFFFFFFu; }

  // LOCAL: the local player's hand and camera positions; false when none.
  virtual bool LocalHandPosition(TW3DVector*) { return false; }
  virtual bool LocalCameraPosition(TW3DVector*) { return false; }

  // The owning spell: its answer to an event (1 without a spell), its
  // closing reaction, its owner, its flags and its magic kind.
  virtual int SpellEvent(GameThing* spell, const PSysSpellEvent& event);
  virtual void SpellEffectClosing(GameThing*) {}
  virtual GPlayer* SpellPlayer(GameThing*) { return nullptr; }
  // LOCAL: whether the local player's hand holds the spell.
  virtual bool SpellHeldLocally(GameThing*) { return false; }
  virtual bool SpellCasterIsCreature(GameThing*) { return false; }
  virtual bool SpellFromPlayer(GameThing*) { return false; }
  virtual bool SpellOfNeutralPlayer(GameThing*) { return false; }
  virtual int32_t SpellMagicKind(GameThing*) { return -1; }

  // The world: the wind (world units per second, y 0), rain or snow at a
  // point, the ambient sound type of a map position (6 off the map, 7 not
  // land), whether a thing is a villager, a water ripple, and the pulse of
  // script highlights (0.4..1).
  virtual TW3DVector WindAt(const TW3DVector&) { return TW3DVector{0, 0, 0}; }
  virtual float PrecipitationAt(const TW3DVector&) { return 0.0f; }
  virtual int32_t AmbientSoundType(const MapCoords& position);
  virtual bool IsVillager(GameThing*) { return false; }
  virtual void AddWaterRipple(const TW3DVector&, float) {}
  virtual float ScriptHighlightPulse() { return 1.0f; }
};

// The installed link (a default one when none is installed).
PSysGameLink& PSysGame();
// Installs a link (none: the default answers again).
void PSysSetGameLink(PSysGameLink* link);
