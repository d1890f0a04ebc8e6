// Lock-step of a learning creature: the default land run for 10,000 turns
// while a recorded stream of strokes and slaps reaches the player's
// creature through the game's own command (89, as the hand sends it). At
// every sync interval the child prints the full state hash, which the
// network sends at that interval; two separate processes must print the
// same lines, and the creature must have learnt from the stream. In one
// process: the full state hash moves with the mind's desires and with its
// installed decision tree, not only with the episodes it is built from.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/network.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "tests/support/default_land.h"
#include "tests/support/self_command.h"

namespace {

constexpr int32_t kTurns = 10000;
constexpr int32_t kFeedbackEvery = 37;
constexpr char kChildVariable[] = "VELDMARK_LEARNING_DIGEST_CHILD";

// The recorded stream: a stroke or slap of these strengths in turn, one
// every kFeedbackEvery turns.
constexpr std::array<float, 12> kStream = {1.0f,  -1.0f, 0.5f,  -0.25f, 0.75f, -0.6f,
                                           0.3f,  -0.9f, 1.0f,  -0.4f,  0.2f,  -1.0f};

class LearningDigest : public testsupport::DefaultLandTest {
 protected:
  Creature* Mine() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  static int32_t Episodes(const Creature& c) {
    int32_t n = 0;
    for (int32_t d = 0; d < 40; ++d)
      n += static_cast<int32_t>(c.mind.learning.ObjectTree(d).Episodes().size() +
                                c.mind.learning.TargetTree(d).Episodes().size());
    return n;
  }
};

std::vector<std::string> RunChild() {
  return testsupport::SelfOutputLines(std::string(kChildVariable) + "=1", "LearningDigest.Child", {"D", "S"});
}

}  // namespace

TEST_F(LearningDigest, Child) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "run by TwoProcessesAgreeAtEverySyncInterval";
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  // Grown enough to learn its deeds into its decision trees.
  c->SetDevelopmentStage(2);
  const int32_t before = Episodes(*c);
  int32_t sent = 0;
  for (int32_t turn = 1; turn <= kTurns; ++turn) {
    if (turn % kFeedbackEvery == 0 && (c = Mine()) != nullptr) {
      const float amount = kStream[static_cast<size_t>(sent) % kStream.size()];
      int32_t bits = 0;
      std::memcpy(&bits, &amount, sizeof bits);
      ASSERT_TRUE(game_->packet.SendThingAndValueC(kCmdCreatureStroked, HeapOffsetOf(c), bits));
      ++sent;
    }
    RunTurns(1);
    if (game_->data.gameTurn % kFullStateHashInterval == 0)
      std::printf("D %d %016llx\n", game_->data.gameTurn,
                  static_cast<unsigned long long>(ComputeFullStateHash(*game_)));
  }
  c = Mine();
  ASSERT_NE(c, nullptr);
  std::printf("S sent %d episodes %d %d\n", sent, before, Episodes(*c));
  std::fflush(stdout);
}

TEST(LearningDigestTwice, TwoProcessesAgreeAtEverySyncInterval) {
  const std::vector<std::string> first = RunChild();
  const std::vector<std::string> second = RunChild();
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns / kFullStateHashInterval + 1))
      << "the child did not run to its end";
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
  int sent = 0, before = 0, after = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(), "S sent %d episodes %d %d", &sent, &before, &after), 3);
  EXPECT_EQ(sent, kTurns / kFeedbackEvery);
  EXPECT_GT(after, before) << "the creature learnt nothing from the stream";
}

TEST_F(LearningDigest, TheFullStateHashCoversTheMindsDesiresAndTree) {
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  c->SetDevelopmentStage(2);
  // A lesson, so that a tree is installed.
  for (int32_t i = 0; i < 400 && Episodes(*c) == 0; ++i) {
    if (i % 20 == 19) c->ReceivePlayerFeedback(-1.0f);
    RunTurns(1);
  }
  ASSERT_GT(Episodes(*c), 0);
  const uint64_t base = ComputeFullStateHash(*game_);
  EXPECT_EQ(ComputeFullStateHash(*game_), base);
  float& desire = c->mind.desires.value[3];
  const float kept = desire;
  desire = kept + 0.125f;
  EXPECT_NE(ComputeFullStateHash(*game_), base) << "a desire's value";
  desire = kept;
  EXPECT_EQ(ComputeFullStateHash(*game_), base);
  // The installed tree alone, its episodes left as they are.
  CreatureLearningTree* tree = nullptr;
  for (int32_t d = 0; d < 40 && tree == nullptr; ++d)
    for (CreatureLearningTree* t : {&c->mind.learning.ObjectTree(d), &c->mind.learning.TargetTree(d)})
      if (tree == nullptr && !t->Episodes().empty() && !t->Nodes().empty()) tree = t;
  ASSERT_NE(tree, nullptr);
  auto& root = const_cast<CreatureLearningTreeNode&>(tree->Nodes().front());
  const int32_t grade = root.leafGrade;
  root.leafGrade = grade + 1;
  EXPECT_NE(ComputeFullStateHash(*game_), base) << "a leaf of the installed tree";
  root.leafGrade = grade;
  EXPECT_EQ(ComputeFullStateHash(*game_), base);
}
