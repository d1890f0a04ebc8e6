// A worship site's prayer ring (its points, fill, colour and pulse) and its
// upgrades: built from a plan into the site's list, the site's player's,
// written to no set-up file, saved as a plain feature.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/features/worshipsiteupgrade.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/plannedfeature.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/thing_file.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);
const MapCoords kBeside = MapCoords::FromCell(160, 100);

// Each test builds its own site through these helpers. Both helpers return null on failure, so a
// test must assert the result before using it.
class WorshipUpgradeTest : public TempleTest {
 protected:
  // The site belongs to a temple of player 0 at kHere, which is why the upgrades made below answer
  // that player.
  WorshipSite* MakeSite() {
    Citadel* temple = MakeTemple(kHere, 0);
    return temple != nullptr ? temple->CreateWorshipSite(1) : nullptr;
  }
  static GFeatureInfo* UpgradeRecord() { return &WorshipSiteUpgradeInfoTable()[0]; }
  // Follows the whole building path: a plan naming the site, the building site made from that
  // plan, then the building it holds. The finished upgrade is what comes back, not the plan.
  WorshipSiteUpgrade* BuildUpgrade(WorshipSite* site, const MapCoords& at) {
    auto* plan = new (__FILE__, __LINE__) PlannedWorshipSiteUpgrade(at, UpgradeRecord(), site, 0.0f, 1.0f);
    plan->site = plan->CreateBuildingSite();
    if (plan->site == nullptr) return nullptr;
    auto* made = dynamic_cast<WorshipSiteUpgrade*>(plan->site->GetBuilding());
    // One call with 1.0 completes the building, so the tests start from an upgrade that already
    // answers built.
    if (made != nullptr) made->AddBuildWork(1.0f);
    return made;
  }
};

}  // namespace

TEST_F(WorshipUpgradeTest, TheRingClosesOnTenPointsAndFillsWithTheReserve) {
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  WorshipTotem* totem = site->totem;
  ASSERT_NE(totem, nullptr);
  const float most = site->GetMaxReserve();
  // With a most of zero every case below would set the same empty reserve, and the fill could not
  // be told apart.
  ASSERT_GT(most, 0.0f);
  const struct {
    // A fraction of the site's most, not an amount. The fill is held to 0..1: -5 times the most
    // gives 0, and 3 times the most gives 1.
    float reserve;
    float fill;
  } cases[] = {{0.0f, 0.0f}, {-5.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
  for (const auto& c : cases) {
    site->prayerReserve = c.reserve * most;
    totem->UpdateRing(0xFF204080u, 0.02f);
    EXPECT_FLOAT_EQ(totem->ring.fill, c.fill) << "reserve " << c.reserve << " of the most";
  }
  ASSERT_TRUE(totem->ring.built);
  // Each point is indexed as x, height, z; only 0 and 2 are compared, so the ring's height is not
  // tested here.
  const auto& p = totem->ring.points;
  EXPECT_NEAR(p[0][0], p[PrayerRing::kPoints - 1][0], 1e-3f) << "the last point closes the ring";
  EXPECT_NEAR(p[0][2], p[PrayerRing::kPoints - 1][2], 1e-3f);
  // Each point lies 3 from the dance's centre.
  MapCoords centre = site->position;
  // Starts from the site's position and is then passed in to receive attachment point 8, the
  // centre the ring is measured from.
  site->GetAttachmentPoint(8, &centre);
  // Map coordinates are integers with 65536 units to 10 world units; the ring's points are already
  // in world units.
  const float x0 = static_cast<float>(centre.x) * (10.0f / 65536.0f);
  const float z0 = static_cast<float>(centre.z) * (10.0f / 65536.0f);
  for (int32_t l = 0; l < PrayerRing::kPoints; ++l) {
    const float dx = p[l][0] - x0, dz = p[l][2] - z0;
    // Compares squared distances, 3 x 3 = 9. A tolerance of 0.01 on the square allows about 0.0017
    // on the radius.
    EXPECT_NEAR(dx * dx + dz * dz, 9.0f, 1e-2f) << "point " << l;
  }
  EXPECT_FLOAT_EQ(totem->ring.width, 10.0f);
  EXPECT_FLOAT_EQ(totem->ring.lift, 1.5f);
}

TEST_F(WorshipUpgradeTest, TheRingShowsThePlayersColourAndPulsesWhileOverloaded) {
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  WorshipTotem* totem = site->totem;
  site->overload = 0.0f;
  // Set while the overload is 0 to show that the pulse level alone does not dim the colour.
  site->pulseLevel = 0.5f;
  totem->UpdateRing(0xFF204080u, 0.02f);
  EXPECT_EQ(totem->ring.colour, 0x204080u) << "the colour as given, without its alpha";
  EXPECT_FLOAT_EQ(totem->ring.scroll, 0.0f);
  site->overload = 2.0f;
  // Integer division drops the fractions: 0x20 becomes 15, 0x40 becomes 31 and 0x80 becomes 63, so
  // the colour is 0x0F1F3F.
  totem->UpdateRing(0xFF204080u, 0.02f);
  // p = 0.5 x 255 = 127: each byte x 127 / 256.
  EXPECT_EQ(totem->ring.colour, (0x20u * 127 / 256) << 16 | (0x40u * 127 / 256) << 8 | 0x80u * 127 / 256);
  // The scroll is the overload with its sign turned: 0 gave 0 above, and 2 gives -2.
  EXPECT_FLOAT_EQ(totem->ring.scroll, -2.0f);
  site->pulseLevel = 1.0f;
  totem->UpdateRing(0xFFFFFFFFu, 0.02f);
  // Dividing by 256 rather than 255 leaves a white ring at 254 per byte, one short of the colour
  // given.
  EXPECT_EQ(totem->ring.colour, 0xFEFEFEu) << "full pulse: 255 x 255 / 256";
}

TEST_F(WorshipUpgradeTest, AnUpgradeIsBuiltIntoItsSitesListAndLeavesItWhenRemoved) {
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  WorshipSiteUpgrade* first = BuildUpgrade(site, kBeside);
  ASSERT_NE(first, nullptr) << "the plan builds an upgrade of its site";
  EXPECT_EQ(first->IsBuilt(), 1);
  EXPECT_EQ(first->site, site);
  WorshipSiteUpgrade* second = BuildUpgrade(site, MapCoords::FromCell(160, 140));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(site->upgrades, second) << "newest first";
  EXPECT_EQ(second->nextUpgrade, first);
  EXPECT_EQ(site->upgradeCount, 2);
  EXPECT_EQ(first->GetPlayer(), CurrentGame().World().PlayerRecord(0)) << "the temple's player";
  std::string line;
  first->WriteSetupLine(&line, nullptr);
  EXPECT_TRUE(line.empty()) << "upgrades are not written to set-up files";

  // The older upgrade is the tail of the list, so its removal must clear the link held by the
  // newer one while the head stays put.
  first->Remove(false);
  EXPECT_EQ(site->upgradeCount, 1);
  EXPECT_EQ(site->upgrades, second);
  EXPECT_EQ(second->nextUpgrade, nullptr);

  // A site that goes leaves its upgrades standing, nobody's.
  site->Remove(false);
  EXPECT_EQ(second->site, nullptr);
  EXPECT_EQ(second->flags & kThingRemoved, 0);
  EXPECT_EQ(second->GetPlayer(), CurrentGame().World().NeutralPlayer());
}

TEST_F(WorshipUpgradeTest, ASavedUpgradeComesBackAPlainFeatureInTheSamePlace) {
  RegisterWorldSaveClasses();
  // The loaded feature is expected to point at this very record, so it is registered before
  // anything is saved or read.
  RegisterInfo(UpgradeRecord());
  WorshipSite* site = MakeSite();
  ASSERT_NE(site, nullptr);
  WorshipSiteUpgrade* upgrade = BuildUpgrade(site, kBeside);
  ASSERT_NE(upgrade, nullptr);
  const std::vector<uint8_t> bytes = testsupport::SaveThingMemory(upgrade);
  // The write result is a static flag, checked before the bytes are used so that a failed save is
  // not mistaken for a failed load.
  ASSERT_NE(GameOSFile::writeOk, 0);
  GameOSFile in;
  in.ReadFromImage(bytes, 0);
  GameOSFile::BeginLoad();
  GameThing* loaded = in.ReadThingRef();
  ASSERT_NE(loaded, nullptr) << in.LastError();
  EXPECT_EQ(loaded->GetSaveType(), Feature::kSaveType);
  // The save type alone would not prove the class, so the cast confirms that the object made is no
  // upgrade.
  EXPECT_EQ(dynamic_cast<WorshipSiteUpgrade*>(loaded), nullptr);
  auto* feature = dynamic_cast<Feature*>(loaded);
  ASSERT_NE(feature, nullptr);
  EXPECT_TRUE(feature->position.Equals(kBeside));
  EXPECT_EQ(feature->info, UpgradeRecord());
  // The plain feature has no site to take a player from, so it answers the neutral player although
  // the saved upgrade stood at player 0's site.
  EXPECT_EQ(feature->GetPlayer(), CurrentGame().World().NeutralPlayer());
}
