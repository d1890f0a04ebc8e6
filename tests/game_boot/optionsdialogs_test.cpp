// The options pages on the toolkit with no device: each option changed on
// its page, written when the page closes, read back when it opens again and
// applied where it lives (profile, setup registry key, volumes, the game's
// autosave bit); the detail notice on Escape and on a tab; the value
// stepping's wrap; a damaged profile and out-of-range values refused with a
// clear report and nothing overwritten.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/boot/frontenddialogs.h"
#include "game/boot/optionsdialogs.h"
#include "game/boot/playerprofile.h"
#include "game/boot/startoptions.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests open options pages on the setup toolkit, work their controls with simulated pointer
// frames or keys, and look at what was stored. FakeLinks takes the place of the sound system and
// the running game: it keeps volumes in plain fields, counts saves and autosave reads, and turns a
// quit request into a flag. The fixture gives each test its own registry file and profile folder.
// Order matters throughout: a page reads its settings when shown and writes them when it is left,
// so tests plant stored values before Show and check results after the page closes.
class FakeLinks : public OptionsLinks {
 public:
  bool WaveInstalled() override { return true; }
  uint32_t SampleVolume() override { return sample; }
  uint32_t MusicVolume() override { return music; }
  void SetSampleVolume(uint32_t v) override { sample = v; }
  void SetMusicVolume(uint32_t v) override { music = v; }
  void SaveVolumes() override { ++saves; }
  bool GameRunning() override { return true; }
  bool InFrontEnd() override { return false; }
  void ReadAutosaveSetting() override { ++autosaveReads; }
  void RequestQuit() override { quit = true; }
  uint32_t sample = 100, music = 50;
  int saves = 0, autosaveReads = 0;
  bool quit = false;
};

// The status is ignored; starting from 0xDEAD keeps a read that delivers nothing from passing for
// a real option value such as 0.
uint32_t ProfileUlong(const char* name) {
  uint32_t v = 0xDEADu;
  TWNetGetCurrentProfileUlong(name, &v);
  return v;
}
uint32_t RegistryUlong(const char* name) {
  uint32_t v = 0xDEADu;
  RegistryRetrieveULong(kSetupRegistryKey, name, &v);
  return v;
}

class OptionsPages : public ::testing::Test {
 protected:
  // The registry path and profile root are redirected first, so the profile and dialogs made below
  // work in the temporary folder. A failed ASSERT here makes the test body be skipped, while
  // TearDown still runs.
  void SetUp() override {
    setenv("VELDMARK_REGISTRY", (dir_.Path() / "registry").string().c_str(), 1);
    TWNetSetProfileRoot((dir_.Path() / "profiles").string());
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Opt"), TW_OK);
    ASSERT_TRUE(UsePlayerProfile(u"Opt"));
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    // Text needs a width although no font is loaded: 10 characters at size 20 measure 80.
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
    CreateOptionsDialogs(&links);
  }
  // Boxes are closed while their dialogs still exist, and the dialogs go before the fixture's
  // links member they were given.
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroyOptionsDialogs();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    TWNetSetProfileRoot("");
  }
  void Frame(int32_t x, int32_t y, int32_t buttons) { UpdateSetupBoxes(x, y, buttons, 0); }
  // Plays three frames at the control's centre: pointer over it, button down, button up. A control
  // from 100 with width 40 is hit at 120. The ASSERTs leave only this helper, so the calling test
  // carries on after a failure.
  void Click(int32_t id) {
    SetupBox* box = GetCurrentSetupBox();
    ASSERT_NE(box, nullptr);
    SetupControl* c = box->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    const int32_t x = c->x0 + c->Width() / 2, y = c->y0 + c->Height() / 2;
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  // Sets the slider and sends the held message itself, without dragging the pointer. The cast is
  // unchecked, so id must belong to a slider on the page now open.
  void Hold(int32_t id, float value) {
    auto* slider = static_cast<SetupSlider*>(GetCurrentSetupBox()->FindControl(id));
    ASSERT_NE(slider, nullptr);
    slider->value = value;
    GetCurrentSetupBox()->Send(kSetupHeld, slider, 0, 0);
  }

  testsupport::TempDir dir_{"veldmark-options"};
  FakeLinks links;
};

// One row of the option table: change runs with the page open, stored after it has closed, and
// readBack once it is open again.
struct OptionCase {
  const char* name;
  int page;  // 0 help page, 1 game page, 2 force page
  std::function<void()> change;
  // The stored value, and what the reopened page shows or applied.
  std::function<bool()> stored;
  std::function<bool()> readBack;
};

DialogBoxBase* Page(int page) {
  if (page == 0) return TheOptionsDialog();
  if (page == 1) return TheMiniOptionsDialog();
  return TheImmersionDialog();
}

TEST_F(OptionsPages, EachOptionIsSavedReadBackAndApplied) {
  // The dialogs are created once per test in SetUp, so this pointer stays good for all rows,
  // however often the pages open and close.
  auto* o = TheOptionsDialog();
  // Steps down from 0 wrap to the top: help level has 5 values and lands on 4, tool tips have 4
  // and land on 3. Volumes are whole numbers up to 127, so a slider at 0.5 gives 63.5, is kept as
  // 63 and comes back as 63/127, about 0.496.
  const OptionCase cases[] = {
      {"help level down from 0", 0, [this] { Click(kOptHelpDown); },
       [] { return ProfileUlong("HELP_LEVEL") == 4; }, [o] { return o->settings.helpLevel == 4; }},
      {"text drawing up", 0, [this] { Click(kOptTextDrawUp); },
       [] { return ProfileUlong("TEXT_DRAW") == 1; }, [o] { return o->settings.textDraw == 1; }},
      {"tool tips down from 0", 0, [this] { Click(kOptToolTipDown); },
       [] { return ProfileUlong("TOOLTIP_LEVEL") == 3; }, [o] { return o->settings.toolTipLevel == 3; }},
      {"creature help", 0, [this] { Click(kOptCreatureHelp); },
       [] { return ProfileUlong("CREATURE_HELP") == 1; }, [o] { return o->creatureHelp->checked; }},
      {"hand orientation", 0, [this] { Click(kOptHandOrientation); },
       [] { return ProfileUlong("HAND_ORIENTATION") == 1 && CurrentPlayerProfile().handOrientation == 1; },
       [o] { return o->handOrientation->checked; }},
      {"text top to bottom", 0, [this] { Click(kOptTextTopToBottom); },
       [] { return ProfileUlong("TEXT_TOPTOBOTTOM") == 1; }, [o] { return o->textTopToBottom->checked; }},
      {"reading speed", 0, [this] { Hold(kOptReadSpeed, 0.75f); },
       [] {
         double v = -1.0;
         return TWNetGetCurrentProfileDouble("READ_SPEED", &v) == TW_OK && std::fabs(v - 0.75) < 1e-6;
       },
       [o] { return std::fabs(o->readSpeed->value - 0.75f) < 1e-6f; }},
      {"push scrolling", 1, [this] { Click(kOptPushScroll); },
       [] { return ProfileUlong("pushscroll") == 1 && CurrentPlayerProfile().pushScroll == 1; },
       [] { return TheMiniOptionsDialog()->pushScroll->checked; }},
      {"autosave off", 1, [this] { Click(kOptAutosave); },
       [this] { return ProfileUlong("AUTOSAVE") == 0 && !links.AutosaveFlag(); },
       [] { return !TheMiniOptionsDialog()->autosave->checked; }},
      {"sound effects volume", 1, [this] { Hold(kOptSampleVolume, 0.5f); },
       [this] { return links.sample == 63 && links.saves > 0; },
       [] { return std::fabs(TheMiniOptionsDialog()->sampleSlider->value - 63.0f / 127.0f) < 1e-6f; }},
      {"music volume", 1, [this] { Hold(kOptMusicVolume, 1.0f); },
       [this] { return links.music == 127; }, [] { return TheMiniOptionsDialog()->musicSlider->value == 1.0f; }},
      {"force feedback up", 2, [this] { Click(kOptForceUp); },
       [] { return ProfileUlong("IMMERSION_KEY") == 2 && CurrentPlayerProfile().forceFeedback == 2; },
       [] { return TheImmersionDialog()->level == 2; }},
  };
  // The rows share one profile and one set of links, so what a row stores is still there for the
  // rows after it.
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogBoxBase* page = Page(c.page);
    page->Show();
    c.change();
    // Closing the page is what writes the change; stored would fail if it were asked earlier.
    PopSetupBox();
    EXPECT_TRUE(c.stored());
    // The read report is kept on the options dialog, and is checked there whichever page the row
    // opened.
    EXPECT_TRUE(TheOptionsDialog()->lastRead.Ok()) << TheOptionsDialog()->lastRead.Message();
    page->Show();  // read back on opening
    EXPECT_TRUE(c.readBack());
    PopSetupBox();
  }
  EXPECT_GT(links.autosaveReads, 0) << "a running game re-reads its autosave bit";
}

TEST_F(OptionsPages, TheDetailLevelGoesToTheRegistryAfterItsNoticeOnEscape) {
  TheMiniOptionsDialog()->Show();
  Click(kOptDetailUp);
  SetupBox* box = GetCurrentSetupBox();
  EXPECT_TRUE(TheOptionsDialog()->DetailPending());
  // The first Escape shows the notice and does not leave.
  SetupBoxesTakeKey(kSetupKeyEscape, 0);
  EXPECT_EQ(GetCurrentSetupBox(), box);
  ASSERT_TRUE(box->messageOpen);
  // Showing the notice clears the pending state, which is why the next Escape can leave instead of
  // showing it again.
  EXPECT_FALSE(TheOptionsDialog()->DetailPending());
  // The second leaves; the registry has the new level.
  SetupBoxesTakeKey(kSetupKeyEscape, 0);
  EXPECT_NE(GetCurrentSetupBox(), box);
  EXPECT_EQ(RegistryUlong("detailidx"), 1u);
  // The maximum is written along with the level, although the test never set it.
  EXPECT_EQ(RegistryUlong("maxdetailidx"), 5u);
}

TEST_F(OptionsPages, AChangedDetailOnATabShowsTheNoticeThenThatTab) {
  TheMiniOptionsDialog()->Show();
  Click(kOptDetailDown);  // 0 down: 4 of 5
  EXPECT_EQ(TheOptionsDialog()->settings.detail, 4);
  Click(kOptionsTabs + 3);
  SetupBox* box = GetCurrentSetupBox();
  ASSERT_EQ(box, TheMiniOptionsDialog()->box) << "the tab did not switch";
  ASSERT_TRUE(box->messageOpen);
  // Enter answers the notice, and the box then goes to the tab clicked before it, so that choice
  // has to survive the message.
  box->OnKey(kSetupKeyEnter, 0);
  EXPECT_EQ(GetCurrentSetupBox(), TheOptionsDialog()->box);
  EXPECT_EQ(RegistryUlong("detailidx"), 4u);
}

TEST_F(OptionsPages, StepsWrapAndTheMaximumDetailBounds) {
  EXPECT_EQ(WrapOptionValue(-1, 5), 4);
  EXPECT_EQ(WrapOptionValue(-1, 4), 3);
  EXPECT_EQ(WrapOptionValue(5, 5), 0);
  // Stored before Show because the page takes both values on opening. With a maximum of 3 the
  // levels are 0 to 2, so one step up from 2 wraps to 0.
  ASSERT_EQ(RegistrySetULong(kSetupRegistryKey, "maxdetailidx", 3), TW_OK);
  ASSERT_EQ(RegistrySetULong(kSetupRegistryKey, "detailidx", 2), TW_OK);
  TheMiniOptionsDialog()->Show();
  Click(kOptDetailUp);
  EXPECT_EQ(TheOptionsDialog()->settings.detail, 0);
  // With no stored AUTOSAVE the box starts checked.
  EXPECT_TRUE(TheMiniOptionsDialog()->autosave->checked);
}

TEST_F(OptionsPages, TheQuitButtonAsksAndYesQuits) {
  TheMiniOptionsDialog()->Show();
  Click(kOptQuit);
  ASSERT_TRUE(GetCurrentSetupBox()->messageOpen);
  EXPECT_FALSE(links.quit);
  // Yes is looked up on the same current box, as the question is a message within the page and not
  // a box of its own.
  Click(kSetupYesId);
  EXPECT_TRUE(links.quit);
}

TEST_F(OptionsPages, OutOfRangeValuesAreRefusedAndNamed) {
  ASSERT_EQ(TWNetSetCurrentProfileUlong("HELP_LEVEL", 9), TW_OK);
  // NaN compares false with every number, so a check written only as "below the minimum or above
  // the maximum" would let it through.
  ASSERT_EQ(TWNetSetCurrentProfileDouble("READ_SPEED", std::nan("")), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("TEXT_DRAW", 2), TW_OK);
  OptionsSettings s;
  const OptionsReadReport report = ReadOptionsSettings(links, &s);
  EXPECT_TRUE(report.profileReadable);
  // The order counts in this comparison: HELP_LEVEL must be reported before READ_SPEED. One
  // refused value does not stop the others from being read.
  EXPECT_EQ(report.refused, (std::vector<std::string>{"HELP_LEVEL", "READ_SPEED"}));
  EXPECT_NE(report.Message().find("\"HELP_LEVEL\" is out of range"), std::string::npos) << report.Message();
  // A refused value leaves its setting at 0; the 9 is not clamped to the highest level.
  EXPECT_EQ(s.helpLevel, 0);
  EXPECT_EQ(s.readSpeed, 0.0);
  EXPECT_EQ(s.textDraw, 2) << "a value in range is kept";
}

TEST_F(OptionsPages, ADamagedProfileIsReportedAndNotOverwritten) {
  const std::filesystem::path file = dir_.Path() / "profiles" / ProfileNameToKey(u"Opt") / "profile";
  ASSERT_TRUE(std::filesystem::exists(file));
  {
    // The inner block closes the stream, so the damaged bytes are on disk before the page opens
    // and reads the profile.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "VMPF garbage";
  }
  TheOptionsDialog()->Show();
  EXPECT_FALSE(TheOptionsDialog()->lastRead.profileReadable);
  EXPECT_NE(TheOptionsDialog()->lastRead.Message().find("cannot be read"), std::string::npos);
  // Makes a real change, so that closing the page has something it would normally write.
  Click(kOptHelpUp);
  PopSetupBox();
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "VMPF garbage") << "the damaged file was overwritten";
}

}  // namespace
