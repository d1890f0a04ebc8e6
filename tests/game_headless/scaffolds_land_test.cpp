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
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/thinglists.h"
#include "tests/support/headless_land.h"

namespace {

using HeadlessScaffolds = testsupport::HeadlessLandTest;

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

