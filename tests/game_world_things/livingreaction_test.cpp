// The living side of reactions: who may react, joining and leaving (the
// state remembered once, the participant list, the kind remembered), the
// interest by kind, the response strengths and the points fled to.
#include <algorithm>
#include <vector>

#include "tests/support/game_context.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/livingreaction.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

class FakeReaction : public GameThing, public ReactionRecord {
 public:
  int32_t ReactionKind() override { return kind; }
  GameThing* ReactionObject() override { return object; }
  float NearDistance() override { return nearDistance; }
  float Range() override { return range; }
  int IsActive() override { return 1; }
  void AddParticipant(Living* l) override { participants.insert(participants.begin(), l); }
  void RemoveParticipant(Living* l) override {
    participants.erase(std::remove(participants.begin(), participants.end(), l), participants.end());
  }
  int32_t kind = 0;
  GameThing* object = nullptr;
  float nearDistance = 5.0f;
  float range = 50.0f;
  std::vector<Living*> participants;
};

class LivingReactionTest : public ThingsTest {
 protected:
  void TearDown() override {
    ResetReactionKindRows();
    ThingsTest::TearDown();
  }
  Living* Make(uint16_t row, uint16_t column) {
    return new (__FILE__, __LINE__) Living(MapCoords::FromCell(row, column), &living_);
  }
};

}  // namespace

TEST_F(LivingReactionTest, JoiningRemembersTheStateOnceAndLeavingTakesItOutOfTheList) {
  Living* a = Make(10, 10);
  Living* b = Make(10, 12);
  a->SetState(3);
  a->SetStateByte(1, 9);  // where its walk was taking it
  FakeReaction first, second;
  first.kind = 5;
  livingreaction::Join(a, &first, 6);
  livingreaction::Join(b, &first, 7);
  EXPECT_EQ(a->stateRecord[0], 6);
  EXPECT_EQ(a->stateRecord[2], 3) << "the state it was in is the state to come back to";
  EXPECT_EQ(a->stateRecord[1], 9) << "its arrival state is kept";
  EXPECT_EQ(a->currentReaction, &first);
  ASSERT_EQ(first.participants.size(), 2u);
  EXPECT_EQ(first.participants[0], b);  // newest at the head
  // A second reaction while one is held keeps the first remembered state.
  livingreaction::Join(a, &second, 8);
  EXPECT_EQ(a->stateRecord[2], 3);
  livingreaction::Respond(a, 6, b, &second);  // the state-19 response, reacting to b
  EXPECT_EQ(a->stateRecord[0], 19);
  EXPECT_EQ(a->reactingTo, b);
  // Leaving takes out this living, not the list's first one, and refreshes
  // the kind's remembered turn only when the kind is remembered.
  a->currentReaction = &first;
  a->Remember(5, 1);
  data_->gameTurn = 700;
  a->LeaveReaction();
  ASSERT_EQ(first.participants.size(), 1u);
  EXPECT_EQ(first.participants[0], b);
  EXPECT_EQ(a->currentReaction, nullptr);
  EXPECT_EQ(a->reactingTo, nullptr);
  EXPECT_EQ(a->GetMemoryValue(5), 700);
  first.kind = 6;
  b->EndReaction();
  EXPECT_TRUE(first.participants.empty());
  EXPECT_EQ(b->currentReaction, nullptr);
  EXPECT_EQ(b->GetMemoryValue(6), 0) << "a kind not remembered is not added";
  for (Living* l : {a, b}) l->Remove(true);
}

TEST_F(LivingReactionTest, OnlyALivingThatIsFreeMayReact) {
  Living* l = Make(10, 10);
  EXPECT_EQ(livingreaction::CanReact(l, 1), 1);
  l->mapFlags |= kObjectInHand;
  EXPECT_EQ(livingreaction::CanReact(l, 1), 0);
  l->mapFlags &= ~kObjectInHand;
  for (int32_t back : {5, 14, 15, 16, 17, 18, 23}) {
    l->stateRecord[2] = static_cast<uint8_t>(back);
    l->stateRecord[1] = 3;
    EXPECT_EQ(livingreaction::CanReact(l, 1), 0) << back;
    // Only the state to come back to counts, not where a walk ends.
    l->stateRecord[2] = 3;
    l->stateRecord[1] = static_cast<uint8_t>(back);
    EXPECT_EQ(livingreaction::CanReact(l, 1), 1) << back;
  }
  l->livingFlags |= kLivingDead;
  EXPECT_EQ(livingreaction::CanReact(l, 1), 0);
  l->livingFlags = 0;
  // A member of the dance editor's group reacts to nothing; of another group it may.
  struct EditorBehaviour final : GroupBehaviour {
    bool IsDanceEditor() const override { return true; }
  };
  auto* editor = new (__FILE__, __LINE__) EditorBehaviour();
  auto* dance = new (__FILE__, __LINE__) Dance();
  l->group = dance;
  EXPECT_EQ(livingreaction::CanReact(l, 1), 1);
  l->group = editor;
  EXPECT_EQ(livingreaction::CanReact(l, 1), 0);
  l->group = nullptr;
  for (GroupBehaviour* b : {static_cast<GroupBehaviour*>(editor), static_cast<GroupBehaviour*>(dance)}) b->Remove(true);
  l->life = 0.0f;
  EXPECT_EQ(livingreaction::CanReact(l, 1), 0);
  l->Remove(true);
}

TEST_F(LivingReactionTest, InterestFollowsTheKindsPriorityWithItsExceptions) {
  Living* l = Make(100, 100);
  auto* thing = new (__FILE__, __LINE__) MobileObject(l->position, nullptr, nullptr, 0.0f, 1.0f);
  FakeReaction r;
  r.object = thing;
  for (int k = 0; k < kReactionKindCount; ++k) ReactionKindRowOf(k).priority = 0x140 + k;  // interest = low byte
  struct Case {
    int32_t kind;
    int32_t dx;  // map units between the living and the thing
    int32_t expected;
  };
  const Case cases[] = {
      {3, 0, 0x43 + 100},  {3, 300000, 0x43 + 50}, {3, 600000, 0x43}, {3, 900000, 0x43},
      {1, 0, 0x41},        {26, 0, 0x40 + 26},     {9, 0, 0x49},      {6, 0, 0x46},
      {10, 0, 0},          {40, 0, 0},
  };
  for (const Case& c : cases) {
    r.kind = c.kind;
    thing->position = MapCoords(l->position.x + c.dx, l->position.z);
    EXPECT_EQ(livingreaction::Interest(l, &r), c.expected) << c.kind << " at " << c.dx;
  }
  thing->position = l->position;
  r.kind = 9;
  l->SetState(kStateFlying);
  EXPECT_EQ(livingreaction::Interest(l, &r), 0) << "no interest in flying things while flying";
  r.kind = 6;
  FakeReaction group;
  l->group = &group;
  EXPECT_EQ(livingreaction::Interest(l, &r), 0) << "none while in a group";
  l->group = nullptr;
  // A kind that counts itself in a group without the group link (as a
  // creature practising a dance does) is asked, not the link.
  struct Dancing final : Living {
    using Living::Living;
    bool IsInGroup() override { return true; }
  };
  auto* dancer = new (__FILE__, __LINE__) Dancing(l->position, &living_);
  r.kind = 15;
  EXPECT_EQ(livingreaction::Interest(l, &r), 0x4F);
  EXPECT_EQ(livingreaction::Interest(dancer, &r), 0);
  dancer->Remove(true);
  thing->Remove(true);
  l->Remove(true);
}

TEST_F(LivingReactionTest, StrengthsGrowNearTheObjectAndThePointsLeadAway) {
  ReactionKindRow& row = ReactionKindRowOf(4);
  row.radius = 10.0f;
  row.falloff = 1.0f;
  row.baseA1 = 10;
  row.baseA2 = 20;
  // ((R + 10 - d) / (R + 10) x F x 0.5 + 1) x A.
  EXPECT_EQ(livingreaction::FirstStrength(nullptr, 4, 0.0f), 15);
  EXPECT_EQ(livingreaction::FirstStrength(nullptr, 4, 20.0f), 10);
  EXPECT_EQ(livingreaction::SecondStrength(nullptr, 4, 10.0f), 25);
  Living* l = Make(100, 100);
  auto* still = new (__FILE__, __LINE__) MobileObject(MapCoords(l->position.x - 65536, l->position.z), nullptr,
                                                       nullptr, 0.0f, 1.0f);
  EXPECT_EQ(livingreaction::TowardsCreatureStrength(l, still, 4, 0.0f), 0) << "not a creature";
  EXPECT_EQ(livingreaction::AwayFromCreatureStrength(l, still, 4, 0.0f), 0);
  // The thing is 10 units west: the point lies 10 units further east.
  const MapCoords away = livingreaction::PointAway(l, still, 10.0f);
  EXPECT_EQ(away.x, l->position.x + 65536);
  EXPECT_EQ(away.z, l->position.z);
  const MapCoords flee = livingreaction::FleePoint(l, still, 10.0f);
  EXPECT_EQ(flee.x, away.x) << "a still thing: straight away";
  still->Remove(true);
  l->Remove(true);
}

TEST_F(LivingReactionTest, BigAnimalsFacingAWatcherOrTooNearGiveNoStrength) {
  struct AnimalFake : public Animals {
    bool IsAnimal(GameThing* t) override { return t == animal; }
    float AnimalSize(GameThing*) override { return size; }
    GameThing* animal = nullptr;
    float size = 2.0f;
  } animals;
  testsupport::Providers<FlockSystem> animalsInstalled(&animals);
  ReactionKindRow& row = ReactionKindRowOf(4);
  row.radius = 10.0f;
  row.falloff = 1.0f;
  row.baseA1 = 10;
  row.baseA2 = 20;
  row.minimumDistance = 3.0f;
  Living* l = Make(100, 100);
  // West of the living, facing east (angle 0: along +x), so towards it.
  auto* beast = new (__FILE__, __LINE__) MobileObject(MapCoords(l->position.x - 65536, l->position.z), nullptr,
                                                       nullptr, 0.0f, 1.0f);
  auto* rock = new (__FILE__, __LINE__) MobileObject(l->position, nullptr, nullptr, 0.0f, 1.0f);
  animals.animal = beast;
  EXPECT_EQ(livingreaction::AnimalFirstStrength(l, rock, 4, 0.0f), 0) << "not an animal";
  EXPECT_EQ(livingreaction::AnimalFirstStrength(l, beast, 4, 0.0f), 15);
  EXPECT_EQ(livingreaction::AnimalSecondStrength(l, beast, 4, 10.0f), 25);
  EXPECT_EQ(livingreaction::AnimalSecondStrength(l, beast, 4, 2.0f), 0) << "nearer than the minimum";
  animals.size = 6.0f;
  EXPECT_EQ(livingreaction::AnimalSecondStrength(l, beast, 4, 10.0f), 0) << "too big";
  EXPECT_EQ(livingreaction::AnimalFirstStrength(l, beast, 4, 0.0f), 15) << "not watching";
  l->SetState(7);
  EXPECT_EQ(livingreaction::AnimalFirstStrength(l, beast, 4, 0.0f), 0) << "a big animal facing a watcher";
  beast->angle = 3.14159265f;  // facing away
  EXPECT_EQ(livingreaction::AnimalFirstStrength(l, beast, 4, 0.0f), 15);
  animalsInstalled.Restore();
  for (Object* o : {static_cast<Object*>(beast), static_cast<Object*>(rock)}) o->Remove(true);
  l->Remove(true);
}

TEST_F(LivingReactionTest, EachKindAnswersWithItsOwnResponse) {
  // Kind k answers with response k (the interests' order): the state it
  // enters (0: none), forwarders included; fleeing a spell (3) keeps away as
  // fleeing a thing (0) does; the ball (11) joins in the ball state; kinds
  // past the 34 responses have none.
  struct Case {
    int32_t kind;
    int32_t state;
  } cases[] = {{0, 6},  {1, 7},   {2, 7},  {3, 6},  {4, 8},  {6, 19}, {7, 0},  {8, 7},  {9, 12},
               {10, 0}, {11, 25}, {12, 0}, {13, 19}, {14, 0}, {27, 0}, {28, 6}, {29, 0}, {33, 0},
               {34, 0}, {36, 0},  {37, 0}, {40, 0}};
  Living* l = Make(30, 30);
  Living* seen = Make(30, 31);
  for (const Case& c : cases) {
    l->SetState(2);
    FakeReaction r;
    r.kind = c.kind;
    livingreaction::RespondByKind(l, c.kind, seen, &r);
    if (c.state == 0) {
      EXPECT_EQ(l->currentReaction, nullptr) << c.kind;
      EXPECT_EQ(l->stateRecord[0], 2) << c.kind;
    } else {
      EXPECT_EQ(l->stateRecord[0], c.state) << c.kind;
      EXPECT_EQ(l->reactingTo, seen) << c.kind;
      EXPECT_EQ(r.participants, std::vector<Living*>{l}) << c.kind;
    }
    l->LeaveReaction();
  }
  // Kind 5's response faces an upright thing (its yes/no query), else watches.
  EXPECT_EQ(seen->IsUpright() != 0 ? 6 : 7, [&] {
    FakeReaction r;
    livingreaction::RespondByKind(l, 5, seen, &r);
    const int32_t state = l->stateRecord[0];
    l->LeaveReaction();
    return state;
  }());
  for (Living* x : {l, seen}) x->Remove(true);
}

TEST_F(LivingReactionTest, DurationAndRepeatUseTheKindsOwnStrengths) {
  for (int32_t kind : {4, 6, 12, 13, 28, 33}) {
    ReactionKindRow& row = ReactionKindRowOf(kind);
    row.radius = 10.0f;
    row.falloff = 1.0f;
    row.baseA1 = 10;
    row.baseA2 = 20;
  }
  Living* l = Make(30, 30);
  auto* rock = new (__FILE__, __LINE__) MobileObject(l->position, nullptr, nullptr, 0.0f, 1.0f);
  // Plain kinds and the five forwarders: the first and second strengths.
  for (int32_t kind : {4, 12, 13, 33}) {
    EXPECT_EQ(livingreaction::Duration(l, rock, kind, 0.0f), 15) << kind;
    EXPECT_EQ(livingreaction::Repeat(l, rock, kind, 10.0f), 25) << kind;
  }
  // A creature's kind and a predator's ask of creatures and animals: a rock is neither.
  for (int32_t kind : {6, 28}) {
    EXPECT_EQ(livingreaction::Duration(l, rock, kind, 0.0f), 0) << kind;
    EXPECT_EQ(livingreaction::Repeat(l, rock, kind, 10.0f), 0) << kind;
  }
  rock->Remove(true);
  l->Remove(true);
}
