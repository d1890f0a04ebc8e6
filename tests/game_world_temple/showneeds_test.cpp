// A worship site's needs display: the three indicators its totem makes,
// the levels the site's turn gives them, how an indicator fills and grows,
// what happens when the totem goes, and the saved records.
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/people/showneeds.h"
#include "game/world/temple/prayersite.h"
#include "game/world/things/globallists.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class ShowNeedsTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    RegisterWorldSaveClasses();
    // With full 1 and minimum 0.05, an indicator stops growing at a fill of (1 - 0.05) x 0.2 =
    // 0.19, the number the fill test relies on.
    for (int32_t r = 0; r < kShowNeedsInfoCount; ++r) {
      GShowNeedsInfo& record = ShowNeedsInfoTable()[r];
      record.own.SetI32(0, 0);        // mesh
      record.own.SetF32(8, 1.0f);     // full value
      record.own.SetF32(12, 0.05f);   // minimum
      record.own.SetF32(16, 6.0f);    // height when full
      RegisterInfo(&record);
    }
  }
  // The temple has to stand before the villagers come, because the site is made when the town's
  // first villager joins; nothing here creates it directly. Null means there is no temple or no
  // site, so callers assert on the result.
  WorshipSite* MakeSite() {
    if (MakeTemple(kHere, 0) == nullptr) return nullptr;
    Town* town = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
    for (int32_t i = 0; i < 4; ++i) town->AddVillager(Make(town->position));
    return town->worshipSite;
  }
  testsupport::TempDir tmp_;
};

TEST_F(ShowNeedsTest, ASitesTotemMakesThreeIndicatorsThatTakeTheSitesNeedsEachTurn) {
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  ASSERT_NE(site->totem, nullptr);
  ShowNeeds* needs = site->needs;
  ASSERT_NE(needs, nullptr);
  EXPECT_EQ(needs->owner, site->totem);
  for (int32_t i = 0; i < ShowNeeds::kNeeds; ++i) {
    ASSERT_NE(needs->visuals[i], nullptr);
    EXPECT_EQ(needs->visuals[i]->info, &ShowNeedsInfoTable()[i]);
    EXPECT_EQ(needs->visuals[i]->IsInMap(), 0);
  }
  // UpdateValues answers 1 while the owner is there and 3 when the needs remove themselves, as the
  // next test shows.
  EXPECT_EQ(needs->UpdateValues(), 1);
  EXPECT_EQ(needs->visuals[0]->value, site->totem->GetFoodNeed());
  EXPECT_EQ(needs->visuals[2]->value, site->totem->GetWorshipperNeed());

  // Removing the totem removes the site (and the needs with it): the site
  // keeps no pointer to what went.
  site->totem->Remove(false);
  EXPECT_EQ(site->needs, nullptr);
  // Remove(false) marks the thing instead of freeing it at once, so the pointer taken earlier can
  // still be read for its flag.
  EXPECT_NE(needs->flags & kThingRemoved, 0u);
}

TEST_F(ShowNeedsTest, NeedsWhoseTotemIsNoLongerActiveRemoveThemselvesOnTheirNextUpdate) {
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  ShowNeeds* needs = site->needs;
  ASSERT_NE(needs, nullptr);
  // Taken before the update, since the update clears visuals[0] and the indicator could not be
  // reached through it afterwards.
  ShowNeedsVisuals* first = needs->visuals[0];
  needs->owner = nullptr;  // as a totem gone without its site
  EXPECT_EQ(needs->UpdateValues(), 3);
  EXPECT_NE(first->flags & kThingRemoved, 0u) << "its indicators go with it";
  EXPECT_EQ(needs->visuals[0], nullptr);
}

TEST_F(ShowNeedsTest, AnIndicatorHidesAtItsMinimumFillsToOneAndGrowsOverItsFirstFifth) {
  ShowNeedsVisuals* v = ShowNeedsVisuals::Create(kHere, nullptr, 0);
  ASSERT_NE(v, nullptr);
  const TW3DVector eye{0.0f, 50.0f, 0.0f};
  struct Case {
    float value;
    float ratio;
  };
  // With a full value of 1 the ratio is the value itself, and 7 is held at 1.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{7.0f, 1.0f}}) {
    v->SetValue(c.value);
    EXPECT_EQ(v->GetFillRatio(), c.ratio) << c.value;
  }

  v->SetValue(0.05f);
  EXPECT_EQ(v->Animate(0, 0.1f, &eye), 0.0f) << "at the minimum: hidden";
  EXPECT_EQ(v->fill.value, 0.05f) << "and the fill rests at the value";

  // Up to (full - minimum) x 0.2 = 0.19 the size grows from nothing.
  v->SetValue(1.0f);
  // Value and target both go to 0.1 and Animate then gets zero seconds, so the fill is still 0.1
  // when the size is worked out: 0.05 / 0.14, about 0.357.
  v->fill.Reset(0.1f);
  v->fill.SetTarget(0.1f, 0.0f, 0.0f);
  const float size = v->Animate(0, 0.0f, &eye);
  EXPECT_NEAR(size, (0.1f - 0.05f) / (0.19f - 0.05f), 1e-5f);
  // Two seconds in steps of 0.1 take the fill from 0.1 to 1.0. Animate has to aim at the
  // indicator's value again by itself, because the target was set to 0.1 by hand above.
  for (int i = 0; i < 20; ++i) v->Animate(0, 0.1f, &eye);
  EXPECT_FLOAT_EQ(v->fill.value, 1.0f);
  EXPECT_EQ(v->drawnSize, 1.0f);
  v->Remove(true);
}

TEST_F(ShowNeedsTest, NeedsRecordsLoadBackToTheSameBytesAndATruncatedOneIsRefused) {
  ShowNeedsVisuals* v = ShowNeedsVisuals::Create(kHere, nullptr, 1);
  ASSERT_NE(v, nullptr);
  v->SetValue(0.375f);
  auto* needs = new (__FILE__, __LINE__) ShowNeeds();
  struct Case {
    const char* what;
    GameThing* thing;
    GameThing* (*fresh)();
  };
  const Case cases[] = {
      {"indicator", v, [] { return static_cast<GameThing*>(new (__FILE__, __LINE__) ShowNeedsVisuals()); }},
      {"needs", needs, [] { return static_cast<GameThing*>(new (__FILE__, __LINE__) ShowNeeds()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<char> bytes = testsupport::SavedRecord(c.thing, tmp_, "needs.sav");
    // The load fills a bare object of the same class. AfterLoad runs before the second save, so
    // the byte comparison covers its effects as well.
    GameThing* loaded = c.fresh();
    std::string error;
    ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, tmp_, &error)) << error;
    loaded->AfterLoad();
    EXPECT_EQ(testsupport::SavedRecord(loaded, tmp_, "again.sav"), bytes);
    if (auto* lv = dynamic_cast<ShowNeedsVisuals*>(loaded)) EXPECT_EQ(lv->value, 0.375f);
    loaded->Remove(true);
    // Two bytes short cuts into the very end, so nearly all of the record is present when the load
    // fails. A new object takes the cut bytes, as the loaded one has already been removed.
    const std::vector<char> truncated(bytes.begin(), bytes.end() - 2);
    GameThing* cut = c.fresh();
    EXPECT_FALSE(testsupport::LoadedRecord(truncated, cut, tmp_, &error));
    EXPECT_FALSE(error.empty());
    cut->Remove(true);
  }
  v->Remove(true);
  needs->Remove(true);
}

}  // namespace

namespace {

// The prayer site and icon: inert kinds that nothing makes.
TEST_F(ShowNeedsTest, APrayerSiteAndIconNeverChangeAndStayOffTheSavedLists) {
  GPrayerSiteInfo& record = PrayerSiteInfoTable()[0];
  record.own.SetI32(0, 902);
  auto* site = new (__FILE__, __LINE__) PrayerSite(kHere, &record);
  EXPECT_EQ(site->GetMeshIndex(), 902);
  EXPECT_EQ(site->ProcessTurn(), 3);
  EXPECT_EQ(site->GetPlayer(), nullptr);
  EXPECT_FALSE(TheGlobalLists().nodes[kGlobalListMultiMapFixed].Contains(site)) << "not saved";
  site->Remove(false);
  EXPECT_EQ(site->flags & kThingRemoved, 0u) << "the generic removal does nothing";
  auto* icon = new (__FILE__, __LINE__) PrayerIcon(kHere, PrayerIconInfoTable(), 0.0f, 1.0f);
  EXPECT_EQ(icon->GetKindNumber(), 19);
  EXPECT_EQ(icon->ProcessTurn(), 3);
  EXPECT_EQ(icon->GetSaveType(), 0);
  // Both are freed by hand, since the site ignores Remove(false), as just checked.
  delete icon;
  delete site;
}

}  // namespace
