// Miracles in flight on the default land, headless: the neutral player casts
// through the game's magic (a fireball at a villager; the food, forest,
// storm, wood, water and heal miracles together about one), the game is
// saved while they run and loaded, and the loaded game goes on turn by turn
// with the same saved state (the spells and their effects included) as the
// game that was never interrupted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spellforest.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "tests/support/default_land.h"
#include "game/world/weather/storm.h"

namespace {

using SpellSaved = testsupport::DefaultLandTest;

// The first place near the point, in rings of cells, where the miracle may
// be cast (the point itself for a miracle cast at anything).
bool PlaceFor(int32_t type, const MapCoords& near, MapCoords* out) {
  const GMagicInfo* info = GetMagicInfo(type);
  if (info == nullptr) return false;
  if (IsValidTargetPosition(*info, near, nullptr)) {
    *out = near;
    return true;
  }
  for (int32_t ring = 1; ring < 12; ++ring)
    for (int32_t dx = -ring; dx <= ring; ++dx)
      for (int32_t dz = -ring; dz <= ring; ++dz) {
        const MapCoords at(near.x + dx * 3 * 65536, near.z + dz * 3 * 65536, 0.0f);
        if (at.IsOnMap() != 0 && IsValidTargetPosition(*info, at, nullptr)) {
          *out = at;
          return true;
        }
      }
  return false;
}

struct Kind {
  const char* name;
  int32_t type;
};

struct Case {
  const char* what;
  std::vector<Kind> kinds;
  int32_t afterSave;
  const char* seedName;  // the save reader's fuzz seed written from this case (null: none)
  // What the case's spells show before the save, and after the turns run.
  std::function<void()> before;
  std::function<void(const std::vector<int32_t>& counts)> after;
};

}  // namespace

TEST_F(SpellSaved, MiraclesInFlightGoOnAlikeAfterASaveAndLoad) {
  const Case cases[] = {
      {"a fireball", {{"fireball", 1}}, 60, "spell_in_flight",
       [] {
         ASSERT_EQ(Spell::Count(), 1);
         EXPECT_NE(Spell::First()->effect, nullptr) << "the fireball shows its effect file";
       },
       [](const std::vector<int32_t>& counts) {
         // The effect ended within those turns and took the spell with it.
         EXPECT_EQ(counts.front(), 1);
         EXPECT_EQ(counts.back(), 0);
       }},
      {"food, forest, storm, wood, water and heal",
       {{"heal", 11}, {"forest", 13}, {"food", 14}, {"storm", 16}, {"wood", 21}, {"water", 22}},
       40,
       nullptr,
       [] {
         // The forest holds its trees, the water and heal their effects.
         bool forestGrown = false;
         for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
           if (auto* f = dynamic_cast<SpellForest*>(s)) forestGrown = f->forest != nullptr;
         EXPECT_TRUE(forestGrown);
         EXPECT_GE(Spell::Count(), 2);
       },
       [](const std::vector<int32_t>&) {}},
  };
  // The cases one after the other on the same land (the fireball's spell
  // has ended before the next case casts).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Living* villager = TheGlobalLists().livingHead;
    while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
    ASSERT_NE(villager, nullptr);
    // Hurt, so that a heal finds it.
    villager->life *= 0.5f;
    for (const Kind& k : c.kinds) {
      MapCoords at;
      ASSERT_TRUE(PlaceFor(k.type, villager->position, &at)) << k.name;
      EXPECT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], k.type, at, at,
                                                               nullptr, 1.0f))
          << k.name;
    }
    RunTurns(3);
    c.before();
    const int32_t spells = Spell::Count();

    const std::string file = (work_.Path() / "spell.sav").string();
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    ASSERT_TRUE(saved.ok) << saved.error;
    // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
    // reader's fuzz seed of a spell whose effect is in flight.
    const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS");
    if (seeds != nullptr && c.seedName != nullptr)
      std::filesystem::copy_file(file, std::filesystem::path(seeds) / c.seedName,
                                 std::filesystem::copy_options::overwrite_existing);
    auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
      for (int32_t i = 0; i < c.afterSave; ++i) {
        RunTurns(1);
        hashes->push_back(ComputeSavedStateHash(*game_));
        counts->push_back(Spell::Count());
      }
    };
    std::vector<uint64_t> whole, again;
    std::vector<int32_t> wholeCounts, againCounts;
    run(&whole, &wholeCounts);
    c.after(wholeCounts);

    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(Spell::Count(), spells);
    run(&again, &againCounts);
    EXPECT_EQ(againCounts, wholeCounts);
    ASSERT_EQ(again.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
  }
}

// A damaged save refused while a storm cloud is in the sky: the running game
// is put back whole (its clouds keep their storms), the same saved state as
// before the load, wherever the file was cut. The damaged file is of a later
// sky with a second storm: a read cut after its clouds and before its
// storms leaves a cloud waiting for the second storm, which the game put
// back does not have.
TEST_F(SpellSaved, ARefusedLoadPutsBackAGameWithAStormCloud) {
  Living* villager = TheGlobalLists().livingHead;
  while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
  ASSERT_NE(villager, nullptr);
  const auto castStorm = [&](const MapCoords& near) {
    MapCoords at;
    ASSERT_TRUE(PlaceFor(16, near, &at));
    ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], 16, at, at, nullptr, 1.0f));
    RunTurns(30);
  };
  ASSERT_NO_FATAL_FAILURE(castStorm(villager->position));
  ASSERT_EQ(TW3DStorm::Count(), 1) << "the storm's cloud is in the sky";
  const std::string one = (work_.Path() / "storm.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, one.c_str()).ok);
  MapCoords further = villager->position;
  further.x += 40 * 65536;
  ASSERT_NO_FATAL_FAILURE(castStorm(further));
  ASSERT_EQ(TW3DStorm::Count(), 2) << "a second storm's cloud is in the sky";
  const std::string good = (work_.Path() / "storms.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, good.c_str()).ok);
  const SaveGameResult back = LoadGameFile(*game_, one.c_str());
  ASSERT_TRUE(back.ok) << back.error;
  ASSERT_EQ(TW3DStorm::Count(), 1);
  const uint64_t before = ComputeSavedStateHash(*game_);
  std::ifstream in(good, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bad = (work_.Path() / "bad.sav").string();
  for (int tenths = 1; tenths < 10; ++tenths) {
    SCOPED_TRACE(tenths);
    std::ofstream(bad, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * static_cast<size_t>(tenths) / 10));
    const SaveGameResult r = LoadGameFile(*game_, bad.c_str());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("goes on as it was"), std::string::npos) << r.error;
    EXPECT_EQ(ComputeSavedStateHash(*game_), before);
  }
}

namespace {

constexpr int32_t kPuttingOutFire = 34;

// The reactions telling that magic water is putting a fire out, posted by
// the spell.
int32_t FireReactionsOf(Spell* spell) {
  GameThing* list[512];
  const int32_t n = Reaction::CollectList(list, 512);
  int32_t count = 0;
  for (int32_t i = 0; i < n && i < 512; ++i) {
    auto* r = static_cast<Reaction*>(list[i]);
    if (r->Subject() == spell && r->ReactionKind() == kPuttingOutFire) ++count;
  }
  return count;
}

}  // namespace

// A storm raining on a burning house posts one reaction that magic water is
// putting the fire out, and no second one while it stands. Saved and
// loaded, it knows its reaction again: the fire it goes on raining on posts
// no second reaction, as it posts none in the game that was never
// interrupted.
TEST_F(SpellSaved, AStormOverAFireKeepsItsOneFireReactionThroughASaveAndLoad) {
  // The land's first burnable building (the same one after a load).
  const auto house = [] {
    for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListMultiMapFixed].head; n != nullptr; n = n->next) {
      auto* o = dynamic_cast<Object*>(n->thing);
      if (o != nullptr && o->GetIgnitionTemperature() > 0.0f && o->IsInMap() != 0) return o;
    }
    return static_cast<Object*>(nullptr);
  };
  ASSERT_NE(house(), nullptr) << "the default land has burnable buildings";
  // Kept burning: the rain puts a fire out within a few turns.
  const auto burn = [&] {
    if (game_->fires.Count() == 0) game_->fires.SetBurningFraction(house(), 0.8f);
  };
  MapCoords at;
  ASSERT_TRUE(PlaceFor(16, house()->position, &at));
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], 16, at, at, nullptr, 1.0f));
  // The game's storm, found again after a load.
  const auto storm = [] {
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (dynamic_cast<SpellStormAndTornado*>(s) != nullptr) return s;
    return static_cast<Spell*>(nullptr);
  };
  for (int32_t turn = 0; turn < 60 && storm() != nullptr && FireReactionsOf(storm()) == 0; ++turn) {
    burn();
    RunTurns(1);
  }
  ASSERT_NE(storm(), nullptr);
  ASSERT_EQ(FireReactionsOf(storm()), 1) << "the storm's rain put out no fire";

  const std::string file = (work_.Path() / "fire.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const auto run = [&](std::vector<int32_t>* counts) {
    for (int32_t turn = 0; turn < 10; ++turn) {
      burn();
      RunTurns(1);
      counts->push_back(storm() != nullptr ? FireReactionsOf(storm()) : -1);
    }
  };
  std::vector<int32_t> whole, again;
  run(&whole);
  ASSERT_TRUE(LoadGameFile(*game_, file.c_str()).ok);
  run(&again);
  EXPECT_EQ(again, whole) << "the storm's fire reactions, turn by turn after the load";
  EXPECT_EQ(*std::max_element(again.begin(), again.end()), 1) << "the loaded storm posted a second fire reaction";
}
