// What the player records, the player turn, the computer's hand actions and
// chat ask of the subsystems around them that keep their own state: the
// temple, towns, creatures, spells, the statistics, the computer player, the
// profile store and the screens that announce the end of a game. One record
// is in force (SetPlayerNeighbours); its defaults are the stand-ins used
// until those subsystems land (docs/ARCHITECTURE.md lists each one).
// Contract: main (game) thread. The queries and world changes are GAME STATE
// (answered alike on every machine); the announcement, guidance, debug-page,
// mood and profile calls are LOCAL display or settings and change nothing
// shared.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;
struct GameStatsSnapshot;
class GInterface;
class GInterfaceStatus;
class GPlayer;
class InterfaceHand;
class Object;
class WorshipSpellIcon;

// A temple or a town as the influence measures read it.
struct InfluenceSource {
  MapCoords position;
  float radius = 0.0f;
};

// The end-game box's fields (outcome 1: the local player is out while the
// others play on; 2: it has won; 3: it is out and the game is over).
struct EndGameBoxFields {
  int32_t outcome = 0;
  int32_t localPlayer = 0;
  int32_t internetGame = 0;
  int32_t localNetworkFlag = 0;
  int32_t othersStillPlaying = 0;
  // The statistics snapshot taken for the box (the statistics' own record).
  const GameStatsSnapshot* snapshot = nullptr;
};

class PlayerNeighbours {
 public:
  virtual ~PlayerNeighbours() = default;

  // ---- the temple (no temple subsystem yet: every player keeps one it
  // never had, so nobody is defeated for losing it; it has no heart, no
  // radius and no turn) ----
  virtual bool HasTemple(const GPlayer& /*player*/) { return true; }
  // False when the player's temple or its heart does not exist.
  virtual bool TempleInfluence(const GPlayer& /*player*/, InfluenceSource* /*out*/) { return false; }
  virtual void TempleTurn(GPlayer& /*player*/) {}
  virtual void UpdateTempleWorship(GPlayer& /*player*/) {}
  virtual void UpdateTempleSites(GPlayer& /*player*/) {}
  // Links every town of the player that has no worship site to its temple.
  virtual void AttachUnlinkedTowns(GPlayer& /*player*/) {}
  // The all-powers switch reaches each worship site of the player's temple.
  virtual void TellTempleSitesPowers(GPlayer& /*player*/, bool /*on*/) {}
  // A spell's effect on a player reaches the thing the spell is bound to
  // (none while no spell exists).
  virtual void PassSpellEffectToBoundThing(GameThing* /*spell*/, const void* /*info*/) {}
  // Each worship site of the player's temple refreshes its offered spells.
  virtual void RefreshTempleSiteSpells(GPlayer& /*player*/) {}

  // ---- the player's towns, in list order (none yet) ----
  virtual int32_t TownCount(const GPlayer& /*player*/) { return 0; }
  virtual bool TownInfluence(const GPlayer& /*player*/, int32_t /*town*/, InfluenceSource* /*out*/) { return false; }
  virtual void TownStatisticsStep(GPlayer& /*player*/, int32_t /*town*/) {}
  // The town's two villager counts.
  virtual void TownVillagers(const GPlayer& /*player*/, int32_t /*town*/, int32_t* first, int32_t* second) {
    *first = *second = 0;
  }
  // The smallest distance from the point to any building of the player's
  // towns; a negative value when there is none.
  virtual float NearestTownBuilding(const GPlayer& /*player*/, const MapCoords& /*from*/) { return -1.0f; }

  // ---- the temple's worship sites (6) and their spell icons (none yet) ----
  virtual int32_t TempleIconCount(const GPlayer& /*player*/, int32_t /*site*/) { return 0; }
  virtual WorshipSpellIcon* TempleIcon(const GPlayer& /*player*/, int32_t /*site*/, int32_t /*index*/) {
    return nullptr;
  }
  virtual int32_t TempleSiteValue(const GPlayer& /*player*/, int32_t /*site*/) { return 0; }
  virtual int32_t TempleSiteLinkedCount(const GPlayer& /*player*/, int32_t /*site*/) { return 0; }
  virtual bool IconChargingFor(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) { return false; }
  virtual float IconChargeFor(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) { return 0.0f; }
  virtual float IconCharge(WorshipSpellIcon* /*icon*/) { return 0.0f; }
  virtual int32_t IconMainSpell(WorshipSpellIcon* /*icon*/) { return -1; }
  virtual void IconStopCharging(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) {}
  // CanBeUsedBy (status, -1, 1).
  virtual bool IconUsableBy(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) { return false; }
  virtual bool IconActive(WorshipSpellIcon* /*icon*/) { return false; }
  virtual int32_t IconLinkedSeedValue(WorshipSpellIcon* /*icon*/) { return -1; }
  // The status's hand casts the icon's spell; the icon's answer.
  virtual int32_t UseIcon(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) { return 0; }
  // The temple's set-up text: its heart, then every other part.
  virtual void WriteTempleSetupText(const GPlayer& /*player*/, std::FILE* /*file*/) {}

  // ---- the game's towns (towns not built: none) ----
  // The towns of the whole game, in the game's order; null at the end.
  virtual GameThing* NextGameTown(GameThing* /*previous*/) { return nullptr; }
  // The town's count of one building kind (0..12).
  virtual int32_t TownBuildingCount(GameThing* /*town*/, int32_t /*kind*/) { return 0; }
  // The town's things of building kind 7 that belong to the player.
  virtual int32_t TownKindSevenOwnedBy(GameThing* /*town*/, const GPlayer& /*player*/) { return 0; }
  // The villagers of the town's buildings and its own list: all of them, and
  // those whose villager record's kind code is not 1.
  virtual void TownDwellers(GameThing* /*town*/, int32_t* all, int32_t* notKindOne) { *all = *notKindOne = 0; }
  virtual int32_t TownPopulationOf(GameThing* /*town*/) { return 0; }
  virtual GameThing* TownCentreBuilding(GameThing* /*town*/) { return nullptr; }
  virtual void SetTownTotemTargetHeight(GameThing* /*town*/, float /*height*/) {}
  // The town drops its old player and joins the new one (lists and spell
  // sources). Towns not built: only the two lists change.
  virtual void MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner);
  virtual int32_t TownNumber(GameThing* /*town*/) { return 0; }
  virtual void WriteTownSetupText(GameThing* /*town*/, std::FILE* /*file*/) {}
  // The statistics' counter of population gained with towns.
  virtual void AddPopulationGainedWithTowns(GPlayer& /*player*/, int32_t /*population*/) {}
  // The game object's redraw flags and the influence rings' update.
  virtual void SetGameRedrawFlag(uint32_t /*flag*/) {}
  virtual void RequestInfluenceRingUpdate() {}
  // LOCAL: a sample of the game's sound bank, default play options.
  virtual void PlayGameSample(int32_t /*sample*/) {}

  // ---- the reward table (good or evil, 30 rows) ----
  // The row's spell when the row is allowed on the land; -1 otherwise.
  virtual int32_t RewardRowSpell(bool /*good*/, int32_t /*row*/, int32_t /*land*/) { return -1; }

  // ---- the leash of an interface status (none yet) ----
  virtual bool HasLeash(GInterfaceStatus* /*status*/) { return false; }
  virtual void SetLeashOff(GInterfaceStatus* /*status*/, bool /*off*/) {}
  virtual void ClearLeashAttached(GInterfaceStatus* /*status*/) {}
  // A leash attached with no leashed thing lets go of the player's creature.
  virtual void ReleaseEmptyLeash(GInterfaceStatus* /*status*/) {}
  // The thing the status's leash holds (null: nothing leashed).
  virtual Object* LeashedThing(GInterfaceStatus* /*status*/) { return nullptr; }
  // A villager's cry when picked up: -1 when it cannot cry out, 0 for the
  // first voice, 1 for the second, 2 for any other (villagers not built: -1).
  virtual int32_t VillagerCryVoice(Object* /*villager*/) { return -1; }
  // LOCAL: the hand beside this machine's controller (game/control); null:
  // none.
  virtual InterfaceHand* LocalHand() { return nullptr; }

  // ---- a town of the player's lists (towns not built: nothing) ----
  virtual void RefreshTown(GameThing* /*town*/) {}
  virtual void DrawTown(GameThing* /*town*/) {}
  virtual void RefreshTownTotem(GameThing* /*town*/) {}

  // ---- the creature ----
  virtual void RemoveCreature(GPlayer& /*player*/) {}
  // The totem-statue mesh of the creature's kind.
  virtual int32_t CreatureTotemMesh(Creature* /*creature*/) { return 250; }
  // The creature hears a chat line from a speaker; its chat display time
  // gains 3 seconds. Flags 4: the line is the speaker's own. A typed line
  // comes as its text (phrase -1); a canned phrase as its number 0..50 and no
  // text: its words are each machine's language text, so what the creature
  // keeps is the number and only its display reads the words.
  virtual void CreatureHearsChat(GPlayer& /*player*/, const char16_t* /*text*/, int32_t /*phrase*/,
                                 const char16_t* /*speaker*/, int32_t /*flags*/) {}

  // ---- the player's other turn steps ----
  virtual void UpdateTeleports(GPlayer& /*player*/) {}
  virtual void AlignmentTurn(GPlayer& /*player*/) {}
  virtual void ComputerPlayerThink(GPlayer& /*player*/) {}
  virtual bool ComputerPlayerActive(const GPlayer& /*player*/) { return false; }
  virtual void SwitchOffComputerPlayer(GPlayer& /*player*/) {}
  // The player's computer player: made by `GPlayer::Init` when it has none
  // (thinking time 90, 30 and 50), reset for a new land, removed with the
  // record's owned parts.
  virtual void CreateComputerPlayer(GPlayer& /*player*/) {}
  virtual void ResetComputerPlayer(GPlayer& /*player*/) {}
  virtual void RemoveComputerPlayer(GPlayer& /*player*/) {}
  // Stores the computer player's active flag; false when the player has no
  // computer player (none yet).
  virtual bool SetComputerPlayerActive(GPlayer& /*player*/, bool /*active*/) { return false; }
  virtual TW3DVector ComputerPlayerHand(const GPlayer& /*player*/) { return {}; }
  virtual void WriteComputerPlayerSetupText(const GPlayer& /*player*/, std::FILE* /*file*/) {}
  // LOCAL: the computer player's marker flag (its hand's marker is drawn).
  virtual bool ComputerPlayerShowsMarker(const GPlayer& /*player*/) { return false; }
  // The summed strength of the influence-giving things the player owns.
  virtual float OwnedThingsInfluence(const GPlayer& /*player*/) { return 0.0f; }
  virtual int32_t VillagersCreated() { return 0; }

  // ---- the statistics ----
  // Ranks the player out in the game statistics (`GameStats::RecordDefeat`
  // with no leaving flag).
  virtual void RecordPlayerOut(GPlayer& player);
  virtual void TrackPopulation(GPlayer& /*player*/, int32_t /*first*/, int32_t /*second*/) {}

  // ---- LOCAL: announcements, guidance, debug pages, the land's mood ----
  virtual bool IsInternetGame() { return false; }
  virtual int32_t LocalNetworkEndFlag() { return 0; }
  virtual bool EndGameBoxShown() { return false; }
  // The front end's setup box stack drops its top box before the end-game
  // box shows.
  virtual void PopSetupBox() {}
  virtual void ShowEndGameBox(const EndGameBoxFields& /*fields*/) {}
  virtual void ShowPlayerDefeatedMessage(const GPlayer& /*defeated*/) {}
  virtual void NotePlayerToGuidance(const GPlayer& /*player*/) {}
  virtual void DebugPage(int32_t /*page*/, const char* /*line*/) {}
  // The player whose influence holds the point (GetDominantPlayer).
  virtual int32_t DominantPlayerAt(const MapCoords& point);
  virtual void SetLandAlignmentMood(float /*mood*/) {}
  // A language text line spoken as a multiplayer phrase by the local
  // status's guidance.
  virtual void SpeakMultiplayerPhrase(int32_t /*text*/) {}

  // ---- LOCAL: the current profile's typed values (the profile store) ----
  virtual bool ReadProfileDouble(const char* name, double* value);
  virtual void WriteProfileDouble(const char* name, double value);
};

// Never null: the defaults when none is installed.
PlayerNeighbours& ThePlayerNeighbours();
void SetPlayerNeighbours(PlayerNeighbours* neighbours);
