// Spell seeds: the seed table's lookups, a seed from an icon held until it
// is ready, its level and charge, a cast that follows the hand reusing its
// spell, a seed given back to an icon or thrown away returning its charge,
// the saved records, the dispenser's count, and the icon's ring and sound
// and the one-off seed's texture sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/state/standins/nohelp.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "tests/game_world_magic/magic_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A hand: its player is the test's.
class Hand : public GameThing {
 public:
  GPlayer* GetPlayer() override { return player; }
  GPlayer* player = nullptr;
};

class SpellSeedTest : public MagicTest {
 protected:
  static constexpr int32_t kKind = 4;       // fireball main, heal power-up 0
  static constexpr int32_t kOtherKind = 5;  // heal main
  void SetUp() override {
    MagicTest::SetUp();
    Row(kForest, 5.0f, 2.0f, 1.0f);
    Row(kHeal)->own.SetF32(68, 40.0f);     // the heal costs 40
    Row(kFireball)->own.SetF32(68, 100.0f);  // the fireball 100
    Row(kFireball)->own.SetF32(52, 8.0f);  // seed duration
    GSpellSeedInfo& row = SpellSeedInfoTable()[kKind];
    row.own.SetI32(36, kFireball);
    row.own.SetI32(40, kHeal);
    row.own.SetI32(52, 7);      // power-up value
    row.own.SetF32(12, 100.0f);  // what the icon charges for the main miracle
    SpellSeedInfoTable()[kOtherKind].own.SetI32(36, kHeal);
    Magic(kFireball)->SetSpellSeedIndex(kKind);
    Magic(kHeal)->SetSpellSeedIndex(kKind);
    SpellSystemInfoTable()[0].own.SetF32(20, 0.5f);  // held half a second before use
    hand_ = new (__FILE__, __LINE__) Hand();
    hand_->player = &neutral_;
    site_ = new (__FILE__, __LINE__) WorshipSite();
    icon_ = Icon(kKind);
  }
  void TearDown() override {
    for (SpellSeed* seed : seeds_)
      if ((seed->flags & kThingRemoved) == 0) seed->Remove(false);
    std::vector<WorshipSpellIcon*>().swap(site_->icons);
    for (int32_t k : {kKind, kOtherKind}) std::memset(SpellSeedInfoTable()[k].own.bytes, 0, 144);
    std::memset(SpellSystemInfoTable()[0].own.bytes, 0, sizeof SpellSystemInfoTable()[0].own.bytes);
    MagicTest::TearDown();
  }
  WorshipSpellIcon* Icon(int32_t kind) {
    auto* icon = new (__FILE__, __LINE__) WorshipSpellIcon();
    icon->seedKind = kind;
    icon->site = site_;
    icon->scale = 1.0f;
    site_->icons.insert(site_->icons.begin(), icon);
    return icon;
  }
  // A seed from the icon in the hand, picked up, with the charge.
  SpellSeed* Seed(float charge, int32_t level = -1) {
    SpellSeed* seed = SpellSeed::CreateFromIcon(at_, icon_, hand_, level, 1.0f);
    EXPECT_NE(seed, nullptr);
    seeds_.push_back(seed);
    seed->SetCharge(charge);
    EXPECT_EQ(seed->OnPickedUp(hand_), kSeedDone);
    seed->SetReady(false);
    return seed;
  }
  const MapCoords at_ = MapCoords::FromCell(120, 120);
  Hand* hand_ = nullptr;
  WorshipSite* site_ = nullptr;
  WorshipSpellIcon* icon_ = nullptr;
  std::vector<SpellSeed*> seeds_;
};

TEST_F(SpellSeedTest, TheTableIsAskedByLevelValueAndMiracleAndRowAddressesKnowTheirRow) {
  const GSpellSeedInfo& row = SpellSeedInfoTable()[kKind];
  EXPECT_EQ(seedinfo::GetSpellAtLevel(row, -1), kFireball);
  EXPECT_EQ(seedinfo::GetSpellAtLevel(row, 0), kHeal);
  EXPECT_EQ(seedinfo::GetSpellAtLevel(row, 1), 0);
  EXPECT_EQ(seedinfo::GetMagicInfoAtLevel(row, 1), Magic(kFireball));  // an empty slot: the main miracle's
  EXPECT_EQ(seedinfo::GetSpellForValue(row, 0), kFireball);  // even though power-ups 2 and 3 have value 0
  EXPECT_EQ(seedinfo::GetSpellForValue(row, 7), kHeal);
  EXPECT_EQ(seedinfo::GetSpellForValue(row, 9), 0);
  int32_t index = 5;
  EXPECT_EQ(seedinfo::GetValueForSpell(row, kHeal, &index), 7);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(seedinfo::GetValueForSpell(row, kShield, &index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(seedinfo::CountLevels(row), 2);
  EXPECT_EQ(seedinfo::GetPowerUpIndex(row, kFireball), -1);
  // The heal is the main miracle of a later row: the earlier row has it first.
  EXPECT_EQ(seedinfo::FindKindForSpell(kHeal), kKind);
  EXPECT_EQ(seedinfo::FindKindForSpell(kShield), -1);
  EXPECT_EQ(seedinfo::KindOfSpell(kShield), kSpellSeedInfoCount);

  const GSpellSeedInfo* table = SpellSeedInfoTable();
  const auto* inside29 = reinterpret_cast<const GSpellSeedInfo*>(reinterpret_cast<const char*>(&table[29]) + 17);
  EXPECT_EQ(seedinfo::IndexOf(inside29), 29);
  EXPECT_EQ(seedinfo::IndexOf(table + kSpellSeedInfoCount), -1);
  EXPECT_EQ(seedinfo::IndexOf(reinterpret_cast<const GSpellSeedInfo*>(reinterpret_cast<const char*>(table) - 1)), -1);
}

TEST_F(SpellSeedTest, ASeedFromAnIconIsUsableOnlyAfterItIsHeldLongerThanTheReadyDelay) {
  SpellSeed* seed = Seed(100.0f);
  EXPECT_FALSE(seed->CanUseAtPosition(hand_, at_));
  for (int turn = 1; turn <= 5; ++turn) seed->UpdateHeld();  // 0.5 s: not more than the delay
  EXPECT_FALSE(seed->CanUseAtPosition(hand_, at_));
  seed->UpdateHeld();
  EXPECT_TRUE(seed->CanUseAtPosition(hand_, at_));
}

TEST_F(SpellSeedTest, LoweringTheLevelReturnsTheChargeAboveItsCostToTheSiteRaisingItKeepsTheCharge) {
  SpellSeed* seed = Seed(100.0f);  // the fireball's full cost
  site_->prayerReserve = 10.0f;
  seed->SetLevel(0);  // the heal costs 40
  EXPECT_FLOAT_EQ(seed->charge, 40.0f);
  EXPECT_FLOAT_EQ(site_->prayerReserve, 70.0f);
  seed->SetLevel(-1);  // up again: nothing comes back
  EXPECT_FLOAT_EQ(seed->charge, 40.0f);
  EXPECT_FLOAT_EQ(site_->prayerReserve, 70.0f);
  EXPECT_FLOAT_EQ(seed->GetChargeFraction(), 0.4f);
}

TEST_F(SpellSeedTest, ASeedThatFollowsTheHandReusesItsRunningSpellAndOneKeptInPlaceCastsAnew) {
  for (const bool inPlace : {false, true}) {
    SpellSeedInfoTable()[kKind].own.SetI32(16, inPlace ? 1 : 0);
    SpellSeed* seed = Seed(100.0f);
    seed->SetReady(true);
    Spell* first = nullptr;
    ASSERT_EQ(seed->CastAtPosition(at_, &first, nullptr), 1) << inPlace;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->seed, seed);
    EXPECT_EQ(seed->charge, 0.0f);
    EXPECT_EQ(seed->lastCastType, kFireball);
    const int32_t spells = Spell::Count();
    Spell* second = nullptr;
    ASSERT_EQ(seed->CastAtPosition(at_, &second, nullptr), 1);
    if (inPlace) {
      EXPECT_NE(second, first);
      EXPECT_EQ(Spell::Count(), spells + 1);
    } else {
      EXPECT_EQ(second, first);
      EXPECT_EQ(Spell::Count(), spells);
    }
    seed->Remove(false);
    Spell::RemoveAll();
  }
}

// The holder's player hears of a seed taken (12 without a running spell, 13
// with one) and of a miracle cast from it (9; 10 for a creature's).
struct HelpHeard : NoHelp {
  void CountPlayerHelpEvent(GPlayer* player, int32_t event) override { events.push_back({player, event}); }
  std::vector<std::pair<GPlayer*, int32_t>> events;
};

TEST_F(SpellSeedTest, TheHoldersPlayerHearsOfASeedTakenAndAMiracleCast) {
  HelpHeard heard;
  testsupport::Providers<HelpSystem> h(&heard);
  SpellSeed* seed = Seed(100.0f);
  seed->SetReady(true);
  Spell* spell = nullptr;
  ASSERT_EQ(seed->CastAtPosition(at_, &spell, nullptr), 1);
  ASSERT_NE(spell, nullptr);
  seed->OnPickedUp(hand_);  // with its spell running
  using Heard = std::vector<std::pair<GPlayer*, int32_t>>;
  EXPECT_EQ(heard.events, (Heard{{&neutral_, 12}, {&neutral_, 9}, {&neutral_, 13}}));
  Spell::RemoveAll();
}

TEST_F(SpellSeedTest, ASeedWhoseSpellWasTakenRefusesToCastUntilPickedUpAgain) {
  SpellSeed* seed = Seed(100.0f);
  seed->SetReady(true);
  Spell* spell = nullptr;
  ASSERT_EQ(seed->CastAtPosition(at_, &spell, nullptr), 1);
  spell->power = 30.0f;
  seed->spell = nullptr;  // the spell went its own way
  Spell* none = nullptr;
  EXPECT_EQ(seed->CastAtPosition(at_, &none, nullptr), 0);
  EXPECT_EQ(none, nullptr);
  seed->SetSpell(spell);
  // Picked up again: the running spell's power becomes the charge; the
  // fireball does not resume, so the seed is gone.
  EXPECT_EQ(seed->OnPickedUp(hand_), kSeedGone);
  EXPECT_NE(seed->flags & kThingRemoved, 0);
}

TEST_F(SpellSeedTest, GivenBackToAnIconTheChargeGoesToTheSiteAndAnotherKindsIconIsNamedForTheHand) {
  WorshipSpellIcon* other = Icon(kOtherKind);
  const struct {
    WorshipSpellIcon* icon;
    bool next;
  } cases[] = {{icon_, false}, {other, true}};
  for (const auto& c : cases) {
    site_->prayerReserve = 0.0f;
    SpellSeed* seed = Seed(60.0f);
    seed->SetReady(true);
    ASSERT_TRUE(seed->CanUseOnObject(hand_, c.icon));
    EXPECT_EQ(seed->UseOnObject(hand_, c.icon, nullptr), kSeedGone);
    EXPECT_FLOAT_EQ(site_->prayerReserve, 60.0f);
    EXPECT_EQ(seed->charge, 0.0f);
    EXPECT_NE(seed->flags & kThingRemoved, 0);
    EXPECT_EQ(seed->nextIcon, c.next ? other : nullptr);
  }
  // Another player's site takes nothing.
  Hand stranger;
  stranger.player = &person_;
  SpellSeed* seed = Seed(60.0f);
  seed->SetReady(true);
  EXPECT_FALSE(seed->CanUseOnObject(&stranger, other));
}

TEST_F(SpellSeedTest, AThrownSeedReturnsItsChargeToItsIconsSiteAndVanishes) {
  site_->prayerReserve = 5.0f;
  SpellSeed* seed = Seed(30.0f);
  EXPECT_EQ(seed->ApplyThrowImpact(nullptr, 1), kSeedGone);
  EXPECT_FLOAT_EQ(site_->prayerReserve, 35.0f);
  EXPECT_NE(seed->flags & kThingRemoved, 0);
  SpellSeed* free = SpellSeed::CreateFree(at_, &SpellSeedInfoTable()[kKind], hand_, -1, 1.0f);
  seeds_.push_back(free);
  free->SetCharge(30.0f);
  EXPECT_EQ(free->ApplyThrowImpact(nullptr, 1), kSeedGone);
  EXPECT_FLOAT_EQ(site_->prayerReserve, 35.0f);
}

TEST_F(SpellSeedTest, TheSavedSeedsLoadToTheSameBytesAndABadLevelOrKindIsRefused) {
  // A seed without an icon (an icon's record would follow its reference).
  SpellSeed* seed = SpellSeed::CreateFree(at_, &SpellSeedInfoTable()[kKind], hand_, 0, 1.0f);
  seeds_.push_back(seed);
  seed->SetCharge(40.0f);
  seed->holder = nullptr;  // the hand and the player are saved things of their own
  seed->caster = nullptr;
  seed->heldTurns = 9;
  seed->lastCastType = kHeal;
  RegisterInfo(&SpellSeedInfoTable()[kKind]);
  testsupport::TempDir dir;
  const std::vector<char> bytes = testsupport::SavedRecord(seed, dir, "seed.sav");
  auto* loaded = new (__FILE__, __LINE__) SpellSeed();
  std::string error;
  seeds_.push_back(loaded);
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << error;
  EXPECT_EQ(loaded->GetKind(), kKind);
  EXPECT_EQ(loaded->level, 0);
  EXPECT_FLOAT_EQ(loaded->charge, 40.0f);
  EXPECT_EQ(loaded->heldTurns, 9);
  EXPECT_EQ(loaded->lastCastType, kHeal);
  EXPECT_EQ(testsupport::SavedRecord(loaded, dir, "again.sav"), bytes);

  OneOffSpellSeed* oneOff = OneOffSpellSeed::Create(at_, kKind, 0, 2.0f);
  ASSERT_NE(oneOff, nullptr);
  EXPECT_EQ(OneOffSpellSeed::Create(at_, 30, -1, 1.0f), nullptr);
  EXPECT_EQ(OneOffSpellSeed::Create(at_, -1, -1, 1.0f), nullptr);
  const std::vector<char> oneBytes = testsupport::SavedRecord(oneOff, dir, "oneoff.sav");
  auto* oneLoaded = new (__FILE__, __LINE__) OneOffSpellSeed();
  ASSERT_TRUE(testsupport::LoadedRecord(oneBytes, oneLoaded, dir, &error)) << error;
  EXPECT_EQ(oneLoaded->kind, kKind);
  EXPECT_EQ(oneLoaded->level, 0);
  EXPECT_EQ(oneLoaded->strength, 2.0f);

  // The one-off seed's last three words: level, kind, strength.
  const struct {
    const char* what;
    std::vector<char> record;
    size_t at;
    int32_t value;
  } bad[] = {
      {"level", oneBytes, oneBytes.size() - 12, 3},
      {"kind", oneBytes, oneBytes.size() - 8, 30},
  };
  for (const auto& b : bad) {
    std::vector<char> damaged = b.record;
    std::memcpy(damaged.data() + b.at, &b.value, 4);
    auto* into = new (__FILE__, __LINE__) OneOffSpellSeed();
    EXPECT_FALSE(testsupport::LoadedRecord(damaged, into, dir, &error)) << b.what;
    EXPECT_NE(error.find(b.what), std::string::npos) << error;
    into->Remove(true);
  }
  ClearInfoRegistry();
}

class DispenserTest : public SpellSeedTest {
 protected:
  SpellDispenser* Dispenser(float defaultTurns) {
    abode_.own.SetF32(136, defaultTurns);
    auto* d = new (__FILE__, __LINE__) SpellDispenser(at_, &abode_, nullptr, 0.0f, 1.0f, 1.0f, 0);
    d->InitDisplay(at_);
    return d;
  }
  GAbodeInfo abode_;
};

TEST_F(DispenserTest, TheIntervalIsTheSecondsInTurnsOrTheRecordsDefaultAndZeroIsOff) {
  SpellDispenser* d = Dispenser(0.0f);
  EXPECT_EQ(d->interval, 0u);
  EXPECT_EQ(d->on, 0u);  // a record without a default starts off
  const struct {
    float seconds, defaultTurns;
    uint32_t interval, on;
  } cases[] = {
      {2.5f, 0.0f, 25, 0},   // 10 turns a second
      {0.0f, 40.9f, 40, 0},  // the record's default, truncated
      {0.0f, 0.0f, 0, 0},    // nothing: off
  };
  for (const auto& c : cases) {
    abode_.own.SetF32(136, c.defaultTurns);
    d->on = 0;
    d->SetIntervalSeconds(c.seconds);
    EXPECT_EQ(d->interval, c.interval) << c.seconds;
    EXPECT_EQ(d->on, c.on);
  }
}

TEST_F(DispenserTest, ASeedIsMadeWhenSwitchedOnAndTheNextIntervalTurnsAfterItIsTaken) {
  SpellDispenser* d = Dispenser(3.0f);
  EXPECT_EQ(d->on, 1u);
  d->SetOn(1);  // no miracle yet: nothing
  EXPECT_EQ(d->seed, nullptr);
  for (int i = 0; i < 10; ++i) d->ProcessTurn();
  EXPECT_EQ(d->count, 0u);  // a dispenser without a miracle never counts
  d->magicType = kHeal;
  d->SetOn(1);
  ASSERT_NE(d->seed, nullptr);
  auto* first = static_cast<OneOffSpellSeed*>(d->seed);
  EXPECT_EQ(first->kind, kKind);
  EXPECT_EQ(first->level, 0);  // the heal is the row's first power-up
  for (int i = 0; i < 5; ++i) d->ProcessTurn();
  EXPECT_EQ(d->count, 0u);  // no count while the seed waits
  first->Remove(false);     // taken
  int turns = 0;
  while (d->seed == first || d->seed == nullptr) {
    d->ProcessTurn();
    if (++turns > 10) break;
  }
  EXPECT_EQ(turns, 4);  // one turn to see it gone, then three
  d->SetOn(0);
  static_cast<OneOffSpellSeed*>(d->seed)->Remove(false);
  for (int i = 0; i < 10; ++i) d->ProcessTurn();
  EXPECT_EQ(d->count, 0u);  // off: nothing counts
  const int32_t released = effects_.released;
  d->Remove(false);
  EXPECT_EQ(effects_.released, released + 1);
}

TEST(SpellIconLook, TheChargeSoundsPitchFollowsTheSoundIndexWithinItsTable) {
  const struct {
    int32_t index, pitch;
  } cases[] = {{-3, 100}, {0, 100}, {1, 115}, {2, 130}, {3, 145}, {4, 155}, {5, 175}, {7, 175}};
  for (const auto& c : cases) EXPECT_EQ(ChargeSoundPitch(c.index), c.pitch) << c.index;
}

TEST(SpellIconLook, TheRingPulsesBetweenItsBoundsAndAChargeFlashSettlesAtFifty) {
  float low = 1000.0f, high = 0.0f;
  for (int i = 0; i <= 400; ++i) {
    const float b = ChargeRingPulseBrightness(static_cast<float>(i) / 400.0f);
    low = std::min(low, b);
    high = std::max(high, b);
  }
  EXPECT_NEAR(low, 25.5f, 0.01f);
  EXPECT_NEAR(high, 153.0f, 0.01f);
  EXPECT_FLOAT_EQ(ChargeRingFlashBrightness(0.0f), 50.0f);
  EXPECT_GT(ChargeRingFlashBrightness(0.4f), 200.0f);
  EXPECT_FLOAT_EQ(ChargeRingFlashBrightness(1.5f), 50.0f);
  EXPECT_FLOAT_EQ(ChargeRingFlashBrightness(9.0f), 50.0f);
  EXPECT_EQ(ChargeRingColour(0x80FF8000u, 128.0f), 0x807F4000u);
}

TEST(SpellIconLook, TheOneOffSeedsSheetRunsSixteenFramesAtEighteenASecond) {
  const struct {
    float phase, frameMs, next, u, v;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, 250.0f, 4.5f, 0.0f, 0.25f},    // frame 4: row 1
      {15.0f, 100.0f, 0.8f, 0.0f, 0.0f},    // wraps past 16
      {10.0f, 50.0f, 10.9f, 0.5f, 0.5f},    // frame 10
  };
  for (const auto& c : cases) {
    const float p = AdvanceOneOffSeedPhase(c.phase, c.frameMs);
    EXPECT_NEAR(p, c.next, 1e-4f) << c.phase << " " << c.frameMs;
    float u = -1.0f, v = -1.0f;
    OneOffSeedSheetOffset(p, &u, &v);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(v, c.v);
  }
}

TEST_F(SpellSeedTest, TheRingIsFullAndPulsesForAHeldSeedAndFillsWithTheIconsCharge) {
  icon_->level = -1;
  const ChargeRing held = ComputeChargeRing(*icon_, 0xFFFFFFFFu, true, 0.125f, 0.0f);
  EXPECT_EQ(held.level, 1.0f);
  EXPECT_EQ(held.colour, ChargeRingColour(0xFFFFFFFFu, ChargeRingPulseBrightness(0.125f)));  // the pulse's top
  icon_->storedCharge = 50.0f;          // half the fireball's cost
  const ChargeRing half = ComputeChargeRing(*icon_, 0xFFFFFFFFu, false, 0.125f, 0.0f);
  EXPECT_FLOAT_EQ(half.level, 0.5f);
  EXPECT_EQ(half.colour, 0u);  // not full: no pulse
  icon_->charging = 1;
  const ChargeRing charging = ComputeChargeRing(*icon_, 0xFFFFFFFFu, false, 0.125f, 3.0f);
  EXPECT_FLOAT_EQ(charging.level, (0.5f + 0.2f) / 1.2f);
  EXPECT_EQ(charging.colour, 0xFF313131u);  // settled at 50
}

}  // namespace
