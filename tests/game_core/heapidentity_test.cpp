// Game-heap allocation and identity: offsets and keys, weak references, the
// array blocks, the full heap and the memory log.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/base.h"
#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/local/debuglog.h"
#include "game/core/local/leaklog.h"
#include "twlib/memory/heapstore.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

using GameHeapTest = testsupport::GameHeapTest;

struct Blob : Base {
  uint8_t bytes[40];
  int32_t constructed = 7;
};

struct Huge : Base {
  uint8_t bytes[1 << 20];
};

void* Take(uint32_t size) { return Base::operator new(size, __FILE__, __LINE__); }
void Give(void* p, uint32_t size) { Base::operator delete(p, size); }
// The game heap keeps freed memory; tests look at a freed address again
// through its number, as a packet would name it.
void* At(uintptr_t address) {
  volatile uintptr_t opaque = address;
  return reinterpret_cast<void*>(opaque);
}

}  // namespace

TEST_F(GameHeapTest, HeapIsSizedForThisBuild) {
  EXPECT_EQ(GetGameHeap()->Size(), kGameHeapSize);
  EXPECT_EQ(kGameHeapSize, 12582912u * (sizeof(void*) / 4));
  EXPECT_FALSE(CreateGameHeap());  // one game heap at a time
}

TEST_F(GameHeapTest, HundredThousandBlocksKeepTheirIdentity) {
  // Half-way the pools come on, so freed small blocks are handed out again
  // at the same offsets: exactly the case the key must catch.
  struct Slot {
    void* p = nullptr;
    uint32_t size = 0;
    int32_t offset = 0;
    uint32_t key = 0;
  };
  std::vector<Slot> slots(1000);
  std::vector<std::pair<int32_t, uint32_t>> stale;
  uint32_t lastKey = 0;
  size_t reusedOffsets = 0;
  std::vector<uint8_t> offsetSeen(kGameHeapSize / 8, 0);
  HeapStore snapshot;
  for (uint32_t i = 0; i < 100000; ++i) {
    if (i == 50000) {
      snapshot.SetSource(GetGameHeap());
      snapshot.TakeSnapshot();
    }
    Slot& s = slots[(i * 7919u) % slots.size()];
    if (s.p != nullptr) {
      Give(s.p, s.size);
      ASSERT_EQ(HeapResolve(s.offset, s.key), nullptr) << i;
      stale.push_back({s.offset, s.key});
    }
    s.size = 1 + (i * 13u) % 300u;
    s.p = Take(s.size);
    ASSERT_NE(s.p, nullptr) << i;
    s.offset = HeapOffsetOf(s.p);
    s.key = HeapBlockOwner(s.p);
    ASSERT_GT(s.key, lastKey) << i;  // keys only grow: never repeated
    lastKey = s.key;
    ASSERT_EQ(HeapPointerOf(s.offset), s.p);
    ASSERT_EQ(HeapResolve(s.offset, s.key), s.p);
    if (offsetSeen[s.offset / 8]++ != 0) ++reusedOffsets;
  }
  EXPECT_GT(reusedOffsets, 1000u);
  for (auto [offset, key] : stale) ASSERT_EQ(HeapResolve(offset, key), nullptr);
  for (const Slot& s : slots) {
    EXPECT_EQ(HeapResolve(s.offset, s.key), s.p);
    Give(s.p, s.size);
  }
}

TEST_F(GameHeapTest, WeakReferenceTurnsNullWhenTheBlockIsReused) {
  // With the pools on, a freed element is the next one given out while its
  // chunk stays in use (the keeper holds it).
  HeapStore snapshot;
  snapshot.SetSource(GetGameHeap());
  snapshot.TakeSnapshot();
  Blob* keeper = new (__FILE__, __LINE__) Blob;
  Blob* first = new (__FILE__, __LINE__) Blob;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->constructed, 7);
  EXPECT_EQ(first->state, 0);
  BaseInfo handle;
  handle.Set(first);
  EXPECT_TRUE(handle.IsValid());
  EXPECT_EQ(handle.GetAs<Blob>(), first);
  const int32_t offset = handle.offset;
  first->Delete();
  EXPECT_FALSE(handle.IsValid());
  // The same memory given to another object: the old handle stays dead.
  Blob* second = new (__FILE__, __LINE__) Blob;
  ASSERT_EQ(HeapOffsetOf(second), offset);
  EXPECT_EQ(handle.Get(), nullptr);
  handle.Set(second);
  EXPECT_EQ(handle.Get(), second);
  second->Delete();
  keeper->Delete();

  BaseInfo empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Get(), nullptr);
  empty.Set(nullptr);
  EXPECT_TRUE(empty.IsEmpty());
  BaseInfo unset;
  unset.Reset();
  EXPECT_EQ(unset.key, 1);
  EXPECT_EQ(unset.offset, 1);
  EXPECT_FALSE(unset.IsValid());
}

TEST_F(GameHeapTest, OffsetsOutsideTheHeapNameNothing) {
  int onStack = 0;
  EXPECT_EQ(HeapOffsetOf(nullptr), 0);
  EXPECT_EQ(HeapOffsetOf(&onStack), 0);
  EXPECT_EQ(HeapPointerOf(0), nullptr);
  EXPECT_EQ(HeapPointerOf(-8), nullptr);
  EXPECT_EQ(HeapPointerOf(static_cast<int32_t>(kGameHeapSize)), nullptr);
  EXPECT_EQ(HeapKeyAt(0), 0u);
  EXPECT_EQ(HeapBlockIsLive(0, 0), 0);
  // An offset inside a live block never resolves, whatever key is claimed.
  void* p = Take(64);
  const int32_t offset = HeapOffsetOf(p);
  const uint32_t key = HeapBlockOwner(p);
  EXPECT_EQ(HeapResolve(offset + 8, key), nullptr);
  EXPECT_EQ(HeapResolve(offset, key + 1), nullptr);
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  Give(p, 64);
  Give(At(address), 64);  // a second free does nothing
  EXPECT_EQ(HeapBlockOwner(At(address)), 0u);
}

TEST_F(GameHeapTest, ArrayBlocksCarryTheirSize) {
  void* empty = Base::operator new[](0, __FILE__, __LINE__);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(BaseArraySizeWord(empty), kBaseArrayHeader);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(empty) % 8, 0u);
  const uintptr_t emptyAddress = reinterpret_cast<uintptr_t>(empty);
  Base::operator delete[](empty, 0);
  EXPECT_EQ(HeapBlockOwner(At(emptyAddress - kBaseArrayHeader)), 0u);

  auto* bytes = static_cast<uint8_t*>(Base::operator new[](100, __FILE__, __LINE__));
  EXPECT_EQ(BaseArraySizeWord(bytes), 100 + kBaseArrayHeader);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0);
  const uintptr_t bytesAddress = reinterpret_cast<uintptr_t>(bytes);
  Base::operator delete[](bytes, 100);
  Base::operator delete[](At(bytesAddress), 100);  // freed once only
}

TEST_F(GameHeapTest, FullHeapGivesNullAndSkipsTheConstructor) {
  DestroyGameHeap();
  ASSERT_TRUE(CreateGameHeap(1 << 20));
  const uint32_t before = BaseAllocationCount();
  Huge* huge = new (__FILE__, __LINE__) Huge;
  EXPECT_EQ(huge, nullptr);
  EXPECT_EQ(BaseAllocationCount(), before);
  Blob* blob = new (__FILE__, __LINE__) Blob;
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(BaseAllocationCount(), before + 1);
  for (uint8_t b : blob->bytes) EXPECT_EQ(b, 0);
  blob->Delete();
}

TEST_F(GameHeapTest, MemoryLogWritesOnlyWhileOnAndOpen) {
  testsupport::TempDir dir("veldmark-memlog");
  const auto path = dir.Path() / "alloc.txt";
  Blob* quiet = new ("quiet.cpp", 1) Blob;  // switch off: nothing
  ASSERT_TRUE(OpenGameLogFile(GameLog::Memory, path.string().c_str()));
  Blob* alsoQuiet = new ("quiet2.cpp", 2) Blob;  // file open, switch still off
  SetGameLogSwitch(GameLog::Memory, true);
  Blob* logged = new ("logged.cpp", 42) Blob;
  logged->Delete();
  CloseGameLogFile(GameLog::Memory);
  SetGameLogSwitch(GameLog::Memory, false);
  quiet->Delete();
  alsoQuiet->Delete();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_NE(log.find("GT: 0, File:logged.cpp, Line:42 GT: 0, Base->new(" + std::to_string(sizeof(Blob)) + ")\nstack "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("GT: 0 Base delete called Size " + std::to_string(sizeof(Blob)) + " \nStack "), std::string::npos);
  EXPECT_EQ(log.find("quiet"), std::string::npos);
}

TEST(InfoRegistry, PositionsCountFromTheNewestRecord) {
  ClearInfoRegistry();
  GBaseInfo a, b, c, loose;
  RegisterInfo(&a);
  RegisterInfo(&b);
  RegisterInfo(&c);
  RegisterInfo(&b);  // already listed: nothing changes
  EXPECT_EQ(InfoCount(), 3);
  EXPECT_EQ(InfoPosition(&c), 0);
  EXPECT_EQ(InfoPosition(&b), 1);
  EXPECT_EQ(InfoPosition(&a), 2);
  EXPECT_EQ(InfoPosition(&loose), -1);
  EXPECT_EQ(InfoPosition(nullptr), -1);
  EXPECT_EQ(InfoAt(0), &c);
  EXPECT_EQ(InfoAt(2), &a);
  EXPECT_EQ(InfoAt(3), nullptr);
  EXPECT_EQ(InfoAt(-1), nullptr);
  EXPECT_EQ(a.serial, 0);
  EXPECT_EQ(c.serial, 2);
  ClearInfoRegistry();
  EXPECT_EQ(InfoCount(), 0);
}

TEST(InfoRegistry, AFileOfAnOlderFormatFindsItsRecordsPastOnesAddedSince) {
  // Registered a, b, then x (added in format 20), then c and d (after it),
  // then y (added in format 30): a file of format 10 knew a b c d, one of
  // format 25 a b x c d.
  ClearInfoRegistry();
  GBaseInfo a, b, x, c, d, y;
  for (GBaseInfo* r : {&a, &b, &x, &c, &d, &y}) RegisterInfo(r);
  MarkInfoAddedInFormat(&y, 30);
  MarkInfoAddedInFormat(&x, 20);
  MarkInfoAddedInFormat(&x, 20);  // once only
  struct Case {
    int32_t format;
    std::vector<GBaseInfo*> saved;  // the file's positions 0, 1, ... (newest first)
  };
  const Case cases[] = {{10, {&d, &c, &b, &a}}, {25, {&d, &c, &x, &b, &a}}, {30, {&y, &d, &c, &x, &b, &a}}};
  for (const Case& k : cases)
    for (int32_t p = 0; p < static_cast<int32_t>(k.saved.size()); ++p)
      EXPECT_EQ(InfoAt(InfoPositionFromFormat(p, k.format)), k.saved[static_cast<std::size_t>(p)])
          << "format " << k.format << ", position " << p;
  EXPECT_EQ(InfoPositionFromFormat(-1, 10), -1);
  ClearInfoRegistry();
  RegisterInfo(&a);
  EXPECT_EQ(InfoPositionFromFormat(0, 10), 0) << "forgotten with the tables";
  ClearInfoRegistry();
}

TEST_F(GameHeapTest, LeakLogStartsInTheWorkingDirectoryAndRecordsOnlyWhenAsked) {
  testsupport::WorkingDir work("veldmark-leaklog");
  const auto& dir = work.Path();
  EXPECT_EQ(GameLeakTracker(), nullptr);
  EXPECT_FALSE(GameLeakRecording());
  StartGameLeakLog();
  EXPECT_NE(GameLeakTracker(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir / "MemoryLeaks.txt"));
  SetGameLeakRecording(true);
  EXPECT_TRUE(GameLeakRecording());
  Blob* tracked = new (__FILE__, __LINE__) Blob;
  tracked->Delete();
  SetGameLeakRecording(false);
}
