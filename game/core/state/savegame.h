// The saved-game file: its header, the load-attempt word, the write through
// a temporary file, and loading with the game reset in between.
//
// File layout (little-endian; every byte after the first word through the
// stream's guarded fields): uint32 load-attempt word (1 while written, 0
// when complete, raised by 1 before every load; a file at 2 or more is
// refused) | counted header text "$Revision: <format> $" | counted landscape
// name | the game's record (GameState's body), which carries every other
// record. The header's number is the file's format version
// (game/core/kernel/gamearchive.h): files written before the version was
// checked carry 183, the oldest format, and load; a load refuses a file of
// a format it does not read (older than 183, newer than this program's, or
// a header that names none) before it touches the game, and says so.
//
// Saving writes "<path>.tmp", puts it on the disk and renames it over the
// old file in one step: a failed or interrupted save leaves the previous
// file as it was (and says so). Loading first reads the whole file and
// checks it before the running game is touched; a file refused while the
// world is rebuilt puts the game that ran back as it was (from a save made
// just before) and says why in its result (a load writes no diagnostics of
// its own: the caller tells what follows).
// Contract: main (game) thread, between turns. GAME STATE: a load changes
// the shared world; a networked game loads only what every machine loads.
#pragma once

#include <cstdint>
#include <string>

class GameState;

inline constexpr int32_t kContinueSlot = 20;
inline constexpr int32_t kFirstAutosaveSlot = 15;
// The header text of a format version ("$Revision: 184 $").
std::string SaveHeaderText(int32_t formatVersion);
// The format a header text names; -1 when it names none.
int32_t SaveFormatOfHeader(const char* text);
// The language text the player sees when a save failed and the previous
// file was kept.
inline constexpr int32_t kSaveFailedText = 3484;

struct SaveGameResult {
  bool ok = false;
  std::string error;  // empty when ok
  // A refused load: what was wrong ("The saved game <path> cannot be
  // loaded: why" or "... is damaged (why)") without what happens next, for
  // callers that go on otherwise than with the running game.
  std::string refusal;
};

SaveGameResult SaveGameFile(GameState& game, const char* path);
SaveGameResult LoadGameFile(GameState& game, const char* path);

// The load-attempt word of a file (-1 when it cannot be read).
int64_t ReadLoadAttemptWord(const char* path);
// A file that exists, opens and carries the header (not its world).
bool IsSavedGameFile(const char* path);

// The save slots' folder (the profile's saved-games folder, which the game
// sets from its player folders; "Saves" of the data folder until then) and
// a slot's file "<folder>\<n>\<n>.sav". The land-transition and autosave
// slots 14 to 18 are written one level deeper, in the land's folder
// ("<folder>\16\3\16.sav" for slot 16 on land 3): give the land for them.
void SetSaveGameFolder(const std::string& folder);
const std::string& SaveGameFolder();
std::string SaveSlotPath(int32_t slot, int32_t land = 0);
// A slot's folder for writing; MakeSaveSlotFolder also creates it (and the
// save folder) when missing.
std::string SaveSlotFolder(int32_t slot, int32_t land = 0);
void MakeSaveSlotFolder(int32_t slot, int32_t land = 0);
// Makes the profile tree's folders a save relies on when they are missing
// (the save folder and the continue slot's folder). Every save makes them
// as it starts, before its file opens.
void MakeProfileFolders();
// What a slot save adds beside the game file (the slot's description and
// pictures): asked after the slot's folder is made, before the game file
// is written. LOCAL-ONLY: it must not change what is saved. Null (the
// default, as in headless games): the game file alone.
class SaveSlotExtras {
 public:
  virtual ~SaveSlotExtras() = default;
  virtual void BeforeSlotSave(GameState& game, int32_t slot, const std::string& folder) = 0;
};
void SetSaveSlotExtras(SaveSlotExtras* extras);
// Saves into the slot's folder for the game's land; the result says whether
// the game file was written (a failed slot save is never reported as done).
SaveGameResult SaveToSlot(GameState& game, int32_t slot);

// The banner shown while a game saves or loads: the display draws it once
// and presents it at once when the call starts, and takes it away when the
// call ends. Contract: main thread; LOCAL-ONLY, it never feeds game state.
// `darken` is false for the autosave slots (15 to 17), whose save should
// not dim the game. Null (the default): no banner, as in headless games.
class SaveLoadBanner {
 public:
  virtual ~SaveLoadBanner() = default;
  virtual void Show(bool saving, bool darken) = 0;
  virtual void Hide() = 0;
};
void SetSaveLoadBanner(SaveLoadBanner* banner);
// While suppressed (as the network debug saves are) no banner is shown.
void SetSaveLoadBannerSuppressed(bool suppressed);

// Called once a load's world is read, before the things' AfterLoad (tests
// read the file's load-attempt word here); null for none.
using LoadObserver = void (*)(const char* path, void* context);
void SetLoadObserver(LoadObserver observer, void* context);

// What a save tells the local game, through one observer. LOCAL-ONLY: the
// observer must not change what is saved (and is never asked to). Events:
// - Started: after the banner, before the file opens (the local game
//   readies its camera and stops the force effects);
// - Ended: a save that opened its file ends, whatever its outcome (the
//   local game drops the input that waited while it ran);
// - Failed: after Ended, when the writes failed or the file could not
//   replace the old one and the previous file is kept (the local game tells
//   the player, text kSaveFailedText).
// Null (the default, as in headless games): nobody is told.
enum class SaveEvent { Started, Ended, Failed };
using SaveObserver = void (*)(SaveEvent event, void* context);
void SetSaveObserver(SaveObserver observer, void* context);
