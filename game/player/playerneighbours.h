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

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;
struct GameStatsSnapshot;
class GInterfaceStatus;
class GPlayer;
class Object;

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

  // ---- a town of the player's lists (towns not built: nothing) ----
  virtual void RefreshTown(GameThing* /*town*/) {}
  virtual void DrawTown(GameThing* /*town*/) {}
  virtual void RefreshTownTotem(GameThing* /*town*/) {}

  // ---- the creature ----
  virtual void RemoveCreature(GPlayer& /*player*/) {}
  // The totem-statue mesh of the creature's kind.
  virtual int32_t CreatureTotemMesh(Creature* /*creature*/) { return 250; }
  // The creature hears a chat line from a speaker; its chat display time
  // gains 3 seconds. Flags 4: the line is the speaker's own.
  virtual void CreatureHearsChat(GPlayer& /*player*/, const char16_t* /*text*/, const char16_t* /*speaker*/,
                                 int32_t /*flags*/) {}

  // ---- the player's other turn steps ----
  virtual void UpdateTeleports(GPlayer& /*player*/) {}
  virtual void AlignmentTurn(GPlayer& /*player*/) {}
  virtual void ComputerPlayerThink(GPlayer& /*player*/) {}
  virtual bool ComputerPlayerActive(const GPlayer& /*player*/) { return false; }
  virtual void SwitchOffComputerPlayer(GPlayer& /*player*/) {}
  // Stores the computer player's active flag; false when the player has no
  // computer player (none yet).
  virtual bool SetComputerPlayerActive(GPlayer& /*player*/, bool /*active*/) { return false; }
  virtual TW3DVector ComputerPlayerHand(const GPlayer& /*player*/) { return {}; }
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
