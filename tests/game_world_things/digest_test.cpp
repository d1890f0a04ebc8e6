// Lock-step: two separate processes run the same world for 2,000 turns and
// print a digest per turn (synchronized seed, game turn, and every thing's
// position, heading, flags and cell membership in heap-offset order); the
// digests must be identical. The world is driven by the synchronized
// generator only: buildings come and go, livings walk, die and are born,
// mobile objects are moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/kernel/gameheap.h"
#include "game/world/things/mobile.h"
#include "game/world/things/thinglists.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/self_command.h"

namespace {

constexpr int kTurns = 2000;

// Folds each value in byte by byte, lowest byte first, with an xor and a wrapping multiply. The
// result depends on order, so the same values added in another sequence give another digest.
class Fnv {
 public:
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xFF;
      hash_ *= 1099511628211ull;
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

// The random choices of this test all come from here. A draw added, dropped or moved shifts the
// results of the ones after it.
uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

// Both coordinates run from 20 up to just under 220 in units of 65536. The two draws are
// constructor arguments, so the compiler picks which comes first.
MapCoords RandomPlace() {
  return MapCoords(static_cast<int32_t>((20u << 16) + Draw(200u << 16)),
                   static_cast<int32_t>((20u << 16) + Draw(200u << 16)));
}

// The index of a thing in a cell's list of its kind (-1 when absent).
int32_t IndexInCell(Object* o, MapCell* cell) {
  int32_t i = 0;
  // The next link is asked for per cell because an object covering several cells stands in a
  // separate list for each.
  for (Object* at = o->OnFixedList() ? cell->fixedHead : cell->mobileHead; at != nullptr;
       at = at->GetNextInCell(cell), ++i)
    if (at == o) return i;
  return -1;
}

class DigestWorld : public ThingsTest {
 protected:
  // The fixture is built by hand in the Child test, so gtest never drives it: Run calls SetUp and
  // TearDown itself, and this empty body only satisfies the pure virtual.
  void TestBody() override {}
  Building* NewBuilding() {
    const MapCoords at = RandomPlace();
    const float angle = static_cast<float>(Draw(628)) * 0.01f;
    auto* b = new (__FILE__, __LINE__) Building(at, Info(0), angle, 1.0f, 1.0f, 0,
                                                Draw(2) == 0 ? kMeshHouse : kMeshSquare);
    b->InitDisplay(at);
    return b;
  }
  void NewLiving() {
    const MapCoords at = RandomPlace();
    auto* l = new (__FILE__, __LINE__) Living(at, &living_);
    l->InitDisplay(at);
  }
  // An empty list returns null without using up a draw. Otherwise k links are followed from the
  // head, so k = 2 gives the third node. The cast is unchecked: T must match what the list holds.
  template <class T>
  T* Pick(ThingList& list) {
    if (list.count == 0) return nullptr;
    uint32_t k = Draw(static_cast<uint32_t>(list.count));
    ThingListNode* n = list.head;
    while (k-- > 0) n = n->next;
    return static_cast<T*>(n->thing);
  }

 public:
  void Run() {
    SetUp();
    for (int i = 0; i < 200; ++i) NewBuilding();
    for (int i = 0; i < 300; ++i) MobileObject::Create(RandomPlace(), Info(2), nullptr, 0.0f, 1.0f);
    for (int i = 0; i < 200; ++i) NewLiving();
    int32_t removed = 0, deaths = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
      ++data_->gameTurn;
      // True on turns 7, 57, up to 1957, so 40 times in 2,000 turns, which leaves room above the
      // 30 removals the parent test demands.
      if (turn % 50 == 7) {
        if (Building* b = Pick<Building>(MultiMapFixedList())) {
          b->Remove(false);
          ++removed;
        }
        NewBuilding();
      }
      if (turn % 30 == 11) {
        uint32_t k = Draw(static_cast<uint32_t>(LivingCount()));
        Living* l = LivingListHead();
        while (k-- > 0 && l != nullptr) l = l->nextLiving;
        if (l != nullptr && l->Kill() == 1) ++deaths;
        NewLiving();
      }
      // Idle, living walkers draw their targets in list order, so a different list order alone
      // would send them to different places and change the digest.
      for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
        if (!l->IsWalking() && (l->livingFlags & kLivingDead) == 0) l->WalkTo(RandomPlace(), 2);
      if (MobileObject* m = Pick<MobileObject>(MobileObjectList())) m->SetPositionInCell(RandomPlace());
      ProcessWorldThingLists();
      ProcessLivingThings();
      AddMobilePositionsToSyncCheck();
      ProcessDeferredDeletions(false);
      // RunChild selects lines by the leading D or S, and the parent parses the S line with a
      // matching sscanf format, so these formats must change together.
      std::printf("D %d %u %016llx\n", data_->gameTurn, data_->syncSeed, static_cast<unsigned long long>(Digest()));
    }
    std::printf("S removed %d deaths %d livings %d\n", removed, deaths, LivingCount());
    std::fflush(stdout);
    TearDown();
  }

  uint64_t Digest() {
    std::vector<Object*> things;
    for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving) things.push_back(l);
    for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next)
      things.push_back(static_cast<Object*>(n->thing));
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      things.push_back(static_cast<Object*>(n->thing));
    // Sorts by offset within the game heap, since raw addresses can differ from one process to the
    // next.
    std::sort(things.begin(), things.end(),
              [](Object* a, Object* b) { return HeapOffsetOf(a) < HeapOffsetOf(b); });
    Fnv h;
    h.Add(data_->syncSeed);
    h.Add(static_cast<uint32_t>(data_->gameTurn));
    h.Add(MobileSyncSum());
    for (Object* o : things) {
      h.Add(static_cast<uint32_t>(HeapOffsetOf(o)));
      h.Add(static_cast<uint32_t>(o->position.x));
      h.Add(static_cast<uint32_t>(o->position.z));
      // Hashes the exact bits of the float; a numeric cast would turn 1.57 into 1 and hide small
      // drifts.
      h.Add(std::bit_cast<uint32_t>(o->angle));
      h.Add(o->mapFlags);
      h.Add(o->flags);
      if (Living* l = o->AsLiving()) {
        h.Add(l->heading);
        h.Add(l->livingFlags);
        h.Add(l->GetAnimState());
      }
      if (MultiMapFixed* m = o->AsMultiMapFixed()) {
        for (int32_t i = 0; i < m->linkCount; ++i) {
          MapCell* cell = map_->GetCellAt(static_cast<uint32_t>(m->links[i].row),
                                          static_cast<uint32_t>(m->links[i].column));
          // Packs the cell above the list position: cell 5, position 2 gives 0x50002. An absent
          // thing's -1 flips the low 32 bits, so broken membership alters the digest too.
          h.Add((static_cast<uint64_t>(map_->CellIndex(cell)) << 16) ^ static_cast<uint32_t>(IndexInCell(o, cell)));
        }
      } else if (o->IsInMap() != 0) {
        MapCell* cell = map_->GetCell(o->position);
        h.Add((static_cast<uint64_t>(map_->CellIndex(cell)) << 16) ^ static_cast<uint32_t>(IndexInCell(o, cell)));
      }
    }
    return h.Value();
  }
};

std::vector<std::string> RunChild() {
  return testsupport::SelfOutputLines("VELDMARK_DIGEST_CHILD=1", "WorldDigest.Child", {"D", "S"});
}

}  // namespace

TEST(WorldDigest, Child) {
  // In an ordinary run this test skips itself; RunChild sets the variable when it starts the
  // executable again.
  if (std::getenv("VELDMARK_DIGEST_CHILD") == nullptr) GTEST_SKIP() << "run by TwoProcessesAgree";
  DigestWorld world;
  world.Run();
}

TEST(WorldDigest, TwoProcessesAgreeOnEveryTurn) {
  const std::vector<std::string> first = RunChild();
  const std::vector<std::string> second = RunChild();
  // One D line per turn plus the closing S line makes 2,001.
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns + 1));
  ASSERT_EQ(second.size(), first.size());
  // Stops at the first mismatch, which names the turn where the runs parted; the last index
  // compares the S lines.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "turn " << i + 1;
  // The run did change the world.
  int removed = 0, deaths = 0, livings = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(), "S removed %d deaths %d livings %d", &removed, &deaths, &livings), 3);
  EXPECT_GT(removed, 30);
  EXPECT_GT(deaths, 30);
  EXPECT_GT(livings, 150);
  EXPECT_NE(first[0], first[1]);
}
