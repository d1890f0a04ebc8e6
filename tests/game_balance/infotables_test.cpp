// The compiled balance tables: a clean build of the default sources, the
// second start from "info.dat", the rebuild rule, and the faults that must
// never cost the game its tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "balance_root.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/infotables.h"
#include "game/core/balance/infotext.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gameheap.h"
#include "twfile/tw_file.h"
#include "tests/support/game_heap.h"

namespace {

using balancetest::BalanceRoot;

class InfoTablesTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    ResetInfoTables();
  }
  void TearDown() override {
    ResetInfoTables();
  }

  // A new run: the tables as constructed, then the loader.
  InfoTablesResult Start(CreatureBalanceSteps* creatureSteps = nullptr) {
    ResetInfoTables();
    return LoadInfoTablesFrom(root.Root(), nullptr, false, creatureSteps);
  }

  // The "Info" segment of the compiled file; empty when it cannot be read.
  std::vector<uint8_t> Segment(const std::string& name = "info.dat") {
    TWFile file;
    std::vector<uint8_t> bytes;
    if (file.SetName(root.Script(name).string().c_str()) != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) {
      return bytes;
    }
    EXPECT_EQ(file.GetDirectoryCount(), 1u);
    bytes.resize(file.GetSegmentSize(kInfoSegmentName));
    if (!bytes.empty()) {
      EXPECT_EQ(file.GetSegmentData(kInfoSegmentName, bytes.data(), static_cast<uint32_t>(bytes.size()), 0), TW_OK);
    }
    file.Close();
    return bytes;
  }

  bool Has(const std::string& name) { return std::filesystem::exists(root.Script(name)); }

  static std::string AllErrors(const InfoTablesResult& result) {
    std::string all;
    for (const std::string& e : result.errors) all += e + "\n";
    return all;
  }

  BalanceRoot root;
};

// The creature module's steps: each must find its section filled and the next one not yet.
int g_balanceSteps = 0;
int g_desireSteps = 0;
void AfterBalance() {
  ++g_balanceSteps;
  EXPECT_GE(InfoPosition(&DifferentCreatureInfoTable()[kDifferentCreatureInfoCount - 1]), 0);
  EXPECT_EQ(InfoPosition(&CreatureDesireForTypeTable()[0]), -1);
}
void AfterDesireActions() {
  ++g_desireSteps;
  EXPECT_GE(InfoPosition(&CreatureDesireActionTable()[kCreatureDesireActionCount - 1]), 0);
  EXPECT_EQ(InfoPosition(&CreatureCompassionForTownActionTable()[0]), -1);
}

struct CreatureSteps final : CreatureBalanceSteps {
  void AfterCreatureBalance() override { AfterBalance(); }
  void AfterDesireActions() override { ::AfterDesireActions(); }
};

TEST_F(InfoTablesTest, CleanBuildThenSecondStartGiveTheSameRecords) {
  CreatureSteps steps;
  InfoTablesResult first = Start(&steps);
  ASSERT_TRUE(first.Ok()) << AllErrors(first);
  EXPECT_TRUE(first.rebuilt);
  EXPECT_TRUE(first.written);
  EXPECT_TRUE(Has("info.dat"));
  EXPECT_FALSE(Has("info.tmp"));
  EXPECT_EQ(first.registered, kInfoRecordCount);

  // One segment of exactly the tables' size, holding every record image in order.
  std::vector<uint8_t> segment = Segment();
  ASSERT_EQ(segment.size(), kInfoSegmentBytes);
  EXPECT_EQ(std::filesystem::file_size(root.Script("info.dat")), 582946u);
  std::vector<uint8_t> dump = DumpInfoRecords();
  ASSERT_EQ(dump.size(), segment.size());

  // Registry order: the last tooltip is position 0, the first general magic record 2,662.
  EXPECT_EQ(InfoPosition(&ToolTipsInfoTable()[kToolTipsInfoCount - 1]), 0);
  EXPECT_EQ(InfoPosition(GetMagicInfo(0)), kInfoRecordCount - 1);

  // The second start reads the compiled file and fills identical records.
  InfoTablesResult second = Start(&steps);
  ASSERT_TRUE(second.Ok()) << AllErrors(second);
  EXPECT_FALSE(second.rebuilt);
  EXPECT_EQ(second.registered, kInfoRecordCount);
  EXPECT_EQ(DumpInfoRecords(), dump);
  EXPECT_EQ(InfoPosition(&ToolTipsInfoTable()[kToolTipsInfoCount - 1]), 0);
  EXPECT_EQ(InfoPosition(GetMagicInfo(0)), kInfoRecordCount - 1);
  EXPECT_EQ(g_balanceSteps, 2);
  EXPECT_EQ(g_desireSteps, 2);
}

TEST_F(InfoTablesTest, EverySectionOfTheSourcesIsFoundAndTheRecordsMeanWhatTheyName) {
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  for (const char* source : kInfoSources) loader.ReadFile((root.Root() + "\\" + source).c_str());
  EXPECT_EQ(loader.ErrorCount(), 0);
  int32_t records = 0;
  for (int32_t s = 0; s < kInfoSectionCount; ++s) {
    const char* name = InfoSectionName(s);
    ASSERT_NE(loader.FindSection(name), nullptr) << name;
    EXPECT_NE(loader.GetEntry(name, InfoSectionRecords(s) - 1), nullptr) << name;
    records += InfoSectionRecords(s);
  }
  EXPECT_EQ(records, kInfoRecordCount);
  ASSERT_TRUE(Start().Ok());

  // Every magic type has a record of its own type number.
  for (int32_t type = 0; type < kMagicTypeCount; ++type) {
    ASSERT_NE(GetMagicInfo(type), nullptr) << type;
    EXPECT_EQ(GetMagicInfo(type)->MagicType(), type);
  }
  EXPECT_NE(dynamic_cast<GMagicHealInfo*>(GetMagicInfo(11)), nullptr);
  EXPECT_NE(dynamic_cast<GMagicCreatureSpellInfo*>(GetMagicInfo(41)), nullptr);

  // Tribe rows carry their kind; abodes their tribe-stripped name and kind.
  for (int32_t kind = 0; kind < kTribeCount; ++kind) EXPECT_EQ(TribeInfoTable()[kind].TribeKindValue(), kind);
  EXPECT_STREQ(AbodeInfoTable()[0].AbodeName(), "TOWN_CENTRE");
  EXPECT_EQ(AbodeInfoTable()[0].AbodeKind(), 1028);
  EXPECT_STREQ(AbodeInfoTable()[0].GetName(), "CELTIC_TOWN_CENTRE");
  EXPECT_EQ(DefaultObjectInfo()->ObjectType(), kDefaultObjectType);

  // What the things' queries read of their kinds: trees burn and give wood,
  // rocks knock like stone and feel no heat, a stone building does not burn,
  // livings react in full, markers take no harm.
  GTreeInfo& oak = TreeInfoTable()[0];
  EXPECT_STREQ(oak.GetName(), "OAK");
  EXPECT_GT(oak.IgnitionTemperature(), 24.7f);
  EXPECT_EQ(oak.EffectFactor(0), 1.0f);
  EXPECT_EQ(oak.ResourceKind(), 2);
  EXPECT_GT(oak.MassFactor(), 0.0f);
  EXPECT_GT(oak.ValueFactor(), 0.0f);
  EXPECT_EQ(oak.EffectScale(), 1.0f);
  EXPECT_EQ(oak.InfoCount(), 1);
  GSingleMapFixedInfo& rock = SingleMapFixedInfoTable()[0];
  EXPECT_STREQ(rock.GetName(), "ROCK");
  EXPECT_EQ(rock.ImpactMaterial(), 7);
  EXPECT_EQ(rock.IgnitionTemperature(), 0.0f);
  EXPECT_EQ(rock.EffectFactor(0), 0.0f);
  EXPECT_EQ(rock.EffectFactor(1), 1.0f);
  const GAbodeInfo& graveyard = AbodeInfoTable()[7];
  EXPECT_STREQ(graveyard.AbodeName(), "GRAVEYARD");
  EXPECT_EQ(graveyard.IgnitionTemperature(), 0.0f);
  EXPECT_GT(AbodeInfoTable()[1].IgnitionTemperature(), 0.0f);  // a hut burns
  EXPECT_EQ(VillagerInfoTable()[0].ReactionFactor(), 1.0f);
  EXPECT_NE(VillagerInfoTable()[0].InfoMask() & 8, 0);
  EXPECT_EQ(ScriptHighlightInfoTable()[0].EffectFactor(1), 0.0f);

  // The single records of the sound and the help, field by field: the
  // towns' music ranges past the ambient map's ten values, the help's range,
  // transition and reading times.
  EXPECT_EQ(SoundInfoTable()[0].Value(3), 150.0f);
  EXPECT_EQ(SoundInfoTable()[0].TownMusicRange(), 400.0f);
  EXPECT_EQ(SoundInfoTable()[0].TownMusicNear(), 200.0f);
  EXPECT_EQ(HelpSystemInfoTable()[0].HelpRange(), 300.0f);
  EXPECT_EQ(HelpSystemInfoTable()[0].WidescreenTransitionTime(), 1.0f);
  EXPECT_EQ(HelpSystemInfoTable()[0].BaseReadingTime(), 10);
  EXPECT_EQ(HelpSystemInfoTable()[0].ReadingTimePerLetter(), 1);

  // The player record: the alignment's scale and the worth of each death
  // reason are read from the columns of those names.
  const LoaderSection* players = loader.FindSection("DETAIL_PLAYER_INFO");
  ASSERT_NE(players, nullptr);
  const auto column = [players](const char* name) {
    for (const auto& field : players->fields)
      if (field->name == name && !field->values.empty()) {
        float v = 0.0f;
        std::memcpy(&v, &field->values[0].number, sizeof v);
        return v;
      }
    ADD_FAILURE() << "no column " << name;
    return 0.0f;
  };
  const GPlayerInfo& player = PlayerInfoTable()[0];
  EXPECT_EQ(player.AlignmentScale(), column("AlignmentScale"));
  const char* const deaths[] = {"DeathNone",  "DeathStarving", "DeathSpell",   "DeathAnimal",
                                "DeathChant", "DeathThrown",   "DeathDrowned", "DeathSacrifice"};
  for (int32_t r = 0; r < kDeathReasonCount; ++r) EXPECT_EQ(player.DeathAmount(r), column(deaths[r])) << deaths[r];
  // One turn's deeds are clamped to one before the scale: a scale above a
  // tenth would carry a god across its whole range in two seconds of play.
  EXPECT_GT(player.AlignmentScale(), 0.0f);
  EXPECT_LE(player.AlignmentScale(), 0.1f);

  // Each magic type named by a spell seed points back at the first such seed.
  for (int32_t type = 1; type < kMagicTypeCount; ++type) {
    for (int32_t seed = 0; seed < kSpellSeedInfoCount; ++seed) {
      const GSpellSeedInfo& s = SpellSeedInfoTable()[seed];
      int slot = -1;
      for (int k = 0; k < 3 && slot < 0; ++k) slot = s.PowerUpMagicType(k) == type ? k : -1;
      if (s.MainMagicType() != type && slot < 0) continue;
      EXPECT_EQ(GetMagicInfo(type)->SpellSeedIndex(), seed) << type;
      if (s.MainMagicType() != type) {
        EXPECT_EQ(GetMagicInfo(type)->PowerUpSlot(), slot);
        EXPECT_EQ(GetMagicInfo(type)->PowerUpValue(), s.PowerUpValue(slot));
      }
      break;
    }
  }
}

TEST_F(InfoTablesTest, OnlyANewerSourceOfTheListForcesARebuild) {
  ASSERT_TRUE(Start().Ok());
  root.SetAge("info.dat", -600);
  EXPECT_FALSE(Start().rebuilt);

  // A newer file that matches the search but is not a source changes nothing.
  root.Write("InfoExtra.txt", "// not a source\r\n");
  root.SetAge("InfoExtra.txt", 0);
  EXPECT_FALSE(Start().rebuilt);

  // An equal stamp is not newer.
  root.SetAge("Info3.txt", -600);
  root.SetAge("info.dat", -600);
  EXPECT_FALSE(Start().rebuilt);

  root.SetAge("Info3.txt", 0);
  InfoTablesResult touched = Start();
  EXPECT_TRUE(touched.rebuilt);
  EXPECT_TRUE(touched.Ok()) << AllErrors(touched);

  // "Balance.cpp" beside the scripts folder counts too.
  root.SetAge("info.dat", -600);
  std::ofstream(std::filesystem::path(root.Root()) / "Balance.cpp") << "//\n";
  EXPECT_TRUE(Start().rebuilt);
}

TEST_F(InfoTablesTest, ADamagedCompiledFileIsRebuilt) {
  ASSERT_TRUE(Start().Ok());
  std::vector<uint8_t> good = DumpInfoRecords();
  {
    TWFile file;
    ASSERT_EQ(file.SetName(root.Script("info.dat").string().c_str()), TW_OK);
    ASSERT_EQ(file.Open(TW_FILE_NEW), TW_OK);
    ASSERT_EQ(file.OpenSegment(kInfoSegmentName), TW_OK);
    ASSERT_EQ(file.WriteSegmentData(good.data(), 1000), TW_OK);
    file.Close();
  }
  root.SetAge("info.dat", 60);
  InfoTablesResult result = Start();
  EXPECT_TRUE(result.rebuilt);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(DumpInfoRecords(), good);
}

TEST_F(InfoTablesTest, ATruncatedCompiledFileIsCompiledAfreshAndReplaced) {
  ASSERT_TRUE(Start().Ok());
  const std::vector<uint8_t> good = DumpInfoRecords();
  // The file cut short inside its segment: the header still names the full size.
  const auto full = std::filesystem::file_size(root.Script("info.dat"));
  for (std::uintmax_t keep : {full - 1, full / 2, std::uintmax_t{64}}) {
    std::filesystem::resize_file(root.Script("info.dat"), keep);
    root.SetAge("info.dat", 60);  // newer than the sources: only the failed read calls for the compile
    InfoTablesResult result = Start();
    EXPECT_TRUE(result.rebuilt) << keep;
    EXPECT_TRUE(result.Ok()) << keep << "\n" << AllErrors(result);
    EXPECT_TRUE(result.written) << keep;
    EXPECT_EQ(std::filesystem::file_size(root.Script("info.dat")), full) << keep;
    EXPECT_EQ(DumpInfoRecords(), good) << keep;
  }
  // And the next start reads it again without compiling.
  root.SetAge("info.dat", 60);
  EXPECT_FALSE(Start().rebuilt);
}

TEST_F(InfoTablesTest, ABadLineKeepsThePreviousFileAndNamesTheLine) {
  ASSERT_TRUE(Start().Ok());
  std::vector<uint8_t> good = DumpInfoRecords();
  std::vector<uint8_t> goodFile = Segment();

  root.SetAge("info.dat", -600);
  // A data line ahead of any section, on line 2 of Info3.txt.
  std::string text = root.Read("Info3.txt");
  size_t secondLine = text.find("\r\n") + 2;
  text.insert(secondLine, "STRAY\t1\t2\r\n");
  root.Write("Info3.txt", text);

  InfoTablesResult result = Start();
  EXPECT_TRUE(result.rebuilt);
  ASSERT_EQ(result.errors.size(), 1u) << AllErrors(result);
  EXPECT_NE(result.errors[0].find("Info3.txt(2)"), std::string::npos) << result.errors[0];
  EXPECT_TRUE(result.usedPrevious);
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(Has("info.tmp"));
  EXPECT_EQ(Segment(), goodFile);
  // The game runs on the last good tables, in the usual registry order.
  EXPECT_EQ(DumpInfoRecords(), good);
  EXPECT_EQ(result.registered, kInfoRecordCount);
  EXPECT_EQ(InfoPosition(GetMagicInfo(0)), kInfoRecordCount - 1);

  // The next start tries the sources again.
  EXPECT_TRUE(Start().rebuilt);
}

TEST_F(InfoTablesTest, AMissingSectionRefusesTheBuild) {
  // Without a previous file: the whole heal section is gone from the sources.
  std::string text = root.Read("Info1.txt");
  size_t begin = text.find("DETAIL_MAGIC_HEAL_INFO");
  size_t end = text.find("DETAIL_END", begin);
  ASSERT_NE(begin, std::string::npos);
  text.erase(begin, end + 12 - begin);
  root.Write("Info1.txt", text);

  InfoTablesResult result = Start();
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.written);
  EXPECT_FALSE(Has("info.dat"));
  EXPECT_NE(AllErrors(result).find("DETAIL_MAGIC_HEAL_INFO is missing"), std::string::npos) << AllErrors(result);
  // No magic type is left null for later code to trip over.
  for (int32_t type = 0; type < kMagicTypeCount; ++type) EXPECT_NE(GetMagicInfo(type), nullptr) << type;
  EXPECT_NE(dynamic_cast<GMagicHealInfo*>(GetMagicInfo(10)), nullptr);
  EXPECT_EQ(InfoPosition(GetMagicInfo(10)), -1);
}

TEST_F(InfoTablesTest, ShortSectionsAndShortRecordsAreReported) {
  struct Case {
    const char* cut;  // the data line removed
    const char* message;
  };
  const Case cases[] = {
      {"\r\nHEAL_MANY\t", "DETAIL_MAGIC_HEAL_INFO has only 1 of its 2 entries"},
      {"\r\nTIBETAN_TRADER\t", "DETAIL_VILLAGER_INFO has only 80 of its 84 entries"},
  };
  for (const Case& c : cases) {
    BalanceRoot fresh;
    for (const char* name : {"Info1.txt", "Info4.txt"}) {
      std::string text = fresh.Read(name);
      size_t at = text.find(c.cut);
      if (at == std::string::npos) continue;
      size_t end = text.find("\r\n", at + 2);
      // Drop this line and, for villagers, the two entries after it.
      if (std::string(c.cut).find("TRADER") != std::string::npos) {
        for (int k = 0; k < 3; ++k) end = text.find("\r\n", end + 2);
      }
      text.erase(at, end - at);
      fresh.Write(name, text);
    }
    ResetInfoTables();
    InfoTablesResult result = LoadInfoTablesFrom(fresh.Root(), nullptr, false);
    EXPECT_NE(AllErrors(result).find(c.message), std::string::npos) << AllErrors(result);
    EXPECT_FALSE(result.written);
    EXPECT_NE(GetMagicInfo(11), nullptr);
  }
}

TEST_F(InfoTablesTest, LoadIdLettersChooseTaggedFieldsOfARebuild) {
  // A tagged field only changes the record size, so a tag kept or dropped
  // shows as a clean or a failed build of a patched tribe section.
  std::string patch = root.Read("InfoScriptPatch1.txt");
  patch +=
      "DETAIL_TRIBE_INFO\tKind\tSecond\tThird:$Q\tExtra:$XZ\r\n"
      "CELTIC\t0\t1\t2\t3\r\nAFRICAN\t1\t1\t2\t3\r\nAZTEC\t2\t1\t2\t3\r\nJAPANESE\t3\t1\t2\t3\r\n"
      "INDIAN\t4\t1\t2\t3\r\nEGYPTIAN\t5\t1\t2\t3\r\nGREEK\t6\t1\t2\t3\r\nNORSE\t7\t1\t2\t3\r\n"
      "TIBETAN\t8\t1\t2\t3\r\nDETAIL_END\r\n";
  root.Write("InfoScriptPatch1.txt", patch);
  struct Case {
    const char* loadId;
    bool ok;
  };
  // With X and Y: $Q dropped, $XZ kept -> 12 bytes. Q alone keeps $Q only -> 12.
  // No letters: both dropped -> 8. QX: both kept -> 16.
  const Case cases[] = {{"XY", true}, {"Q", true}, {"", false}, {"QX", false}};
  for (const Case& c : cases) {
    std::filesystem::remove(root.Script("info.dat"));
    ResetInfoTables();
    InfoTablesResult result = LoadInfoTablesFrom(root.Root(), c.loadId, false);
    EXPECT_EQ(result.Ok(), c.ok) << c.loadId << "\n" << AllErrors(result);
  }
}

}  // namespace
