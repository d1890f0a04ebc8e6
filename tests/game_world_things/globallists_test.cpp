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

// A bare listed thing for the lists whose classes do not exist yet: it logs
// its removal and its deletion, and answers IsActive as told.
class ListedThing : public GameThing {
 public:
  ListedThing(std::string tag, bool active) : tag_(std::move(tag)), active_(active) {}
  ~ListedThing() override { g_removed.push_back("deleted " + tag_); }
  void Remove(bool deleteNow) override {
    if ((flags & kThingRemoved) == 0) g_removed.push_back(tag_);
    GameThing::Remove(deleteNow);
  }
  int IsActive() override { return active_ && (flags & kThingRemoved) == 0 ? 1 : 0; }

 private:
  std::string tag_;
  bool active_;
};

TEST_F(GlobalListsWipe, SoundTagsGoAtOnceArtifactsOnlyWhenActiveAndTheHooksRunInTheirSteps) {
  g_removed.clear();
  GlobalGameLists& lists = TheGlobalLists();
  ASSERT_TRUE(lists.nodes[15].PushFront(new (__FILE__, __LINE__) ListedThing("tag", true)));
  auto* idle = new (__FILE__, __LINE__) ListedThing("idle artifact", false);
  ASSERT_TRUE(lists.nodes[48].PushFront(idle));
  ASSERT_TRUE(lists.nodes[48].PushFront(new (__FILE__, __LINE__) ListedThing("artifact", true)));
  ASSERT_TRUE(lists.nodes[49].PushFront(new (__FILE__, __LINE__) ListedThing("fragment", true)));
  ASSERT_TRUE(lists.nodes[30].PushFront(new (__FILE__, __LINE__) ListedThing("highlight", true)));
  ASSERT_TRUE(lists.nodes[42].PushFront(new (__FILE__, __LINE__) ListedThing("climate", true)));
  SetGlobalListsWipeHooks({[] { g_removed.push_back("scripts let go"); },
                           [] { g_removed.push_back("current climate dropped"); }});
  TakeAllObjectsDeleted();

  lists.DeleteAll();
  SetGlobalListsWipeHooks({});

  const std::vector<std::string> expected = {"deleted tag", "artifact",  "fragment", "scripts let go",
                                             "highlight",   "climate",   "current climate dropped"};
  EXPECT_EQ(g_removed, expected);
  EXPECT_EQ(lists.Count(15), 0);
  EXPECT_EQ(idle->flags & kThingRemoved, 0u) << "an artifact that is not active stays";
  EXPECT_TRUE(lists.nodes[48].Contains(idle));
  EXPECT_TRUE(TakeAllObjectsDeleted()) << "the wipe raises the flag the land features read";
  EXPECT_FALSE(TakeAllObjectsDeleted());
  lists.nodes[48].RemoveAll(idle);
  idle->Remove(true);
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
