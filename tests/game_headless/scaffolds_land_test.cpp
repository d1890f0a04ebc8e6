// Scaffolds of a land: CREATE_SCAFFOLD lines make scaffolds of their towns
// (or of none) with the wood their scale gives, and a land written from the
// game and read again writes the same lines back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/setup/mapsetup.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/rocks/fragment.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/fragmentset.h"
#include "game/world/things/globallists.h"
#include "game/world/people/town.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/thinglists.h"
#include "tests/support/headless_land.h"

namespace {

class HeadlessScaffolds : public testsupport::HeadlessLandTest {
 protected:
  std::pair<uint64_t, uint32_t> Turn() {
    game_->ProcessTurn();
    return {ComputeSavedStateHash(*game_), game_->data.syncSeed};
  }
};

std::vector<std::string> ScaffoldLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("CREATE_SCAFFOLD(", 0) == 0) out.push_back(line);
  }
  return out;
}

std::vector<Scaffold*> Scaffolds() {
  std::vector<Scaffold*> out;
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
    if (Scaffold* s = AsScaffold(n->thing)) out.push_back(s);
  return out;
}

}  // namespace

TEST_F(HeadlessScaffolds, ScaffoldsStandInTheirTownsAndAWrittenLandReadAgainWritesTheSameLines) {
  // Three scaffolds added to the default land: one of no town at the camp,
  // one of player one's village and one of player two's at the most wood.
  const std::string source = (work_.Path() / "scripts" / "Land2.txt").string();
  {
    std::ofstream more(source, std::ios::app);
    more << "CREATE_SCAFFOLD(-1, \"2585.00,2030.00\", 0, 1570, 1500)\r\n"
         << "CREATE_SCAFFOLD(1, \"2380.00,2290.00\", 0, 0, 1100)\r\n"
         << "CREATE_SCAFFOLD(2, \"2820.00,2530.00\", 0, 785, 2500)\r\n";
  }
  std::vector<std::string> read = ScaffoldLines(source);
  ASSERT_EQ(read.size(), 3u);

  StartLand();
  const std::vector<Scaffold*> made = Scaffolds();
  ASSERT_EQ(made.size(), 3u);
  // Newest first: player two's ten units, player one's three, the camp's five.
  ASSERT_NE(made[0]->town, nullptr);
  EXPECT_EQ(made[0]->town->number, 2);
  EXPECT_EQ(made[0]->GetWoodUnits(), 10);
  ASSERT_NE(made[1]->town, nullptr);
  EXPECT_EQ(made[1]->town->number, 1);
  EXPECT_EQ(made[1]->GetWoodUnits(), 3);
  EXPECT_EQ(made[2]->town, nullptr);
  EXPECT_EQ(made[2]->GetWoodUnits(), 5);

  const std::string first = (work_.Path() / "first.txt").string();
  ASSERT_EQ(SetupSaveLand(first), 1);
  std::vector<std::string> written = ScaffoldLines(first);
  // The towns' scaffolds are written with their towns: compare as sets.
  std::vector<std::string> sortedRead = read, sortedWritten = written;
  std::sort(sortedRead.begin(), sortedRead.end());
  std::sort(sortedWritten.begin(), sortedWritten.end());
  EXPECT_EQ(sortedWritten, sortedRead);

  // The written land read again writes the same lines.
  game_->RemoveSetupWorld();
  game_->DetachSession();
  delete game_;
  game_ = nullptr;
  TWNetBase::Reset(TheNetBase());
  std::filesystem::copy_file(first, source, std::filesystem::copy_options::overwrite_existing);
  StartLand();
  EXPECT_EQ(Scaffolds().size(), 3u);
  const std::string second = (work_.Path() / "second.txt").string();
  ASSERT_EQ(SetupSaveLand(second), 1);
  EXPECT_EQ(ScaffoldLines(second), written);
}


// Saved with a scaffold on its site, a scaffold with a candidate plan, and a
// broken building with the fragment it shed: the load gives them back (the
// site's scaffold on its site, the fragment's life, the building's rubble)
// and every turn after it equals the run that kept going.
TEST_F(HeadlessScaffolds, ScaffoldsAndFragmentsSavedGoOnAsTheUninterruptedRun) {
  const std::string source = (work_.Path() / "scripts" / "Land2.txt").string();
  {
    std::ofstream more(source, std::ios::app);
    more << "CREATE_SCAFFOLD(1, \"2380.00,2290.00\", 0, 0, 1500)\r\n"
         << "CREATE_SCAFFOLD(2, \"2820.00,2530.00\", 0, 785, 1100)\r\n";
  }
  StartLand();
  std::vector<Scaffold*> made = Scaffolds();
  ASSERT_EQ(made.size(), 2u);
  Scaffold* planned = made[0];
  Scaffold* onSite = made[1];
  // Player two's scaffold held a moment: it takes a plan of its town.
  ASSERT_TRUE(planned->TryPlaceInTown(planned->FindNearestTown()) || planned->HasPlan(0) || planned->HasPlan(1));
  ASSERT_TRUE(onSite->CommitForPlayer(nullptr)) << "player one's village takes a building";
  // A house of player one's broken by a blow from the east.
  Abode* broken = nullptr;
  for (Town* t : game_->people.towns)
    for (MultiMapFixed* b : t->buildings)
      if (auto* a = dynamic_cast<Abode*>(b); broken == nullptr && a != nullptr && a->IsBuilt() == 1 && t->number == 1)
        broken = a;
  ASSERT_NE(broken, nullptr);
  TW3DVector at{};
  broken->position.ToWorld(&at);
  at.y += 1.0f;
  ASSERT_GT(CurrentGame().Towns().BreakBuildingFragments(broken, &broken->fragmentSet, at, TW3DVector{0, 1, 0}), 0);
  for (int i = 0; i < 5; ++i) Turn();
  const int32_t fragments = Fragment::Count();
  ASSERT_GT(fragments, 0);
  const int32_t life = static_cast<Fragment*>(TheGlobalLists().nodes[kGlobalListFragment].head->thing)->TurnsLeft();
  const int32_t rubble = static_cast<FragmentSet*>(broken->fragmentSet)->TriangleCount();

  const std::string file = (work_.Path() / "scaffolds.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<std::pair<uint64_t, uint32_t>> kept;
  for (int i = 0; i < 30; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  made = Scaffolds();
  ASSERT_EQ(made.size(), 2u);
  Scaffold* site = made[0]->buildingSite != nullptr ? made[0] : made[1];
  ASSERT_NE(site->buildingSite, nullptr);
  EXPECT_EQ(std::count(site->buildingSite->scaffolds.begin(), site->buildingSite->scaffolds.end(), site), 1);
  EXPECT_EQ(site->GetWoodUnits(), 5);
  EXPECT_EQ(Fragment::Count(), fragments);
  EXPECT_EQ(static_cast<Fragment*>(TheGlobalLists().nodes[kGlobalListFragment].head->thing)->TurnsLeft(), life);
  Abode* back = nullptr;
  for (Town* t : game_->people.towns)
    for (MultiMapFixed* b : t->buildings)
      if (auto* a = dynamic_cast<Abode*>(b); a != nullptr && a->fragmentSet != nullptr) back = a;
  ASSERT_NE(back, nullptr) << "the broken building keeps its rubble";
  EXPECT_EQ(static_cast<FragmentSet*>(back->fragmentSet)->TriangleCount(), rubble);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Turn(), kept[static_cast<size_t>(i)]) << "turn " << i << " after the load";
}
