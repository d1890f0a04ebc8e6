// Special villagers: the table of entries built from contacts and the fixed
// entries (0, 10 and 60 contacts, a long name, more contacts than the table
// holds), the network game's count, the choice and its use counts, the age
// rule, and the saved record.
#include "game/world/people/specialvillager.h"

#include <string>
#include <vector>

#include "game/core/kernel/inforegistry.h"
#include "game/core/state/standins/gameworldstandin.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Entry i gets age 20 + i and sex i % 2, and the tests lean on both: entry 6 is 26 years old and
// of sex 0, entry 31 is of sex 1, and each sex has 24 of the 48 entries.
std::vector<SpecialVillagerEntry> Fixed() {
  std::vector<SpecialVillagerEntry> fixed(SpecialVillagerTable::kFixedEntries);
  for (int32_t i = 0; i < SpecialVillagerTable::kFixedEntries; ++i) {
    std::snprintf(fixed[static_cast<size_t>(i)].name, sizeof fixed[0].name, "Fixed %02d", i);
    fixed[static_cast<size_t>(i)].age = 20 + i;
    fixed[static_cast<size_t>(i)].sex = i % 2;
  }
  return fixed;
}

// Every name made here is non-empty, so Build gives each of them an entry until the table is full;
// blank names are tested separately.
std::vector<std::string> Contacts(int32_t n) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i) out.push_back("Contact " + std::to_string(i));
  return out;
}

TEST(SpecialVillagerTableTest, ContactsComeFirstThenFixedEntriesUpToFortyEight) {
  struct Case {
    int32_t contacts;
    int32_t count;
    int32_t firstFixedAt;  // -1: no fixed entry
  };
  // Fixed entries only fill the table up to 48: 10 contacts leave room for 38 of them, 47 for one
  // and 48 for none. From there the contacts alone set the size, up to the table's 148.
  const Case cases[] = {{0, 48, 0}, {10, 48, 10}, {47, 48, 47}, {48, 48, -1}, {60, 60, -1}, {148, 148, -1}};
  const std::vector<SpecialVillagerEntry> fixed = Fixed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contacts);
    // Each case builds a fresh table, so nothing left from a larger build can satisfy the checks.
    auto table = std::make_unique<SpecialVillagerTable>();
    table->Build(Contacts(c.contacts), fixed.data(), static_cast<int32_t>(fixed.size()));
    ASSERT_EQ(table->size(), c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      const SpecialVillagerEntry* e = table->Entry(i);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->inUse, 0);
      // When the contacts reach 48 or more this holds for every i, so a firstFixedAt of -1 is
      // never used as an offset below.
      if (i < c.contacts) {
        EXPECT_EQ(std::string(e->name), "Contact " + std::to_string(i));
        EXPECT_EQ(e->sex, i % 2);
        EXPECT_EQ(e->category, 0);
        // A contact supplies no age, so only the range that Build must keep to is checked.
        EXPECT_GE(e->age, 11);
        EXPECT_LE(e->age, 50);
        EXPECT_EQ(e->spare[1], -1);
      } else {
        // Fixed entries 0, 1, 2, ... after the contacts.
        EXPECT_EQ(std::string(e->name), fixed[static_cast<size_t>(i - c.firstFixedAt)].name);
      }
    }
    // The index one past the last entry answers null; with 148 contacts that index is also the
    // table's capacity.
    EXPECT_EQ(table->Entry(c.count), nullptr);
  }
}

// The same table is built four times, so each Build must also replace what the one before it left:
// the size goes from 148 down to 48 with the blank names.
TEST(SpecialVillagerTableTest, TheTableIsBoundedAndNamesAreCut) {
  const std::vector<SpecialVillagerEntry> fixed = Fixed();
  auto table = std::make_unique<SpecialVillagerTable>();
  // More contacts than the table holds: the first 148 are read.
  table->Build(Contacts(300), fixed.data(), static_cast<int32_t>(fixed.size()));
  EXPECT_EQ(table->size(), SpecialVillagerTable::kCapacity);
  EXPECT_STREQ(table->Entry(147)->name, "Contact 147");
  // Unnamed contacts take no entry; every copied entry is a fixed one that
  // exists, inside the table.
  std::vector<std::string> blanks(148);
  table->Build(blanks, fixed.data(), static_cast<int32_t>(fixed.size()));
  EXPECT_EQ(table->size(), 48);
  // Blank names shift nothing, so the fixed entries start at index 0 and the last of them stands
  // at 47.
  EXPECT_STREQ(table->Entry(47)->name, "Fixed 47");
  // A name of 60 characters keeps its first 47.
  table->Build({std::string(60, 'x')}, fixed.data(), static_cast<int32_t>(fixed.size()));
  EXPECT_EQ(std::string(table->Entry(0)->name), std::string(47, 'x'));
  // The network game's count is 48 whatever the table holds.
  table->Build(Contacts(60), fixed.data(), static_cast<int32_t>(fixed.size()));
  EXPECT_EQ(table->Count(true), 48);
  EXPECT_EQ(table->Count(false), 60);
}

class SpecialVillagerTest : public PeopleTest {
 protected:
  // With no contacts the table holds the fixed entries alone, so in the tests below an entry's
  // index is also its number in Fixed(): entry 12 is "Fixed 12".
  void SetUp() override {
    PeopleTest::SetUp();
    const std::vector<SpecialVillagerEntry> fixed = Fixed();
    people_.specials.Build({}, fixed.data(), static_cast<int32_t>(fixed.size()));
    RegisterInfo(&VillagerInfoTable()[kFarmer]);
    RegisterWorldSaveClasses();
  }
  // The info registry is emptied before the base fixture is torn down, so the farmer's
  // registration does not reach the next test.
  void TearDown() override {
    ClearInfoRegistry();
    PeopleTest::TearDown();
  }
  // An entry of -1 lets Create choose a free entry of the farmer's sex, 0. An entry given by index
  // is not matched on sex: entry 5 is of sex 1 and the farmer still gets it. The result can be
  // null, so callers check it first.
  SpecialVillager* MakeSpecial(uint32_t age, int32_t entry = -1) {
    return SpecialVillager::Create(MapCoords::FromCell(100, 100), &VillagerInfoTable()[kFarmer], age, 0, entry);
  }
  testsupport::TempDir tmp_;
};

// Choose takes the sex, with -1 for either, and a category, with 0 for no preference. It answers
// an index, or -1 when no entry fits.
TEST_F(SpecialVillagerTest, TheChoiceMatchesSexAndTakesOnlyFreeEntries) {
  SpecialVillagerTable& table = people_.specials;
  for (int i = 0; i < 20; ++i) {
    const int32_t e = table.Choose(1, 0, false);
    ASSERT_GE(e, 0);
    EXPECT_EQ(table.Entry(e)->sex, 1);
  }
  // With every entry taken and then one freed, the answer no longer depends on which entry is
  // picked, so exact indices can be expected.
  for (int32_t i = 0; i < table.size(); ++i) table.Entry(i)->inUse = 1;
  EXPECT_EQ(table.Choose(-1, 0, false), -1);
  table.Entry(31)->inUse = 0;
  EXPECT_EQ(table.Choose(-1, 0, false), 31);
  EXPECT_EQ(table.Choose(0, 0, false), -1) << "entry 31 is of sex 1";
  // A category asked for skips entries of another non-zero category.
  table.Entry(31)->category = 2;
  EXPECT_EQ(table.Choose(-1, 3, false), -1);
  // Entry 31 is found again although it was chosen before: Choose only answers an index and leaves
  // inUse as it is.
  EXPECT_EQ(table.Choose(-1, 2, false), 31);
  table.ClearUse();
  EXPECT_GE(table.Choose(-1, 0, false), 0);
}

TEST_F(SpecialVillagerTest, ANewbornKeepsAgeOneAndAnyOtherTakesTheEntrysAge) {
  SpecialVillager* newborn = MakeSpecial(1, 5);
  ASSERT_NE(newborn, nullptr);
  // Entry 5 has age 25, so an age of 1 shows that the entry did not replace it.
  EXPECT_EQ(newborn->GetAge(), 1u);
  EXPECT_STREQ(newborn->GetSpecialName(), "Fixed 05");
  SpecialVillager* grown = MakeSpecial(40, 6);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->GetAge(), 26u);  // the entry's 26, not 40
  EXPECT_TRUE(grown->IsNameShowable());
  // Setting bit 0x40 alone is enough to hide the name; the other flags keep their values.
  grown->flags = static_cast<uint8_t>(grown->flags | 0x40);
  EXPECT_FALSE(grown->IsNameShowable());
}

TEST_F(SpecialVillagerTest, AnEntryIsTakenWhileItsVillagerLivesAndFreeAfter) {
  SpecialVillager* v = MakeSpecial(30);
  ASSERT_NE(v, nullptr);
  const int32_t e = v->EntryIndex();
  EXPECT_EQ(people_.specials.Entry(e)->inUse, 1);
  // Every other entry of the farmer's sex (0: half the table) can still be
  // chosen, this one never.
  for (int32_t i = 0; i < 23; ++i) {
    SpecialVillager* other = MakeSpecial(30);
    ASSERT_NE(other, nullptr) << i;
    EXPECT_NE(other->EntryIndex(), e);
  }
  EXPECT_EQ(MakeSpecial(30), nullptr) << "every entry is in use";
  v->Remove(true);
  EXPECT_EQ(people_.specials.Entry(e)->inUse, 0);
  // The entry just given back is the only free one of sex 0, so the choice has to fall on it
  // again.
  SpecialVillager* again = MakeSpecial(30);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->EntryIndex(), e);
}

TEST_F(SpecialVillagerTest, NoSpecialVillagerInANetworkGame) {
  struct Network : public GameWorldStandIn {
    bool NetworkGame() override { return true; }
  } network;
  testsupport::Providers<GameWorld> installed(&network);
  EXPECT_EQ(MakeSpecial(30), nullptr);
  // Asking for an entry by index does not get round the rule.
  EXPECT_EQ(MakeSpecial(30, 3), nullptr);
  // The plain villager's factory then makes plain villagers only.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(dynamic_cast<SpecialVillager*>(Make(MapCoords::FromCell(90, 90))), nullptr);
}

TEST_F(SpecialVillagerTest, ThePlainFactoryMakesSomeSpecialVillagers) {
  int32_t special = 0;
  for (int i = 0; i < 40; ++i)
    if (dynamic_cast<SpecialVillager*>(Make(MapCoords::FromCell(90, 90))) != nullptr) ++special;
  // How many come out special is left open; the test asks only that some do and some do not.
  EXPECT_GT(special, 0);
  EXPECT_LT(special, 40);
}

TEST_F(SpecialVillagerTest, TheRecordLoadsBackToTheSameBytesAndABadEntryIsRefused) {
  SpecialVillager* v = MakeSpecial(30, 12);
  ASSERT_NE(v, nullptr);
  const std::vector<char> bytes = testsupport::SavedRecord(v, tmp_, "special.sav");
  auto* loaded = new (__FILE__, __LINE__) SpecialVillager();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, tmp_, &error)) << error;
  EXPECT_EQ(loaded->EntryIndex(), 12);
  EXPECT_STREQ(loaded->GetSpecialName(), "Fixed 12");
  // The use count is checked only after this step, which follows the load as it does in a game:
  // the entry then counts both the first villager and the reloaded one.
  loaded->AfterLoad();
  // The reloaded villager counts against its entry like the first.
  EXPECT_EQ(people_.specials.Entry(12)->inUse, 2);
  EXPECT_EQ(testsupport::SavedRecord(loaded, tmp_, "again.sav"), bytes);
  // Removal takes off one use and does not clear the count, so the entry stays taken by the first
  // villager.
  loaded->Remove(true);
  EXPECT_EQ(people_.specials.Entry(12)->inUse, 1);

  std::vector<char> badEntry = bytes;
  // The table holds 48 entries here, so 48 is the first index outside it.
  const int32_t outside = 48;
  std::memcpy(badEntry.data() + bytes.size() - 4, &outside, 4);  // the entry index is the record's last field
  // Two bytes short, the record breaks off in the middle of the four-byte entry index.
  const std::vector<char> truncated(bytes.begin(), bytes.end() - 2);
  // The cast gives both pointers the same type, which the braced list needs to compile.
  for (const std::vector<char>* c : {&truncated, const_cast<const std::vector<char>*>(&badEntry)}) {
    auto* into = new (__FILE__, __LINE__) SpecialVillager();
    EXPECT_FALSE(testsupport::LoadedRecord(*c, into, tmp_, &error));
    EXPECT_FALSE(error.empty());
    into->Remove(true);
  }
  // Neither the refused loads nor the removal of their villagers may change the use of entry 12,
  // which the first villager still holds.
  EXPECT_EQ(people_.specials.Entry(12)->inUse, 1);
}

}  // namespace
