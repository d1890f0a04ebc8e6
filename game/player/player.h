// GPlayer: one god of the game. The game state holds eight records (7 is
// the neutral player); each owns its interfaces (up to 18; the slot is the
// interface index: the network slot of a human's machine, 7 for the neutral
// player, 0 otherwise) and keeps its relations, spell sources, multipliers,
// influence and defeat. Everything with an owner answers with a GPlayer.
// Contract: main (game) thread; the records are members of the game state.
// GAME STATE: every field is shared and saved (save type 99); nothing here
// knows which player is this machine's.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class Creature;
class GameStats;
class GInterface;
class GInterfaceStatus;

inline constexpr int32_t kPlayerUnused = 0;
inline constexpr int32_t kPlayerHuman = 1;
inline constexpr int32_t kPlayerComputer = 2;
inline constexpr int32_t kPlayerNeutral = 3;
inline constexpr int32_t kPlayerNameSize = 64;
inline constexpr int32_t kPlayerInterfaceSlots = 18;
inline constexpr int32_t kPlayerMultipliers = 9;
inline constexpr int32_t kPlayerSpellKinds = 42;
inline constexpr int32_t kPlayerRecords = 8;
inline constexpr int32_t kPlayerSaveType = 99;

// The colour table (ARGB) by colour index, and the names table.
uint32_t PlayerColourOfIndex(int32_t index);
const char* PlayerTableName(int32_t number);

class GPlayer : public GameThing {
 public:
  GPlayer();
  ~GPlayer() override;
  GPlayer(const GPlayer&) = delete;
  GPlayer& operator=(const GPlayer&) = delete;

  // ---- set-up ----
  void Clear();
  // Kind, number, name; makes an interface in the slot (its low byte, 0..17)
  // and initialises it for the player.
  void Init(int32_t kind, int32_t playerNumber, const char* playerName, int32_t interfaceSlot);
  // The earlier form the sessions use: Init with slot 0 (7 for the neutral).
  void Setup(int32_t newType, int32_t newNumber, const char* newName);
  // Removes the interfaces; zeroes the influence.
  void DeleteOwned();
  void ResetForNewGame();

  // ---- GameThing ----
  void Delete() override {}
  GPlayer* GetPlayer() override { return this; }
  GPlayer* AsPlayer() override { return this; }
  const char* GetDebugName() override { return "Player:"; }
  int32_t GetSaveType() override { return kPlayerSaveType; }
  int Save(GameOSFile* file) override;
  int Load(GameOSFile* file) override;
  void SaveInstanceIndex(GameOSFile* file) override;
  void AfterLoad() override {}

  // ---- statistics ----
  // The player's statistics record (owned; made by Init; null before).
  GameStats* GetGameStats() const { return stats; }
  // Makes the record when there is none (a failed allocation leaves none).
  GameStats* EnsureGameStats();

  // ---- identity ----
  int32_t GetPlayerNumber() const { return number; }
  bool IsNeutral() const { return number == 7; }
  // The first player whose names-table entry equals the text (case ignored);
  // else 7.
  static int32_t FindPlayerByName(const char* text);

  // ---- interfaces ----
  GInterface* GetInterface(int32_t slot) const;
  GInterfaceStatus* GetFirstInterfaceStatus() const;
  GInterfaceStatus* GetActiveInterfaceStatus() const;
  GInterfaceStatus* GetNextInterfaceStatus(const GInterfaceStatus* status) const;
  bool OwnsInterfaceStatus(const GInterfaceStatus* status) const;
  int32_t CountInterfaces() const;

  // ---- colour ----
  static int32_t GetPlayerColourIndex(int32_t playerNumber, int32_t landNumber);
  uint32_t GetColourValue(int32_t landNumber) const;

  // ---- relations ----
  bool IsAlliedWith(const GPlayer* other) const;
  bool IsStronglyAlliedWith(const GPlayer* other) const;
  void SetRelation(GPlayer* other, float value);
  float GetRelation(const GPlayer* other) const;

  // ---- spells ----
  void ClearSpells();
  bool IsSpellAvailable(int32_t kind) const;
  void ChangeSpellCount(int32_t kind, bool add);
  void MarkSpellGained(int32_t kind);
  bool HasEverGainedSpell(int32_t kind) const;

  // ---- the turn (every machine) ----
  // Multipliers at least 1.0 and the current ones equal to them; counts the turn.
  void ProcessTurn();

  // --- state (the kind is named `type` as the sessions read it) ---
  int32_t type = kPlayerUnused;
  int32_t number = 0;
  int32_t inGame = 0;
  uint8_t state = 0;
  char name[kPlayerNameSize] = {};
  Creature* creature = nullptr;
  bool hasCitadel = false;
  uint32_t colour = 0;
  GInterface* interfaces[kPlayerInterfaceSlots] = {};
  GameStats* stats = nullptr;
  float actionMultipliers[kPlayerMultipliers] = {};
  float baseMultipliers[kPlayerMultipliers] = {};
  float influence = 0.0f;
  float smoothedInfluence = 0.0f;
  float damageReceived[kPlayerRecords] = {};
  int32_t networkId = 0;
  int32_t powersSwitch = 0;
  int32_t allSpells = 0;
  int32_t powersFlag2 = 0;
  int32_t powersFlag3 = 0;
  int32_t defeated = 0;
  int32_t defeatHandled = 0;
  int32_t population = 0;
  float relations[kPlayerRecords] = {};
  int32_t spellSources[kPlayerSpellKinds] = {};
  uint8_t spellEverGained[kPlayerSpellKinds] = {};
  int32_t sessionResets = 0;
  int32_t turnsProcessed = 0;
};
