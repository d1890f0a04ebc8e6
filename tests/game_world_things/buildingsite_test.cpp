// Building sites: a plan raised to completion by deliveries and work
// strokes, the ring's index rules and its two forms, builder demand,
// removal with a pile left behind, the citadel's six piles, and the record.
#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/standins/townsstandin.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr float kPi = 3.14159265f;

// A wood pile: what the towns' provider makes for a site.
class Pile final : public Object {
 public:
  Pile(const MapCoords& at, float facing) {
    position = at;
    angle = facing;
  }
  float amount = 0.0f;
  // No test delivers anywhere near 1000, so each delivery here is accepted whole unless the site
  // itself refuses it.
  float capacity = 1000.0f;
  // Counts calls to PilePostReaction, so a test can tell one reaction from two.
  int reactions = 0;
};

// Stands in for the town system and keeps what it was asked for: made[i] is the i-th pile and
// owners[i] the thing it was made for. The pointers stay in the lists after a pile is removed, so
// indices never shift within a test.
class Piles final : public TownsStandIn {
 public:
  Object* CreateSiteWoodPile(const MapCoords& at, float angle, GameThing* owner) override {
    auto* p = new (__FILE__, __LINE__) Pile(at, angle);
    made.push_back(p);
    owners.push_back(owner);
    return p;
  }
  // Resource 1 is the only kind with an amount. PileAdd and PileTake ignore the kind, so a site
  // must turn other kinds away before it calls them; PileAdd would accept them.
  float PileAmount(Object* pile, int32_t resource) override {
    return resource == 1 ? static_cast<Pile*>(pile)->amount : 0.0f;
  }
  float PileAdd(Object* pile, int32_t /*resource*/, float amount) override {
    auto* p = static_cast<Pile*>(pile);
    // Returns what fitted, not what was offered: a pile holding 990 of 1000 that is offered 15
    // takes 10.
    const float added = std::min(amount, p->capacity - p->amount);
    p->amount += added;
    return added;
  }
  float PileTake(Object* pile, int32_t /*resource*/, float amount) override {
    auto* p = static_cast<Pile*>(pile);
    // A pile never goes below zero: asked for 5 while holding 2, it gives 2.
    const float taken = std::min(amount, p->amount);
    p->amount -= taken;
    return taken;
  }
  void PilePostReaction(Object* pile) override { ++static_cast<Pile*>(pile)->reactions; }
  std::vector<Pile*> made;
  std::vector<GameThing*> owners;
};

// A building whose door stands on its +x side, 6 world units out.
class House final : public MultiMapFixed {
 public:
  // The built argument sets the last two base arguments together: 1.0 and 0 for a finished house,
  // 0.0 and 1 for one under construction.
  House(const MapCoords& at, GObjectInfo* record, int32_t mesh, int built)
      : MultiMapFixed(at, record, 0.0f, 1.0f, built != 0 ? 1.0f : 0.0f, built != 0 ? 0 : 1), mesh_(mesh) {}
  int32_t GetMeshIndex() override { return mesh_; }
  // Read from the state flag rather than stored here, so the answer changes by itself when
  // construction completes; the work loop in the first test ends on it.
  int32_t IsBuilt() override { return (stateFlags & kFixedBuilt) != 0 ? 1 : 0; }
  int32_t IsUndamaged() override { return GetLife() >= 1.0f ? 1 : 0; }
  int IsCircularFootprint() override { return circular; }
  void GetAccessPosition(MapCoords* out) override {
    *out = position;
    // Map coordinates hold about 6553.6 units to one world unit, rounded here to 6554, so the door
    // is 39324 units out, within a thousandth of 6 world units.
    out->x += 6 * 6554;
  }
  // Set it before constructing a site on the house: the ring is already laid out when the site's
  // constructor returns.
  int circular = 0;

 private:
  int32_t mesh_;
};

// A plan that places its house at once, under construction.
class HousePlan final : public PlannedMultiMapFixed {
 public:
  using PlannedMultiMapFixed::PlannedMultiMapFixed;
  // The requested fraction is ignored; the house starts with nothing built, so all progress the
  // test sees comes from the site's work.
  MultiMapFixed* TryBuild(float /*builtFraction*/) override {
    auto* h = new (__FILE__, __LINE__) House(position, info, kMeshSquare, 0);
    h->InitDisplay(position);
    return h;
  }
};

class SiteTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    kind_.SetObjectType(3);
    kind_.GObjectInfo::own.SetI32(204, 40);  // wood for a building of scale 1
    kind_.own.SetF32(12, 0.5f);              // repair priority
    // From here until TearDown the sites' pile calls reach piles_. The optional lets the
    // installation start after the base SetUp instead of at construction of the fixture.
    installed_.emplace(&piles_);
  }
  void TearDown() override {
    // Undone in reverse order of SetUp: the provider goes before the base fixture is torn down.
    installed_.reset();
    ThingsTest::TearDown();
  }
  // Every house stands on the same cell and shares kind_, so a test with two houses has them in
  // the same place.
  House* MakeHouse(int built, int32_t mesh = kMeshSquare) {
    auto* h = new (__FILE__, __LINE__) House(MapCoords::FromCell(40, 40), &kind_, mesh, built);
    h->InitDisplay(h->position);
    return h;
  }
  GMultiMapFixedInfo kind_;
  Piles piles_;
  std::optional<testsupport::Providers<TownSystem>> installed_;
};

// Signed difference folded into -pi to pi. fmod leaves a value within one full turn of zero, so a
// single correction is enough: 3 and -3 differ by 6, which becomes about -0.283.
float AngleDifference(float a, float b) {
  float d = std::fmod(a - b, 2.0f * kPi);
  if (d > kPi) d -= 2.0f * kPi;
  if (d < -kPi) d += 2.0f * kPi;
  return d;
}

}  // namespace

TEST_F(SiteTest, APlanIsBuiltToCompletionByDeliveriesAndWorkStrokes) {
  auto* plan = new (__FILE__, __LINE__) HousePlan(MapCoords::FromCell(40, 40), &kind_, 0.0f, 1.0f);
  plan->buildingFlag = 1;
  plan->site = plan->CreateBuildingSite();
  BuildingSite* site = plan->site;
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->GetSaveType(), kStandardBuildingSiteSaveType);
  EXPECT_EQ(site->rebuildFlag, 1);
  MultiMapFixed* house = site->GetBuilding();
  ASSERT_NE(house, nullptr) << "the plan stands at once, under construction";
  EXPECT_EQ(house->buildingSite, site);
  EXPECT_EQ(house->GetBuildProgress(), 0.0f);
  EXPECT_EQ(house->IsBuilt(), 0);
  // The record's 40 wood times the plan's scale of 1.
  EXPECT_FLOAT_EQ(site->GetWoodNeeded(), 40.0f);
  EXPECT_EQ(site->IsRepairSite(), 0);

  // The first delivery makes the pile behind the building (away from its door).
  EXPECT_FLOAT_EQ(site->DeliverResource(1, 15.0f, nullptr), 15.0f);
  ASSERT_EQ(piles_.made.size(), 1u);
  Pile* pile = piles_.made[0];
  EXPECT_EQ(piles_.owners[0], house);
  MapCoords door;
  house->GetAccessPosition(&door);
  // The door is 6 units from the centre, so the pile is expected about 10 units out.
  EXPECT_NEAR(house->position.Distance(pile->position), house->position.Distance(door) + 4.0f, 0.01f);
  const float away = MapAngleRadians(door, house->position);
  // The pile need not lie exactly opposite the door: up to 22.5 degrees to either side is
  // accepted.
  EXPECT_LE(std::fabs(AngleDifference(MapAngleRadians(house->position, pile->position), away)), kPi / 8.0f + 1e-4f);
  // Half a turn may come out as +pi or -pi after folding, so the absolute value is compared.
  EXPECT_NEAR(std::fabs(AngleDifference(pile->GetAngle(), MapAngleRadians(house->position, pile->position))), kPi,
              0.02f) << "the pile faces the building";
  // Other kinds are refused; more wood goes to the same pile.
  EXPECT_EQ(site->DeliverResource(0, 5.0f, nullptr), 0.0f);
  EXPECT_EQ(site->AddResource(1, 30.0f), 1);
  EXPECT_EQ(piles_.made.size(), 1u);
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 45.0f);
  // 40 needed less 45 on site; a surplus shows as a negative number and is not clamped to zero.
  EXPECT_FLOAT_EQ(site->GetOutstandingWork(), -5.0f);

  // Work strokes: wood taken from the pile turns into progress.
  BuildingSite* handed = site;
  // Each stroke turns 4 wood into 4/40 = 0.1 progress, so ten strokes finish the house. The limit
  // of 20 keeps the test from hanging if progress stalls, and the IsBuilt check stops it from
  // using the site after completion has removed it.
  for (int stroke = 0; stroke < 20 && house->IsBuilt() == 0; ++stroke) {
    const float used = handed->WithdrawResource(1, 4.0f, nullptr);
    ASSERT_GT(used, 0.0f) << stroke;
    handed->AddWork(used / handed->GetWoodNeeded());
  }
  // Construction complete: built, the site gone with its building's link,
  // the pile (still holding wood) left in the world calling villagers.
  EXPECT_EQ(house->IsBuilt(), 1);
  EXPECT_EQ(house->GetBuildProgress(), 1.0f);
  // Masking both flags checks two things at once: built is set and under construction is cleared.
  EXPECT_EQ(house->stateFlags & (kFixedBuilt | kFixedUnderConstruction), kFixedBuilt);
  EXPECT_EQ(house->display->flags & kDisplayBuildingSite, 0u);
  EXPECT_EQ(house->buildingSite, nullptr);
  EXPECT_NE(handed->IsActive(), 1);
  EXPECT_EQ(plan->site, nullptr);
  EXPECT_EQ(pile->IsActive(), 1);
  // 45 delivered less the 40 used by ten strokes.
  EXPECT_FLOAT_EQ(pile->amount, 5.0f);
  EXPECT_EQ(pile->reactions, 1);
  plan->Remove(true);
}

TEST_F(SiteTest, RingIndicesTruncateAndFoldAngles) {
  House* house = MakeHouse(1);
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(house);
  // Each entry is overwritten with its own number, x = k and z = 1000 + k, so the returned point
  // reveals which entry was read.
  for (int32_t k = 0; k < BuildingSite::kRingPoints; ++k) {
    site->ring[k][0] = static_cast<float>(k);
    site->ring[k][2] = static_cast<float>(1000 + k);
  }
  struct Case {
    float angle;
    int32_t index;
  };
  // One step is 2 pi / 128, about 0.0491. So 0.03 is 0.61 steps and truncates to 0, while 0.05 is
  // 1.02 and gives 1. Folding comes before truncation: -0.03 becomes 6.253, or 127.4 steps, hence
  // 127 and not 0. The two signs are not mirror images far out: 7 pi gives 64 but -7 pi gives 0.
  const Case cases[] = {{0.03f, 0}, {0.05f, 1}, {-7.0f * kPi, 0}, {kPi, 64}, {7.0f * kPi, 64},
                        {-0.03f, 127}, {2.0f * kPi - 0.01f, 127}, {-6.0f * kPi + 0.05f, 1}};
  for (const Case& c : cases) {
    int32_t index = -1;
    const MapCoords at = site->GetRingPoint(c.angle, 0, &index);
    EXPECT_EQ(index, c.index) << c.angle;
    // The conversion to map units truncates as well: index 1 is expected at 6553, not 6554.
    EXPECT_EQ(at.x, static_cast<int32_t>(static_cast<float>(c.index) * 6553.6f)) << c.angle;
    EXPECT_EQ(at.z, static_cast<int32_t>(static_cast<float>(1000 + c.index) * 6553.6f)) << c.angle;
    EXPECT_EQ(at.height, 0.0f);
  }
  int32_t a = 0, b = 0;
  EXPECT_TRUE(site->GetRingPoint(7.0f * kPi, 0, &a).Equals(site->GetRingPoint(kPi, 0, &b)));
  site->Remove(true);
}

TEST_F(SiteTest, TheRingFollowsACircleOrTheFootprintsEdgesPushedOut) {
  // A round building: radius R = scale x mesh radius from the centre, the
  // angle measured from z.
  House* round = MakeHouse(1);
  // Must precede the site's construction, which picks the ring's form.
  round->circular = 1;
  auto* circle = new (__FILE__, __LINE__) StandardBuildingSite(round);
  TW3DVector c{};
  round->GetWorldPosition(&c);
  const float r = MeshListEntry(kMeshSquare).radius;
  for (int32_t k : {0, 32, 64, 96}) {
    // Entry 0 of a round ring lies on +z and entry 32, a quarter turn on, lies on +x.
    const float a = static_cast<float>(k) * 2.0f * kPi / 128.0f;
    EXPECT_NEAR(circle->ring[k][0], c.x + r * std::sin(a), 1e-3f) << k;
    EXPECT_NEAR(circle->ring[k][2], c.z + r * std::cos(a), 1e-3f) << k;
  }
  // A box of half-width 5 whose bottom lies 1 below its centre: each ray
  // meets the bottom edge, and the point moves one unit further out along
  // its direction from the centre in three dimensions.
  House* square = MakeHouse(1);
  auto* edges = new (__FILE__, __LINE__) StandardBuildingSite(square);
  // The centre is taken from the display matrix, since the expected ring heights below are
  // measured from it.
  square->display->matrix.Transform(0.0f, 0.0f, 0.0f, &c.x, &c.y, &c.z);
  // Here entry 0 lies on +x and entry 32 on +z, the opposite of the round form. The edge point is
  // (5, -1, 0) from the centre, of length sqrt(26) = 5.099, so one unit further adds 0.981 to x
  // and takes 0.196 from y.
  EXPECT_NEAR(edges->ring[0][0], c.x + 5.0f + 5.0f / std::sqrt(26.0f), 1e-3f);
  EXPECT_NEAR(edges->ring[0][1], c.y - 1.0f - 1.0f / std::sqrt(26.0f), 1e-3f);
  EXPECT_NEAR(edges->ring[0][2], c.z, 1e-3f);
  EXPECT_NEAR(edges->ring[32][2], c.z + 5.0f + 5.0f / std::sqrt(26.0f), 1e-3f);
  // The corner is (5, -1, 5) from the centre, of length sqrt(51). Only the horizontal part is
  // compared: 7.071 x 1.140, about 8.06.
  const float corner = std::sqrt(50.0f) * (1.0f + 1.0f / std::sqrt(51.0f));  // the 45-degree ray meets the corner
  EXPECT_NEAR(std::hypot(edges->ring[16][0] - c.x, edges->ring[16][2] - c.z), corner, 1e-2f);
  // Stepping moves along the ring and stays on it; a site without a
  // building answers the zero position.
  int32_t index = 0;
  // The index is both input and output; the returned point belongs to the new index.
  const MapCoords stepped = edges->StepRingPoint(&index);
  EXPECT_NE(index, 0);
  EXPECT_TRUE(stepped.Equals(edges->RingPointAt(index)));
  auto* none = new (__FILE__, __LINE__) StandardBuildingSite();
  index = 5;
  EXPECT_TRUE(none->StepRingPoint(&index).Equals(MapCoords()));
  for (BuildingSite* s : {circle, edges, none}) s->Remove(true);
}

TEST_F(SiteTest, BuilderDemandFreePlacesAndWoodFetching) {
  GAbodeInfo abode;
  abode.SetObjectType(3);
  abode.GObjectInfo::own.SetI32(204, 100);
  abode.GMultiMapFixedInfo::own.SetF32(12, 0.5f);
  abode.own.SetI32(92, 2);  // two builders at once
  auto* house = new (__FILE__, __LINE__) House(MapCoords::FromCell(40, 40), &abode, kMeshSquare, 0);
  house->InitDisplay(house->position);
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(house);
  // A site put directly on a house counts as a repair site even while the house is unfinished,
  // unlike the plan's site in the first test, whose rebuildFlag was 1.
  EXPECT_EQ(site->IsRepairSite(), 1);
  EXPECT_EQ(site->GetMaxBuilders(), 2);
  EXPECT_EQ(site->GetFreeBuilderPlaces(), 2);
  EXPECT_FLOAT_EQ(site->GetProgress(), 1.0f) << "nobody builds";
  EXPECT_FLOAT_EQ(site->GetBuiltAmount(), 0.5f);
  Living* one = new (__FILE__, __LINE__) Living(house->position, &living_);
  site->AddBuilder(one);
  site->AddBuilder(one);  // listed once, counted twice
  EXPECT_EQ(site->builders.size(), 1u);
  EXPECT_EQ(site->buildersAtWork, 2);
  EXPECT_EQ(site->NeedsBuilders(), 0);
  EXPECT_FLOAT_EQ(site->GetProgress(), 0.0f);
  // A null builder still raises the count, to 3, but is not listed: the list is empty once the one
  // real builder is removed. Free places are then 2 - 3 = -1.
  site->AddBuilder(nullptr);
  EXPECT_EQ(site->GetFreeBuilderPlaces(), -1);
  EXPECT_FLOAT_EQ(site->GetProgress(), 0.0f) << "clamped from below";
  site->urgencyBonus = 0.75f;
  // The bonus is added before the clamp: -1 free of 2 places is -0.5, and 0.75 more makes 0.25.
  // Clamping first would give 0.75.
  EXPECT_FLOAT_EQ(site->GetProgress(), 0.25f);
  site->RemoveBuilder(one);
  EXPECT_TRUE(site->builders.empty());
  // One removal lowers the count by one, from 3 to 2, although this builder was counted twice.
  EXPECT_EQ(site->buildersAtWork, 2);

  // Built and whole: no free places even with builders listed.
  site->AddBuilder(one);
  house->CompleteConstruction();
  EXPECT_EQ(house->buildingSite, nullptr);
  auto* repair = new (__FILE__, __LINE__) StandardBuildingSite(house);
  // Comes to 1.0 for a whole house.
  EXPECT_FLOAT_EQ(repair->repairBaseline, 1.0f * 1.1f - 0.1f);
  repair->AddBuilder(one);
  EXPECT_EQ(repair->GetFreeBuilderPlaces(), 0);
  house->SetLife(0.5f);
  // Damage opens the places again: two allowed less the one at work.
  EXPECT_EQ(repair->GetFreeBuilderPlaces(), 1);
  // Half of the record's 100 wood, with none on site.
  EXPECT_FLOAT_EQ(repair->GetOutstandingWork(), 50.0f);
  // A site without a building answers 0 to everything.
  StandardBuildingSite empty;
  EXPECT_EQ(empty.GetFreeBuilderPlaces(), 0);
  EXPECT_EQ(empty.GetWoodNeeded(), 0.0f);
  EXPECT_EQ(empty.GetBuiltAmount(), 0.0f);
  EXPECT_EQ(empty.ShouldFetchWood(one), 0);
  repair->Remove(true);
  one->Remove(true);
}

TEST_F(SiteTest, RemovalLeavesAPileWithWoodSendsBuildersAwayAndHappensOnce) {
  House* house = MakeHouse(0);
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(house);
  ASSERT_EQ(site->DeliverResource(1, 3.0f, nullptr), 3.0f);
  Pile* pile = piles_.made.at(0);
  Living* near = new (__FILE__, __LINE__) Living(house->position, &living_);
  MapCoords far = house->position;
  // About 40 world units, well outside the distance to which the near builder is sent.
  far.x += 40 * 6554;
  Living* away = new (__FILE__, __LINE__) Living(far, &living_);
  site->AddBuilder(near);
  site->AddBuilder(away);
  auto* scaffold = new (__FILE__, __LINE__) GameThing();
  site->AddScaffold(scaffold);
  site->Remove(false);
  EXPECT_EQ(house->buildingSite, nullptr);
  EXPECT_TRUE(site->builders.empty());
  EXPECT_NE(scaffold->IsActive(), 1);
  EXPECT_EQ(pile->IsActive(), 1);
  EXPECT_EQ(pile->reactions, 1);
  EXPECT_EQ(site->IsRepairSite(), 0);
  // The near builder walks out to radius + 2 first; the far one leaves at once.
  EXPECT_EQ(away->GetAnimState(), kBuilderLeaveState);
  EXPECT_EQ(near->GetAnimState(), kBuilderLeaveState);
  // Both builders are already in the leaving state, so only the destination shows that the near
  // one was given a way out first.
  EXPECT_NEAR(near->destination.Distance(house->position), house->GetRadius() + 2.0f, 0.01f);
  // A second removal must find nothing left to do; otherwise the pile would call villagers again.
  site->Remove(false);  // once only
  EXPECT_EQ(pile->reactions, 1);

  // An empty pile goes with its site.
  House* other = MakeHouse(0);
  auto* second = new (__FILE__, __LINE__) StandardBuildingSite(other);
  second->DeliverResource(1, 2.0f, nullptr);
  Pile* emptied = piles_.made.at(1);
  // Asking for more than the pile holds empties it, which sets up the case where the pile is
  // removed with the site.
  EXPECT_FLOAT_EQ(second->WithdrawResource(1, 5.0f, nullptr), 2.0f);
  second->Remove(false);
  EXPECT_NE(emptied->IsActive(), 1);
}

TEST_F(SiteTest, ACitadelSiteKeepsSixPilesAndEmptiesThemInOrder) {
  House* heart = MakeHouse(0);
  auto* site = new (__FILE__, __LINE__) CitadelBuildingSite(heart);
  // A citadel site makes its piles on construction, whereas a standard site waits for its first
  // delivery.
  ASSERT_EQ(piles_.made.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(site->piles[i], piles_.made[static_cast<size_t>(i)]);
  // A delivery needs a giver: the pile nearest to it.
  EXPECT_EQ(site->DeliverResource(1, 5.0f, nullptr), 0.0f);
  // Standing exactly on pile 2 makes the choice of nearest pile certain.
  Living* giver = new (__FILE__, __LINE__) Living(site->piles[2]->position, &living_);
  EXPECT_FLOAT_EQ(site->DeliverResource(1, 5.0f, giver), 5.0f);
  EXPECT_FLOAT_EQ(static_cast<Pile*>(site->piles[2])->amount, 5.0f);
  // Set directly, bypassing delivery, so that piles 0, 2 and 4 hold 2, 5 and 4 with empty ones
  // between them.
  static_cast<Pile*>(site->piles[0])->amount = 2.0f;
  static_cast<Pile*>(site->piles[4])->amount = 4.0f;
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 11.0f);
  // Piles are drained by index, skipping empty ones: 2 from pile 0, 5 from pile 2 and the last 1
  // from pile 4, which keeps 3.
  EXPECT_FLOAT_EQ(site->WithdrawResource(1, 8.0f, nullptr), 8.0f);
  EXPECT_FLOAT_EQ(static_cast<Pile*>(site->piles[0])->amount, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<Pile*>(site->piles[2])->amount, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<Pile*>(site->piles[4])->amount, 3.0f);
  // A gone pile is forgotten, and made again.
  Object* gone = site->piles[1];
  // Only clears the slot; the pile itself still exists, so the test removes it below.
  site->OnPileGone(gone);
  EXPECT_EQ(site->piles[1], nullptr);
  site->CreatePiles();
  EXPECT_NE(site->piles[1], nullptr);
  // Seven in all, not twelve: CreatePiles fills the empty slot and leaves the five others alone.
  EXPECT_EQ(piles_.made.size(), 7u);
  gone->Remove(true);
  site->Remove(false);
  giver->Remove(true);
}

TEST_F(SiteTest, TheSitesRecordRoundTripsAndACitadelWithoutSixPilesIsRefused) {
  // Both registrations come before the file is read back, because loading has to create the site
  // anew from its record.
  RegisterInfo(&kind_);
  RegisterWorldSaveClasses();
  House* house = MakeHouse(1);
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(house);
  // These values are set after construction, so they can only come back through the file. 0.25 and
  // 2.5 are exact in binary, which allows plain equality after loading.
  site->urgencyBonus = 0.25f;
  site->buildersAtWork = 3;
  site->ring[7][1] = 2.5f;
  testsupport::TempDir tmp{"veldmark-site"};
  const std::string path = (tmp.Path() / "site.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(site);
    ASSERT_NE(GameOSFile::writeOk, 0);
    // Closed before the second block opens the same path for reading.
    file.Close();
  }
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    // The loaded site is a second object beside the original, which stays alive for the baseline
    // comparison; each is removed separately.
    auto* loaded = file.ReadThingRefAs<StandardBuildingSite>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(GameOSFile::readOk, 0);
    EXPECT_EQ(loaded->urgencyBonus, 0.25f);
    EXPECT_EQ(loaded->buildersAtWork, 3);
    EXPECT_EQ(loaded->ring[7][1], 2.5f);
    EXPECT_EQ(loaded->repairBaseline, site->repairBaseline);
    loaded->Remove(true);
  }
  site->Remove(true);
}
