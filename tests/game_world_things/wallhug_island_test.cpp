// Lock-step walkers: a generated island (sea round it, a lake inside) with
// 150 single-cell round buildings and 50 long multi-cell buildings made of
// rows of circles, and 500 walkers sent on routed walks to destinations drawn
// from the synchronized generator. Two separate processes run the same
// 3,000 turns and print a digest per turn (every walker's position, heading,
// movement state, steps to its obstacle, the obstacle's owner and index, and
// its place in its cell's list); the digests must be identical. At turn
// 2,000 the long building with the most walkers round it is removed: its
// circles lose every user within the turn and those walkers leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/kernel/gameheap.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/wallhugroute.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/self_command.h"

namespace {

constexpr int kTurns = 3000;
constexpr int kRemovalTurn = 2000;
constexpr int32_t kCentre = 256;
constexpr int32_t kIslandRadius = 60;   // cells; sea beyond
constexpr int32_t kLakeX = 276, kLakeZ = 240, kLakeRadius = 7;
constexpr int32_t kMeshRound = 0;
constexpr int32_t kMeshLong = 1;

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

class Island : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = IsWater(static_cast<int32_t>(row), static_cast<int32_t>(column)) ? kLandCellWater : 0;
    cell->altitude = cell->flags != 0 ? 0 : 20;
    return true;
  }
  static bool IsWater(int32_t x, int32_t z) {
    const int32_t dx = x - kCentre, dz = z - kCentre;
    if (dx * dx + dz * dz > kIslandRadius * kIslandRadius) return true;
    const int32_t lx = x - kLakeX, lz = z - kLakeZ;
    return lx * lx + lz * lz <= kLakeRadius * kLakeRadius;
  }
};

class Hut : public SingleMapFixed {
 public:
  using SingleMapFixed::SingleMapFixed;
  int32_t GetMeshIndex() override { return kMeshRound; }
};

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

int32_t IndexInCell(Object* o, MapCell* cell) {
  int32_t i = 0;
  for (Object* at = cell->mobileHead; at != nullptr; at = at->GetNextInCell(cell), ++i)
    if (at == o) return i;
  return -1;
}

void CirclesOf(const CollisionShape* shape, std::vector<const CollisionShape*>* out) {
  if (shape == nullptr) return;
  if (shape->subShapes == nullptr) {
    out->push_back(shape);
    return;
  }
  for (int32_t i = 0; i < shape->subShapes->Count(); ++i) out->push_back(shape->subShapes->At(i));
}

class IslandWorld : public ThingsTest {
 protected:
  void TestBody() override {}

  // A land cell well inside the island, its centre.
  MapCoords LandCellCentre(int32_t margin) {
    for (;;) {
      const int32_t x = kCentre - kIslandRadius + static_cast<int32_t>(Draw(2 * kIslandRadius));
      const int32_t z = kCentre - kIslandRadius + static_cast<int32_t>(Draw(2 * kIslandRadius));
      const int32_t dx = x - kCentre, dz = z - kCentre;
      const int32_t r = kIslandRadius - margin;
      if (dx * dx + dz * dz > r * r || Island::IsWater(x, z)) continue;
      const int32_t lx = x - kLakeX, lz = z - kLakeZ;
      if (lx * lx + lz * lz <= (kLakeRadius + 2) * (kLakeRadius + 2)) continue;
      return MapCoords::FromCell(static_cast<uint16_t>(x), static_cast<uint16_t>(z));
    }
  }
  MapCoords LandPoint() {
    MapCoords c = LandCellCentre(3);
    c.x += static_cast<int32_t>(Draw(0x10000)) - 0x8000;
    c.z += static_cast<int32_t>(Draw(0x10000)) - 0x8000;
    return c;
  }

 public:
  void Run() {
    SetUp();
    SetLandscapeQuery(&island_);
    MeshBounds meshes[2];
    meshes[kMeshRound].halfExtent[0] = meshes[kMeshRound].halfExtent[2] = 3.0f;
    meshes[kMeshRound].halfExtent[1] = 3.0f;
    meshes[kMeshRound].radius = 4.3f;
    meshes[kMeshLong].halfExtent[0] = 16.0f;
    meshes[kMeshLong].halfExtent[1] = 3.0f;
    meshes[kMeshLong].halfExtent[2] = 3.5f;
    meshes[kMeshLong].radius = 16.4f;
    SetMeshList(meshes, 2);

    for (int i = 0; i < 150; ++i) {
      const MapCoords at = LandCellCentre(4);
      auto* hut = new (__FILE__, __LINE__) Hut(at, Info(0), 0.0f, 1.0f);
      hut->InitDisplay(at);
    }
    std::vector<Building*> long_buildings;
    for (int i = 0; i < 50; ++i) {
      const MapCoords at = LandCellCentre(6);
      const float angle = static_cast<float>(Draw(628)) * 0.01f;
      auto* b = new (__FILE__, __LINE__) Building(at, Info(0), angle, 1.0f, 1.0f, 0, kMeshLong);
      b->InitDisplay(at);
      long_buildings.push_back(b);
    }
    std::vector<Living*> walkers;
    for (int i = 0; i < 500; ++i) {
      const MapCoords at = LandPoint();
      auto* l = new (__FILE__, __LINE__) Living(at, &living_);
      l->InitDisplay(at);
      walkers.push_back(l);
    }
    std::sort(walkers.begin(), walkers.end(),
              [](Living* a, Living* b) { return HeapOffsetOf(a) < HeapOffsetOf(b); });

    float deepest = 0.0f;
    std::map<Living*, int> since;
    std::map<Living*, const CollisionShape*> lastObstacle;
    // Turns a walker has gone round the same circle before its orbit counts
    // as settled (switching to a neighbouring circle of a row starts inside
    // the new circle's orbit, and the planner's correction draws it out).
    constexpr int settle = 40;
    int32_t arrivals = 0, circled = 0, removedUsers = 0, stillUsing = 0, stillCircling = 0, rows = 0;
    for (int turn = 1; turn <= kTurns; ++turn) {
      ++data_->gameTurn;
      for (Living* l : walkers) {
        if (!l->IsWalking()) {
          if (l->movementState == kHugHold) ++arrivals;
          since[l] = 0;
          l->MoveTo(LandPoint(), 2);
        }
      }
      ProcessLivingThings();
      MobileWallHug::ResolvePendingSide();
      ProcessDeferredDeletions(false);

      if (turn == kRemovalTurn) {
        // The long building most walked round goes.
        Building* chosen = nullptr;
        int32_t most = 0;
        for (Building* b : long_buildings) {
          std::vector<const CollisionShape*> circles;
          CirclesOf(b->GetCollisionShape(), &circles);
          int32_t users = 0;
          for (const CollisionShape* c : circles) users += wallhug::UserCount(c);
          if (users > most) {
            most = users;
            chosen = b;
          }
        }
        if (chosen != nullptr) {
          std::vector<const CollisionShape*> circles;
          CirclesOf(chosen->GetCollisionShape(), &circles);
          rows = static_cast<int32_t>(circles.size());
          std::vector<Living*> circling;
          for (Living* l : walkers)
            if (std::find(circles.begin(), circles.end(), l->route.obstacle) != circles.end()) circling.push_back(l);
          removedUsers = static_cast<int32_t>(circling.size());
          chosen->Remove(false);
          for (const CollisionShape* c : circles) stillUsing += wallhug::UserCount(c);
          for (Living* l : circling) {
            if (std::find(circles.begin(), circles.end(), l->route.obstacle) != circles.end()) ++stillUsing;
            if (l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw) {
              // Circling again must be round another obstacle.
              if (std::find(circles.begin(), circles.end(), l->route.obstacle) != circles.end()) ++stillCircling;
            }
          }
          long_buildings.erase(std::find(long_buildings.begin(), long_buildings.end(), chosen));
          ProcessDeferredDeletions(false);
        }
      }

      Fnv h;
      h.Add(data_->syncSeed);
      for (Living* l : walkers) {
        h.Add(static_cast<uint32_t>(HeapOffsetOf(l)));
        h.Add(static_cast<uint32_t>(l->position.x));
        h.Add(static_cast<uint32_t>(l->position.z));
        h.Add(l->heading);
        h.Add(l->movementState);
        h.Add(l->route.stepsToObstacle);
        const ObstacleRef ref = ObstacleRef::FromShape(l->route.obstacle);
        h.Add(static_cast<uint32_t>(HeapOffsetOf(ref.owner)));
        h.Add(static_cast<uint32_t>(ref.index));
        h.Add(static_cast<uint32_t>(ref.x));
        h.Add(static_cast<uint32_t>(ref.z));
        MapCell* cell = map_->GetCell(l->position);
        h.Add(cell != nullptr ? static_cast<uint32_t>(IndexInCell(l, cell)) : 0xFFFFFFFFu);
        if ((l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw) && l->route.obstacle != nullptr) {
          ++circled;
          if (lastObstacle[l] != l->route.obstacle) {
            lastObstacle[l] = l->route.obstacle;
            since[l] = turn;
          }
          const CollisionShape* o = l->route.obstacle;
          const float dx = static_cast<float>(l->position.x) / 6553.6f - o->x;
          const float dz = static_cast<float>(l->position.z) / 6553.6f - o->z;
          const float depth = o->radius * 0.9f - std::sqrt(dx * dx + dz * dz);
          if (turn - since[l] >= settle) deepest = std::max(deepest, depth);
        }
      }
      std::printf("D %d %016llx\n", turn, static_cast<unsigned long long>(h.Value()));
    }
    std::printf("S deepest %.4f arrivals %d circled %d removedUsers %d stillUsing %d stillCircling %d rows %d\n",
                static_cast<double>(deepest), arrivals, circled, removedUsers, stillUsing, stillCircling, rows);
    std::fflush(stdout);
    TearDown();
  }

  Island island_;
};

std::vector<std::string> RunChild() {
  return testsupport::SelfOutputLines("VELDMARK_ISLAND_CHILD=1", "WalkerIsland.Child", {"D", "S"});
}

}  // namespace

TEST(WalkerIsland, Child) {
  if (std::getenv("VELDMARK_ISLAND_CHILD") == nullptr) GTEST_SKIP() << "run by TwoProcessesAgree";
  IslandWorld world;
  world.Run();
}

TEST(WalkerIsland, TwoProcessesAgreeOnEveryTurn) {
  const std::vector<std::string> first = RunChild();
  const std::vector<std::string> second = RunChild();
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns + 1));
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "turn " << i + 1;
  std::printf("%s", first.back().c_str());
  float deepest = 0.0f;
  int arrivals = 0, circled = 0, removedUsers = 0, stillUsing = 0, stillCircling = 0, rows = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(),
                        "S deepest %f arrivals %d circled %d removedUsers %d stillUsing %d stillCircling %d rows %d",
                        &deepest, &arrivals, &circled, &removedUsers, &stillUsing, &stillCircling, &rows),
            7);
  // Walkers orbit at 0.9 of an obstacle's radius; once settled on a circle
  // none stands more than 0.2 units inside that orbit.
  EXPECT_LE(deepest, 0.2f);
  EXPECT_GT(arrivals, 500);
  EXPECT_GT(circled, 10000);
  // The removed building had walkers round it; none uses its circles after
  // the turn and none still circles it.
  EXPECT_GT(rows, 1);
  EXPECT_GT(removedUsers, 0);
  EXPECT_EQ(stillUsing, 0);
  EXPECT_EQ(stillCircling, 0);
}
