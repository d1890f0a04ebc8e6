// Holding a miracle from the temple, headless on the default land: the
// player's hand clicks a worship icon of its first town's site, the site's
// prayer charges it, the charged icon's seed goes into the hand, is not
// usable until held long enough, and then casts its miracle at a point (the
// spell joins the game's spell list and the hand lets the seed go). An icon
// spell asked for an uncharged icon, or a click on another player's icon,
// changes nothing. The player's gesture spell (the command its gesture
// sends) takes the seed of the kind the hand last cast from its charged
// icon, and nothing before a cast or while the icon is not charged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/player/gestureneighbours.h"
#include "game/core/state/gamestate.h"
#include "game/player/interfacestatus.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/magic/seedgraphic.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/things/thinglists.h"
#include "tests/support/default_land.h"

namespace {

using SeedsOnTheLand = testsupport::DefaultLandTest;

constexpr int32_t kFireballSeed = 25;
constexpr int32_t kFireball = 1;

CommandVector WorldOf(const MapCoords& at) {
  TW3DVector w{};
  at.ToWorld(&w);
  return CommandVector{w.x, w.y, w.z};
}

// The held thing used at the land point (the hand's apply record: the point
// at bytes 4..15).
bool ApplyAt(GameState& game, const MapCoords& at) {
  const CommandVector v = WorldOf(at);
  uint8_t block[24] = {};
  std::memcpy(block + 4, &v.x, 4);
  std::memcpy(block + 8, &v.y, 4);
  std::memcpy(block + 12, &v.z, 4);
  return game.packet.SendBlock24(kCmdApplyHeldAt, block);
}

}  // namespace

TEST_F(SeedsOnTheLand, ASiteChargesAnIconTheHandTakesItsSeedAndCastsItWhenReady) {
  Town* one = game_->people.FindTown(1);
  ASSERT_NE(one, nullptr);
  WorshipSite* site = one->worshipSite;
  ASSERT_NE(site, nullptr);
  ASSERT_FALSE(site->icons.empty());
  // At one of the town's people: every miracle of the land's icons may be
  // cast there (a heal needs someone to heal).
  Villager* person = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && person == nullptr; l = l->nextLiving) {
    auto* v = dynamic_cast<Villager*>(l);
    if (v != nullptr && v->GetTown() == one) person = v;
  }
  ASSERT_NE(person, nullptr);
  const MapCoords at = person->position;
  // The fireball's icon (its spell shows an effect, so it stays in the
  // spell list while the effect runs).
  site->AddSpellIcon(kFireballSeed);
  WorshipSpellIcon* icon = site->FindSpellIconOfSeed(kFireballSeed);
  ASSERT_NE(icon, nullptr);
  const int32_t player = icon->PlayerNumber();
  ASSERT_EQ(player, 0) << "the local player's temple";
  GInterfaceStatus* status = game_->players[player].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);

  // Uncharged: the icon spell gives nothing.
  ASSERT_TRUE(game_->packet.SendCommandForm5(kCmdChooseSpell, icon->seedKind, 0));
  RunTurns(1);
  EXPECT_TRUE(status->IsHandEmpty());

  // The hand clicks the icon; the site's prayer charges it.
  site->prayerReserve += 100000.0f;
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(icon)));
  RunTurns(1);
  EXPECT_NE(icon->charging, 0) << "charging started";
  SpellSeed* seed = nullptr;
  for (int32_t turn = 0; turn < 3000 && seed == nullptr; ++turn) {
    RunTurns(1);
    seed = dynamic_cast<SpellSeed*>(status->GetHeldObject());
  }
  ASSERT_NE(seed, nullptr) << "the charged icon's seed is in the hand";
  EXPECT_EQ(seed->GetKind(), kFireballSeed);
  ASSERT_EQ(seed->GetMagicInfo()->MagicType(), kFireball);
  EXPECT_GT(seed->charge, 0.0f);

  const int32_t spells = Spell::Count();
  ASSERT_TRUE(ApplyAt(*game_, at));
  RunTurns(1);
  EXPECT_EQ(status->GetHeldObject(), seed) << "not ready yet: kept in the hand";
  EXPECT_EQ(Spell::Count(), spells);
  RunTurns(6);
  ASSERT_TRUE(ApplyAt(*game_, at));
  RunTurns(1);
  EXPECT_EQ(Spell::Count(), spells + 1) << "the seed cast its miracle";
  bool listed = false;
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
    if (s->seed == seed && s->magicType == seed->lastCastType) listed = true;
  EXPECT_TRUE(listed);
  EXPECT_EQ(status->GetHeldObject(), nullptr) << "the hand let the seed go";
}

TEST_F(SeedsOnTheLand, TheGestureSpellTakesTheSeedOfTheKindLastCastFromItsChargedIcon) {
  EXPECT_EQ(CurrentGame().Magic().GestureMeaningsOf().playerSpellGesture, 8) << "the star, the spell system's record";
  Town* one = game_->people.FindTown(1);
  ASSERT_NE(one, nullptr);
  WorshipSite* site = one->worshipSite;
  ASSERT_NE(site, nullptr);
  site->AddSpellIcon(kFireballSeed);
  WorshipSpellIcon* icon = site->FindSpellIconOfSeed(kFireballSeed);
  ASSERT_NE(icon, nullptr);
  GInterfaceStatus* status = game_->players[icon->PlayerNumber()].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const MapCoords at = one->GetMapPosition();
  const auto castGestureSpell = [&] {
    ASSERT_TRUE(game_->packet.SendCommandForm5(kCmdCastGestureSpell, 0, 0));
    RunTurns(1);
  };

  // Charged, but no seed of the hand has cast yet: nothing to cast again.
  icon->storedCharge = icon->GetCost();
  EXPECT_EQ(status->SpellValue(), -1);
  EXPECT_FALSE(CurrentGame().Magic().PlayerCanCastGestureSpell(icon->PlayerNumber()));
  castGestureSpell();
  EXPECT_TRUE(status->IsHandEmpty());

  // The hand takes the charged seed (the icon spell) and casts it.
  ASSERT_TRUE(game_->packet.SendCommandForm5(kCmdChooseSpell, kFireballSeed, 0));
  RunTurns(8);
  auto* seed = dynamic_cast<SpellSeed*>(status->GetHeldObject());
  ASSERT_NE(seed, nullptr);
  ASSERT_TRUE(ApplyAt(*game_, at));
  RunTurns(1);
  ASSERT_TRUE(status->IsHandEmpty()) << "cast";
  EXPECT_EQ(status->SpellValue(), kFireballSeed);

  // The icon not charged again: the gesture spell gives nothing.
  EXPECT_FALSE(CurrentGame().Magic().PlayerCanCastGestureSpell(icon->PlayerNumber()));
  castGestureSpell();
  EXPECT_TRUE(status->IsHandEmpty());

  // Charged again: the gesture spell puts its seed into the hand.
  icon->storedCharge = icon->GetCost();
  EXPECT_TRUE(CurrentGame().Magic().PlayerCanCastGestureSpell(icon->PlayerNumber()));
  castGestureSpell();
  seed = dynamic_cast<SpellSeed*>(status->GetHeldObject());
  ASSERT_NE(seed, nullptr) << "the gesture spell's seed";
  EXPECT_EQ(seed->GetKind(), kFireballSeed);
  EXPECT_EQ(icon->storedCharge, 0.0f) << "the seed took the icon's charge";
}

// A hand charging icons may let a charge go: the drop gesture's question
// (may the player release by gesture) answers yes only while one of its
// temple's icons charges for its hand, and command 30, which that gesture
// sends, stops the icon charging most for the sender, its charge going back
// to the site. Nothing charging for the hand, or an icon
// charging for another player's hand, answers no and the command changes
// nothing.
TEST_F(SeedsOnTheLand, TheDropGestureReleasesTheIconChargingMostForTheHand) {
  WorshipSite* site = game_->people.FindTown(1)->worshipSite;
  ASSERT_NE(site, nullptr);
  site->AddSpellIcon(kFireballSeed);
  WorshipSpellIcon* strong = site->FindSpellIconOfSeed(kFireballSeed);
  ASSERT_NE(strong, nullptr);
  WorshipSpellIcon* weak = nullptr;
  for (WorshipSpellIcon* icon : site->icons)
    if (icon != strong && weak == nullptr) weak = icon;
  ASSERT_NE(weak, nullptr);
  GInterfaceStatus* mine = game_->players[0].GetFirstInterfaceStatus();
  GInterfaceStatus* rivals = game_->players[1].GetFirstInterfaceStatus();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(rivals, nullptr);
  ASSERT_EQ(strong->PlayerNumber(), 0);
  const auto charge = [](WorshipSpellIcon* icon, GInterfaceStatus* by, float share) {
    icon->charging = 1;
    icon->charger = by;
    icon->level = -1;
    icon->storedCharge = share * icon->GetCost();
  };
  const auto release = [&] {
    ASSERT_TRUE(game_->packet.SendCommand(kCmdStopCharging));
    RunTurns(1);
  };

  struct Refused {
    const char* what;
    GInterfaceStatus* charger;  // null: held charge, not charging
  };
  for (const Refused& r : {Refused{"nothing charging", nullptr}, Refused{"charging for the rival's hand", rivals}}) {
    SCOPED_TRACE(r.what);
    charge(strong, r.charger, 0.3f);
    strong->charging = r.charger != nullptr ? 1 : 0;
    EXPECT_FALSE(CurrentGame().Magic().CanReleaseByGesture(0));
    release();
    EXPECT_EQ(strong->charger, r.charger);
    EXPECT_EQ(strong->charging, r.charger != nullptr ? 1 : 0);
    EXPECT_GT(strong->storedCharge, 0.0f) << "the charge is kept";
    strong->charging = 0;
    strong->charger = nullptr;
    strong->storedCharge = 0.0f;
  }

  charge(weak, mine, 0.1f);
  charge(strong, mine, 0.3f);
  EXPECT_TRUE(CurrentGame().Magic().CanReleaseByGesture(0));
  EXPECT_FALSE(CurrentGame().Magic().CanReleaseByGesture(1)) << "not the rival's";
  release();
  EXPECT_EQ(strong->charging, 0) << "the icon charging most stopped";
  EXPECT_EQ(strong->charger, nullptr);
  EXPECT_EQ(strong->storedCharge, 0.0f) << "its charge went back to the site";
  EXPECT_EQ(weak->charging, 1) << "the other goes on charging";
  EXPECT_TRUE(CurrentGame().Magic().CanReleaseByGesture(0));
  release();
  EXPECT_EQ(weak->charging, 0);
  EXPECT_FALSE(CurrentGame().Magic().CanReleaseByGesture(0));
}

// The icon's player is its temple's: the local temple handed to the rival
// for the test makes its icon another player's.
TEST_F(SeedsOnTheLand, AClickOnAnotherPlayersIconAndItsIconSpellChangeNothing) {
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  WorshipSite* site = game_->people.FindTown(1)->worshipSite;
  site->AddSpellIcon(kFireballSeed);
  WorshipSpellIcon* foreign = site->FindSpellIconOfSeed(kFireballSeed);
  ASSERT_NE(foreign, nullptr);
  site->prayerReserve += 100000.0f;
  foreign->storedCharge = foreign->GetCost();  // charged, but not the sender's
  temple->player = 1;
  ASSERT_EQ(foreign->PlayerNumber(), 1);
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(foreign)));
  ASSERT_TRUE(game_->packet.SendCommandForm5(kCmdChooseSpell, kFireballSeed, 0));
  RunTurns(20);
  EXPECT_EQ(foreign->charging, 0);
  EXPECT_EQ(foreign->storedCharge, foreign->GetCost());
  EXPECT_TRUE(game_->players[0].GetFirstInterfaceStatus()->IsHandEmpty());
  // Its own player's icon spell takes the same charged icon's seed.
  temple->player = 0;
  ASSERT_TRUE(game_->packet.SendCommandForm5(kCmdChooseSpell, kFireballSeed, 0));
  RunTurns(1);
  auto* seed = dynamic_cast<SpellSeed*>(game_->players[0].GetFirstInterfaceStatus()->GetHeldObject());
  ASSERT_NE(seed, nullptr);
  EXPECT_EQ(seed->GetKind(), kFireballSeed);
  EXPECT_EQ(seed->charge, foreign->GetCost());
}

// A one-off seed lying on the land: the hand's click takes a full seed of its
// kind, usable at once, which casts its miracle where the hand uses it.
TEST_F(SeedsOnTheLand, AOneOffSeedClickedGivesTheHandAFullSeedUsableAtOnce) {
  const MapCoords at = game_->people.FindTown(1)->worshipSite->position;
  OneOffSpellSeed* oneOff = OneOffSpellSeed::Create(at, kFireballSeed, -1, 1.0f);
  ASSERT_NE(oneOff, nullptr);
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(oneOff)));
  RunTurns(1);
  auto* seed = dynamic_cast<SpellSeed*>(status->GetHeldObject());
  ASSERT_NE(seed, nullptr);
  EXPECT_NE(oneOff->flags & kThingRemoved, 0);
  EXPECT_EQ(seed->ready, 1);
  EXPECT_EQ(seed->charge, seed->GetCost(-1));
  const int32_t spells = Spell::Count();
  ASSERT_TRUE(ApplyAt(*game_, at));
  RunTurns(1);
  EXPECT_EQ(Spell::Count(), spells + 1);
  EXPECT_TRUE(status->IsHandEmpty());
}

// The land's set-up lines leave one-off seeds: the seed row named, or the row
// that offers the named miracle at its level; a line naming neither is
// refused and leaves nothing.
TEST_F(SeedsOnTheLand, TheSetUpsOneShotSpellLinesLeaveOneOffSeeds) {
  const MapCoords at = game_->people.FindTown(1)->worshipSite->position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  struct Case {
    const char* line;
    int32_t kind, level;
  };
  const Case cases[] = {{"CREATE_ONE_SHOT_SPELL(%s, \"SEED_01\")", 0, -1},
                        {"CREATE_ONE_SHOT_SPELL_PU(%s, \"MEGA_BLAST\")", 6, -1},
                        {"CREATE_ONE_SHOT_SPELL(%s, \"SEED_NONE\")", -1, -1}};
  for (const Case& c : cases) {
    char line[160];
    std::snprintf(line, sizeof line, c.line, where);
    SetupThing* made = SetupRunSingleLine(line, MapCoords());
    OneOffSpellSeed* seed = nullptr;
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (auto* s = dynamic_cast<OneOffSpellSeed*>(n->thing); s != nullptr && (s->flags & kThingRemoved) == 0) seed = s;
    if (c.kind < 0) {
      EXPECT_EQ(made, nullptr) << line;
      EXPECT_EQ(seed, nullptr) << line;
      continue;
    }
    ASSERT_NE(seed, nullptr) << line;
    EXPECT_EQ(seed->kind, c.kind) << line;
    EXPECT_EQ(seed->level, c.level) << line;
    seed->Remove(false);
  }
}

// A miracle cast from a seed, saved while the spell the seed drives is in
// flight: the loaded game goes on turn by turn with the same saved state
// (the seed, the spell and its effect) as the game never interrupted.
TEST_F(SeedsOnTheLand, ASeedsSpellInFlightGoesOnAlikeAfterASaveAndLoad) {
  const MapCoords at = game_->people.FindTown(1)->worshipSite->position;
  OneOffSpellSeed* oneOff = OneOffSpellSeed::Create(at, kFireballSeed, -1, 1.0f);
  ASSERT_NE(oneOff, nullptr);
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(oneOff)));
  RunTurns(1);
  auto* seed = dynamic_cast<SpellSeed*>(status->GetHeldObject());
  ASSERT_NE(seed, nullptr);
  ASSERT_TRUE(ApplyAt(*game_, at));
  RunTurns(3);
  ASSERT_EQ(Spell::Count(), 1);
  ASSERT_EQ(Spell::First()->seed, seed) << "the seed drives its spell";

  const std::string file = (work_.Path() / "seedspell.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  constexpr int32_t kAfterSave = 60;
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      counts->push_back(Spell::Count());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeCounts, againCounts;
  run(&whole, &wholeCounts);
  EXPECT_EQ(wholeCounts.front(), 1);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(Spell::Count(), 1);
  EXPECT_NE(Spell::First()->seed, nullptr) << "the loaded spell still knows its seed";
  run(&again, &againCounts);
  EXPECT_EQ(againCounts, wholeCounts);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// Every worship icon of the land has its hidden seed graphic of its kind.
// Saved and loaded, the graphics come back in their order, each icon finds
// its own again, its level follows the icon's, and the game goes on with
// the same saved state.
TEST_F(SeedsOnTheLand, TheIconsSeedGraphicsAreSavedAndLoadedAlike) {
  WorshipSite* site = game_->people.FindTown(1)->worshipSite;
  ASSERT_FALSE(site->icons.empty());
  for (WorshipSpellIcon* icon : site->icons) {
    ASSERT_NE(icon->graphic, nullptr);
    EXPECT_EQ(icon->graphic->kind, icon->seedKind);
    EXPECT_EQ(icon->graphic->owner, icon);
    EXPECT_EQ(icon->graphic->visible, 0) << "an icon's graphic starts hidden";
  }
  WorshipSpellIcon* first = site->icons.front();
  first->level = 1;
  RunTurns(2);
  EXPECT_EQ(first->graphic->level, 1) << "the graphic takes the icon's level";
  const int32_t count = SpellSeedGraphic::Count();
  std::vector<int32_t> kinds;
  for (SpellSeedGraphic* g = SpellSeedGraphic::First(); g != nullptr; g = g->Next()) kinds.push_back(g->kind);
  const std::string file = (work_.Path() / "graphics.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  std::vector<uint64_t> whole, again;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 31; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(SpellSeedGraphic::Count(), count) << "no graphic lost or made twice";
  std::vector<int32_t> loadedKinds;
  for (SpellSeedGraphic* g = SpellSeedGraphic::First(); g != nullptr; g = g->Next()) loadedKinds.push_back(g->kind);
  EXPECT_EQ(loadedKinds, kinds);
  site = game_->people.FindTown(1)->worshipSite;
  for (WorshipSpellIcon* icon : site->icons) {
    ASSERT_NE(icon->graphic, nullptr);
    EXPECT_EQ(icon->graphic->owner, icon);
    EXPECT_EQ(icon->graphic->level, icon->level);
  }
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// A seed graphic record with a kind past the table, a level outside -1..2,
// a visible flag not 0 or 1 or a scale that is no size is refused by name,
// and the good save still loads.
TEST_F(SeedsOnTheLand, ADamagedSeedGraphicRecordIsRefused) {
  const std::string good = (work_.Path() / "good.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, good.c_str()).ok);
  struct Damage {
    const char* what;
    std::function<void(SpellSeedGraphic&)> apply;
    const char* says;
  };
  const Damage damages[] = {
      {"kind", [](SpellSeedGraphic& g) { g.kind = 40; }, "seed graphic's kind 40 is outside -1..29"},
      {"level", [](SpellSeedGraphic& g) { g.level = 7; }, "seed graphic's level 7 is outside -1..2"},
      {"visible", [](SpellSeedGraphic& g) { g.visible = 3; }, "seed graphic's visible flag 3"},
      {"scale", [](SpellSeedGraphic& g) { g.scale = -2.0f; }, "seed graphic's scale is not a size"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    SpellSeedGraphic* g = SpellSeedGraphic::First();
    ASSERT_NE(g, nullptr);
    const int32_t kind = g->kind, level = g->level;
    const uint8_t visible = g->visible;
    const float scale = g->scale;
    d.apply(*g);
    const std::string bad = (work_.Path() / "bad.sav").string();
    ASSERT_TRUE(SaveGameFile(*game_, bad.c_str()).ok);
    g->kind = kind;
    g->level = level;
    g->visible = visible;
    g->scale = scale;
    const SaveGameResult loaded = LoadGameFile(*game_, bad.c_str());
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find(d.says), std::string::npos) << loaded.error;
    const SaveGameResult back = LoadGameFile(*game_, good.c_str());
    ASSERT_TRUE(back.ok) << back.error;
  }
}
