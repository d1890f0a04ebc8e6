// Group behaviours: shares of 50/30/20 take ten joiners 5/3/2 in turn,
// masks and fixed groups, the time line loops after 600 turns a minute, key
// frames are due for five turns, a version-2 dance file written and read
// back, older versions, and a damaged file that changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "game/core/kernel/serialise.h"
#include "game/world/things/groupbehaviour.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

struct Words {
  uint8_t bytes[56] = {};
  Words& Int(int32_t i, int32_t v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
  Words& Float(int32_t i, float v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
};

class GroupTest : public ThingsTest {
 protected:
  Living* Born() {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(40, 40), &living_);
    l->InitDisplay(l->position);
    return l;
  }
  GroupBehaviour* Dance() { return new (__FILE__, __LINE__) GroupBehaviour(); }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  testsupport::TempDir tmp_{"veldmark-dance"};
};

}  // namespace

TEST_F(GroupTest, TenJoinersSplitFiveThreeTwoByShares) {
  GroupBehaviour* b = Dance();
  const int32_t capacities[3] = {50, 30, 20};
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
  EXPECT_EQ(b->groups[1]->members[2]->placeInGroup, 2);
  // Re-seating gives the same split.
  b->ReseatAll();
  EXPECT_EQ(b->groups[0]->members.size(), 5u);
  EXPECT_EQ(b->groups[2]->members.size(), 2u);
  // Action 7 with 50 on five members moves two of them.
  b->ApplyAction(b->groups[0], 7, Words().Int(0, 2).Int(1, 50).bytes, 0);
  EXPECT_EQ(b->groups[0]->members.size(), 3u);
  EXPECT_EQ(b->groups[2]->members.size(), 4u);
  // A mask sharing no bit with the joiner takes nobody; a full fixed group neither.
  GroupBehaviour* c = Dance();
  c->ApplyAction(c->Group(0), 6, Words().Int(0, 1).Int(1, 1).bytes, 0);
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
  b->AddKeyActionForGroup(100.0f, 0, 2, Words().Float(0, 3.0f).bytes);
  b->AddKeyActionForGroup(20.0f, 0, 11, Words().Float(0, 7.0f).bytes);
  ASSERT_EQ(b->keyFrames.size(), 2u);
  EXPECT_EQ(b->keyFrames[0]->time, 20.0f);
  int32_t applied = 0;
  float lastScale = 1.0f;
  for (int32_t turn = 0; turn < 3000; ++turn) {
    b->Update();
    if (!b->groups.empty() && b->groups[0]->scale != lastScale) {
      ++applied;
      lastScale = b->groups[0]->scale;
    }
  }
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(b->time, 0.0f);  // looped after 3,000 turns
  EXPECT_EQ(b->groups[0]->turnValue, 7.0f);
  // Due: the same fifth of a second (times 100..104 share 100 / 5).
  b->time = 104.0f;
  EXPECT_TRUE(b->IsDue(100.0f));
  b->time = 105.0f;
  EXPECT_FALSE(b->IsDue(100.0f));
  // Interpolation of the turn toward a target over 10 turns.
  b->time = 0.0f;
  b->ApplyAction(b->groups[0], 3, Words().Int(4, 9).Int(5, 0).Float(6, 27.0f).Int(7, 10).bytes, 0);
  EXPECT_FLOAT_EQ(b->groups[0]->turnRate, 2.0f);
}

TEST_F(GroupTest, AVersionTwoDanceFileLoadsAndOlderOnesToo) {
  GroupBehaviour* b = Dance();
  b->groupCount = 3;
  b->lengthMinutes = 2;
  b->rotation = 0.5f;
  b->AddKeyAction(0.0f, {0, 1, 2}, 6, Words().Int(0, 0).Int(1, 20).bytes);
  b->AddKeyActionForGroup(40.0f, 1, 2, Words().Float(0, 1.5f).bytes);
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
  EXPECT_EQ(c->sharePeriod, 5);
  // Written in list order and pushed at the head when read: reversed.
  EXPECT_EQ(c->keyFrames[0]->actions[0]->groups, (std::vector<int32_t>{2, 1, 0}));

  // Version 1: no rotation; version 0: no names either.
  for (int32_t version : {1, 0}) {
    Serialise out;
    out.OpenFileForWrite(Path("old.dnc").c_str());
    out.WriteLong(version).WriteLong(0);
    out.WriteFloat(0.0f).WriteLong(1).WriteLong(30).WriteLong(0).WriteLong(4);
    if (version == 1) out.WriteLong(3).WriteByte(uint8_t{'a'}).WriteByte(uint8_t{'b'}).WriteByte(uint8_t{'c'});
    out.CloseFile();
    GroupBehaviour* d = Dance();
    d->rotation = 0.25f;
    ASSERT_EQ(d->LoadDanceFile(Path("old.dnc").c_str()), 1) << version;
    EXPECT_EQ(d->rotation, 0.25f);
    EXPECT_EQ(d->lengthMinutes, 4);
    EXPECT_STREQ(d->groups[0]->name, version == 1 ? "abc" : "");
  }

  // Cut short: refused, nothing changed.
  std::ifstream in(Path("d.dnc"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(Path("short.dnc"), std::ios::binary) << bytes.substr(0, bytes.size() - 7);
  EXPECT_EQ(c->LoadDanceFile(Path("short.dnc").c_str()), 0);
  EXPECT_EQ(c->keyFrames.size(), 2u);
  EXPECT_EQ(c->LoadDanceFile(Path("none.dnc").c_str()), 0);
}
