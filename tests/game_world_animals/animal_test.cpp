#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/animalstates.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_animals/animals_fixture.h"
#include "tests/support/temp_dir.h"

// Every species code makes its class or nothing; an age of 0 is drawn in
// 5..44 for a new flock and 5..24 for an existing one.
TEST_F(AnimalsTest, SpeciesCodesMakeTheirKindsAndAgesAreDrawnInTheirRanges) {
  struct Case {
    int32_t code;
    const char* kind;  // null: nothing is made
  };
  const Case cases[] = {{0, "Animal: Lion"},        {1, "Animal: Tiger"},       {2, "Animal: Wolf"},
                        {3, "Animal: Leopard"},     {4, "Animal: Sheep"},       {5, nullptr},
                        {6, "Animal: Tortoise"},    {7, nullptr},               {8, "Animal: Cow"},
                        {9, "Animal: Horse"},       {10, "Animal: Pig"},        {11, "Animal: Crow"},
                        {12, "Animal: Dove"},       {13, "Animal: Swallow"},    {14, "Animal: Pigeon"},
                        {15, "Animal: Seagull"},    {16, "Animal: Bat"},        {17, nullptr},
                        {18, nullptr},              {19, nullptr},              {20, "Animal: SpellDove"},
                        {21, "Animal: SpellBat"},   {22, "Animal: SpellWolf"},  {23, "Animal: Lion for Puzzle"},
                        {24, "Animal: Sheep for Puzzle"}, {25, "Animal: Wolf for Puzzle"},
                        {26, "Animal: Villager for Puzzle"}, {27, nullptr},     {-1, nullptr}};
  GAnimalInfo& scratch = AnimalInfoTable()[30];
  for (const Case& c : cases) {
    scratch.own.SetI32(0, c.code);
    Animal* a = Animal::CreateOfSpecies(kLand, &scratch, 3);
    if (c.kind == nullptr) {
      EXPECT_EQ(a, nullptr) << c.code;
      EXPECT_EQ(Animal::CreateInFlock(kLand, &scratch, nullptr, nullptr, 3), nullptr) << c.code;
      continue;
    }
    ASSERT_NE(a, nullptr) << c.code;
    EXPECT_STREQ(a->GetDebugName(), c.kind);
    EXPECT_EQ(a->GetAnimState(), kAnimalStateDecide) << "made in state 43, no handler run";
    a->Remove(true);
  }
  scratch.own.SetI32(0, 0);
  EXPECT_EQ(Animal::CreateOfSpecies(kLand, nullptr, 3), nullptr);

  Animal* first = Make(kSheep, kLand, nullptr, 0);
  ASSERT_NE(first, nullptr);
  Flock* herd = first->GetFlock();
  for (int i = 0; i < 200; ++i) {
    Animal* lone = Make(kSheep, kLand, nullptr, 0);
    EXPECT_GE(lone->GetAge(), 5u);
    EXPECT_LE(lone->GetAge(), 44u);
    lone->Remove(true);
    Animal* member = Make(kSheep, kLand, herd, 0);
    EXPECT_GE(member->GetAge(), 5u);
    EXPECT_LE(member->GetAge(), 24u);
    member->Remove(true);
  }
}

// Needs count to their periods and no further; a period of 0 never comes;
// breeding counts only for adults in a flock of two or more below its
// target size; the leader counts the dwell unless a herder holds the flock.
TEST_F(AnimalsTest, NeedsCountToTheirPeriodsAndBreedingNeedsAFlockThatMayGrow) {
  Animal* lone = Make(kSheep, kLand, nullptr, 6);
  for (int i = 0; i < 120; ++i) lone->TickNeeds();
  EXPECT_EQ(lone->breeding, 0) << "a flock of one never breeds";
  EXPECT_EQ(lone->hunger, 100) << "held at the hunger period";
  EXPECT_EQ(lone->sleepiness, 120);
  EXPECT_EQ(lone->GetNeed(), kAnimalNeedHunger);
  lone->hunger = 0;
  EXPECT_EQ(lone->GetNeed(), kAnimalNeedNone);

  Kind(kSheep)->own.SetI32(72, 0);  // never hungry
  Kind(kSheep)->own.SetI32(76, 0);  // never sleepy
  for (int i = 0; i < 300; ++i) lone->TickNeeds();
  EXPECT_EQ(lone->hunger, 0);
  EXPECT_EQ(lone->GetNeed(), kAnimalNeedNone);

  Animal* a = Make(kSheep, MapCoords::FromCell(70, 70), nullptr, 6);
  Flock* herd = a->GetFlock();
  Animal* b = Make(kSheep, MapCoords::FromCell(70, 71), herd, 6);
  Animal* young = Make(kSheep, MapCoords::FromCell(70, 72), herd, 1);
  herd->targetSize = 4;
  herd->dwellCounter = 0;
  for (int i = 0; i < 80; ++i) {
    a->TickNeeds();
    b->TickNeeds();
    young->TickNeeds();
  }
  EXPECT_EQ(a->breeding, 50) << "held at the breed period";
  EXPECT_EQ(young->breeding, 0) << "not grown";
  EXPECT_EQ(a->GetNeed(), kAnimalNeedBreed);
  Living* leader = herd->Leader();
  EXPECT_EQ(herd->dwellCounter, 80u) << "the leader alone counts";
  herd->herder = a == leader ? b : a;
  static_cast<Animal*>(leader)->TickNeeds();
  EXPECT_EQ(herd->dwellCounter, 80u) << "a herder holds the dwell";
  // Grown to its target: the need goes, and the count starts again.
  herd->targetSize = 3;
  EXPECT_EQ(a->GetNeed(), kAnimalNeedNone);
  EXPECT_EQ(a->breeding, 0);
}

// Grown, the scale stays when it is already at least the draw, else it is
// drawn into 0.95..1.05; growing, it moves towards the scale two stages on,
// which is the table's last slot near the end of growth (never past it).
TEST_F(AnimalsTest, GrowthKeepsAGrownScaleOrDrawsNearFullAndStaysInsideTheTable) {
  Animal* old = Make(kSheep, kLand, nullptr, 9);
  old->SetScale(1.2f);
  old->GrowthStep();
  EXPECT_FLOAT_EQ(old->GetScale(), 1.2f);
  for (int i = 0; i < 50; ++i) {
    old->SetScale(0.5f);
    old->GrowthStep();
    EXPECT_GE(old->GetScale(), 0.95f);
    EXPECT_LE(old->GetScale(), 1.05f);
  }
  Kind(kSheep)->own.SetI32(4, 4);  // four stages: age 3 looks five slots on
  Animal* growing = Make(kSheep, kLand, nullptr, 3);
  const float last = animalrecord::StageScale(*Kind(kSheep), 3);
  for (int i = 0; i < 20; ++i) {
    growing->SetScale(0.6f);
    growing->GrowthStep();
    EXPECT_GE(growing->GetScale(), 0.6f);
    EXPECT_LE(growing->GetScale(), 0.6f + 0.75f * (last - 0.6f) + 1e-5f);
  }
}

// The table's invariants: 53 rows, every one with an update; the enter
// check that always allows on exactly 32, 35, 51 and 52; out of flight only
// to the hand, landing or dying; out of the hand only to a throw, landing
// or dying. A state past the table is refused (47) and nothing changes.
TEST_F(AnimalsTest, TheStateTableKeepsItsRulesAndRefusesStatesPastIt) {
  EXPECT_EQ(AnimalStateRowOf(kAnimalStateCount), nullptr);
  EXPECT_EQ(AnimalStateRowOf(-1), nullptr);
  for (int32_t s = 0; s < kAnimalStateCount; ++s) {
    const AnimalStateRow* row = AnimalStateRowOf(s);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->update, nullptr) << s;
    EXPECT_EQ(row->alwaysEnter, s == 32 || s == 35 || s == 51 || s == 52) << s;
  }
  Animal* a = Make(kSheep, kLand);
  a->SetStateByte(1, 31);
  for (int32_t asked : {53, 60, 163, 255}) {
    EXPECT_EQ(a->SetState(asked), kStateEnterFailed) << asked;
    EXPECT_EQ(a->GetAnimState(), kAnimalStateDecide);
    EXPECT_EQ(a->stateRecord[1], 31);
  }
  struct Leave {
    int32_t from;
    int32_t to;
    bool allowed;
  };
  const Leave leaves[] = {{10, 24, true},  {10, 11, true},  {10, 13, true}, {10, 17, true},
                          {10, 31, false}, {10, 18, false}, {24, 10, true}, {24, 11, true},
                          {24, 16, true},  {24, 31, false}, {24, 43, false}, {11, 48, true},
                          {43, 31, true}};
  for (const Leave& l : leaves) {
    a->SetStateByte(0, static_cast<uint8_t>(l.from));
    EXPECT_EQ(a->SetState(l.to) == 1, l.allowed) << l.from << " -> " << l.to;
    EXPECT_EQ(a->GetAnimState(), l.allowed ? l.to : l.from) << l.from << " -> " << l.to;
  }
  // A moving state's effective state is the one queued for its end.
  a->SetStateByte(0, 42);
  ASSERT_EQ(a->SetMovingState(2, 31), 1);
  EXPECT_EQ(a->GetAnimState(), 2);
  EXPECT_EQ(a->GetEffectiveState(), 31);
  EXPECT_EQ(a->SetMovingState(2, 99), kStateEnterFailed);
}

// Taken by the hand, an animal leaves its herd into a flock of its own and
// is held (24); an emptied herd goes, unless a script holds it.
TEST_F(AnimalsTest, APickedUpAnimalLeavesItsHerdIntoAFlockOfItsOwn) {
  Animal* a = Make(kSheep, kLand);
  Flock* herd = a->GetFlock();
  Animal* b = Make(kSheep, kLand, herd);
  ASSERT_EQ(herd->MemberCount(), 2);
  b->PickedUp(nullptr);
  EXPECT_EQ(b->GetAnimState(), kAnimalStateInHand);
  ASSERT_NE(b->GetFlock(), nullptr);
  EXPECT_NE(b->GetFlock(), herd);
  EXPECT_EQ(herd->MemberCount(), 1);
  herd->SetScripted(true);
  a->PickedUp(nullptr);
  EXPECT_EQ(herd->MemberCount(), 0);
  EXPECT_EQ(herd->flags & kThingRemoved, 0) << "the script still names it";
  Flock* own = b->GetFlock();
  b->SetStateByte(0, 43);
  b->PickedUp(nullptr);
  EXPECT_NE(own->flags & kThingRemoved, 0) << "emptied, it goes";
  Kind(kSheep)->own.SetI32(88, 0);
  EXPECT_EQ(a->CanBePickedUp(nullptr), 0) << "the record forbids it";
}

namespace {

class AnimalSaveTest : public AnimalsTest {
 protected:
  void SetUp() override {
    AnimalsTest::SetUp();
    RegisterInfo(Kind(kSheep));
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    AnimalsTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(Animal* a, const char* name) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      // As a list saves it: a reference, so the flock's names it back.
      file.WriteThingRef(a);
      EXPECT_NE(GameOSFile::writeOk, 0);
      file.Close();
    }
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& bytes, const char* name) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Animal* Load(const char* name, std::string* error) {
    GameOSFile file;
    EXPECT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    GameThing* read = file.ReadThingRef();
    *error = file.LastError();
    if (read == nullptr || GameOSFile::readOk == 0) {
      // A refused record's things go (the flocks after the animals that leave them).
      std::vector<GameThing*> flocks;
      for (GameThing* t : file.loaded)
        if (dynamic_cast<Flock*>(t) != nullptr) flocks.push_back(t);
      for (GameThing* t : file.loaded)
        if (std::find(flocks.begin(), flocks.end(), t) == flocks.end()) delete t;
      for (GameThing* t : flocks) delete t;
      return nullptr;
    }
    for (GameThing* t : file.loaded) t->AfterLoad();
    return dynamic_cast<Animal*>(read);
  }
  testsupport::TempDir tmp_{"veldmark-animals"};
};

}  // namespace

// Saved and loaded, an animal keeps its counters, places, mood and roll and
// its flock (saved with it) and the hunt's start. Saving again
// writes the same bytes. A state byte past the table refuses the record.
TEST_F(AnimalSaveTest, AnAnimalRoundTripsAndAStateOutsideTheTableRefusesTheRecord) {
  Animal* a = Make(kSheep, kLand);
  a->hunger = 17;
  a->sleepiness = 23;
  a->breeding = 5;
  a->groundRating = 100;
  a->foodPlace = MapCoords::FromCell(61, 62);
  a->sleepX = 60;
  a->sleepZ = 61;
  a->destinationX = 3;
  a->destinationZ = -4;
  a->mood = kAnimalMoodSacrificed;
  a->bodyRoll.SetTarget(0.5f, 0.0f, 2.0f);
  a->bodyRoll.Update(0.5f);
  a->huntStart = 999;
  a->GetFlock()->targetSize = 7;
  a->GetFlock()->dwellCounter = 12;
  a->SetStateByte(0, 42);
  a->SetStateByte(1, 31);
  a->stateRecord[2] = 48;
  a->stateRecord[4] = 0x5A;
  a->stateRecord[5] = 0x4D;
  const std::string bytes = Save(a, "good.sav");
  std::string error;
  Animal* loaded = Load("good.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->hunger, 17);
  EXPECT_EQ(loaded->sleepiness, 23);
  EXPECT_EQ(loaded->breeding, 5);
  EXPECT_EQ(loaded->foodPlace.x, a->foodPlace.x);
  EXPECT_EQ(loaded->sleepZ, 61);
  EXPECT_EQ(loaded->destinationZ, -4);
  EXPECT_EQ(loaded->mood, kAnimalMoodSacrificed);
  EXPECT_FLOAT_EQ(loaded->bodyRoll.value, a->bodyRoll.value);
  EXPECT_FLOAT_EQ(loaded->bodyRoll.elapsed, 0.5f);
  EXPECT_EQ(loaded->huntStart, 999);
  ASSERT_NE(loaded->GetFlock(), nullptr);
  EXPECT_EQ(loaded->GetFlock()->Leader(), loaded);
  EXPECT_EQ(loaded->GetFlock()->targetSize, 7u);
  EXPECT_EQ(loaded->GetFlock()->dwellCounter, 12u);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);

  const char pattern[] = {42, 31, 48, 0, 0x5A, 0x4D};
  const std::size_t at = bytes.find(std::string(pattern, sizeof pattern));
  ASSERT_NE(at, std::string::npos);
  for (std::size_t layer : {0u, 1u, 2u}) {
    std::string bad = bytes;
    bad[at + layer] = static_cast<char>(53);
    Write(bad, "bad.sav");
    EXPECT_EQ(Load("bad.sav", &error), nullptr) << layer;
    EXPECT_NE(error.find("state 53 is outside the animal state table"), std::string::npos) << error;
  }
}

// A summoned wolf keeps its home, corridor and fade through a save; saving
// again writes the same bytes.
TEST_F(AnimalSaveTest, ASummonedWolfKeepsItsCorridorAndFade) {
  constexpr int32_t kSpellWolf = 22;
  FillKind(kSpellWolf, kSpellWolf, 1, 1500, 0, 0, 12);
  RegisterInfo(Kind(kSpellWolf));
  auto* wolf = dynamic_cast<SpellWolf*>(Make(kSpellWolf, kLand, nullptr, 0));
  ASSERT_NE(wolf, nullptr);
  wolf->SetCorridor(kLand, MapCoords::FromCell(60, 90), 12.5f);
  wolf->StartFading(2.0f);
  wolf->UpdateFade();
  const std::string bytes = Save(wolf, "wolf.sav");
  std::string error;
  auto* loaded = dynamic_cast<SpellWolf*>(Load("wolf.sav", &error));
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->home.z, wolf->home.z);
  EXPECT_FLOAT_EQ(loaded->normalX, wolf->normalX);
  EXPECT_FLOAT_EQ(loaded->normalZ, wolf->normalZ);
  EXPECT_FLOAT_EQ(loaded->offset, wolf->offset);
  EXPECT_FLOAT_EQ(loaded->halfWidth, 12.5f);
  EXPECT_FLOAT_EQ(loaded->fade.value, wolf->fade.value);
  EXPECT_FLOAT_EQ(loaded->fade.target, 0.0f);
  EXPECT_EQ(Save(loaded, "wolf-again.sav"), bytes);
  std::memset(AnimalInfoTable()[kSpellWolf].own.bytes, 0, sizeof AnimalInfoTable()[kSpellWolf].own.bytes);
}
