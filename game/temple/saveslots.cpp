/*
 * Keeps the save slots on disk and the list of them in memory. Each listed record pairs a
 * description with the folder it belongs to; the list is filled by scanning the saved-games folder
 * and then kept in step by saves and deletes. A save from the room runs in order: the slot is
 * selected, its description is set, PrepareSave looks for a record to overwrite, and
 * SaveSelectedSlot writes the files and clears that choice. Saves made through the game's own slot
 * function reach this object through the BeforeSlotSave hook instead, which writes pictures and
 * description but leaves the list alone. Loads only choose a file and hand its path to a callback.
 */
#include "game/temple/saveslots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/core/state/gamestate.h"
#include "game/temple/pathcreator.h"
#include "game/temple/saveslotpictures.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "platform/win/folders.h"

namespace {

// The description text of each slot (0: typed by the player).
constexpr int32_t kSlotTexts[kSaveSlotCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                6688, 6690, 6690, 6690, 6689, 6661, 6691};

// Slots in this range hold a separate save for each land, in a subfolder named by the land number.
bool LandLevel(int32_t slot) { return slot >= kPreviousLandSlot && slot <= kNextLandSlot; }

std::string Level(const std::string& parent, int32_t value) { return parent + "\\" + std::to_string(value); }

// A directory of that name does not count as a file.
bool FileExists(const std::string& path) {
  uint32_t attributes = 0;
  return platform::FileGetAttributes(path.c_str(), &attributes) && (attributes & platform::kFileAttributeDirectory) == 0;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void PutUnits(uint8_t* out, const char16_t* text) {
  // The first 63 units and a terminator; the rest of the field zero.
  std::memset(out, 0, kSlotTextUnits * 2);
  // Units are stored low byte first whatever the machine's order: u'A' (0x0041) becomes 41 00.
  // GetUnits reads them back the same way.
  for (int32_t i = 0; i < kSlotTextUnits - 1 && text[i] != 0; ++i) {
    out[i * 2] = static_cast<uint8_t>(text[i] & 0xFF);
    out[i * 2 + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
}

// The caller's array must have room for 128 units, since all of them are cleared, although the
// file field fills only the first kSlotTextUnits.
void GetUnits(const uint8_t* in, char16_t* text) {
  std::fill(text, text + 128, u'\0');
  for (int32_t i = 0; i < kSlotTextUnits; ++i)
    text[i] = static_cast<char16_t>(in[i * 2] | (in[i * 2 + 1] << 8));
  text[kSlotTextUnits - 1] = 0;  // a field without its terminator is closed
}

// The decimal value a folder's name starts with (0 for none), as the slot
// number the listing looks it up by.
int32_t NameNumber(const char* name) {
  // Digits stop counting once the value reaches a million, so it cannot overflow: "12345678" stops
  // at 1234567, and the largest possible result is 9999999.
  int64_t n = 0;
  for (const char* c = name; *c >= '0' && *c <= '9' && n < 1000000; ++c) n = n * 10 + (*c - '0');
  return static_cast<int32_t>(n);
}

// A slot's folder is named by its number alone, as a save names it: "0" to
// "20", no sign, no leading zero, nothing after the digits.
bool SlotFolderName(const std::string& name) {
  // "0" passes as a single digit, "05" fails here for its leading zero, and "21" gets as far as
  // the value test at the end.
  if (name.empty() || name.size() > 2 || (name.size() == 2 && name[0] == '0')) return false;
  for (const char c : name)
    if (c < '0' || c > '9') return false;
  return NameNumber(name.c_str()) <= 20;
}

}  // namespace

// ---- the slot record ----

SaveSlotInfo::SaveSlotInfo(uint32_t slot) : number(slot) { StampDate(); }

// The date field is cleared first, so when the system's texts are too long for it the record keeps
// an empty date rather than a cut one.
void SaveSlotInfo::StampDate() {
  std::fill(std::begin(date), std::end(date), u'\0');
  const std::u16string day = Widen(platform::LocalLongDateText());
  const std::u16string time = Widen(platform::LocalTimeText());
  if (day.size() + 1 >= static_cast<size_t>(kSlotTextUnits) || time.size() + 1 >= static_cast<size_t>(kSlotTextUnits))
    return;
  // Day and time together may have at most 59 characters; with the space between them that makes
  // 60 units, which leaves room for the terminator in the stored field.
  if (day.size() + 1 + time.size() + 1 >= 62) return;
  const std::u16string text = time + u" " + day;
  std::copy(text.begin(), text.end(), date);
}

// The clearing and the limit of 127 keep the name terminated. The description file holds less:
// PutUnits cuts a longer name when it is written.
void SaveSlotInfo::SetName(const std::u16string& text) {
  std::fill(std::begin(name), std::end(name), u'\0');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), 127), name);
}

// ---- folders and the description file ----

std::string SlotWriteFolder(const std::string& savedGames, int32_t slot, int32_t land) {
  // Slot 3 gives "...\3" on every land, while a per-land slot such as 15 on land 2 gives
  // "...\15\2".
  const std::string folder = Level(savedGames, slot);
  return LandLevel(slot) ? Level(folder, land) : folder;
}

// The two transition slots are read from the neighbouring land's subfolder, because the save was
// written under the number of the land it was made on. On land 3 the previous-land slot reads
// subfolder 2. When listing, a neighbour outside the tested range falls back to the slot's plain
// folder, while a load always uses the neighbour's number.
std::string SlotReadFolder(const std::string& savedGames, int32_t slot, int32_t land, bool listing) {
  const std::string folder = Level(savedGames, slot);
  if (slot >= 15 && slot <= 17) return Level(folder, land);
  if (slot == kPreviousLandSlot && (!listing || land > 1)) return Level(folder, land - 1);
  if (slot == kNextLandSlot && (!listing || (land > 0 && land < 5))) return Level(folder, land + 1);
  return folder;
}

std::string SlotGameFile(const std::string& folder, int32_t slot) {
  return folder + "\\" + std::to_string(slot) + ".sav";
}

bool ReadSlotInfo(const std::string& folder, SaveSlotInfo& record, int32_t slot) {
  // A description without its game file is not a save, so it is refused before it is opened.
  if (!FileExists(SlotGameFile(folder, slot))) return false;
  platform::FileHandle file = platform::FileOpen((folder + "\\" + kSlotInfoName).c_str(), platform::FileAccess::Read,
                                                 platform::FileCreation::OpenExisting);
  if (file == nullptr) return false;
  uint8_t bytes[kSlotInfoBytes] = {};
  uint32_t done = 0;
  const bool read = platform::FileRead(file, bytes, kSlotInfoBytes, &done);
  platform::FileClose(file);
  // A file shorter than the full record is refused, so a partly written description never reaches
  // the list.
  if (!read || done != kSlotInfoBytes) {
    DebugPrintf("%s\\%s is %u bytes, not %u: the slot is not listed\n", folder.c_str(), kSlotInfoName, done,
                kSlotInfoBytes);
    return false;
  }
  const uint32_t number = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  if (number >= static_cast<uint32_t>(kSaveSlotCount)) {
    DebugPrintf("%s\\%s names slot %u, not one of 0 to 20: the slot is not listed\n", folder.c_str(), kSlotInfoName,
                number);
    return false;
  }
  // The record is filled only after every check has passed; on failure the caller's record stays
  // as it was.
  record.number = number;
  GetUnits(bytes + 4, record.date);
  GetUnits(bytes + 4 + kSlotTextUnits * 2, record.name);
  return true;
}

bool WriteSlotInfo(const std::string& folder, const SaveSlotInfo& record) {
  uint8_t bytes[kSlotInfoBytes] = {};
  // BeforeSlotSave adds 100 times the land to a per-land slot's number. The remainder takes it off
  // again: 315 (slot 15, land 3) is stored as 15, which ReadSlotInfo accepts as a slot.
  const uint32_t number = record.number % 100;
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(number >> (8 * i));
  PutUnits(bytes + 4, record.date);
  PutUnits(bytes + 4 + kSlotTextUnits * 2, record.name);
  platform::FileHandle file = platform::FileOpen((folder + "\\" + kSlotInfoName).c_str(),
                                                 platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  if (file == nullptr) return false;
  uint32_t done = 0;
  const bool wrote = platform::FileWrite(file, bytes, kSlotInfoBytes, &done) && done == kSlotInfoBytes;
  // The close is part of the result and runs even when the write failed, so the handle is released
  // either way.
  return platform::FileClose(file) && wrote;
}

// Puts the value in place of the first %f, %g or %e and turns "%%" into "%". "Land %.0f" with 3
// becomes "Land 3". A text without a place for the number comes back without it.
std::u16string FormatSlotText(const std::u16string& text, double value) {
  std::u16string out;
  bool used = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // Only digits and dots, at most seven, may stand between the percent sign and the letter.
    size_t j = i + 1;
    while (j < text.size() && j - i < 8 && ((text[j] >= u'0' && text[j] <= u'9') || text[j] == u'.')) ++j;
    // The text comes from outside, so snprintf gets a specification only if it takes one double.
    // Anything else, such as "%s" or a second "%f", would read an argument that is not there, and
    // is copied as it stands.
    if (!used && j < text.size() && (text[j] == u'f' || text[j] == u'g' || text[j] == u'e')) {
      std::string spec(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(j + 1));
      char formatted[64];
      std::snprintf(formatted, sizeof formatted, spec.c_str(), value);
      out += Widen(formatted);
      used = true;
      // Moves to the conversion letter; the loop's own step then passes it.
      i = j;
      continue;
    }
    out += text[i];
  }
  return out;
}

// A slot outside the table gets 0, the same answer as a slot whose description the player types.
int32_t SlotDescriptionText(int32_t slot) { return slot >= 0 && slot < kSaveSlotCount ? kSlotTexts[slot] : 0; }

// ---- the slot keeper ----

SaveGameRoom::SaveGameRoom(GameState& game, const PathCreator& paths) : game_(game), paths_(paths) {
  SetSaveGameFolder(paths_.GetSavedGamesDir());
  // From here on the game's slot saves call back into this object.
  SetSaveSlotExtras(this);
}

// The hook is taken back so that a later save does not call an object that is gone.
SaveGameRoom::~SaveGameRoom() { SetSaveSlotExtras(nullptr); }

int32_t SaveGameRoom::Land() const { return game_.LandNumber(); }
std::string SaveGameRoom::SavedGames() const { return paths_.GetSavedGamesDir(); }

void SaveGameRoom::SetPendingDescription(const std::u16string& text) { pending_ = text.substr(0, kSlotTextUnits); }

void SaveGameRoom::RebuildScroll() const {
  if (rebuildScroll_) rebuildScroll_();
}

void SaveGameRoom::CopyChallengePictures(const std::string& from, const std::string& to) const {
  // A picture that is not there is no reason to stop a save or a load.
  if (!CopySnapshotPictures(from, to)) DebugPrintf("Not every challenge picture was copied to %s\n", to.c_str());
}

bool SaveGameRoom::EnsureProfileFolders() const {
  if (!paths_.AllDirsExist()) paths_.CreateMissingDirs();
  return true;
}

// Does the work around a game save that does not come from the room. The snapshot must be taken
// before StoreSlotPictures, which cuts the slot's pictures out of the temporary file.
void SaveGameRoom::BeforeSlotSave(GameState& game, int32_t slot, const std::string& folder) {
  (void)game;
  EnsureProfileFolders();
  if (pictures_ != nullptr) pictures_->TakeSnapshot(TemporaryPicturePath(paths_));
  selectedSlot_ = slot;
  const int32_t land = Land();
  const std::u16string text = texts_ ? texts_(SlotDescriptionText(slot)) : std::u16string();
  // The land number fills the number's place in the slot's standard description, if it has one.
  SetPendingDescription(FormatSlotText(text, static_cast<double>(land)));
  SaveSlotInfo record(static_cast<uint32_t>(LandLevel(slot) ? slot + 100 * land : slot));
  record.SetName(pending_);
  CopyChallengePictures(paths_.GetCurrentDir(), folder);
  if (pictures_ != nullptr) StoreSlotPictures(*pictures_, paths_, slot);
  // The sheets on disk have just changed, so textures already loaded from them are out of date.
  ReloadShownPictures(slot);
  if (!WriteSlotInfo(folder, record)) DebugPrintf("%s\\%s could not be written\n", folder.c_str(), kSlotInfoName);
}

void SaveGameRoom::LoadPictureSheets() {
  if (pictures_ != nullptr) pictureTextures_.LoadSheets(*pictures_, paths_);
}

void SaveGameRoom::ReleasePictureSheets() { pictureTextures_.ReleaseSheets(); }

// Without a picture source the old preview is released, so no other slot's picture stays up.
void SaveGameRoom::LoadPreviewPicture(int32_t slot) {
  if (pictures_ != nullptr) pictureTextures_.LoadPreview(*pictures_, paths_, slot);
  else pictureTextures_.ReleasePreview();
}

void SaveGameRoom::ReloadShownPictures(int32_t slot) {
  if (pictures_ == nullptr) return;
  // Sheets that are not loaded stay so; they will be read from the new files when the room asks
  // for them.
  if (pictureTextures_.SheetsLoaded()) {
    ReleasePictureSheets();
    LoadPictureSheets();
  }
  if (pictureTextures_.PreviewSlot() == slot) LoadPreviewPicture(slot);
}

// The leading :: reaches the game's free function, which this method of the same name would
// otherwise hide.
SaveGameResult SaveGameRoom::SaveToSlot(int32_t slot) { return ::SaveToSlot(game_, slot); }

// Must run after the slot is selected and before SaveSelectedSlot. If several records carry the
// slot's number, the last one is taken.
void SaveGameRoom::PrepareSave() {
  currentRecord_ = -1;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].info.number == static_cast<uint32_t>(selectedSlot_)) currentRecord_ = static_cast<int32_t>(i);
  overwrite_ = currentRecord_ >= 0;
}

bool SaveGameRoom::SaveSelectedSlot() {
  const int32_t slot = selectedSlot_;
  const int32_t land = Land();
  EnsureProfileFolders();
  const std::string folder = SlotWriteFolder(SavedGames(), slot, land);
  // Overwriting needs an index that still lies within the list; otherwise the save counts as new
  // and gets its own record.
  const bool fresh = !(overwrite_ && currentRecord_ >= 0 && currentRecord_ < static_cast<int32_t>(slots_.size()));
  if (fresh) {
    // The slot's folder is created before the land's folder, which lies inside it.
    CreateFolder(Level(SavedGames(), slot));
    if (LandLevel(slot)) CreateFolder(folder);
    slots_.push_back(ListedSlot{SaveSlotInfo(static_cast<uint32_t>(slot)), folder});
    currentRecord_ = static_cast<int32_t>(slots_.size()) - 1;
  }
  // Taken only after the push_back above, which may move the list's storage and would leave an
  // earlier reference dangling.
  ListedSlot& listed = slots_[static_cast<size_t>(currentRecord_)];
  listed.info.SetName(pending_);
  CopyChallengePictures(paths_.GetCurrentDir(), folder);
  if (pictures_ != nullptr) StoreSlotPictures(*pictures_, paths_, slot);
  ReloadShownPictures(slot);
  listed.info.StampDate();
  bool ok = WriteSlotInfo(folder, listed.info);
  // The game file is written last, and only when the description could be written.
  if (ok) ok = SaveGameFile(game_, SlotGameFile(folder, slot).c_str()).ok;
  if (ok) {
    ++roomSaves_;
    RebuildScroll();
    // The help script is started for a new record only, not when a listed save is overwritten.
    if (fresh && startTempleScript_) startTempleScript_("CitadelSaveGameRoomLoadHelp");
  } else {
    // The old save (if any) is still on the disk: its game file is only
    // replaced by a save that succeeds. The record goes until listed again.
    slots_.erase(slots_.begin() + currentRecord_);
  }
  // The choice serves one save. Without a new PrepareSave the next one adds a record instead of
  // reusing a listed one.
  currentRecord_ = -1;
  overwrite_ = false;
  return ok;
}

// The load is only requested here. The save's challenge pictures are put in the current folder
// first, then the load is counted and the scroll rebuilt, and the request comes last.
void SaveGameRoom::LoadSelectedSlot() {
  const int32_t slot = selectedSlot_;
  const std::string folder = SlotReadFolder(SavedGames(), slot, Land(), false);
  CopyChallengePictures(folder, paths_.GetCurrentDir());
  ++roomLoads_;
  RebuildScroll();
  if (loadRequest_) loadRequest_(SlotGameFile(folder, slot));
}

// Unlike LoadSelectedSlot this counts no load and leaves the scroll alone. True means that the
// game file exists, not that the load has succeeded.
bool SaveGameRoom::LoadSlot(int32_t slot) {
  selectedSlot_ = slot;
  const std::string folder = SlotReadFolder(SavedGames(), slot, Land(), false);
  CopyChallengePictures(folder, paths_.GetCurrentDir());
  const std::string file = SlotGameFile(folder, slot);
  if (!FileExists(file)) return false;
  if (loadRequest_) loadRequest_(file);
  return true;
}

// Going from land 2 to the next land first saves land 2 under the previous-land slot, in subfolder
// 2, then loads the next-land slot from subfolder 3. Back on land 3, the previous-land slot reads
// subfolder 2 and finds that save. Other slots are simply loaded.
void SaveGameRoom::LoadLandTransitionSlot(int32_t slot) {
  if (slot != kPreviousLandSlot && slot != kNextLandSlot) {
    selectedSlot_ = slot;
    LoadSelectedSlot();
    return;
  }
  // The land being left becomes the other transition slot.
  const int32_t other = slot == kPreviousLandSlot ? kNextLandSlot : kPreviousLandSlot;
  selectedSlot_ = other;
  const std::u16string text = texts_ ? texts_(SlotDescriptionText(other)) : std::u16string();
  SetPendingDescription(FormatSlotText(text, static_cast<double>(Land())));
  overwrite_ = false;
  currentRecord_ = -1;
  SaveSelectedSlot();
  // The selection moves to the wanted slot only now, because SaveSelectedSlot works on whichever
  // slot is selected.
  selectedSlot_ = slot;
  LoadSelectedSlot();
}

// Removes every record of the selected slot. For a per-land slot the stored folder is normally one
// land's subfolder, so its saves from other lands remain.
void SaveGameRoom::DeleteSelectedSlot() {
  for (size_t i = 0; i < slots_.size();) {
    if (slots_[i].info.number % 100 == static_cast<uint32_t>(selectedSlot_)) {
      // The folder the record was listed from: a copied folder whose
      // description names another slot takes only itself with it.
      if (!paths_.RemoveFolderTree(slots_[i].folder))
        DebugPrintf("The saved game in %s could not be deleted whole\n", slots_[i].folder.c_str());
      // The next record slides into this position, so the index advances only when nothing was
      // erased.
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  currentRecord_ = -1;
  overwrite_ = false;
  RebuildScroll();
}

// Rebuilds the list from disk, in the order the search returns the folders. It is emptied first,
// so a saved-games folder that cannot be searched gives an empty list.
void SaveGameRoom::ListSlots() {
  overwrite_ = false;
  currentRecord_ = -1;
  slots_.clear();
  const std::string savedGames = SavedGames();
  platform::FindRecord entry;
  platform::FindHandle search = platform::FindFirstEntry((savedGames + "\\*.*").c_str(), &entry);
  if (search == nullptr) return;
  do {
    const std::string name = entry.name;
    // In this loop "continue" still evaluates the condition at the end, so the search moves on to
    // the next entry.
    if (name == "." || name == ".." || (entry.attributes & platform::kFileAttributeDirectory) == 0) continue;
    // Only a slot's own folder is listed: another name ("5 copy", "05")
    // would have a load or a delete reach a folder no save made.
    if (!SlotFolderName(name)) {
      DebugPrintf("%s\\%s is not named as a slot (0 to 20): it is not listed\n", savedGames.c_str(), name.c_str());
      continue;
    }
    const int32_t number = NameNumber(entry.name);
    // The first level is the entry's own name; the land level follows the
    // number it names.
    std::string folder = savedGames + "\\" + name;
    const std::string byRule = SlotReadFolder(savedGames, number, Land(), true);
    const std::string plain = Level(savedGames, number);
    // Takes over only what the rule adds after the slot number: for slot 15 on land 3 that is
    // "\3", appended to the entry's own path.
    if (byRule.size() > plain.size()) folder += byRule.substr(plain.size());
    ListedSlot listed;
    if (ReadSlotInfo(folder, listed.info, number)) {
      listed.folder = folder;
      slots_.push_back(listed);
    }
  } while (platform::FindNextEntry(search, &entry));
  platform::FindCloseEntry(search);
}

// The chosen index points into the list, so it is dropped together with it.
void SaveGameRoom::ClearSlotList() {
  slots_.clear();
  currentRecord_ = -1;
  overwrite_ = false;
}

// Answers from the list in memory alone: before ListSlots or after ClearSlotList it is false even
// for a save that is on the disk.
bool SaveGameRoom::HasSlot(uint32_t number) const {
  return std::any_of(slots_.begin(), slots_.end(), [number](const ListedSlot& s) { return s.info.number == number; });
}
