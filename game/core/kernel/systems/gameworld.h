// What the game state answers about itself to the code below it: the
// players, their hands and influence, the game's flags and turn.
// Contract: main (game) thread. GAME STATE. The game state installs its own
// answers (game/core/state/stateworld.h); GameWorldStandIn holds the answers
// of a world that has no game state (one module's tests).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"

class Creature;
class GameThingWithPos;
class GInterfaceStatus;
class GPlayer;
class GameThing;
class Object;
class Town;
struct VirtualInfluenceTuning;

class GameWorld {
 public:
  virtual ~GameWorld() = default;

  // The hand's player holding a thing (null: none holds it).
  virtual GPlayer* HoldingPlayer(Object* thing) = 0;

  // The game object's reset-in-progress flag (0x8000).
  virtual bool GameResetting() = 0;

  // ---- players and the hand ----
  // The player whose hand holds the thing (top of a status's held stack); null when none.
  virtual GPlayer* HolderPlayerOf(Object* thing) = 0;

  // The first interface status (every player in order, each player's
  // interface slots in order) whose held entry is the thing; null when none.
  virtual GInterfaceStatus* HandStatusHolding(Object* thing) = 0;

  // The first interface status (of every player, in order) whose hand record
  // links the thing has that link cleared.
  virtual void ClearHandRecordLink(Object* thing) = 0;

  virtual int HasInfluenceAt(GPlayer* player, const MapCoords& at) = 0;

  // The first player counts the second as an ally.
  virtual int PlayersAllied(GPlayer* a, GPlayer* b) = 0;

  // The float at the index of the player's factor table.
  virtual float PlayerFactor(GPlayer* player, int32_t index) = 0;

  // The harm a player's thing received from another player grows.
  virtual void AddHarmReceived(GPlayer* victim, GPlayer* by, float amount) = 0;

  // The status's hand picks the pile up.
  virtual void HandPicksUp(GInterfaceStatus* status, Object* pile) = 0;

  virtual void RequestInfluenceRingUpdate() = 0;

  // The player whose influence holds the point (GetDominantPlayer).
  virtual int32_t DominantPlayerAt(const MapCoords& point) = 0;

  // The position lies within the camera force field's boundary (stand-in: always).
  virtual bool InsideForceField(const MapCoords& at) = 0;

  // Game flag 0x2000: influence everywhere.
  virtual bool InfluenceEverywhere() = 0;

  virtual bool NetworkGame() = 0;

  virtual GPlayer* PlayerRecord(int32_t number) = 0;

  // ---- GAME STATE ----
  // Some exclusive influence ring of the player contains the position.
  virtual bool InExclusionRing(int32_t player, const MapCoords& at) = 0;
  // A ring at the position that takes the player's influence away inside
  // the radius (a shield's); null when none was made. The caller owns it.
  virtual GameThing* CreateExclusionRing(const MapCoords& /*at*/, GPlayer* /*player*/, float /*radius*/) {
    return nullptr;
  }
  // The player's teleport points, newest first (the player record keeps and
  // saves them); null without a player record.
  virtual std::vector<GameThing*>* PlayerTeleports(GPlayer* /*player*/) { return nullptr; }

  // Inside the player's real influence: its temple, worship sites and rings
  // (not the hands' virtual influence) give it above 0.
  virtual bool InsideRealInfluence(int32_t player, const MapCoords& at) = 0;

  // The player record's value p of the limits 0.2 p + D0 and 0.2 p + T0
  // (stand-in: 0).
  virtual float PlayerLimitValue(int32_t player) = 0;

  virtual VirtualInfluenceTuning VirtualInfluenceTuningValues() = 0;

  virtual int32_t GameTurn() = 0;

  virtual uint32_t PlayerColour(int32_t player) = 0;

  virtual GPlayer* NeutralPlayer() = 0;

  // ---- things as the local camera reads them (reads only) ----
  // The thing is an object of the world (a thing with a body and radius).
  virtual bool IsObjectThing(GameThingWithPos* thing) = 0;
  virtual float ThingRadius(GameThingWithPos* thing) = 0;
  // The heading (16-bit angle, 2048ths of a turn) of a wall-hugging mobile;
  // false for others.
  virtual bool MobileHeading(GameThingWithPos* thing, int32_t* heading) = 0;
  virtual float ThingHeading(GameThingWithPos* thing) = 0;
  virtual bool ThingHeadingLocked(GameThingWithPos* thing) = 0;
  // A flock's leader position and first member; false for anything else.
  virtual bool FlockLeader(GameThingWithPos* thing, MapCoords* leader, GameThingWithPos** first) = 0;
  // A villager's life and the two values of its status record; false for
  // anything that is not a villager.
  virtual bool VillagerStatus(GameThingWithPos* thing, float* life, float* first, float* second) = 0;
  // A player's hand point (computer players' hands too); false: none.
  virtual bool PlayerHandPoint(int32_t player, MapCoords* out) = 0;
  // The thing in that hand (its synchronised status's); null: none.
  virtual Object* PlayerHandHeld(int32_t /*player*/) { return nullptr; }

  // ---- a thing as the local hand holds and meets it ----
  // How the hand holds it (1: by its top) and at what scale of its display
  // height.
  virtual int32_t HoldKind(Object* thing) = 0;
  virtual float HoldScale(Object* thing) = 0;
  // The hand rests on it (a thing the hand takes).
  virtual bool TakesHand(Object* thing) = 0;
  // A living thing, or a thing whose display object is animated (and no
  // animated static): the reach meets it at its near side along the ray.
  virtual bool MeetsAtNearSide(Object* thing) = 0;
  // It asks the hand's palm to face it where the ray meets it.
  virtual bool WantsPalmFacing(Object* thing) = 0;
  // It asks to be carried higher under the hand (by a tenth of its display
  // height).
  virtual bool WantsExtraLift(Object* thing) = 0;
  // The thing an interface is throwing at this moment (its throw marker):
  // its display is the flight's, not the hand's.
  virtual bool IsBeingThrown(Object* thing) = 0;

  // ---- the players as the villagers, towns and temples ask them (GAME STATE) ----
  // Player record 0..7 as a thing (null: no such player), and the number
  // (0..7) of one; the neutral player's, 7, for null or anything else.
  // ---- the players' creatures (GAME STATE) ----
  // The player's number (-1 for null), kind (0 unused, 1 human, 2 computer,
  // 3 neutral; 0 for null) and name (zero-terminated; null for null).
  virtual int32_t PlayerNumber(GPlayer* player) = 0;
  virtual int32_t PlayerKind(GPlayer* player) = 0;
  virtual const char16_t* PlayerName(GPlayer* player) = 0;
  // Whether the player has an interface (whose creature record keeps the
  // creature's mind files).
  virtual bool PlayerHasInterface(GPlayer* player) = 0;
  // The player's creature (null: none); a creature becomes the player's
  // (null clears it; the player's towns refresh their totems).
  virtual Creature* PlayerCreature(GPlayer* player) = 0;
  virtual void SetPlayerCreature(GPlayer* player, Creature* creature) = 0;
  // This machine sends the creature's command data (88): the creature's heap
  // offset and 20 bytes (nothing without a command packet).
  virtual void SendCreatureCommandData(int32_t /*creature*/, const uint8_t* /*data20*/) {}
  virtual GameThing* PlayerThing(int32_t number) = 0;
  virtual int32_t PlayerNumberOf(GameThing* player) = 0;
  // The player number of an interface status (a hand charging an icon); -1 for none.
  virtual int32_t StatusPlayerNumber(GameThing* status) = 0;
  // A town joins or leaves the player's list of towns.
  virtual void PlayerAddsTown(GameThing* player, Town* town) = 0;
  virtual void PlayerRemovesTown(GameThing* player, Town* town) = 0;
  // The player adopts the town (the player's side of a change of owner: its
  // sound, reaction and visuals), which calls Town::ChangeOwner back.
  virtual void AdoptTown(int32_t player, Town* town) = 0;
  // The player gains (+1) or loses (-1) a source of a spell.
  virtual void ChangeSpellCount(GameThing* player, int32_t spell, int32_t delta) = 0;
  // A spell of the type was cast for the player at the place (every cast:
  // hand, creature, computer player, script); scripts ask about the last.
  virtual void NoteSpellCast(GPlayer* /*player*/, int32_t /*type*/, const MapCoords& /*at*/) {}
  // The villagers' speed: the player's factor, the game's, the belief multiplier.
  virtual float PlayerVillagerSpeed(GameThing* player) = 0;
  virtual float GlobalVillagerSpeed() = 0;
  virtual float BeliefSpeedMultiplier() = 0;
  virtual float PlayerHungerFactor(GameThing* player) = 0;
  virtual int32_t Difficulty() = 0;
  // The map mode (0..3) and the game's influence scale.
  virtual int32_t MapMode() = 0;
  virtual float InfluenceScale() = 0;
  // The player of a thrown thing's last thrower (null: none).
  virtual GameThing* ThrowerPlayer(Object* thing) = 0;
  // The player's prayer multiplier and the number of its interfaces in use.
  virtual float PrayerMultiplier(int32_t player) = 0;
  virtual int32_t InterfacesInUse(int32_t player) = 0;
  // The player's population (its towns' people); 0 for no player.
  virtual int32_t PlayerPopulation(int32_t /*player*/) { return 0; }
  // Whether the player may use a spell (a magic type) from a worship icon.
  virtual bool PlayerMayUseSpell(int32_t player, int32_t magicType) = 0;
  // The player's interface statuses take the temple as their home; a temple
  // gone in a multiplayer game locks them.
  virtual void HomeInterfacesAtTemple(int32_t player, GameThing* temple) = 0;
  virtual void LockInterfaces(int32_t player) = 0;
  // Whether the charging hand may take a seed now (it can interact, a human player's).
  virtual bool ChargerCanCollect(GameThing* charger) = 0;

  // ---- what a creature sees of its owner's interfaces ----
  // One interface status of a player as its commands last told it: the
  // camera's eye and focus and the hand (world units).
  struct PlayerView {
    GInterfaceStatus* status = nullptr;
    float eye[3] = {};
    float focus[3] = {};
    float hand[3] = {};
  };
  // The player's statuses in its interface order, at most `max`; how many.
  virtual int32_t PlayerViews(int32_t player, PlayerView* out, int32_t max) = 0;
  // Sets (or clears) bits of a status's flags word.
  virtual void SetStatusFlags(GInterfaceStatus* status, uint16_t bits, bool on) = 0;
  // Whether one of the player's interfaces has the thing as its creature.
  virtual bool InterfaceSelects(int32_t player, GameThing* creature) = 0;
};
