// What the particle system's state asks of the rest of the game: the game
// turn and its length, the pause, the players and their colours, the owning
// spell's answers, the weather and the world's small services. The game
// state installs its own answers (headless and drawn alike); until the
// neighbouring subsystems exist the default answers are those of a world with
// no spells, no hand, no wind and neutral players. What drawing asks of this
// machine (frame time, the turn's drawn fraction, the local hand and camera)
// is the drawing's own link (game/particles/display/local_link.h).
//
// Contract: main thread only. The installed object is owned by whoever
// installs it and must outlive its installation. GAME STATE: every answer
// feeds the simulation and must be the same on every machine.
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
  // Whether the game is paused (the game's shared pause).
  virtual bool IsPaused() { return false; }

  // Players: the neutral player's record (the default owner), a player's
  // number (0..7, -1 none), its colour (32-bit ARGB) and alignment.
  virtual GPlayer* NeutralPlayer() { return nullptr; }
  virtual GPlayer* PlayerByNumber(int32_t) { return nullptr; }
  virtual int32_t PlayerNumber(GPlayer*) { return -1; }
  virtual uint32_t PlayerColourValue(GPlayer*) { return 0xFFFFFFFFu; }
  virtual float PlayerAlignment(GPlayer*) { return 0.0f; }
  // The colour-table entry of a player number (player symbols).
  virtual uint32_t PlayerColourOfNumber(int32_t) { return 0xFFFFFFFFu; }
  // Whether player n is one of the game's players (not the neutral one)
  // and in use.
  virtual bool GamePlayerInUse(int32_t) { return false; }

  // The owning spell: its answer to an event (1 without a spell), its
  // closing reaction, its owner, its flags and its magic kind.
  virtual int SpellEvent(GameThing* spell, const PSysSpellEvent& event);
  virtual void SpellEffectClosing(GameThing*) {}
  virtual GPlayer* SpellPlayer(GameThing*) { return nullptr; }
  // Whether the spell's player's hand holds it, and that hand's position
  // (false when there is none): the hands of every player are game state.
  virtual bool SpellHeld(GameThing*) { return false; }
  virtual bool SpellHandPosition(GameThing*, TW3DVector*) { return false; }
  virtual bool SpellCasterIsCreature(GameThing*) { return false; }
  virtual bool SpellFromPlayer(GameThing*) { return false; }
  virtual bool SpellOfNeutralPlayer(GameThing*) { return false; }
  virtual int32_t SpellMagicKind(GameThing*) { return -1; }
  // A creature spell's record as its effects read it: the record's kind
  // code and its facing limit (radians); false for a spell that is no
  // creature spell.
  virtual bool CreatureSpellRecord(GameThing*, int32_t* /*kind*/, float* /*angleLimit*/) { return false; }
  // Ends the spell: it stops and its effects close down.
  virtual void EndSpell(GameThing*) {}

  // The world: the wind (world units per second, y 0), rain or snow at a
  // point, the ambient sound type of a map position (6 off the map, 7 not
  // land), whether a thing is a villager and a water ripple.
  virtual TW3DVector WindAt(const TW3DVector&) { return TW3DVector{0, 0, 0}; }
  virtual float PrecipitationAt(const TW3DVector&) { return 0.0f; }
  virtual int32_t AmbientSoundType(const MapCoords& position);
  virtual bool IsVillager(GameThing*) { return false; }
  virtual void AddWaterRipple(const TW3DVector&, float) {}
  // The glow colour of a healed object (0xAARRGGBB; 0 none).
  virtual void SetHighlightColour(GameThing*, uint32_t) {}
  // Whether a thing is a spell seed (lightning passes seeds by), how opaque
  // a thing is drawn (1 solid; a creature below 0.5 draws a hand's lightning
  // to itself), and the general effect row `row` applied to everything
  // around a point with no source and no credited player (a strike of an
  // effect that has no spell).
  virtual bool IsSpellSeed(GameThing*) { return false; }
  virtual float ThingOpacity(GameThing*) { return 1.0f; }
  virtual void ApplyEffectRow(int32_t, const TW3DVector&) {}
  // What an explosion does to the world: a spot visual of a kind at a point
  // for a number of turns (none without the game's visuals) and its close;
  // a scorch mark on the ground; a thing destroyed (a living thing killed,
  // anything else removed); the shield margin of the spell's effect row and
  // its power factor.
  virtual GameThing* CreateSpotVisual(const TW3DVector&, int32_t /*kind*/, float /*strength*/, int32_t /*turns*/) {
    return nullptr;
  }
  virtual void CloseSpotVisual(GameThing*) {}
  virtual void AddGroundMark(const TW3DVector&, float /*angle*/, float /*size*/, int32_t /*mesh*/) {}
  virtual void DestroyObject(GameThing*) {}
  virtual float SpellShieldMargin(GameThing*) { return 5.0f; }
  virtual float SpellPowerFactor(GameThing*) { return 1.0f; }
  // What a fireball asks: its spell's caster (the fire's cause), a spell
  // seed's charge multiplied, and a hand (its interface status) catching
  // it: a fireball seed made at the point and picked up (false when none).
  virtual GameThing* SpellCaster(GameThing*) { return nullptr; }
  virtual void ScaleSeedCharge(GameThing*, float) {}
  virtual bool CatchFireBall(GameThing*, const MapCoords&) { return false; }
  // The ground's light and colour at a point (a tornado's dust takes the
  // colour); left as they are where the ground has none.
  virtual void GroundColourAt(const TW3DVector&, uint32_t* /*light*/, uint32_t* /*colour*/) {}
  // What a storm cloud asks: its spell's map position moved to the cloud,
  // and the weather value of its spell's record when the spell is a storm
  // (false for any other spell).
  virtual void SetSpellMapPosition(GameThing*, const TW3DVector&) {}
  virtual bool StormWeatherValue(GameThing*, float*) { return false; }
};

// The installed link (a default one when none is installed).
PSysGameLink& PSysGame();
// Installs a link (none: the default answers again).
void PSysSetGameLink(PSysGameLink* link);
