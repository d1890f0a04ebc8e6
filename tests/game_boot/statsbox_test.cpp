// The statistics screens on the toolkit with no device: each page's rows
// hold the snapshot's values player by player (rows compared with the
// recorded fields), a row's text form follows its kind, a clicked row goes
// to the right graph, and the end-of-game box offers its ways out by how
// the game ended, and shows the ranking answer that reaches it; the drawn
// game gives the statistics this machine's clock and the renderer's frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "game/boot/displaylink.h"
#include "game/boot/statsbox.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "game/player/gamestats.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/engine/frame_rate.h"

namespace {

class StatsScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
    CreateStatsBoxes();
    snap.playerCount = 2;
    GameStatsPlayerRecord& a = snap.players[0];
    GameStatsPlayerRecord& b = snap.players[1];
    a.colour = 0xFFFF0000u;
    b.colour = 0xFF0000FFu;
    a.influenceArea = 812.5f;
    b.influenceArea = 300.0f;
    a.godsDefeated = 1;
    a.peopleKilled = 12;
    b.peopleKilled = 30;
    a.finalBelief = 5000.0f;
    b.finalBelief = 7000.0f;
    a.creatureGrowth = 0.25f;
    a.influenceCount = 3;
    a.influenceSamples[0] = 1.0f, a.influenceSamples[1] = 2.0f, a.influenceSamples[2] = 4.0f;
    a.creatureBattlesWon = 2;
    b.creatureBattlesWon = 5;
    a.finalPopulation = 40;
    a.finalMales = 25;
    b.finalMales = 9;
    a.disciples[3] = 6;
    b.disciples[3] = 1;
    a.spells[4] = 7;
    b.spells[kStatSpellCounters - 1] = 3;
    const float high = 48.5f;
    std::memcpy(&snap.totals[1], &high, 4);
    snap.totals[4] = 600;
    stats = TheStatsBox();
    stats->snapshot = &snap;
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroyStatsBoxes();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
  }
  // The row of a text on the page built.
  const StatsRow* Row(int32_t text) const {
    for (const StatsRow& r : stats->rows)
      if (r.text == text) return &r;
    return nullptr;
  }

  GameStatsSnapshot snap;
  StatsBox* stats = nullptr;
};

TEST_F(StatsScreens, EachPagesRowsHoldTheRecordedValues) {
  struct Case {
    int32_t page, text;
    float first, second;
    int32_t players;
  };
  const Case cases[] = {
      {1, 6607, 812.5f, 300.0f, 2}, {1, 6608, 1, 0, 2},     {1, 6610, 12, 30, 2},  {1, 6611, 5000, 7000, 2},
      {1, 6615, 0.25f, 0, 2},       {2, 6853, 2, 5, 2},     {3, 6529, 40, 0, 2},   {3, 6530, 25, 9, 2},
      {3, 6553, 6, 1, 2},           {4, 6567, 7, 0, 2},     {4, 6603, 0, 3, 2},    {5, 6507, 48.5f, 0, 1},
      {5, 6511, 600, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.text));
    stats->SetPage(c.page);
    const StatsRow* r = Row(c.text);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->playerCount, c.players);
    EXPECT_EQ(r->values[0], c.first);
    if (c.players > 1) EXPECT_EQ(r->values[1], c.second);
    EXPECT_EQ(r->colours[0], 0xFFFF0000u);
    EXPECT_EQ(stats->list->Count(), stats->RowCount());
  }
  stats->SetPage(4);
  EXPECT_EQ(stats->RowCount(), 3 + 35 + 1 + 2);
  // Page 1's line graphs carry the players' series.
  stats->SetPage(1);
  GraphSeries s;
  ASSERT_TRUE(stats->influence->GetSeries(0, &s));
  EXPECT_EQ(s.values, (std::vector<float>{1.0f, 2.0f, 4.0f}));
  EXPECT_EQ(s.colour, 0xFFFF0000u);
  // The first row stands in the right graph.
  GraphBar bar;
  ASSERT_TRUE(stats->rightGraph->GetSeries(1, &bar));
  EXPECT_EQ(bar.value, 300.0f);
}

TEST_F(StatsScreens, ARowsTextFollowsItsKindAndAClickedRowGoesToTheGraph) {
  stats->SetPage(1);
  // Gods defeated out of the ranked players but one.
  EXPECT_EQ(Row(6608)->maximum, static_cast<float>(GameStats::CountRankedPlayers() - 1));
  EXPECT_EQ(Row(6611)->Shown(5000.0f), u"5000");
  EXPECT_EQ(Row(6608)->kind, kStatsRowRatio);
  EXPECT_EQ(Row(6615)->Shown(0.25f), u"25.00%");
  EXPECT_EQ(Row(6607)->Shown(812.5f), u"812");  // automatic: the largest value
  EXPECT_EQ(Row(6607)->maximum, 812.5f);
  stats->list->selection = 3;
  stats->box->Send(kSetupClick, stats->list, 0, 0);
  EXPECT_EQ(stats->shownRow, 3);
  GraphBar bar;
  ASSERT_TRUE(stats->rightGraph->GetSeries(1, &bar));
  EXPECT_EQ(bar.value, 30.0f);
}

TEST_F(StatsScreens, TheEndOfGameBoxOffersItsWaysOutByHowTheGameEnded) {
  struct Case {
    int32_t outcome;
    bool returnShown, watchShown, continueShown;
  };
  for (const Case& c : {Case{0, true, false, true}, Case{1, true, true, false}, Case{3, true, false, false},
                        Case{2, true, false, false}}) {
    SCOPED_TRACE(c.outcome);
    EndGameBoxFields fields;
    fields.outcome = c.outcome;
    fields.snapshot = &snap;
    EndGameBox* box = TheEndGameBox();
    box->Open(fields);
    ASSERT_EQ(GetCurrentSetupBox(), box->box);
    EXPECT_TRUE(box->pending);
    EXPECT_EQ(!box->returnButton->hidden, c.returnShown);
    EXPECT_EQ(!box->watchButton->hidden, c.watchShown);
    EXPECT_EQ(!box->continueButton->hidden, c.continueShown);
    EXPECT_TRUE(box->waiting->hidden) << "outside an internet game the buttons show at once";
    EXPECT_FALSE(box->CanEscapeClose());
    CloseAllSetupBoxes();
    EXPECT_FALSE(box->pending);
  }
}

// The ranking answer (16 values, four for each of the box's rows): each row
// takes its four as its parts and their sum as its total, the local row's
// first part is the score shown and the totals stand in the graph, one bar
// for each player of the snapshot. Until it comes the snapshot's own figures
// show. A closed box, or an answer with a value that is no number, changes
// nothing.
TEST_F(StatsScreens, TheEndOfGameBoxShowsTheRankingAnswer) {
  testsupport::WorkingDir work("veldmark-ranking");
  std::filesystem::create_directories("scripts");
  {
    std::ofstream table("scripts/InfoScript2.txt", std::ios::binary);
    table << "NUM_ENTRIES(7000)\r\n";
    // Entries are taken in order: every number up to the score's text.
    for (int n = 0; n < 7000; ++n)
      table << "ADD_TEXT(" << n << ", 0, 0, \"" << (n == 6694 ? "Score %.2f points" : "T") << "\")\r\n";
  }
  ASSERT_EQ(LoadInfoScriptTexts(), 1);
  snap.players[1].onlineParts[0] = 7.0f;
  snap.players[1].onlineScore = 9.0f;
  snap.players[0].onlineScore = 2.0f;
  EndGameBoxFields fields;
  fields.outcome = 2;
  fields.internetGame = 1;
  fields.localPlayer = 1;
  fields.snapshot = &snap;
  EndGameBox* box = TheEndGameBox();
  auto bar = [box](int32_t i) {
    GraphBar b;
    return box->scoreGraph->GetSeries(i, &b) ? b.value : -1.0f;
  };
  float answer[16];
  for (int i = 0; i < 16; ++i) answer[i] = static_cast<float>(i + 1);
  EXPECT_FALSE(box->ShowRanking(answer)) << "no box open";

  box->Open(fields);
  EXPECT_FALSE(box->score->hidden);
  EXPECT_EQ(box->score->text, u"Score 7 points") << "the snapshot's until the answer comes";
  EXPECT_EQ(bar(0), 2.0f);
  EXPECT_EQ(bar(1), 9.0f);

  ASSERT_TRUE(box->ShowRanking(answer));
  const float totals[4] = {1 + 2 + 3 + 4, 5 + 6 + 7 + 8, 9 + 10 + 11 + 12, 13 + 14 + 15 + 16};
  for (size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(box->ranking[r].total, totals[r]);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(box->ranking[r].parts[k], answer[4 * r + k]);
  }
  EXPECT_EQ(box->score->text, u"Score 5 points") << "the local row's first part";
  EXPECT_EQ(bar(0), totals[0]);
  EXPECT_EQ(bar(1), totals[1]);
  EXPECT_EQ(bar(2), -1.0f) << "a bar only for each player the game had";

  float hostile[16];
  std::copy(std::begin(answer), std::end(answer), hostile);
  hostile[9] = std::numeric_limits<float>::quiet_NaN();
  hostile[0] = 100.0f;
  EXPECT_FALSE(box->ShowRanking(hostile));
  EXPECT_EQ(box->ranking[0].total, totals[0]) << "nothing of a refused answer is taken";
  EXPECT_EQ(box->score->text, u"Score 5 points");

  CloseAllSetupBoxes();
  EXPECT_FALSE(box->ShowRanking(answer)) << "the box closed";
  ClearGameTexts();
}

// The statistics' start time and frame-rate extremes read this machine's
// clock and the renderer's estimate through the drawn game's front end and
// display, not the headless nones' 0.
TEST(DrawnGameStatistics, TheClockAndTheFrameRateAreThisMachines) {
  GameEndScreens screens;
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  const uint32_t now = screens.WallClockSeconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<uint32_t>(std::time(nullptr)));
  EXPECT_EQ(screens.ScriptInstructionCount(), 0u) << "no script machine is loaded";

  GameDisplayLink display(nullptr);
  TW3DRender::ResetFrameRate();
  TW3DRender::UpdateFrameRate(1000, 100);
  TW3DRender::UpdateFrameRate(4000, 190);  // 90 frames in 3000 ms
  EXPECT_EQ(display.LastFrameRate(), 30.0f);
  TW3DRender::ResetFrameRate();
}

}  // namespace
