// The skip, start-game, skirmish and history boxes on the toolkit with no
// device: each skip choice writes its flag bits; with one profile the box is
// not shown and the bits are cleared; the playground list names its known
// files by their texts and chooses a path inside its folder; the history
// page stays within the history.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <vector>

#include "game/boot/skipboxes.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

class SmallBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    TWNetSetProfileRoot((work_.Path() / "store").string());
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    TheSetupToolkit().metrics.width = [](const char16_t*, int32_t n, float size) {
      return 0.4f * size * static_cast<float>(n);
    };
    CreateSkipBoxes();
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroySkipBoxes();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    TWNetSetProfileRoot("");
  }
  void Click(SetupBox* box, int32_t id) {
    SetupControl* c = box->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    box->Send(kSetupClick, c, 0, 0);
  }
  testsupport::WorkingDir work_{"veldmark-smallboxes"};
};

TEST_F(SmallBoxes, EachSkipChoiceWritesItsBits) {
  const uint32_t expected[4] = {0, kGameCanSkipTutorial, kGameCanSkipTutorial | kGameCanSkipCreatureTraining,
                                kGameSkipBits};
  SkipBox* skip = TheSkipBox();
  uint32_t word = 0x1u;
  skip->flags = &word;
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    skip->Show();
    Click(skip->box, 60 + i);
    EXPECT_TRUE(skip->options[i]->checked);
    Click(skip->box, 11);
    EXPECT_EQ(word, 0x1u | expected[i]);
    EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  }
}

TEST_F(SmallBoxes, WithOneProfileTheSkipBoxIsNotShown) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Solo"), TW_OK);
  ShowSkipBoxAtStart();
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Duo"), TW_OK);
  ShowSkipBoxAtStart();
  EXPECT_EQ(GetCurrentSetupBox(), TheSkipBox()->box);
}

TEST_F(SmallBoxes, ThePlaygroundsAreListedAndTheChosenPathStaysInTheirFolder) {
  for (const char* f : {"twogods.txt", "Valley.txt", "notes.doc"})
    testsupport::TempDir::Write(work_.File(std::string("scripts/playgrounds/") + f), "x");
  SkirmishGameBox* box = TheSkirmishGameBox();
  box->Show();
  ASSERT_EQ(box->list->Count(), 2);
  std::vector<std::string> names = box->names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Valley", "twogods"}));
  box->box->Send(kSetupFrame, nullptr, 0, 0);
  EXPECT_TRUE(box->start->hidden) << "nothing chosen";
  const size_t valley = box->names[0] == "Valley" ? 0 : 1;
  box->list->selection = static_cast<int32_t>(valley);
  box->box->Send(kSetupFrame, nullptr, 0, 0);
  ASSERT_FALSE(box->start->hidden);
  Click(box->box, 998);
  EXPECT_TRUE(box->started);
  EXPECT_EQ(box->scriptPath, "scripts/playgrounds/Valley.txt");
}

TEST_F(SmallBoxes, TheHistoryButtonsMoveTheCreditsRoomsPage) {
  HistoryBox* box = TheHistoryBox();
  box->Show();
  // Without the room's page the buttons do nothing.
  box->page = nullptr;
  box->setPage = nullptr;
  Click(box->box, 1);
  // The room keeps its page inside a history of three texts.
  int32_t page = 0;
  std::vector<int32_t> asked;
  box->page = [&] { return page; };
  box->setPage = [&](int32_t start) {
    asked.push_back(start);
    page = std::clamp(start, 0, 2);
  };
  for (int i = 0; i < 5; ++i) Click(box->box, 1);
  EXPECT_EQ(page, 2);
  Click(box->box, 2);
  EXPECT_EQ(page, 1);
  Click(box->box, 999);
  EXPECT_EQ(page, 0);
  Click(box->box, 2);
  EXPECT_EQ(page, 0) << "newer than the newest";
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 3, 3, 1, 0, -1}));
  EXPECT_FALSE(box->WantsKeys());
  box->page = nullptr;
  box->setPage = nullptr;
}

}  // namespace
