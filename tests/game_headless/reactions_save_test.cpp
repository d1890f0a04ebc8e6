// Reactions on the default land, headless: a fireball cast among the
// villagers is fled from by the villagers near it, the game
// is saved while they react and loaded, and the loaded game goes on turn by
// turn with the same saved state (the reactions, their livings and the
// livings' memories included) as the game that was never interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/livingreaction.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kFireball = 1;
constexpr int32_t kAfterSave = 40;
constexpr int32_t kFleeFromSpell = 3;
constexpr int32_t kLookAtSpell = 4;

using ReactionsSaved = testsupport::DefaultLandTest;

// The living things that react to a reaction now.
int32_t Reacting() {
  int32_t n = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (dynamic_cast<Reaction*>(l->currentReaction) != nullptr) ++n;
  return n;
}

// Each reaction of the game's list, newest first, by its kind and its
// livings' places in their list's order.
std::vector<std::vector<int64_t>> Reactions() {
  std::vector<std::vector<int64_t>> out;
  GameThing* list[64] = {};
  const int32_t n = Reaction::CollectList(list, 64);
  for (int32_t i = 0; i < n && i < 64; ++i) {
    auto* r = static_cast<Reaction*>(list[i]);
    std::vector<int64_t> row{r->ReactionKind(), static_cast<int64_t>(r->FirstTakenUpTurn())};
    for (Living* l : r->Participants()) row.push_back((static_cast<int64_t>(l->position.x) << 32) ^ l->position.z);
    out.push_back(row);
  }
  return out;
}

}  // namespace

TEST_F(ReactionsSaved, VillagersReactingToASpellGoOnAlikeAfterASaveAndLoad) {
  // The kinds' values from their balance records, as the game's start has them.
  LoadReactionKindRows();
  Living* villager = TheGlobalLists().livingHead;
  while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], kFireball, at, at, nullptr,
                                                           1.0f));
  RunTurns(2);
  // A spell tells as far as its strength carries: its start, before it has
  // any, tells nobody; once it runs, its flight is fled from.
  ASSERT_EQ(Spell::Count(), 1);
  Spell* spell = Spell::First();
  ASSERT_GT(spell->GetReactionScale(), 0.0f);
  ASSERT_NE(Reaction::Create(spell, kFleeFromSpell, spell->GetPlayer()), nullptr);
  // Those farther off look at it.
  ASSERT_NE(Reaction::Create(spell, kLookAtSpell, spell->GetPlayer()), nullptr);
  ASSERT_GE(Reaction::Count(), 1);
  const int32_t reacting = Reacting();
  ASSERT_GE(reacting, 2) << "the villagers near the spell take it up";

  const std::string file = (work_.Path() / "reactions.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const int32_t reactions = Reaction::Count();
  const std::vector<std::vector<int64_t>> listed = Reactions();
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      counts->push_back(Reacting());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeCounts, againCounts;
  run(&whole, &wholeCounts);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(Reaction::Count(), reactions);
  EXPECT_EQ(Reactions(), listed) << "the list, each reaction's livings and their order come back";
  EXPECT_EQ(Reacting(), reacting) << "the livings' current reactions come back";
  run(&again, &againCounts);
  EXPECT_EQ(againCounts, wholeCounts);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
  ResetReactionKindRows();
}
