// Game-thing base classes: serial numbers, removal and the two-pass deferred
// deletion, visiting passes and the save records.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"
#include "tw3dlib/maths/vector.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts destructor runs. It lives outside the things because it is read after they are gone.
int g_deleted = 0;

// Gives no save type of its own, which also makes it the unsaved thing of the save test.
struct Counted : GameThing {
  ~Counted() override { ++g_deleted; }
};

// The save type is what makes Save write a full record; the round trip reads the same 5 back from
// the file.
struct Placed : GameThingWithPos {
  int32_t GetSaveType() override { return 5; }
};

class GameThingTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    // The counter outlives a single test, so every test has to start it from zero.
    g_deleted = 0;
  }
  void TearDown() override {
    // The deferred list is shared by the tests. Emptying it at once keeps a thing that a failed
    // test left behind from being counted, or deleted, in the next one.
    ProcessDeferredDeletions(true);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Must stay declared before dir_, which refers to a path inside it: members are initialized in
  // the order of their declaration.
  testsupport::TempDir tmp_{"veldmark-thing"};
  const std::filesystem::path& dir_ = tmp_.Path();
};

}  // namespace

TEST_F(GameThingTest, RemovedThingIsDeletedByTheSecondPass) {
  Counted* thing = new (__FILE__, __LINE__) Counted;
  // The handle follows the thing without keeping it alive: it answers the thing while that exists
  // and null once it is deleted.
  BaseInfo handle;
  handle.Set(thing);
  thing->Remove(false);  // turn t
  // The thing is inactive from the moment of removal, although its memory stays until the second
  // pass.
  EXPECT_EQ(thing->IsActive(), 0);
  EXPECT_EQ(DeferredDeleteCount(), 1);
  thing->Remove(false);  // a second removal changes nothing
  thing->Remove(true);   // nor does a later "delete now"
  EXPECT_EQ(g_deleted, 0);
  EXPECT_EQ(DeferredDeleteCount(), 1);
  ProcessDeferredDeletions(false);  // pass of turn t: only marked
  EXPECT_EQ(g_deleted, 0);
  // Between the two passes the handle still finds the thing, so code that holds it in the turn of
  // the removal does not meet freed memory.
  EXPECT_EQ(handle.Get(), thing);
  ProcessDeferredDeletions(false);  // pass of turn t + 1: deleted
  EXPECT_EQ(g_deleted, 1);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(DeferredDeleteCount(), 0);
}

TEST_F(GameThingTest, DeleteNowAndLoadingDeleteAtOnce) {
  Counted* now = new (__FILE__, __LINE__) Counted;
  // A direct deletion does not go through the list, so the count stays 0.
  now->Remove(true);
  EXPECT_EQ(g_deleted, 1);
  EXPECT_EQ(DeferredDeleteCount(), 0);
  for (int i = 0; i < 5; ++i) (new (__FILE__, __LINE__) Counted)->Remove(false);
  EXPECT_EQ(DeferredDeleteCount(), 5);
  // With true the marking pass is left out and one call deletes all five: 1 + 5 = 6.
  ProcessDeferredDeletions(true);
  EXPECT_EQ(g_deleted, 6);
  EXPECT_EQ(DeferredDeleteCount(), 0);
}

TEST_F(GameThingTest, DeletingAQueuedThingTakesItOffTheList) {
  Counted* a = new (__FILE__, __LINE__) Counted;
  Counted* b = new (__FILE__, __LINE__) Counted;
  a->Remove(false);
  b->Remove(false);
  // Deleting must also take the thing off the list, or the coming passes would work on freed
  // memory. The final count of 2 shows that a and b were each destroyed once.
  a->Delete();
  EXPECT_EQ(DeferredDeleteCount(), 1);
  ProcessDeferredDeletions(false);
  ProcessDeferredDeletions(false);
  EXPECT_EQ(g_deleted, 2);
}

TEST_F(GameThingTest, SerialNumbersWrapAfter65536Constructions) {
  Counted first;
  // If first has serial s, the loop uses up s + 1 to s + 65535, and the next thing gets s + 65536,
  // which is s again in 16 bits. An equal serial number alone therefore does not prove that two
  // things are the same.
  for (int i = 0; i < 65535; ++i) Counted passing;
  Counted again;
  EXPECT_EQ(again.serial, first.serial);
  // The sum is computed as an int, so the cast is needed for the case where s is 65535 and the
  // next serial is 0.
  EXPECT_EQ(NextThingSerial(), static_cast<uint16_t>(first.serial + 1));
}

TEST_F(GameThingTest, MarkVisitedOncePerPass) {
  Counted thing;
  BeginThingPass();
  EXPECT_EQ(thing.MarkVisited(), 1);
  EXPECT_EQ(thing.MarkVisited(), 0);
  // A new pass makes the thing unvisited again although the call is given no thing to reset.
  BeginThingPass();
  EXPECT_EQ(thing.MarkVisited(), 1);
}

TEST_F(GameThingTest, UnsavedThingWritesEightBytes) {
  GameOSFile file;
  ASSERT_EQ(file.Open(Path("unsaved.sav").c_str(), 0), TW_OK);
  GameOSFile::BeginSave();
  Counted thing;
  // The answer 0 says that no record was saved, yet eight bytes are written, as many as the type
  // and index that a reader takes first. The file thus stays readable in step.
  EXPECT_EQ(thing.Save(&file), 0);
  // Closed before its size is measured, so that nothing written is still held back.
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(dir_ / "unsaved.sav"), 8u);
}

// A thing saved while it waits on the deferred-delete list (a spell icon
// fading out when the game was saved) is loaded removed: it waits on the
// list again, its grace as saved, and the next pass deletes it as it would
// have deleted the saved one.
TEST_F(GameThingTest, AThingSavedWhileAwaitingDeletionIsDeletedAfterTheLoad) {
  // Joins the two helpers above: a save type, so that it gets a full record, and a destructor that
  // counts.
  struct Gone : GameThingWithPos {
    int32_t GetSaveType() override { return 5; }
    ~Gone() override { ++g_deleted; }
  };
  Gone* original = new (__FILE__, __LINE__) Gone;
  original->Remove(false);
  ProcessDeferredDeletions(false);  // marked: the next pass deletes it
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(Path("gone.sav").c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    EXPECT_EQ(original->Save(&file), 1);
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(Path("gone.sav").c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  int32_t type = 0, index = -1;
  // The type and index belong to the caller: they are read first, as a loader must do to know
  // which class to create, and Load goes on from the bytes behind them.
  file.Load4(&type);
  file.Load4(&index);
  Gone* loaded = new (__FILE__, __LINE__) Gone;
  EXPECT_EQ(loaded->Load(&file), 1);
  file.Close();
  EXPECT_EQ(loaded->IsActive(), 0);
  EXPECT_EQ(DeferredDeleteCount(), 2) << "the loaded thing waits beside the saved one";
  ProcessDeferredDeletions(false);
  // One pass deletes both. Had the loaded thing lost its mark, this pass would only mark it and
  // the count would be 1.
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(DeferredDeleteCount(), 0);
}

TEST_F(GameThingTest, PositionedThingRoundTripsAndStartsOutOfTheMap) {
  Placed original;
  original.SetPosition(MapCoords(0x38000, -0x78000, 2.5f));
  // One flag that should survive the load and two that should not: the loaded thing begins outside
  // the map, and only kMapFlagFixedInPlace is left.
  original.mapFlags = kMapFlagInMap | kMapFlagClearedOnLoad | kMapFlagFixedInPlace;
  original.flags = 0x40;
  original.state = 0;
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(Path("placed.sav").c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    EXPECT_EQ(original.Save(&file), 1);
    file.Close();
  }
  // type, index, check, state (4 each), flags (1), position (12), map flags (2)
  EXPECT_EQ(std::filesystem::file_size(dir_ / "placed.sav"), 4u * 4 + 1 + 12 + 2);
  GameOSFile file;
  ASSERT_EQ(file.Open(Path("placed.sav").c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  // The starting values differ from the expected 5 and 0, so a read that does nothing is noticed.
  int32_t type = 0, index = -1;
  file.Load4(&type);
  file.Load4(&index);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(index, 0);
  Placed loaded;
  EXPECT_EQ(loaded.Load(&file), 1);
  file.Close();
  EXPECT_TRUE(loaded.position.Equals(original.position));
  EXPECT_EQ(loaded.flags, 0x40);
  EXPECT_EQ(loaded.mapFlags, kMapFlagFixedInPlace);
  EXPECT_EQ(GameOSFile::readOk, 1);

  // A truncated record fails the read and leaves the rest untouched.
  std::filesystem::resize_file(dir_ / "placed.sav", 20);
  GameOSFile shortFile;
  ASSERT_EQ(shortFile.Open(Path("placed.sav").c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  shortFile.Load4(&type);
  shortFile.Load4(&index);
  Placed partial;
  partial.Load(&shortFile);
  shortFile.Close();
  // The shared readOk flag is where the short read shows; it has to be checked after a load.
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_TRUE(partial.position.Equals(MapCoords()));
}

TEST_F(GameThingTest, WorldPositionOfAPositionedThing) {
  Placed thing;
  thing.SetPosition(MapCoords(0x38000, 0x78000, 1.5f));
  TW3DVector world{};
  EXPECT_EQ(thing.GetWorldPosition(&world), 1);
  // 0x38000 is 3.5 x 65536, and 65536 map units are 10 world units, so x is 35; 0x78000 is 7.5
  // cells and gives 75.
  EXPECT_EQ(world.x, 35.0f);
  EXPECT_EQ(world.z, 75.0f);
  EXPECT_EQ(world.y, 1.5f);  // no landscape: ground at 0
  Counted plain;
  // A thing without a position answers 0, so the result must be checked before the vector is used.
  EXPECT_EQ(plain.GetWorldPosition(&world), 0);
  EXPECT_STREQ(plain.GetDebugName(), "GameThing:Unknown");
  EXPECT_STREQ(thing.GetDebugName(), "GameThingWithPos:Unknown");
}

// The class-wide defaults a positioned class inherits: the position copies,
// the map-flag answers, the damage test and the creature's combined tests,
// which follow the single answers a class gives and the creature's own list.
TEST_F(GameThingTest, PositionedDefaultsFollowTheirSingleAnswers) {
  // Gives each single answer from a field, so the combined tests can be tried with chosen values
  // while their own code stays the inherited one.
  struct Target : Placed {
    float life = 1.0f;
    int target = 0, use = 0, reach = 0, deal = 0;
    float GetLife() override { return life; }
    int IsCreatureTarget(GameThingWithPos*) override { return target; }
    int CreatureMayUse(GameThingWithPos*) override { return use; }
    int CreatureMayReach(GameThingWithPos*) override { return reach; }
    int CreatureMayDealWith(GameThingWithPos*) override { return deal; }
  };
  // Plays the creature's side: it remembers at most one thing as already dealt with.
  struct Watcher : Placed {
    GameThingWithPos* dealtWith = nullptr;
    int HasDealtWith(GameThingWithPos* thing) override { return thing == dealtWith ? 1 : 0; }
  };
  Target t;
  t.SetPosition(MapCoords(0x38000, 0x78000, 1.5f));
  MapCoords out;
  // Returns the pointer it was given, which lets a caller use the filled position in the same
  // expression.
  EXPECT_EQ(t.CopyPositionInto(&out), &out);
  EXPECT_TRUE(out.Equals(t.position));
  MapCoords aim, focus;
  EXPECT_TRUE(t.GetPositionInto(&aim)->Equals(t.position));
  EXPECT_TRUE(t.GetFocusPoint(&focus)->Equals(t.position));
  t.ClearHeightOffset();
  EXPECT_EQ(t.position.height, 0.0f);
  EXPECT_EQ(t.position.x, 0x38000);

  EXPECT_EQ(t.IsInHand(), 0);
  t.SetInHand(true);
  t.SetScripted(true);
  EXPECT_EQ(t.IsInHand(), 1);
  // The two setters work on separate bits, and clearing one below leaves the other in place.
  EXPECT_EQ(t.mapFlags, kMapFlagHeld | kMapFlagTakenByScript);
  t.SetInHand(false);
  EXPECT_EQ(t.mapFlags, kMapFlagTakenByScript);
  EXPECT_EQ(t.CanBeNoticed(), 1);
  t.mapFlags = kMapFlagUnnoticed | kMapFlagMarked;
  EXPECT_EQ(t.CanBeNoticed(), 0);
  EXPECT_EQ(t.IsMapFlagged(), 1);
  EXPECT_EQ(t.GetSortClass(), 10);
  EXPECT_EQ(t.GetDisplayHeight(), 0.0f);

  EXPECT_EQ(t.IsDamaged(), 0);
  // Any life below 1 counts as damage, however little is missing.
  t.life = 0.999f;
  EXPECT_EQ(t.IsDamaged(), 1);

  Watcher c;
  // The inputs come first, then the expected answers. Use and reach must both hold for
  // useAndReach, use and target for useTarget. The third row has deal but no target and gives 0
  // for dealAnew; the fourth has both and gives 1; the last has both but was dealt with before,
  // and gives 0.
  struct Case {
    int target, use, reach, deal;
    bool dealtWith;
    int useAndReach, useTarget, dealAnew;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false, 0, 0, 0}, {1, 1, 0, 0, false, 0, 1, 0}, {0, 1, 1, 1, false, 1, 0, 0},
      {1, 0, 1, 1, false, 0, 0, 1}, {1, 1, 1, 1, true, 1, 1, 0},
  };
  for (const Case& k : cases) {
    t.target = k.target, t.use = k.use, t.reach = k.reach, t.deal = k.deal;
    // Null stands for a creature that has dealt with nothing yet.
    c.dealtWith = k.dealtWith ? &t : nullptr;
    EXPECT_EQ(t.IsCreatureTargetFor(&c), k.target);
    EXPECT_EQ(t.CreatureMayUseAndReach(&c), k.useAndReach);
    EXPECT_EQ(t.CreatureMayUseTarget(&c), k.useTarget);
    EXPECT_EQ(t.CreatureMayDealWithAnew(&c), k.dealAnew) << k.target << k.deal << k.dealtWith;
  }
  EXPECT_EQ(t.IsNotBurningFor(&c), 1);
}
