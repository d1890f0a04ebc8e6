// The natives of a player's and a town's standing on the default land,
// called through the table on the machine's stack as the machine calls them:
// the two numberings of players (an index, or a number where 0 is the
// neutral player), the ranges a change must lie in, and the rings, alliances
// and wind resistance a script sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "game/player/influencering.h"
#include "game/player/player.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/people/town.h"
#include "tests/support/default_land.h"

namespace {

class PlayerNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Float(float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_REAL);
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Thing(GameThingWithPos* t) { ScriptPush(static_cast<uint32_t>(ScriptManage::GetHandle(t, 0)), VM_THING); }
};

TEST_F(PlayerNatives, AlignmentTakesAnIndexAndOnlyChangesWithinOne) {
  // A change applies at once, added and clamped.
  struct Case {
    float value;
    float expected;
  };
  for (const Case& c : {Case{0.4f, 0.4f}, Case{1.5f, 0.4f}, Case{-1.0f, -0.6f}, Case{-1.01f, -0.6f}, Case{-1.0f, -1.0f}}) {
    Float(c.value);
    Int(0);  // index 0: the first player
    Call("SET_ALIGNMENT");
    EXPECT_FLOAT_EQ(game_->players[0].alignment, c.expected) << "set " << c.value;
    Int(0);
    Call("GET_ALIGNMENT");
    EXPECT_FLOAT_EQ(ScriptPopFloat(), c.expected);
  }
  Int(8);  // no ninth player: nothing, and 0
  Call("GET_ALIGNMENT");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
}

TEST_F(PlayerNatives, BeliefNamesPlayersByNumberWithZeroTheNeutralPlayer) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  for (int32_t number : {0, 1, 2}) {
    const int32_t index = number == 0 ? kNeutralPlayer : number - 1;
    Thing(town);
    Float(static_cast<float>(number));
    Call("BELIEF_FOR_PLAYER");
    EXPECT_FLOAT_EQ(ScriptPopFloat(), town->GetBeliefIn(index)) << "player number " << number;
  }
  // A thing that is no town: 1 for its owner, 0 for anyone else.
  auto* ring = InfluenceRing::Create(town->position, &game_->players[1], 30.0f, 0);
  ASSERT_NE(ring, nullptr);
  for (int32_t number : {2, 1}) {
    Thing(ring);
    Float(static_cast<float>(number));
    Call("BELIEF_FOR_PLAYER");
    EXPECT_EQ(ScriptPopFloat(), number == 2 ? 1.0f : 0.0f);
  }
}

TEST_F(PlayerNatives, ADesireBoostOutOfRangeChangesNothing) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  struct Case {
    int32_t desire;
    float boost;
    bool applies;
  };
  for (const Case& c : {Case{3, 0.25f, true}, Case{17, 0.5f, false}, Case{4, 1.01f, false}, Case{4, -1.0f, true}}) {
    const float before = c.desire < 17 ? town->desires.boost[c.desire] : 0.0f;
    Thing(town);
    Int(c.desire);
    Float(c.boost);
    Call("SET_TOWN_DESIRE_BOOST");
    if (c.desire < 17) EXPECT_FLOAT_EQ(town->desires.boost[c.desire], c.applies ? c.boost : before) << c.desire;
    Thing(town);
    Int(c.desire);
    Call("GET_DESIRE");
    EXPECT_FLOAT_EQ(ScriptPopFloat(), c.desire < 17 ? town->desires.Total(c.desire) : 0.0f);
  }
}

TEST_F(PlayerNatives, RingsAlliancesAndWindResistanceAreTheScriptsToSet) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  // An exclusion ring round the town takes the first player's influence there.
  TW3DVector at{};
  town->position.ToWorld(&at);
  const int32_t before = InfluenceRing::Count();
  for (float v : {at.x, at.y, at.z}) Float(v);
  Float(40.0f);
  Int(0);
  Int(1);
  Call("INFLUENCE_POSITION");
  const uint32_t handle = ScriptPop();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(InfluenceRing::Count(), before + 1);
  Float(1.0f);  // player number 1: the first player
  Int(1);       // direct only
  for (float v : {at.x, at.y, at.z}) Float(v);
  Call("GET_INFLUENCE");
  EXPECT_EQ(ScriptPopFloat(), 0.0f) << "inside its own exclusion ring a player has no influence";

  // B's regard for A alone.
  Float(1.0f);
  Float(2.0f);
  Float(0.75f);
  Call("SET_PLAYER_ALLY");
  EXPECT_FLOAT_EQ(game_->players[1].relations[0], 0.75f);
  EXPECT_FLOAT_EQ(game_->players[0].relations[1], 0.0f);
  Float(1.0f);
  Float(2.0f);
  Call("GET_PLAYER_ALLY");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 0.75f);

  Int(1);
  Float(2.0f);
  Call("SET_PLAYER_WIND_RESISTANCE");
  EXPECT_EQ(game_->players[1].windResistance, 1);
  Float(2.0f);
  Call("GET_PLAYER_WIND_RESISTANCE");
  EXPECT_EQ(ScriptPop(), 1u);
  Float(9.0f);  // no such player: false
  Call("GET_PLAYER_WIND_RESISTANCE");
  EXPECT_EQ(ScriptPop(), 0u);
}

}  // namespace
