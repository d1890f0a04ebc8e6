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
#include <cstdio>
#include <vector>

#include "game/core/kernel/gamething.h"

class Creature;
class GameStats;
class GInterface;
class GInterfaceStatus;
class InterfaceHand;
struct TWPlayer;
class WorshipSpellIcon;

inline constexpr int32_t kPlayerUnused = 0;
inline constexpr int32_t kPlayerHuman = 1;
inline constexpr int32_t kPlayerComputer = 2;
inline constexpr int32_t kPlayerNeutral = 3;
// The name's width in wide characters, its terminator included.
inline constexpr int32_t kPlayerNameSize = 32;
inline constexpr int32_t kPlayerInterfaceSlots = 18;
inline constexpr int32_t kPlayerMultipliers = 9;
inline constexpr int32_t kPlayerSpellKinds = 42;
inline constexpr int32_t kPlayerRecords = 8;
inline constexpr int32_t kPlayerSaveType = 99;
inline constexpr int32_t kStatsHistoryBuckets = 500;
inline constexpr uint32_t kAlignmentStoreTurns = 600;
inline constexpr int32_t kPlayerDefeatedText = 4238;
// The most towns or teleport points a saved player record may name.
inline constexpr int32_t kMostPlayerListEntries = 4096;

// A statistics history: the whole game in n buckets; when they are full,
// neighbouring pairs are merged into the first half and each bucket then
// takes twice as many samples.
struct StatsHistory {
  float buckets[kStatsHistoryBuckets] = {};
  int32_t used = 0;              // n, set by the statistics
  int32_t current = 0;
  uint16_t samplesPerBucket = 1;  // s
  uint16_t samples = 0;
  void Add(float value);
};

// The per-player statistics the player turn feeds (owned by the game's
// statistics; a player without one feeds none).
struct PlayerStatistics {
  StatsHistory population;
  StatsHistory influence;
  int32_t births = 0;
  int32_t deaths = 0;
  int32_t abodes = 0;
  int32_t wonders = 0;
};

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
  // A name longer than 31 characters is cut; null keeps the name.
  void Init(int32_t kind, int32_t playerNumber, const char16_t* playerName, int32_t interfaceSlot);
  // The same with a UTF-8 name (tools and tests).
  void Init(int32_t kind, int32_t playerNumber, const char* playerName, int32_t interfaceSlot);
  // A human driven by a network player: Init(1, ...) in the network slot,
  // with the network player's id.
  // The interface keeps the network player (borrowed: the session's record
  // must outlive the game). When this machine drives that interface
  // (network slot not 0), its hand is told the network player through the
  // hand teller.
  void InitFromNetPlayer(const TWPlayer& networkPlayer, int32_t playerNumber);
  // LOCAL: the hand lives above this library; the game sets who tells the
  // hand of the interface it drives its network player (its handedness).
  // Null: nobody (tools, tests).
  using HandNetPlayerTeller = void (*)(GInterface* face, const TWPlayer& networkPlayer);
  static void SetHandNetPlayerTeller(HandNetPlayerTeller teller);
  // The game ended: nothing of the record's own to do.
  void OnGameEnd() {}
  // The earlier form the sessions use: Init with slot 0 (7 for the neutral).
  void Setup(int32_t newType, int32_t newNumber, const char* newName);
  void Setup(int32_t newType, int32_t newNumber, const char16_t* newName);
  // The name's printable ASCII letters, every other character as '?'
  // (debug texts and logs).
  void NarrowName(char* out, int32_t capacity) const;
  // Removes the interfaces; zeroes the influence.
  void DeleteOwned();
  void ResetForNewGame();

  // ---- GameThing ----
  void Delete() override {}
  // The turn's start reaches every interface (nothing to do there).
  void BeginTurn();
  GPlayer* GetPlayer() override { return this; }
  GPlayer* AsPlayer() override { return this; }
  const char* GetDebugName() override { return "Player:"; }
  int32_t GetSaveType() override { return kPlayerSaveType; }
  void Archive(GameArchive& ar) override;
  void SaveInstanceIndex(GameOSFile* file) override;
  void AfterLoad() override {}

  // ---- statistics ----
  // The player's statistics record (owned; made by Init; null before).
  GameStats* GetGameStats() const { return stats; }
  // Makes the record when there is none (a failed allocation leaves none).
  GameStats* EnsureGameStats();

  // ---- identity ----
  int32_t GetPlayerNumber() const { return number; }
  // Hands the player to its computer player (flag set: kind 2) or takes it
  // back (the kind stays); nothing without a computer player.
  void SetComputerControlled(bool flag);
  // The all-powers switch (command 58): modes 0 and 1 toggle it, mode 2 sets
  // every flag; other modes do nothing.
  void SetPowers(int32_t mode);
  // The first value of the player balance record: the alignment's rate.
  float GetAlignmentRate() const;
  // A spell's effect on a player record: only the neutral player takes it.
  float FilterSpellEffect(int32_t /*spell*/, float amount) const { return IsNeutral() ? amount : 0.0f; }
  // Every player but the neutral one passes a spell's effect on to the thing
  // the spell is bound to.
  void OnSpellEffect(GameThing* spell, const void* info);
  float GetAlignment() const { return alignment; }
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
  // Interfaces driven by a session's network player (InitFromNetPlayer: a
  // networked game binds each human player so; single player has none).
  int32_t CountNetworkInterfaces() const;
  GInterfaceStatus* GetNetworkInterfaceStatus() const;

  // Each status's leash is switched on (flag set) or off; one switched off
  // lets go of what it was attached to.
  void SetHandActive(bool flag);
  // LOCAL: the hand of this machine's interface; null when none.
  static InterfaceHand* GetLocalHand();

  // ---- colour ----
  static int32_t GetPlayerColourIndex(int32_t playerNumber, int32_t landNumber);
  uint32_t GetColourValue(int32_t landNumber) const;
  static uint32_t GetColourValueOf(int32_t playerNumber, int32_t landNumber);
  // The colour value with its alpha byte forced to 0xFF.
  uint32_t GetColour(int32_t landNumber) const { return GetColourValue(landNumber) | 0xFF000000u; }

  // ---- relations ----
  bool IsAlliedWith(const GPlayer* other) const;
  bool IsStronglyAlliedWith(const GPlayer* other) const;
  void SetRelation(GPlayer* other, float value);
  float GetRelation(const GPlayer* other) const;
  // The next of the eight players after `previous` (from the first when it is
  // null) this player is allied with; null at the end.
  GPlayer* GetNextAlly(const GPlayer* previous) const;

  // ---- spells ----
  void ClearSpells();
  bool IsSpellAvailable(int32_t kind) const;
  void ChangeSpellCount(int32_t kind, bool add);
  void MarkSpellGained(int32_t kind);
  bool HasEverGainedSpell(int32_t kind) const;

  // The reward spell: the good table for a good alignment, the evil one for
  // an evil one, a synchronised draw at exactly 0; the first row allowed on
  // the land whose spell the player lacks; 0 when none.
  int32_t ChooseRewardSpell(int32_t landNumber) const;

  // ---- the temple's spell icons (all six sites, site by site; 0 or null
  // without icons) ----
  bool CanReleaseByGesture(GInterfaceStatus* status) const;
  float GetMaxSpellChargeFor(GInterfaceStatus* status) const;
  bool IsAnySpellCharging() const;
  bool IsSpellCharging(int32_t spell) const;
  int32_t ReleaseStatus(GInterfaceStatus* status) const;
  // Command 30: stops the strongest icon charging for the status.
  int32_t StopStrongestChargingFor(GInterfaceStatus* status) const;
  WorshipSpellIcon* FindUsableIcon(GInterfaceStatus* status, int32_t spell) const;
  bool CanCastIconSpell(GInterfaceStatus* status, int32_t spell) const;
  bool CanCastGestureSpell(GInterfaceStatus* status) const;
  int32_t CastGestureSpell(GInterfaceStatus* status) const;
  int32_t CastIconSpell(GInterfaceStatus* status, int32_t spell) const;
  bool CanOpenIconSelection(GInterfaceStatus* status, int32_t value) const;
  int32_t CountLinkedWorshipThings() const;

  // ---- towns and teleport points (GAME STATE) ----
  // The towns that worship the player, in the order they joined. The town
  // calls these when it changes player; a town listed twice is not added again.
  void AddTown(GameThing* town);
  void RemoveTown(GameThing* town);
  // The first town for null, else the one after `previous` (null at the end
  // or when `previous` is not the player's).
  GameThing* GetNextTown(const GameThing* previous) const;
  int32_t CountTowns() const { return static_cast<int32_t>(townList.size()); }
  // The town changes allegiance to this player (nothing when it is ours).
  void TakeOverTown(GameThing* town);
  // Kind 7: the player's kind-7 things in every town of the game; another
  // kind: the sum of the player's towns' counts of it.
  int32_t CountBuildingsOfKind(int32_t kind) const;
  // The player's towns' counts of the 13 kinds but 7, plus the player's
  // kind-7 things in the other towns of the game.
  int32_t CountAllBuildings() const;
  // The share (0..1) of the player's towns' villagers whose kind code is not
  // 1; 0 with none.
  float GetDwellerShare() const;
  // The player's part of the map set-up file.
  void WriteSetupText(std::FILE* file) const;
  // The town whose cell is nearest the cell (the first of equals); null
  // without towns.
  GameThing* FindNearestTown(int32_t cellX, int32_t cellZ) const;
  // A new teleport point goes to the head of the list.
  void AddTeleport(GameThing* point);
  void RemoveTeleport(GameThing* point);
  GameThing* GetNextTeleport(const GameThing* previous) const;
  int32_t CountTeleports() const { return static_cast<int32_t>(teleportList.size()); }
  // The point nearest `from` when the nearest distances to `from` and to `to`
  // (both starting at `limit`) add up to less than `limit`; else null.
  GameThing* FindTeleportShortcut(const MapCoords& from, const MapCoords& to, float limit) const;

  // Each town's refresh after the map set-up files are read, in list order.
  void RefreshTownsAfterSetUp();
  // LOCAL, once a frame: each town's drawing step; the computer players
  // draw nothing.
  void DrawTowns();
  static void DrawComputerPlayers() {}
  int32_t GetPopulation() const { return population; }
  // The creature, then each town's totem statue is refreshed.
  void SetCreature(Creature* newCreature);
  // The creature kind's totem mesh; 250 without a creature.
  int32_t GetCreatureTotemMesh() const;

  // ---- influence everywhere (GAME STATE) ----
  // The player has influence at every position, whatever its temple and rings.
  void SetInfluenceEverywhere(bool on) { influenceEverywhere = on ? 1 : 0; }
  bool HasInfluenceEverywhere() const { return influenceEverywhere != 0; }

  // ---- the turn (every machine) ----
  // Every player's turn, the defeat check and its announcement (networked or
  // skirmish games), then the land's mood at the local hand.
  static void ProcessAllPlayers();
  // The temple, population, statistics, alignment, computer player,
  // multipliers (at least 1.0, the current ones equal to them) and influence.
  void ProcessTurn();
  float UpdateInfluence();

  // ---- influence measures ----
  float GetInfluenceShare() const;
  static float GetTotalInfluence();
  float GetInfluenceRatio() const;
  float GetPopulationRate() const;
  // The statistics record's counters (the game's `GameStats` when no
  // per-player statistics are attached); 0 without either.
  int32_t GetBirths() const;
  int32_t GetDeaths() const;
  int32_t GetAbodes() const;
  int32_t GetWonders() const;
  // How much the other player threatens this one (the computer player's).
  float RateRival(const GPlayer& other) const;
  // The point of this player's influence nearest the position: the position
  // itself inside it, else the rim of the nearest temple or town.
  bool FindNearestInfluencePoint(const MapCoords& position, MapCoords* out) const;
  // Where the player is: its temple heart, else its active computer
  // player's hand, else its active status's hand.
  MapCoords GetHomePosition() const;
  static void LinkTownsToTemples();
  static void UpdateTemplesWorship();
  static void UpdateTemplesSites();

  // ---- the alignment kept across games (LOCAL: the profile) ----
  void StoreAlignmentInProfile(uint32_t turn);
  void LoadAlignmentFromProfile();

  // --- state (the kind is named `type` as the sessions read it) ---
  int32_t type = kPlayerUnused;
  int32_t number = 0;
  int32_t inGame = 0;
  uint8_t state = 0;
  // Zero-terminated wide characters (saved as 32 of 2 bytes).
  char16_t name[kPlayerNameSize] = {};
  Creature* creature = nullptr;
  // Whether the player's temple stood at the last players' step (and after
  // the land's set-up): the defeat step compares it with the temple now.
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
  // The wind-resistance switch scripts set (SET_PLAYER_WIND_RESISTANCE); saved.
  int32_t windResistance = 0;
  // The player's last cast (its turn, magic type and place; 0 and none
  // before the first); saved.
  uint32_t lastCastTurn = 0;
  int32_t lastCastType = 0;
  MapCoords lastCastAt;
  int32_t spellSources[kPlayerSpellKinds] = {};
  uint8_t spellEverGained[kPlayerSpellKinds] = {};
  int32_t sessionResets = 0;
  int32_t turnsProcessed = 0;
  // The alignment value (-1 evil .. 1 good); saved in the alignment record.
  float alignment = 0.0f;
  // The deeds' change still to apply in the player's next turn; saved in the
  // alignment record.
  float alignmentPending = 0.0f;
  uint32_t lastAlignmentStore = 0;
  PlayerStatistics* statistics = nullptr;
  int32_t influenceEverywhere = 0;
  // Weak references: the towns and points are their own subsystems' things
  // and take themselves out of the lists before they go.
  std::vector<GameThing*> townList;
  std::vector<GameThing*> teleportList;
};
