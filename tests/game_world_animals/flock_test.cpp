#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game_world_animals/animals_fixture.h"

namespace {

// The flock's invariants: the count is the list's length, every member's
// flock link names the flock, the ranks ascend, the leader is the last.
void ExpectWhole(const Flock* f, const char* step) {
  const std::vector<Living*>& m = f->Members();
  EXPECT_EQ(f->MemberCount(), static_cast<int32_t>(m.size())) << step;
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i]->flock, f) << step << " member " << i;
    if (i > 0) EXPECT_LE(FlockRank(m[i - 1]), FlockRank(m[i])) << step << " member " << i;
  }
  EXPECT_EQ(f->Leader(), m.empty() ? nullptr : m.back()) << step;
}

bool Removed(const GameThing* t) { return (t->flags & kThingRemoved) != 0; }

}  // namespace

// A scripted series of adds, removes, leader changes, splits and merges
// keeps every flock whole; a newcomer of a rank already there goes before
// it (the leader stays); a leader made in an empty flock has rank 5; the
// last member's removal (asked to) removes the flock.
TEST_F(AnimalsTest, FlocksStayWholeThroughAddsRemovesLeadersSplitsAndMerges) {
  Flock* f = Flock::Create(kLand, 7, 0);
  Animal* a = Make(kSheep, kLand);
  Animal* b = Make(kSheep, kLand);
  Animal* c = Make(kSheep, kLand);
  Flock* aOwn = a->GetFlock();
  f->MakeLeader(a);
  EXPECT_EQ(FlockRank(a), 5) << "the first leader";
  EXPECT_TRUE(Removed(aOwn)) << "a's own flock emptied and went";
  ExpectWhole(f, "leader of an empty flock");
  EXPECT_EQ(f->AddMember(b), 1);
  EXPECT_EQ(f->AddMember(b), 0) << "a member already";
  ExpectWhole(f, "a lower newcomer");
  SetFlockRank(c, 5);
  EXPECT_EQ(f->AddMember(c), 1);
  ExpectWhole(f, "a newcomer of the leader's rank");
  EXPECT_EQ(f->Leader(), a) << "it goes before the leader of its rank";
  f->MakeLeader(b);
  EXPECT_EQ(FlockRank(b), 6);
  EXPECT_EQ(f->Leader(), b);
  ExpectWhole(f, "a new leader");
  Flock* split = f->SplitOff(c, true);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->radius, f->radius);
  EXPECT_EQ(split->spacing, f->spacing);
  ExpectWhole(f, "after the split");
  ExpectWhole(split, "the split-off flock");
  EXPECT_EQ(f->RemoveMember(c, true), 0) << "not a member";
  Flock* kept = Flock::Merge(split, f);
  EXPECT_EQ(kept, f) << "the first is smaller: the second absorbs it";
  EXPECT_TRUE(Removed(split));
  ExpectWhole(f, "after the merge");
  EXPECT_EQ(f->MemberCount(), 3);
  f->RemoveMember(a, true);
  f->RemoveMember(b, true);
  EXPECT_FALSE(Removed(f));
  a->Remove(true);
  c->Remove(true);
  EXPECT_TRUE(Removed(f)) << "its last member removed";
  EXPECT_EQ(b->flock, nullptr);
}

// Absorbing three members of a flock whose target is 4 into one of target 6
// gives 6 + 4 + 4 + 4 = 18 under a largest size of 20, and holds at the
// largest size of a smaller kind.
TEST_F(AnimalsTest, AbsorbGrowsTheTargetByTheOthersTargetPerMemberUpToTheLargest) {
  struct Case {
    int32_t largest;
    uint32_t want;
  };
  for (const Case c : {Case{20, 18}, Case{10, 10}}) {
    Kind(kSheep)->own.SetI32(140, c.largest);
    Animal* keeper = Make(kSheep, kLand);
    Flock* mine = keeper->GetFlock();
    mine->targetSize = 6;
    Animal* first = Make(kSheep, kLand);
    Flock* theirs = first->GetFlock();
    Make(kSheep, kLand, theirs);
    Make(kSheep, kLand, theirs);
    theirs->targetSize = 4;
    mine->Absorb(theirs);
    EXPECT_EQ(mine->targetSize, c.want) << c.largest;
    EXPECT_EQ(mine->MemberCount(), 4);
    EXPECT_TRUE(Removed(theirs));
    ExpectWhole(mine, "absorbed");
  }
}

// A merge keeps the scripted flock even when it is the smaller; a random
// pick never answers the excepted member (null when it is alone).
TEST_F(AnimalsTest, MergeKeepsAScriptedFlockAndAPickSkipsTheExcepted) {
  Animal* big = Make(kSheep, kLand);
  Flock* large = big->GetFlock();
  Make(kSheep, kLand, large);
  Make(kSheep, kLand, large);
  Animal* small = Make(kSheep, kLand);
  Flock* scripted = small->GetFlock();
  scripted->SetScripted(true);
  EXPECT_EQ(Flock::Merge(large, scripted), scripted);
  EXPECT_EQ(scripted->MemberCount(), 4);
  EXPECT_TRUE(Removed(large));

  Animal* alone = Make(kSheep, MapCoords::FromCell(80, 80));
  EXPECT_EQ(alone->GetFlock()->PickRandomMember(alone), nullptr);
  EXPECT_EQ(alone->GetFlock()->PickRandomMember(nullptr), alone);
  for (int i = 0; i < 40; ++i) {
    Living* pick = scripted->PickRandomMember(small);
    ASSERT_NE(pick, nullptr);
    EXPECT_NE(pick, small);
  }
}

// An animal let go rejoins: its flock merges with a nearby herd of its own
// species and player (even when its record merges no flocks), never with
// another species' or one that would grow past the largest size.
TEST_F(AnimalsTest, AnAnimalLetGoMergesWithANearbyHerdOfItsSpeciesOnly) {
  Animal* lion = Make(kLion, MapCoords::FromCell(60, 61));
  Animal* herd = Make(kSheep, MapCoords::FromCell(60, 62));
  Make(kSheep, MapCoords::FromCell(60, 62), herd->GetFlock());
  Animal* stray = Make(kSheep, MapCoords::FromCell(60, 60));
  Kind(kSheep)->own.SetI32(140, 2);
  stray->MergeNearbyFlocks(stray->position, 60.0f);
  EXPECT_EQ(stray->GetFlock()->MemberCount(), 1) << "three would pass the largest size";
  Kind(kSheep)->own.SetI32(140, 20);
  Kind(kSheep)->own.SetI32(96, 0);  // the record does not merge its flocks
  stray->MergeNearbyFlocks(stray->position, 60.0f);
  EXPECT_EQ(stray->GetFlock()->MemberCount(), 1) << "not asked to";
  stray->ReturnToLife();  // rejoining merges whatever the record says
  EXPECT_EQ(stray->GetFlock(), herd->GetFlock());
  EXPECT_EQ(herd->GetFlock()->MemberCount(), 3);
  EXPECT_EQ(lion->GetFlock()->MemberCount(), 1);
  EXPECT_EQ(stray->GetAnimState(), kAnimalStateWander);
}

// The flock answers the game asks through its provider.
TEST_F(AnimalsTest, TheFlockProviderAnswersForTheGamesFlocks) {
  FlockSystem& flocks = CurrentGame().Flocks();
  Animal* a = Make(kSheep, kLand);
  Flock* f = a->GetFlock();
  EXPECT_TRUE(flocks.IsAnimal(a));
  EXPECT_TRUE(flocks.IsFlock(f));
  EXPECT_EQ(flocks.FindNearestFlock(kLand, 10.0f), f);
  EXPECT_EQ(flocks.FindNearestFlock(MapCoords::FromCell(90, 90), 10.0f), nullptr);
  EXPECT_EQ(flocks.FlockLeader(f), a);
  EXPECT_EQ(flocks.FlockRadius(f, 0), 60);
  EXPECT_EQ(flocks.FlockRadius(f, 1), 12);
  EXPECT_EQ(flocks.FlockRadius(nullptr, 0), 80);
  const MapCoords there = MapCoords::FromCell(62, 62);
  flocks.SetFlockCentre(f, there);
  EXPECT_EQ(flocks.FlockPosition(f).x, there.x);
  EXPECT_EQ(a->destination.x, there.x) << "the leader goes there";
  flocks.SetFlockHerder(f, a);
  EXPECT_EQ(flocks.FlockHerder(f), a);
  f->SetScripted(true);
  flocks.FlockRemoveMember(f, a);
  EXPECT_EQ(flocks.FlockMemberCount(f), 0);
  EXPECT_FALSE(Removed(f)) << "a script holds the emptied flock";
  Animal* b = Make(kSheep, kLand);
  Flock* g = b->GetFlock();
  flocks.FlockRemoveMember(g, b);  // as a dead body leaves its flock
  EXPECT_TRUE(Removed(g)) << "emptied, it goes";
  EXPECT_EQ(b->flock, nullptr);
}
