// Houses of the default land set on fire, saved mid-fire with the real save
// game and loaded: every turn after the load (the saved-state hash, which
// names things by the order a save meets them and not by where the heap put
// them, the synchronized generator, the fires' temperatures in list order)
// equals the run that kept going.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/hand_effects.h"
#include "game/particles/interface.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/globallists.h"
#include "game/world/things/object.h"
#include "platform/net/session.h"
#include "tests/support/headless_land.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  std::vector<float> temperatures;
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessFire : public testsupport::HeadlessLandTest {
 protected:
  TurnRecord Turn() {
    game_->ProcessTurn();
    TurnRecord r{ComputeSavedStateHash(*game_), game_->data.syncSeed, {}};
    for (FireEffect* f = game_->fires.Head(); f != nullptr; f = f->nextFire) r.temperatures.push_back(f->GetTemperature());
    return r;
  }
};

TEST_F(HeadlessFire, AFireSavedMidwayBurnsOnAsTheUninterruptedRun) {
  StartLand();
  // The land's burnable buildings; the first few are set alight.
  std::vector<Object*> burnable;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListMultiMapFixed].head; n != nullptr; n = n->next) {
    auto* o = dynamic_cast<Object*>(n->thing);
    if (o != nullptr && o->GetIgnitionTemperature() > 0.0f && o->IsInMap() != 0) burnable.push_back(o);
  }
  ASSERT_GE(burnable.size(), 3u) << "the default land has burnable buildings";
  for (size_t i = 0; i < 3; ++i) game_->fires.SetBurningFraction(burnable[i], 0.8f);
  ASSERT_EQ(game_->fires.Count(), 3);
  for (int i = 0; i < 20; ++i) Turn();
  ASSERT_GT(game_->fires.Count(), 0) << "still burning when saved";

  const std::string file = (work_.Path() / "fire.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const int32_t firesAtSave = game_->fires.Count();
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 40; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game_->fires.Count(), firesAtSave);
  for (int i = 0; i < 40; ++i) {
    const TurnRecord r = Turn();
    ASSERT_EQ(r.temperatures, kept[static_cast<size_t>(i)].temperatures) << "turn " << i << " after the load";
    ASSERT_EQ(r.saved, kept[static_cast<size_t>(i)].saved) << "turn " << i << " after the load";
    ASSERT_EQ(r.seed, kept[static_cast<size_t>(i)].seed) << "turn " << i << " after the load";
  }
}

}  // namespace

// The hand's effect set is no part of a save: a load leaves none of the
// synchronised effects (stepped once a turn) the game before it ran, so the
// loaded game's first turn, which the game before it had already stepped,
// is stepped and not refused as a second step in one turn.
TEST_F(HeadlessFire, ALoadStartsTheHandsSynchronisedEffectsAfresh) {
  StartLand();
  Turn();
  const std::string file = (work_.Path() / "effects.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  Turn();
  LocalHandEffectSet* set = PSysHandEffects();
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->fire, nullptr) << "the fire display runs from the first turn";
  const int32_t stepped = set->fire->lastTurnStepped;
  ASSERT_EQ(stepped, game_->data.gameTurn);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(set->fire, nullptr) << "kept across the load";
  EXPECT_EQ(set->lightningStrike, nullptr) << "kept across the load";
  Turn();
  ASSERT_EQ(game_->data.gameTurn, stepped) << "the turn the game before the load stepped";
  ASSERT_NE(set->fire, nullptr);
  EXPECT_EQ(set->fire->lastTurnStepped, game_->data.gameTurn);
}
