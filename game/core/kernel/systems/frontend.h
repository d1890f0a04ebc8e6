// The front end of this machine: its boxes and messages at a game's end,
// the current profile's values, the network session and the program's
// version and clock as the online report reads them.
// Contract: main (game) thread. LOCAL: it never feeds game state. Headless
// the game state installs NoFrontEnd (explicitly none).
#pragma once

#include <cstdint>
#include <string>

struct GameStatsSnapshot;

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
class GPlayer;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // ---- LOCAL: announcements, guidance, debug pages, the land's mood ----
  virtual bool IsInternetGame() = 0;

  virtual int32_t LocalNetworkEndFlag() = 0;

  virtual bool EndGameBoxShown() = 0;

  // The front end's setup box stack drops its top box before the end-game
  // box shows.
  virtual void PopSetupBox() = 0;

  virtual void ShowEndGameBox(const EndGameBoxFields& fields) = 0;

  virtual void ShowPlayerDefeatedMessage(const GPlayer& defeated) = 0;

  // ---- LOCAL: the current profile's typed values (the profile store) ----
  virtual bool ReadProfileDouble(const char* name, double* value) = 0;

  virtual void WriteProfileDouble(const char* name, double value) = 0;

  // LOCAL values: seconds since 1970, the last measured frame rate.
  virtual uint32_t WallClockSeconds() = 0;

  virtual uint32_t ScriptInstructionCount() = 0;

  // The network session: whether one exists, its game data as text (empty:
  // none), and a slot's four members' (user id, clan id).
  virtual bool HasNetworkSession() = 0;

  virtual const char* SessionGameData() = 0;

  virtual void SessionSlotMembers(int32_t slot, int32_t userIds[4], int32_t clanIds[4]) = 0;

  // The program's version (major, minor, checksum); false when not found.
  virtual bool ProgramVersion(int32_t* major, int32_t* minor, int32_t* checksum) = 0;
  // The language is an Asian one (taller help text).
  virtual bool AsianLanguage() = 0;

  // ---- LOCAL: the player's profile folder and the developer's pages ----
  // The current profile's folder ("Profiles\\<key>"; empty: no profile, so
  // nothing is written there).
  virtual std::string ProfileFolder() { return {}; }
  // A line printed on a page of the debug text overlay (drawn only while
  // that page is on).
  virtual void PrintOnDebugPage(int32_t /*page*/, const char* /*line*/) {}
  // This machine's words for a language text (empty: none).
  virtual std::u16string LanguageText(int32_t /*number*/) { return {}; }
  // The name of the player profile in use (empty: none), which a creature's
  // mind file records.
  virtual std::u16string ProfileName() { return {}; }
  // The name of the creature record the profile in use keeps (empty: the
  // profile keeps none), which names the player's creature mind file.
  virtual std::u16string ProfileCreatureName() { return {}; }
};
