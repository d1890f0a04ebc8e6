// Thrown things on the default island, alike on every machine: 100 rocks and
// 50 crates let go from fixed hand records (throws, lobs over the sea,
// gentle puts on the island's slopes) while the headless game runs 600
// turns. Two separate processes print a digest of every body and every
// thing each turn; the digests must be the same, and no thing may end in
// flight without a physics record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/gmap.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 600;
constexpr int32_t kRocks = 100;
constexpr int32_t kCrates = 50;
constexpr char kChildVariable[] = "VELDMARK_PHYSICS_CHILD";

// One release of the hand: where (cells from the land's centre, or from the
// map's corner for the sea), how high above the ground, the velocity and
// spin, the turn, and whether the hand throws.
struct HandRelease {
  float cellX, cellZ, above;
  float velocity[3];
  float spin[3];
  int32_t turn;
  int32_t throwFlag;
  bool overSea;
};

// The fixed table: every tenth release a lob over the open sea, every
// seventh a gentle put (no throw, slow) on the island's slopes, the rest
// throws in all directions with spin. Built by a fixed rule so the table
// reads the same in every process.
std::vector<HandRelease> ReleaseTable() {
  std::vector<HandRelease> table;
  uint32_t seed = 20261217u;
  auto next = [&seed](int32_t span) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>((seed >> 9) % static_cast<uint32_t>(2 * span + 1)) - span);
  };
  for (int32_t i = 0; i < kRocks + kCrates; ++i) {
    HandRelease r{};
    r.turn = i % 40;
    r.overSea = i % 10 == 3;
    if (r.overSea) {
      r.cellX = 30.0f + next(10);
      r.cellZ = 30.0f + next(10);
      r.above = 15.0f;
      r.velocity[0] = next(20);
      r.velocity[1] = 10.0f + next(5);
      r.velocity[2] = next(20);
      r.throwFlag = 1;
    } else if (i % 7 == 2) {
      r.cellX = next(40);
      r.cellZ = next(40);
      r.above = 1.5f;
      r.velocity[0] = next(1) * 0.5f;
      r.velocity[2] = next(1) * 0.5f;
      r.throwFlag = 0;
    } else {
      r.cellX = next(30);
      r.cellZ = next(30);
      r.above = 5.0f + next(4) + 4.0f;
      r.velocity[0] = next(30);
      r.velocity[1] = next(15) + 5.0f;
      r.velocity[2] = next(30);
      r.throwFlag = 1;
    }
    for (float& s : r.spin) s = next(30) * 0.1f;
    table.push_back(r);
  }
  // One throw far past the speed limit.
  table[5].velocity[0] = 200.0f;
  return table;
}

// FNV-1a over the bits of what every machine must agree on.
class Digest {
 public:
  void Add(const void* bytes, size_t count) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) value_ = (value_ ^ b[i]) * 1099511628211ull;
  }
  void Add(float v) { Add(&v, sizeof v); }
  void Add(int32_t v) { Add(&v, sizeof v); }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

// The position of a thing in its cell's list (-1: not there).
int32_t PlaceInCell(Object* thing) {
  GMap* map = TheGameMap();
  if (map == nullptr || thing->IsInMap() == 0) return -1;
  MapCell* cell = map->GetCell(thing->position);
  if (cell == nullptr) return -1;
  int32_t index = 0;
  for (Object* o = thing->OnFixedList() ? cell->fixedHead : cell->mobileHead; o != nullptr && index < 100000;
       o = o->GetNextInCell(cell), ++index) {
    if (o == thing) return index;
  }
  return -1;
}

// A thing named by its game-heap block, as the game names things: a deleted
// thing reads as gone.
struct ThingRef {
  int32_t offset = 0;
  uint32_t key = 0;
  Object* Get() const {
    return static_cast<Object*>(HeapResolve(offset, key));
  }
};

uint64_t TurnDigest(const std::vector<ThingRef>& things) {
  Digest d;
  d.Add(PhysicsObject::Count());
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) {
    const TW3DPhysicsBody& body = PhysicsObject::At(i)->body;
    d.Add(body.world.m, sizeof body.world.m);
    d.Add(body.velocity.x), d.Add(body.velocity.y), d.Add(body.velocity.z);
    d.Add(body.angularMomentum.x), d.Add(body.angularMomentum.y), d.Add(body.angularMomentum.z);
    d.Add(static_cast<int32_t>(body.resting));
  }
  for (const ThingRef& ref : things) {
    Object* thing = ref.Get();
    const int32_t active = thing != nullptr ? thing->IsActive() : -1;
    d.Add(active);
    if (active <= 0) continue;
    d.Add(thing->position.x), d.Add(thing->position.z), d.Add(thing->position.height);
    d.Add(static_cast<int32_t>(thing->mapFlags));
    d.Add(PlaceInCell(thing));
  }
  return d.Value();
}

class PhysicsTurns : public testsupport::GameHeapTest {
 protected:
  // The default world, the land set up, the thrown things made; then the
  // turns, one digest line each.
  void RunChild() {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    ClearPhysicsConstants();
    ASSERT_EQ(LoadPhysicsConstants(), 1) << "the world writer wrote data\\physicsconstants.txt";
    EXPECT_EQ(PhysicsConstantsError(), "");
    for (int32_t r = 0; r < kPhysicsMaterialCount; ++r)
      for (int32_t c = 0; c < kPhysicsConstantCount; ++c)
        ASSERT_EQ(PhysicsConstantsRow(r)[c], DefaultPhysicsConstants()[r][c]) << "row " << r << " column " << c;

    GameState* game = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game->AttachSession(TheNetBase()->GetSession());
    game->players[0].Setup(kPlayerHuman, 0, "Player");
    game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game->map.Init(kMapSide, kMapSide, 0), 1);
    game->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    TW3DVector centre;
    GetLandCentre(&centre);

    // Rocks: a mobile static of the stone kind on the fixed lists.
    GMobileStaticInfo* rockRecord = &MobileStaticInfoTable()[9];
    rockRecord->SetObjectType(28);
    rockRecord->own.SetI32(4, 2);
    GMobileObjectInfo* crateRecord = &MobileObjectInfoTable()[2];

    const std::vector<HandRelease> table = ReleaseTable();
    std::vector<ThingRef> things;
    for (int32_t i = 0; i < kRocks + kCrates; ++i) {
      const HandRelease& r = table[static_cast<size_t>(i)];
      const float x = r.overSea ? r.cellX * 10.0f : centre.x + r.cellX * 10.0f;
      const float z = r.overSea ? r.cellZ * 10.0f : centre.z + r.cellZ * 10.0f;
      const MapCoords at(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
      Object* thing = i < kRocks ? static_cast<Object*>(MobileStatic::Create(at, rockRecord, nullptr, 0, 0.0f, 1.0f))
                                 : MobileObject::Create(at, crateRecord, nullptr, 0.0f, 1.0f);
      ASSERT_NE(thing, nullptr) << i;
      const int32_t offset = HeapOffsetOf(thing);
      things.push_back(ThingRef{offset, HeapKeyAt(offset)});
    }

    std::vector<HandThrowRecord> hands(table.size());
    for (int32_t turn = 0; turn < kTurns; ++turn) {
      for (size_t i = 0; i < table.size(); ++i) {
        const HandRelease& r = table[i];
        if (r.turn != turn) continue;
        Object* thing = things[i].Get();
        if (thing == nullptr) continue;
        HandThrowRecord& hand = hands[i];
        TW3DVector at;
        thing->position.ToWorld(&at);
        hand.displayPosition[0] = at.x;
        hand.displayPosition[1] = at.y + r.above;
        hand.displayPosition[2] = at.z;
        hand.displayAngles[0] = r.spin[0];
        std::memcpy(hand.velocity, r.velocity, sizeof hand.velocity);
        std::memcpy(hand.spin, r.spin, sizeof hand.spin);
        EXPECT_EQ(thing->ApplyThrowImpact(&hand, r.throwFlag), 22);
        if (i == 5) {
          const PhysicsObject* record = PhysicsObject::FindForObject(thing);
          ASSERT_NE(record, nullptr);
          EXPECT_NEAR(record->body.speed, 124.0f, 1e-3f) << "a throw at 200 starts at 124";
        }
      }
      EXPECT_TRUE(game->packet.FlushCommandPacket());
      game->RunSessionTurn();
      std::printf("digest %d %016llx %d\n", turn, static_cast<unsigned long long>(TurnDigest(things)),
                  PhysicsObject::Count());
    }
    int32_t orphans = 0, flying = 0, landed = 0;
    for (const ThingRef& ref : things) {
      Object* thing = ref.Get();
      if (thing == nullptr || thing->IsActive() == 0) continue;
      const bool inFlight = (thing->mapFlags & kMapFlagInFlight) != 0;
      flying += inFlight ? 1 : 0;
      landed += !inFlight && thing->IsInMap() != 0 ? 1 : 0;
      if (inFlight && PhysicsObject::FindForObject(thing) == nullptr) ++orphans;
    }
    std::printf("orphans %d flying %d landed %d\n", orphans, flying, landed);
    std::fflush(stdout);
    EXPECT_EQ(orphans, 0);

    game->RemoveSetupWorld();
    game->DetachSession();
    delete game;
    TWNetBase::Reset(TheNetBase());
    ResetInfoTables();
    ClearPhysicsConstants();
  }

  testsupport::WorkingDir work_{"veldmark-physics-turns"};
};

// Runs this program again as a child and keeps the lines it prints.
std::vector<std::string> RunChildProcess() {
  return testsupport::SelfOutputLines(std::string(kChildVariable) + "=1", "PhysicsTurns.Child",
                                      {"digest ", "orphans ", "[  PASSED"});
}

TEST_F(PhysicsTurns, Child) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "run by TwoProcessesPrintTheSameDigests";
  RunChild();
}

TEST(PhysicsTurnsTwice, TwoProcessesPrintTheSameDigests) {
  const std::vector<std::string> first = RunChildProcess();
  const std::vector<std::string> second = RunChildProcess();
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns + 2)) << "the child did not run to its end";
  EXPECT_EQ(first.back().rfind("[  PASSED", 0), 0u) << "the child's own checks failed";
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
  EXPECT_EQ(first[kTurns].rfind("orphans 0 ", 0), 0u) << first[kTurns];
}

}  // namespace
