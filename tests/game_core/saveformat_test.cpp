// The saved game's byte layout, pinned from the format's own tables rather
// than from what the writer happens to write: the file header, the game's
// record item by item and the global lists in their save order (a marked
// thing on every saved list). Then the format version the header carries:
// a file of the oldest format (written before versions were checked) loads,
// a newer or unknown one is refused with a message and the game goes on,
// and a field added in a later format is read only from files of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/systems/sky.h"
#include "game/world/things/listhooks.h"
#include "tests/game_core/savegame_fixture.h"

namespace {

// ---- the global lists in their save order, as the format's table gives it
// (lists by their number in the game's list record) ----
constexpr int32_t kListsInSaveOrder[] = {17, 18, 37, 1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14,
                                         45, 46, 31, 32, 16, 19, 20, 21, 22, 30, 29, 23, 26, 24, 25,
                                         27, 28, 33, 34, 35, 38, 39, 40, 42, 43, 44, 48, 49, 9};

// A thing whose record names the list it stands on.
class ListMark : public GameThing {
 public:
  explicit ListMark(int32_t onList) : list(onList) {}
  int32_t GetSaveType() override { return 270; }
  void Archive(GameArchive& ar) override {
    GameThing::Archive(ar);
    ar.Field(list);
  }
  int32_t list;
};

ListMark* g_marks[kGlobalListCount + 1] = {};

template <int N>
int32_t MarkCount() {
  return g_marks[N] != nullptr ? 1 : 0;
}
template <int N>
int32_t MarkCollect(GameThing** out, int32_t capacity) {
  if (g_marks[N] == nullptr) return 0;
  if (capacity > 0) out[0] = g_marks[N];
  return 1;
}
template <int N>
bool MarkAccepts(GameThing*) {
  return false;
}
template <int N>
void MarkAppend(GameThing*) {}

template <int... N>
void LendEveryList(std::integer_sequence<int, N...>, bool lend) {
  (SetGlobalListClassHooks(N, lend ? GlobalListClassHooks{&MarkCount<N>, &MarkCollect<N>, &MarkAccepts<N>, &MarkAppend<N>}
                                   : GlobalListClassHooks{}),
   ...);
}

// Reads the file's little-endian words in order.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& b) : bytes_(b) {}
  uint32_t U32() {
    uint32_t v = 0;
    if (at_ + 4 <= bytes_.size()) std::memcpy(&v, bytes_.data() + at_, 4);
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t u = U32();
    float f = 0.0f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  uint8_t U8() { return at_ < bytes_.size() ? bytes_[at_++] : (++at_, 0); }
  std::string Text() {
    const uint32_t length = U32();
    std::string text;
    for (uint32_t i = 0; i < length; ++i) text.push_back(static_cast<char>(U8()));
    return text;
  }
  // n bytes, all zero.
  bool Zeros(size_t n) {
    bool zero = at_ + n <= bytes_.size();
    for (size_t i = 0; zero && i < n; ++i) zero = bytes_[at_ + i] == 0;
    at_ += n;
    return zero;
  }
  size_t At() const { return at_; }
  void Seek(size_t at) { at_ = at; }
  size_t Size() const { return bytes_.size(); }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

class SaveFormatTest : public SaveGameWorldTest {
 protected:
  static std::vector<uint8_t> Header(const std::string& text) {
    std::vector<uint8_t> out(4 + text.size() + 1);
    const uint32_t length = static_cast<uint32_t>(text.size() + 1);
    std::memcpy(out.data(), &length, 4);
    std::memcpy(out.data() + 4, text.c_str(), text.size() + 1);
    return out;
  }
};

TEST_F(SaveFormatTest, TheGameRecordAndTheListsStandWhereTheFormatPutsThem) {
  // Values every item can be told by.
  game->flags = 0x4;
  game->landNumber = 3;
  game->data.syncSeed = 0x51515151u;
  game->data.quickSeed = 0x52525252u;
  game->data.gameTurn = 1234;
  game->data.turnSteps = 1240;
  game->data.nextObjectId = 0x5454;
  game->data.frameCounter = 0x5555;
  game->data.interactDesire = 0.625f;
  game->data.villagerCount = 0x57;
  game->sessionPlayers = 6;
  game->tutorial = 0x5A;
  game->fireflyParameter = 51;
  game->playerInfluenceMultiplier = 1.5f;
  game->townInfluenceMultiplier = 1.25f;
  game->Context().Sky().SetTimeOfDay(7.5f);
  GetGameDate().SetDayCycle(1700.0f, 0.083f, 0.07f);
  game->cameraStart = MapCoords(0x6161, 0x6262, 0.0f);
  game->cameraStartHeight = 3.5f;
  game->influenceUpdate = 1;
  game->skirmish = 1;
  game->gameOver = 0;
  game->citadelSeen = 1;
  game->lastAutosaveTurn = 1000;
  // A marked thing on every saved list (and on those that are not saved).
  for (int32_t n = 1; n <= kGlobalListCount; ++n) g_marks[n] = new (__FILE__, __LINE__) ListMark(n);
  LendEveryList(std::make_integer_sequence<int, kGlobalListCount + 1>{}, true);
  const SaveGameResult saved = SaveGameFile(*game, "pinned.sav");
  LendEveryList(std::make_integer_sequence<int, kGlobalListCount + 1>{}, false);
  for (ListMark*& m : g_marks) {
    if (m != nullptr) m->Delete();
    m = nullptr;
  }
  ASSERT_TRUE(saved.ok) << saved.error;
  const std::vector<uint8_t> file = Bytes("pinned.sav");
  Cursor c(file);

  // The file: the load-attempt word (0: complete), the header text and the
  // landscape name (counted, the zero inside the count).
  EXPECT_EQ(c.U32(), 0u);
  EXPECT_EQ(c.Text(), std::string("$Revision: 311 $", 17));
  EXPECT_EQ(c.Text(), std::string("", 1));
  // 1. The game's thing header: save type 106, instance 0, check, state, flags.
  EXPECT_EQ(c.I32(), 106);
  EXPECT_EQ(c.I32(), 0);
  c.U32();
  EXPECT_EQ(c.U32(), 0u);
  c.U8();
  // 2-4. The revision text (17 bytes with its zero), the flags, the land.
  EXPECT_EQ(c.Text(), std::string("$Revision: 756 $", 17));
  EXPECT_EQ(c.U32(), 0x4u);
  EXPECT_EQ(c.I32(), 3);
  // 5. The first player's reference: a new record (the game is the first),
  // save type 99, the player's number.
  EXPECT_EQ(c.I32(), 2);
  EXPECT_EQ(c.I32(), 99);
  EXPECT_EQ(c.I32(), 0);
  // The players' own records are their owner's; item 6 follows the eighth.
  const uint8_t data[8] = {0x51, 0x51, 0x51, 0x51, 0x52, 0x52, 0x52, 0x52};
  const auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(c.At()), file.end(), data, data + 8);
  ASSERT_NE(found, file.end());
  c.Seek(static_cast<size_t>(found - file.begin()));
  // 6. The game data record: eight words.
  EXPECT_EQ(c.U32(), 0x51515151u);
  EXPECT_EQ(c.U32(), 0x52525252u);
  EXPECT_EQ(c.I32(), 1234);
  EXPECT_EQ(c.I32(), 1240);
  EXPECT_EQ(c.I32(), 0x5454);
  EXPECT_EQ(c.I32(), 0x5555);
  EXPECT_EQ(c.F32(), 0.625f);
  EXPECT_EQ(c.I32(), 0x57);
  // 7-10. Local player, creature settings, a game byte, a game value.
  EXPECT_EQ(c.U8(), 0);
  EXPECT_EQ(c.U8(), 0);
  EXPECT_EQ(c.U8(), 6);
  EXPECT_EQ(c.I32(), 0x5A);
  // 11. Every saved list in the save order: its count, then its things.
  int32_t lastReference = 9;
  for (const int32_t list : kListsInSaveOrder) {
    ASSERT_EQ(c.I32(), 1) << "list " << list;
    const int32_t k = c.I32();
    EXPECT_GT(k, lastReference) << "list " << list << ": a new record";
    lastReference = k;
    EXPECT_EQ(c.I32(), 270) << "list " << list;
    EXPECT_EQ(c.I32(), 0);
    c.U32();
    c.U32();
    c.U8();
    ASSERT_EQ(c.I32(), list) << "the lists stand out of their save order";
  }
  // 12-21. A game value, the frame clock (turn x 100) and the elapsed
  // clock, the two factors, the time of day, the day cycle.
  EXPECT_EQ(c.I32(), 51);
  EXPECT_EQ(c.I32(), 123400);
  EXPECT_EQ(c.I32(), 0);
  EXPECT_EQ(c.F32(), 1.5f);
  EXPECT_EQ(c.F32(), 1.25f);
  EXPECT_EQ(c.F32(), 7.5f);
  EXPECT_EQ(c.F32(), 1700.0f);
  EXPECT_EQ(c.F32(), 0.07f);
  EXPECT_EQ(c.F32(), 0.083f);
  c.F32();  // the time-of-day rate
  // 22-24. The help system and the advisers keep nothing; the script host's
  // record is its mark (0: no script machine).
  EXPECT_EQ(c.I32(), 0);
  // 25. The camera start (x, z, height).
  EXPECT_EQ(c.I32(), 0x6161);
  EXPECT_EQ(c.I32(), 0x6262);
  EXPECT_EQ(c.F32(), 3.5f);
  // 26-27. No camera here, and no further thing.
  EXPECT_EQ(c.I32(), 0);
  EXPECT_EQ(c.I32(), 0);
  // 28. A fresh camera's data: the zone block and the control word.
  c.Seek(c.At() + 44);
  // 29-32. The hand's timing value, the two camera settings, a value.
  EXPECT_EQ(c.I32(), 447);
  EXPECT_EQ(c.F32(), 0.5235988f);
  EXPECT_EQ(c.F32(), 75.0f);
  EXPECT_EQ(c.I32(), 0);
  // 33-37. The snow map (16384 values, 1024 values, two words) and the
  // weather state.
  EXPECT_EQ(c.I32(), 16384);
  EXPECT_TRUE(c.Zeros(65536));
  EXPECT_EQ(c.I32(), 1024);
  EXPECT_TRUE(c.Zeros(4096));
  EXPECT_TRUE(c.Zeros(16));
  // 38-44. The start kind, a flag byte, the skirmish flag and its two
  // values, the last autosave's turn, the game turn.
  EXPECT_EQ(c.I32(), 0);
  EXPECT_EQ(c.U8(), 1);
  EXPECT_EQ(c.I32(), 1);
  EXPECT_EQ(c.I32(), 0);
  EXPECT_EQ(c.I32(), 1);
  EXPECT_EQ(c.I32(), 1000);
  EXPECT_EQ(c.I32(), 1234);
  // 45. A fresh camera's eleven bookmarks and three words; 46 the sky keeps
  // nothing; 47 the hand's record is its mark (0: no hand).
  c.Seek(c.At() + 11 * 41 + 12);
  EXPECT_EQ(c.I32(), 0);
  // 49. A temple value; 53. the creature-curse record, last.
  EXPECT_EQ(c.I32(), 0);
  EXPECT_TRUE(c.Zeros(12));
  EXPECT_LE(c.At(), c.Size());
}

// A file written before the format was checked carries the oldest format
// and loads: the mists seed was saved so (five mists on the flat land).
TEST_F(SaveFormatTest, AFileOfTheOldestFormatLoads) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string old = std::string(source) + "/fuzz/seeds/game_savegame/format183_mists";
  const std::vector<uint8_t> bytes = Bytes(old);
  ASSERT_GT(bytes.size(), 30u);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 16), "$Revision: 183 $");
  WriteBytes("old.sav", bytes);
  const SaveGameResult loaded = LoadGameFile(*game, "old.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game->lists.Count(kGlobalListMist), 5);
}

// A header naming a format this program does not read refuses the file
// before the game is touched, saying which.
TEST_F(SaveFormatTest, AnUnknownFormatIsRefusedWithItsNumber) {
  BuildWorld();
  ASSERT_TRUE(SaveGameFile(*game, "good.sav").ok);
  const std::vector<uint8_t> good = Bytes("good.sav");
  const auto orders = ListOrders();
  struct Case {
    const char* header;
    const char* says;
  };
  const Case cases[] = {{"$Revision: 312 $", "format 312, and this game reads formats 183 to 311 (it was written by a newer game)"},
                        {"$Revision: 182 $", "format 182, and this game reads formats 183 to 311"},
                        {"$Revision: x $", "names no format"},
                        {"Veldmark", "names no format"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + 4);
    const std::vector<uint8_t> header = Header(c.header);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), good.begin() + 4 + 4 + 17, good.end());
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << c.header;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(ListOrders(), orders) << c.header;
  }
}

// A field of a later format: written always, read only from a file of that
// format or later (an older file does not hold it and the field keeps what
// its class gave it).
TEST_F(SaveFormatTest, AFieldOfALaterFormatIsReadOnlyFromFilesThatHoldIt) {
  for (const int32_t format : {kSaveFormatOldest, kSaveFormatCurrent}) {
    GameOSFile out;
    GameOSFile::BeginSave();
    out.StartMemoryOnly();
    int32_t a = 7, b = 8, c = 9;
    out.Save4(a);
    if (format >= kSaveFormatCurrent) out.Save4(b);  // what a writer of that format wrote
    out.Save4(c);
    GameOSFile in;
    in.ReadFromImage(out.TakeBuffer(), 0);
    in.formatVersion = format;
    GameOSFile::BeginLoad();
    GameArchive ar(&in, GameArchive::Mode::kRead);
    int32_t ra = 0, rb = -1, rc = 0;
    ar.Field(ra);
    ar.FieldSince(kSaveFormatCurrent, rb);
    ar.Field(rc);
    EXPECT_EQ(GameOSFile::readOk, 1);
    EXPECT_EQ(ra, 7);
    EXPECT_EQ(rb, format >= kSaveFormatCurrent ? 8 : -1) << "format " << format;
    EXPECT_EQ(rc, 9);
    EXPECT_EQ(in.ImagePosition(), in.ImageSize());
  }
}

}  // namespace
