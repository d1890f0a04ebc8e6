// Lock-step over the whole game turn: the default island with 200 multi-cell
// buildings (round and long, at drawn angles), 200 crates, 100 rocks and 200
// walkers added, run through the game's own turn (every step of the world
// update in its order) for 2,000 turns. The world changes through the
// synchronized generator only: buildings are pulled down and raised, walkers
// die and are born, crates are thrown and put down, rocks are let go. Each
// turn prints a digest: the synchronized seed, the game turn, and every
// thing's position, heading, flags and cell membership (every cell list it
// is in, and its place there), in game-heap offset order. Two separate
// processes must print the same lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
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
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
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

constexpr int32_t kTurns = 2000;
constexpr int32_t kBuildings = 200;
constexpr int32_t kCrates = 200;
constexpr int32_t kRocks = 100;
constexpr int32_t kWalkers = 200;
constexpr int32_t kRoamCells = 40;
constexpr char kChildVariable[] = "VELDMARK_WORLD_DIGEST_CHILD";

constexpr int32_t kMeshRound = 0;
constexpr int32_t kMeshLong = 1;
constexpr int32_t kMeshCrate = 2;

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

bool IsWaterCell(int32_t x, int32_t z) {
  LandscapeCell cell{};
  if (!LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell)) return true;
  return (cell.flags & kLandCellWater) != 0;
}

// A land point near the island's centre, drawn from the synchronized generator.
MapCoords DrawLandPoint() {
  TW3DVector centre;
  GetLandCentre(&centre);
  const int32_t cx = static_cast<int32_t>(centre.x / 10.0f), cz = static_cast<int32_t>(centre.z / 10.0f);
  for (int32_t tries = 0; tries < 64; ++tries) {
    const int32_t x = cx - kRoamCells + static_cast<int32_t>(Draw(2 * kRoamCells));
    const int32_t z = cz - kRoamCells + static_cast<int32_t>(Draw(2 * kRoamCells));
    if (IsWaterCell(x, z)) continue;
    MapCoords at = MapCoords::FromCell(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
    at.x += static_cast<int32_t>(Draw(0x8000)) - 0x4000;
    at.z += static_cast<int32_t>(Draw(0x8000)) - 0x4000;
    return at;
  }
  return MapCoords::FromCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz));
}

// A walker that sets off for a drawn point whenever it stands still.
class Roamer : public Living {
 public:
  Roamer(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  int32_t LivingTurn() override {
    if (!IsWalking() && (livingFlags & kLivingDead) == 0) MoveTo(DrawLandPoint(), 2);
    return Living::LivingTurn();
  }
};

class House : public MultiMapFixed {
 public:
  House(const MapCoords& at, GObjectInfo* record, float turn, int32_t mesh)
      : MultiMapFixed(at, record, turn, 1.0f, 1.0f, 0), mesh_(mesh) {}
  int32_t GetMeshIndex() override { return mesh_; }

 private:
  int32_t mesh_;
};

class Fnv {
 public:
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) value_ = (value_ ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

// Every thing of the world: whatever a cell list holds (with every place it
// holds it at) and whatever a global list holds, in game-heap offset order.
uint64_t TurnDigest(GameState& game) {
  struct Member {
    int32_t cell, list, index;
  };
  std::unordered_map<Object*, std::vector<Member>> places;
  GMap* map = TheGameMap();
  for (uint32_t row = 0; row < kMapSide; ++row) {
    for (uint32_t column = 0; column < kMapSide; ++column) {
      MapCell* cell = map->GetCellAt(row, column);
      const int32_t index = map->CellIndex(cell);
      // A corrupted (looping) list reads as a long one, not as a hang.
      int32_t i = 0;
      for (Object* o = cell->fixedHead; o != nullptr && i < 10000; o = o->GetNextInCell(cell))
        places[o].push_back({index, 1, i++});
      i = 0;
      for (Object* o = cell->mobileHead; o != nullptr && i < 10000; o = o->GetNextInCell(cell))
        places[o].push_back({index, 0, i++});
    }
  }
  std::vector<Object*> things;
  things.reserve(places.size());
  for (const auto& [o, where] : places) things.push_back(o);
  for (int32_t list = 1; list <= kGlobalListCount; ++list) {
    const int32_t n = game.lists.Count(list);
    std::vector<GameThing*> members(static_cast<size_t>(n));
    game.lists.Collect(list, members.data(), n);
    for (GameThing* t : members)
      if (auto* o = dynamic_cast<Object*>(t); o != nullptr && places.find(o) == places.end()) things.push_back(o);
  }
  std::sort(things.begin(), things.end(), [](Object* a, Object* b) { return HeapOffsetOf(a) < HeapOffsetOf(b); });
  things.erase(std::unique(things.begin(), things.end()), things.end());

  Fnv d;
  d.Add(game.data.syncSeed);
  d.Add(static_cast<uint32_t>(game.data.gameTurn));
  d.Add(static_cast<uint32_t>(things.size()));
  for (Object* o : things) {
    d.Add(static_cast<uint32_t>(HeapOffsetOf(o)));
    d.Add(static_cast<uint32_t>(o->position.x));
    d.Add(static_cast<uint32_t>(o->position.z));
    d.Add(std::bit_cast<uint32_t>(o->position.height));
    d.Add(std::bit_cast<uint32_t>(o->GetAngle()));
    d.Add(o->mapFlags);
    d.Add(o->flags);
    if (Living* l = o->AsLiving()) {
      d.Add(l->heading);
      d.Add(l->livingFlags);
    }
    const auto it = places.find(o);
    if (it == places.end()) continue;
    for (const Member& m : it->second) {
      d.Add(static_cast<uint32_t>(m.cell));
      d.Add(static_cast<uint32_t>(m.list));
      d.Add(static_cast<uint32_t>(m.index));
    }
  }
  return d.Value();
}

// A thing named by its game-heap block, as the game names things: a deleted
// thing reads as gone.
struct ThingRef {
  int32_t offset = 0;
  uint32_t key = 0;
  explicit ThingRef(Object* thing) : offset(HeapOffsetOf(thing)), key(HeapKeyAt(offset)) {}
  Object* Get() const { return static_cast<Object*>(HeapResolve(offset, key)); }
};

class WorldTurnDigest : public testsupport::GameHeapTest {
 protected:
  void Run() {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    ASSERT_EQ(LoadPhysicsConstants(), 1);
    MeshBounds meshes[3];
    meshes[kMeshRound].halfExtent[0] = meshes[kMeshRound].halfExtent[2] = meshes[kMeshRound].halfExtent[1] = 3.0f;
    meshes[kMeshRound].radius = 4.3f;
    meshes[kMeshLong].halfExtent[0] = 16.0f;
    meshes[kMeshLong].halfExtent[1] = 3.0f;
    meshes[kMeshLong].halfExtent[2] = 3.5f;
    meshes[kMeshLong].radius = 16.4f;
    for (float& h : meshes[kMeshCrate].halfExtent) h = 0.5f;
    meshes[kMeshCrate].radius = 0.9f;
    SetMeshList(meshes, 3);
    GVillagerInfo* walkerRecord = &VillagerInfoTable()[0];
    walkerRecord->own.SetF32(0, 1.0f);  // starting life
    walkerRecord->own.SetI32(4, 40);    // typical age
    walkerRecord->own.SetI32(8, 3000);  // speed
    walkerRecord->SetObjectType(1);     // on the mobile lists
    GMobileObjectInfo* crateRecord = &MobileObjectInfoTable()[2];

    GameState* game = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game->AttachSession(TheNetBase()->GetSession());
    game->players[0].Setup(kPlayerHuman, 0, "Player");
    game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game->map.Init(kMapSide, kMapSide, 0), 1);
    game->data.SetupDataTables();  // every record its number, as a session does
    game->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    GMobileStaticInfo* rockRecord = &MobileStaticInfoTable()[9];
    rockRecord->SetObjectType(28);  // on the fixed lists
    rockRecord->own.SetI32(4, 2);   // a rock

    auto raise = [] {
      const MapCoords at = DrawLandPoint();
      const bool round = Draw(3) != 0;
      auto* house = new (__FILE__, __LINE__)
          House(at, &ObjectInfoTable()[0], round ? 0.0f : static_cast<float>(Draw(628)) * 0.01f,
                round ? kMeshRound : kMeshLong);
      house->InitDisplay(at);
      return house;
    };
    auto bear = [walkerRecord] {
      auto* walker = new (__FILE__, __LINE__) Roamer(DrawLandPoint(), walkerRecord);
      walker->InitDisplay(walker->position);
    };
    std::vector<House*> houses;
    for (int32_t i = 0; i < kBuildings; ++i) houses.push_back(raise());
    std::vector<ThingRef> loose;
    for (int32_t i = 0; i < kCrates; ++i)
      loose.emplace_back(MobileObject::Create(DrawLandPoint(), crateRecord, nullptr, 0.0f, 1.0f));
    for (int32_t i = 0; i < kRocks; ++i) {
      const MapCoords at = DrawLandPoint();
      const float angle = static_cast<float>(Draw(628)) * 0.01f;
      loose.emplace_back(MobileStatic::Create(at, rockRecord, nullptr, 0, angle, 1.0f));
    }
    for (int32_t i = 0; i < kWalkers; ++i) bear();

    std::vector<HandThrowRecord> hands(loose.size());
    int32_t pulledDown = 0, deaths = 0, throws = 0, puts = 0;
    for (int32_t turn = 0; turn < kTurns; ++turn) {
      if (turn % 50 == 7) {  // a building comes down, another goes up
        const uint32_t k = Draw(static_cast<uint32_t>(houses.size()));
        houses[k]->Remove(false);
        houses[k] = raise();
        ++pulledDown;
      }
      if (turn % 30 == 11) {  // a walker dies, another is born
        uint32_t k = Draw(static_cast<uint32_t>(LivingCount()));
        Living* l = LivingListHead();
        while (k-- > 0 && l != nullptr) l = l->nextLiving;
        if (l != nullptr && l->Kill() == 1) ++deaths;
        bear();
      }
      if (turn % 5 == 2) {  // something loose is thrown, or put down where it lies
        const uint32_t k = Draw(static_cast<uint32_t>(loose.size()));
        Object* thing = loose[k].Get();
        if (thing != nullptr && thing->IsActive() != 0 && (thing->mapFlags & kMapFlagInFlight) == 0) {
          if (Draw(3) != 0) {
            HandThrowRecord& hand = hands[k];
            TW3DVector at;
            thing->position.ToWorld(&at);
            hand.displayPosition[0] = at.x;
            hand.displayPosition[1] = at.y + 3.0f;
            hand.displayPosition[2] = at.z;
            const float v[3] = {static_cast<float>(Draw(21)) - 10.0f, 5.0f + static_cast<float>(Draw(10)),
                                static_cast<float>(Draw(21)) - 10.0f};
            std::memcpy(hand.velocity, v, sizeof v);
            thing->ApplyThrowImpact(&hand, 1);
            ++throws;
          } else {
            thing->Settle(0);
            ++puts;
          }
        }
      }
      ASSERT_TRUE(game->packet.FlushCommandPacket());
      game->RunSessionTurn();
      std::printf("D %d %u %016llx %d\n", game->data.gameTurn, game->data.syncSeed,
                  static_cast<unsigned long long>(TurnDigest(*game)), PhysicsObject::Count());
    }
    std::printf("S pulled %d deaths %d throws %d puts %d livings %d\n", pulledDown, deaths, throws, puts,
                LivingCount());
    std::fflush(stdout);

    PhysicsObject::ClearAll();
    game->RemoveSetupWorld();
    game->DetachSession();
    delete game;
    TWNetBase::Reset(TheNetBase());
    SetMeshList(nullptr, 0);
    ResetInfoTables();
    ClearPhysicsConstants();
  }

 private:
  testsupport::WorkingDir work_{"veldmark-world-digest"};
};

std::vector<std::string> RunChild() {
  return testsupport::SelfOutputLines(std::string(kChildVariable) + "=1", "WorldTurnDigest.Child", {"D", "S"});
}

}  // namespace

TEST_F(WorldTurnDigest, Child) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "run by TwoProcessesAgreeOnEveryTurn";
  Run();
}

TEST(WorldTurnDigestTwice, TwoProcessesAgreeOnEveryTurn) {
  const std::vector<std::string> first = RunChild();
  const std::vector<std::string> second = RunChild();
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns + 1)) << "the child did not run to its end";
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "turn " << i + 1;
  int pulled = 0, deaths = 0, throws = 0, puts = 0, livings = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(), "S pulled %d deaths %d throws %d puts %d livings %d", &pulled, &deaths,
                        &throws, &puts, &livings),
            5);
  // The run did change the world.
  EXPECT_EQ(pulled, kTurns / 50);
  EXPECT_GT(deaths, 30);
  EXPECT_GT(throws, 100);
  EXPECT_GT(puts, 50);
  EXPECT_GT(livings, kWalkers * 3 / 4);
  EXPECT_NE(first[0], first[1]);
}
