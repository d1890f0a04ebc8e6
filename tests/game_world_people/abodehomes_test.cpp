// Homes and their people: who lives where (the counts, the couple entries,
// moving between homes), the decay of an empty home, damage and the repair
// site, removal into a plan and building it again, and the saved record
// (what it keeps, what a load rebuilds, what it refuses); and the town's
// choice of home for a villager that joins it, that is homeless or crowded,
// or that finds a home full (the best by score, else the town's room).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class AbodeHomesTest : public PeopleTest {
 protected:
  static constexpr int32_t kHut = 33;
  static constexpr int32_t kWoman = kFarmer + 1;
  void SetUp() override {
    PeopleTest::SetUp();
    FillKind(VillagerInfoTable()[kWoman]);
    VillagerInfoTable()[kWoman].own.SetI32(4, 1);  // female
    saved_ = AbodeInfoTable()[kHut].own;
    SetHut(2, 2, 0.25f);
    RegisterInfo(&VillagerInfoTable()[kFarmer]);
    RegisterInfo(&VillagerInfoTable()[kWoman]);
    RegisterInfo(&TownInfoTable()[0]);
    RegisterInfo(&AbodeInfoTable()[kHut]);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    PeopleTest::TearDown();
    AbodeInfoTable()[kHut].own = saved_;
  }
  static void SetHut(int32_t adults, int32_t children, float decayDamage) {
    GAbodeInfo& hut = AbodeInfoTable()[kHut];
    hut.own.SetI32(0, 1);  // a home (kind bit 2 clear: no dwelling priority asked here)
    hut.own.SetI32(64, adults);
    hut.own.SetI32(88, children);
    hut.own.SetF32(100, decayDamage);
    hut.own.SetF32(104, 0.5f);  // damaged at half life
    hut.own.SetF32(108, 0.5f);
    hut.own.SetF32(120, 1.0f);  // repair weight
  }
  Abode* MakeHut(Town* town, uint16_t column, float progress = 1.0f, int site = 0) {
    return CreateAbode(MapCoords::FromCell(column, 100), &AbodeInfoTable()[kHut], town, 0.5f, 1.25f, 0.0f, 0.0f,
                       progress, site, 0);
  }
  Villager* Person(Town* town, bool woman, uint32_t age = 25) {
    Villager* v = Villager::Create(kHere, &VillagerInfoTable()[woman ? kWoman : kFarmer], age, 0);
    if (v != nullptr && town != nullptr) town->AddVillager(v);
    return v;
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(Town* t, const char* name) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      file.WriteThingRef(t);
      EXPECT_NE(GameOSFile::writeOk, 0);
      file.Close();
    }
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Town* Load(const char* name, std::string* error) {
    GameOSFile file;
    EXPECT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    auto* t = dynamic_cast<Town*>(file.ReadThingRef());
    *error = file.LastError();
    if (t == nullptr || GameOSFile::readOk == 0) {
      file.DeleteUnclaimedRecords();
      return nullptr;
    }
    for (GameThing* thing : file.loaded) thing->AfterLoad();
    t->AfterLoad();
    return t;
  }
  static Abode* HutOf(Town* t) {
    for (MultiMapFixed* b : t->buildings)
      if (Abode* a = b->AsAbode(); a != nullptr && a->info == &AbodeInfoTable()[kHut]) return a;
    return nullptr;
  }

  decltype(GAbodeInfo::own) saved_;
  testsupport::TempDir tmp_{"veldmark-abodes"};
};

}  // namespace

// Moving in counts the villager and gives the first man and woman the couple
// entries; moving to another home takes it (and its entry) from the old one
// first; a child grows up into an adult of its home.
TEST_F(AbodeHomesTest, MovingInAndBetweenHomesKeepsTheCountsAndTheCouple) {
  Town* town = MakeTown(kHere, 0);
  Abode* a = MakeHut(town, 104);
  Abode* b = MakeHut(town, 110);
  Villager* man = Person(town, false);
  Villager* woman = Person(town, true);
  Villager* child = Person(town, false, 6);
  Villager* second = Person(town, false);
  for (Villager* v : {man, woman, child, second}) a->AddInhabitant(v);
  EXPECT_EQ(a->InhabitantCount(), 4);
  EXPECT_EQ(a->adults, 3);
  EXPECT_EQ(a->adultMales, 2);
  EXPECT_EQ(a->children, 1);
  EXPECT_EQ(a->couple[0], man);
  EXPECT_EQ(a->couple[1], woman);
  EXPECT_EQ(a->GetPartner(man), woman);
  EXPECT_EQ(a->GetPartner(second), nullptr) << "not a couple member";
  EXPECT_EQ(a->GetFreeAdultPlaces(), -1);
  EXPECT_FALSE(town->IsHomeless(man));

  b->AddInhabitant(man);
  EXPECT_EQ(man->GetHome(), b);
  EXPECT_EQ(a->InhabitantCount(), 3);
  EXPECT_EQ(a->adultMales, 1);
  EXPECT_EQ(a->couple[0], nullptr) << "no entry names a villager that left";
  EXPECT_EQ(a->GetPartner(woman), nullptr) << "her partner moved out";
  EXPECT_EQ(b->couple[0], man);
  EXPECT_EQ(b->adults, 1);

  a->PromoteChild(child);
  EXPECT_EQ(a->children, 0);
  EXPECT_EQ(a->adults, 3);
  EXPECT_EQ(a->adultMales, 2);
}

// An empty built home in a habitable town takes its decay damage on exactly
// its 1001st turn of emptiness (a float sum of 0.001 steps) and again 1001
// turns on; one held by a script, one under construction, one in an
// uninhabitable town, one with someone in it and one with no places at all
// never decays.
TEST_F(AbodeHomesTest, AnEmptyHomeDecaysOnItsThousandAndFirstTurn) {
  Town* town = MakeTown(kHere, 0, 1);
  Town* closed = MakeTown(MapCoords::FromCell(160, 100), 0, 2);
  closed->uninhabitable = 1;
  Abode* empty = MakeHut(town, 104);
  Abode* held = MakeHut(town, 110);
  held->mapFlags = static_cast<uint16_t>(held->mapFlags | kMapFlagTakenByScript);
  Abode* unbuilt = MakeHut(town, 116, 0.0f, 1);
  Abode* lonely = MakeHut(closed, 164);
  Abode* lived = MakeHut(town, 122);
  lived->AddInhabitant(Person(town, true));
  for (Abode* h : {empty, held, unbuilt, lonely, lived}) h->SetLife(1.0f);

  for (int turn = 1; turn <= 1000; ++turn) TheGlobalLists().ProcessAll();
  EXPECT_FLOAT_EQ(empty->GetLife(), 1.0f) << "not yet after 1000 turns";
  TheGlobalLists().ProcessAll();
  EXPECT_FLOAT_EQ(empty->GetLife(), 0.75f) << "turn 1001";
  for (Abode* h : {held, unbuilt, lonely, lived}) EXPECT_FLOAT_EQ(h->GetLife(), 1.0f);
  for (int turn = 1; turn <= 1001; ++turn) TheGlobalLists().ProcessAll();
  EXPECT_FLOAT_EQ(empty->GetLife(), 0.5f) << "again 1001 turns on";
  EXPECT_EQ(empty->age, kAbodeSettledAge) << "the age stops at 200";

  // No places at all: always full, never decays.
  SetHut(0, 0, 0.25f);
  Abode* shell = MakeHut(town, 130);
  shell->SetLife(1.0f);
  EXPECT_FLOAT_EQ(shell->GetOccupancyRatio(), 1.0f);
  for (int turn = 1; turn <= 1001; ++turn) shell->ProcessTurn();
  EXPECT_FLOAT_EQ(shell->GetLife(), 1.0f);
}

// Damage below full life brings the villagers inside out and sets the repair
// site's baseline from the life left (0.5 gives 0.45); damage that leaves
// full life brings nobody out.
TEST_F(AbodeHomesTest, DamageBringsThePeopleOutAndOpensARepairSite) {
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, 104);
  Villager* v = Person(town, true);
  hut->AddInhabitant(v);
  v->MarkInsideHome();
  ASSERT_EQ(hut->inside, 1);

  auto* site = new (__FILE__, __LINE__) BuildingSite(hut);
  hut->SetBuildingSite(site);
  hut->SetLife(2.0f);
  const float baseline = site->repairBaseline;
  hut->ReduceLife(0.5f, nullptr);
  EXPECT_EQ(hut->inside, 1) << "life 1.5 is still whole";
  EXPECT_FLOAT_EQ(site->repairBaseline, baseline);

  hut->SetLife(1.0f);
  hut->ReduceLife(0.5f, nullptr);
  EXPECT_EQ(hut->inside, 0);
  EXPECT_EQ(v->villagerFlags & kVillagerInsideHome, 0);
  ASSERT_EQ(hut->buildingSite, site);
  EXPECT_FLOAT_EQ(site->repairBaseline, 0.45f);
  EXPECT_GT(hut->GetRepairPriority(), 0.0f);
  hut->SetLife(0.9f);
  EXPECT_EQ(hut->GetRepairPriority(), 0.0f) << "above the repair threshold";
}

// A home removed in play leaves a plan of itself in its town's plan list and
// its people homeless; the plan builds it again under construction, marked
// for repair; while the game is torn down nothing is left.
TEST_F(AbodeHomesTest, ARemovedHomeLeavesAPlanThatBuildsItAgain) {
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, 104);
  Villager* v = Person(town, false);
  hut->AddInhabitant(v);
  const MapCoords at = hut->position;
  hut->Remove(false);
  EXPECT_EQ(v->GetHome(), nullptr);
  EXPECT_TRUE(town->IsHomeless(v));
  ASSERT_EQ(town->plans.size(), 1u);
  auto* plan = dynamic_cast<PlannedAbode*>(town->plans[0]);
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->position.x, at.x);
  EXPECT_EQ(plan->position.z, at.z);
  EXPECT_FLOAT_EQ(plan->angle, 0.5f);
  EXPECT_FLOAT_EQ(plan->scale, 1.25f);
  EXPECT_EQ(plan->buildingFlag, 1) << "made from a built abode";
  ProcessDeferredDeletions(true);

  Abode* again = plan->BuildAbode(0.0f);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->position.x, at.x);
  EXPECT_EQ(again->position.z, at.z);
  EXPECT_EQ(again->IsBuilt(), 0);
  EXPECT_NE(again->stateFlags & kFixedUnderConstruction, 0);
  EXPECT_NE(again->stateFlags & kFixedRepairWanted, 0);
  EXPECT_TRUE(town->plans.empty());

  // A building marked to leave no plan leaves none.
  Abode* scaffold = MakeHut(town, 116);
  scaffold->SetMarkFlag(1);
  scaffold->Remove(false);
  EXPECT_TRUE(town->plans.empty());
}

// The record keeps the list, the counts, the neglect and the age; the
// couple entries and the adult-men count, not in it, are rebuilt from the
// list. Saving the loaded town gives the same bytes.
TEST_F(AbodeHomesTest, ASavedHomeKeepsItsPeopleAndRebuildsItsCouple) {
  Town* town = MakeTown(kHere, 0, 4);
  Abode* hut = MakeHut(town, 104);
  Villager* man = Person(town, false);
  Villager* woman = Person(town, true);
  hut->AddInhabitant(man);
  hut->AddInhabitant(woman);
  hut->AddInhabitant(Person(town, false, 6));
  hut->stock[0] = 12.0f;
  hut->stock[1] = 3.0f;
  for (int turn = 0; turn < 20; ++turn) hut->ProcessTurn();

  const std::string first = Save(town, "homes.sav");
  std::string error;
  Town* loaded = Load("homes.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  Abode* back = HutOf(loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->InhabitantCount(), 3);
  EXPECT_EQ(back->adults, 2);
  EXPECT_EQ(back->children, 1);
  EXPECT_EQ(back->adultMales, 1);
  ASSERT_NE(back->couple[0], nullptr);
  ASSERT_NE(back->couple[1], nullptr);
  EXPECT_EQ(back->couple[0]->Kind()->Sex(), 0);
  EXPECT_EQ(back->couple[1]->Kind()->Sex(), 1);
  EXPECT_EQ(back->GetPartner(back->couple[0]), back->couple[1]);
  EXPECT_EQ(back->couple[0]->GetHome(), back);
  EXPECT_FLOAT_EQ(back->stock[0], 12.0f);
  EXPECT_EQ(back->age, 20);
  EXPECT_FLOAT_EQ(back->decay, hut->decay);
  EXPECT_EQ(Save(loaded, "again.sav"), first);
}

// A record the stream cannot hold is refused with a reason: a resource count
// other than 2, an inhabitant count past what a home holds, a list cut short.
TEST_F(AbodeHomesTest, ABadSavedHomeIsRefused) {
  Town* town = MakeTown(kHere, 0, 5);
  Abode* hut = MakeHut(town, 104);
  hut->AddInhabitant(Person(town, false));
  hut->AddInhabitant(Person(town, true));
  hut->spareWords[0] = 0x5EA1AB0D;  // marks the record: spare word, town, count, list
  hut->stock[0] = 1234.5f;
  const std::string bytes = Save(town, "good.sav");
  const std::string marker("\x0D\xAB\xA1\x5E", 4);
  const std::size_t spare = bytes.find(marker);
  ASSERT_NE(spare, std::string::npos);
  const std::size_t count = spare + 8;
  ASSERT_EQ(bytes[count], 2);
  std::string food(4, '\0');
  const float value = 1234.5f;
  std::memcpy(food.data(), &value, 4);
  const std::size_t kinds = bytes.find(std::string("\x02\x00\x00\x00", 4) + food);
  ASSERT_NE(kinds, std::string::npos);

  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  };
  std::string three = bytes;
  three[kinds] = 3;
  std::string many = bytes;
  many[count] = 0;
  many[count + 1] = 1;  // 256
  const std::string cut = bytes.substr(0, count + 8);  // the count and one villager
  for (const Case& c : {Case{"resource count 3", three, "resource count 3 is not 2"},
                        Case{"256 inhabitants", many, "inhabitant count 256"},
                        Case{"truncated inhabitants", cut, ""}}) {
    SCOPED_TRACE(c.what);
    Write("bad.sav", c.file);
    std::string error;
    EXPECT_EQ(Load("bad.sav", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A building put up in play is joined to its town centre by a footpath; one
// made at the land's set-up (turn 0) is not, and the centre never to itself.
TEST_F(AbodeHomesTest, ABuildingPutUpInPlayGetsAFootpathToTheCentre) {
  constexpr int32_t kCentre = 34;
  GAbodeInfo& record = AbodeInfoTable()[kCentre];
  const auto kept = record.own;
  record.own.SetI32(0, kAbodeKindTownCentre);
  Town* town = MakeTown(kHere, 0);
  data_->gameTurn = 0;
  Abode* centre = CreateAbode(MapCoords::FromCell(100, 100), &record, town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(town->centre, centre);
  Abode* early = MakeHut(town, 110);
  EXPECT_EQ(early->footpathLink, nullptr) << "made at the set-up";
  EXPECT_EQ(centre->footpathLink, nullptr) << "not to itself";
  data_->gameTurn = 5;
  Abode* later = MakeHut(town, 90);
  EXPECT_NE(later->footpathLink, nullptr);
  EXPECT_NE(centre->footpathLink, nullptr);
  EXPECT_EQ(early->footpathLink, nullptr);
  record.own = kept;
}

namespace {

// A hut of a town's set-up: where it stands, the men and women living in it,
// and whether it is built and in good repair.
struct HutPlan {
  uint16_t column;
  int32_t men;
  int32_t women;
  bool unbuilt;
  bool damaged;
};

// The town's free adult places are its homes' free places (a crowded home
// has none).
int32_t FreeAdultPlacesOfHomes(Town* town) {
  int32_t free = 0;
  for (MultiMapFixed* b : town->buildings)
    if (Abode* a = b->AsAbode()) free += std::max(0, a->GetFreeAdultPlaces());
  return free;
}

}  // namespace

// The town's best home for a villager is the home with the highest score for
// it (room left, nearness, the other sex living there), passing over a full,
// damaged or unbuilt one, and none when no home scores above the worth asked;
// a villager joining the town moves into it, and with none is one of the
// town's homeless, in state 129. The town's free places follow every move.
TEST_F(AbodeHomesTest, AVillagerJoiningATownMovesIntoItsBestHomeElseGoesHomeless) {
  SetHut(4, 2, 0.25f);
  struct Case {
    const char* what;
    bool woman;
    std::vector<HutPlan> huts;
    int expected;  // index into huts; -1 homeless
  };
  const Case cases[] = {
      {"the nearer of two empty homes", false, {{130, 0, 0, false, false}, {104, 0, 0, false, false}}, 1},
      {"the emptier home over the nearer", false, {{104, 2, 0, false, false}, {130, 0, 0, false, false}}, 1},
      {"a woman where a man lives", true, {{104, 0, 1, false, false}, {106, 1, 0, false, false}}, 1},
      {"a man where a woman lives", false, {{104, 0, 1, false, false}, {106, 1, 0, false, false}}, 0},
      {"a full home is none", false, {{104, 4, 0, false, false}}, -1},
      {"damaged and unbuilt homes are passed over",
       false,
       {{104, 0, 0, false, true}, {106, 0, 0, true, false}, {150, 0, 0, false, false}},
       2},
      {"only a damaged home", true, {{104, 0, 0, false, true}}, -1},
  };
  int32_t number = 10;
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, 0, number++);
    std::vector<Abode*> huts;
    for (const HutPlan& p : c.huts) {
      Abode* hut = p.unbuilt ? MakeHut(town, p.column, 0.0f, 1) : MakeHut(town, p.column);
      ASSERT_NE(hut, nullptr) << c.what;
      for (int32_t i = 0; i < p.men + p.women; ++i) hut->AddInhabitant(Person(nullptr, i >= p.men));
      if (p.damaged) hut->SetLife(0.5f);
      huts.push_back(hut);
    }
    Villager* v = Person(nullptr, c.woman);
    Abode* best = town->FindBestHome(v, 0.0f);
    EXPECT_EQ(best, c.expected < 0 ? nullptr : huts[static_cast<std::size_t>(c.expected)]) << c.what;
    // A home must beat the worth asked of it.
    if (best != nullptr) EXPECT_EQ(town->FindBestHome(v, best->GetDesirability(v)), nullptr) << c.what;
    ASSERT_EQ(town->AddVillager(v), 1) << c.what;
    EXPECT_EQ(v->town, town) << c.what;
    if (c.expected < 0) {
      EXPECT_EQ(v->GetHome(), nullptr) << c.what;
      EXPECT_TRUE(town->IsHomeless(v)) << c.what;
      EXPECT_EQ(v->stateRecord[0], 129) << c.what;
    } else {
      EXPECT_EQ(v->GetHome(), huts[static_cast<std::size_t>(c.expected)]) << c.what;
      EXPECT_FALSE(town->IsHomeless(v)) << c.what;
    }
    // The people already there kept their homes.
    for (std::size_t i = 0; i < huts.size(); ++i)
      EXPECT_EQ(huts[i]->InhabitantCount(), c.huts[i].men + c.huts[i].women + (static_cast<int>(i) == c.expected))
          << c.what;
    EXPECT_EQ(static_cast<int32_t>(town->stats.freeAdultPlaces), FreeAdultPlacesOfHomes(town)) << c.what;
  }
}

// A villager whose home is in another town leaves it (that town's place
// freed) for the best home of the town it joins.
TEST_F(AbodeHomesTest, AVillagerWithAHomeInAnotherTownLeavesItForTheNewTownsBest) {
  SetHut(4, 2, 0.25f);
  Town* first = MakeTown(kHere, 0, 1);
  Town* second = MakeTown(MapCoords::FromCell(140, 100), 0, 2);
  Abode* old = MakeHut(first, 104);
  Abode* next = MakeHut(second, 140);
  Villager* v = Person(first, false);
  ASSERT_EQ(v->GetHome(), old);
  ASSERT_EQ(first->stats.freeAdultPlaces, 3u);
  ASSERT_EQ(second->AddVillager(v), 1);
  EXPECT_EQ(v->town, second);
  EXPECT_EQ(v->GetHome(), next);
  EXPECT_EQ(old->InhabitantCount(), 0);
  EXPECT_EQ(first->stats.freeAdultPlaces, 4u);
  EXPECT_EQ(second->stats.freeAdultPlaces, 3u);
}

// An uninhabitable town refuses a villager and changes nothing, though it
// has a home free.
TEST_F(AbodeHomesTest, AnUninhabitableTownHousesNobody) {
  SetHut(4, 2, 0.25f);
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, 104);
  town->uninhabitable = 1;
  Villager* v = Person(nullptr, false);
  const uint8_t state = v->stateRecord[0];
  EXPECT_EQ(town->AddVillager(v), 0);
  EXPECT_EQ(v->town, nullptr);
  EXPECT_EQ(v->GetHome(), nullptr);
  EXPECT_EQ(v->stateRecord[0], state);
  EXPECT_EQ(hut->InhabitantCount(), 0);
  EXPECT_EQ(town->stats.freeAdultPlaces, 4u);
  EXPECT_EQ(town->HomelessCount(), 0);
  EXPECT_EQ(town->Population(), 0);
}

// Sent to a full home, a villager moves into its town's best home; with none
// it takes the town's newest building only while a free adult place is left
// somewhere in the town (a damaged home's), and else stays where it is.
TEST_F(AbodeHomesTest, AFullHomeSendsTheVillagerToItsTownsBestHomeOrNowhere) {
  SetHut(1, 0, 0.25f);
  struct Case {
    const char* what;
    bool freeHut;     // a serviceable hut with its place free
    bool damagedHut;  // a damaged hut with its place free, the newest
    int expected;     // 0 the full hut, 1 the free, 2 the damaged; -1 none
  };
  const Case cases[] = {
      {"the free home", true, false, 1},
      {"the damaged home, the town's newest, while it has room", false, true, 2},
      {"no room at all", false, false, -1},
  };
  int32_t number = 20;
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, 0, number++);
    std::vector<Abode*> huts = {MakeHut(town, 104)};
    huts[0]->AddInhabitant(Person(nullptr, false));
    huts.push_back(c.freeHut ? MakeHut(town, 120) : nullptr);
    huts.push_back(c.damagedHut ? MakeHut(town, 110) : nullptr);
    if (huts[2] != nullptr) huts[2]->SetLife(0.5f);
    Villager* v = Person(nullptr, true);
    EXPECT_EQ(v->TryJoinAbode(huts[0]), c.expected >= 0 ? 1 : 0) << c.what;
    if (c.expected < 0) {
      EXPECT_EQ(v->GetHome(), nullptr) << c.what;
      EXPECT_EQ(v->town, nullptr) << c.what;
    } else {
      EXPECT_EQ(v->GetHome(), huts[static_cast<std::size_t>(c.expected)]) << c.what;
    }
    EXPECT_EQ(huts[0]->InhabitantCount(), 1) << c.what;
  }
}

// A homeless villager of a town takes the best of the homes built since, not
// the first; one in a crowded home moves to a home worth more to it.
TEST_F(AbodeHomesTest, TheHomelessAndTheCrowdedMoveIntoTheBestHome) {
  SetHut(2, 0, 0.25f);
  Town* town = MakeTown(kHere, 0);
  Villager* homeless = Person(town, false);
  ASSERT_TRUE(town->IsHomeless(homeless));
  Abode* far = MakeHut(town, 140);
  Abode* near = MakeHut(town, 103);
  ASSERT_TRUE(homeless->MoveIntoFreeHome());
  EXPECT_EQ(homeless->GetHome(), near);
  EXPECT_FALSE(town->IsHomeless(homeless));
  EXPECT_EQ(homeless->stateRecord[0], kVillagerStateRest);

  // Three in a home for two: one of them looks again and finds the far one.
  near->AddInhabitant(Person(nullptr, false));
  Villager* crowded = Person(nullptr, false);
  near->AddInhabitant(crowded);
  ASSERT_EQ(near->GetFreeAdultPlaces(), -1);
  EXPECT_EQ(crowded->FindHome(), 1);
  EXPECT_EQ(crowded->GetHome(), far);
  EXPECT_EQ(near->InhabitantCount(), 2);
  EXPECT_EQ(static_cast<int32_t>(town->stats.freeAdultPlaces), FreeAdultPlacesOfHomes(town));
}
