// Alignment: setting and updating within [-1, 1], the seven bands, the
// weighting of deeds against the value's side, the once-a-turn apply with
// its clamp, the effect change and the creature's own turn.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creaturealignment.h"
#include "game/world/magic/effectvalues.h"
#include "tests/game_world_creature/creature_fixture.h"

TEST(Alignment, SetAndUpdateKeepTheValueInItsRange) {
  GAlignment a;
  a.Set(1.5f);
  EXPECT_EQ(a.value, 1.0f);
  a.Set(0.2f);
  a.Update(-3.0f);
  EXPECT_EQ(a.value, -1.0f);
  a.Update(0.25f);
  EXPECT_EQ(a.value, -0.75f);
}

TEST(Alignment, ValuesFallIntoSevenBands) {
  struct Case {
    float value;
    int32_t band;
  };
  for (const Case k : {Case{-1.0f, 0}, Case{-0.71f, 1}, Case{0.0f, 3}, Case{0.9999f, 6}, Case{1.0f, 6},
                       Case{-0.72f, 0}, Case{0.43f, 5}})
    EXPECT_EQ(GAlignment::ToBand(k.value), k.band) << k.value;
}

// A deed against the value's side counts more, one for it less, by half the
// value's size; at 0 both keep their size.
TEST(Alignment, DeedsAreWeightedAgainstTheValuesSide) {
  struct Case {
    float value, change, weighed;
  };
  for (const Case k : {Case{0.8f, -0.1f, -0.14f}, Case{0.8f, 0.1f, 0.06f}, Case{0.0f, -0.1f, -0.1f},
                       Case{0.0f, 0.1f, 0.1f}, Case{-0.8f, 0.1f, 0.14f}, Case{-0.8f, -0.1f, -0.06f},
                       Case{-0.5f, 0.0f, 0.0f}}) {
    GAlignment a;
    a.Set(k.value);
    EXPECT_FLOAT_EQ(a.Weight(k.change), k.weighed) << k.value << " " << k.change;
  }
}

// Pending deeds beyond +-1 are clamped before scaling: one turn moves the
// value at most by the owner's scale; a script's change shows at once, the
// others only when applied.
TEST(Alignment, PendingChangesWaitForTheTurnAndAreClamped) {
  GAlignment a;
  a.AddWeighted(0.5f);
  a.AddWeighted(4.0f);
  EXPECT_EQ(a.value, 0.0f);
  a.ApplyPending(kThingAlignmentScale);
  EXPECT_FLOAT_EQ(a.value, kThingAlignmentScale);
  EXPECT_EQ(a.pending, 0.0f);
  a.AddScriptChange(0.2f, 0.5f);
  EXPECT_FLOAT_EQ(a.value, kThingAlignmentScale + 0.1f);
  a.AddDeathChange(-0.2f, true, false);
  EXPECT_FLOAT_EQ(a.pending, -0.4f) << "a special villager counts twice, unweighted";
  a.pending = 0.0f;
  a.AddDeathChange(-0.2f, false, true);
  EXPECT_FLOAT_EQ(a.pending, -0.1f) << "an animal half";
  a.pending = 0.0f;
  a.AddTreeChange(false, 0.3f);
  EXPECT_FLOAT_EQ(a.pending, a.Weight(-0.3f));
}

class AlignmentEffectTest : public CreatureTest {};

// An effect that took no life changes nothing; otherwise each value is
// weighed by its row for the thing's kind and by |lost| + the base.
TEST_F(AlignmentEffectTest, AnEffectCountsOnlyWhenLifeWasLost) {
  GAlignmentInfo* rows = AlignmentInfoTable();
  ASSERT_NE(rows, nullptr);
  for (int32_t v = 0; v < 5; ++v) rows[v].own.SetF32(4u * kAlignmentKindCreature, -0.1f * static_cast<float>(v + 1));
  EffectValues effect;
  for (float& v : effect.values) v = 0.0f;
  effect.values[1] = 0.5f;  // crush
  effect.values[3] = 0.2f;  // heal
  GAlignment a;
  a.AddEffectChange(effect, kAlignmentKindCreature, 0.0f, 0.0f, 0.1f);
  EXPECT_EQ(a.pending, 0.0f);
  a.AddEffectChange(effect, kAlignmentKindCreature, 0.3f, 0.25f, 0.1f);
  GAlignment b;
  const float base = 0.3f + 0.1f;
  b.AddWeighted(0.5f * -0.2f * base);
  b.AddWeighted(0.2f * -0.4f * base);
  b.AddWeighted(0.25f * -0.1f * base);
  EXPECT_FLOAT_EQ(a.pending, b.pending);
  for (int32_t v = 0; v < 5; ++v) rows[v].own.SetF32(4u * kAlignmentKindCreature, 0.0f);
}

// The creature's turn: its deed joins pending, then the turn applies it at
// the kind's scale.
TEST_F(AlignmentEffectTest, TheCreaturesTurnAppliesItsPendingChange) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->alignment.Set(0.5f);
  c->alignment.pending = 2.0f;
  c->LivingTurn();
  EXPECT_FLOAT_EQ(c->alignment.value, 0.5f + c->GetAlignmentChangeRate());
  EXPECT_EQ(c->alignment.pending, 0.0f);
  EXPECT_EQ(c->alignment.Band(), 5);
}

// The game's alignment provider: a deed on a thing that lost life goes to
// the causing creature's alignment or else to the credited player's pending
// change, which the player's turn applies at its rate; trees and towns book
// on the player; the land is good where a good player's influence holds it.
TEST_F(AlignmentEffectTest, TheGamesDeedsReachTheRightAlignment) {
  AlignmentSystem& system = CurrentGame().Alignment();
  GAlignmentInfo* rows = AlignmentInfoTable();
  ASSERT_NE(rows, nullptr);
  rows[1].own.SetF32(4u * kAlignmentKindUnimportant, -0.5f);  // crushing an ordinary thing is evil
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  Creature* victim = Make(kTemple, 1);
  ASSERT_NE(victim, nullptr);
  victim->SetLife(0.5f);
  EffectValues effect;
  effect.values[1] = 1.0f;
  effect.values[5] = 0.0f;
  GPlayer& ann = game_->players[0];
  // The victim (a creature: the "CREATURE" row, 0 here) lost nothing: no deed.
  system.BookDeed(nullptr, &ann, victim, effect, 0.5f);
  EXPECT_EQ(ann.alignmentPending, 0.0f);
  // A creature caused it: the creature's own alignment.
  rows[1].own.SetF32(4u * kAlignmentKindCreature, -0.5f);
  system.BookDeed(c, nullptr, victim, effect, 0.75f);
  GAlignment expected;
  expected.AddWeighted(1.0f * -0.5f * (0.25f + 0.1f));
  EXPECT_FLOAT_EQ(c->alignment.pending, expected.pending);
  EXPECT_EQ(ann.alignmentPending, 0.0f);
  // No creature: the player's pending, applied in its turn.
  system.BookDeed(nullptr, &ann, victim, effect, 0.75f);
  EXPECT_FLOAT_EQ(ann.alignmentPending, expected.pending);
  EXPECT_EQ(ann.alignment, 0.0f);
  system.AlignmentTurn(ann);
  EXPECT_FLOAT_EQ(ann.alignment, expected.pending * ann.GetAlignmentRate());
  EXPECT_EQ(ann.alignmentPending, 0.0f);
  // A tree planted is good, uprooted evil; a town's neglect books as given.
  system.NoteTreeDeed(&ann, nullptr, true);
  EXPECT_GT(ann.alignmentPending, 0.0f);
  ann.alignmentPending = 0.0f;
  system.TownNeglectChange(&ann, nullptr, 3, -0.2f);
  GAlignment weighed;
  weighed.Set(ann.alignment);
  EXPECT_FLOAT_EQ(ann.alignmentPending, weighed.Weight(-0.2f));
  EXPECT_FLOAT_EQ(system.PlayerAlignment(&ann), ann.alignment);
  rows[1].own.SetF32(4u * kAlignmentKindUnimportant, 0.0f);
  rows[1].own.SetF32(4u * kAlignmentKindCreature, 0.0f);
}

namespace {

// The players' influence strengths the test names, over the game's own.
class NamedInfluence final : public PlayerWorld {
 public:
  explicit NamedInfluence(PlayerWorld* game) : game_(game) {}
  int32_t GameTurn() override { return game_->GameTurn(); }
  bool WorldPaused() override { return game_->WorldPaused(); }
  GCommandPacket* CommandPacket() override { return game_->CommandPacket(); }
  GPlayer* PlayerRecord(int32_t number) override { return game_->PlayerRecord(number); }
  float InfluenceAt(int32_t player, const MapCoords& /*point*/) override {
    return player >= 0 && player < 2 ? strength[player] : 0.0f;
  }
  float strength[2] = {};

 private:
  PlayerWorld* game_;
};

}  // namespace

// The land's alignment weighs each player's alignment by the strength of
// its influence there, the sum kept to [-1, 1].
TEST_F(AlignmentEffectTest, TheLandsAlignmentWeighsEachPlayersAlignmentByItsInfluenceThere) {
  AlignmentSystem& system = CurrentGame().Alignment();
  PlayerWorld* game = ThePlayerWorld();
  ASSERT_NE(game, nullptr);
  NamedInfluence influence(game);
  SetPlayerWorld(&influence);
  GPlayer& ann = game_->players[0];
  GPlayer& bos = game_->players[1];
  const int32_t types[2] = {ann.type, bos.type};
  ann.type = bos.type = kPlayerHuman;
  const struct {
    float strength0, strength1, alignment0, alignment1, land;
  } cases[] = {
      {1.0f, 0.0f, 0.8f, -0.5f, 0.8f},   // only the first holds the land
      {0.5f, 0.0f, 0.8f, -0.5f, 0.4f},   // half its influence, half its alignment
      {0.5f, 0.5f, 0.8f, -0.4f, 0.2f},   // both share it
      {1.0f, 1.0f, 0.8f, 0.6f, 1.0f},    // kept to 1
      {0.0f, 0.0f, 0.8f, -0.5f, 0.0f},   // nobody's
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.strength0 << " and " << k.strength1);
    influence.strength[0] = k.strength0;
    influence.strength[1] = k.strength1;
    ann.alignment = k.alignment0;
    bos.alignment = k.alignment1;
    EXPECT_NEAR(system.LandAlignmentAt(kField), k.land, 1e-6f);
  }
  ann.alignment = bos.alignment = 0.0f;
  ann.type = types[0];
  bos.type = types[1];
  SetPlayerWorld(game);
}
