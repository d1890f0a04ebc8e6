// Wiping the world: the global lists are emptied list by list in their
// fixed order (the living first, then the multi-cell buildings, the mists,
// the way points, the mobile objects), each from its first thing to its
// last, and no list is left holding anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/things/globallists.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/waypoint.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

std::vector<std::string> g_removed;

class LoggedLiving : public Living {
 public:
  LoggedLiving(const MapCoords& at, GObjectInfo* record, std::string tag) : Living(at, record), tag_(std::move(tag)) {}
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    Living::Remove(deleteNow);
  }

 private:
  std::string tag_;
};

class LoggedBuilding : public Building {
 public:
  LoggedBuilding(const MapCoords& at, GObjectInfo* record, std::string tag)
      : Building(at, record, 0.0f, 1.0f, 1.0f, 0, kMeshSquare), tag_(std::move(tag)) {}
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    Building::Remove(deleteNow);
  }

 private:
  std::string tag_;
};

class LoggedMobile : public MobileObject {
 public:
  LoggedMobile(const MapCoords& at, GObjectInfo* record, std::string tag)
      : MobileObject(at, record, nullptr, 0.0f, 1.0f), tag_(std::move(tag)) {}
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    MobileObject::Remove(deleteNow);
  }

 private:
  std::string tag_;
};

class LoggedMist : public Mist {
 public:
  LoggedMist(const MapCoords& at, std::string tag) : Mist(at, 10.0f, 0x808080u, 1.0f), tag_(std::move(tag)) {}
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    Mist::Remove(deleteNow);
  }

 private:
  std::string tag_;
};

class LoggedWayPoint : public WayPoint {
 public:
  explicit LoggedWayPoint(std::string tag) : tag_(std::move(tag)) {}
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    WayPoint::Remove(deleteNow);
  }

 private:
  std::string tag_;
};

class GlobalListsWipe : public ThingsTest {
 protected:
  void TearDown() override {
    g_removed.clear();
    ThingsTest::TearDown();
  }
};

MapCoords At(int32_t x, int32_t z) { return MapCoords(x << 16, z << 16); }

TEST_F(GlobalListsWipe, RemovesListByListInTheWipingOrderNewestFirst) {
  g_removed.clear();
  // Made interleaved, so neither the making order nor the class decides.
  struct Make {
    char kind;
    const char* tag;
  };
  const Make makes[] = {{'m', "mobile1"}, {'w', "waypoint1"}, {'s', "mist1"},     {'l', "living1"},
                        {'b', "building1"}, {'m', "mobile2"},  {'w', "waypoint2"}, {'l', "living2"},
                        {'s', "mist2"},     {'b', "building2"}};
  int32_t i = 0;
  for (const Make& make : makes) {
    const MapCoords at = At(30 + 20 * i, 40 + 10 * (i % 3));
    ++i;
    switch (make.kind) {
      case 'l': {
        auto* l = new (__FILE__, __LINE__) LoggedLiving(at, &living_, make.tag);
        l->InitDisplay(at);
        break;
      }
      case 'b': {
        auto* b = new (__FILE__, __LINE__) LoggedBuilding(at, Info(0), make.tag);
        b->InitDisplay(at);
        break;
      }
      case 'm': new (__FILE__, __LINE__) LoggedMobile(at, Info(2), make.tag); break;
      case 's': new (__FILE__, __LINE__) LoggedMist(at, make.tag); break;
      case 'w': {
        // Way points made by a load join at the end: the list runs oldest first.
        auto* w = new (__FILE__, __LINE__) LoggedWayPoint(make.tag);
        w->position = at;
        WayPoint::AppendLoaded(w);
        break;
      }
      default: FAIL();
    }
  }
  ASSERT_EQ(TheGlobalLists().Count(kGlobalListMist), 2);

  TheGlobalLists().DeleteAll();

  const std::vector<std::string> expected = {"living2", "living1",   "building2", "building1", "mist2",
                                             "mist1",   "waypoint1", "waypoint2", "mobile2",   "mobile1"};
  EXPECT_EQ(g_removed, expected);
  for (int32_t list = 1; list <= kGlobalListCount; ++list) {
    std::vector<GameThing*> left(static_cast<size_t>(TheGlobalLists().Count(list)));
    const int32_t n = TheGlobalLists().Collect(list, left.data(), static_cast<int32_t>(left.size()));
    ASSERT_EQ(n, static_cast<int32_t>(left.size())) << "list " << list;
    for (GameThing* thing : left) {
      EXPECT_NE(thing->flags & kThingRemoved, 0u) << "list " << list << " keeps a standing thing";
    }
  }
  ProcessDeferredDeletions(true);
  for (int32_t list = 1; list <= kGlobalListCount; ++list) {
    EXPECT_EQ(TheGlobalLists().Count(list), 0) << "list " << list;
  }
}

TEST(GlobalListsOrder, WipingOrderWalksEveryListOnceButTheUnwalkedOnes) {
  // Lists 10 and 36 are never used, 41 (info records) outlives every world,
  // 43 and 44 go through 34 and 8, and 47 is emptied by the deferred deletion.
  bool seen[kGlobalListCount + 1] = {};
  for (int32_t list : kGlobalListDeleteOrder) {
    ASSERT_GE(list, 1);
    ASSERT_LE(list, kGlobalListCount);
    EXPECT_FALSE(seen[list]) << "list " << list << " walked twice";
    seen[list] = true;
  }
  for (int32_t list : {10, 36, 41, 43, 44, 47}) EXPECT_FALSE(seen[list]) << "list " << list;
  EXPECT_EQ(kGlobalListDeleteOrder[0], kGlobalListLiving);
  EXPECT_EQ(kGlobalListDeleteOrder[kDeleteOrderCount - 1], kGlobalListFootpathFinder);
}

}  // namespace
