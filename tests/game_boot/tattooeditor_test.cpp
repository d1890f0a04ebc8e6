// The tattoo editor on the toolkit with no device, over a fake body whose
// sites project to fixed screen points: designs applied to a site (placed,
// recoloured, or nothing when every entry is used elsewhere), a tattoo
// picked up by a press on its site and dropped on another, the hover limit,
// OK's notice in a networked game, cancel restoring the starting layout, the
// colour table and the colour strips, and the view's turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/tattooeditor.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "tests/support/temp_dir.h"

namespace {

// Site i lies at world (i, 0, 0) and projects to
// screen (100 + 50 i, 300); sites 6 and 7 are missing.
class FakeBody : public TattooBody {
 public:
  // Sites 0 to 5 are present and the rest return false with the outputs untouched, so a caller may
  // read point and direction only after true.
  bool SitePoint(int32_t site, float point[3], float direction[3]) override {
    if (site >= 6) return false;
    point[0] = static_cast<float>(site);
    point[1] = point[2] = 0.0f;
    direction[0] = direction[1] = 0.0f;
    // Seen from the eye the fixture places at (0, 0, -30), site 5 lies along (5, 0, 30), whose dot
    // product with this direction is 30, above zero.
    direction[2] = 1.0f;  // along the camera's view from z = -30: counted
    return true;
  }
  // Keeps the pointer itself, not a copy, so a test can check by address which layout the body
  // draws.
  void PointLayoutAt(TattooLayout* l) override { layout = l; }
  void Rebuild() override { ++rebuilds; }
  // Records each expression in call order and drops the second argument; tests read the latest
  // with back().
  void SetFaceExpression(int32_t e, int32_t) override { expressions.push_back(e); }
  void StartStaticAnimation(int32_t) override {}
  void StartObjectRemoveAnimation(int32_t) override {}
  void SetNextIndividualAnimation(int32_t) override {}
  bool IsInPhysicalAction() override { return false; }
  void Reset() override {}
  void SetLookPoint(const float*) override {}
  void Animate(int32_t) override {}
  void Render() override { ++renders; }

  TattooLayout* layout = nullptr;
  int rebuilds = 0, renders = 0;
  std::vector<int32_t> expressions;
};

// Runs the real editor over fakes: the links write into this fixture's members, so a test sees
// what the editor did to the creature, the effects and the body.
class TattooEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    CreateTattooEditor();
    editor_ = TheTattooEditor();
    TattooLinks& l = editor_->links;
    l.localCreatureLayout = [this] { return &creature_; };
    l.localCreatureChanged = [this] { ++creatureChanges_; };
    // Uses only the world x, so site 3 lands on (250, 300). It succeeds for every point, which
    // leaves SitePoint's false as the one thing that marks a site missing.
    l.project = [](const float* p, int32_t* x, int32_t* y) {
      *x = 100 + static_cast<int32_t>(50.0f * p[0]);
      *y = 300;
      return true;
    };
    l.cameraPosition = [](float* eye) {
      eye[0] = eye[1] = 0.0f;
      eye[2] = -30.0f;
    };
    // Reads the member at each call, so a test can still set multiplayer_ after SetUp has run.
    l.multiplayer = [this] { return multiplayer_; };
    l.forceEffect = [this](int32_t e) { effects_.push_back(e); };
    // Filled before the body is handed over and the editor shown, so that the working and starting
    // copies hold this tattoo.
    creature_.Set(0, 1, 5);  // design 5 on site 1
    creature_.SetColour(0, 0xFF102030u);
    editor_->SetCreature(&body_);
    editor_->Show();
  }
  // The links capture this fixture and the editor was given body_, so the editor is destroyed
  // here, while those members still exist.
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroyTattooEditor();
    ResetSetupToolkit();
  }
  // The pointer at a layout point, the left button held or not, one update.
  void Update(int32_t x, int32_t y, bool held) {
    SetupToolkit& t = TheSetupToolkit();
    t.pointerX = x;
    t.pointerY = y;
    t.engineButtons = held ? kSetupLeftButton : 0;
    editor_->UpdateSites(16);
  }
  // Repeats the arithmetic of SitePoint followed by the project link, site 4 giving 300; change
  // all three together.
  static int32_t SiteX(int32_t site) { return 100 + 50 * site; }

  TattooEditor* editor_ = nullptr;
  FakeBody body_;
  TattooLayout creature_;
  int creatureChanges_ = 0;
  bool multiplayer_ = false;
  std::vector<int32_t> effects_;
};

TEST(TattooLayoutRules, ApplyingADesignToASite) {
  struct Case {
    const char* name;
    // Fills the layout, which starts empty, before the design is applied.
    std::function<void(TattooLayout&)> before;
    int32_t site, design;
    TattooApplied applied;
    int32_t entry;  // the entry that changed (-1 none)
  };
  const Case cases[] = {
      {"an empty layout: the first entry", [](TattooLayout&) {}, 3, 7, TattooApplied::kPlaced, 0},
      {"the same design on the site: recoloured only",
       [](TattooLayout& l) {
         // Entries 1 to 3 stay empty, yet entry 4 must change: a matching site and design goes
         // before the first empty entry.
         l.Set(0, 2, 1);
         l.Set(4, 3, 7);
       },
       3, 7, TattooApplied::kRecoloured, 4},
      {"another design on the site: the first empty entry",
       [](TattooLayout& l) { l.Set(0, 3, 1); }, 3, 7, TattooApplied::kPlaced, 1},
      {"full, one entry on the site: that entry",
       [](TattooLayout& l) {
         // Entry 5 alone is on site 3 and the other seven share site 0. The old design is 2, so
         // applying 7 counts as placing, not recolouring.
         for (int32_t i = 0; i < 8; ++i) l.Set(i, i == 5 ? 3 : 0, 2);
       },
       3, 7, TattooApplied::kPlaced, 5},
      {"full, all on other sites: nothing",
       [](TattooLayout& l) {
         // Entry 3 moves to site 4, which entry 4 holds too, so no entry is on site 3 and none is
         // empty.
         for (int32_t i = 0; i < 8; ++i) l.Set(i, i == 3 ? 4 : i, 2);
       },
       3, 7, TattooApplied::kNothing, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TattooLayout layout;
    c.before(layout);
    const TattooLayout was = layout;
    EXPECT_EQ(ApplyTattoo(&layout, c.site, c.design, 0xFFAABBCCu), c.applied);
    // Every entry's four bytes are compared with the copy taken before the call, entry 4 being
    // bytes 16 to 19. With an expected entry of -1, none may differ.
    for (int32_t i = 0; i < kTattooEntries; ++i) {
      const bool same = std::equal(layout.bytes.begin() + 4 * i, layout.bytes.begin() + 4 * i + 4, was.bytes.begin() + 4 * i);
      EXPECT_EQ(!same, i == c.entry) << "entry " << i;
    }
    if (c.entry >= 0) {
      EXPECT_EQ(layout.Site(c.entry), c.site);
      EXPECT_EQ(layout.Design(c.entry), c.design);
      EXPECT_EQ(layout.Colour(c.entry), 0xFFAABBCCu);
    }
  }
}

TEST_F(TattooEditorTest, TheCreaturesLayoutIsTakenAndDrawnFromTheWorkingCopy) {
  EXPECT_EQ(editor_->working, creature_);
  EXPECT_EQ(editor_->starting, creature_);
  EXPECT_EQ(body_.layout, &editor_->working);
  EXPECT_FALSE(editor_->owned) << "a handed-over body is not the editor's";
}

TEST_F(TattooEditorTest, APointerFarFromEverySiteHoversNothing) {
  // Exactly on the limit, which still hovers. In the next step the pointer is 25 across and 64
  // down from both sites 2 and 3: 625 + 4096 = 4721, over 64 squared, 4096.
  Update(SiteX(2), 300 + 64, false);
  EXPECT_EQ(editor_->hoveredSite, 2) << "64 layout units away";
  Update(SiteX(2) + 25, 300 + 64, false);
  EXPECT_EQ(editor_->hoveredSite, -1) << "more than 64 from every site";
  Update(SiteX(6), 300, false);
  EXPECT_EQ(editor_->hoveredSite, 5) << "a missing site is never hovered; the nearest present one is";
  // The distance is kept squared: x 400 is 50 from site 5 at 350. Site 7's x of 450 is 100 away,
  // past the limit.
  EXPECT_EQ(editor_->hoveredDistance, 50 * 50);
  Update(SiteX(7), 300, false);
  EXPECT_EQ(editor_->hoveredSite, -1);
}

TEST_F(TattooEditorTest, ATattooIsPickedUpFromItsSiteAndDroppedOnAnother) {
  // A press held on site 1: the design comes off with its colour.
  editor_->box->SetFocus(editor_->handle);
  Update(SiteX(1), 300, true);
  EXPECT_EQ(editor_->selectedDesign, 5);
  EXPECT_TRUE(editor_->working.Empty(0));
  EXPECT_TRUE(creature_.Empty(0)) << "the creature shows the change at once";
  EXPECT_TRUE(editor_->changed);
  EXPECT_EQ(editor_->designs[3]->ownColour, 0xFF102030u) << "every picture takes the tattoo's colour";
  EXPECT_EQ(body_.expressions.back(), 20);
  // Released over site 4: dropped there.
  Update(SiteX(4), 300, false);
  EXPECT_EQ(editor_->selectedDesign, -1);
  // The pick-up emptied entry 0, so the drop finds it as the first empty entry and fills it again.
  EXPECT_EQ(editor_->working.Site(0), 4);
  EXPECT_EQ(editor_->working.Design(0), 5);
  EXPECT_EQ(editor_->working.Colour(0), 0xFF102030u);
  EXPECT_EQ(creature_, editor_->working);
  EXPECT_EQ(body_.expressions.back(), 16);
  // One effect for the pick-up and one for the drop; comparing the whole list also catches an
  // extra one.
  EXPECT_EQ(effects_, (std::vector<int32_t>{44, 44}));
}

TEST_F(TattooEditorTest, OkInANetworkedGameAfterAChangeShowsTheNoticeFirst) {
  multiplayer_ = true;
  // Hovers site 3 first, since the drop message below carries no position of its own.
  Update(SiteX(3), 300, false);
  editor_->box->Send(kSetupPictureDropped, editor_->designs[9], 0, 0);
  ASSERT_TRUE(editor_->changed);
  editor_->box->Send(kSetupClick, editor_->ok, 0, 0);
  ASSERT_TRUE(editor_->box->messageOpen);
  EXPECT_TRUE(editor_->IsCurrent());
  editor_->box->HandleDefaultKeys(kSetupKey, editor_->box, nullptr, kSetupKeyEnter, 0);
  EXPECT_FALSE(editor_->changed) << "any answer clears the change";
  editor_->box->Send(kSetupClick, editor_->ok, 0, 0);
  EXPECT_FALSE(editor_->IsCurrent()) << "the second OK closes";
}

TEST_F(TattooEditorTest, CancelPutsTheStartingLayoutBack) {
  Update(SiteX(2), 300, false);
  editor_->box->Send(kSetupPictureDropped, editor_->designs[9], 0, 0);
  // Without a real change here, the comparison after cancel would pass even if nothing were
  // restored.
  ASSERT_NE(creature_, editor_->starting);
  editor_->box->Send(kSetupClick, editor_->cancel, 0, 0);
  EXPECT_EQ(creature_, editor_->starting);
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
}

TEST_F(TattooEditorTest, TheColourStripsPickFromTheTableAndShadeIt) {
  testsupport::WorkingDir work("veldmark-tattoos");
  std::filesystem::create_directories(work.Path() / "data");
  std::string table(kTattooColourTableBytes, '\0');
  // Row 64, column 16: (200, 100, 50).
  const size_t at = (64 * 32 + 16) * 3;
  // 200 does not fit a signed char, hence the cast. The offset is (64 * 32 + 16) * 3 = 6192.
  table[at] = static_cast<char>(200);
  table[at + 1] = 100;
  table[at + 2] = 50;
  testsupport::TempDir::Write(work.File("data/tattoocols.raw"), table.substr(0, 100));
  // A marker value that shows whether the refused read wrote into the table.
  editor_->colourTable.fill(7);
  EXPECT_FALSE(editor_->ReadColourTable()) << "a short table is refused";
  EXPECT_EQ(editor_->colourTable[0], 7) << "and the old table kept";
  testsupport::TempDir::Write(work.File("data/tattoocols.raw"), table);
  ASSERT_TRUE(editor_->ReadColourTable());
  SetupColourPicker* hue = editor_->hue;
  // The middle of the strip: column 16, row 64.
  const int32_t x = hue->x0 + hue->Width() / 2 + 1, y = hue->y0 + hue->Height() / 2 + 2;
  // Set before the strip is used, because the pictures take the colour shaded at this position.
  editor_->shade->position = 0.5f;
  editor_->box->Send(kSetupHeld, hue, x, y);
  EXPECT_EQ(editor_->shade->baseColour, 0xFFC86432u);
  EXPECT_EQ(editor_->designs[0]->ownColour, 0xFFC86432u) << "at 0.5 the colour itself";
  struct Case {
    float v;
    uint32_t shaded;
  };
  // Below 0.5 the colour darkens towards black: at 0.25 each channel halves, (200, 100, 50) to
  // (100, 50, 25). Above 0.5 it goes towards white, reached at 1.
  for (const Case& c : {Case{0.0f, 0xFF000000u}, Case{0.25f, 0xFF643219u}, Case{1.0f, 0xFFFFFFFFu}})
    EXPECT_EQ(TattooShade(0xFFC86432u, c.v), c.shaded) << c.v;
  // In a strip 52 wide and 519 high, x -50 becomes 0 and y 10000 becomes 518, the last row.
  EXPECT_EQ(TattooTableColour(editor_->colourTable, -50, 10000, 0, 0, 52, 519),
            TattooTableColour(editor_->colourTable, 0, 518, 0, 0, 52, 519))
      << "clamped to the table";
}

TEST(TattooViewTurn, TheEyeStaysWithinItsPitchBounds) {
  TattooView view;
  view.pitchSpeed = 1000.0f;
  view.Turn(100);
  const float h = std::hypot(view.eye[0] - view.target[0], view.eye[2] - view.target[2]);
  // The upper bound: the eye rises no higher above the target than its horizontal distance, which
  // is 45 degrees.
  EXPECT_NEAR(view.eye[1] - view.target[1], h, 1e-3f);
  EXPECT_LT(view.pitchSpeed, 1000.0f) << "the speeds decay";
  view.pitchSpeed = -100000.0f;
  view.yawSpeed = 10.0f;
  const float before[3] = {view.eye[0], view.eye[1], view.eye[2]};
  view.Turn(100);
  // The lower bound is an eighth of the horizontal distance, about 7 degrees, so the eye stays
  // above the target.
  EXPECT_NEAR(view.eye[1] - view.target[1], h / 8.0f, 1e-3f);
  EXPECT_NEAR(std::hypot(view.eye[0] - view.target[0], view.eye[2] - view.target[2]), h, 1e-3f)
      << "the yaw keeps the distance";
  // The distance check would also pass with no yaw at all, so this shows that the eye really moved
  // round.
  EXPECT_NE(view.eye[0], before[0]);
}

}  // namespace
