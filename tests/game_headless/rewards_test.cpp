// Reward chests on the default land, headless: a chest falls for thirty
// turns, lands and joins the map at the next turn step; its player's hand
// (the interact command) opens it, any other player's is refused; it opens to
// the first content its record names, which stays in the world after the
// open chest goes 200 turns later.
// A game saved with a closed and an open chest goes on alike after the load,
// two machines with different local players run the same stream alike, and a
// damaged chest record is refused by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/localhooks.h"
#include "game/core/state/savegame.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/core/state/standins/nosound.h"
#include "game/core/state/statemagicrewards.h"
#include "game/core/state/syncstate.h"
#include "game/world/gmap.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/reward.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/town.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/abode.h"
#include "game/world/temple/worshipsite.h"
#include "tests/support/default_land.h"

namespace {

using RewardsOnTheLand = testsupport::DefaultLandTest;

// Kinds of the balance table by their content.
constexpr int32_t kFoodKind = 1;      // food 5
constexpr int32_t kBeliefKind = 2;    // belief 0.5
constexpr int32_t kWoodKind = 3;      // wood 5
constexpr int32_t kObjectKind = 4;    // a mobile static
constexpr int32_t kScaffoldKind = 5;  // a scaffold
constexpr int32_t kGestureKind = 6;   // a miracle's gesture
constexpr int32_t kMiracleKind = 7;   // a seed kind's miracle
constexpr int32_t kProgressKind = 50;

// The things standing within two cells of the point.
std::vector<Object*> ThingsAround(const MapCoords& at) {
  // A thing over several cells is in each of them: each counted once.
  std::set<Object*> out;
  GMap* map = TheGameMap();
  for (int32_t dz = -2; dz <= 2; ++dz)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      MapCell* cell = map->GetCell(MapCoords(at.x + dx * 65536, at.z + dz * 65536));
      if (cell == nullptr) continue;
      for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o)) out.insert(o);
    }
  return std::vector<Object*>(out.begin(), out.end());
}

template <class T>
int32_t CountAround(const MapCoords& at) {
  int32_t n = 0;
  for (Object* o : ThingsAround(at)) n += dynamic_cast<T*>(o) != nullptr && (o->flags & kThingRemoved) == 0 ? 1 : 0;
  return n;
}

bool OnMap(Reward* chest) {
  for (Object* o : ThingsAround(chest->position))
    if (o == chest) return true;
  return false;
}

class MachineHooks : public GameLocalHooks {
 public:
  MachineHooks(GameState* game, uint8_t player) : game_(game), player_(player) {}
  uint8_t LocalPlayerNumber() const override { return player_; }
  int32_t StartKindValue() const override { return 0; }
  void OnGameLoaded() override {}
  void ResetForLoad() override { game_->ResetStateForLoad(); }
  void CheckGameOver() override {}
  void SetScriptGameSpeed(float) override {}
  bool GetCurseCreatureValues(float*) override { return false; }
  void SetCurseCreatureValues(const float*) override {}

 private:
  GameState* game_;
  uint8_t player_;
};

// The samples asked of the game's sound: (bank, sample), bank -1 for the
// current bank.
class HeardSound : public NoSound {
 public:
  void PlayGameSample(int32_t sample) override { heard.emplace_back(-1, sample); }
  void PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector* at) override {
    heard.emplace_back(bank, sample);
    placed |= at != nullptr;
  }
  std::vector<std::pair<int32_t, int32_t>> heard;
  bool placed = false;
};

}  // namespace

// A chest's fall, landing, opening by its player and end; another player's
// click and a click while it falls are refused. The owner's click sounds
// on its machine, whether or not the chest opens; the opening's two
// samples sound wherever the listener is.
TEST_F(RewardsOnTheLand, AChestFallsThirtyTurnsOpensToItsPlayerAndGoesTwoHundredTurnsLater) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  const MapCoords at = town->worshipSite->position;
  const MapCoords spot(at.x + 3 * 65536, at.z);
  ASSERT_EQ(Reward::FallHeight(0.0f), 150.0f);
  Reward* chest = Reward::Create(spot, Reward::RecordOfKind(kFoodKind), &game_->players[0], false, 0, 0.0f, nullptr);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->state, Reward::kStateFalling);
  EXPECT_FALSE(OnMap(chest)) << "a falling chest is in no cell";

  HeardSound sound;
  GameSound* before = game_->Context().Install(&sound);
  using Heard = std::vector<std::pair<int32_t, int32_t>>;
  const Heard click{{-1, 173}};
  // A click while it falls changes nothing but the click.
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(chest)));
  RunTurns(1);
  EXPECT_EQ(chest->state, Reward::kStateFalling);
  EXPECT_EQ(sound.heard, click);
  sound.heard.clear();
  RunTurns(28);
  EXPECT_EQ(chest->state, Reward::kStateFalling) << "29 turns: 5 above the ground";
  RunTurns(1);
  EXPECT_EQ(chest->state, Reward::kStateClosed) << "landed at the 30th turn";
  EXPECT_EQ(chest->justLanded, 1);
  EXPECT_FALSE(OnMap(chest));
  RunTurns(1);
  EXPECT_EQ(chest->justLanded, 0);
  EXPECT_TRUE(OnMap(chest)) << "on the map after the next turn step";

  // Another player's chest: the sender's click is refused.
  chest->player = &game_->players[1];
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(chest)));
  RunTurns(1);
  EXPECT_EQ(chest->opened, 0);
  EXPECT_TRUE(sound.heard.empty()) << "another player's chest clicked";
  chest->player = &game_->players[0];

  const int32_t piles = CountAround<PileFood>(spot);
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(chest)));
  RunTurns(1);
  EXPECT_EQ(chest->state, Reward::kStateOpen);
  EXPECT_EQ(CountAround<PileFood>(spot), piles + 1) << "the chest's food lies at it";
  EXPECT_EQ(sound.heard, (Heard{{-1, 173}, {2, 40}, {2, 41}})) << "the click, then the opening's two";
  EXPECT_FALSE(sound.placed) << "the opening's samples have no place";
  sound.heard.clear();
  // A second click on the open chest gives nothing more.
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(chest)));
  RunTurns(1);
  EXPECT_EQ(CountAround<PileFood>(spot), piles + 1);
  EXPECT_TRUE(sound.heard.empty()) << "an open chest is not clicked";
  game_->Context().Install(before);
  // Opened two turns ago: 198 more turn steps and it is gone.
  RunTurns(197);
  EXPECT_EQ(chest->flags & kThingRemoved, 0u);
  EXPECT_EQ(Reward::Count(), 1);
  RunTurns(1);
  EXPECT_EQ(Reward::Count(), 0) << "gone at the 200th turn step after opening";
}

// What each kind of chest gives when it opens (the content table's first
// content that applies), with and without a town.
TEST_F(RewardsOnTheLand, EachKindOfChestOpensToItsContent) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  const MapCoords base = town->worshipSite->position;
  GRewardInfo* table = RewardInfoTable();
  ASSERT_EQ(table[kFoodKind].FoodValue(), 5.0f);
  ASSERT_EQ(table[kBeliefKind].Belief(), 0.5f);
  ASSERT_EQ(table[kWoodKind].WoodValue(), 5);
  ASSERT_NE(table[kObjectKind].ObjectRow(), -1);
  ASSERT_TRUE(table[kScaffoldKind].GivesScaffold());
  const int32_t seedKind = table[kMiracleKind].SeedKind();
  ASSERT_NE(seedinfo::Row(seedKind), nullptr);
  const int32_t main = seedinfo::GetSpellForValue(*seedinfo::Row(seedKind), 0);

  struct Case {
    const char* content;
    int32_t kind;
    bool inTown;
    std::function<int64_t(const MapCoords&)> measure;
    int64_t change;
  };
  const auto pending = [town](const MapCoords&) {
    return static_cast<int64_t>((town->belief.pending[0] + town->belief.belief[0]) * 1000.0f + 0.5f);
  };
  const Case cases[] = {
      {"food piled at it", kFoodKind, false, [](const MapCoords& a) { return CountAround<PileFood>(a); }, 1},
      {"wood piled at it", kWoodKind, false, [](const MapCoords& a) { return CountAround<PileWood>(a); }, 1},
      {"its town's belief in the player", kBeliefKind, true, pending, 500},
      {"no belief without a town", kBeliefKind, false, pending, 0},
      {"an object", kObjectKind, false, [](const MapCoords& a) { return CountAround<MobileStatic>(a); }, 1},
      {"no scaffold without a town", kScaffoldKind, false, [](const MapCoords& a) { return CountAround<Scaffold>(a); },
       0},
      {"a one-off seed of a miracle the player lacks", kMiracleKind, false,
       [](const MapCoords& a) { return CountAround<OneOffSpellSeed>(a); }, 1},
      {"the town's new miracle", kMiracleKind, true,
       [town, main](const MapCoords&) { return static_cast<int64_t>(town->spells[main]); }, 1},
  };
  int32_t step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Each chest on its own ground, well apart from the others.
    const MapCoords at(base.x + (4 + 6 * (step % 4)) * 65536, base.z + (4 + 6 * (step / 4)) * 65536);
    ++step;
    if (c.kind == kMiracleKind && c.inTown) town->spells[main] = 0;
    Reward* chest = Reward::Create(at, Reward::RecordOfKind(c.kind), &game_->players[0], true, 0, 0.0f,
                                   c.inTown ? town : nullptr);
    ASSERT_NE(chest, nullptr);
    const int64_t before = c.measure(at);
    OpenRewardChest(*chest);
    EXPECT_EQ(chest->state, Reward::kStateOpen);
    EXPECT_EQ(c.measure(at) - before, c.change);
    if (c.kind == kMiracleKind && c.inTown) {
      EXPECT_EQ(chest->graphicKind, seedKind) << "the seed graphic above it";
    }
  }
}

// The rules of the content: truncated units, the first content only, and
// the kinds a script may name.
TEST(RewardRules, UnitsAreTruncatedAndScriptsNameKindsOneToSixty) {
  EXPECT_EQ(Reward::ResourceUnits(3.7f), 3);
  EXPECT_EQ(Reward::ResourceUnits(-2.0f), 0);
  EXPECT_EQ(Reward::FallHeight(1.0f), 100.0f);
  EXPECT_EQ(Reward::FallHeight(3.5f), 0.0f);
}

TEST_F(RewardsOnTheLand, ScriptKindsOutsideOneToSixtyMakeNoChestAndTheProgressChestGivesAMissingMiracle) {
  EXPECT_EQ(Reward::RecordOfKind(0), nullptr);
  EXPECT_EQ(Reward::RecordOfKind(61), nullptr);
  EXPECT_NE(Reward::RecordOfKind(60), nullptr);
  // A chest with both food and belief gives only the food.
  GRewardInfo& food = RewardInfoTable()[kFoodKind];
  const float belief = food.Belief();
  food.own.SetF32(16, 0.5f);
  Town* town = game_->people.FindTown(1);
  const float was = town->belief.pending[0];
  const MapCoords at(town->worshipSite->position.x + 5 * 65536, town->worshipSite->position.z);
  Reward* chest = Reward::Create(at, &food, &game_->players[0], true, 0, 0.0f, town);
  ASSERT_NE(chest, nullptr);
  OpenRewardChest(*chest);
  food.own.SetF32(16, belief);
  EXPECT_EQ(town->belief.pending[0], was);
  EXPECT_EQ(CountAround<PileFood>(at) > 0, true);

  // The progress chest of a good player: the good table's first miracle
  // allowed on this land that the player lacks, as a new spell of one of
  // its towns (the chest shows its seed) or a one-off seed there.
  GPlayer& owner = game_->players[0];
  owner.alignment = 0.5f;
  owner.allSpells = 0;
  int32_t expected = 0;
  for (int32_t row = 0; row < kGoodRewardProgressCount && expected == 0; ++row) {
    const int32_t spell = game_->Context().Magic().RewardRowSpell(true, row, 0);
    if (spell > 0 && !owner.IsSpellAvailable(spell)) expected = spell;
  }
  ASSERT_GT(expected, 0) << "the good table gives a miracle the player lacks";
  const MapCoords there(at.x, at.z + 6 * 65536);
  Reward* progress = Reward::Create(there, Reward::RecordOfKind(kProgressKind), &owner, true, 0, 0.0f, nullptr);
  ASSERT_NE(progress, nullptr);
  OpenRewardChest(*progress);
  EXPECT_EQ(progress->state, Reward::kStateOpen);
  const int32_t kind = seedinfo::FindKindForSpell(expected);
  EXPECT_TRUE(progress->graphicKind == kind || CountAround<OneOffSpellSeed>(there) > 0)
      << "the chest gave the miracle " << expected;
}

// Saved with a closed chest on the ground, an open one and one falling, the
// loaded game goes on turn by turn with the same saved state as the one never
// interrupted.
TEST_F(RewardsOnTheLand, SavedWithClosedOpenAndFallingChestsTheLoadedGameGoesOnAlike) {
  Town* town = game_->people.FindTown(1);
  const MapCoords base = town->worshipSite->position;
  Reward* closed = Reward::Create(MapCoords(base.x + 4 * 65536, base.z), Reward::RecordOfKind(kFoodKind),
                                  &game_->players[0], true, 0, 0.0f, town);
  Reward* open = Reward::Create(MapCoords(base.x - 4 * 65536, base.z), Reward::RecordOfKind(kWoodKind),
                                &game_->players[0], true, 0, 0.0f, nullptr);
  ASSERT_NE(Reward::Create(MapCoords(base.x, base.z + 4 * 65536), Reward::RecordOfKind(kBeliefKind),
                           &game_->players[0], false, 0, 0.0f, town),
            nullptr);
  ASSERT_NE(closed, nullptr);
  ASSERT_NE(open, nullptr);
  OpenRewardChest(*open);
  RunTurns(12);
  const std::string file = (work_.Path() / "rewards.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
    for (int32_t i = 0; i < 40; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      counts->push_back(Reward::Count());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeCount, againCount;
  run(&whole, &wholeCount);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(Reward::Count(), 3) << "every chest comes back";
  run(&again, &againCount);
  EXPECT_EQ(againCount, wholeCount);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// A chest record whose state is outside 0..2 is refused by name, and the
// game that tried to load it keeps running.
TEST_F(RewardsOnTheLand, ADamagedChestRecordIsRefusedWithAClearError) {
  const MapCoords base = game_->people.FindTown(1)->worshipSite->position;
  Reward* chest = Reward::Create(MapCoords(base.x + 4 * 65536, base.z), Reward::RecordOfKind(kFoodKind),
                                 &game_->players[0], true, 0, 0.0f, nullptr);
  ASSERT_NE(chest, nullptr);
  const std::string good = (work_.Path() / "good.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, good.c_str()).ok);
  struct Damage {
    const char* what;
    std::function<void(Reward&)> apply;
    const char* says;
  };
  const Damage damages[] = {
      {"state", [](Reward& r) { r.state = 7; }, "reward chest's state 7 is outside 0..2"},
      {"flags", [](Reward& r) { r.opened = 2; }, "reward chest's opened, landed or just-landed flag"},
      {"open but closed", [](Reward& r) { r.opened = 1; }, "disagrees with its flags"},
      {"life", [](Reward& r) { r.life = 5000; }, "reward chest's life 5000"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    const int32_t state = chest->state, opened = chest->opened, life = chest->life;
    d.apply(*chest);
    const std::string bad = (work_.Path() / "bad.sav").string();
    ASSERT_TRUE(SaveGameFile(*game_, bad.c_str()).ok);
    chest->state = state;
    chest->opened = opened;
    chest->life = life;
    const SaveGameResult loaded = LoadGameFile(*game_, bad.c_str());
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find(d.says), std::string::npos) << loaded.error;
    // The good save still loads: nothing was lost.
    const SaveGameResult back = LoadGameFile(*game_, good.c_str());
    ASSERT_TRUE(back.ok) << back.error;
    chest = Reward::First();
    ASSERT_NE(chest, nullptr);
  }
}

// Two machines whose local players differ read the same stream of commands
// (the owner's click, another player's click) from the same saved game and
// end with the same chests and the same saved state.
TEST_F(RewardsOnTheLand, TwoMachinesOpenTheChestAlike) {
  const MapCoords base = game_->people.FindTown(1)->worshipSite->position;
  Reward* chest = Reward::Create(MapCoords(base.x + 4 * 65536, base.z), Reward::RecordOfKind(kMiracleKind),
                                 &game_->players[1], true, 0, 0.0f, nullptr);
  ASSERT_NE(chest, nullptr);
  const std::string file = (work_.Path() / "start.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  struct Machine {
    uint8_t local;
    std::vector<uint64_t> hashes;
    std::vector<int32_t> states;
  };
  Machine machines[2] = {{0, {}, {}}, {1, {}, {}}};
  for (Machine& m : machines) {
    MachineHooks hooks(game_, m.local);
    game_->SetLocalHooks(&hooks);
    ASSERT_TRUE(LoadGameFile(*game_, file.c_str()).ok);
    Reward* c = Reward::First();
    ASSERT_NE(c, nullptr);
    // The interact record from sender 0 (not the chest's player), then from
    // sender 1 (its player), read by the dispatcher as every machine does.
    for (const int32_t sender : {0, 1}) {
      CommandRecord r;
      r.SetCode(kCmdInteract);
      r.SetObject(c);
      game_->dispatcher.Dispatch(r, sender);
      m.states.push_back(c->state);
      RunTurns(1);
      m.hashes.push_back(ComputeSavedStateHash(*game_));
    }
    game_->SetLocalHooks(nullptr);
  }
  EXPECT_EQ(machines[0].states, (std::vector<int32_t>{Reward::kStateClosed, Reward::kStateOpen}));
  EXPECT_EQ(machines[0].states, machines[1].states);
  EXPECT_EQ(machines[0].hashes, machines[1].hashes);
}

namespace {

// Everything of a kind standing within two cells of the point.
template <class T>
std::vector<T*> AllAround(const MapCoords& at) {
  std::vector<T*> out;
  for (Object* o : ThingsAround(at))
    if (auto* t = dynamic_cast<T*>(o); t != nullptr && (o->flags & kThingRemoved) == 0) out.push_back(t);
  return out;
}

template <class T>
int64_t UnitsAround(const MapCoords& at) {
  int64_t units = 0;
  for (T* pile : AllAround<T>(at)) units += static_cast<int64_t>(pile->GetResourceAmount() + 0.5f);
  return units;
}

// The gestures the local control was asked to draw.
class DrawnGestures : public NoLocalControl {
 public:
  void DrawGesture(int32_t gesture, const TW3DVector& at, float radius) override {
    drawn.push_back({gesture, at, radius});
  }
  struct Drawn {
    int32_t gesture;
    TW3DVector at;
    float radius;
  };
  std::vector<Drawn> drawn;
};

// A reward row whose seed kind has a power-up; 0 when none has.
int32_t MiracleKindWithAPowerUp() {
  for (int32_t kind = 1; kind < kRewardInfoCount; ++kind) {
    GRewardInfo* record = Reward::RecordOfKind(kind);
    if (kind == kProgressKind || record == nullptr || record->FoodValue() > 0.0f || record->WoodValue() != 0 ||
        record->Belief() != 0.0f || record->ObjectRow() != -1 || record->GivesScaffold())
      continue;
    GSpellSeedInfo* row = seedinfo::Row(record->SeedKind());
    if (row != nullptr && seedinfo::CountLevels(*row) >= 2 && seedinfo::GetSpellAtLevel(*row, 0) > 0) return kind;
  }
  return 0;
}

}  // namespace

// A chest its player's hand opens (the interact command) leaves its content
// in the world at it: the record's food or wood in piles about it, its
// object, its miracle as a one-off seed 2 above it (a miracle the player
// lacks, or one whose power-ups the player has all), as its town's new
// spell, or as the next power-up the player lacks; the chest goes 200 turns
// later and its content stays.
TEST_F(RewardsOnTheLand, WhatAChestTheHandOpensHoldsComesOutIntoTheWorldAndStaysWhenTheChestGoes) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  GPlayer& owner = game_->players[0];
  const int32_t powerUpKind = MiracleKindWithAPowerUp();
  ASSERT_GT(powerUpKind, 0) << "a chest whose miracle has a power-up";
  GSpellSeedInfo* powerUpRow = seedinfo::Row(Reward::RecordOfKind(powerUpKind)->SeedKind());
  const int32_t powerUpMain = seedinfo::GetSpellForValue(*powerUpRow, 0);
  const int32_t powerUp = seedinfo::GetSpellAtLevel(*powerUpRow, 0);
  const int32_t miracleSeed = Reward::RecordOfKind(kMiracleKind)->SeedKind();
  const int32_t miracleMain = seedinfo::GetSpellForValue(*seedinfo::Row(miracleSeed), 0);
  const int32_t objectRow = Reward::RecordOfKind(kObjectKind)->ObjectRow();
  const int32_t gestureType = Reward::RecordOfKind(kGestureKind)->GestureType();
  ASSERT_EQ(Reward::RecordOfKind(kGestureKind)->SeedKind(), -1);
  ASSERT_NE(GetMagicInfo(gestureType), nullptr);
  const int32_t gesture = GetMagicInfo(gestureType)->GestureNumber();
  ASSERT_NE(gesture, 0) << "the chest's miracle has a gesture";
  DrawnGestures control;
  struct Installed {
    GameContext& context;
    LocalControl* before;
    ~Installed() { context.Install(before); }
  } installed{game_->Context(), game_->Context().Install(&control)};
  const auto seedsOf = [](int32_t seedKind) {
    return [seedKind](const MapCoords& a, float chestHeight) {
      int64_t n = 0;
      for (OneOffSpellSeed* s : AllAround<OneOffSpellSeed>(a))
        n += s->kind == seedKind && s->position.height == chestHeight + 2.0f ? 1 : 0;
      return n;
    };
  };
  struct Case {
    const char* content;
    int32_t kind;
    bool inTown;
    std::function<void()> before;  // what the player has
    std::function<int64_t(const MapCoords&, float)> measure;  // given the chest's height
    int64_t change;
  };
  const auto lacksAll = [&owner] {
    owner.allSpells = 0;
    for (int32_t s = 0; s < kMagicTypeCount; ++s)
      while (owner.IsSpellAvailable(s)) owner.ChangeSpellCount(s, false);
  };
  const Case cases[] = {
      {"its five units of food", kFoodKind, false, lacksAll,
       [](const MapCoords& a, float) { return UnitsAround<PileFood>(a); }, 5},
      {"its five units of wood", kWoodKind, false, lacksAll,
       [](const MapCoords& a, float) { return UnitsAround<PileWood>(a); }, 5},
      {"its object", kObjectKind, false, lacksAll,
       [objectRow](const MapCoords& a, float) {
         int64_t n = 0;
         for (MobileStatic* m : AllAround<MobileStatic>(a)) n += m->info == &MobileStaticInfoTable()[objectRow] ? 1 : 0;
         return n;
       },
       1},
      {"a miracle the player lacks as a seed above it", kMiracleKind, false, lacksAll, seedsOf(miracleSeed), 1},
      {"a miracle the player lacks as its town's spell", kMiracleKind, true,
       [&] {
         lacksAll();
         town->spells[miracleMain] = 0;
       },
       [town, miracleMain](const MapCoords&, float) { return static_cast<int64_t>(town->spells[miracleMain]); },
       1},
      {"the power-up the player lacks", powerUpKind, false,
       [&] {
         lacksAll();
         owner.ChangeSpellCount(powerUpMain, true);
       },
       [&owner, powerUp](const MapCoords&, float) { return owner.IsSpellAvailable(powerUp) ? 1 : 0; }, 1},
      {"a seed when the player has every power-up", powerUpKind, false,
       [&] {
         lacksAll();
         owner.allSpells = 1;
       },
       seedsOf(powerUpRow != nullptr ? seedinfo::IndexOf(powerUpRow) : -1), 1},
      {"its miracle's gesture drawn at it", kGestureKind, false, lacksAll,
       [&control, gesture](const MapCoords& a, float chestHeight) {
         TW3DVector point{0, 0, 0};
         MapCoords above = a;
         above.height = chestHeight;
         above.ToWorld(&point);
         int64_t n = 0;
         for (const DrawnGestures::Drawn& d : control.drawn)
           n += d.gesture == gesture && d.radius == 30.0f && std::fabs(d.at.x - point.x) < 0.01f &&
                        std::fabs(d.at.y - point.y) < 0.01f && std::fabs(d.at.z - point.z) < 0.01f
                    ? 1
                    : 0;
         return n;
       },
       1},
  };
  int32_t step = 0;
  const MapCoords base = town->worshipSite->position;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const MapCoords at(base.x + (4 + 6 * (step % 4)) * 65536, base.z + (4 + 6 * (step / 4)) * 65536);
    ++step;
    c.before();
    Reward* chest = Reward::Create(at, Reward::RecordOfKind(c.kind), &owner, true, 0, 0.0f, c.inTown ? town : nullptr);
    ASSERT_NE(chest, nullptr);
    RunTurns(1);
    const float height = chest->position.height;
    const int64_t before = c.measure(at, height);
    ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(chest)));
    RunTurns(1);
    EXPECT_EQ(chest->state, Reward::kStateOpen);
    EXPECT_EQ(c.measure(at, height) - before, c.change) << "out of the chest";
    RunTurns(Reward::kLifeOpen);
    EXPECT_EQ(Reward::Count(), 0) << "the open chest goes";
    EXPECT_EQ(c.measure(at, height) - before, c.change) << "the content stays";
  }
}
