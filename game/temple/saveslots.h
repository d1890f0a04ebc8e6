// The save slots 0 to 20 in the profile's saved-games folder (SG): the
// player's slots 0-13, the land-transition slots 14 (previous land) and 18
// (next land), the autosave ring 15-17, the network game's 19 and the
// continue slot 20. A slot is a folder holding "<n>.sav", "SaveGame.inf"
// (the slot's description) and copies of the running game's challenge
// pictures; the pictures of every slot are packed into shared sheets
// (saveslotpictures.h).
//
// Folders: a save writes SG\n, and SG\n\L for 14 to 18 (L the current land,
// 1 to 5). A read takes SG\n, SG\n\L for 15 to 17, SG\14\(L-1) and
// SG\18\(L+1) (listing and deleting take the level for 14 only when L > 1
// and for 18 only when 0 < L < 5).
//
// "SaveGame.inf" (260 bytes, little-endian): uint32 slot number mod 100 |
// 64 UTF-16 units of date text | 64 UTF-16 units of name, each zero-padded.
// A file that is shorter, names a slot above 20, or whose game file is
// missing is not listed (its folder is left alone).
//
// Contract: main thread. SaveGameRoom is the game's one slot keeper (the
// selected slot, the slot list, the room's counts): local-only, though a
// save or load it runs goes through the game's own save and load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/state/savegame.h"
#include "game/temple/slotpicturetextures.h"

class GameState;
class PathCreator;
class SavePictureSource;

inline constexpr int32_t kSaveSlotCount = 21;
inline constexpr int32_t kPlayerSlotCount = 14;
inline constexpr int32_t kPreviousLandSlot = 14;
inline constexpr int32_t kNextLandSlot = 18;
inline constexpr int32_t kNetworkSlot = 19;
inline constexpr uint32_t kSlotInfoBytes = 260;
inline constexpr int32_t kSlotTextUnits = 64;
inline constexpr char kSlotInfoName[] = "SaveGame.inf";

struct SaveSlotInfo {
  char16_t name[128] = {};
  uint32_t number = 0;
  char16_t date[128] = {};

  SaveSlotInfo() = default;
  // Numbered and dated, with no name.
  explicit SaveSlotInfo(uint32_t slot);
  // "<time> <date>" of the local clock; empty when the two would not fit
  // 62 units.
  void StampDate();
  void SetName(const std::u16string& text);
  std::u16string Name() const { return name; }
  std::u16string Date() const { return date; }
};

// A slot's folder for writing, and for reading (listing: the listing tests
// for 14 and 18).
std::string SlotWriteFolder(const std::string& savedGames, int32_t slot, int32_t land);
std::string SlotReadFolder(const std::string& savedGames, int32_t slot, int32_t land, bool listing);
// "<folder>\<n>.sav".
std::string SlotGameFile(const std::string& folder, int32_t slot);

// True when "<folder>\<n>.sav" exists and the folder's "SaveGame.inf" was
// read whole into the record, its texts closed and its number at most 20.
bool ReadSlotInfo(const std::string& folder, SaveSlotInfo& record, int32_t slot);
// Writes "<folder>\SaveGame.inf"; false when it cannot be written.
bool WriteSlotInfo(const std::string& folder, const SaveSlotInfo& record);

// A language text formatted with one number shown as a double ("%.0f" and
// the like; any other conversion is shown as written).
std::u16string FormatSlotText(const std::u16string& text, double value);
// The slot's description text number (0 for the player's slots).
int32_t SlotDescriptionText(int32_t slot);

class SaveGameRoom : public SaveSlotExtras {
 public:
  using TextLookup = std::function<std::u16string(int32_t)>;
  // What a load asks of the game: the file to start, the loop to end.
  using LoadRequest = std::function<void(const std::string& gameFile)>;

  SaveGameRoom(GameState& game, const PathCreator& paths);
  ~SaveGameRoom() override;
  SaveGameRoom(const SaveGameRoom&) = delete;
  SaveGameRoom& operator=(const SaveGameRoom&) = delete;

  void SetTextLookup(TextLookup lookup) { texts_ = std::move(lookup); }
  void SetLoadRequest(LoadRequest request) { loadRequest_ = std::move(request); }
  void SetPictureSource(SavePictureSource* source) { pictures_ = source; }

  // ---- the slots' pictures as the saved-games room shows them ----
  // The three small sheets made again from their files (none without a
  // picture source); released with ReleasePictureSheets.
  void LoadPictureSheets();
  void ReleasePictureSheets();
  // The slot's large sheet as the preview (-1: none).
  void LoadPreviewPicture(int32_t slot);
  // The material and rectangle that show slot n (null: not made).
  TW3DMaterial* GetSlotPicture(int32_t slot, int32_t previewedSlot, float rect[4]) const {
    return pictureTextures_.SlotPicture(slot, previewedSlot, rect);
  }

  // The core's slot save asks this before the game file is written (the
  // autosave, the continue save, the quick slot, script saves).
  void BeforeSlotSave(GameState& game, int32_t slot, const std::string& folder) override;

  // Saves the running game into slot n with a fresh picture.
  SaveGameResult SaveToSlot(int32_t slot);
  // Saves into the selected slot with the pending description and the
  // picture taken when the temple was entered; true on success.
  bool SaveSelectedSlot();
  // Loads the selected slot (the room's count and scroll move).
  void LoadSelectedSlot();
  // True when the slot's game file exists and its load was requested.
  bool LoadSlot(int32_t slot);
  // The room's load of slot 14 or 18: the running game first saved as the
  // other, then the slot loaded.
  void LoadLandTransitionSlot(int32_t slot);
  // Deletes the listed folders of the selected slot (the folders the list
  // was read from, not folders named by a record's number).
  void DeleteSelectedSlot();
  void ListSlots();
  void ClearSlotList();
  bool HasSlot(uint32_t number) const;
  // Makes the profile's folders when one is missing; true.
  bool EnsureProfileFolders() const;

  int32_t SelectedSlot() const { return selectedSlot_; }
  void SelectSlot(int32_t slot) { selectedSlot_ = slot; }
  void SetPendingDescription(const std::u16string& text);
  const std::u16string& PendingDescription() const { return pending_; }
  // The room's save button: the listed record of the selected slot (if
  // any) becomes current and will be overwritten.
  void PrepareSave();

  struct ListedSlot {
    SaveSlotInfo info;
    std::string folder;  // where it was read from
  };
  const std::vector<ListedSlot>& Slots() const { return slots_; }
  int32_t RoomSaveCount() const { return roomSaves_; }
  int32_t RoomLoadCount() const { return roomLoads_; }
  // Called when a room save or load or a delete changed what the scroll
  // shows (the saved-games room rebuilds its text).
  void SetScrollRebuild(std::function<void()> rebuild) { rebuildScroll_ = std::move(rebuild); }
  // Starts a temple help script (the first save into a new slot asks for
  // one); none when unset or while the temple's help is suppressed.
  void SetTempleScriptStarter(std::function<void(const char*)> start) { startTempleScript_ = std::move(start); }
  // The current land's number.
  int32_t Land() const;

 private:
  std::string SavedGames() const;
  void CopyChallengePictures(const std::string& from, const std::string& to) const;
  void RebuildScroll() const;

  GameState& game_;
  const PathCreator& paths_;
  TextLookup texts_;
  LoadRequest loadRequest_;
  SavePictureSource* pictures_ = nullptr;
  SlotPictureTextures pictureTextures_;
  // After a slot's pictures are stored: the sheets shown again.
  void ReloadShownPictures(int32_t slot);
  std::function<void()> rebuildScroll_;
  std::function<void(const char*)> startTempleScript_;
  std::vector<ListedSlot> slots_;
  int32_t selectedSlot_ = 0;
  int32_t currentRecord_ = -1;  // index into slots_ the save overwrites, -1 none
  bool overwrite_ = false;
  std::u16string pending_;
  int32_t roomSaves_ = 0;
  int32_t roomLoads_ = 0;
};
