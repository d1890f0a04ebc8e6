/*
 * Keeps the temple's per-game data and carries it through saves: challenge snapshots, read texts
 * and room display flags. Snapshots are found by a 16-bit id and hold the script things among
 * their arguments through holds_, so a replaced or cleared snapshot must release what it held. The
 * Archive methods serve both reading and writing, which makes the order of their calls the saved
 * layout, and they stop once the archive has failed.
 */
#include "game/temple/templedata.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

const PerGame<TempleSavedData> kTemple;

}  // namespace

TempleSavedData& TempleData() { return kTemple.Get(); }

void ArchiveTempleData(GameArchive& ar) {
  TempleSavedData& data = TempleData();
  // The list's Archive appends when reading, so the old snapshots must go first, their holds
  // released with them.
  if (ar.Reading()) data.snapshots.Clear();
  data.snapshots.Archive(ar);
  if (!ar.Ok()) return;
  data.readTexts.Archive(ar);
  if (!ar.Ok()) return;
  data.displayFlags.Archive(ar);
}

// Drops only the snapshots, releasing their holds; the read texts and display flags stay as they
// are.
void ResetTempleDataForLoad() { TempleData().snapshots.Clear(); }

// ---- the snapshot list ----

void ChallengeSnapshotList::HoldArguments(const ChallengeSnapshot& s) {
  // Only non-zero values typed as script things are held. ReleaseArguments applies the same test,
  // so a record's arguments must not change between the two calls, or the wrong things would be
  // released.
  if (holds_ == nullptr) return;
  for (int32_t i = 0; i < s.argumentCount; ++i)
    if (s.types[i] == kScriptThingType && s.values[i] != 0) holds_->Hold(s.values[i]);
}

void ChallengeSnapshotList::ReleaseArguments(const ChallengeSnapshot& s) {
  if (holds_ == nullptr) return;
  for (int32_t i = 0; i < s.argumentCount; ++i)
    if (s.types[i] == kScriptThingType && s.values[i] != 0) holds_->Release(s.values[i]);
}

void ChallengeSnapshotList::Store(ChallengeSnapshot& s, const SnapshotInput& input, int32_t argumentCount,
                                  const int32_t* values, const int32_t* types, int32_t gameTurn) {
  std::memset(s.scriptName, 0, sizeof s.scriptName);
  // Copies at most one byte less than the field, so the zeroed last byte still ends the name.
  if (input.scriptName != nullptr) std::strncpy(s.scriptName, input.scriptName, sizeof s.scriptName - 1);
  s.titleText = input.titleText;
  s.progress = input.progress;
  s.alignment = input.alignment;
  s.cameraPosition = input.cameraPosition;
  s.cameraFocus = input.cameraFocus;
  s.argumentCount = std::clamp(argumentCount, 0, kSnapshotArguments);
  for (int32_t i = 0; i < kSnapshotArguments; ++i) {
    // Unused places are zeroed, so nothing of an earlier, longer argument list survives an update.
    const bool given = i < s.argumentCount && values != nullptr && types != nullptr;
    s.values[i] = given ? values[i] : 0;
    s.types[i] = given ? types[i] : 0;
  }
  HoldArguments(s);
  if (s.progress == 1.0f) s.endTurn = gameTurn;
}

void ChallengeSnapshotList::AddOrUpdate(const SnapshotInput& input, int32_t argumentCount, const int32_t* values,
                                        const int32_t* types, bool takePicture, int32_t gameTurn) {
  const int32_t slot = FindSlot(input.id);
  if (slot >= 0) {
    ChallengeSnapshot& s = list_[static_cast<size_t>(slot)];
    // Released while the record still names the old things; Store then overwrites them and holds
    // the new ones.
    ReleaseArguments(s);
    const float alignment = std::clamp(input.alignment, -1.0f, 1.0f);
    if (holds_ != nullptr) holds_->ApplyAlignment(alignment, input.id);
    SnapshotInput stored = input;
    // A completed challenge stays complete.
    if (s.progress >= 1.0f) stored.progress = 1.0f;
    if (takePicture) {
      if (holds_ != nullptr) holds_->TakePicture(slot);
    } else {
      // Without a new picture the stored camera stays, so it keeps matching the picture taken
      // earlier.
      stored.cameraPosition = s.cameraPosition;
      stored.cameraFocus = s.cameraFocus;
    }
    Store(s, stored, argumentCount, values, types, gameTurn);
    return;
  }
  // Taken before push_back, while Count() is still the slot the new record will get.
  if (holds_ != nullptr) holds_->TakePicture(Count());
  ChallengeSnapshot s;
  s.id = static_cast<uint16_t>(input.id & 0xFFFF);
  s.startTurn = gameTurn;
  Store(s, input, argumentCount, values, types, gameTurn);
  // Set only for a new snapshot; an update leaves gold and startTurn as they were.
  s.gold = input.gold;
  list_.push_back(s);
}

int32_t ChallengeSnapshotList::CountCompleted() const {
  return static_cast<int32_t>(std::count_if(list_.begin(), list_.end(), [](const auto& s) { return s.IsComplete(); }));
}

const ChallengeSnapshot* ChallengeSnapshotList::Get(int32_t slot) const {
  return slot >= 0 && slot < Count() ? &list_[static_cast<size_t>(slot)] : nullptr;
}

int32_t ChallengeSnapshotList::FindSlot(int32_t id) const {
  // Ids compare by their low 16 bits, as they are stored: 0x10005 finds the snapshot with id 5.
  const auto key = static_cast<uint16_t>(id & 0xFFFF);
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].id == key) return static_cast<int32_t>(i);
  return -1;
}

void ChallengeSnapshotList::Clear() {
  for (const ChallengeSnapshot& s : list_) ReleaseArguments(s);
  list_.clear();
}

namespace {

// A counted block of 4-byte words: the first `keep` into `out`, the rest
// read past (a record longer than its field is cut to it).
void ArchiveWords(GameArchive& ar, int32_t& count, int32_t* out, int32_t keep, const char* what) {
  // When reading with keep 4 and a count of 6, the last two words are read and dropped, which
  // leaves the archive at the next field. `count` still comes back as 6.
  ar.Count(count, ar.EntryLimit(4), what);
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    int32_t word = i < keep ? out[i] : 0;
    ar.Field(word);
    if (i < keep) out[i] = word;
  }
}

}  // namespace

void ChallengeSnapshotList::Archive(GameArchive& ar) {
  int32_t count = Count();
  ar.Count(count, ar.EntryLimit(120), "the challenge snapshots");
  for (int32_t n = 0; n < count && ar.Ok(); ++n) {
    ChallengeSnapshot s = ar.Reading() ? ChallengeSnapshot{} : list_[static_cast<size_t>(n)];
    ar.Field(s.id);
    int32_t nameLength = kSnapshotSavedNameBytes;
    ar.Count(nameLength, ar.EntryLimit(1), "a challenge snapshot's name");
    // The saved name has a length of its own: bytes past the field are read and dropped, and the
    // field's last place is kept for the terminator.
    for (int32_t i = 0; i < nameLength && ar.Ok(); ++i) {
      uint8_t byte = i < kSnapshotSavedNameBytes ? static_cast<uint8_t>(s.scriptName[i]) : 0;
      ar.Field(byte);
      if (i < kSnapshotNameBytes - 1) s.scriptName[i] = static_cast<char>(byte);
    }
    s.scriptName[kSnapshotNameBytes - 1] = '\0';
    ar.Field(s.titleText);
    ar.Field(s.progress);
    ar.Field(s.alignment);
    ar.Vector(s.cameraPosition);
    ar.Vector(s.cameraFocus);
    ar.Field(s.startTurn);
    ar.Field(s.startTurn);  // written twice; the second read stands
    ar.Field(s.endTurn);
    ar.Count(s.argumentCount, ar.EntryLimit(4), "a challenge snapshot's arguments");
    int32_t valueCount = s.argumentCount;
    ArchiveWords(ar, valueCount, s.values, kSnapshotArguments, "a challenge snapshot's values");
    int32_t typeCount = s.argumentCount;
    ArchiveWords(ar, typeCount, s.types, kSnapshotArguments, "a challenge snapshot's value types");
    ar.Field(s.gold);
    if (!ar.Reading() || !ar.Ok()) continue;
    // Three counts were read for one record; the least, cut to the field's size, leaves only
    // arguments that have both a value and a type.
    s.argumentCount = std::min({s.argumentCount, valueCount, typeCount, kSnapshotArguments});
    for (int32_t i = 0; i < s.argumentCount; ++i) {
      // Checked before HoldArguments, so no handle outside the range reaches holds_. Snapshots
      // read before a failure stay in the list with their holds.
      if (s.types[i] == kScriptThingType && (s.values[i] < 0 || s.values[i] >= kScriptThingHandles)) {
        ar.Fail("a challenge snapshot names script thing " + std::to_string(s.values[i]) + ", outside 0..511");
        return;
      }
    }
    // The stored things are held again, as storing them held them.
    HoldArguments(s);
    list_.push_back(s);
  }
}

// ---- the read-text registry ----

bool ReadTextRegistry::Contains(int32_t text, int32_t category) const {
  if (category < 0 || category >= kCategories) return false;
  const auto& list = texts_[static_cast<size_t>(category)];
  // Only the counted places are searched; the unused ones hold zeros after Clear and would
  // otherwise make text 0 look present.
  return std::find(list.begin(), list.begin() + counts_[static_cast<size_t>(category)], text) !=
         list.begin() + counts_[static_cast<size_t>(category)];
}

bool ReadTextRegistry::Add(int32_t text, int32_t category) {
  // Refusing a text already listed keeps each category free of duplicates.
  if (category < 0 || category >= kCategories || Contains(text, category)) return false;
  int32_t& count = counts_[static_cast<size_t>(category)];
  if (count >= kPerCategory) return false;
  texts_[static_cast<size_t>(category)][static_cast<size_t>(count++)] = text;
  return true;
}

int32_t ReadTextRegistry::Count(int32_t category) const {
  return category >= 0 && category < kCategories ? counts_[static_cast<size_t>(category)] : 0;
}

int32_t ReadTextRegistry::Text(int32_t category, int32_t index) const {
  // Count gives 0 for a bad category, so this one test guards both indices.
  if (index < 0 || index >= Count(category)) return 0;
  return texts_[static_cast<size_t>(category)][static_cast<size_t>(index)];
}

bool ReadTextRegistry::IsEmpty() const {
  return std::all_of(counts_.begin(), counts_.end(), [](int32_t c) { return c == 0; });
}

void ReadTextRegistry::Clear() {
  counts_.fill(0);
  for (auto& list : texts_) list.fill(0);
}

void ReadTextRegistry::Archive(GameArchive& ar) {
  for (int32_t c = 0; c < kCategories && ar.Ok(); ++c) {
    auto& list = texts_[static_cast<size_t>(c)];
    int32_t count = counts_[static_cast<size_t>(c)];
    ar.Count(count, kPerCategory, "a read-text list");
    for (int32_t i = 0; i < count && ar.Ok(); ++i) ar.Field(list[static_cast<size_t>(i)]);
    // The count is stored again after the entries. On reading, counts_ is set only when the two
    // agree.
    int32_t again = count;
    ar.Count(again, kPerCategory, "a read-text list's count");
    if (ar.Reading() && ar.Ok()) {
      if (again != count) {
        ar.Fail("a read-text list's two counts differ (" + std::to_string(count) + " and " + std::to_string(again) +
                ")");
        return;
      }
      counts_[static_cast<size_t>(c)] = count;
    }
  }
}

// ---- the display flags ----

void WorldRoomDisplayFlags::Archive(GameArchive& ar) {
  for (int32_t& flag : flags) {
    // Read into a local, so a value other than 0 or 1 fails the archive without reaching the flag.
    int32_t value = flag;
    ar.Field(value);
    if (ar.Reading() && ar.Ok()) {
      if (value != 0 && value != 1) {
        ar.Fail("a temple display flag is " + std::to_string(value) + ", not 0 or 1");
        return;
      }
      flag = value;
    }
  }
}
