// Effects on things: healing and damage weighed by the kind's factors, one
// death at zero life with the creature credited, the harm reaction, the
// harm a player received, heat damage, temperature and the attached fire,
// and a delivery's giver.
#include <vector>

#include "tests/support/fire_fake.h"
#include "tests/support/game_context.h"
#include "game/player/player.h"
#include "game/world/things/objecteffect.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// A thing of a kind with chosen susceptibility and ignition temperature
// that counts its deaths.
class Target : public Object {
 public:
  using Object::Object;
  // Slots are indexed by effect kind: the healing and damage cases write factors[c.index], the
  // heat cases write slot 0. With all seven at 1 an effect counts at its plain value.
  void GetEffectFactors(float out[7]) override {
    for (int i = 0; i < 7; ++i) out[i] = factors[i];
  }
  float GetIgnitionTemperature() override { return ignition; }
  // Counts first, then hands on to the base so the ordinary death still runs. A second call for
  // the same thing would show as deaths == 2.
  int Die(GPlayer* killer, float lifeBefore) override {
    ++deaths;
    killedBy = killer;
    return Object::Die(killer, lifeBefore);
  }
  int ReactsToHarm() override { return 1; }
  GPlayer* GetPlayer() override { return owner; }
  // Accepts a delivery when the amount is above zero but keeps no stock, so a zero delivery
  // answers 0, which is the refusal the giver test relies on.
  int AddResource(int32_t, float added) override { return added > 0.0f ? 1 : 0; }
  int32_t GetResourceKind() override { return 2; }
  float GetResourceAmount() override { return amount; }
  float amount = 0.0f;
  float factors[7] = {1, 1, 1, 1, 1, 1, 1};
  float ignition = 0.0f;
  int deaths = 0;
  GPlayer* killedBy = nullptr;
  GPlayer* owner = nullptr;
};

// Stands for a creature: only its creature query and player are read.
class FakeCreature : public GameThing {
 public:
  // The cast lets the kill and deed records carry this object's own address, which the death test
  // compares with &creature.
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
  GPlayer* GetPlayer() override { return player; }
  GPlayer* player = nullptr;
};

struct Fire : public GameThing {
  // A new fire is no warmer than its surroundings, so any higher temperature a test reads was put
  // there through SetFireTemperature.
  float temperature = kAmbientTemperature;
};

class Watcher : public testsupport::FireFake, public ReactionRecordsStandIn, public CreatureStandIn, public AlignmentStandIn, public GameWorldStandIn, public TownsStandIn {
 public:
  // The null answer stands for a fire that could not be made. Fires that are made stay listed in
  // fires, and the fixture's TearDown deletes them from there.
  GameThing* CreateFire(Object*, GPlayer*) override {
    if (!firesAllowed) return nullptr;
    fires.push_back(new (__FILE__, __LINE__) Fire());
    return fires.back();
  }
  float FireTemperature(GameThing* fire) override { return static_cast<Fire*>(fire)->temperature; }
  void SetFireTemperature(GameThing* fire, float t) override { static_cast<Fire*>(fire)->temperature = t; }
  // These three constants fix the sums in the temperature test: heat 30 gives 50 + 2 x 30 = 110,
  // which is over the threshold of 100, while 90 is under it.
  float FireBaseTemperature(GameThing*) override { return 50.0f; }
  float FireHeatFactor(GameThing*) override { return 2.0f; }
  float FireThreshold(GameThing*) override { return 100.0f; }
  // Ignores which thing is asked about: once any reaction has been made, every thing appears to
  // have one attached. Tests that need a fresh reaction must therefore not raise another kind
  // first.
  GameThing* FindReaction(GameThing*) override { return reactions.empty() ? nullptr : &reaction; }
  GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer*) override {
    reactions.push_back(kind);
    reactionAt.push_back(at);
    return &reaction;
  }
  // Remembers one thing at a time, the last given to SetFireReaction. That is enough for a second
  // notice about the same thing to find its reaction and raise no new one.
  GameThing* FireReactionOf(GameThingWithPos* thing) override { return thing == fireReactionOn ? &reaction : nullptr; }
  void SetFireReaction(GameThingWithPos* thing, GameThing*) override { fireReactionOn = thing; }
  void CountKill(GameThing* creature) override { kills.push_back(creature); }
  void BookDeed(GameThing* creature, GPlayer* player, Object*, const EffectValues&, float) override {
    deeds.push_back({creature, player});
  }
  void AddHarmReceived(GPlayer* victim, GPlayer* by, float amount) override {
    harm.push_back({victim, by, amount});
  }
  void RecordGiver(Object*, GameThing* giver) override { givers.push_back(giver); }

  struct Deed {
    GameThing* creature;
    GPlayer* player;
  };
  struct Harm {
    GPlayer* victim;
    GPlayer* by;
    float amount;
  };
  bool firesAllowed = true;
  std::vector<GameThing*> fires, kills, reactionAt, givers;
  std::vector<int32_t> reactions;
  std::vector<Deed> deeds;
  std::vector<Harm> harm;
  GameThingWithPos* fireReactionOn = nullptr;
  GameThing reaction;
};

class ObjectEffectTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    watcherInstalled_.emplace(&watcher_);
  }
  // Undoes SetUp in reverse. The fire pointers are cleared before the fires are deleted, so the
  // base teardown does not meet a thing that still points at a deleted fire.
  void TearDown() override {
    watcherInstalled_.reset();
    for (Object* t : targets_) t->fire = nullptr;
    for (GameThing* f : watcher_.fires) delete f;
    ThingsTest::TearDown();
  }
  Target* Make(float life) {
    auto* t = new (__FILE__, __LINE__) Target(MapCoords::FromCell(50, 50), Info(2));
    t->life = life;
    targets_.push_back(t);
    return t;
  }
  Watcher watcher_;
  // Optional so that the services can be installed after the base SetUp and withdrawn before the
  // base TearDown, instead of living as long as the fixture.
  std::optional<testsupport::Providers<FireSystem, ReactionSystem, CreatureSystem, AlignmentSystem, GameWorld, TownSystem>> watcherInstalled_;
  std::vector<Object*> targets_;
  GPlayer attacker_, victim_;
};

TEST_F(ObjectEffectTest, HealingAndDamageChangeLifeAndAnswerTheirShares) {
  const struct {
    int32_t index;
    float value, life, factor, lifeAfter, result;
  } cases[] = {
      {kEffectHealing, 0.3f, 0.5f, 1.0f, 0.8f, 0.5f / 0.3f},  // (1 - life0) / h
      {kEffectHealing, 0.3f, 0.5f, 0.0f, 0.5f, 0.0f},         // a kind that cannot be healed
      {kEffectDamage, 0.1f, 0.5f, 2.0f, 0.3f, 0.5f / 0.2f},   // weighed by the factor; life0 / d
      {kEffectDamage2, 0.25f, 0.5f, 1.0f, 0.25f, 2.0f},
      {kEffectDamage, -0.5f, 0.5f, 1.0f, 0.5f, 0.0f},         // a negative term counts nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index * 100 + static_cast<int>(c.value * 100));
    // A fresh thing for each row, so the life and factor of one case do not carry over into the
    // next.
    Target* t = Make(c.life);
    t->factors[c.index] = c.factor;
    // The answer compares the life there was to gain or lose with the weighed effect. Damage 0.1
    // at factor 2 takes 0.2 from 0.5, leaving 0.3, and answers 2.5; where the weighed effect is
    // zero or negative the answer is 0, not a division by it.
    const float r = t->ApplyEffect(EffectValues(c.index, c.value, nullptr, 1.0f, nullptr));
    EXPECT_FLOAT_EQ(t->life, c.lifeAfter);
    EXPECT_FLOAT_EQ(r, c.result);
    EXPECT_EQ(t->deaths, 0);
  }
}

TEST_F(ObjectEffectTest, ADeathComesOnceAndTheCreatureCausingItCountsAKill) {
  FakeCreature creature;
  creature.player = &attacker_;
  Target* t = Make(0.2f);
  // No player is passed, so the killer checked below can come only from the creature's own player.
  EffectValues blow(kEffectDamage, 0.5f, &creature, 1.0f, nullptr);
  t->ApplyEffect(blow);
  // 0.2 - 0.5 would be -0.3; life stops at exactly zero, hence the plain equality.
  EXPECT_EQ(t->life, 0.0f);
  EXPECT_EQ(t->deaths, 1);
  EXPECT_EQ(t->killedBy, &attacker_) << "the creature's player";
  ASSERT_EQ(watcher_.kills.size(), 1u);
  EXPECT_EQ(watcher_.kills[0], &creature);
  ASSERT_EQ(watcher_.deeds.size(), 1u);
  EXPECT_EQ(watcher_.deeds[0].creature, &creature) << "booked on the creature's alignment";
  EXPECT_TRUE(watcher_.harm.empty()) << "a creature's harm is not a player's";

  t->ApplyEffect(blow);  // life already 0
  EXPECT_EQ(t->deaths, 1) << "no second death";
  EXPECT_EQ(watcher_.kills.size(), 1u);
}

TEST_F(ObjectEffectTest, HarmRaisesOneReactionAndCountsForThePlayersOnly) {
  Target* t = Make(1.0f);
  t->owner = &victim_;
  // Too weak for a reaction, yet still booked as harm and as a deed. That is why the counts below
  // are 3 with a single reaction, and why harm[1] is the first blow of 0.2.
  t->ApplyEffect(EffectValues(kEffectDamage, 0.005f, nullptr, 1.0f, &attacker_));
  EXPECT_TRUE(watcher_.reactions.empty()) << "0.01 or less raises no reaction";
  t->ApplyEffect(EffectValues(kEffectDamage, 0.2f, nullptr, 1.0f, &attacker_));
  t->ApplyEffect(EffectValues(kEffectDamage, 0.2f, nullptr, 1.0f, &attacker_));
  EXPECT_EQ(watcher_.reactions, std::vector<int32_t>{kReactionHarmed}) << "not while one is attached";
  EXPECT_EQ(watcher_.reactionAt[0], t) << "no positioned source: at the thing itself";
  ASSERT_EQ(watcher_.harm.size(), 3u);
  EXPECT_EQ(watcher_.harm[1].victim, &victim_);
  EXPECT_EQ(watcher_.harm[1].by, &attacker_);
  EXPECT_FLOAT_EQ(watcher_.harm[1].amount, 0.2f);
  EXPECT_EQ(watcher_.deeds.size(), 3u);

  // Counted for no player (no creature, no stored player): no deed, no harm.
  Make(1.0f)->ApplyEffect(EffectValues(kEffectDamage, 0.2f, nullptr, 1.0f, nullptr));
  EXPECT_EQ(watcher_.deeds.size(), 3u);
  EXPECT_EQ(watcher_.harm.size(), 3u);
}

TEST_F(ObjectEffectTest, HeatDamageStartsAtTheIgnitionTemperature) {
  const struct {
    float ignition, factor, heat, damage;
  } cases[] = {
      {100.0f, 0.5f, 120.0f, 0.01f},
      {100.0f, 0.5f, 90.0f, 0.0f},
      {100.0f, 0.5f, 100.0f, 0.0f},
      {0.0f, 0.5f, 500.0f, 0.0f},  // a kind that cannot burn
  };
  for (const auto& c : cases) {
    Target* t = Make(1.0f);
    t->ignition = c.ignition;
    t->factors[0] = c.factor;
    // With ignition at 100 and factor 0.5, heat 120 is 20 over and gives 0.01, while heat of
    // exactly 100 still gives nothing. An ignition of 0 means no burning at all, not burning at
    // any heat.
    EXPECT_FLOAT_EQ(HeatDamage(t, c.heat), c.damage) << c.ignition << " / " << c.heat;
  }
}

TEST_F(ObjectEffectTest, TemperatureLightsAFireOnlyWhenItRisesAndTheFireCanBeMade) {
  Target* t = Make(1.0f);
  EXPECT_FLOAT_EQ(t->GetTemperature(), 24.7f);
  // 20 is below the 24.7 a thing without a fire reports, so there is nothing to raise.
  t->SetTemperature(20.0f, nullptr);
  EXPECT_EQ(t->fire, nullptr) << "already warmer: no fire";
  EXPECT_EQ(t->IsOnFire(), 0);

  watcher_.firesAllowed = false;
  t->SetTemperature(300.0f, nullptr);
  t->AddHeat(10.0f);
  EXPECT_EQ(t->fire, nullptr);
  EXPECT_FLOAT_EQ(t->GetTemperature(), 24.7f) << "no fire could be made: unchanged";

  watcher_.firesAllowed = true;
  t->SetTemperature(90.0f, nullptr);
  ASSERT_NE(t->fire, nullptr);
  EXPECT_FLOAT_EQ(t->GetTemperature(), 90.0f);
  EXPECT_EQ(t->IsOnFire(), 0) << "below the fire's threshold";
  // The heat is worked out from the fire's base, not added to the present temperature: the result
  // is 110, where 90 + 30 would be 120.
  t->AddHeat(30.0f);  // base 50 + 2 x 30
  EXPECT_FLOAT_EQ(t->GetTemperature(), 110.0f);
  EXPECT_EQ(t->IsOnFire(), 1);
  EXPECT_EQ(watcher_.fires.size(), 1u) << "the same fire";

  Target* near = Make(1.0f);
  // The burning thing is the one called and the neighbour is the argument; the swapped call
  // further down does nothing because near has no fire.
  t->NoticeFireNear(near);
  t->NoticeFireNear(near);
  EXPECT_EQ(watcher_.reactions, std::vector<int32_t>{kReactionFireNear}) << "once per thing";
  near->NoticeFireNear(t);
  EXPECT_EQ(watcher_.reactions.size(), 1u) << "a thing not on fire warns nobody";
}

TEST_F(ObjectEffectTest, PlainDamageSparesFlaggedThings) {
  Target* t = Make(0.6f);
  // The answer is the life left, 0.6 - 0.25. With the flag set the same blow is ignored and the
  // answer is the unchanged 0.35.
  EXPECT_FLOAT_EQ(t->ApplyDamage(0.25f, &attacker_), 0.35f);
  t->flags |= kThingSparedDamage;
  EXPECT_FLOAT_EQ(t->ApplyDamage(0.25f, &attacker_), 0.35f);
}

TEST_F(ObjectEffectTest, ADeliveryRecordsItsGiverOnlyWhenTheStoreTookIt) {
  Target* store = Make(1.0f);
  GameThing giver;
  // Three deliveries separate the two conditions: a giver but no amount, an amount but no giver,
  // then both. Only the last may be recorded.
  store->AbsorbObject(Make(1.0f), &giver);  // nothing to add: refused
  EXPECT_TRUE(watcher_.givers.empty());
  Target* wood = Make(1.0f);
  wood->amount = 3.0f;
  store->AbsorbObject(wood, nullptr);
  EXPECT_TRUE(watcher_.givers.empty()) << "no giver to record";
  Target* more = Make(1.0f);
  more->amount = 3.0f;
  store->AbsorbObject(more, &giver);
  EXPECT_EQ(watcher_.givers, std::vector<GameThing*>{&giver});
}

}  // namespace
