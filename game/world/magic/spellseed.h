// Spell seeds: a miracle held in a player's hand, ready to be cast
// (SpellSeed), and the one-off seed lying in the world that gives the hand
// a full seed when clicked (OneOffSpellSeed). A seed taken from a worship
// icon must be held readyDelay seconds before use; its power level picks
// the miracle it casts; a cast drives the spell it made (a kind that follows
// the hand reuses its running spell); given back to a worship site, an icon
// or thrown away it returns its charge to the prayer store.
// Contract: main (game) thread, inside command handlers and the turn. GAME
// STATE: every answer and change reads only the seed, its holder (an
// interface status, a saved thing), its icon and the balance records, alike
// on every machine. The game heap owns a seed until its removal; icon,
// holder, caster and spell are references only.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"
#include "game/world/things/object.h"

class GameThing;
class GMagicInfo;
class GSpellSeedInfo;
class Spell;
class WorshipSite;
class WorshipSpellIcon;
struct CastSource;

// The answers of the seed's hand operations.
inline constexpr int kSeedRefused = 0;
inline constexpr int kSeedDone = 1;
inline constexpr int kSeedGone = 3;
inline constexpr int kSeedCastLetGo = 22;
inline constexpr int kSeedNotTaken = 23;

// The object type a held seed answers the hand (no balance record uses it).
inline constexpr int32_t kSpellSeedObjectType = 0x5EED;
inline constexpr int32_t kOneOffSeedObjectType = 0x5EEE;

class SpellSeed : public Object {
 public:
  static constexpr int32_t kSaveType = 36;
  static constexpr uint8_t kInIconList = 0x01;
  static constexpr uint8_t kDoNotKeep = 0x02;

  SpellSeed();  // the save-game factory's form (it joins the game's seeds)
  SpellSeed(const MapCoords& at, GSpellSeedInfo* seedRow);
  ~SpellSeed() override;
  // Every seed of the game removed at once (a world reset: a seed is in no
  // cell, so the map's clearing never meets one).
  static void RemoveAll();
  // Null when the heap is exhausted or the icon has no row.
  static SpellSeed* CreateFromIcon(const MapCoords& at, WorshipSpellIcon* icon, GameThing* holder,
                                   int32_t level, float strength);
  static SpellSeed* CreateFree(const MapCoords& at, GSpellSeedInfo* seedRow, GameThing* holder,
                               int32_t level, float strength);

  const char* GetDebugName() override { return "SpellSeed:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // A type code of its own, so that the hand asks the seed's table.
  int32_t GetObjectType() override { return kSpellSeedObjectType; }
  GPlayer* GetPlayer() override;
  // Never on the map: it lives in the hand.
  void InsertInMap() override {}
  int RemoveFromMap() override { return 1; }
  // The icon forgets it, its spell is let go, then the object's removal.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // Thrown away: the charge back to its icon's site, the seed gone (3).
  int32_t ApplyThrowImpact(HandThrowRecord* hand, int throwFlag) override;
  int AllowsGestureDrop() override { return 0; }

  // ---- the hand operations (answers: kSeed...) ----
  using Object::CanBePickedUp;
  bool CanBePickedUp(GameThing* status);
  int OnPickedUp(GameThing* status);
  int OnLeftHand(GameThing* status);
  int OnReleased(GameThing* status);
  bool CanUseOnObject(GameThing* status, Object* target);
  int UseOnObject(GameThing* status, Object* target, const CastSource* extra);
  bool CanUseAtPosition(GameThing* status, const MapCoords& at);
  int UseAtPosition(GameThing* status, const MapCoords& at, const CastSource* extra);
  int DropOnWorshipSite(GameThing* status, const MapCoords& at);
  int GiveToWorshipIcon(Object* target);
  int GiveChargeToSite(WorshipSite* site);
  // Once a turn while held.
  void UpdateHeld();
  // `by`: the hand (an interface status) whose player uses the seed.
  bool AcceptsTarget(Object* target, GameThing* by);
  bool CanCastAt(const MapCoords& at);

  // ---- charge and level ----
  void SetLevel(int32_t newLevel);
  float GetCost(int32_t atLevel) const;
  float GetChargeLeft(int32_t atLevel) const { return GetCost(atLevel) - charge; }
  float GetChargeFraction() const;
  void AddCharge(float amount) { charge += amount; }
  void SetCharge(float amount) { charge = chargeCopy = amount; }
  void SetReady(bool isReady);

  // ---- casting and the spell link ----
  int CastAtPosition(const MapCoords& at, Spell** out, const CastSource* extra);
  int CastAtObject(Object* target, Spell** out, const CastSource* extra);
  void SetSpell(Spell* newSpell);
  void ForgetSpell();
  int TakeBackSpell();
  // Per turn from the spell: a kept-in-place spell stops where the player's
  // influence is gone. 1.
  int CheckCaster();

  // ---- queries ----
  GMagicInfo* GetMagicInfo() const;
  int32_t GetKind() const;
  WorshipSite* GetSite() const;
  int32_t GetBoostCategory();

  uint8_t seedFlags = 0;
  GSpellSeedInfo* row = nullptr;
  WorshipSpellIcon* icon = nullptr;
  Spell* spell = nullptr;
  // The hand's interface status that holds it (a saved thing).
  GameThing* holder = nullptr;
  // Set when a seed given back to an icon of another kind is to be followed
  // by that icon's seed in the same hand (the hand's side hands it over).
  WorshipSpellIcon* nextIcon = nullptr;
  GameThing* caster = nullptr;
  int32_t level = -1;
  uint8_t hadSpell = 0;
  uint8_t spare = 0;
  uint8_t oneOff = 0;
  float charge = 0.0f;
  float chargeCopy = 0.0f;
  float takenPower = 0.0f;
  int32_t takenCount = 0;
  float takenAge = 0.0f;
  float strength = 1.0f;
  float strengthFactor = 1.0f;
  uint8_t ready = 0;
  int32_t heldTurns = 0;
  int32_t lastCastType = 0;

 private:
  void PrepareCast(const GMagicInfo& record, struct CastParameters* parameters, CastSource* source,
                   const CastSource* extra, const MapCoords& aim);
  void AfterCast(const MapCoords& at, Spell* made);
};

class OneOffSpellSeed : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 37;
  OneOffSpellSeed() = default;  // the save-game factory's form
  OneOffSpellSeed(const MapCoords& at, GSpellSeedInfo* seedRow);
  // Null for a kind outside 0..29 or an exhausted heap; placed on the map.
  static OneOffSpellSeed* Create(const MapCoords& at, int32_t kind, int32_t level, float strength);

  const char* GetDebugName() override { return "OneOffSpellSeed:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  // A type code of its own, so that the hand asks the one-off seed's table
  // (a click gives the hand a full seed: game/core/state/statemagicseeds.cpp).
  int32_t GetObjectType() override { return kOneOffSeedObjectType; }
  OneOffSpellSeed* AsOneOffSpellSeed() override { return this; }
  GSpellSeedInfo* GetSeedInfo() const;
  GMagicInfo* GetMagicInfo() const;

  int32_t kind = -1;
  float strength = 1.0f;
  float phase = 0.0f;  // LOCAL: the texture sheet's frame
  int32_t level = -1;
};

// The thing's map position raised by 1.2 x its display height.
MapCoords PointAbove(Object* thing);

// The one-off seed's texture sheet: the phase advanced by the frame (18
// frames a second, 16 frames) and the frame's offset in the 4 x 4 sheet.
float AdvanceOneOffSeedPhase(float phase, float frameMs);
void OneOffSeedSheetOffset(float phase, float* u, float* v);

// ---- the worship icons' seeds ----
// The player's worship icon of the seed kind (the temple's sites in slot
// order, the first that has one); null when none.
WorshipSpellIcon* FindPlayerSpellIcon(int32_t player, int32_t seedKind);

// Whether a seed taken from the icon is held in a hand (the icon's ring
// shows it full).
bool IconSeedIsHeld(const WorshipSpellIcon* icon);
