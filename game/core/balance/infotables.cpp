/*
 * Fills the game's balance tables, either from the compiled "info.dat" or by compiling the text
 * sources when a rebuild is needed. One ordered list, kSections, drives the work: reading,
 * compiling, dumping and clearing walk it from first to last, and it tells them how to reach each
 * record and its blocks of bytes. The compiled image holds just those blocks end to end, so that
 * order and the block sizes are its format. A load checks file dates, fills and registers the
 * records, links magic types to spell seeds, and installs a new compiled file only when no error
 * was reported. If a compile reports errors, the tables are cleared and refilled from the earlier
 * compiled file when that can be read.
 */
#include "game/core/balance/infotables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/core/balance/containers.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/infotext.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gameosfile.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

// The compile reads these files in this order. The same list decides which files on disk count as
// sources when dates are compared, so a new source has to be added here to be read or noticed.
// Each row holds 50 characters including the terminator.
const char kInfoSources[kInfoSourceCount][50] = {
    "scripts\\InfoHelp1.txt", "scripts\\InfoScript1.txt",   "scripts\\Info1.txt",
    "scripts\\Info2.txt",     "scripts\\Info3.txt",         "scripts\\Info4.txt",
    "scripts\\Info5.txt",     "scripts\\Info6.txt",         "scripts\\Info7.txt",
    "scripts\\Info8.txt",     "scripts\\Info9.txt",         "scripts\\InfoCreature1.txt",
    "scripts\\InfoCreature2.txt", "scripts\\InfoScriptPatch1.txt"};

namespace {

constexpr char kCompiledName[] = "scripts\\info.dat";
// A new image is written under this name first, so a failed write leaves "info.dat" as it was.
constexpr char kTemporaryName[] = "scripts\\info.tmp";
// Only the date of this file is used: when it exists and is newer than the compiled file, the
// tables are rebuilt.
constexpr char kBalanceName[] = "Balance.cpp";
// Wider than the source list on purpose of a single search: a file that matches the pattern but is
// not in kInfoSources is passed over by NeedsRebuild.
constexpr char kSourcePattern[] = "scripts\\info*.txt";
// Plain files of any attribute (read-only, hidden, system, archive, normal), never folders.
constexpr uint32_t kFileAttributes = 0x01 | 0x02 | 0x04 | 0x20 | 0x80;

// One section of the compiled file: where its records live and how their
// blocks are reached. Magic sections create their records in the magic
// pointer table, from `firstMagicType` on.
struct InfoSection {
  const char* name;
  int32_t records;
  GBaseInfo* (*record)(int32_t index);
  void (*blocks)(GBaseInfo* record, InfoBlockList* out);
  GMagicInfo* (*create)();
  int32_t firstMagicType;
};

// Gives each record class the one function signature that InfoSection stores. The cast is
// unchecked, so the class named in a section must be the real type of the records that its table
// holds.
template <class T>
void BlocksOf(GBaseInfo* record, InfoBlockList* out) {
  static_cast<T*>(record)->CollectBlocks(out);
}

// Used for magic sections only, where the table holds pointers and the object must be made before
// its blocks can be collected.
template <class T>
GMagicInfo* CreateMagic() {
  return new (__FILE__, __LINE__) T();
}

// A macro rather than a function because the record accessor is a plain function pointer: a lambda
// can become one only without captures, so the first type has to be written into its body.
#define VELDMARK_MAGIC(Name, Class, Count, First) \
  {Name, Count, [](int32_t i) -> GBaseInfo* { return MagicInfoTable()[(First) + i]; }, &BlocksOf<Class>, &CreateMagic<Class>, First}
// The records already exist as array elements, so there is no create function, and Acquire takes
// that null as the sign to allocate nothing. The -1 is not used as an index.
#define VELDMARK_ARRAY(Name, Class, Table, Count) \
  {Name, Count, [](int32_t i) -> GBaseInfo* { return &Table()[i]; }, &BlocksOf<Class>, nullptr, -1}

// The order here is the order of bytes in the compiled image, so moving a section or changing a
// count changes the file's layout and must agree with kInfoSegmentBytes. The magic ranges follow
// on without gap or overlap: ten types from 0, two from 10, one from 12, and so on to sixteen from
// 26, which ends at type 41.
const InfoSection kSections[kInfoSectionCount] = {
    VELDMARK_MAGIC("DETAIL_MAGIC_GENERAL_INFO", GMagicInfo, 10, 0),
    VELDMARK_MAGIC("DETAIL_MAGIC_HEAL_INFO", GMagicHealInfo, 2, 10),
    VELDMARK_MAGIC("DETAIL_MAGIC_TELEPORT_INFO", GMagicTeleportInfo, 1, 12),
    VELDMARK_MAGIC("DETAIL_MAGIC_FOREST_INFO", GMagicForestInfo, 1, 13),
    VELDMARK_MAGIC("DETAIL_MAGIC_FOOD_INFO", GMagicResourceInfo, 2, 14),
    VELDMARK_MAGIC("DETAIL_MAGIC_STORM_AND_TORNADO_INFO", GMagicStormAndTornadoInfo, 3, 16),
    VELDMARK_MAGIC("DETAIL_MAGIC_SHIELD_ONE_INFO", GMagicShieldInfo, 2, 19),
    VELDMARK_MAGIC("DETAIL_MAGIC_WOOD_INFO", GMagicResourceInfo, 1, 21),
    VELDMARK_MAGIC("DETAIL_MAGIC_WATER_INFO", GMagicWaterInfo, 2, 22),
    VELDMARK_MAGIC("DETAIL_MAGIC_FLOCK_FLYING_INFO", GMagicFlockFlyingInfo, 1, 24),
    VELDMARK_MAGIC("DETAIL_MAGIC_FLOCK_GROUND_INFO", GMagicFlockGroundInfo, 1, 25),
    VELDMARK_MAGIC("DETAIL_MAGIC_CREATURE_SPELL_INFO", GMagicCreatureSpellInfo, 16, 26),
    VELDMARK_ARRAY("DETAIL_MAGIC_EFFECT_INFO", GMagicEffectInfo, MagicEffectInfoTable, 42),
    VELDMARK_ARRAY("DETAIL_SPELL_SEEDS", GSpellSeedInfo, SpellSeedInfoTable, 30),
    VELDMARK_ARRAY("DETAIL_ANIMAL_INFO", GAnimalInfo, AnimalInfoTable, 31),
    VELDMARK_ARRAY("DETAIL_CREATURE_INFO", CreatureInfo, CreatureInfoTable, 17),
    VELDMARK_ARRAY("DETAIL_CREATURE_BALANCE", DifferentCreatureInfo, DifferentCreatureInfoTable, 17),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_INITIAL_CYCLE_TIME", CreatureDesireForType, CreatureDesireForTypeTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_DEVELOPMENT", CreatureDevelopmentPhaseEntry, CreatureDevelopmentPhaseTable, 14),
    VELDMARK_ARRAY("DETAIL_CREATURE_DEVELOPS_TIME", CreatureDevelopmentDurationEntry, CreatureDevelopmentDurationTable,
                   17),
    VELDMARK_ARRAY("DETAIL_CITADEL_INFO", GCitadelInfo, CitadelInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_CITADEL_HEART_INFO", GCitadelHeartInfo, CitadelHeartInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_CREATURE_PEN_INFO", GCreaturePenInfo, CreaturePenInfoTable, 5),
    VELDMARK_ARRAY("DETAIL_WORSHIP_SITE_INFO", GWorshipSiteInfo, WorshipSiteInfoTable, 9),
    VELDMARK_ARRAY("DETAIL_SPELL_ICON_INFO", GSpellIconInfo, SpellIconInfoTable, 2),
    VELDMARK_ARRAY("DETAIL_ABODE_INFO", GAbodeInfo, AbodeInfoTable, kAbodeInfoCount),
    VELDMARK_ARRAY("DETAIL_VILLAGER_INFO", GVillagerInfo, VillagerInfoTable, 84),
    VELDMARK_ARRAY("DETAIL_SPECIAL_VILLAGER_INFO", GSpecialVillagerInfo, SpecialVillagerInfoTable, 48),
    VELDMARK_ARRAY("DETAIL_TREE_INFO", GTreeInfo, TreeInfoTable, 23),
    VELDMARK_ARRAY("DETAIL_MISC_INFO", GSingleMapFixedInfo, SingleMapFixedInfoTable, 4),
    VELDMARK_ARRAY("DETAIL_HIGHLIGHT_INFO", GScriptHighlightInfo, ScriptHighlightInfoTable, 4),
    VELDMARK_ARRAY("DETAIL_MAP_SHIELD_INFO", GMapShieldInfo, MapShieldInfoTable, 2),
    VELDMARK_ARRAY("DETAIL_BALL_INFO", GBallInfo, BallInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_TOWN_INFO", GTownInfo, TownInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_JOB_INFO", GJobInfo, JobInfoTable, 16),
    VELDMARK_ARRAY("DETAIL_FEATURE_INFO", GFeatureInfo, FeatureInfoTable, 76),
    VELDMARK_ARRAY("DETAIL_FLOWERS_INFO", GFlowersInfo, FlowersInfoTable, 2),
    VELDMARK_ARRAY("DETAIL_ANIMATED_STATIC_INFO", GAnimatedStaticInfo, AnimatedStaticInfoTable, 16),
    VELDMARK_ARRAY("DETAIL_MOBILE_OBJECT_INFO", GMobileObjectInfo, MobileObjectInfoTable, 32),
    VELDMARK_ARRAY("DETAIL_SCAFFOLD_INFO", GScaffoldInfo, ScaffoldInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_MOBILE_STATIC_INFO", GMobileStaticInfo, MobileStaticInfoTable, 61),
    VELDMARK_ARRAY("DETAIL_POT_INFO", GPotInfo, PotInfoTable, 19),
    VELDMARK_ARRAY("DETAIL_PRAYER_ICON_INFO", GPrayerIconInfo, PrayerIconInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_PRAYER_SITE_INFO", GPrayerSiteInfo, PrayerSiteInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_SHOW_NEEDS_INFO", GShowNeedsInfo, ShowNeedsInfoTable, 4),
    VELDMARK_ARRAY("DETAIL_TOWN_DESIRE_INFO", GTownDesireInfo, TownDesireInfoTable, 17),
    VELDMARK_ARRAY("DETAIL_WORSHIP_SITE_UPGRADE_INFO", GWorshipSiteUpgradeInfo, WorshipSiteUpgradeInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_HELP_SPIRIT_INFO", HelpSpiritInfo, HelpSpiritInfoTable, 3),
    VELDMARK_ARRAY("DETAIL_SHOT_INFO", GArrowInfo, ArrowInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_SPOT_VISUAL", GSpotVisualInfo, SpotVisualInfoTable, 50),
    VELDMARK_ARRAY("DETAIL_EFFECT_INFO", GEffectInfo, EffectInfoTable, 12),
    VELDMARK_ARRAY("DETAIL_FIELD_INFO", GFieldInfo, FieldInfoTable, 2),
    VELDMARK_ARRAY("DETAIL_FIELD_TYPE_INFO", GFieldTypeInfo, FieldTypeInfoTable, 6),
    VELDMARK_ARRAY("DETAIL_FISH_FARM_INFO", GFishFarmInfo, FishFarmInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_FOOTBALL_POSITION_INFO", GFootballPositionInfo, FootballPositionInfoTable, 10),
    VELDMARK_ARRAY("DETAIL_PLAYTIME_INFO", GPlaytimeInfo, PlaytimeInfoTable, 5),
    VELDMARK_ARRAY("DETAIL_PLAYER_INFO", GPlayerInfo, PlayerInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_SOUND_INFO", GSoundInfo, SoundInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_BELIEF_INFO", GBeliefInfo, BeliefInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_HELP_SPRITES_GUIDANCE", GHelpSpritesGuidance, HelpSpritesGuidanceTable, 22),
    VELDMARK_ARRAY("DETAIL_INFLUENCE_INFO", GInfluenceInfo, InfluenceInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_HELP_SYSTEM_INFO", HelpSystemInfo, HelpSystemInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_ALIGNMENT_INFO", GAlignmentInfo, AlignmentInfoTable, 7),
    VELDMARK_ARRAY("DETAIL_REACTION", ReactionInfo, ReactionInfoTable, 41),
    VELDMARK_ARRAY("DETAIL_CREATURE_ACTION", CreatureActionInfo, CreatureActionInfoTable, 328),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_ACTION_TABLE", CreatureDesireActionEntry, CreatureDesireActionTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_COMPASSION_FOR_TOWN_ACTION_TABLE", CreatureDesireActionEntry,
                   CreatureCompassionForTownActionTable, 17),
    VELDMARK_ARRAY("DETAIL_CREATURE_COMPASSION_FOR_CREATURE_ACTION_TABLE", CreatureDesireActionEntry,
                   CreatureCompassionForCreatureActionTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_DEPENDENCIES", CreatureDesireDependency, CreatureDesireDependencyTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_TABLE", CreatureInitialDesireInfo, CreatureInitialDesireInfoTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_SOURCE_TABLE", CreatureDesireSourceTable, CreatureDesireSourcesTable, 61),
    VELDMARK_ARRAY("DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_VALUE", CreatureInitialSourceInfo,
                   CreatureInitialSourceValueTable, 61),
    VELDMARK_ARRAY("DETAIL_CREATURE_INITIAL_DESIRE_SOURCE_THRESHOLD", CreatureInitialSourceInfo,
                   CreatureInitialSourceThresholdTable, 61),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_SOURCE_THRESHOLD_BOUNDS", CreatureSourceBoundsInfo,
                   CreatureSourceBoundsInfoTable, 61),
    VELDMARK_ARRAY("DETAIL_CREATURE_DESIRE_ATTRIBUTE_TABLE", CreatureDesireAttributeEntry,
                   CreatureDesireAttributeTable, 40),
    VELDMARK_ARRAY("DETAIL_CREATURE_NORMAL_ACTION_KNOWN_ABOUT_TABLE", CreatureActionKnownAboutEntry,
                   CreatureNormalActionKnownAboutTable, 6),
    VELDMARK_ARRAY("DETAIL_CREATURE_MAGIC_ACTION_KNOWN_ABOUT_TABLE", CreatureMagicActionKnownAboutEntry,
                   CreatureMagicActionKnownAboutTable, 42),
    VELDMARK_ARRAY("DETAIL_MIMIC_PLAYER_ACTION_TABLE", CreatureMimicInfo, CreatureMimicInfoTable, 46),
    VELDMARK_ARRAY("DETAIL_TERRAIN_MATERIAL_INFO", GTerrainMaterialInfo, TerrainMaterialInfoTable, 43),
    VELDMARK_ARRAY("DETAIL_TRIBE_INFO", GTribeInfo, TribeInfoTable, 9),
    VELDMARK_ARRAY("DETAIL_SPEED_THRESHOLD", GSpeedThreshold, SpeedThresholdTable, 10),
    VELDMARK_ARRAY("DETAIL_PBALL_INFO", GPBallInfo, PBallInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_PFOOTBALL_INFO", GPFootballInfo, PFootballInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_PFOOTBALL_POSITION_INFO", GPFootballPositionInfo, PFootballPositionInfoTable, 10),
    VELDMARK_ARRAY("DETAIL_DANCE_INFO", GDanceInfo, DanceInfoTable, 25),
    VELDMARK_ARRAY("DETAIL_VILLAGER_STATE_TABLE_INFO", GVillagerStateTableInfo, VillagerStateTableInfoTable, 255),
    VELDMARK_ARRAY("DETAIL_ANIMAL_STATE_TABLE_INFO", GAnimalStateTableInfo, AnimalStateTableInfoTable, 53),
    VELDMARK_ARRAY("DETAIL_TOTEM_STATUE_INFO", GTotemStatueInfo, TotemStatueInfoTable, 9),
    VELDMARK_ARRAY("DETAIL_BIG_FOREST_INFO", GBigForestInfo, BigForestInfoTable, 4),
    VELDMARK_ARRAY("DETAIL_FURNITURE_INFO", GFurnitureInfo, FurnitureInfoTable, 31),
    VELDMARK_ARRAY("DETAIL_WEATHER_INFO", GWeatherInfo, WeatherInfoTable, 7),
    VELDMARK_ARRAY("DETAIL_CLIMATE_INFO", GClimateInfo, ClimateInfoTable, 7),
    VELDMARK_ARRAY("DETAIL_SPELL_SYSTEM_INFO", GSpellSystemInfo, SpellSystemInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_VORTEX_TYPE", GVortexInfo, VortexInfoTable, 3),
    VELDMARK_ARRAY("DETAIL_MAGIC_FIREBALL_TYPE", GMagicFireBallInfo, MagicFireBallInfoTable, 3),
    VELDMARK_ARRAY("DETAIL_REWARD_INFO", GRewardInfo, RewardInfoTable, 61),
    VELDMARK_ARRAY("DETAIL_LEASH_SELECTOR_INFO", GLeashSelectorInfo, LeashSelectorInfoTable, 1),
    VELDMARK_ARRAY("DETAIL_REWARD_PROGRESS_GOOD_TYPE", GRewardProgress, GoodRewardProgressTable, 30),
    VELDMARK_ARRAY("DETAIL_REWARD_PROGRESS_EVIL_TYPE", GRewardProgress, EvilRewardProgressTable, 30),
    VELDMARK_ARRAY("DETAIL_SPOOKY_NAMES", GSpookyVoiceInfo, SpookyVoiceInfoTable, 5),
    VELDMARK_ARRAY("DETAIL_OPPOSING_PLAYERS_CREATURE", GScriptOpposingCreature, ScriptOpposingCreatureTable, 17),
    VELDMARK_ARRAY("DETAIL_HELP_SYSTEM_TOOLTIPS_INFO", GToolTipsInfo, ToolTipsInfoTable, 170),
};

#undef VELDMARK_MAGIC
#undef VELDMARK_ARRAY

// Declared early because LoadInfoTablesFrom and ResetInfoTables call it, while its body stands at
// the end.
void ClearTables(bool freeMagic);

// The section before which the default object record gets its type.
constexpr int32_t kTribeSection = 79;
// The sections after which the creature module takes its steps.
constexpr int32_t kCreatureBalanceSection = 16;
// These three numbers are positions in kSections, counted from 0: 16 is DETAIL_CREATURE_BALANCE,
// 65 is DETAIL_CREATURE_DESIRE_ACTION_TABLE and 79 is DETAIL_TRIBE_INFO. Inserting or removing a
// section ahead of one of them means changing its number too, or the step runs at the wrong place.
constexpr int32_t kDesireActionSection = 65;


// An empty root returns the name unchanged, which makes it relative to the current folder. A
// separator is added only when the root lacks one, so "data" and "data\" both give
// "data\scripts\info.dat".
std::string Join(const std::string& root, const char* name) {
  if (root.empty()) return name;
  std::string path = root;
  if (path.back() != '/' && path.back() != '\\') path += '\\';
  return path + name;
}

// The record of a section, created first when it lives in the magic pointer table.
GBaseInfo* Acquire(const InfoSection& section, int32_t index) {
  // The slot is the section's first type plus the index: entry 1 of the section that starts at
  // type 10 uses slot 11. An object already in the slot is reused, so filling the tables a second
  // time does not replace it.
  if (section.create != nullptr && MagicInfoTable()[section.firstMagicType + index] == nullptr) {
    MagicInfoTable()[section.firstMagicType + index] = section.create();
  }
  return section.record(index);
}

// Whole-second DOS stamps: year, month, day, hour, minute, second; equal is not newer.
bool IsNewer(const TWOSFileFindData& a, const TWOSFileFindData& b) {
  const int av[6] = {a.WriteDate.Year, a.WriteDate.Month, a.WriteDate.Day,
                     a.WriteTime.Hour, a.WriteTime.Minute, a.WriteTime.Second};
  const int bv[6] = {b.WriteDate.Year, b.WriteDate.Month, b.WriteDate.Day,
                     b.WriteTime.Hour, b.WriteTime.Minute, b.WriteTime.Second};
  // The first field that differs decides, from the year down. For 2001-01-01 against 2000-12-31
  // the year settles it, and the smaller month and day are never looked at.
  for (int i = 0; i < 6; ++i) {
    if (av[i] != bv[i]) return av[i] > bv[i];
  }
  return false;
}

// Tests for one file and fetches its date in the same step. The search is closed before returning,
// and the data is meaningful only when the result is true.
bool Find(const std::string& path, TWOSFileFindData* data) {
  bool found = TWOSFile::FindFirst(path.c_str(), data, kFileAttributes) == TW_OK;
  TWOSFile::FindClose(data);
  return found;
}

// Compares without regard to case for the letters A to Z only, independent of the locale. When one
// name ends before the other, its terminator differs from the other's character and the result is
// false, so a prefix does not match.
bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// The source whose name (whole, or without its folder) matches; -1 for none.
int32_t SourceIndex(const char* found) {
  for (int32_t i = 0; i < kInfoSourceCount; ++i) {
    const char* bare = std::strrchr(kInfoSources[i], '\\');
    // A directory search may report a name in another case or without "scripts\", so both forms of
    // the listed name are tried.
    if (SameName(found, kInfoSources[i]) || (bare != nullptr && SameName(found, bare + 1))) return i;
  }
  return -1;
}

// True when the compiled file is absent, or when "Balance.cpp" or a listed source has a later
// date. A source that has been removed does not cause a rebuild, because only files that are found
// are compared.
bool NeedsRebuild(const std::string& root) {
  TWOSFileFindData compiled;
  if (!Find(Join(root, kCompiledName), &compiled)) return true;
  TWOSFileFindData balance;
  if (Find(Join(root, kBalanceName), &balance) && IsNewer(balance, compiled)) return true;
  TWOSFileFindData found;
  bool matched[kInfoSourceCount] = {};
  int32_t matchedCount = 0;
  bool newer = false;
  if (TWOSFile::FindFirst(Join(root, kSourcePattern).c_str(), &found, kFileAttributes) == TW_OK) {
    do {
      int32_t source = SourceIndex(found.Name);
      // The continue still evaluates the loop's condition, so the search moves on to the next
      // file.
      if (source < 0) continue;
      if (IsNewer(found, compiled)) {
        newer = true;
        break;
      }
      // Counts distinct sources, so that the search can stop once all fourteen have been seen and
      // none was newer. The flag keeps a repeated name from being counted twice.
      if (!matched[source]) {
        matched[source] = true;
        if (++matchedCount == kInfoSourceCount) break;
      }
    } while (TWOSFile::FindNext(&found) == TW_OK);
    TWOSFile::FindClose(&found);
  }
  return newer;
}

// Besides logging, this decides what happens to the file: a single message in the list before the
// install step keeps the new image from replacing "info.dat".
void Report(InfoTablesResult* result, const std::string& message) {
  DebugPrintf("Info tables: %s\n", message.c_str());
  result->errors.push_back(message);
}

// Steps that run between sections in both modes.
void BeforeSection(int32_t section) {
  if (section == kTribeSection) DefaultObjectInfo()->SetObjectType(kDefaultObjectType);
}

// Both fill paths call this after the section's last record, so the steps see that section and the
// ones before it filled, and later ones not yet. A null pointer means that no creature steps are
// wanted.
void AfterSection(int32_t section, CreatureBalanceSteps* creature) {
  if (creature == nullptr) return;
  if (section == kCreatureBalanceSection) creature->AfterCreatureBalance();
  if (section == kDesireActionSection) creature->AfterDesireActions();
}

// Ties every magic type to the first spell seed that casts it or powers it up.
void LinkMagicToSeeds() {
  // Runs after all sections, since it needs both the magic records and the seed table. Type 0 is
  // left out and gets no link.
  for (int32_t type = 1; type < kMagicTypeCount; ++type) {
    GMagicInfo* magic = GetMagicInfo(type);
    if (magic == nullptr) continue;
    for (int32_t seed = 0; seed < kSpellSeedInfoCount; ++seed) {
      const GSpellSeedInfo& info = SpellSeedInfoTable()[seed];
      // The first of the three power-up slots that names this type, or -1 when none does.
      int32_t slot = -1;
      for (int s = 0; s < 3 && slot < 0; ++s) {
        if (info.PowerUpMagicType(s) == type) slot = s;
      }
      if (info.MainMagicType() != type && slot < 0) continue;
      magic->SetSpellSeedIndex(seed);
      // A seed that casts the type as its main magic sets only the index, even if a slot names it
      // as well. Otherwise the slot and its value are stored: a type in slot 1 of seed 2 gets
      // index 2, slot 1 and the value from slot 1.
      if (info.MainMagicType() != type) {
        magic->SetPowerUpValue(info.PowerUpValue(slot));
        magic->SetPowerUpSlot(slot);
      }
      // The lowest seed wins. If seed 2 powers the type up and seed 4 has it as main magic, seed 2
      // is the one linked.
      break;
    }
  }
}

// Spreads consecutive bytes of the image over the record's blocks, in the order in which
// CollectBlocks lists them. The image must hold at least the sum of the block sizes, as nothing is
// checked here.
void CopyBlocks(GBaseInfo* record, const InfoSection& section, const uint8_t* image) {
  InfoBlockList blocks;
  section.blocks(record, &blocks);
  for (int b = 0; b < blocks.count; ++b) {
    std::memcpy(blocks.block[b], image, blocks.size[b]);
    image += blocks.size[b];
    // Done within the first block's turn so that each record is registered once per fill, however
    // many blocks it has. Registration therefore follows section and entry order in both modes.
    if (b == 0) RegisterInfo(record);
  }
}

// Fills every record from a compiled segment of the right size.
void FillFromImage(const std::vector<uint8_t>& segment, CreatureBalanceSteps* creature) {
  // The image carries no names or lengths, so this running offset is the only thing that ties
  // bytes to records. If the first record's blocks total 40 bytes, the second record is read from
  // offset 40.
  size_t at = 0;
  for (int32_t s = 0; s < kInfoSectionCount; ++s) {
    const InfoSection& section = kSections[s];
    BeforeSection(s);
    for (int32_t i = 0; i < section.records; ++i) {
      GBaseInfo* record = Acquire(section, i);
      if (record == nullptr) continue;
      InfoBlockList blocks;
      section.blocks(record, &blocks);
      CopyBlocks(record, section, segment.data() + at);
      at += blocks.Total();
    }
    AfterSection(s, creature);
  }
  LinkMagicToSeeds();
}

// The "Info" segment of a compiled file, or false when it is missing or not
// the size these tables need (a damaged file or one of another build).
bool ReadCompiled(const std::string& path, std::vector<uint8_t>* segment) {
  if (TWOSFile::Exists(path.c_str()) != TW_OK) return false;
  TWReleasedFile file;
  if (file.SetName(path.c_str()) != TW_OK || file.Open(TW_FILE_READ_ONLY) != TW_OK) return false;
  // The exact size is required because FillFromImage copies without checking for the end of the
  // segment.
  bool ok = file.FindSegment(kInfoSegmentName) != nullptr && file.GetSegmentSize(kInfoSegmentName) == kInfoSegmentBytes;
  if (ok) {
    segment->assign(kInfoSegmentBytes, 0);
    ok = file.OpenSegment(kInfoSegmentName) == TW_OK &&
         file.ReadSegmentBytes(segment->data(), kInfoSegmentBytes, -1) == TW_OK;
  }
  file.Close();
  // A short or unreadable segment leaves nothing behind: the compile that
  // follows starts from an empty segment.
  if (!ok) segment->clear();
  return ok;
}

// Compiles the sources, filling the records on the way; the segment's bytes go to `segment`.
void Compile(const std::string& root, const char* loadId, std::vector<uint8_t>* segment, InfoTablesResult* result,
             CreatureBalanceSteps* creature) {
  // All sources are read before the first record is made, so a section is looked up across the
  // whole set of files and not in one of them.
  LoaderAnon loader("DETAIL_", "ENUM_", loadId);
  for (const char* source : kInfoSources) loader.ReadFile(Join(root, source).c_str());
  std::vector<uint8_t> image(kLoaderLineBytes);
  for (int32_t s = 0; s < kInfoSectionCount; ++s) {
    const InfoSection& section = kSections[s];
    BeforeSection(s);
    // Only reported here. The first request for a record then gives no bytes and ends the loop
    // below, and the second test of FindSection there prevents another message about the same
    // section.
    if (loader.FindSection(section.name) == nullptr) {
      Report(result, std::string("the section ") + section.name + " is missing from the sources");
    }
    for (int32_t i = 0; i < section.records; ++i) {
      // Cleared for each record so that an entry giving too few bytes is followed by zeros and not
      // by what the previous entry left.
      std::fill(image.begin(), image.end(), 0);
      int32_t bytes = loader.WriteRecordByIndex(section.name, i, image.data(), kLoaderLineBytes);
      // No bytes means that the entries have run out. For a section of 17 records with 12 in the
      // sources this happens at index 12, and the message says that it has only 12 of its 17
      // entries.
      if (bytes == 0) {
        if (loader.FindSection(section.name) != nullptr) {
          Report(result, std::string("the section ") + section.name + " has only " + std::to_string(i) + " of its " +
                             std::to_string(section.records) + " entries");
        }
        break;
      }
      GBaseInfo* record = Acquire(section, i);
      if (record == nullptr) {
        Report(result, std::string("no memory for a record of ") + section.name);
        break;
      }
      InfoBlockList blocks;
      section.blocks(record, &blocks);
      // A wrong length is reported but does not stop the compile, so one run can list the faults
      // of many entries. The error still keeps the image from being installed.
      if (static_cast<uint32_t>(bytes) != blocks.Total()) {
        const LoaderValue* entry = loader.GetEntry(section.name, i);
        Report(result, std::string("the section ") + section.name + ", entry " +
                           (entry != nullptr ? entry->entryName : std::string("?")) + ", gives " +
                           std::to_string(bytes) + " bytes; the record needs " + std::to_string(blocks.Total()));
      }
      CopyBlocks(record, section, image.data());
      // Appends the size the record needs and not the size the entry gave, so the records that
      // follow keep their proper offsets.
      segment->insert(segment->end(), image.begin(), image.begin() + blocks.Total());
    }
    AfterSection(s, creature);
  }
  LinkMagicToSeeds();
  // The loader gathers its own errors while reading and writing records. They are added last, but
  // still before the caller decides whether to install the image.
  for (const std::string& error : loader.Errors()) Report(result, error);
}

bool WriteCompiled(const std::string& path, const std::vector<uint8_t>& segment) {
  TWReleasedFile file;
  if (file.SetName(path.c_str()) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) return false;
  bool ok = file.OpenSegment(kInfoSegmentName) == TW_OK &&
            file.WriteSegmentData(segment.data(), static_cast<uint32_t>(segment.size())) == TW_OK;
  // Close comes first in the condition so that the file is closed even after a failed write. Its
  // own result counts as well, and a failed close makes the whole write a failure.
  return file.Close() == TW_OK && ok;
}

}  // namespace


// Lets callers walk the sections by number. An index out of range gives null here and 0 records
// from InfoSectionRecords.
const char* InfoSectionName(int32_t index) {
  return index >= 0 && index < kInfoSectionCount ? kSections[index].name : nullptr;
}

int32_t InfoSectionRecords(int32_t index) {
  return index >= 0 && index < kInfoSectionCount ? kSections[index].records : 0;
}

// The ordinary load: paths relative to the current folder and the load id taken from the
// environment. The result is dropped, so errors show up only in the debug output.
void LoadInfoTables(CreatureBalanceSteps* creatureSteps) { LoadInfoTablesFrom(std::string(), nullptr, true, creatureSteps); }

// Fills the tables by one of the two routes and reports which was taken. The load id matters only
// when a compile runs; an explicit one takes precedence over TW_LOADID, and it stays null when
// neither is given.
InfoTablesResult LoadInfoTablesFrom(const std::string& root, const char* loadId, bool useEnvironment,
                                     CreatureBalanceSteps* creatureSteps) {
  InfoTablesResult result;
  const std::string compiledPath = Join(root, kCompiledName);
  const std::string temporaryPath = Join(root, kTemporaryName);
  if (loadId == nullptr && useEnvironment) loadId = std::getenv("TW_LOADID");

  std::vector<uint8_t> segment;
  bool haveCompiled = false;
  if (!NeedsRebuild(root)) haveCompiled = ReadCompiled(compiledPath, &segment);
  if (haveCompiled) {
    FillFromImage(segment, creatureSteps);
  } else {
    result.rebuilt = true;
    segment.reserve(kInfoSegmentBytes);
    Compile(root, loadId, &segment, &result, creatureSteps);
    // Checked only when nothing else was reported, because missing entries already explain a short
    // image. The message itself is an error and so blocks the install below.
    if (segment.size() != kInfoSegmentBytes && result.errors.empty()) {
      Report(&result, "the compiled tables are " + std::to_string(segment.size()) + " bytes, not " +
                          std::to_string(kInfoSegmentBytes));
    }
    if (!WriteCompiled(temporaryPath, segment)) Report(&result, "cannot write " + temporaryPath);
    // The old file is removed only once the new image is complete and written under the temporary
    // name.
    if (result.errors.empty()) {
      TWOSFile::DeleteFile(compiledPath.c_str());
      if (TWOSFile::Move(temporaryPath.c_str(), compiledPath.c_str()) == TW_OK) {
        result.written = true;
      } else {
        Report(&result, "cannot replace " + compiledPath);
      }
    } else {
      // A faulty source never costs the last good tables: "info.dat" stays,
      // the game runs on it, and the next start tries the sources again.
      std::vector<uint8_t> previous;
      if (ReadCompiled(compiledPath, &previous)) {
        // The failed compile has already filled and registered records, so the registry and the
        // blocks are emptied before the second fill. The magic objects are kept and reused by
        // Acquire. The creature steps run again on the refilled tables.
        ClearTables(false);
        FillFromImage(previous, creatureSteps);
        result.usedPrevious = true;
      }
    }
  }
  // No magic type is ever left without a record, whatever the sources held.
  for (int32_t type = 0; type < kMagicTypeCount; ++type) {
    // A compile that ended a magic section early leaves empty slots. They get an object of the
    // class whose range covers the type, but this loop neither fills nor registers it.
    if (MagicInfoTable()[type] != nullptr) continue;
    for (const InfoSection& section : kSections) {
      if (section.create != nullptr && type >= section.firstMagicType &&
          type < section.firstMagicType + section.records) {
        MagicInfoTable()[type] = section.create();
      }
    }
  }
  // Placed after both routes and after the fallback, so it applies to the records as they finally
  // stand.
  MarkInfoAddedInFormat(&AbodeInfoTable()[kAbodeRecordFootball], kSaveFormatFootballRecord);
  result.registered = InfoCount();
  return result;
}

// Collects the bytes of the records as they are now in memory, in the same section, entry and
// block order as the compiled image, which lets the two be compared. Empty magic slots are skipped
// and nothing is created.
std::vector<uint8_t> DumpInfoRecords() {
  std::vector<uint8_t> out;
  out.reserve(kInfoSegmentBytes);
  for (const InfoSection& section : kSections) {
    for (int32_t i = 0; i < section.records; ++i) {
      GBaseInfo* record = section.record(i);
      if (record == nullptr) continue;
      InfoBlockList blocks;
      section.blocks(record, &blocks);
      for (int b = 0; b < blocks.count; ++b) out.insert(out.end(), blocks.block[b], blocks.block[b] + blocks.size[b]);
    }
  }
  return out;
}

// Also gives up the magic objects, so pointers taken from the magic table before this call must
// not be used after it.
void ResetInfoTables() { ClearTables(true); }

namespace {

// Returns the records to their unfilled state so that a later load can register them afresh. With
// freeMagic false the magic objects stay in their slots with zeroed blocks.
void ClearTables(bool freeMagic) {
  ClearInfoRegistry();
  for (const InfoSection& section : kSections) {
    for (int32_t i = 0; i < section.records; ++i) {
      GBaseInfo* record = section.record(i);
      if (record == nullptr) continue;
      record->nextInfo = nullptr;
      record->serial = 0;
      InfoBlockList blocks;
      section.blocks(record, &blocks);
      // Only the blocks are zeroed, not the whole object, so members outside them keep their
      // values apart from the two reset above.
      for (int b = 0; b < blocks.count; ++b) std::memset(blocks.block[b], 0, blocks.size[b]);
    }
  }
  // Comes after the loop above, which still reaches the magic records through these pointers.
  // Setting each slot to null makes the next Acquire create a new object.
  for (int32_t type = 0; freeMagic && type < kMagicTypeCount; ++type) {
    if (MagicInfoTable()[type] != nullptr) MagicInfoTable()[type]->Delete();
    MagicInfoTable()[type] = nullptr;
  }
  DefaultObjectInfo()->SetObjectType(0);
}

}  // namespace
