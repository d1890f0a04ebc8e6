// The living things round a miracle cast on the default land, headless, with
// the balance our tools wrote: every miracle a player casts (at a point, or
// at a thing for one aimed at things) tells the villagers and animals about
// it once, as it starts, as far as its reaction kind's radius. A villager flees a harmful miracle and looks at
// any other; an animal keeps away from a harmful one and takes no notice of
// the others; nobody beyond the radius reacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/world/animals/animal.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/livingreaction.h"
#include "game/world/gmap.h"
#include "tests/support/default_land.h"
#include "tests/support/spell_places.h"

namespace {

using SpellOnlookers = testsupport::DefaultLandTest;

// The player's miracles: fireball (1) to the beast flock (25).
constexpr int32_t kFirstKind = 1;
constexpr int32_t kLastKind = 25;
constexpr int32_t kSheepRow = 4;
constexpr int32_t kNoState = -1;
constexpr int32_t kStroll = 246;
constexpr int32_t kForest = 13;
constexpr int32_t kVisitMagicTree = 8;

using testsupport::SpellPlaceNear;

// The first villager row whose things keep to their cells' lists of moving
// things, which reactions walk (a row whose type names a fixed kind puts its
// villagers on the fixed lists); -1 when none does.
int32_t MovingVillagerRow() {
  for (int32_t row = 0; row < kVillagerInfoCount; ++row)
    if (!IsFixedObjectType(VillagerInfoTable()[row].ObjectType())) return row;
  return -1;
}

// What the onlookers do with a reaction: its kind, the state a villager
// takes it up in and the state an animal does (none: it takes no notice).
struct Response {
  int32_t kind;
  const char* what;
  int32_t villagerState;
  int32_t animalState;
};

template <size_t N>
const Response* ResponseTo(const Response (&responses)[N], int32_t kind) {
  for (const Response& r : responses)
    if (r.kind == kind) return &r;
  return nullptr;
}

MapCoords Offset(const MapCoords& at, float dxUnits, float dzUnits) {
  return MapCoords(at.x + static_cast<int32_t>(dxUnits * 6553.6f), at.z + static_cast<int32_t>(dzUnits * 6553.6f),
                   0.0f);
}

}  // namespace

TEST_F(SpellOnlookers, EachMiracleIsHeardByTheVillagersAndAnimalsWithinItsReactionsRadius) {
  // The reactions a miracle's start posts, and the forest's trees'.
  const Response responses[] = {
      {3, "flee from the miracle", 6, kAnimalStateReactKeepAway},
      {4, "look at the miracle", 7, kNoState},
      {kVisitMagicTree, "visit the magic tree", 149, kNoState},
  };
  // Where the onlookers stand, as shares of the kind's radius.
  struct Distance {
    const char* where;
    float share;
    bool told;
  };
  const Distance distances[] = {{"a cell away", 0.0f, true}, {"within the radius", 0.6f, true},
                                {"beyond the radius", 1.5f, false}};

  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  const int32_t villagerRow = MovingVillagerRow();
  ASSERT_GE(villagerRow, 0);
  MagicSystem& magic = game_->Context().Magic();
  GPlayer& caster = game_->players[0];
  caster.allSpells = 1;
  bool seen[2] = {false, false};
  const MapCoords base = Offset(town->worshipSite->position, 60.0f, 60.0f);
  for (int32_t type = kFirstKind; type <= kLastKind; ++type) {
    const int32_t kind = MagicEffectInfoTable()[type].ReactionKind();
    const Response* response = ResponseTo(responses, kind);
    ASSERT_NE(response, nullptr) << MagicEffectInfoTable()[type].GetName() << " posts kind " << kind;
    seen[response == &responses[0] ? 0 : 1] = true;
    const float radius = ReactionKindRowOf(kind).radius;
    for (const Distance& d : distances) {
      SCOPED_TRACE(testing::Message() << MagicEffectInfoTable()[type].GetName() << ", " << d.where << ": "
                                      << response->what);
      // At a point, or (a miracle aimed at things) at a hurt villager there.
      MapCoords at = base;
      const bool atPoint = SpellPlaceNear(type, base, &at);
      Villager* target = nullptr;
      if (!atPoint) {
        target = Villager::Create(at, &VillagerInfoTable()[villagerRow], 20, 0);
        ASSERT_NE(target, nullptr);
        target->life *= 0.5f;
      }
      const float away = d.share > 0.0f ? d.share * radius : 10.0f;
      Villager* villager = Villager::Create(Offset(at, away, 0.0f), &VillagerInfoTable()[villagerRow], 20, 0);
      Animal* sheep = Animal::CreateInNewFlock(Offset(at, 0.0f, away), &AnimalInfoTable()[kSheepRow], nullptr, 3);
      ASSERT_NE(villager, nullptr);
      ASSERT_NE(sheep, nullptr);
      villager->SetStateByte(0, kStroll);
      const int32_t villagerWas = villager->GetEffectiveState(), sheepWas = sheep->GetEffectiveState();
      ASSERT_EQ(villager->currentReaction, nullptr);
      ASSERT_EQ(sheep->currentReaction, nullptr);
      const int32_t spells = Spell::Count();
      ASSERT_TRUE(atPoint ? magic.CastSpellAtPosition(caster, type, at, at, nullptr, 1.0f)
                          : magic.CastSpellAtObject(caster, type, target, at, nullptr, 1.0f));
      ASSERT_GT(Spell::Count(), spells);
      Spell* spell = Spell::First();
      GameThing* posted = Reaction::FindFor(spell, kind);
      ASSERT_NE(posted, nullptr) << "the miracle's start posts its reaction";
      const bool villagerTold = d.told && response->villagerState != kNoState;
      const bool sheepTold = d.told && response->animalState != kNoState;
      // The villager takes up the miracle's reaction, or the newer one of a
      // thing its start made (the forest's magic trees).
      auto* took = dynamic_cast<Reaction*>(villager->currentReaction);
      const Response* tookResponse = took != nullptr ? ResponseTo(responses, took->ReactionKind()) : nullptr;
      if (villagerTold) {
        ASSERT_NE(tookResponse, nullptr) << "the villager takes up no reaction of the miracle's";
        EXPECT_TRUE(took == posted || (took->ReactionKind() == kVisitMagicTree && type == kForest)) << "the villager";
        EXPECT_EQ(villager->GetEffectiveState(), tookResponse->villagerState);
      } else {
        EXPECT_EQ(took, nullptr) << "the villager";
        EXPECT_EQ(villager->GetEffectiveState(), villagerWas);
      }
      EXPECT_EQ(sheep->currentReaction == posted, sheepTold) << "the sheep";
      EXPECT_EQ(sheep->GetEffectiveState(), sheepTold ? response->animalState : sheepWas);
      if (sheepTold) EXPECT_EQ(sheep->reactingTo, static_cast<GameThing*>(spell)) << "it keeps away from the miracle";
      spell->Stop();
      Reaction::RemoveAllFor(spell);
      villager->Remove(true);
      sheep->Remove(true);
      if (target != nullptr) target->Remove(true);
    }
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "harmful and harmless miracles both cast";
}

// Every villager the default land sets up stands on its cell's list of moving
// things, whatever its tribe and job, so each hears a miracle cast beside it
// (a cast beside one tells its neighbours too: they count as heard).
TEST_F(SpellOnlookers, EveryVillagerOfTheLandIsOnTheMovingListAndHearsAMiracleBesideIt) {
  GMap* map = TheGameMap();
  ASSERT_NE(map, nullptr);
  struct Found {
    Villager* villager;
    bool onMovingList;
    bool heard;
  };
  std::vector<Found> found;
  for (uint32_t row = 0; row < kMapSide; ++row)
    for (uint32_t column = 0; column < kMapSide; ++column) {
      MapCell* cell = map->GetCellAt(row, column);
      if (cell == nullptr) continue;
      for (int list = 0; list < 2; ++list)
        for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell))
          if (auto* v = dynamic_cast<Villager*>(o)) found.push_back({v, list == 1, false});
    }
  ASSERT_FALSE(found.empty()) << "the land has villagers";

  // A harmless miracle cast at a point: its reaction is to look at it.
  constexpr int32_t kLook = 4;
  int32_t type = kFirstKind;
  while (type <= kLastKind && MagicEffectInfoTable()[type].ReactionKind() != kLook) ++type;
  ASSERT_LE(type, kLastKind) << "a miracle the onlookers look at";
  const float radius = ReactionKindRowOf(kLook).radius;
  MagicSystem& magic = game_->Context().Magic();
  GPlayer& caster = game_->players[0];
  caster.allSpells = 1;
  for (Found& f : found) {
    if (f.heard) continue;
    Villager* villager = f.villager;
    SCOPED_TRACE(testing::Message() << villager->info->GetName() << " (object type " << villager->GetObjectType()
                                    << ")");
    MapCoords at = villager->position;
    ASSERT_TRUE(SpellPlaceNear(type, villager->position, &at));
    ASSERT_LT(at.Distance(villager->position), radius);
    ASSERT_TRUE(magic.CastSpellAtPosition(caster, type, at, at, nullptr, 1.0f));
    Spell* spell = Spell::First();
    GameThing* posted = Reaction::FindFor(spell, kLook);
    ASSERT_NE(posted, nullptr);
    for (Found& other : found)
      if (other.villager->currentReaction == posted) other.heard = true;
    spell->Stop();
    Reaction::RemoveAllFor(spell);
  }
  for (const Found& f : found) {
    SCOPED_TRACE(testing::Message() << f.villager->info->GetName() << " (object type " << f.villager->GetObjectType()
                                    << ")");
    EXPECT_TRUE(f.onMovingList) << "on the fixed list, which reactions never walk";
    EXPECT_FALSE(IsFixedObjectType(f.villager->GetObjectType()));
    EXPECT_TRUE(f.heard) << "the villager looks at the miracle cast beside it";
  }
}
