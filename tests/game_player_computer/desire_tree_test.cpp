// The desire tree: its shape as the records make it, finding nodes by name,
// the weights and multipliers scripts set, evaluation and choice (the
// period of a level-1 desire, ties, a rating of 0 stopping its subtree, the
// root's own skip), failure and recovery, and the name and weight file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/player/computer/computerplayer.h"
#include "tests/game_player/hand_fixture.h"

namespace {

// Tests work on the computer player made for player 0 and its full tree. Each test gets a fresh
// fixture, so weights or turns set in one don't reach the next.
class DesireTree : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    cp = game->computerPlayers.Make(game->players[0]);
    // The asserts end the test here, since the bodies use cp and its tree without checking them
    // again.
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(cp->Tree(), nullptr);
  }
  // Only sets the turn number; no game turn is run. Evaluation reads this number for periods and
  // recovery and stamps it on the nodes it rates.
  void AtTurn(int32_t turn) { game->data.gameTurn = turn; }
  GComputerPlayer* cp = nullptr;
};

const char* NameOf(const CPDesireNode* n) { return n != nullptr ? n->GetInfo()->name : "(none)"; }

TEST_F(DesireTree, BuildsOneNodePerNamingAndFindsNodesByNamePrefix) {
  CPDesireNode* root = cp->Tree();
  EXPECT_EQ(root->CountNodes(), 197);
  EXPECT_STREQ(root->GetInfo()->name, "Master Decision Tree");
  EXPECT_EQ(root->ChildCount(), 6);
  const struct {
    const char* name;
    // Zero-based index among the matching nodes, in search order. TeachCreatureAggressiveMagic is
    // found at index 1 because the shorter TeachCreature also matches and takes index 0, so a new
    // desire with such a name would shift the indexes.
    int32_t n;
    // The records' names end in a blank after their number, and the comparison is exact, so the
    // blank belongs in the table. A null here means that nothing may be found.
    const char* found;
    const char* parent;
  } cases[] = {
      {"ShallCastWoodSpell", 0, "ShallCastWoodSpell: 132 ", "TownWithHighestWoodDesire: 84 "},
      {"ShallCastWoodSpell", 1, "ShallCastWoodSpell: 136 ", "GiveBuildingSiteWood: 86 "},
      // A longer name still matches a node whose name starts it.
      {"TeachCreatureAggressiveMagic", 0, "TeachCreature: 28 ", "CreatureInteract: 14 "},
      {"TeachCreatureAggressiveMagic", 1, "TeachCreatureAggressiveMagic: 69 ", "TeachCreature: 28 "},
      {"DIRECTPickupAndDropObject: 182", 0, "DIRECTPickupAndDropObject: 182 ", "TauntPlayer(Notdone): 54 "},
      {"Master Decision Tree", 0, "Master Decision Tree", nullptr},
      {"teachcreature", 0, nullptr, nullptr},  // names are compared with their case
      {"NoSuchDesire", 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const CPDesireNode* node = root->FindByName(c.name, c.n);
    if (c.found == nullptr) {
      EXPECT_EQ(node, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(node, nullptr) << c.name << " " << c.n;
    EXPECT_STREQ(node->GetInfo()->name, c.found) << c.name << " " << c.n;
    // A null parent in the table leaves the parent unchecked, as in the root's row.
    if (c.parent != nullptr) EXPECT_STREQ(NameOf(node->Parent()), c.parent) << c.name << " " << c.n;
  }
  // The record named twice by one parent has two nodes of its own there.
  const CPDesireNode* attend = root->FindByName("AttendTownDesires", 0);
  ASSERT_NE(attend, nullptr);
  std::vector<const CPDesireNode*> wood;
  for (const CPDesireNode* c = attend->FirstChild(); c != nullptr; c = c->NextSibling())
    if (std::strcmp(c->GetInfo()->name, "GiveBuildingSiteWood: 86 ") == 0) wood.push_back(c);
  ASSERT_EQ(wood.size(), 2u);
  // Weight, multiplier and last evaluation turn are kept per node, so two nodes of one record can
  // differ in them.
  EXPECT_NE(wood[0], wood[1]);
  EXPECT_EQ(root->FindByName("GiveMyTownPopulation", 0), nullptr) << "record 87 is named by no parent";
}

TEST_F(DesireTree, WeightsAndMultipliersAreSetOnEveryNodeOfTheName) {
  EXPECT_TRUE(cp->SetDesireWeight("RestoreMyCreatureHealth", 0.25f));
  int32_t changed = 0;
  // The index climbs until the search returns null: 0 and 1 find nodes, 2 ends the loop, which
  // leaves changed at 2.
  for (int32_t n = 0; CPDesireNode* node = cp->Tree()->FindByName("RestoreMyCreatureHealth", n); ++n) {
    EXPECT_FLOAT_EQ(node->weight, 0.25f) << node->GetInfo()->name;
    ++changed;
  }
  EXPECT_EQ(changed, 2) << "both nodes, 162 and 172";
  EXPECT_FALSE(cp->SetDesireWeight("NoSuchDesire", 3.0f));
  EXPECT_FALSE(cp->SetDesireMultiplier("NoSuchDesire", 3.0f));
  EXPECT_TRUE(cp->SetDesireMultiplier("ChargeUpSpell", 0.5f));
  // Index 2 is the third match, so this shows that the setting goes past the first node of the
  // name.
  EXPECT_FLOAT_EQ(cp->Tree()->FindByName("ChargeUpSpell", 2)->multiplier, 0.5f);
}

TEST_F(DesireTree, ALevelOneDesireWithAPeriodIsEvaluatedOnlyOnItsTurns) {
  CPDesireNode* root = cp->Tree();
  CPDesireNode* defeat = root->FindByName("DefeatPlayer: 16", 0);
  ASSERT_NE(defeat, nullptr);
  // The turns below are chosen around this period: 200, 400 and 0 divide by 200 without remainder,
  // while 201 leaves 1 and 399 leaves 199.
  ASSERT_EQ(defeat->GetInfo()->period, 200u);
  const struct {
    int32_t turn;
    bool evaluated;
  } cases[] = {{200, true}, {201, false}, {399, false}, {400, true}, {0, true}};
  for (const auto& c : cases) {
    // A marker equal to none of the turns in the table, set again for each case, so a stamp left
    // by an earlier case can't pass for a new one.
    defeat->lastEvaluationTurn = 12345;
    AtTurn(c.turn);
    root->FindBestChild(*cp);
    EXPECT_EQ(defeat->lastEvaluationTurn == static_cast<uint32_t>(c.turn), c.evaluated) << "turn " << c.turn;
    if (!c.evaluated) EXPECT_EQ(defeat->lastEvaluationTurn, 12345u);
  }
}

// A small tree of the test's own records: what evaluation makes of the
// weights of always-1 ratings.
class SmallTree : public DesireTree {
 protected:
  // Makes a record with multiplier 1, period 0 and no children named in its eight slots; the tests
  // link the nodes themselves through Add.
  static CPDesireNodeInfo Record(const char* name, CPRatingHandler rating, float weight) {
    return CPDesireNodeInfo{name, rating, nullptr, weight, 1.0f, 1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}};
  }
  // Siblings must be added in the order the test wants them tried, because a tie goes to the
  // earlier one.
  CPDesireNode* Add(CPDesireNode* parent, const CPDesireNodeInfo* info) {
    auto* n = new CPDesireNode(info, parent);
    parent->AddChild(n);
    return n;
  }
};

TEST_F(SmallTree, TheEarlierChildWinsATieAndAZeroRatingStopsItsSubtree) {
  const CPDesireNodeInfo top = Record("Top: 1 ", nullptr, 1.0f);
  const CPDesireNodeInfo half = Record("Half: 2 ", &GComputerPlayer::RateAlways, 0.5f);
  const CPDesireNodeInfo zero = Record("Zero: 3 ", &GComputerPlayer::RateNothing, 1.0f);
  const CPDesireNodeInfo under = Record("Under: 4 ", &GComputerPlayer::RateAlways, 1.0f);
  CPDesireNode root(&top, nullptr);
  // Both nodes share one record and rate 1 x 0.5, so only the node's address tells which of them
  // won.
  CPDesireNode* first = Add(&root, &half);
  Add(&root, &half);
  CPDesireNode* stop = Add(&root, &zero);
  CPDesireNode* below = Add(stop, &under);
  // The turn must not be 0: a node never evaluated still has 0 as its last turn, and the check on
  // the lowest node relies on the difference.
  AtTurn(10);
  EXPECT_FLOAT_EQ(root.Evaluate(*cp), 0.5f);
  EXPECT_EQ(root.BestLeaf(), first);
  EXPECT_EQ(stop->BestLeaf(), stop) << "a rated node is its own best leaf";
  EXPECT_EQ(below->lastEvaluationTurn, 0u) << "a rating of exactly 0 leaves the subtree alone";
}

TEST_F(SmallTree, RatedInnerNodesMultiplyAndTheRootSkipsDesiresOnceOneIsAboveOne) {
  const CPDesireNodeInfo top = Record("Top: 1 ", nullptr, 1.0f);
  const CPDesireNodeInfo big = Record("Big: 2 ", &GComputerPlayer::RateAlways, 2.0f);
  const CPDesireNodeInfo leaf = Record("Leaf: 3 ", &GComputerPlayer::RateAlways, 0.75f);
  CPDesireNode root(&top, nullptr);
  CPDesireNode* strong = Add(&root, &big);
  CPDesireNode* inner = Add(strong, &leaf);
  // Same record as the first child, so its own weight of 2 doesn't save it: the skip compares the
  // root's 1 with the best so far. In the tie test the best is 0.5, below 1, so no child is
  // skipped that way.
  CPDesireNode* later = Add(&root, &big);
  AtTurn(7);
  // (1 x 2) x (0.75 x 2): the inner node's rating times its best child's.
  EXPECT_FLOAT_EQ(root.Evaluate(*cp), 3.0f);
  EXPECT_EQ(root.BestLeaf(), inner);
  EXPECT_EQ(later->lastEvaluationTurn, 0u) << "root weight x multiplier (1) is below the best (3): skipped";
}

TEST_F(DesireTree, AFailedActionDropsTheMultiplierWhichRecoversWithTheTurns) {
  CPDesireNode* node = cp->Tree()->FindByName("ThrowThingAtPlayer", 0);
  ASSERT_NE(node, nullptr);
  AtTurn(100);
  EXPECT_EQ(node->DoAction(*cp), 0) << "DoNothing always fails";
  EXPECT_FLOAT_EQ(node->multiplier, 0.01f);
  // Fixes the start of the recovery, so that exactly ten turns have passed at turn 110.
  node->lastEvaluationTurn = 100;
  AtTurn(110);
  node->Evaluate(*cp);
  // The gain is only 0.0001, hence the narrow tolerance. Growth of 1.001 a turn, compounded over
  // ten turns, gives about 0.01010045, which still fits.
  EXPECT_NEAR(node->multiplier, 0.0101f, 1e-6f);
  // Recovery never passes 1.
  node->multiplier = 0.999f;
  // Far more turns than 0.999 needs to reach 1, so the exact comparison below tests the upper
  // limit and not the rate.
  AtTurn(100000);
  node->Evaluate(*cp);
  EXPECT_EQ(node->multiplier, 1.0f);
}

TEST_F(DesireTree, TheNameAndWeightFileRoundTripsAndAForeignFileChangesNothing) {
  testsupport::TempDir dir("veldmark-desires");
  const std::string path = (dir.Path() / "weights.bin").string();
  ASSERT_TRUE(cp->SetDesireWeight("ExpandTown", 0.125f));
  ASSERT_EQ(cp->SaveDesireWeights(path.c_str()), 1);
  // Overwrites the saved value, so that 0.125 can only come back from the file.
  ASSERT_TRUE(cp->SetDesireWeight("ExpandTown", 0.9f));
  ASSERT_EQ(cp->LoadDesireWeights(path.c_str()), 1);
  EXPECT_FLOAT_EQ(cp->Tree()->FindByName("ExpandTown", 0)->weight, 0.125f);
  EXPECT_STREQ(cp->Tree()->FindByName("ExpandTown", 0)->GetInfo()->name, "ExpandTown: 33 ");

  // A file whose names are not the tree's, and one cut short: refused whole.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Keeps the cuts below in range: substr(20) throws on a string shorter than 20 bytes, and size()
  // - 3 would wrap around on one shorter than 3.
  ASSERT_GT(bytes.size(), 40u);
  const struct {
    const char* what;
    std::string content;
  } bad[] = {{"renamed", "Hostile Tree Name" + bytes.substr(20)}, {"short", bytes.substr(0, bytes.size() - 3)}};
  for (const auto& b : bad) {
    const std::string badPath = (dir.Path() / b.what).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(badPath, std::ios::binary) << b.content;
    EXPECT_EQ(cp->LoadDesireWeights(badPath.c_str()), 0) << b.what;
    // Still the value from the last good load. The cases share one tree, so a partly applied file
    // would show here.
    EXPECT_FLOAT_EQ(cp->Tree()->FindByName("ExpandTown", 0)->weight, 0.125f) << b.what;
    EXPECT_STREQ(cp->Tree()->FindByName("Master Decision Tree", 0)->GetInfo()->name, "Master Decision Tree");
  }
  EXPECT_EQ(cp->LoadDesireWeights((dir.Path() / "missing").string().c_str()), 0);
}

}  // namespace
