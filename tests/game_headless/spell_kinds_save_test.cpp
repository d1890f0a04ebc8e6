// The shield, flock, teleport, food and wood miracles on the default land,
// headless: each kind cast through the game's magic at a spot by a villager
// changes the world as its kind says (the food and wood land in magic piles
// there); the plain miracles (the lone bolt, the water spray, the hand glow,
// the stone throw, the blessing and the curse) act only through their
// effects' events, each with its own effect values; a villager dropped on
// one of two teleport points arrives at the
// other; and with every kind in flight the game is saved and loaded, and
// the loaded game goes on turn by turn with the same saved state (the
// spells, their map objects, animals, flocks, points and exclusion rings) as
// the game that was never interrupted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/influencering.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spellflock.h"
#include "game/world/magic/spellshield.h"
#include "game/world/magic/teleport.h"
#include "game/world/people/villager.h"
#include "game/world/gmap.h"
#include "game/world/things/globallists.h"
#include "game/world/things/pot.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTeleport = 12;
constexpr int32_t kMagicShield = 19;
constexpr int32_t kPhysicalShield = 20;
constexpr int32_t kFood = 14;
constexpr int32_t kWood = 21;
constexpr int32_t kFlyingFlock = 24;
constexpr int32_t kGroundFlock = 25;
constexpr int32_t kAfterSave = 40;

class SpellKinds : public testsupport::DefaultLandTest {
 protected:
  Villager* AVillager() {
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
      if (auto* v = dynamic_cast<Villager*>(l)) return v;
    return nullptr;
  }
  static MapCoords Beside(const MapCoords& at, float dx, float dz) {
    return MapCoords(at.x + static_cast<int32_t>(dx * 6553.6f), at.z + static_cast<int32_t>(dz * 6553.6f));
  }
  // What magic piles (a miracle's: the default land starts with none)
  // within three cells of the point hold of the kind (0 food, 1 wood).
  static float PouredNear(const MapCoords& at, int32_t kind) {
    float held = 0.0f;
    GMap* map = TheGameMap();
    for (int32_t dr = -3; dr <= 3; ++dr)
      for (int32_t dc = -3; dc <= 3; ++dc) {
        MapCell* cell = map != nullptr ? map->GetCellAt(static_cast<uint32_t>(at.CellRow() + dr),
                                                        static_cast<uint32_t>(at.CellColumn() + dc))
                                       : nullptr;
        for (int list = 0; cell != nullptr && list < 2; ++list)
          for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
            auto* food = dynamic_cast<MagicFood*>(o);
            auto* wood = dynamic_cast<MagicWood*>(o);
            if (food != nullptr) held += food->AmountOf(kind);
            if (wood != nullptr) held += wood->AmountOf(kind);
          }
      }
    return held;
  }
  std::vector<Villager*> Villagers() {
    std::vector<Villager*> out;
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
      if (auto* v = dynamic_cast<Villager*>(l)) out.push_back(v);
    return out;
  }
  bool Cast(int32_t type, const MapCoords& at, float strength = 1.0f) {
    return game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], type, at, at, nullptr,
                                                        strength);
  }
  static Spell* Newest(int32_t type) {
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (s->magicType == type) return s;
    return nullptr;
  }
};

}  // namespace

TEST_F(SpellKinds, EachKindCastByAVillagerChangesTheWorldAsItsKindSays) {
  Villager* villager = AVillager();
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  GPlayer& neutral = game_->players[kNeutralPlayer];
  const int32_t ringsBefore = InfluenceRing::Count();
  const struct {
    int32_t type;
    float charge;
    MapCoords target;
    int32_t turns;
    const char* change;
    std::function<bool(Spell*)> happened;
  } cases[] = {
      {kMagicShield, 1.0f, at, 1, "a magic shield holds the spot and shuts both players out",
       [&](Spell* s) {
         return SpellShield::FindAt(at, SpellShield::kMaskMagic) == s && InfluenceRing::Count() == ringsBefore + 2;
       }},
      {kFood, 1.0f, Beside(at, 40.0f, 40.0f), 12, "the food's grains land and pour food in magic piles there",
       [&](Spell*) { return PouredNear(Beside(at, 40.0f, 40.0f), 0) > 0.0f; }},
      {kWood, 1.0f, Beside(at, -40.0f, 40.0f), 12, "the wood's chips land and pour wood in magic piles there",
       [&](Spell*) { return PouredNear(Beside(at, -40.0f, 40.0f), 1) > 0.0f; }},
      {kPhysicalShield, 0.5f, Beside(at, 60.0f, 0.0f), 25, "a physical shield stands at full size",
       [&](Spell* s) {
         auto* shield = dynamic_cast<PhysicalShield*>(static_cast<SpellShield*>(s)->ObjectAt(0));
         return shield != nullptr && shield->Growth() == 1.0f && shield->current.scale == shield->fullScale;
       }},
      {kFlyingFlock, 1.0f, Beside(at, 0.0f, 60.0f), 3, "spell birds join one flock led to the formation",
       [&](Spell* s) {
         auto* flock = static_cast<SpellFlock*>(s);
         return flock->ObjectCount() >= 3 && dynamic_cast<SpellDove*>(flock->ObjectAt(0)) != nullptr &&
                flock->flock != nullptr && flock->flock->MemberCount() == flock->ObjectCount();
       }},
      {kGroundFlock, 1.0f, Beside(at, -60.0f, 0.0f), 3, "wolves of the caster run from the birth point",
       [&](Spell* s) {
         auto* flock = static_cast<SpellFlock*>(s);
         auto* wolf = flock->ObjectCount() > 0 ? dynamic_cast<SpellWolf*>(flock->ObjectAt(0)) : nullptr;
         return wolf != nullptr && wolf->GetPlayer() == &neutral;
       }},
      {kTeleport, 1.0f, Beside(at, 0.0f, -60.0f), 1, "a teleport point joins the caster's list",
       [&](Spell* s) {
         auto* point = dynamic_cast<MagicTeleport*>(static_cast<SpellTeleport*>(s)->ObjectAt(0));
         return point != nullptr && !neutral.teleportList.empty() && neutral.teleportList.front() == point;
       }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Cast(c.type, c.target, c.charge)) << c.change;
    Spell* spell = Newest(c.type);
    ASSERT_NE(spell, nullptr) << c.change;
    RunTurns(c.turns);
    ASSERT_EQ(spell->IsActive(), 1) << c.change;
    EXPECT_TRUE(c.happened(spell)) << c.change;
  }
}

// The plain miracles make no thing of their own: their effect values reach
// the world through their effects' events alone (a spell with no effect
// applies nothing), each on a villager of its own, half hurt.
TEST_F(SpellKinds, EachPlainKindActsOnTheWorldThroughItsEffectsEvents) {
  constexpr int32_t kScriptWait = 4;
  std::vector<Villager*> villagers = Villagers();
  ASSERT_GE(villagers.size(), 12u);
  GPlayer& neutral = game_->players[kNeutralPlayer];
  const struct {
    int32_t type;
    int32_t effectFile;
    bool atThing;  // cast at the villager, else at its spot
    int32_t turns;
    const char* change;
    std::function<bool(Spell*, float lifeBefore, float lifeAfter)> happened;
  } cases[] = {
      {3, 62, true, 15, "the lone bolt strikes the villager",
       [](Spell*, float before, float after) { return after < before; }},
      {4, 17, false, 15, "the spray's drops land as events of the spell (it moves with them, falling)",
       [](Spell* s, float, float) { return s != nullptr && s->velocity.y < 0.0f && (s->position.x != s->target.x || s->position.z != s->target.z); }},
      {5, 48, false, 10, "the hand glow shows at the hand and sends no event: nothing changes",
       [](Spell* s, float before, float after) {
         return s != nullptr && s->effect != nullptr && s->velocity.x == 1.0f && s->velocity.y == 0.0f && after == before;
       }},
      {6, 135, true, 25, "the thrown stone strikes the villager",
       [](Spell*, float before, float after) { return after < before; }},
      {8, 143, false, 40, "the blessing's sparkles heal the villager",
       [](Spell*, float before, float after) { return after > before; }},
      {9, 117, false, 40, "the curse's motes hurt the villager",
       [](Spell*, float before, float after) { return after < before; }},
  };
  size_t next = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(GetMagicInfo(c.type)->SpellEffect(), c.effectFile) << c.change;
    Villager* v = villagers[(next++ * 5 + 2) % villagers.size()];
    v->life *= 0.5f;
    const float before = v->life;
    MagicSystem& magic = game_->Context().Magic();
    ASSERT_TRUE(c.atThing ? magic.CastSpellAtObject(neutral, c.type, v, v->position, nullptr, 1.0f)
                          : magic.CastSpellAtPosition(neutral, c.type, v->position, v->position, nullptr, 1.0f))
        << c.change;
    Spell* spell = Newest(c.type);
    ASSERT_NE(spell, nullptr) << c.change;
    ASSERT_NE(spell->effect, nullptr) << c.change;
    // A villager aimed at stands to be struck: it would flee the harmful
    // miracle it heard start, or walk off about its work.
    if (c.atThing) {
      Reaction::RemoveAllFor(spell);
      v->SetStateByte(0, kScriptWait);
    }
    RunTurns(c.turns);
    // A spell whose effect has ended is gone: only its changes remain.
    spell = Newest(c.type);
    // A villager struck dead has no life left.
    std::vector<Villager*> now = Villagers();
    const float after = std::find(now.begin(), now.end(), v) != now.end() ? v->life : 0.0f;
    EXPECT_TRUE(c.happened(spell, before, after)) << c.change;
  }
}

TEST_F(SpellKinds, AVillagerDroppedOnOneOfTwoTeleportPointsArrivesAtTheOther) {
  Villager* villager = AVillager();
  ASSERT_NE(villager, nullptr);
  const MapCoords here = Beside(villager->position, 30.0f, 0.0f);
  const MapCoords there = Beside(villager->position, -30.0f, 40.0f);
  ASSERT_TRUE(Cast(kTeleport, here));
  auto* first = dynamic_cast<MagicTeleport*>(static_cast<SpellWithObjects*>(Newest(kTeleport))->ObjectAt(0));
  ASSERT_NE(first, nullptr);
  GameThing* hand = &game_->players[kNeutralPlayer];
  EXPECT_EQ(first->TakeDropped(hand, villager), MagicTeleport::kNothingTook);
  ASSERT_TRUE(Cast(kTeleport, there));
  auto* second = dynamic_cast<MagicTeleport*>(static_cast<SpellWithObjects*>(Newest(kTeleport))->ObjectAt(0));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->CanTakeDropped(hand, villager));
  EXPECT_EQ(first->TakeDropped(hand, villager), 1);
  EXPECT_EQ(villager->position.x, second->position.x);
  EXPECT_EQ(villager->position.z, second->position.z);
}

TEST_F(SpellKinds, EveryKindInFlightGoesOnAlikeAfterASaveAndLoad) {
  Villager* villager = AVillager();
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  const MapCoords beside = Beside(at, 40.0f, 0.0f);
  const int32_t ringsBefore = InfluenceRing::Count();
  ASSERT_TRUE(Cast(kMagicShield, at));
  ASSERT_TRUE(Cast(kPhysicalShield, beside));
  ASSERT_TRUE(Cast(kFlyingFlock, Beside(at, 0.0f, 60.0f)));
  ASSERT_TRUE(Cast(kGroundFlock, Beside(at, -60.0f, 0.0f)));
  ASSERT_TRUE(Cast(kTeleport, Beside(at, 0.0f, -60.0f)));
  ASSERT_TRUE(Cast(kTeleport, Beside(at, 50.0f, -60.0f)));
  ASSERT_EQ(SpellShield::Count(), 2);
  ASSERT_EQ(MapShield::Count(), 2);
  EXPECT_EQ(InfluenceRing::Count(), ringsBefore + 4);  // the two players in use, shut out of each shield
  RunTurns(3);
  const int32_t spells = Spell::Count();

  const std::string file = (work_.Path() / "kinds.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(Spell::Count(), spells);
  EXPECT_EQ(SpellShield::Count(), 2);
  EXPECT_EQ(MapShield::Count(), 2);
  EXPECT_EQ(InfluenceRing::Count(), ringsBefore + 4);
  EXPECT_EQ(game_->players[kNeutralPlayer].teleportList.size(), 2u);
  EXPECT_NE(SpellShield::FindAt(beside, SpellShield::kMaskPhysical), nullptr);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
