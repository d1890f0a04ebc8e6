// Wiping the world: the global lists are emptied list by list in their
// fixed order (the living first, then the multi-cell buildings, the mists,
// the way points, the mobile objects), each from its first thing to its
// last, and no list is left holding anything. The town centres' and the
// fields' lists, the fields' per-turn step, and the path followers' walk
// when a step takes a follower off the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/globallists.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/waypoint.h"
#include "tests/game_world_things/things_fixture.h"
#include "tw3dlib/maths/vector.h"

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

// A building site that counts its turns.
class CountedSite final : public BuildingSite {
 public:
  using BuildingSite::BuildingSite;
  void ProcessTurn() override { ++steps; }
  int32_t steps = 0;
};

TEST_F(GlobalListsWipe, TownCentresAndFieldsSitOnTheirListsAndEveryFieldTakesItsTurn) {
  GlobalGameLists& lists = TheGlobalLists();
  GAbodeInfo record;
  record.own.SetI32(0, kAbodeKindTownCentre);
  Abode* centre = CreateAbode(At(40, 40), &record, nullptr, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(dynamic_cast<TownCentre*>(centre), nullptr);
  record.own.SetI32(0, 0);
  Abode* plain = CreateAbode(At(70, 40), &record, nullptr, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  auto* field = new (__FILE__, __LINE__) Field(At(100, 40), Info(0), nullptr, 0.0f, 1.0f);
  field->InitDisplay(field->position);
  auto* older = new (__FILE__, __LINE__) Field(At(130, 40), Info(0), nullptr, 0.0f, 1.0f);
  older->InitDisplay(older->position);
  // Newest first on each list; a centre is on the multi-cell list as well.
  GameThing* things[4] = {};
  ASSERT_EQ(lists.Collect(kGlobalListTownCentre, things, 4), 1);
  EXPECT_EQ(things[0], centre);
  ASSERT_EQ(lists.Collect(kGlobalListField, things, 4), 2);
  EXPECT_EQ(things[0], older);
  EXPECT_EQ(things[1], field);
  EXPECT_TRUE(lists.nodes[kGlobalListMultiMapFixed].Contains(centre));
  EXPECT_TRUE(ListAccepts(kGlobalListTownCentre, centre));
  EXPECT_FALSE(ListAccepts(kGlobalListTownCentre, plain));
  EXPECT_TRUE(ListAccepts(kGlobalListField, field));
  EXPECT_FALSE(ListAccepts(kGlobalListField, centre));
  // The save-game factory's form joins no list (a load appends it).
  auto* loaded = new (__FILE__, __LINE__) TownCentre();
  EXPECT_EQ(lists.Count(kGlobalListTownCentre), 1);
  loaded->Remove(true);

  // The fields' step is each field's turn (here its building site's).
  auto* site = new (__FILE__, __LINE__) CountedSite(field);
  field->SetBuildingSite(site);
  lists.ProcessAll();
  lists.ProcessAll();
  EXPECT_EQ(site->steps, 2);

  // Removal takes them off.
  centre->Remove(false);
  field->Remove(false);
  EXPECT_EQ(lists.Count(kGlobalListTownCentre), 0);
  EXPECT_EQ(lists.Count(kGlobalListField), 1);
  lists.ProcessAll();
  EXPECT_EQ(site->steps, 2);
}

// A line of ten points along x.
class Line final : public RecordedTrack {
 public:
  int32_t PointCount() const override { return 10; }
  TW3DVector PointAt(int32_t i) const override { return TW3DVector{static_cast<float>(i), 0.0f, 5.0f}; }
  float Duration() const override { return 10.0f; }
};
RecordedTrack* LoadLine(int32_t) { return new Line(); }

// A path follower whose step (through the move it makes) may take itself or
// another follower off the list.
class Follower final : public MobileObject {
 public:
  Follower(const MapCoords& at, GObjectInfo* record, std::string tag)
      : MobileObject(at, record, nullptr, 0.0f, 1.0f), tag_(std::move(tag)) {}
  void SetPosition(const MapCoords& to) override {
    MobileObject::SetPosition(to);
    g_removed.push_back(tag_);
    if (removesItself) Remove(false);
    if (victim != nullptr) {
      victim->Remove(true);  // deleted at once
      victim = nullptr;
    }
  }
  bool removesItself = false;
  MobileObject* victim = nullptr;

 private:
  std::string tag_;
};

TEST_F(GlobalListsWipe, APathFollowerTakenOffTheListByAStepIsPassedOverAndTheWalkGoesOn) {
  SetTrackLoader(&LoadLine);
  struct Case {
    const char* name;
    bool firstRemovesItself;
    bool firstRemovesSecond;
    std::vector<std::string> stepped;
  };
  const Case cases[] = {
      {"a follower leaving in its own step", true, false, {"c", "b", "a"}},
      {"a follower deleting the next one", false, true, {"c", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_removed.clear();
    std::vector<Follower*> followers;
    for (const char* tag : {"a", "b", "c"}) {
      auto* f = new (__FILE__, __LINE__) Follower(At(50, 50), Info(2), tag);
      ASSERT_EQ(f->StartFollowingPath(7, 0.0f, 2.0f, 1), 1);  // never at its end
      followers.push_back(f);
    }
    // The list runs newest first: c, b, a.
    Follower* first = followers[2];
    first->removesItself = c.firstRemovesItself;
    if (c.firstRemovesSecond) first->victim = followers[1];
    ProcessPathFollowers();
    EXPECT_EQ(g_removed, c.stepped);
    EXPECT_EQ(PathFollowerList().count, 2);
    // A second turn steps those still listed.
    g_removed.clear();
    first->removesItself = false;
    ProcessPathFollowers();
    EXPECT_EQ(g_removed.size(), 2u);
    for (Follower* f : followers)
      if (f != followers[1] || !c.firstRemovesSecond) f->Remove(true);
    ProcessDeferredDeletions(true);
  }
  SetTrackLoader(nullptr);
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
