// Features: the kind rules, the animated statics' pieces, collision meshes
// and ground marks, building from a plan; their saved records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/features/feature.h"
#include "game/world/things/plannedfeature.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/thing_file.h"

namespace {

// Takes features, animated statics, flowers and building plans through creation, building,
// opening, saving and the writing of setup lines. The fixture supplies a mesh list with hand-set
// bounds and points the info records at those meshes, since the gate's ground marks are spaced by
// its mesh's length. The info tables are shared between tests, so the mesh numbers written in
// SetUp are set back to 0 in TearDown. Saved records are compared as bytes: an object is saved,
// loaded, finished with AfterLoad and saved again.
constexpr int32_t kMeshes = 400;
constexpr int32_t kStatueKind = 3;
constexpr int32_t kStatueMesh = 2;  // 5 x 5
// This and the lid's kind index the animated statics' table, while the statue's kind indexes the
// features' table, so the numbers are not interchangeable.
constexpr int32_t kGateKind = 0;
constexpr int32_t kLidKind = 1;

// The feature part of an animated static's record (its mesh).
auto& FeatureLevel(int32_t kind) { return static_cast<GFeatureInfo&>(AnimatedStaticInfoTable()[kind]).own; }

class FeatureTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    meshes_.assign(kMeshes, MeshBounds{});
    meshes_[kStatueMesh].halfExtent[0] = meshes_[kStatueMesh].halfExtent[2] = 5.0f;
    // Just over the distance from the centre to a corner: the root of 5 x 5 + 5 x 5 is about 7.07.
    meshes_[kStatueMesh].radius = 7.1f;
    meshes_[AnimatedStatic::kGateMesh].halfExtent[0] = 15.0f;  // 30 long: marks 4 apart
    // The list is passed as a bare pointer and a count, so meshes_ gets its full size first and is
    // not resized afterwards.
    SetMeshList(meshes_.data(), kMeshes);
    for (int32_t k : {kStatueKind, kFeatureKindNeedsBuilding}) FeatureInfoTable()[k].own.SetI32(0, kStatueMesh);
    FeatureLevel(kGateKind).SetI32(0, AnimatedStatic::kGateMesh);
    FeatureLevel(kLidKind).SetI32(0, kStatueMesh);
  }
  void TearDown() override {
    // Things are deleted first, while the info records they were made from still name their
    // meshes.
    DeleteAllWorldThings();
    for (int32_t k : {kStatueKind, kFeatureKindNeedsBuilding}) FeatureInfoTable()[k].own.SetI32(0, 0);
    for (int32_t k : {kGateKind, kLidKind}) FeatureLevel(k).SetI32(0, 0);
    ClearInfoRegistry();
    ThingsTest::TearDown();
  }
  static MapCoords Cell(uint32_t row, uint32_t column) { return MapCoords::FromCell(row, column); }
  static AnimatedStatic* Animated(int32_t kind, const MapCoords& at) {
    return AnimatedStatic::Create(at, &AnimatedStaticInfoTable()[kind], 0.0f, 1.0f, 1.0f, 0);
  }
  static std::vector<uint8_t> Record(GameThing* thing) { return testsupport::SaveThingMemory(thing); }
  // The caller owns the file object, so its error text and unclaimed records can still be reached
  // after a failed load.
  static GameThing* Load(const std::vector<uint8_t>& bytes, GameOSFile* in) {
    in->ReadFromImage(bytes, 0);
    GameOSFile::BeginLoad();
    return in->ReadThingRef();
  }
  std::vector<MeshBounds> meshes_;
};

// The record's name (its object part's text at 8).
void Name(GObjectInfo* record, const char* name) {
  char* text = reinterpret_cast<char*>(record->GObjectInfo::own.data()) + 8;
  // Clearing all 32 bytes removes the tail of a longer earlier name and leaves a terminator,
  // provided the new name has at most 31 characters. An empty name blanks the field.
  std::memset(text, 0, 32);
  std::memcpy(text, name, std::strlen(name));
}

int32_t CountMarks(AnimatedStatic* a) {
  int32_t n = 0;
  // The callback runs once for each mark. The lambda captures nothing and reaches the counter
  // through the context pointer.
  a->SubmitFootprint(nullptr, nullptr, 0, [](Object*, const FootprintCircle&, void* c) { ++*static_cast<int32_t*>(c); },
                     &n);
  return n;
}

}  // namespace

TEST_F(FeatureTest, TheBuildingKindAnswersItsHelpTextOnlyWhenBuiltAndNeedsWorkUntilThen) {
  // The last argument decides the state: 0 gives a finished feature, 1 one that is still to be
  // built.
  Feature* built = Feature::Create(Cell(40, 40), &FeatureInfoTable()[kFeatureKindNeedsBuilding], 0.0f, 1.0f, 1.0f, 0);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->IsBuilt(), 1);
  EXPECT_EQ(built->GetHelpTextId(), kFeatureBuiltHelpText);
  EXPECT_EQ(built->GetHelpTextParameter(), kFeatureBuiltHelpText);
  EXPECT_EQ(built->NeedsWork(), 0);
  // A plain temporary GameThing supplies the neutral player to compare with.
  EXPECT_EQ(built->GetPlayer(), GameThing().GetPlayer()) << "a feature is the neutral player's";

  Feature* site = Feature::Create(Cell(80, 80), &FeatureInfoTable()[kFeatureKindNeedsBuilding], 0.0f, 1.0f, 1.0f, 1);
  EXPECT_EQ(site->IsBuilt(), 0);
  EXPECT_EQ(site->NeedsWork(), 1) << "no building site, but the kind needs building";
  EXPECT_NE(site->GetHelpTextId(), kFeatureBuiltHelpText);

  Feature* statue = Feature::Create(Cell(120, 120), &FeatureInfoTable()[kStatueKind], 0.0f, 1.0f, 1.0f, 1);
  EXPECT_EQ(statue->NeedsWork(), 0) << "another kind needs work only while a site is attached";
}

TEST_F(FeatureTest, PiecesFillThreeSlotsAndTheirBitsAndTheCollisionMeshFollowTheLid) {
  AnimatedStatic* lid = Animated(kLidKind, Cell(40, 40));
  ASSERT_NE(lid, nullptr);
  // The number starts at 336 with no piece and goes up by one for each of the first two pieces.
  EXPECT_EQ(lid->CollisionMesh(), 336);
  EXPECT_EQ(lid->AddPiece(362), 1);
  EXPECT_EQ(lid->CollisionMesh(), 337);
  EXPECT_EQ(lid->AddPiece(366), 1);
  EXPECT_EQ(lid->CollisionMesh(), 338);
  // Slots fill from the lowest bit up, whichever mesh is added: two pieces give 1 + 2 = 3, three
  // give 1 + 2 + 4 = 7.
  EXPECT_EQ(lid->GetPieceBits(), 3);
  EXPECT_EQ(lid->AddPiece(364), 1);
  EXPECT_EQ(lid->GetPieceBits(), 7);
  EXPECT_EQ(lid->AddPiece(362), 0) << "a fourth piece is refused";
  EXPECT_EQ(lid->GetPieceBits(), 7);
  EXPECT_EQ(lid->SetOpenState(1), 1u);
  EXPECT_EQ(lid->CollisionMesh(), 336) << "open, the pieces are not in the way";
  // Opening changes the collision mesh alone; the three pieces stay attached as children.
  for (int32_t slot = 0; slot < AnimatedStatic::kPieces; ++slot) EXPECT_NE(lid->Child(slot), nullptr);
  EXPECT_EQ(lid->GetPickUpThing(nullptr), nullptr);
}

TEST_F(FeatureTest, TheGateClosesOnFifteenMarksAndOpensItsMiddleFive) {
  AnimatedStatic* gate = Animated(kGateKind, Cell(40, 40));
  ASSERT_TRUE(gate->HasGateMesh());
  EXPECT_EQ(gate->CollisionMesh(), AnimatedStatic::kGateClosedCollision);
  std::vector<float> xs;
  // The marks are kept in the order they are submitted, because the checks below depend on that
  // order as well as on the positions.
  gate->SubmitFootprint(nullptr, nullptr, 0,
                        [](Object*, const FootprintCircle& c, void* v) {
                          static_cast<std::vector<float>*>(v)->push_back(c.x);
                          EXPECT_FLOAT_EQ(c.radius, 2.5f);
                        },
                        &xs);
  ASSERT_EQ(xs.size(), 15u);
  // 0, +s, -s, +2s, -2s ... along the gate, s = 30 x 2/15 = 4.
  const float centre = xs[0];
  EXPECT_NEAR(xs[1] - centre, 4.0f, 1e-3f);
  EXPECT_NEAR(xs[2] - centre, -4.0f, 1e-3f);
  // Even indices lie on the negative side at index / 2 steps, so the last mark, 14, is 7 x 4 = 28
  // from the centre.
  EXPECT_NEAR(xs[14] - centre, -28.0f, 1e-3f);
  gate->SetOpenState(1);
  EXPECT_EQ(gate->CollisionMesh(), AnimatedStatic::kGateOpenCollision);
  // Fifteen less five. Only the number is checked here, not which marks were left out.
  EXPECT_EQ(CountMarks(gate), 10);
  // The gate's two lamps are its first two children.
  EXPECT_NE(gate->Child(0), nullptr);
  EXPECT_EQ(gate->Child(0)->meshIndex, AnimatedStatic::kLampMesh);
  EXPECT_EQ(gate->Child(2), nullptr);

  AnimatedStatic* lid = Animated(kLidKind, Cell(80, 80));
  EXPECT_EQ(CountMarks(lid), 1) << "without the gate mesh one mark at the centre";
}

TEST_F(FeatureTest, TheAnimatedStaticsListKeepsItsCountThroughRemoval) {
  AnimatedStatic* a = Animated(kLidKind, Cell(40, 40));
  AnimatedStatic* b = Animated(kLidKind, Cell(80, 80));
  // New objects go in at the head, so b, made second, comes before a.
  EXPECT_EQ(AnimatedStatic::ListHead(), b);
  EXPECT_EQ(AnimatedStatic::ListCount(), 2);
  // Here a is the tail, so its removal has to clear b's link and leave the head alone.
  a->Remove(false);
  EXPECT_EQ(AnimatedStatic::ListCount(), 1);
  EXPECT_EQ(AnimatedStatic::ListHead(), b);
  EXPECT_EQ(b->NextAnimatedStatic(), nullptr);
}

TEST_F(FeatureTest, APlanBecomesAFeatureWhenItsSiteCompletesAndABlockedOneBuildsNothing) {
  auto* plan = new (__FILE__, __LINE__) PlannedFeature(Cell(40, 40), &FeatureInfoTable()[kStatueKind], 0.0f, 1.0f);
  // CreateBuildingSite returns the site and the test stores it in the plan itself.
  plan->site = plan->CreateBuildingSite();
  ASSERT_NE(plan->site, nullptr);
  auto* feature = dynamic_cast<Feature*>(plan->site->GetBuilding());
  ASSERT_NE(feature, nullptr) << "the plan stands at once as a feature under construction";
  EXPECT_EQ(feature->info, &FeatureInfoTable()[kStatueKind]);
  EXPECT_EQ(feature->IsBuilt(), 0);
  EXPECT_NE(feature->stateFlags & kFixedUnderConstruction, 0);
  // An amount of 1.0 is the whole job, so this single call finishes the feature and detaches its
  // site.
  feature->AddBuildWork(1.0f);
  EXPECT_EQ(feature->IsBuilt(), 1);
  EXPECT_EQ(feature->buildingSite, nullptr);

  // This plan uses the cell where the finished feature now stands, which is what blocks it.
  auto* blocked = new (__FILE__, __LINE__) PlannedFeature(Cell(40, 40), &FeatureInfoTable()[kStatueKind], 0.0f, 1.0f);
  EXPECT_EQ(blocked->TryBuild(1.0f), nullptr) << "the footprint is taken";
  EXPECT_EQ(blocked->flags & kThingRemoved, 0) << "the plan stays";

  GameThingWithPos* back = feature->ReplaceWithPlan();
  ASSERT_NE(dynamic_cast<PlannedFeature*>(back), nullptr);
  // The replaced feature is flagged as removed and not freed at once, so its flags can still be
  // read here.
  EXPECT_NE(feature->flags & kThingRemoved, 0);
  EXPECT_EQ(back->GetMapPosition().x, Cell(40, 40).x);
}

TEST_F(FeatureTest, EachRecordReadsBackToTheSameBytesAndADamagedOneIsRefused) {
  RegisterWorldSaveClasses();
  for (int32_t k : {kStatueKind}) RegisterInfo(&FeatureInfoTable()[k]);
  for (int32_t k : {kGateKind, kLidKind}) RegisterInfo(&AnimatedStaticInfoTable()[k]);
  RegisterInfo(&FlowersInfoTable()[1]);
  Feature* statue = Feature::Create(Cell(40, 40), &FeatureInfoTable()[kStatueKind], 0.5f, 1.25f, 1.0f, 0);
  AnimatedStatic* lid = Animated(kLidKind, Cell(80, 80));
  lid->AddPiece(362);
  lid->AddPiece(366);
  lid->SetOpenState(1);
  Flowers* flowers = Flowers::Create(Cell(120, 120), &FlowersInfoTable()[1], 0.25f, 2.0f);
  for (GameThing* original : {static_cast<GameThing*>(statue), static_cast<GameThing*>(lid),
                              static_cast<GameThing*>(flowers)}) {
    const std::vector<uint8_t> bytes = Record(original);
    GameOSFile in;
    GameThing* loaded = Load(bytes, &in);
    ASSERT_NE(loaded, nullptr) << original->GetDebugName() << in.LastError();
    EXPECT_EQ(loaded->GetSaveType(), original->GetSaveType());
    // AfterLoad has to come before the second save and the child checks, because the pieces are
    // shown again only once the load is finished.
    loaded->AfterLoad();
    EXPECT_EQ(Record(loaded), bytes) << original->GetDebugName();

    GameOSFile cut;
    // Three bytes short, the record ends inside its last value. The returned pointer is ignored;
    // the read status and the error text carry the result.
    Load(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), &cut);
    EXPECT_EQ(GameOSFile::readOk, 0) << original->GetDebugName();
    EXPECT_FALSE(cut.LastError().empty()) << original->GetDebugName();
    cut.DeleteUnclaimedRecords();
    // Of the three objects only the lid passes this cast. It was saved open with two pieces, hence
    // bits 3 and an empty third slot.
    if (auto* back = dynamic_cast<AnimatedStatic*>(loaded)) {
      EXPECT_EQ(back->openState, 1u);
      EXPECT_EQ(back->GetPieceBits(), 3);
      EXPECT_NE(back->Child(0), nullptr) << "the pieces are shown again after the load";
      EXPECT_NE(back->Child(1), nullptr);
      EXPECT_EQ(back->Child(2), nullptr);
    }
  }

  // A record that claims a fourth piece slot is refused.
  std::vector<uint8_t> bytes = Record(lid);
  const uint8_t three[4] = {3, 0, 0, 0};
  // These are five values of four bytes, so the count starts 20 bytes before the end. It is 3
  // although the lid has two pieces, as it counts slots.
  std::size_t at = bytes.size() - 4 * 5;  // the count, three meshes, the open state
  // Guards the offset: if the end of the record is laid out differently, the test stops here and
  // does not alter some other field.
  ASSERT_TRUE(std::equal(three, three + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at)));
  // The count is stored low byte first, so changing this one byte turns 3 into 4.
  bytes[at] = 4;
  GameOSFile bad;
  Load(bytes, &bad);
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_FALSE(bad.LastError().empty());
  bad.DeleteUnclaimedRecords();
}

TEST_F(FeatureTest, EachKindWritesItsSetupLineOnceAPass) {
  Name(&FeatureInfoTable()[kStatueKind], "STATUE");
  Name(&AnimatedStaticInfoTable()[kLidKind], "LID");
  Feature* site = Feature::Create(Cell(40, 40), &FeatureInfoTable()[kStatueKind], 0.5f, 1.25f, 1.0f, 1);
  AnimatedStatic* lid = Animated(kLidKind, Cell(80, 80));
  Flowers* flowers = Flowers::Create(Cell(120, 120), &FlowersInfoTable()[1], 0.25f, 2.0f);
  // One pass serves all three objects, since each is held to one line on its own account.
  BeginThingPass();
  auto where = [](Object* o) {
    char text[64];
    o->position.ToText(text, sizeof text);
    return std::string(text);
  };
  // Features and animated statics write their fractions as thousandths, 0.5 as 500 and 1.25 as
  // 1250, while flowers write decimals with six places.
  const struct {
    Object* thing;
    std::string line;
  } cases[] = {
      {site, "CREATE_NEW_FEATURE(" + where(site) + ", \"STATUE\", 500, 1250, 1)\n"},
      {lid, "CREATE_ANIMATED_STATIC(" + where(lid) + ", \"LID\", 0, 1000)\n"},
      {flowers, "CREATE_FLOWERS(" + where(flowers) + ", 1, 0.250000, 2.000000)\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    c.thing->WriteSetupLine(&out, nullptr);
    EXPECT_EQ(out, c.line);
    std::string again;
    c.thing->WriteSetupLine(&again, nullptr);
    EXPECT_TRUE(again.empty()) << "once a pass: " << c.line;
  }
  // The tables outlive the test and TearDown resets only the mesh numbers, so the names are
  // blanked here.
  Name(&FeatureInfoTable()[kStatueKind], "");
  Name(&AnimatedStaticInfoTable()[kLidKind], "");
}
