// The things fixture with the people's record bound, one villager kind
// (CELTIC_FARMER, kind 3) and state rows filled as the game's data fills
// them: every state dominant but the walks and one-shot holders, the passing
// states never remembered, the life checks on the living states, and three
// states (163, 246, 36) serving town activities 1, 2 and 3.
#pragma once

#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/physicsobject.h"
#include "tests/game_world_things/things_fixture.h"

class PeopleTest : public ThingsTest {
 public:
  static constexpr int32_t kFarmer = 3;
  // The farmer kind's values and a state's row, as the game's data has them.
  static void FillKind(GVillagerInfo& k);
  static void FillState(int32_t s);

 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    BindPeople(&people_);
    FillKind(VillagerInfoTable()[kFarmer]);
    for (int32_t s = 0; s < kVillagerStateCount; ++s) FillState(s);
    GTownInfo& town = TownInfoTable()[0];
    town.own.SetF32(64, 30.0f);   // radius
    town.own.SetF32(112, 6.0f);   // stroll radius
    town.own.SetF32(68, 60.0f);   // influence
    GBeliefInfo& belief = BeliefInfoTable()[0];
    belief.own.SetF32(12, 1.1f);  // takeover factor
    belief.own.SetF32(16, 0.9f);  // old owner's factor
  }
  void TearDown() override {
    DeleteAllWorldThings();
    BindPeople(nullptr);
    ThingsTest::TearDown();
  }

  Villager* Make(const MapCoords& at, uint32_t age = 25) {
    return Villager::Create(at, &VillagerInfoTable()[kFarmer], age, 0);
  }
  Town* MakeTown(const MapCoords& at, int32_t owner, int32_t number = 1) {
    return MakeSetupTown(at, owner, 0, number);
  }
  // The hand's throw of a villager from where it stands: lifted, let go with
  // a push, and landed upright on land above the sea.
  void ThrowAndLand(Villager* v) {
    HighLand high;
    SetLandscapeQuery(&high);
    ASSERT_EQ(v->CanBePickedUp(nullptr), 1);
    v->PickedUp(nullptr);
    v->SetInHand(true);
    v->SetInHand(false);
    const float spin[3] = {0.0f, 0.0f, 0.0f};
    const float velocity[3] = {5.0f, 2.0f, 0.0f};
    ReleaseRecord thrown;
    thrown.velocity = velocity;
    thrown.spin = spin;
    thrown.throwFlag = 1;
    ASSERT_NE(v->Drop(thrown), nullptr);
    LandUpright(v);
    SetLandscapeQuery(&land_);
  }
  // The end of a flight: the villager's body comes down upright.
  static void LandUpright(Villager* v) {
    PhysicsObject landing;
    landing.object = v;
    float* m = landing.body.world.m;
    for (int i = 0; i < 12; ++i) m[i] = 0.0f;
    m[0] = m[4] = m[8] = 1.0f;
    v->Land(&landing, 1);
  }
  // One turn of the livings, then the towns.
  void Turn() {
    ++data_->gameTurn;
    UpdateAllLivings();
    people_.ProcessTowns();
  }
  static std::vector<Villager*> AllVillagers() {
    std::vector<Villager*> out;
    for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
      if (auto* v = dynamic_cast<Villager*>(l)) out.push_back(v);
    return out;
  }

  People people_;
};

inline void SetStateWord(int32_t state, int32_t word, int32_t value) {
  VillagerStateTableInfoTable()[state].own.SetI32(4 * static_cast<uint32_t>(word - 4), value);
}
inline void SetStateFloatWord(int32_t state, int32_t word, float value) {
  VillagerStateTableInfoTable()[state].own.SetF32(4 * static_cast<uint32_t>(word - 4), value);
}

inline void PeopleTest::FillKind(GVillagerInfo& k) {
  k.GLivingInfo::own.SetF32(0, 1.0f);   // starting life
  k.GLivingInfo::own.SetI32(4, 30);     // typical age
  k.GLivingInfo::own.SetI32(8, 1000);   // speed
  k.GLivingInfo::own.SetI32(12, 1);     // walks in state 1
  k.own.SetI32(0, 0);                   // CELTIC
  k.own.SetI32(4, 0);                   // male
  k.own.SetI32(8, 3);                   // FARMER
  k.own.SetI32(108, 16);                // adult age
  k.own.SetI32(112, 55);
  k.own.SetI32(116, 90);
  k.own.SetI32(120, 40);                // food, wood carried
  k.own.SetI32(124, 60);
  k.own.SetI32(128, 4);
  k.own.SetI32(132, 4);
  k.own.SetI32(144, 600);               // corpse turns
  k.own.SetI32(148, 300);
  k.own.SetF32(152, 0.0002f);           // hunger rate
  k.own.SetF32(156, 0.3f);              // hunger threshold
  k.own.SetF32(160, 0.1f);
  k.own.SetF32(164, 0.01f);             // starve damage
  k.own.SetI32(168, 50);                // hunger interval
  k.own.SetF32(172, 0.3f);              // rest below this life
  k.own.SetF32(176, 0.0f);              // no limping unless a test asks
  k.own.SetI32(180, 100);               // recover timer
  for (int32_t c = 0; c < 5; ++c) k.own.SetI32(192 + 4 * c, 1600);
  k.own.SetF32(212, 0.1f);
  k.own.SetF32(216, 0.25f);
  k.own.SetF32(220, 1.0f);
  k.own.SetF32(224, 10.0f);
  k.own.SetF32(236, 0.8f);
  k.own.SetI32(240, 60);
  k.own.SetI32(244, 40);                // stroll pause
  k.own.SetI32(248, 200);               // stroll time
  k.own.SetF32(256, 1.0f);              // meal size
  for (int32_t y = 0; y < 24; ++y) k.own.SetF32(272 + 4 * y, 0.4f + 0.03f * static_cast<float>(y));
}

inline void PeopleTest::FillState(int32_t s) {
  const bool carrier = s == 0 || (s >= 1 && s <= 3) || s == 23 || s == 28 || s == 57 || s == 239;
  const bool dying = s == 10 || s == 11 || (s >= 13 && s <= 18) || s == 24;
  const bool passing = dying || s == 0 || s == 23 || s == 57 || s == 85 || s == 163 || s == 164 || s == 239;
  SetStateWord(s, 4, 385);
  SetStateWord(s, 5, s == 163 ? 1 : s == 246 ? 2 : s == 36 ? 3 : -1);
  SetStateFloatWord(s, 6, s == 163 || s == 246 || s == 36 ? 1.0f : 0.0f);
  SetStateWord(s, 7, carrier ? 0 : 1);
  SetStateWord(s, 8, passing ? 1 : 0);
  SetStateWord(s, 12, 163);
  SetStateWord(s, 13, 2);
  SetStateWord(s, 53, s == 31 || s == 246 ? 1 : 0);
  SetStateWord(s, 57, !carrier && !dying ? 1 : 0);
  SetStateWord(s, 61, !dying && s != 0 ? 1 : 0);
  SetStateWord(s, 62, !dying && !carrier ? 1 : 0);
  SetStateWord(s, 64, dying ? 1 : 0);
}
