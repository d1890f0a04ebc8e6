#include "game/core/state/savegame.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"

namespace {

std::string g_saveFolder = "Saves";
LoadObserver g_loadObserver = nullptr;
SaveLoadBanner* g_banner = nullptr;
bool g_bannerSuppressed = false;
int32_t g_slotUnderWay = -1;  // the slot SaveToSlot is writing, else -1
SaveSlotExtras* g_slotExtras = nullptr;

// The banner for the length of one save or load.
class BannerScope {
 public:
  explicit BannerScope(bool saving) : banner_(g_bannerSuppressed ? nullptr : g_banner) {
    const bool autosave = g_slotUnderWay >= kFirstAutosaveSlot && g_slotUnderWay < kFirstAutosaveSlot + 3;
    if (banner_ != nullptr) banner_->Show(saving, !autosave);
  }
  ~BannerScope() {
    if (banner_ != nullptr) banner_->Hide();
  }
  BannerScope(const BannerScope&) = delete;
  BannerScope& operator=(const BannerScope&) = delete;

 private:
  SaveLoadBanner* banner_;
};
void* g_loadObserverContext = nullptr;
SaveObserver g_saveObserver = nullptr;
void* g_saveObserverContext = nullptr;

void TellSave(SaveEvent event) {
  if (g_saveObserver != nullptr) g_saveObserver(event, g_saveObserverContext);
}

// Larger files are not saved games of this program.
constexpr uint64_t kMaxSaveFileBytes = 512ull * 1024 * 1024;
constexpr uint32_t kHeaderCapacity = 256;

bool SetWord(const char* path, uint32_t word) {
  platform::FileHandle h = platform::FileOpen(path, platform::FileAccess::ReadWrite,
                                              platform::FileCreation::OpenExisting);
  if (h == nullptr) return false;
  const uint8_t b[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                        static_cast<uint8_t>(word >> 24)};
  uint32_t done = 0;
  const bool ok = platform::FileWrite(h, b, 4, &done) && done == 4 && platform::FileFlush(h);
  return platform::FileClose(h) && ok;
}

uint32_t WordOf(const std::vector<uint8_t>& image) {
  return static_cast<uint32_t>(image[0]) | (static_cast<uint32_t>(image[1]) << 8) |
         (static_cast<uint32_t>(image[2]) << 16) | (static_cast<uint32_t>(image[3]) << 24);
}

// A landscape name from a file names a file of the game's own folders:
// relative, no parent steps, plain characters.
bool IsSafeLandName(const char* name) {
  if (name[0] == '/' || name[0] == '\\') return false;
  for (const char* c = name; *c != 0; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
                       u == '-' || u == '.' || u == ' ' || u == '\\' || u == '/';
    if (!plain) return false;
    if (u == '.' && c[1] == '.') return false;
  }
  return true;
}

// The header: the revision text (the format version) and the landscape name.
void WriteHeader(GameOSFile& file, const GameState& game) {
  file.SaveCountedText(SaveHeaderText(kSaveFormatCurrent).c_str());
  file.SaveCountedText(game.landscapeFile);
}

// Reads the header and gives the stream the file's format; a format this
// program does not read refuses the file, naming the format.
bool ReadHeader(GameOSFile& file, char* landName) {
  char revision[kHeaderCapacity];
  if (!file.LoadCountedText(revision, kHeaderCapacity, "the header text")) return false;
  const int32_t format = SaveFormatOfHeader(revision);
  char why[200];
  if (format < 0) {
    std::snprintf(why, sizeof why, "its header \"%.40s\" names no format of this game's saved games", revision);
    file.Fail(why);
    return false;
  }
  if (format < kSaveFormatOldest || format > kSaveFormatCurrent) {
    std::snprintf(why, sizeof why, "it is of save format %d, and this game reads formats %d to %d%s", format,
                  kSaveFormatOldest, kSaveFormatCurrent,
                  format > kSaveFormatCurrent ? " (it was written by a newer game)" : "");
    file.Fail(why);
    return false;
  }
  file.formatVersion = format;
  return file.LoadCountedText(landName, kHeaderCapacity, "the landscape name");
}

// Writes the game's records after the header into `file`.
void WriteWorld(GameOSFile& file, GameState& game) {
  WriteHeader(file, game);
  file.things.push_back(&game);
  game.Save(&file);
}

// Reads the records into the (reset) game; false with the reason in `file`.
bool ReadWorld(GameOSFile& file, GameState& game) {
  char landName[kHeaderCapacity];
  if (!ReadHeader(file, landName)) return false;
  GameThing* root = file.ReadObject();
  if (GameOSFile::readOk == 0) return false;
  if (root != &game) {
    file.Fail("the file's first record is not the game");
    return false;
  }
  if (file.ImagePosition() != file.ImageSize()) {
    file.Fail("bytes follow the game's record");
    return false;
  }
  return true;
}

// The running game as bytes of a save (no file): kept while a load runs.
bool KeepRunningGame(GameState& game, std::vector<uint8_t>* out, const std::string& scriptPath) {
  GameOSFile file;
  GameOSFile::BeginSave();
  file.StartMemoryOnly();
  game.scriptStatePath = scriptPath;
  WriteWorld(file, game);
  game.scriptStatePath.clear();
  if (GameOSFile::writeOk == 0) return false;
  *out = file.TakeBuffer();
  return true;
}

// False (with the reason) when the kept game could not be read back.
bool Restore(GameState& game, std::vector<uint8_t> image, const std::string& scriptPath, std::string* why) {
  game.ResetForLoad();
  GameOSFile file;
  file.ReadFromImage(std::move(image), 0);
  GameOSFile::BeginLoad();
  game.scriptStatePath = scriptPath;
  const bool ok = ReadWorld(file, game);
  if (ok) {
    file.FixUpAfterLoad();
    game.AfterLoad();
  } else {
    *why = file.LastError().empty() ? "its image ends early" : file.LastError();
    DebugPrintf("The running game could not be put back: %s\n", why->c_str());
  }
  game.scriptStatePath.clear();
  return ok;
}

}  // namespace

std::string SaveHeaderText(int32_t formatVersion) { return "$Revision: " + std::to_string(formatVersion) + " $"; }

int32_t SaveFormatOfHeader(const char* text) {
  constexpr char kLead[] = "$Revision: ";
  constexpr size_t kLeadLength = sizeof kLead - 1;
  if (std::strncmp(text, kLead, kLeadLength) != 0) return -1;
  const char* digits = text + kLeadLength;
  int64_t n = 0;
  const char* c = digits;
  for (; *c >= '0' && *c <= '9' && c - digits < 9; ++c) n = n * 10 + (*c - '0');
  if (c == digits || std::strcmp(c, " $") != 0) return -1;
  return static_cast<int32_t>(n);
}

void SetSaveGameFolder(const std::string& folder) { g_saveFolder = folder; }
const std::string& SaveGameFolder() { return g_saveFolder; }

namespace {

bool LandLevel(int32_t slot) { return slot >= 14 && slot <= 18; }

}  // namespace

std::string SaveSlotFolder(int32_t slot, int32_t land) {
  std::string folder = g_saveFolder + "\\" + std::to_string(slot);
  if (LandLevel(slot)) folder += "\\" + std::to_string(land);
  return folder;
}

std::string SaveSlotPath(int32_t slot, int32_t land) {
  return SaveSlotFolder(slot, land) + "\\" + std::to_string(slot) + ".sav";
}

void MakeSaveSlotFolder(int32_t slot, int32_t land) {
  // Every level of the save folder (the profile's folders may not be made yet).
  for (size_t at = g_saveFolder.find_first_of("\\/", 1); at != std::string::npos;
       at = g_saveFolder.find_first_of("\\/", at + 1))
    platform::DirectoryCreate(g_saveFolder.substr(0, at).c_str());
  platform::DirectoryCreate(g_saveFolder.c_str());
  platform::DirectoryCreate((g_saveFolder + "\\" + std::to_string(slot)).c_str());
  if (LandLevel(slot)) platform::DirectoryCreate(SaveSlotFolder(slot, land).c_str());
}

void MakeProfileFolders() { MakeSaveSlotFolder(kContinueSlot); }

void SetSaveSlotExtras(SaveSlotExtras* extras) { g_slotExtras = extras; }

SaveGameResult SaveToSlot(GameState& game, int32_t slot) {
  const GameWorldScope bound(game.World());
  const int32_t land = game.LandNumber();
  MakeSaveSlotFolder(slot, land);
  if (g_slotExtras != nullptr) g_slotExtras->BeforeSlotSave(game, slot, SaveSlotFolder(slot, land));
  g_slotUnderWay = slot;
  SaveGameResult result = SaveGameFile(game, SaveSlotPath(slot, land).c_str());
  g_slotUnderWay = -1;
  if (!result.ok) DebugPrintf("Slot %d was not saved: %s\n", slot, result.error.c_str());
  return result;
}

void SetSaveLoadBanner(SaveLoadBanner* banner) { g_banner = banner; }
void SetSaveLoadBannerSuppressed(bool suppressed) { g_bannerSuppressed = suppressed; }

void SetSaveObserver(SaveObserver observer, void* context) {
  g_saveObserver = observer;
  g_saveObserverContext = context;
}

void SetLoadObserver(LoadObserver observer, void* context) {
  g_loadObserver = observer;
  g_loadObserverContext = context;
}

SaveGameResult SaveGameFile(GameState& game, const char* path) {
  const GameWorldScope bound(game.World());
  SaveGameResult result;
  if (game.script.InLookIn()) {
    result.error = "A game cannot be saved while the scripts run";
    return result;
  }
  const BannerScope banner(true);
  TellSave(SaveEvent::Started);
  MakeProfileFolders();
  const std::string tmp = std::string(path) + ".tmp";
  GameOSFile file;
  if (file.Open(tmp.c_str(), 0) != TW_OK) {
    result.error = "The save file " + tmp + " could not be created";
    DebugPrintf("%s\n", result.error.c_str());
    return result;
  }
  const uint8_t writing[4] = {1, 0, 0, 0};
  uint32_t done = 0;
  GameOSFile::BeginSave();
  if (file.Write(writing, 4, &done) != TW_OK || done != 4) GameOSFile::writeOk = 0;
  file.StartBuffering();
  // The script machine's state is written to its own temporary beside the
  // save and takes its place only after the game file took the save's.
  const std::string scriptFinal = GScript::ScriptStatePath(path);
  const std::string scriptTmp = scriptFinal + ".tmp";
  game.scriptStatePath = scriptTmp;
  file.savePath = path;
  WriteWorld(file, game);
  game.scriptStatePath.clear();
  file.FlushBuffer();
  if (GameOSFile::writeOk != 0) {
    const uint8_t complete[4] = {0, 0, 0, 0};
    if (file.Seek(0, 0) != TW_OK || file.Write(complete, 4, &done) != TW_OK || done != 4 || !file.SyncToDisk())
      GameOSFile::writeOk = 0;
  }
  const bool closed = file.Close() == TW_OK;
  TellSave(SaveEvent::Ended);
  if (GameOSFile::writeOk == 0 || !closed) {
    result.error = std::string("The game could not be saved to ") + path + ": the previous save is kept";
    DebugPrintf("%s\n", result.error.c_str());
    TellSave(SaveEvent::Failed);
    return result;
  }
  // The game file first: when it cannot take the old one's place, the old
  // game and its old script state stay together.
  if (!platform::FileReplace(tmp.c_str(), path)) {
    result.error = std::string("The saved game could not replace ") + path + ": the previous save is kept";
    DebugPrintf("%s\n", result.error.c_str());
    TellSave(SaveEvent::Failed);
    return result;
  }
  uint32_t attributes = 0;
  if (platform::FileGetAttributes(scriptTmp.c_str(), &attributes) &&
      !platform::FileReplace(scriptTmp.c_str(), scriptFinal.c_str())) {
    // The old script state must not be read with the new game: without it the
    // saved game loads with empty scripts.
    platform::FileDelete(scriptFinal.c_str());
    result.error = std::string("The script state of ") + path + " could not be saved: the game is saved without it";
    DebugPrintf("%s\n", result.error.c_str());
    TellSave(SaveEvent::Failed);
    return result;
  }
  // Each creature's mind beside the save, numbered by its place in the
  // game's list (the save itself holds the whole mind too).
  WriteSavedCreatureMindFiles(path);
  result.ok = true;
  return result;
}

int64_t ReadLoadAttemptWord(const char* path) {
  std::vector<uint8_t> image;
  if (!platform::FileReadAll(path, kMaxSaveFileBytes, &image) || image.size() < 4) return -1;
  return WordOf(image);
}

bool IsSavedGameFile(const char* path) {
  std::vector<uint8_t> image;
  if (!platform::FileReadAll(path, kMaxSaveFileBytes, &image) || image.size() < 4) return false;
  GameOSFile file;
  file.ReadFromImage(std::move(image), 4);
  GameOSFile::BeginLoad();
  char landName[kHeaderCapacity];
  return ReadHeader(file, landName);
}

SaveGameResult LoadGameFile(GameState& game, const char* path) {
  const GameWorldScope bound(game.World());
  SaveGameResult result;
  auto refuse = [&](const std::string& why) {
    result.refusal = std::string("The saved game ") + path + " cannot be loaded: " + why;
    result.error = result.refusal;
    return result;
  };
  if (game.script.InLookIn()) return refuse("the scripts are running");
  const BannerScope banner(false);
  std::vector<uint8_t> image;
  if (!platform::FileReadAll(path, kMaxSaveFileBytes, &image)) return refuse("the file cannot be read");
  if (image.size() < 4) return refuse("the file is too short");
  const uint32_t word = WordOf(image);
  // A file whose loading failed twice (or whose writing never finished and
  // failed once) is refused for good.
  if (word >= 2) return refuse("it failed to load before (load-attempt word " + std::to_string(word) + ")");
  if (!SetWord(path, word + 1)) return refuse("its load-attempt word cannot be written");

  // Everything that can be checked without the world: the header and the land.
  char landName[kHeaderCapacity] = {};
  {
    GameOSFile header;
    header.ReadFromImage(image, 4);
    GameOSFile::BeginLoad();
    if (!ReadHeader(header, landName)) return refuse(header.LastError());
  }
  if (!IsSafeLandName(landName)) return refuse("its landscape name is not a file of the game's folders");
  const bool sameLand = std::strcmp(landName, game.landscapeFile) == 0 &&
                        (landName[0] == 0 || TheLandGround().Loaded());
  if (!sameLand && landName[0] != 0) {
    uint32_t attributes = 0;
    if (!platform::FileGetAttributes(landName, &attributes)) return refuse(std::string("its landscape ") + landName + " is missing");
  }

  // The running game, kept so that a file refused midway changes nothing.
  const std::string keptScripts = GScript::ScriptStatePath(path) + ".running";
  std::vector<uint8_t> running;
  const std::string keptLand = game.landscapeFile;
  if (!KeepRunningGame(game, &running, keptScripts)) return refuse("the running game could not be kept aside");

  game.ResetForLoad();
  bool ok = true;
  std::string why;
  if (!sameLand) {
    if (landName[0] != 0 && LoadLand(landName) != 1) {
      ok = false;
      why = std::string("its landscape ") + landName + " does not load: " + LandLoadError();
    } else {
      std::snprintf(game.landscapeFile, sizeof game.landscapeFile, "%s", landName);
    }
  }
  GameOSFile file;
  if (ok) {
    file.ReadFromImage(std::move(image), 4);
    GameOSFile::BeginLoad();
    game.scriptStatePath = GScript::ScriptStatePath(path);
    file.savePath = path;
    ok = ReadWorld(file, game);
    game.scriptStatePath.clear();
    if (!ok) why = file.LastError().empty() ? "the file ends early" : file.LastError();
  }
  if (!ok) {
    // What the refused read built and no list holds goes before the running
    // game comes back.
    game.ResetForLoad();
    file.DeleteUnclaimedRecords();
    if (!sameLand) {
      std::snprintf(game.landscapeFile, sizeof game.landscapeFile, "%s", keptLand.c_str());
      if (!keptLand.empty()) LoadLand(keptLand.c_str());
    }
    std::string lost;
    const bool restored = Restore(game, std::move(running), keptScripts, &lost);
    platform::FileDelete(keptScripts.c_str());
    result.refusal = std::string("The saved game ") + path + " is damaged (" + why + ")";
    // Never claimed when the kept game did not come back whole.
    result.error = restored ? result.refusal + "; the game goes on as it was"
                            : result.refusal + "; the running game could not be put back (" + lost + ")";
    return result;
  }
  platform::FileDelete(keptScripts.c_str());
  if (g_loadObserver != nullptr) g_loadObserver(path, g_loadObserverContext);
  file.FixUpAfterLoad();
  game.AfterLoad();
  SetWord(path, 0);
  game.OnGameLoaded();
  result.ok = true;
  return result;
}
