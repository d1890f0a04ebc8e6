// A building of the default land under repair: its building site saved with
// the real save game and loaded keeps its building, ring, builders' count
// and demand, joins the game's repair sites again, and every turn after the
// load equals the run that kept going.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/people/town.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/fixed.h"
#include "tests/support/headless_land.h"

namespace {

namespace fs = std::filesystem;

class HeadlessSites : public testsupport::HeadlessLandTest {
 protected:
  // Pairs the saved-state hash with the sync seed, so a later comparison fails if either one
  // differs.
  std::pair<uint64_t, uint32_t> Turn() {
    game_->ProcessTurn();
    return {ComputeSavedStateHash(*game_), game_->data.syncSeed};
  }
  // Takes the first match in town order, then building order, skipping null, inactive and
  // undisplayed entries. The same walk after a load must reach the same building, so the test
  // relies on both orders surviving the save. Writes town only on success; with no match it
  // returns null and leaves town as it was.
  MultiMapFixed* FirstTownBuilding(Town** town) {
    for (Town* t : game_->people.towns)
      for (MultiMapFixed* b : t->buildings)
        if (b != nullptr && b->IsActive() != 0 && b->display != nullptr) {
          *town = t;
          return b;
        }
    return nullptr;
  }
};

TEST_F(HeadlessSites, ARepairSiteSavedMidwayGoesOnAsTheUninterruptedRun) {
  StartLand();
  Town* town = nullptr;
  MultiMapFixed* building = FirstTownBuilding(&town);
  ASSERT_NE(building, nullptr) << "the default land's towns have buildings";
  building->SetLife(0.6f);
  building->stateFlags |= kFixedRepairWanted;
  // Constructing the site ties it to the building, as the next check confirms; the town's list is
  // joined separately below.
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(building);
  ASSERT_EQ(building->buildingSite, site);
  town->AddBuildingSite(site);
  // One eighth is exact in binary, so the equality check after the load needs no tolerance.
  site->urgencyBonus = 0.125f;
  // A null builder still counts: the loaded site is expected to report one at work.
  site->AddBuilder(nullptr);
  for (int i = 0; i < 5; ++i) Turn();
  float ring[BuildingSite::kRingPoints][3];
  // Copied by value, after the five turns, because the old site pointer is not used once the game
  // is loaded.
  std::memcpy(ring, site->ring, sizeof ring);
  const float baseline = site->repairBaseline;

  const std::string file = (work_.Path() / "sites.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // Optional: with the variable set, the save is also copied there, and a failed copy throws.
  if (const char* folder = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    fs::copy_file(file, fs::path(folder) / "repair_site", fs::copy_options::overwrite_existing);
  std::vector<std::pair<uint64_t, uint32_t>> kept;
  for (int i = 0; i < 30; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // Finds building and town afresh, since the load replaces the world the earlier pointers came
  // from.
  building = FirstTownBuilding(&town);
  ASSERT_NE(building, nullptr);
  auto* back = dynamic_cast<StandardBuildingSite*>(building->buildingSite);
  ASSERT_NE(back, nullptr) << "the building keeps its site";
  EXPECT_EQ(back->GetBuilding(), building);
  EXPECT_EQ(std::memcmp(back->ring, ring, sizeof ring), 0);
  EXPECT_EQ(back->repairBaseline, baseline);
  EXPECT_EQ(back->buildersAtWork, 1);
  EXPECT_EQ(back->urgencyBonus, 0.125f);
  EXPECT_EQ(back->IsRepairSite(), 1);
  EXPECT_EQ(back->GetTown(), town);
  const std::vector<GameThing*>& sites = town->buildingSites;
  EXPECT_NE(std::find(sites.begin(), sites.end(), back), sites.end());
  for (int i = 0; i < 30; ++i) {
    const auto r = Turn();
    // Stops at the first difference; turn 0 is the first turn after the load.
    ASSERT_EQ(r, kept[static_cast<size_t>(i)]) << "turn " << i << " after the load";
  }
}

}  // namespace
