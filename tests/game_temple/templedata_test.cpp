// The temple's saved records: the challenge snapshot list's update rules,
// its saved form read back with its holds, and the read-text registry and
// display flags; damaged records refused with the reason.
#include "game/temple/templedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"

namespace {

// Holds counted per handle; pictures and alignment noted.
struct CountingHolds final : SnapshotThingHolds {
  // Holds less releases for each handle: 0 means balanced, and a negative count would mean a
  // release without a hold.
  std::map<int32_t, int32_t> held;
  std::vector<int32_t> pictures;
  std::vector<float> alignments;
  void Hold(int32_t handle) override { ++held[handle]; }
  void Release(int32_t handle) override { --held[handle]; }
  void TakePicture(int32_t slot) override { pictures.push_back(slot); }
  void ApplyAlignment(float alignment, int32_t) override { alignments.push_back(alignment); }
};

// The record's saved form, built in memory. BeginSave comes before the archive and writeOk is read
// right after it, since that result is a static shared by all files and not a part of this one.
template <class Record>
std::vector<uint8_t> Written(Record& record) {
  GameOSFile out;
  GameOSFile::BeginSave();
  out.StartMemoryOnly();
  GameArchive ar(&out, GameArchive::Mode::kWrite);
  record.Archive(ar);
  EXPECT_EQ(GameOSFile::writeOk, 1);
  return out.TakeBuffer();
}

// Reads `bytes` into the record; the refusal's reason, or "" when read.
template <class Record>
std::string ReadInto(Record& record, std::vector<uint8_t> bytes) {
  GameOSFile in;
  in.ReadFromImage(std::move(bytes), 0);
  // The image is the bare record with nothing in front of it to name a version, so the version is
  // set by hand before the archive reads.
  in.formatVersion = kSaveFormatCurrent;
  GameOSFile::BeginLoad();
  GameArchive ar(&in, GameArchive::Mode::kRead);
  record.Archive(ar);
  if (GameOSFile::readOk == 1) return "";
  // A failure without a text still gives "refused", so that an empty string can only mean a record
  // that was read.
  return in.LastError().empty() ? std::string("refused") : in.LastError();
}

// Overwrites four bytes in place and checks no bounds: the caller keeps at + 4 within the vector.
void Put4(std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A snapshot with fixed views and a title that follows from the id: 65537 gives 1200 + 37 = 1237.
// The name may be null, which the update test uses.
SnapshotInput Input(int32_t id, float progress, const char* name = "ChallengeScript") {
  SnapshotInput in;
  in.id = id;
  in.scriptName = name;
  in.titleText = 1200 + id % 100;
  in.progress = progress;
  in.alignment = 0.25f;
  in.cameraPosition = {1.0f, 2.0f, 3.0f};
  in.cameraFocus = {4.0f, 5.0f, 6.0f};
  return in;
}

TEST(ChallengeSnapshots, AnUpdateKeepsItsSlotAndACompletedChallengeStaysComplete) {
  CountingHolds holds;
  ChallengeSnapshotList list;
  list.SetHolds(&holds);
  const int32_t values[2] = {7, 42};
  // The types run alongside the values: 7 is a script thing and gets held, while 42 is of another
  // type.
  const int32_t types[2] = {kScriptThingType, 1};
  list.AddOrUpdate(Input(1, 0.5f), 2, values, types, true, 100);
  list.AddOrUpdate(Input(2, 0.0f), 0, nullptr, nullptr, true, 110);
  // 65537 has the low 16 bits of 1: the first snapshot again.
  list.AddOrUpdate(Input(65537, 1.0f), 2, values, types, true, 120);
  ASSERT_EQ(list.Count(), 2);
  // One entry for each update that asked for a picture. The last is slot 0 again, so the update
  // found its old place instead of adding a third; its start turn stays at 100 and only the end
  // turn moves.
  EXPECT_EQ(holds.pictures, (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(list.Get(0)->startTurn, 100);
  EXPECT_EQ(list.Get(0)->endTurn, 120);
  EXPECT_EQ(holds.held[7], 1) << "the update released the old hold before taking the new";
  // Progress 0.3 on a completed challenge: still 1.0, and the end turn moves.
  SnapshotInput later = Input(1, 0.3f, nullptr);
  later.cameraPosition = {9.0f, 9.0f, 9.0f};
  list.AddOrUpdate(later, 0, nullptr, nullptr, false, 130);
  const ChallengeSnapshot* s = list.Get(0);
  EXPECT_EQ(s->progress, 1.0f);
  EXPECT_EQ(s->endTurn, 130);
  EXPECT_STREQ(s->scriptName, "") << "an update without a name leaves none";
  EXPECT_EQ(s->argumentCount, 0);
  EXPECT_EQ(s->cameraPosition.x, 1.0f) << "no picture taken: the stored view stays";
  // An update without arguments lets go of the thing that the earlier arguments held.
  EXPECT_EQ(holds.held[7], 0);
  EXPECT_EQ(list.CountCompleted(), 1);
  // Slots count from 0 and ids are looked up, so id 2 is in slot 1; slot 2 is past the end and
  // gives null.
  EXPECT_EQ(list.FindSlot(2), 1);
  EXPECT_EQ(list.Get(2), nullptr);
}

TEST(ChallengeSnapshots, ASavedListReadsBackWithItsHolds) {
  CountingHolds holds;
  ChallengeSnapshotList list;
  list.SetHolds(&holds);
  const int32_t values[3] = {5, 300, -4};
  const int32_t types[3] = {kScriptThingType, 2, kScriptThingType == 4 ? 3 : 0};
  list.AddOrUpdate(Input(10, 0.2f), 3, values, types, true, 50);
  // A count of 1 takes only the first of the three values, so thing 5 is now held by two
  // snapshots. That is why 2 holds are expected once the list is loaded.
  list.AddOrUpdate(Input(11, 1.0f, "Another"), 1, values, types, true, 60);
  SnapshotInput gold = Input(12, 0.0f);
  gold.gold = 0;
  list.AddOrUpdate(gold, 0, nullptr, nullptr, true, 70);
  // The size expected below is 438 bytes: 4 for the count, 134 for each of three snapshots, and 8
  // (a value and its type) for each of the four arguments.
  const std::vector<uint8_t> bytes = Written(list);
  // Count, then per snapshot: id 2, name length 4 + 64, 9 words, the arguments
  // as counted blocks and the gold flag.
  EXPECT_EQ(bytes.size(), 4u + 3u * (2 + 4 + 64 + 4 * 13 + 4 + 4 + 4) + 4u * 2 * (3 + 1));
  // Both lists report to the same counter, so the first is emptied before the load; the holds
  // counted afterwards are the loaded list's alone.
  list.Clear();
  EXPECT_EQ(holds.held[5], 0);
  ChallengeSnapshotList loaded;
  // Set before reading, because the holds are taken during the load.
  loaded.SetHolds(&holds);
  ASSERT_EQ(ReadInto(loaded, bytes), "");
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Get(0)->argumentCount, 3);
  EXPECT_EQ(loaded.Get(0)->values[1], 300);
  EXPECT_EQ(loaded.Get(0)->startTurn, 50);
  EXPECT_STREQ(loaded.Get(1)->scriptName, "Another");
  EXPECT_EQ(loaded.Get(1)->endTurn, 60);
  EXPECT_EQ(loaded.Get(2)->gold, 0);
  EXPECT_EQ(loaded.Get(2)->cameraFocus.z, 6.0f);
  // The loaded things are held, so clearing the list balances them.
  EXPECT_EQ(holds.held[5], 2);
  loaded.Clear();
  EXPECT_EQ(holds.held[5], 0);
}

TEST(ChallengeSnapshots, DamagedRecordsAreCutOrRefused) {
  ChallengeSnapshotList list;
  const int32_t values[1] = {9};
  const int32_t types[1] = {kScriptThingType};
  list.AddOrUpdate(Input(1, 0.5f), 1, values, types, false, 1);
  const std::vector<uint8_t> good = Written(list);
  // Offsets into the one saved snapshot: the name length is at 6, after the list's count and the
  // 2-byte id. The argument count is at 6 + 4 + 64 + 48 = 122, and the first value at 130, behind
  // that count and the count of its own block. A change to the saved layout has to be followed
  // here.
  const size_t nameLength = 4 + 2;
  const size_t argumentCount = nameLength + 4 + 64 + 4 * 12;
  const size_t firstValue = argumentCount + 8;
  {
    // A handle past the script's object table.
    std::vector<uint8_t> bad = good;
    Put4(bad, firstValue, 600);
    ChallengeSnapshotList loaded;
    EXPECT_NE(ReadInto(loaded, bad).find("script thing 600"), std::string::npos);
  }
  {
    // A count of snapshots the file cannot hold.
    std::vector<uint8_t> bad = good;
    // The image is 146 bytes long and one snapshot takes at least 134, so the count has to be
    // refused and the list left empty.
    Put4(bad, 0, 100000);
    ChallengeSnapshotList loaded;
    EXPECT_NE(ReadInto(loaded, bad), "");
    EXPECT_EQ(loaded.Count(), 0);
  }
  {
    // A name longer than the field is cut to it.
    std::vector<uint8_t> longer(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nameLength + 4));
    std::vector<uint8_t> name(80, 'n');
    // The length must match the 80 bytes put in for the old 64, or everything behind the name
    // would be read from the wrong place.
    Put4(longer, nameLength, 80);
    longer.insert(longer.end(), name.begin(), name.end());
    longer.insert(longer.end(), good.begin() + static_cast<std::ptrdiff_t>(nameLength + 4 + 64), good.end());
    // Byte 89 is the last of the 80, so the long name ends in a zero as a written one does.
    longer[4 + 2 + 4 + 79] = 0;
    ChallengeSnapshotList loaded;
    ASSERT_EQ(ReadInto(loaded, longer), "");
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(std::strlen(loaded.Get(0)->scriptName), static_cast<size_t>(kSnapshotNameBytes - 1));
    // The value behind the name is still 9: the reader steps over all 80 bytes even though it
    // keeps fewer.
    EXPECT_EQ(loaded.Get(0)->values[0], 9);
  }
}

TEST(ReadTexts, ListsAreBoundedAndReadBack) {
  ReadTextRegistry registry;
  EXPECT_TRUE(registry.IsEmpty());
  // The first 48 texts, 3000 to 3047, are kept and the last 12 turned away; a full list does not
  // push out its oldest entries.
  for (int32_t i = 0; i < 60; ++i) registry.Add(3000 + i, 2);
  EXPECT_EQ(registry.Count(2), ReadTextRegistry::kPerCategory);
  EXPECT_FALSE(registry.Add(3000, 2)) << "listed already";
  EXPECT_FALSE(registry.Add(1, 5)) << "no category 5";
  EXPECT_TRUE(registry.Add(77, 4));
  const std::vector<uint8_t> bytes = Written(registry);
  ReadTextRegistry loaded;
  ASSERT_EQ(ReadInto(loaded, bytes), "");
  EXPECT_EQ(loaded.Count(2), 48);
  EXPECT_EQ(loaded.Text(2, 47), 3047);
  EXPECT_TRUE(loaded.Contains(77, 4));
  EXPECT_FALSE(loaded.Contains(3048, 2));
  // The two counts of a list differ: the file is damaged.
  std::vector<uint8_t> bad = bytes;
  // Offset 212 is the second count of category 2: two empty lists of 8 bytes each come first, then
  // its first count and its 48 texts. It now says 12 against 48.
  Put4(bad, 8 + 8 + 4 + 4 * 48, 12);
  ReadTextRegistry refused;
  EXPECT_NE(ReadInto(refused, bad).find("two counts differ"), std::string::npos);
}

TEST(DisplayFlags, TravelWithTheGameAndRefuseOtherValues) {
  WorldRoomDisplayFlags flags;
  flags.flags[WorldRoomDisplayFlags::kInfluence] = 0;
  flags.flags[WorldRoomDisplayFlags::kChallenges] = 0;
  std::vector<uint8_t> bytes = Written(flags);
  ASSERT_EQ(bytes.size(), 20u);
  WorldRoomDisplayFlags loaded;
  ASSERT_EQ(ReadInto(loaded, bytes), "");
  EXPECT_EQ(loaded.flags, flags.flags);
  // The flags are saved as bare 4-byte words, so offset 4 is the second one. A single word that is
  // neither 0 nor 1 is enough to refuse the record.
  Put4(bytes, 4, 7);
  WorldRoomDisplayFlags refused;
  EXPECT_NE(ReadInto(refused, bytes).find("display flag is 7"), std::string::npos);
}

}  // namespace
