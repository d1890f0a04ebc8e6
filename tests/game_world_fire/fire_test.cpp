// Fires on things: spreading into one group, cooling on the coast, the two
// nearest fires' sound, and the steam of a quenched fire.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/kernel/landscapequery.h"
#include "game/core/state/standins/nocamera.h"
#include "game/core/state/standins/nosound.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/fire/firegraphic.h"
#include "game/world/fire/fires.h"
#include "game/world/things/object.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"

namespace {

constexpr int32_t kBurner = 20;  // the object kind the tests burn
// SetUp writes this into the kind's record, so the expected temperatures are multiples of it: a
// burning fraction f sets 150 x (1 + 2f), which is 450 at 1.0 and 297 at 0.49.
constexpr float kIgnition = 150.0f;
// Map units in one world unit. A cell is 10 world units wide, so it spans 65536 map units.
constexpr float kMapPerWorld = 6553.6f;

// Land everywhere, with the cells of one row a coast.
class CoastLand : public FlatLand {
 public:
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    // The flat land answers first, so a cell it refuses stays refused and its record is not
    // touched.
    if (!FlatLand::GetCell(row, column, cell)) return false;
    // Or-ed in, so the flags the flat land gave the cell stay set.
    if (row == coastRow) cell->flags |= kLandCellCoast;
    return true;
  }
  uint32_t coastRow = 400;
};

// A camera that stands wherever the test puts it; the fires' sound distances are measured from
// there.
class Camera final : public NoCamera {
 public:
  bool CameraPosition(TW3DVector* out) override {
    *out = at;
    return true;
  }
  TW3DVector at{0.0f, 0.0f, 0.0f};
};

// Keeps a log of the sound calls instead of playing them. The owners are kept as bare addresses,
// to be compared with the fires' own and not followed.
class Speaker final : public NoSound {
 public:
  struct Played {
    int32_t bank, sample;
    const void* owner;
    bool loop;
  };
  void PlayOwnedSample(int32_t bank, int32_t sample, const TW3DVector&, const void* owner, bool loop) override {
    played.push_back({bank, sample, owner, loop});
  }
  void StopOwnedSample(const void* owner) override { stopped.push_back(owner); }
  std::vector<Played> played;
  std::vector<const void*> stopped;
};

class FireTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    SetLandscapeQuery(&coast_);
    GObjectInfo& kind = *Info(kBurner);
    kind.own.SetF32(GObjectInfo::kIgnitionTemperature, kIgnition);
    kind.own.SetF32(GObjectInfo::kHeatCapacity, 100.0f);
    kind.own.SetI32(GObjectInfo::kBurnTime, 0);  // no fuel unless a test gives it
  }
  // The things go while the coast land is still installed. The query is then cleared because it
  // points at a member of this fixture, which is about to be destroyed.
  void TearDown() override {
    DeleteAllWorldThings();
    SetLandscapeQuery(nullptr);
    ThingsTest::TearDown();
  }
  // A thing of the burning kind at world (x, z), drawn with the unit mesh
  // (radius 1, height 2).
  Object* Thing(float x, float z) {
    // The cast drops the fraction of a map unit, so distances between things can be slightly off
    // the round world numbers; tests on them need a tolerance.
    const MapCoords at(static_cast<int32_t>(x * kMapPerWorld), static_cast<int32_t>(z * kMapPerWorld));
    // The caller does not own the thing: whatever is still in the world at the end goes with
    // DeleteAllWorldThings in TearDown.
    auto* o = new (__FILE__, __LINE__) Object(at, Info(kBurner));
    o->position = at;
    o->InitDisplay(at);
    o->InsertInMap();
    return o;
  }
  // Gives null for a thing without a fire, so callers check it before reading the state.
  static FireEffect* FireOf(Object* o) { return static_cast<FireEffect*>(o->fire); }
  // The turn number moves on before the fires are processed. A test that wants time to pass
  // without any fire cooling or spreading raises gameTurn itself instead.
  void Turn() {
    ++data_->gameTurn;
    fires().ProcessAll();
  }
  Fires& fires() { return gameContext_.fires; }

  CoastLand coast_;
};

TEST_F(FireTest, AFireSpreadsToAThingInReachAndBothBurnInOneGroup) {
  Object* a = Thing(1000.0f, 1000.0f);
  Object* b = Thing(1002.0f, 1000.0f);  // within a's spread radius and b's own
  Object* far = Thing(1100.0f, 1000.0f);
  fires().SetBurningFraction(a, 1.0f);
  ASSERT_NE(FireOf(a), nullptr);
  EXPECT_FLOAT_EQ(FireOf(a)->GetTemperature(), 3.0f * kIgnition);

  bool ignited = false;
  // The fire on b exists before it is alight: heat from a creates it, and the ignited flag comes
  // only once it has warmed far enough. Both are therefore tested each turn, and twenty turns is
  // the limit.
  for (int i = 0; i < 20 && !ignited; ++i) {
    Turn();
    ignited = FireOf(b) != nullptr && (FireOf(b)->State() & kFireIgnited) != 0;
  }
  ASSERT_TRUE(ignited) << "b caught a's fire and rose through its ignition level";
  EXPECT_TRUE(FireOf(b)->IsBurning());
  EXPECT_EQ(FireOf(a)->GetGroupLeader(), FireOf(b)->GetGroupLeader()) << "one group";
  EXPECT_TRUE(FireEffect::IsInGroupOf(FireOf(a), FireOf(b)));
  EXPECT_EQ(far->fire, nullptr) << "beyond reach nothing warms";
  EXPECT_EQ(fires().Count(), 2);
}

TEST_F(FireTest, ACoastCellCoolsFiftyTimesFasterAndQuenches) {
  // The middle of a cell in the coast row: 400 x 10 + 5 = 4005. World x picks the row, so the
  // other thing at x = 1000 lies in row 100, inland.
  const float row = static_cast<float>(coast_.coastRow) * 10.0f + 5.0f;
  Object* land = Thing(1000.0f, 1000.0f);
  Object* shore = Thing(row, 1000.0f);
  ASSERT_NE(shore->position.IsCoast(), 0);
  for (Object* o : {land, shore}) {
    FireEffect::SetObjectTemperature(o, 120.0f, nullptr);  // below ignition: no fuel asked
    ASSERT_NE(FireOf(o), nullptr);
    // Both fires start with the same past as well as the same heat, so the land under them is the
    // only difference left.
    FireOf(o)->previousTemperature = 120.0f;
  }
  Turn();
  const float landDrop = 120.0f - FireOf(land)->GetTemperature();
  const float shoreDrop = 120.0f - FireOf(shore)->GetTemperature();
  ASSERT_GT(landDrop, 0.0f);
  // Heat capacity and starting heat are the same for both and cancel in the ratio, leaving the
  // coast's factor alone.
  EXPECT_NEAR(shoreDrop / landDrop, 50.0f, 1e-3f);
  EXPECT_NE(FireOf(shore)->State() & kFireQuenching, 0);
  EXPECT_EQ(FireOf(land)->State() & kFireQuenching, 0) << "an unquenched fire that only cools is not quenching";
}

TEST_F(FireTest, ThingsAtAmbientLoseTheirFireAndAFireWithFuelNeverPassesTwiceItsIgnition) {
  Object* cold = Thing(1000.0f, 1000.0f);
  ASSERT_NE(FireEffect::Create(cold, nullptr, nullptr), nullptr);
  Turn();
  EXPECT_EQ(cold->fire, nullptr) << "no heat: the fire ends at its first turn";

  // This changes the shared record of the kind, so things made earlier have the fuel too. It is
  // ample for the fifty turns below.
  Info(kBurner)->own.SetI32(GObjectInfo::kBurnTime, 100000);
  Object* hot = Thing(2000.0f, 1000.0f);
  // 150 + 0.49 x 300 = 297. Starting 3 below the limit of 300 shows the fire being heated by its
  // fuel up to the limit and then held there.
  fires().SetBurningFraction(hot, 0.49f);  // 297, just under 2T
  for (int i = 0; i < 50; ++i) Turn();
  ASSERT_NE(FireOf(hot), nullptr);
  EXPECT_FLOAT_EQ(FireOf(hot)->GetTemperature(), 2.0f * kIgnition);
}

TEST_F(FireTest, OnlyTheTwoFiresNearestTheCameraHoldTheFireSound) {
  Camera camera;
  Speaker speaker;
  // Declared after the camera and the speaker, so these installers are destroyed before the
  // objects they point at.
  testsupport::Providers<CameraSystem> cameraInstalled(&camera);
  testsupport::Providers<GameSound> speakerInstalled(&speaker);
  camera.at = TW3DVector{1000.0f, 0.0f, 1000.0f};
  // Made nearest first: the list runs newest first, so the farthest claims
  // a slot first and is pushed out by the nearest.
  Object* nearest = Thing(1100.0f, 1000.0f);
  Object* middle = Thing(1200.0f, 1000.0f);
  Object* farthest = Thing(1300.0f, 1000.0f);
  for (Object* o : {nearest, middle, farthest}) fires().SetBurningFraction(o, 1.0f);
  Turn();
  // With the camera at x = 1000 the distances are 100, 200 and 300. The farthest takes slot 0 and
  // the middle one slot 1; the nearest then replaces the farthest, so slot 0 ends with the
  // nearest.
  std::vector<const void*> holders = {fires().Slot(0).fire, fires().Slot(1).fire};
  EXPECT_EQ(holders, (std::vector<const void*>{FireOf(nearest), FireOf(middle)}));
  // The distance of the farther holder, the middle fire, which a newcomer has to beat.
  EXPECT_NEAR(fires().MaxSoundDistance(), 200.0f, 0.1f);  // the map distance is integer-based
  std::vector<const void*> looping;
  for (const auto& p : speaker.played)
    if (p.bank == 1 && p.sample == 2 && p.loop) looping.push_back(p.owner);
  // Loops start only once the slots are settled: the farthest held one for a moment but never
  // appears here, though it is told to stop.
  EXPECT_EQ(looping, (std::vector<const void*>{FireOf(nearest), FireOf(middle)}));
  EXPECT_EQ(FireOf(farthest)->State() & kFireSoundPlaying, 0);
  EXPECT_EQ(speaker.stopped, (std::vector<const void*>{FireOf(farthest)})) << "its sound stopped when pushed out";

  // A second turn keeps the same two, each holding one slot.
  speaker.played.clear();
  Turn();
  EXPECT_EQ(fires().Slot(0).fire, FireOf(nearest));
  EXPECT_EQ(fires().Slot(1).fire, FireOf(middle));
}

TEST_F(FireTest, AQuenchedFireStartsASteamBurstOnlyAboveThePreviousBurstsTemperature) {
  Speaker speaker;
  testsupport::Providers<GameSound> speakerInstalled(&speaker);
  // Twenty times the fixture's value. With the coast's fast cooling, the fire must still be above
  // 75 after some forty turns.
  Info(kBurner)->own.SetF32(GObjectInfo::kHeatCapacity, 2000.0f);  // cools slowly on the coast
  const float row = static_cast<float>(coast_.coastRow) * 10.0f + 5.0f;
  Object* shore = Thing(row, 1000.0f);
  FireEffect::SetObjectTemperature(shore, 400.0f, nullptr);
  FireEffect* fire = FireOf(shore);
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(fire->Graphic(), nullptr) << "a drawn thing's fire is drawn";
  fire->previousTemperature = 400.0f;
  // Counts only one-shot hisses; the fire's own looping sound goes to the same log.
  auto hisses = [&] {
    int n = 0;
    for (const auto& p : speaker.played) n += p.sample == FireGraphic::kHissSample && !p.loop ? 1 : 0;
    return n;
  };
  // The turn comes first, because it is what marks the fire as quenching; the graphic then reads
  // that state when it decides on steam.
  auto frame = [&] {
    Turn();
    fire->Graphic()->Update(0.1f);
  };
  frame();
  ASSERT_NE(fire->State() & kFireQuenching, 0);
  EXPECT_EQ(hisses(), 1);
  const float burst = fire->Graphic()->SteamLastTemperature();
  EXPECT_GT(burst, 75.0f);
  // Forty frames outlast the 30-turn burst, so the lack of a second hiss comes from the
  // temperature rule and not from a burst still running.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(fire->Graphic()->SteamStartTurn(), 0u) << "the burst ended after 30 turns";
  EXPECT_GT(fire->GetTemperature(), 75.0f) << "still hot and quenched";
  EXPECT_LT(fire->GetTemperature(), burst);
  EXPECT_EQ(hisses(), 1) << "no new burst below the last one's temperature";
  EXPECT_FALSE(fire->Graphic()->Steam().empty()) << "the burst's steam was made";

  // The margin of 100 leaves the fire above the last burst's temperature even after the cooling of
  // the next turn. The same fire object is reheated, so the pointer held above stays good.
  FireEffect::SetObjectTemperature(shore, burst + 100.0f, nullptr);
  frame();
  EXPECT_EQ(hisses(), 2) << "hotter than the last burst: a new one";
  EXPECT_GT(fire->Graphic()->SteamLastTemperature(), burst);
}

TEST_F(FireTest, FlamesFollowIntensityAndAGapOfMoreThanTenTurnsClearsThem) {
  Object* o = Thing(1000.0f, 1000.0f);
  fires().SetBurningFraction(o, 1.0f);
  FireGraphic* g = FireOf(o)->Graphic();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->FlameCount(), 2);
  g->Update(1.0f);
  ASSERT_FALSE(g->Flames().empty()) << "full intensity owes flames";
  // The mask drops the top byte, so only the colour is compared and a flame may be at any stage of
  // fading.
  for (const auto& f : g->Flames()) EXPECT_EQ(FireGraphic::FlameColour(f) & 0xFFFFFFu, 0xFF713Cu);
  // Twelve turns without a frame while the fire fell to a lower intensity:
  // the next frame has every earlier flame live out its life.
  FireOf(o)->temperature = 0.9f * kIgnition;
  // Raised directly, without processing the fires, so the temperature just set stays as it is and
  // only the graphic notices the gap. Twelve is past the limit of ten.
  data_->gameTurn += 12;
  const size_t before = g->Flames().size();
  g->Update(0.01f);
  EXPECT_GT(before, 0u);
  for (const auto& f : g->Flames()) EXPECT_LT(f.age, 0.5f) << "only flames born in this frame are left";
}

// Each update hands the graphic, its sprites up to date, to the frame's
// drawer; without one nothing is handed.
TEST_F(FireTest, AnUpdatedGraphicGoesToTheDrawer) {
  Object* o = Thing(1000.0f, 1000.0f);
  fires().SetBurningFraction(o, 1.0f);
  FireGraphic* g = FireOf(o)->Graphic();
  ASSERT_NE(g, nullptr);
  // Static because the drawer below captures nothing, and such a lambda can write only to
  // variables that outlive the call.
  static const FireGraphic* handed = nullptr;
  static size_t flames = 0;
  FireGraphic::SetDrawer([](const FireGraphic& graphic) {
    handed = &graphic;
    flames = graphic.Flames().size();
  });
  g->Update(1.0f);
  EXPECT_EQ(handed, g);
  EXPECT_EQ(flames, g->Flames().size());
  EXPECT_GT(flames, 0u);
  // The drawer is shared by all graphics and would outlast this test, so it has to be taken out
  // here in any case.
  FireGraphic::SetDrawer(nullptr);
  handed = nullptr;
  g->Update(0.1f);
  EXPECT_EQ(handed, nullptr);
}

TEST_F(FireTest, RemovingTheThingRemovesItsFireAndFreesItsSoundSlot) {
  Camera camera;
  Speaker speaker;
  testsupport::Providers<CameraSystem> cameraInstalled(&camera);
  testsupport::Providers<GameSound> speakerInstalled(&speaker);
  camera.at = TW3DVector{1000.0f, 0.0f, 1000.0f};
  Object* o = Thing(1010.0f, 1000.0f);
  fires().SetBurningFraction(o, 1.0f);
  Turn();
  FireEffect* fire = FireOf(o);
  ASSERT_EQ(fires().Slot(0).fire, fire);
  // The fire must go with its thing at once, without waiting for a turn: no ProcessAll runs before
  // the checks.
  o->Remove(false);
  EXPECT_EQ(fires().Count(), 0);
  EXPECT_EQ(fires().Slot(0).fire, nullptr);
  EXPECT_FLOAT_EQ(fires().MaxSoundDistance(), 0.0f);
  // The removed fire can still be read here: removal marks it and cuts its link to the thing, but
  // does not free it on the spot.
  EXPECT_NE(fire->State() & kFireRemoved, 0);
  EXPECT_EQ(fire->GetObject(), nullptr);
}

}  // namespace
