// A fire on a thing: the thing's temperature, which heats while the thing
// burns, cools towards the ambient temperature otherwise, damages the thing
// at or above its ignition level and passes heat to the things within
// reach. Fires that warmed one another form a group; the villagers fighting
// it register with the group's leader.
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// chance draw is the synchronized generator's; the fires run in their
// list's order (newest first), alike on every machine. The sound slot and
// the graphic are LOCAL (the camera's), and never feed game state; the
// sound bit of the state is left out of the state hash for that reason. A
// fire belongs to the game heap and to its thing (the thing's `fire` names
// it); its game's record (Fires, fires.h) keeps the list.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "tw3dlib/maths/vector.h"

class FireGraphic;
class Fires;
class GPlayer;
class Object;

// State bits of a fire's last turn.
inline constexpr uint8_t kFireIgnited = 0x01;    // rose through the ignition level
inline constexpr uint8_t kFireAblaze = 0x02;     // above three times the ignition level
inline constexpr uint8_t kFireQuenching = 0x04;  // water, rain or a falling temperature
inline constexpr uint8_t kFireWentOut = 0x08;    // fell through the ignition level
inline constexpr uint8_t kFireRemoved = 0x10;
inline constexpr uint8_t kFireSoundPlaying = 0x20;  // LOCAL

// Reaction kinds a fire posts: burning here, a burning thing in flight.
inline constexpr int32_t kReactionBurning = 10;
inline constexpr int32_t kReactionBurningFlight = 33;

class FireEffect : public GameThing {
 public:
  static constexpr int32_t kSaveType = 41;

  // A fire on the thing; null when it refuses fire (it accepts no heat, it
  // is flagged 0x08, its ignition temperature is 0, or it is removed).
  static FireEffect* Create(Object* object, GPlayer* player, GameThing* originator);
  // The factory's (a loaded record fills it).
  FireEffect() = default;
  ~FireEffect() override;

  // ---- outside temperature changes ----
  // Without a fire nothing when the thing is already at least as hot; else
  // a fire is made (the thing's player); then the temperature is set.
  static void SetObjectTemperature(Object* object, float temperature, GameThing* originator);
  static void SetBurningFraction(Object* object, float fraction);
  static float GetBurnDamageAt(Object* object, float temperature);
  // An effect's heat h reaches the thing's fire target: a fire is made when
  // h > 0; the temperature moves towards ambient + h.
  static void HeatFrom(Object* object, float heat, GPlayer* player, GameThing* source);
  // The fires of the other things in the cell spread to the thing.
  static void SpreadFromNeighbours(Object* object);
  static void PassFire(Object* from, Object* to);
  static void MoveToObject(Object* from, Object* to);
  void DetachForFlight(bool postReaction);
  void EndFlightReaction();

  // ---- the turn ----
  void Process();
  void SpreadTo(Object* other);
  void AddHeat(float amount, float limit);

  // ---- queries ----
  float GetTemperature() const { return temperature; }
  Object* GetObject() const { return object; }
  float GetAmbient() const;
  float GetIgnitionLevel() const;
  float GetBurnRate() const;
  float GetHeatCapacity() const;
  float GetCoolingArea() const;
  float GetIntensity() const;
  float GetFireRadius() const;
  float GetSpreadRadius() const;
  float GetReach() const;
  float GetFlameHeight() const;
  float GetHeatEnergy() const;
  bool IsBurning() const;
  bool IsAlight() const;
  bool IsOut() const { return !IsAlight(); }
  // Opaque colours: the glow (red-orange by temperature and flicker) and
  // the char (white to grey 80). LOCAL drawing.
  uint32_t GetGlowColour() const;
  uint32_t GetCharColour() const;
  // The thing's position with its height above the ground.
  MapCoords GetFirePosition() const;

  // ---- groups ----
  FireEffect* GetNextInGroup() const { return nextInGroup; }
  FireEffect* GetGroupLeader() const { return groupLeader; }
  bool IsGroupLeader() const { return groupLeader == this; }
  static void JoinGroup(FireEffect* a, FireEffect* b);
  static void HandOverLeadership(FireEffect* old, FireEffect* next);
  void LeaveGroup();
  static bool IsInGroupOf(const FireEffect* a, const FireEffect* b);
  void AddFighter(GameThing* villager);
  void RemoveFighter(GameThing* villager);
  int32_t CountFighters() const { return fighterCount; }
  bool HasFighter(const GameThing* villager) const;
  float GetBurningRadiusSum() const;
  FireEffect* FindNearestToFight(const MapCoords& from) const;

  // ---- sound (LOCAL) ----
  void ClaimSoundSlot();
  void StopSound();
  void PlaySound();

  // ---- the game thing ----
  void Remove(bool deleteNow) override;
  int GetWorldPosition(TW3DVector* out) override;
  GPlayer* GetPlayer() override { return player; }
  const char* GetDebugName() override { return "SpreadEffect:"; }
  void Archive(GameArchive& ar) override;
  int32_t GetSaveType() override { return kSaveType; }
  void AfterLoad() override;

  // The drawing (LOCAL): made with the fire when its thing is drawn.
  void RecreateGraphic();
  FireGraphic* Graphic() const { return graphic; }
  uint8_t State() const { return state; }
  float Char() const { return charAmount; }
  float PreviousTemperature() const { return previousTemperature; }
  // The per-effect phase of the glow's flicker (0..65535).
  uint16_t Phase() const { return phase; }
  uint8_t PassMarker() const { return passMarker; }

  // The fire list of the game (newest first).
  FireEffect* nextFire = nullptr;

  // The fields a turn reads and writes (tests set them).
  float temperature = 0.0f;
  float previousTemperature = 0.0f;

 private:
  friend class Fires;  // checks a loaded list's groups
  struct Fighter {
    Fighter* next;
    GameThing* villager;
  };
  // What a fire's spreading reads of it, taken once a walk (again after it
  // loses heat to a neighbour).
  struct SpreadFrame {
    float spread = 0.0f;
    float ignition = 0.0f;
    float flameHeight = 0.0f;
    float heatEnergy = 0.0f;
    MapCoords here;
  };
  void FillSpreadFrame(SpreadFrame* frame) const;
  void SpreadWithin(Object* other, SpreadFrame* frame);
  FireEffect(Object* thing, GPlayer* owner, GameThing* starter);
  void Link();
  void ClearFighters();
  void DropReactions();
  // Tells the fighters whose target is this fire (all of them: true) to stop.
  void StopFighters(bool all);
  void BurnMarks();

  Object* object = nullptr;
  GPlayer* player = nullptr;
  GameThing* originator = nullptr;
  GameThing* reaction = nullptr;
  FireGraphic* graphic = nullptr;
  uint8_t passMarker = 0;
  float charAmount = 0.0f;
  uint8_t state = 0;
  FireEffect* nextInGroup = nullptr;
  FireEffect* groupLeader = nullptr;
  Fighter* fighters = nullptr;
  int32_t fighterCount = 0;
  uint16_t phase = 0;
};
