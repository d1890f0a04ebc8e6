// The player's operations over its towns, the reward table, the leash and
// the temple's spell icons, driven through the neighbours that stand for
// the towns and the temple.
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/player/player.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"
#include "tests/game_player/hand_fixture.h"
#include "tests/support/game_context.h"

namespace {

// A town as the player's lists see it: a thing with an owner.
class FakeTown : public GameThing {
 public:
  GPlayer* GetPlayer() override { return owner; }
  GPlayer* owner = nullptr;
  // Indexed by building kind, 0 to 12.
  int32_t counts[13] = {};
  // Kind-7 things are kept by their own owner, who need not be the owner of the town they stand
  // in.
  std::map<const GPlayer*, int32_t> sevenOwned;
  int32_t dwellers = 0, notKindOne = 0, population = 0, townNumber = 0;
};

// An unchecked cast: it holds because the towns the tests hand out are all FakeTown objects.
FakeTown* AsTown(GameThing* t) { return static_cast<FakeTown*>(t); }

struct Icon {
  int32_t site = 0, spell = -1, seed = -1;
  float charge = 0.0f;
  bool chargingForStatus = false, usable = false, active = false, stopped = false;
};

// Plays the towns, the temple and the other systems the player's operations call. Answers come
// from the fake towns and icons; requests are added up or noted for the tests to read.
class Neighbours : public TownsStandIn, public StatisticsStandIn, public NoDisplay, public GameWorldStandIn, public TempleStandIn, public MagicStandIn, public LeashStandIn {
 public:
  GameThing* NextGameTown(GameThing* previous) override {
    if (previous == nullptr) return all.empty() ? nullptr : all.front();
    // Written as i + 1 < size because size - 1 would wrap round on an empty list. The last town,
    // or one not in the list, ends the walk with null.
    for (size_t i = 0; i + 1 < all.size(); ++i)
      if (all[i] == previous) return all[i + 1];
    return nullptr;
  }
  int32_t TownBuildingCount(GameThing* t, int32_t kind) override { return AsTown(t)->counts[kind]; }
  int32_t TownKindSevenOwnedBy(GameThing* t, const GPlayer& p) override {
    auto it = AsTown(t)->sevenOwned.find(&p);
    return it != AsTown(t)->sevenOwned.end() ? it->second : 0;
  }
  void TownDwellers(GameThing* t, int32_t* a, int32_t* o) override {
    *a = AsTown(t)->dwellers;
    *o = AsTown(t)->notKindOne;
  }
  int32_t TownPopulationOf(GameThing* t) override { return AsTown(t)->population; }
  // The owner is changed after the base class has made the move; without it GetPlayer would go on
  // naming the old owner.
  void MoveTownToPlayer(GameThing* t, GPlayer* old, GPlayer& to) override {
    TownsStandIn::MoveTownToPlayer(t, old, to);
    AsTown(t)->owner = &to;
  }
  void AddPopulationGainedWithTowns(GPlayer&, int32_t n) override { gained += n; }
  // Flags are merged, so the test sees which bits were asked for but not how often.
  void SetGameRedrawFlag(uint32_t f) override { redraw |= f; }
  void RequestInfluenceRingUpdate() override { ++ringUpdates; }
  int32_t TownNumber(GameThing* t) override { return AsTown(t)->townNumber; }
  void WriteTownSetupText(GameThing*, std::FILE* f) override { std::fputs("TOWN\n", f); }
  void WriteTempleSetupText(const GPlayer&, std::FILE* f) override { std::fputs("TEMPLE\n", f); }
  // Rows 0 to 2 hold spells 10 to 12 for a good player and 20 to 22 otherwise; from row 3 on, -1
  // marks the end of the table.
  int32_t RewardRowSpell(bool good, int32_t row, int32_t) override {
    if (row >= 3) return -1;
    return good ? 10 + row : 20 + row;
  }
  bool HasLeash(GInterfaceStatus*) override { return true; }
  void SetLeashOff(GInterfaceStatus*, bool off) override { leashOff.push_back(off); }
  void ClearLeashAttached(GInterfaceStatus*) override { ++detached; }

  int32_t TempleIconCount(const GPlayer&, int32_t site) override {
    int32_t n = 0;
    for (const Icon& i : icons) n += i.site == site ? 1 : 0;
    return n;
  }
  WorshipSpellIcon* TempleIcon(const GPlayer&, int32_t site, int32_t index) override {
    // The index counts down only on icons of the wanted site, since the right side of the && is
    // skipped for the others. The pointer returned leads into the icons vector, so assigning a new
    // list makes it stale.
    for (Icon& i : icons)
      if (i.site == site && index-- == 0) return reinterpret_cast<WorshipSpellIcon*>(&i);
    return nullptr;
  }
  // Undoes the cast made in TempleIcon; it may only be given pointers that came from there.
  static Icon& I(WorshipSpellIcon* icon) { return *reinterpret_cast<Icon*>(icon); }
  // Site 4 is worth 9 and the others their own number, so the best site is neither the first nor
  // the last one visited.
  int32_t TempleSiteValue(const GPlayer&, int32_t site) override { return site == 4 ? 9 : site; }
  int32_t TempleSiteLinkedCount(const GPlayer&, int32_t site) override { return site + 1; }
  bool IconChargingFor(WorshipSpellIcon* i, GInterfaceStatus*) override { return I(i).chargingForStatus; }
  float IconChargeFor(WorshipSpellIcon* i, GInterfaceStatus*) override { return I(i).charge; }
  float IconCharge(WorshipSpellIcon* i) override { return I(i).charge; }
  int32_t IconMainSpell(WorshipSpellIcon* i) override { return I(i).spell; }
  void IconStopCharging(WorshipSpellIcon* i, GInterfaceStatus*) override { I(i).stopped = true; }
  bool IconUsableBy(WorshipSpellIcon* i, GInterfaceStatus*) override { return I(i).usable; }
  bool IconActive(WorshipSpellIcon* i) override { return I(i).active; }
  int32_t IconLinkedSeedValue(WorshipSpellIcon* i) override { return I(i).seed; }
  int32_t UseIcon(WorshipSpellIcon* i, GInterfaceStatus*) override {
    used = &I(i);
    return 1;
  }

  std::vector<GameThing*> all;
  int32_t gained = 0, ringUpdates = 0, detached = 0;
  uint32_t redraw = 0;
  std::vector<bool> leashOff;
  std::vector<Icon> icons;
  Icon* used = nullptr;
};

class PlayerTowns : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    nInstalled_.emplace(&n);
    for (FakeTown& t : towns) n.all.push_back(&t);
  }
  void TearDown() override {
    nInstalled_.reset();
    HandSession::TearDown();
  }
  GPlayer& P(int32_t i) { return game->players[i]; }
  Neighbours n;
  std::optional<testsupport::Providers<TownSystem, StatisticsSystem, LocalDisplay, GameWorld, TempleSystem, MagicSystem,
                                       LeashSystem>>
      nInstalled_;
  FakeTown towns[3];
};

TEST_F(PlayerTowns, TakingOverMovesTheTownOnceAndCountsOverTownsFollowOwnership) {
  towns[0].population = 40;
  towns[1].population = 7;
  P(0).TakeOverTown(&towns[0]);
  P(0).TakeOverTown(&towns[1]);
  P(1).TakeOverTown(&towns[2]);
  // 40 + 7 from player 0's two towns; the rival's town has no population and adds nothing.
  EXPECT_EQ(n.gained, 47);
  EXPECT_EQ(n.ringUpdates, 3);
  EXPECT_EQ(n.redraw, 0x1000u);
  // A town the player owns already: nothing changes.
  P(0).TakeOverTown(&towns[0]);
  EXPECT_EQ(n.gained, 47);
  EXPECT_EQ(n.ringUpdates, 3);
  // The rival takes one over: it leaves player 0's list.
  P(1).TakeOverTown(&towns[1]);
  EXPECT_EQ(P(0).CountTowns(), 1);
  EXPECT_EQ(P(1).GetNextTown(nullptr), &towns[2]);
  // The town taken over joins the end of the rival's list, behind the one it already had.
  EXPECT_EQ(P(1).GetNextTown(&towns[2]), &towns[1]);

  towns[0].counts[2] = 3;
  towns[0].counts[7] = 50;  // kind 7 is counted by owner, never by the town's count
  towns[1].counts[2] = 4;
  towns[2].counts[2] = 5;
  towns[2].counts[12] = 1;
  towns[0].sevenOwned[&P(0)] = 2;
  towns[2].sevenOwned[&P(0)] = 6;
  towns[2].sevenOwned[&P(1)] = 1;
  struct Case {
    int32_t player, kind, count;
  } cases[] = {{0, 2, 3}, {1, 2, 9}, {0, 7, 8}, {1, 7, 1}, {0, 12, 0}, {1, 12, 1}};
  // Kind 2 follows town ownership: the rival has 4 + 5 = 9. Kind 7 follows the things' owner over
  // every town: player 0 has 2 + 6 = 8, six of them in the rival's town.
  for (const Case& c : cases) EXPECT_EQ(P(c.player).CountBuildingsOfKind(c.kind), c.count) << c.player << c.kind;
  // Own towns: every kind but 7; other towns: the player's kind-7 things.
  EXPECT_EQ(P(0).CountAllBuildings(), 3 + 6);
  // The last 1 is the kind-12 building in towns[2]. The rival's own kind-7 thing stands in one of
  // its own towns and is not counted.
  EXPECT_EQ(P(1).CountAllBuildings(), 4 + 5 + 1);
}

// Spot-visual effects the test owns: the kinds made and the owners given.
class OwnedEffects : public NoParticleSteps {
 public:
  void SetEffectPlayer(GameThing* effect, GPlayer* player) override { owners.push_back({effect, player}); }
  GameThing* CreateEffect(int32_t kind, const TW3DVector&, float) override {
    // Effects are handed out from a fixed array of four; past that the answer is null.
    if (made >= 4) return nullptr;
    kinds[made] = kind;
    return &effects[made++];
  }
  GameThing effects[4];
  int32_t kinds[4] = {};
  int32_t made = 0;
  std::vector<std::pair<GameThing*, GPlayer*>> owners;
};
// The visuals' reactions: none made.
class NoReactions : public ReactionRecordsStandIn {
 public:
  GameThing* CreateReaction(GameThing*, int32_t, GPlayer*) override { return nullptr; }
};

TEST_F(PlayerTowns, ATownChangingHandsShowsTwoVisualsTheSecondOwnedByItsPlayer) {
  OwnedEffects particles;
  NoReactions reactions;
  {
    testsupport::ScopedGameContext services;
    services.context.Install(&particles);
    testsupport::Providers<ReactionSystem> reactionsInstalled(&reactions);
    // Rows 6 and 31 get different made-up kinds, so the kinds recorded show which row each effect
    // came from and in what order. The table is shared, so both entries go back to zero below.
    SpotVisualInfoTable()[6].own.SetI32(32, 60);
    SpotVisualInfoTable()[31].own.SetI32(32, 61);
    P(2).TakeOverTown(&towns[0]);
    P(7).TakeOverTown(&towns[1]);  // the neutral player shows nothing
    SpotVisualInfoTable()[6].own.SetI32(32, 0);
    SpotVisualInfoTable()[31].own.SetI32(32, 0);
    // The visuals go while the record that made their stand-in effects is in force.
    ThingList& visuals = TheGlobalLists().nodes[kGlobalListParticleContainer];
    while (visuals.head != nullptr) visuals.head->thing->Remove(true);
    reactionsInstalled.Restore();
  }
  ASSERT_EQ(particles.made, 2);
  EXPECT_EQ(particles.kinds[0], 60);
  EXPECT_EQ(particles.kinds[1], 61);
  // Two effects were made but only one was given an owner, and it is the second.
  ASSERT_EQ(particles.owners.size(), 1u);
  EXPECT_EQ(particles.owners[0].first, &particles.effects[1]);
  EXPECT_EQ(particles.owners[0].second, &P(2));
}

TEST_F(PlayerTowns, DwellerShareOverTheTownsAndZeroWithoutVillagers) {
  EXPECT_EQ(P(0).GetDwellerShare(), 0.0f);
  P(0).TakeOverTown(&towns[0]);
  EXPECT_EQ(P(0).GetDwellerShare(), 0.0f) << "a town with no villagers";
  P(0).TakeOverTown(&towns[1]);
  towns[0].dwellers = 6;
  towns[0].notKindOne = 1;
  towns[1].dwellers = 2;
  towns[1].notKindOne = 1;
  towns[2].dwellers = 100;  // not the player's
  // The villagers are summed before dividing: (1 + 1) / (6 + 2) = 0.25. Averaging the shares of
  // the two towns, 1/6 and 1/2, would give a third.
  EXPECT_FLOAT_EQ(P(0).GetDwellerShare(), 0.25f);
}

// The sign of the alignment picks the column, then the first spell not yet available is taken: 10,
// then 11 once 10 has a source. With every spell available the answer is 0 and not -1.
TEST_F(PlayerTowns, RewardSpellTableFollowsTheAlignmentAndSkipsSpellsHeld) {
  P(0).alignment = 0.5f;
  EXPECT_EQ(P(0).ChooseRewardSpell(1), 10);
  P(0).ChangeSpellCount(10, true);
  EXPECT_EQ(P(0).ChooseRewardSpell(1), 11);
  P(0).alignment = -0.5f;
  EXPECT_EQ(P(0).ChooseRewardSpell(1), 20);
  P(0).allSpells = 1;
  EXPECT_EQ(P(0).ChooseRewardSpell(1), 0) << "every spell is available";
}

TEST_F(PlayerTowns, HandOffSwitchesEveryLeashOffAndLetsGo) {
  const int32_t statuses = P(0).CountInterfaces();
  ASSERT_GT(statuses, 0);
  P(0).SetHandActive(false);
  P(0).SetHandActive(true);
  // One leash call per status for each of the two switches. The flag recorded means off, so the
  // first entry, from SetHandActive(false), is true.
  ASSERT_EQ(n.leashOff.size(), static_cast<size_t>(2 * statuses));
  EXPECT_TRUE(n.leashOff.front());
  EXPECT_FALSE(n.leashOff.back());
  EXPECT_EQ(n.detached, statuses) << "only switching off lets go";
}

TEST_F(PlayerTowns, SetupTextNamesThePlayerAndEachTown) {
  towns[0].townNumber = 4;
  P(2).TakeOverTown(&towns[0]);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  P(2).WriteSetupText(f);
  // The same stream is written and then read; C requires a reposition or a flush between the two.
  std::rewind(f);
  std::string text;
  // The character is kept as an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(text,
            "\nrem *********************** PLAYER_THREE ***********************\n"
            "rem ---------------- Town: 4 ----------------\nTOWN\nTEMPLE\n");
}

TEST_F(PlayerTowns, TempleIconQueries) {
  GInterfaceStatus* s = P(0).GetFirstInterfaceStatus();
  ASSERT_NE(s, nullptr);
  // Nothing without icons.
  EXPECT_FALSE(P(0).IsAnySpellCharging());
  EXPECT_EQ(P(0).FindUsableIcon(s, 3), nullptr);
  EXPECT_EQ(P(0).StopStrongestChargingFor(s), 0);
  EXPECT_EQ(P(0).CastIconSpell(s, 3), 0);

  n.icons = {
      {0, 3, 8, 0.0f, false, true, false, false},  // usable, not active
      {4, 3, -1, 2.0f, true, true, true, false},   // the highest site value
      {2, 3, -1, 5.0f, true, true, true, false},   // the strongest charge
      {1, 6, -1, 5.0f, true, false, true, false},  // as strong, but site 1 comes first
  };
  EXPECT_TRUE(P(0).CanReleaseByGesture(s));
  EXPECT_EQ(P(0).GetMaxSpellChargeFor(s), 5.0f);
  EXPECT_TRUE(P(0).IsAnySpellCharging());
  EXPECT_TRUE(P(0).IsSpellCharging(3));
  EXPECT_FALSE(P(0).IsSpellCharging(9));
  // Three usable icons carry spell 3, at sites 0, 4 and 2. The site's value decides, not the
  // charge: site 4 is worth 9 and wins although the icon at site 2 is charged higher.
  EXPECT_EQ(Neighbours::I(P(0).FindUsableIcon(s, 3)).site, 4);
  EXPECT_EQ(P(0).FindUsableIcon(s, -1), nullptr);
  EXPECT_TRUE(P(0).CanCastIconSpell(s, 3));
  EXPECT_FALSE(P(0).CanCastIconSpell(s, 6)) << "not usable by the status";
  EXPECT_FALSE(P(0).CanCastIconSpell(s, -1));
  // Found by the linked seed value 8 of the first icon, which is usable but not active.
  EXPECT_TRUE(P(0).CanOpenIconSelection(s, 8));
  EXPECT_FALSE(P(0).CanOpenIconSelection(s, 9));
  // The linked counts of sites 0 to 5, each answered as the site number plus one.
  EXPECT_EQ(P(0).CountLinkedWorshipThings(), 1 + 2 + 3 + 4 + 5 + 6);
  EXPECT_EQ(P(0).CastIconSpell(s, 3), 1);
  EXPECT_EQ(n.used->site, 4);

  // The strongest of equals is the first met, site by site.
  EXPECT_EQ(P(0).StopStrongestChargingFor(s), 1);
  // Icons 2 and 3 tie at 5.0. Sites are visited in order, so the icon at site 1 is met before the
  // one at site 2, although it comes later in the vector.
  EXPECT_TRUE(n.icons[3].stopped);
  EXPECT_FALSE(n.icons[2].stopped);
  // Releasing the status stops every icon charging for it, not just the strongest.
  EXPECT_EQ(P(0).ReleaseStatus(s), 1);
  EXPECT_TRUE(n.icons[1].stopped && n.icons[2].stopped);
  EXPECT_FALSE(n.icons[0].stopped) << "not charging for the status";
}

TEST_F(PlayerTowns, CommandThirtyStopsTheStrongestIconChargingForTheSender) {
  n.icons = {
      {4, 3, -1, 2.0f, true, true, true, false},
      {2, 3, -1, 5.0f, true, true, true, false},
      {1, 6, -1, 9.0f, false, true, true, false},  // stronger, but not for this status
  };
  // The command is only queued here; LiveTurn carries it out. Of the two icons charging for the
  // sender, 5.0 beats 2.0, and the 9.0 is passed over.
  game->packet.SendCommand(30);
  LiveTurn();
  EXPECT_TRUE(n.icons[1].stopped);
  EXPECT_FALSE(n.icons[0].stopped);
  EXPECT_FALSE(n.icons[2].stopped);
}

}  // namespace
