// Group behaviours: shares of 50/30/20 take ten joiners 5/3/2 in turn,
// masks and fixed groups, the time line loops after 600 turns a minute, key
// frames are due for five turns, a version-2 dance file written and read
// back, older versions, and a damaged file that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/kernel/serialise.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the 56-byte data block of an action as fourteen 4-byte words. Unset words stay zero, and
// each setter returns the same object so calls can be chained. The index counts words, not bytes,
// and is not checked: it must lie in 0..13, since word 13 ends at byte 56.
struct Words {
  uint8_t bytes[56] = {};
  Words& Int(int32_t i, int32_t v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
  // Stores the float's bit pattern, not a converted integer, so an action must read the word back
  // as the type it was written with.
  Words& Float(int32_t i, float v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
};

// Gives each test its own temporary directory for dance and save files, on top of the world that
// ThingsTest sets up.
class GroupTest : public ThingsTest {
 protected:
  Living* Born() {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(40, 40), &living_);
    l->InitDisplay(l->position);
    return l;
  }
  // The leading :: is needed because this method's own name hides the class Dance inside the
  // fixture.
  GroupBehaviour* Dance() { return ::Dance::Create(MapCoords::FromCell(40, 40)); }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  testsupport::TempDir tmp_{"veldmark-dance"};
};

}  // namespace

TEST_F(GroupTest, TenJoinersSplitFiveThreeTwoByShares) {
  GroupBehaviour* b = Dance();
  const int32_t capacities[3] = {50, 30, 20};
  // Word 0 of action 6 chooses between a shared group (0) and a fixed one (1), and word 1 is the
  // capacity. Capacities 50, 30 and 20 have the common divisor 10, which gives the shares 5, 3 and
  // 2 and a period of 10 joins.
  for (int32_t i = 0; i < 3; ++i) b->ApplyAction(b->Group(i), 6, Words().Int(0, 0).Int(1, capacities[i]).bytes, i);
  EXPECT_EQ(b->sharePeriod, 10);
  EXPECT_EQ(b->groups[0]->share, 5);
  EXPECT_EQ(b->groups[1]->share, 3);
  EXPECT_EQ(b->groups[2]->share, 2);
  for (int32_t i = 0; i < 10; ++i) {
    Living* l = Born();
    b->AddCandidate(l);
    ASSERT_EQ(b->TryJoin(l), 1);
  }
  EXPECT_EQ(b->groups[0]->members.size(), 5u);
  EXPECT_EQ(b->groups[1]->members.size(), 3u);
  EXPECT_EQ(b->groups[2]->members.size(), 2u);
  EXPECT_EQ(b->participants, 10);
  EXPECT_EQ(b->shareCounter, 0);  // wrapped at the period
  // Places count from 0 within a group, so the third member of group 1 stands at place 2.
  EXPECT_EQ(b->groups[1]->members[2]->placeInGroup, 2);
  // Re-seating gives the same split.
  b->ReseatAll();
  EXPECT_EQ(b->groups[0]->members.size(), 5u);
  EXPECT_EQ(b->groups[2]->members.size(), 2u);
  // Action 7 with 50 on five members moves two of them.
  b->ApplyAction(b->groups[0], 7, Words().Int(0, 2).Int(1, 50).bytes, 0);
  // Word 0 named group 2 as the target and word 1 the percentage. Half of five is 2.5 and only two
  // go, so 5 - 2 = 3 stay and group 2 grows from 2 to 4.
  EXPECT_EQ(b->groups[0]->members.size(), 3u);
  EXPECT_EQ(b->groups[2]->members.size(), 4u);
  // Leaving closes up the places of those left, in list order.
  const int32_t before = b->participants;
  // The pointer is taken before the call because leaving shrinks the list. A member from the
  // middle is chosen so that those behind it have to move up: places 0, 2 and 3 must become 0, 1
  // and 2.
  Living* second = b->groups[2]->members[1];
  second->LeaveGroup();
  EXPECT_EQ(second->group, nullptr);
  EXPECT_EQ(b->participants, before - 1);
  ASSERT_EQ(b->groups[2]->members.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(static_cast<size_t>(b->groups[2]->members[k]->placeInGroup), k);
  // A mask sharing no bit with the joiner takes nobody; a full fixed group neither.
  GroupBehaviour* c = Dance();
  c->ApplyAction(c->Group(0), 6, Words().Int(0, 1).Int(1, 1).bytes, 0);
  // Action 16 sets the group's mask. The value 4 has no bit in common with the joiner, while 1
  // below does, so only the mask decides between the refusal and the join that follows.
  c->ApplyAction(c->Group(0), 16, Words().Int(0, 4).bytes, 0);
  EXPECT_EQ(c->TryJoin(Born()), 0);
  c->ApplyAction(c->Group(0), 16, Words().Int(0, 1).bytes, 0);
  EXPECT_EQ(c->TryJoin(Born()), 1);
  EXPECT_EQ(c->TryJoin(Born()), 0);  // capacity 1
  EXPECT_EQ(c->LeadParticipant(), c->groups[0]->members[0]);
}

TEST_F(GroupTest, TheTimeLineLoopsAndKeyFramesAreDueForFiveTurns) {
  GroupBehaviour* b = Dance();
  EXPECT_EQ(b->LoopTurns(), 3000);  // length 5 minutes
  // The later frame is added first on purpose: the list must come out ordered by time, with 20
  // ahead of 100. Action 2 sets the group's size and action 11 its angle.
  b->AddKeyActionForGroup(100.0f, 0, 2, Words().Float(0, 3.0f).bytes);
  b->AddKeyActionForGroup(20.0f, 0, 11, Words().Float(0, 7.0f).bytes);
  ASSERT_EQ(b->keyFrames.size(), 2u);
  EXPECT_EQ(b->keyFrames[0]->time, 20.0f);
  int32_t applied = 0;
  float lastScale = 20.0f;  // a new group's size
  for (int32_t turn = 0; turn < 3000; ++turn) {
    // The qualified call runs the base class's step itself, even where Dance has its own version.
    b->GroupBehaviour::Update();
    // Counts changes of the size, not applications of the frame: a frame applied again on its
    // other due turns writes the same 3.0 and adds nothing. The emptiness check keeps groups[0]
    // from being read before there is a group.
    if (!b->groups.empty() && b->groups[0]->size != lastScale) {
      ++applied;
      lastScale = b->groups[0]->size;
    }
  }
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(b->time, 0.0f);  // looped after 3,000 turns
  EXPECT_EQ(b->groups[0]->angle, 7.0f);
  // Due: the same fifth of a second (times 100..104 share 100 / 5).
  EXPECT_TRUE(b->keyFrames[1]->IsDue(104.0f));
  EXPECT_FALSE(b->keyFrames[1]->IsDue(105.0f));
  // Interpolation of the turn toward a target over 10 turns.
  b->time = 0.0f;
  b->ApplyAction(b->groups[0], 3, Words().Int(4, 9).Int(5, 0).Float(6, 27.0f).Int(7, 10).bytes, 0);
  // The angle still holds the 7.0 set by the key frame at 20, so reaching 27.0 in 10 turns takes
  // (27 - 7) / 10 = 2.0 a turn.
  EXPECT_FLOAT_EQ(b->groups[0]->angleSpeed, 2.0f);
}

TEST_F(GroupTest, AVersionTwoDanceFileLoadsAndOlderOnesToo) {
  GroupBehaviour* b = Dance();
  b->groupCount = 3;
  b->lengthMinutes = 2;
  b->rotation = 0.5f;
  b->AddKeyAction(0.0f, {0, 1, 2}, 6, Words().Int(0, 0).Int(1, 20).bytes);
  b->AddKeyActionForGroup(40.0f, 1, 2, Words().Float(0, 1.5f).bytes);
  // The names are written straight into the groups' fixed buffers, and snprintf cuts and
  // terminates them at the buffer's size.
  for (int32_t i = 0; i < 3; ++i) std::snprintf(b->Group(i)->name, sizeof(b->Group(i)->name), "ring%d", i);
  ASSERT_EQ(b->SaveDanceFile(Path("d.dnc").c_str()), 1);

  GroupBehaviour* c = Dance();
  ASSERT_EQ(c->LoadDanceFile(Path("d.dnc").c_str()), 1);
  EXPECT_EQ(LastDanceFileVersion(), 2);
  ASSERT_EQ(c->keyFrames.size(), 2u);
  EXPECT_EQ(c->groupCount, 3);
  EXPECT_EQ(c->lengthMinutes, 2);
  EXPECT_EQ(c->rotation, 0.5f);
  ASSERT_EQ(c->groups.size(), 3u);
  EXPECT_STREQ(c->groups[2]->name, "ring2");
  // The frame at time 0 was applied: three shared groups of 20 each.
  EXPECT_EQ(c->sharedGroups.size(), 3u);
  // Three shares of one would add up to 3, yet the period is 5. The numbers fit 100 / 20, just as
  // capacities of 50, 30 and 20 gave 100 / 10 = 10.
  EXPECT_EQ(c->sharePeriod, 5);
  // Written in list order and pushed at the head when read: reversed.
  EXPECT_EQ(c->keyFrames[0]->actions[0]->groups, (std::vector<int32_t>{2, 1, 0}));

  // Version 1: no rotation; version 0: no names either.
  for (int32_t version : {1, 0}) {
    // Older files are put together by hand, since SaveDanceFile above wrote version 2. The order
    // of the writes is the file format: the 4 that ends the second row is read back as the length
    // in minutes.
    Serialise out;
    out.OpenFileForWrite(Path("old.dnc").c_str());
    out.WriteLong(version).WriteLong(0);
    out.WriteFloat(0.0f).WriteLong(1).WriteLong(30).WriteLong(0).WriteLong(4);
    // Only version 1 carries a name, stored as its length 3 and then the bytes, without a
    // terminator.
    if (version == 1) out.WriteLong(3).WriteByte(uint8_t{'a'}).WriteByte(uint8_t{'b'}).WriteByte(uint8_t{'c'});
    out.CloseFile();
    GroupBehaviour* d = Dance();
    // Set before loading so that a file without a rotation can be seen to leave the field alone.
    d->rotation = 0.25f;
    ASSERT_EQ(d->LoadDanceFile(Path("old.dnc").c_str()), 1) << version;
    EXPECT_EQ(d->rotation, 0.25f);
    EXPECT_EQ(d->lengthMinutes, 4);
    // Without names a group keeps the one it was made with.
    if (version == 1) EXPECT_STREQ(d->groups[0]->name, "abc");
    else EXPECT_EQ(std::string(d->groups[0]->name).rfind("Untitled ", 0), 0u);
  }

  // Cut short: refused, nothing changed.
  std::ifstream in(Path("d.dnc"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the load below opens the file.
  std::ofstream(Path("short.dnc"), std::ios::binary) << bytes.substr(0, bytes.size() - 7);
  EXPECT_EQ(c->LoadDanceFile(Path("short.dnc").c_str()), 0);
  // These are the two frames from the earlier good load: a refused file must not clear the dance
  // first.
  EXPECT_EQ(c->keyFrames.size(), 2u);
  EXPECT_EQ(c->LoadDanceFile(Path("none.dnc").c_str()), 0);
}

namespace {

// A member standing at its place in a dance: each facing mode's heading
// (mode 14 reaches the belief sink).
enum class Facing { kUnchanged, kTowardsMiddle, kAwayFromMiddle, kTowardsEntry };

}  // namespace

TEST_F(GroupTest, FacingModesTurnAMemberStandingAtItsPlace) {
  const MapCoords centre = MapCoords::FromCell(40, 40);
  // Static, because the sink lambda captures nothing and can only reach locals with static
  // storage. Both are therefore reset in each case below.
  static Living* believer = nullptr;
  static int32_t beliefs = 0;
  SetDanceBeliefSink([](Living* l, GroupBehaviour*) {
    believer = l;
    ++beliefs;
  });
  const struct {
    int32_t mode;
    bool withEntry;
    Facing facing;
  } cases[] = {
      {7, false, Facing::kTowardsMiddle}, {8, false, Facing::kAwayFromMiddle}, {2, false, Facing::kUnchanged},
      {2, true, Facing::kTowardsEntry},   {14, false, Facing::kUnchanged},     {5, false, Facing::kUnchanged},
  };
  for (const auto& c : cases) {
    GroupBehaviour* b = ::Dance::Create(centre);
    b->ApplyAction(b->Group(0), 6, Words().Int(0, 1).Int(1, 5).bytes, 0);  // a fixed group of 5
    b->ApplyAction(b->Group(0), 2, Words().Float(0, 20.0f).bytes, 0);      // 10 cells across
    // The value is the index into the dance's entries: mode 2 looks for entries[4], which is
    // filled only in the case with an entry.
    b->Group(0)->actionValue = 4;
    Living* l = Born();
    ASSERT_EQ(b->TryJoin(l), 1);
    // The member is put exactly where the dance wants it, so GoToPlace has no walking to order and
    // only the facing is left to act.
    const MapCoords place = b->PlacePosition(centre, b->Group(0), l->placeInGroup);
    l->SetPositionInCell(place);
    l->SetHeadingIndex(300);
    Living* entry = nullptr;
    if (c.withEntry) {
      entry = Born();
      entry->SetPositionInCell(MapCoords::FromCell(10, 90));
      b->entries[4] = entry;
    }
    believer = nullptr;
    beliefs = 0;
    EXPECT_EQ(b->GoToPlace(l, centre, 2, c.mode), 1);
    const int32_t towardsMiddle = MapAngle(place, centre) & 2047;
    switch (c.facing) {
      case Facing::kTowardsMiddle: EXPECT_EQ(l->heading, towardsMiddle); break;
      // A full circle is 2048 steps, so the opposite heading is 1024 further on, and the mask
      // wraps it: 1500 + 1024 = 2524 becomes 476.
      case Facing::kAwayFromMiddle: EXPECT_EQ(l->heading, (towardsMiddle + 1024) & 2047); break;
      case Facing::kTowardsEntry: {
        const int32_t toEntry = MapAngle(place, entry->position) & 2047;
        EXPECT_EQ(l->reactingTo, entry);
        EXPECT_EQ(AngleDifference(l->heading, 300), 128) << "one turn of 128 steps";
        // The check above fixes only the size of the step. This one fixes its direction, as the
        // heading must end nearer to the entry than it began.
        EXPECT_LT(AngleDifference(l->heading, toEntry), AngleDifference(300, toEntry));
        break;
      }
      case Facing::kUnchanged:
        EXPECT_EQ(l->heading, 300) << "mode " << c.mode;
        EXPECT_EQ(l->reactingTo, nullptr);
        break;
    }
    EXPECT_EQ(beliefs, c.mode == 14 ? 1 : 0) << "mode " << c.mode;
    if (c.mode == 14) {
      EXPECT_EQ(believer, l);
    }
    EXPECT_FALSE(l->IsWalking()) << "a member at its place stays";
    b->Remove(true);
  }
  // The sink is shared by the whole program, so it is taken out before other tests run.
  SetDanceBeliefSink(nullptr);
}

namespace {

// A living with a save type of its own. The 6 must match the number the class is registered under
// in the test below, or its records could not be read back as Dancers.
class Dancer : public Living {
 public:
  Dancer() = default;
  Dancer(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  int32_t GetSaveType() override { return 6; }
};

}  // namespace

TEST_F(GroupTest, TheSaveRecordKeepsTheTimeLineGroupsAndPlaces) {
  RegisterWorldSaveClasses();
  VELDMARK_SAVE_CLASS(6, Dancer);
  RegisterInfo(&living_);
  GroupBehaviour* b = Dance();
  const int32_t capacities[3] = {50, 30, 20};
  for (int32_t i = 0; i < 3; ++i) b->AddKeyActionForGroup(0.0f, i, 6, Words().Int(0, 0).Int(1, capacities[i]).bytes);
  b->AddKeyAction(40.0f, {2, 0}, 3, Words().Int(4, 9).Float(6, 512.0f).Int(7, 90).bytes);
  // One step applies the frames at time 0, so the three groups have their shares before anyone
  // joins.
  b->GroupBehaviour::Update();
  b->ApplyAction(b->Group(1), 4, Words().Int(0, 0).bytes, 1);  // group 1 follows group 0
  std::vector<Living*> dancers;
  // Seven joiners, not ten: a full period would bring shareCounter back to 0, and a counter lost
  // in the save would go unnoticed.
  for (int32_t i = 0; i < 7; ++i) {
    dancers.push_back(new (__FILE__, __LINE__) Dancer(MapCoords::FromCell(40, 40 + i), &living_));
    dancers.back()->InitDisplay(dancers.back()->position);
    b->AddCandidate(dancers.back());
    ASSERT_EQ(b->TryJoin(dancers.back()), 1);
  }
  // Sixty turns go past the frame at 40 but not to the end of its 90-turn rotation, so the save
  // catches the groups with a turn still under way.
  for (int32_t t = 0; t < 60; ++t) b->Update();
  b->rotation = 0.75f;
  // A stray: a second dance lists the first one's group as its own.
  GroupBehaviour* thief = Dance();
  // The second dance now points at a group whose behaviour is still the first dance, which is the
  // mismatch the load has to sort out.
  thief->groups.push_back(b->groups[2]);
  thief->sharedGroups.push_back(b->groups[2]);

  const std::string path = Path("dance.sav");
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    // The references carry no names, so they must be read back in this same order.
    file.WriteThingRef(b);
    file.WriteThingRef(thief);
    ASSERT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  // Drops the borrowed pointer once the file is written, so that the group is held by the first
  // dance alone.
  thief->groups.clear();
  thief->sharedGroups.clear();
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  auto* loaded = dynamic_cast<GroupBehaviour*>(file.ReadThingRef());
  auto* loadedThief = dynamic_cast<GroupBehaviour*>(file.ReadThingRef());
  ASSERT_NE(GameOSFile::readOk, 0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loadedThief, nullptr);
  // Called after both dances are read and before the links between groups, members and dances are
  // checked.
  file.FixUpAfterLoad();
  EXPECT_EQ(loaded->GetSaveType(), 39);
  EXPECT_EQ(GroupBehaviourCount(), 2) << "a loaded dance joins the list only with the game's lists";

  EXPECT_EQ(loaded->time, b->time);
  EXPECT_EQ(loaded->rotation, 0.75f);
  EXPECT_EQ(loaded->sharePeriod, b->sharePeriod);
  EXPECT_EQ(loaded->shareCounter, b->shareCounter);
  EXPECT_EQ(loaded->participants, 7);
  ASSERT_EQ(loaded->keyFrames.size(), b->keyFrames.size());
  for (size_t i = 0; i < b->keyFrames.size(); ++i) {
    EXPECT_EQ(loaded->keyFrames[i]->time, b->keyFrames[i]->time);
    ASSERT_EQ(loaded->keyFrames[i]->actions.size(), b->keyFrames[i]->actions.size());
    for (size_t a = 0; a < b->keyFrames[i]->actions.size(); ++a) {
      EXPECT_EQ(loaded->keyFrames[i]->actions[a]->groups, b->keyFrames[i]->actions[a]->groups);
      EXPECT_EQ(std::memcmp(loaded->keyFrames[i]->actions[a]->data, b->keyFrames[i]->actions[a]->data, 56), 0);
    }
  }
  ASSERT_EQ(loaded->groups.size(), 3u);
  ASSERT_EQ(loaded->sharedGroups.size(), 3u);
  for (size_t g = 0; g < 3; ++g) {
    const DanceGroup* was = b->groups[g];
    const DanceGroup* now = loaded->groups[g];
    EXPECT_EQ(now->behaviour, loaded);
    EXPECT_EQ(now->share, was->share);
    EXPECT_EQ(now->angle, was->angle);
    EXPECT_EQ(now->angleSpeed, was->angleSpeed);
    EXPECT_EQ(now->members.size(), was->members.size());
    // The shared list must hold the same group objects as the main list, not second copies of
    // them.
    EXPECT_EQ(loaded->sharedGroups[g], now);
  }
  EXPECT_EQ(loaded->groups[1]->parent, loaded->groups[0]);
  // A parent is kept as a pointer but children as group numbers, so both directions of the link
  // are checked.
  EXPECT_EQ(loaded->groups[0]->children, std::vector<int32_t>{1});
  // The members are loaded livings, each in its loaded group at its place.
  for (size_t g = 0; g < 3; ++g) {
    for (size_t k = 0; k < loaded->groups[g]->members.size(); ++k) {
      Living* l = loaded->groups[g]->members[k];
      // Not finding the pointer among the originals proves that the load made new livings instead
      // of pointing back at the old ones.
      EXPECT_EQ(std::find(dancers.begin(), dancers.end(), l), dancers.end());
      EXPECT_EQ(l->group, loaded->groups[g]);
      EXPECT_EQ(l->placeInGroup, b->groups[g]->members[k]->placeInGroup);
      EXPECT_EQ(l->position.z, b->groups[g]->members[k]->position.z);
    }
  }
  EXPECT_EQ(loaded->candidates.size(), 7u);
  // The stray group is not the second dance's: it keeps only its own.
  ASSERT_EQ(loadedThief->groups.size(), 1u);
  EXPECT_EQ(loadedThief->groups[0]->behaviour, loadedThief);
  EXPECT_TRUE(loadedThief->sharedGroups.empty());
  for (size_t i = 0; i < kGroupSlots; ++i) EXPECT_EQ(loaded->slots[i], nullptr);
  // On no list: deleted here with their key frames and groups.
  loaded->Delete();
  loadedThief->Delete();
  // Unregistered again so the other tests' factories are their own.
  for (int32_t type : {6, 39, 121, 122, 123}) RegisterSaveClass(type, nullptr, "");
  ClearInfoRegistry();
}
