// The default land's people over a long game: its three towns, their
// villagers and the two gods' temples with their worship sites run for 20,000
// turns (about 33 game minutes) through the game's own turn; player one's
// town is asked to worship from turn 100 to turn 12,000. Every turn the run
// checks its people: no town, abode or player holds more people than it
// has room for (the abodes their kinds' adult and child places, the towns
// the villagers they started with and those born in them), every villager
// counted is alive on the list of livings and every one gone is counted as
// a death, and no villager keeps one busy state in one place for longer
// than the longest wait a state allows (except at ease: while its town
// wants relaxation or sleep most, which the running day brings, and an
// expecting mother at home), and every town worships only at a site of its
// own god's temple; a villager first met after the
// start was born in the run and counts with its town. The run saves every 1,000 turns;
// each save, loaded in a fresh process, plays on to the next save point
// with every turn's digest (the generator, every villager's states,
// position, life, food, loads, town and home, every town's statistics (its
// free places too),
// belief, owner and worship, the worship sites' dancers and prayer, and
// every 50 turns the hash of everything a save carries) equal to the
// uninterrupted run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/features/football.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 20000;
constexpr int32_t kSaveEvery = 1000;
constexpr int32_t kWorshipFrom = 100;
constexpr int32_t kWorshipUntil = 12000;
constexpr float kWorshipLevel = 0.6f;
// The longest a villager waits in one state by the states' own timers: a
// reaction waits up to 100 seconds for a thing in flight.
constexpr int32_t kLongestStateTimer = 1000;
constexpr char kModeVariable[] = "VELDMARK_PEOPLE_RUN_MODE";
constexpr char kDirVariable[] = "VELDMARK_PEOPLE_RUN_DIR";

class Fnv {
 public:
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) value_ = (value_ ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  void AddF(float f) { Add(std::bit_cast<uint32_t>(f)); }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

std::vector<Villager*> LivingVillagers() {
  std::vector<Villager*> out;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (auto* v = dynamic_cast<Villager*>(l)) out.push_back(v);
  return out;
}

std::vector<Town*> TownsByNumber(GameState& game) {
  std::vector<Town*> towns = game.people.towns;
  std::sort(towns.begin(), towns.end(), [](Town* a, Town* b) { return a->number < b->number; });
  return towns;
}

// Things named by what a save keeps (a town by its number, a building by
// its position), never by where the heap put them.
uint64_t TurnDigest(GameState& game) {
  Fnv d;
  d.Add(game.data.syncSeed);
  d.Add(static_cast<uint32_t>(game.data.gameTurn));
  const std::vector<Villager*> villagers = LivingVillagers();
  d.Add(villagers.size());
  for (Villager* v : villagers) {
    d.Add(static_cast<uint32_t>(v->position.x));
    d.Add(static_cast<uint32_t>(v->position.z));
    d.Add(v->heading);
    for (uint8_t b : v->stateRecord) d.Add(b);
    d.Add(static_cast<uint16_t>(v->countdown));
    d.Add(v->villagerFlags);
    d.Add(v->livingFlags);
    d.AddF(v->GetLife());
    d.AddF(v->foodLevel);
    d.Add(v->foodCarried);
    d.Add(v->woodCarried);
    d.Add(v->restCounter);
    for (int32_t w : v->stateData) d.Add(static_cast<uint32_t>(w));
    d.Add(static_cast<uint32_t>(v->town != nullptr ? v->town->number : -1));
    d.Add(v->home != nullptr ? static_cast<uint32_t>(v->home->position.x) : 0u);
    d.Add(static_cast<uint32_t>(v->destination.x));
    d.Add(static_cast<uint32_t>(v->destination.z));
  }
  for (Town* t : TownsByNumber(game)) {
    d.Add(static_cast<uint32_t>(t->number));
    d.Add(t->ownerNumber);
    d.AddF(t->worshipLevel);
    d.Add(static_cast<uint32_t>(t->worshippers));
    d.Add(static_cast<uint32_t>(t->worshipWalkerCount));
    d.Add(t->stats.adults);
    d.Add(t->stats.children);
    d.Add(t->stats.freeAdultPlaces);
    d.Add(t->stats.freeChildPlaces);
    d.Add(t->stats.deaths);
    for (uint32_t n : t->stats.deathsByReason) d.Add(n);
    d.Add(static_cast<uint32_t>(t->homelessCount));
    d.Add(static_cast<uint32_t>(t->emptyCountdown));
    for (float b : t->belief.belief) d.AddF(b);
    d.Add(static_cast<uint32_t>(t->belief.leader));
  }
  d.Add(static_cast<uint32_t>(game.people.homelessCount));
  // Each temple's sites as they stand, slot by slot: the digest only reads
  // (asking a temple for a town's site would make one and link the town to
  // it, whoever's town it is).
  for (Citadel* temple : game.temples.byPlayer) {
    if (temple == nullptr) continue;
    for (WorshipSite* site : temple->worshipSites) {
      if (site == nullptr) continue;
      d.Add(static_cast<uint32_t>(site->GetDancerCount()));
      d.Add(static_cast<uint32_t>(site->worshipperCount));
      d.AddF(site->prayerReserve);
      d.AddF(site->prayerAvailable);
      d.AddF(site->food);
    }
  }
  return d.Value();
}

// A villager's busy spell: its state and place, and the turn they began.
struct Spell {
  uint8_t state = 0;
  int32_t x = 0, z = 0;
  int32_t since = 0;
};

class PeopleRun : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    ASSERT_EQ(LoadPhysicsConstants(), 1);
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[1].Setup(kPlayerHuman, 1, "Player two");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->data.SetupDataTables();
    game_->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
  }

  void TearDown() override {
    if (game_ != nullptr) {
      game_->ResetForLoad();
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    TWNetBase::Reset(TheNetBase());
    ResetInfoTables();
    ClearPhysicsConstants();
  }

  Town* PlayerOneTown() {
    for (Town* t : game_->people.towns)
      if (t->number == 1) return t;
    return nullptr;
  }

  // The checks of one turn; each fault is printed as a line the parent
  // reads (the first of each kind).
  void Check() {
    const int32_t now = game_->data.gameTurn;
    // A villager that has died lies on the list of livings until its body
    // goes; it counts among the deaths, not the living.
    std::vector<Villager*> villagers;
    for (Villager* v : LivingVillagers())
      if ((v->livingFlags & kLivingDead) == 0) villagers.push_back(v);
    int64_t counted = game_->people.homelessCount;
    int64_t deaths = 0;
    std::map<Town*, int32_t> byTown;
    for (Villager* v : villagers) {
      if (v->town != nullptr) ++byTown[v->town];
      // A villager not there at the start was born here.
      if (known_.insert(v->uniqueId).second) ++bornIn_[v->town != nullptr ? v->town->number : -1];
    }
    int64_t born = 0;
    for (const auto& [number, n] : bornIn_) born += n;
    for (Town* t : game_->people.towns) {
      counted += t->Population();
      deaths += t->stats.deaths;
      if (t->Population() != byTown[t])
        Fault("count", "town " + std::to_string(t->number) + " counts " + std::to_string(t->Population()) +
                           " but has " + std::to_string(byTown[t]));
      if (t->Population() > start_[t->number] + bornIn_[t->number])
        Fault("town", "town " + std::to_string(t->number) + " holds " + std::to_string(t->Population()) +
                          ", more than the " + std::to_string(start_[t->number]) + " it began with and the " +
                          std::to_string(bornIn_[t->number]) + " born there");
      for (MultiMapFixed* b : t->buildings) {
        Abode* a = b->AsAbode();
        auto* kind = a != nullptr ? dynamic_cast<GAbodeInfo*>(a->info) : nullptr;
        if (kind == nullptr) continue;
        if (a->adults > kind->own.I32(64) || a->children > kind->own.I32(88))
          Fault("abode", "an abode of town " + std::to_string(t->number) + " holds " + std::to_string(a->adults) +
                             " adults and " + std::to_string(a->children) + " children");
      }
    }
    if (counted != static_cast<int64_t>(villagers.size()))
      Fault("livings", std::to_string(counted) + " villagers counted, " + std::to_string(villagers.size()) + " living");
    if (static_cast<int64_t>(villagers.size()) + deaths != startTotal_ + born)
      Fault("deaths", std::to_string(villagers.size()) + " living and " + std::to_string(deaths) +
                          " deaths counted, of " + std::to_string(startTotal_) + " and " + std::to_string(born) + " born");
    for (Town* t : game_->people.towns)
      if (StoragePit* pit = t->GetStoragePit())
        for (int32_t kind = 0; kind < 2; ++kind) {
          const float held = pit->stock[kind];
          if (!(held >= 0.0f) || held > 1.0e6f)
            Fault("store", "town " + std::to_string(t->number) + "'s pit holds " + std::to_string(held) +
                               (kind == 0 ? " food" : " wood"));
          float& low = storeLow_[t->number * 2 + kind];
          float& high = storeHigh_[t->number * 2 + kind];
          if (!seenStore_.count(t->number * 2 + kind)) low = high = held;
          seenStore_.insert(t->number * 2 + kind);
          low = std::min(low, held);
          high = std::max(high, held);
        }
    // A town worships only at a site of its own god's temple, and the site
    // lists it.
    for (Town* t : game_->people.towns)
      if (WorshipSite* site = t->worshipSite;
          site != nullptr && (site->PlayerNumber() != t->OwnerNumber() || !site->IsLinked(t)))
        Fault("site", "town " + std::to_string(t->number) + " of player " + std::to_string(t->OwnerNumber()) +
                          " is linked to a worship site of player " + std::to_string(site->PlayerNumber()) +
                          (site->IsLinked(t) ? "" : " that does not list it"));
    for (Villager* v : villagers) {
      const uint8_t state = v->stateRecord[0];
      if (const char* job = JobOfState(state)) jobs_.insert(job);
      Spell& s = spells_[v->uniqueId];
      if (s.since == 0 || s.state != state || s.x != v->position.x || s.z != v->position.z) {
        s = Spell{state, v->position.x, v->position.z, now};
        continue;
      }
      const bool idle = state == kVillagerStateIdle || state == kVillagerStateIdle + 1;
      // A wait with a reason (a shepherd's animal asleep, a rest not yet
      // done, the town's evening or night) begins again when the reason
      // ends: a rest that outlasts the night by its last rest period is not
      // a villager stuck since its rest began.
      if (DrivingASleepingAnimal(v) || Dancing(v) || AwaitingAMatch(v) || AtEase(v) || Recovering(v)) {
        s.since = now;
        continue;
      }
      if (!idle && now - s.since > kLongestStateTimer) {
        Fault("stuck", "a villager of town " + std::to_string(v->town != nullptr ? v->town->number : -1) +
                           " in state " + std::to_string(state) + " since turn " + std::to_string(s.since));
      }
    }
  }

  // The job whose own states these are (null: none of the jobs').
  static const char* JobOfState(int32_t state) {
    struct Range {
      int32_t from, to;
      const char* job;
    };
    static constexpr Range kJobs[] = {{67, 69, "farmer"},       {55, 56, "fisherman"},   {47, 54, "woodcutter"},
                                      {186, 189, "woodcutter"}, {91, 99, "shepherd"},    {190, 192, "shepherd"},
                                      {228, 228, "shepherd"},   {39, 41, "builder"},     {182, 185, "builder"},
                                      {232, 232, "builder"},    {216, 220, "fireman"},   {70, 84, "footballer"},
                                      {100, 112, "housewife"},  {113, 115, "child"}};
    for (const Range& r : kJobs)
      if (state >= r.from && state <= r.to) return r.job;
    return nullptr;
  }

  // The referee and the spectators at a football pitch wait in their places
  // for as long as the match waits for its players: busy, not stuck.
  static bool AwaitingAMatch(Villager* v) {
    const auto* pitch = dynamic_cast<Football*>(v->stateThing[4]);
    return pitch != nullptr && pitch->gameState == kMatchWaiting && v->stateRecord[0] == kPitchSeat;
  }

  // A worshipper in its site's dance keeps its place for as long as its
  // town worships (the worship ring has no time line to turn it): it is
  // busy, not stuck. (Its place is the dance's within the turn; asked
  // between turns the group may name another, so only the area is tested.)
  static bool Dancing(Villager* v) {
    MapCoords place;
    return v->stateRecord[0] == kVillagerStateWorship && (v->villagerFlags & kVillagerWorshipper) != 0 &&
           v->GetWorshipSite() != nullptr && v->IsPosInGroupArea(v->GetWorshipSite()->GetTotemPos(), &place);
  }

  // Resting wins back life slowly (from weak to rested takes longer than any
  // job's timer), at home or, for the homeless, in the open; and a town that
  // wants sleep above all keeps its people resting: a villager resting then
  // is busy.
  static bool Recovering(Villager* v) {
    constexpr uint8_t kRestAtHome = 120, kRestInOpen = 238;
    GVillagerInfo* kind = v->Kind();
    if ((v->stateRecord[0] != kRestAtHome && v->stateRecord[0] != kRestInOpen) || kind == nullptr) return false;
    return v->GetLife() < kind->RestedLife() ||
           (v->town != nullptr && v->town->desires.GetStrongestDesire() == kDesireSleep);
  }

  // A shepherd driving an animal to the slaughter waits for it to come near
  // (it follows him as its flock's leader): one that has lain down to sleep
  // keeps him waiting until it wakes.
  bool DrivingASleepingAnimal(Villager* v) {
    constexpr uint8_t kDriveAnimal = 228;
    constexpr int32_t kAnimalSleep = 35;
    if (v->stateRecord[0] != kDriveAnimal || v->flock == nullptr) return false;
    Living* first = game_->Context().JobSites().FlockFirstAnimal(v->flock);
    return first != nullptr && first->stateRecord[0] == kAnimalSleep;
  }

  // In the evening a town relaxes and at night it sleeps: while it wants
  // either, a villager with nothing more pressing to do stands at ease where
  // it strolls, or rests, for as long as that lasts (game hours, thousands
  // of turns). An expecting mother at home is at ease until her labour too:
  // a pregnancy outlasts any job's timer.
  static bool AtEase(Villager* v) {
    if (v->IsExpecting() && (v->villagerFlags & kVillagerInsideHome) != 0) return true;
    if (v->town == nullptr) return false;
    const TownDesire& d = v->town->desires;
    return d.GetExcess(kDesireRelaxation) > 0.0f || d.GetExcess(kDesireSleep) > 0.0f;
  }

  void Fault(const std::string& kind, const std::string& text) {
    if (!faults_.insert(kind).second) return;
    std::printf("fault %s at turn %d: %s\n", kind.c_str(), game_->data.gameTurn, text.c_str());
  }

  void Begin() {
    for (Town* t : game_->people.towns) start_[t->number] = t->Population();
    startTotal_ = static_cast<int64_t>(LivingVillagers().size());
    for (Villager* v : LivingVillagers()) known_.insert(v->uniqueId);
    std::printf("stats start %lld villagers in %zu towns\n", static_cast<long long>(startTotal_),
                game_->people.towns.size());
  }

  void PlayTo(int32_t last, const fs::path& dir, bool save) {
    while (game_->data.gameTurn < last) {
      if (Town* t = PlayerOneTown()) {
        if (game_->data.gameTurn == kWorshipFrom) t->SetWorshipLevel(kWorshipLevel);
        if (game_->data.gameTurn == kWorshipUntil) t->SetWorshipLevel(0.0f);
      }
      ASSERT_TRUE(game_->packet.FlushCommandPacket());
      game_->RunSessionTurn();
      const int32_t turn = game_->data.gameTurn;
      const uint64_t saved = turn % 50 == 0 ? ComputeSavedStateHash(*game_) : 0;
      std::printf("digest %d %016llx %016llx\n", turn, static_cast<unsigned long long>(TurnDigest(*game_)),
                  static_cast<unsigned long long>(saved));
      if (save) {
        Check();
        int32_t worshipping = 0;
        for (Villager* v : LivingVillagers()) worshipping += (v->villagerFlags & kVillagerWorshipper) != 0 ? 1 : 0;
        maxWorshipping_ = std::max(maxWorshipping_, worshipping);
        if (turn % kSaveEvery == 0 && turn < kTurns) {
          const SaveGameResult r = SaveGameFile(*game_, (dir / ("turn" + std::to_string(turn) + ".sav")).c_str());
          ASSERT_TRUE(r.ok) << r.error;
        }
      }
    }
    std::fflush(stdout);
  }

  GameState* game_ = nullptr;
  std::map<int32_t, int32_t> start_;
  int64_t startTotal_ = 0;
  std::map<int32_t, Spell> spells_;
  // The villagers met so far, and the births by town number (-1: none).
  std::set<int32_t> known_;
  std::map<int32_t, int32_t> bornIn_;
  std::set<std::string> faults_;
  int32_t maxWorshipping_ = 0;
  // The jobs seen at work, and each pit's lowest and highest stock by town
  // number x 2 + kind.
  std::set<std::string> jobs_;
  std::set<int32_t> seenStore_;
  std::map<int32_t, float> storeLow_;
  std::map<int32_t, float> storeHigh_;
  testsupport::WorkingDir work_{"veldmark-people-run"};
};

std::vector<std::string> RunChild(const std::string& mode, const std::string& dir) {
  return testsupport::SelfOutputLines(
      std::string(kModeVariable) + "=" + mode + " " + kDirVariable + "='" + dir + "'", "PeopleRun.Child");
}

std::vector<std::string> Only(const std::vector<std::string>& lines, const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST_F(PeopleRun, Child) {
  const char* mode = std::getenv(kModeVariable);
  const char* dir = std::getenv(kDirVariable);
  if (mode == nullptr || dir == nullptr) GTEST_SKIP() << "run by StaysWithinItsLimitsAndLoadsAlike";
  const std::string m = mode;
  if (m == "whole") {
    Begin();
    PlayTo(kTurns, dir, true);
    int32_t born = 0;
    for (const auto& [number, n] : bornIn_) born += n;
    std::printf("stats end %zu villagers, at most %d worshipping, %d born\n", LivingVillagers().size(),
                maxWorshipping_, born);
    for (const std::string& job : jobs_) std::printf("job %s\n", job.c_str());
    for (int32_t key : seenStore_)
      std::printf("stats store of town %d: %s %.0f to %.0f\n", key / 2, key % 2 == 0 ? "food" : "wood",
                  static_cast<double>(storeLow_[key]), static_cast<double>(storeHigh_[key]));
  } else {
    const int32_t from = std::atoi(m.c_str());
    const SaveGameResult r = LoadGameFile(*game_, (fs::path(dir) / ("turn" + std::to_string(from) + ".sav")).c_str());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(game_->data.gameTurn, from);
    PlayTo(from + kSaveEvery, dir, false);
  }
  std::fflush(stdout);
}

// The saved-game fuzz target's seeds of real people: the default land after
// its first turn; with player one's town worshipping (villagers walking to
// the site and dancing at it); and with a villager in flight from a throw.
TEST_F(PeopleRun, WritesFuzzSeedsWhenAsked) {
  const char* folder = std::getenv("VELDMARK_WRITE_SAVE_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "VELDMARK_WRITE_SAVE_SEEDS is not set";
  const fs::path dir = folder;
  PlayTo(1, dir, false);
  ASSERT_TRUE(SaveGameFile(*game_, (dir / "people_first_turn").c_str()).ok);
  int32_t worshipping = 0;
  while (worshipping == 0 && game_->data.gameTurn < 3000) {
    PlayTo(game_->data.gameTurn + 10, dir, false);
    for (Villager* v : LivingVillagers()) worshipping += (v->villagerFlags & kVillagerWorshipper) != 0 ? 1 : 0;
  }
  ASSERT_GT(worshipping, 0);
  ASSERT_TRUE(SaveGameFile(*game_, (dir / "people_worshipping").c_str()).ok);
  Villager* v = LivingVillagers().back();
  static HandThrowRecord hand;  // the flight remembers its thrower
  TW3DVector at;
  v->position.ToWorld(&at);
  hand.displayPosition[0] = at.x;
  hand.displayPosition[1] = at.y + 4.0f;
  hand.displayPosition[2] = at.z;
  hand.velocity[0] = 6.0f;
  hand.velocity[1] = 12.0f;
  v->SetInHand(true);
  v->PickedUp(nullptr);
  v->SetInHand(false);
  ASSERT_EQ(v->ApplyThrowImpact(&hand, 1), 22);
  PlayTo(game_->data.gameTurn + 5, dir, false);
  ASSERT_NE(v->mapFlags & kMapFlagInFlight, 0);
  ASSERT_TRUE(SaveGameFile(*game_, (dir / "people_in_flight").c_str()).ok);
  // Player one's creature in the middle of an action (past its first step).
  auto* creature = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(creature, nullptr);
  const int32_t until = game_->data.gameTurn + 600;
  while (!(creature->mind.plan.IsValid() && creature->agenda.current > 0) && game_->data.gameTurn < until)
    PlayTo(game_->data.gameTurn + 1, dir, false);
  ASSERT_GT(creature->agenda.current, 0);
  ASSERT_TRUE(SaveGameFile(*game_, (dir / "creature_acting").c_str()).ok);
}

TEST(PeopleRunWhole, StaysWithinItsLimitsAndLoadsAlike) {
  testsupport::TempDir dir{"veldmark-people-saves"};
  const std::vector<std::string> whole = RunChild("whole", dir.Path().string());
  const std::vector<std::string> digests = Only(whole, "digest ");
  ASSERT_EQ(digests.size(), static_cast<size_t>(kTurns)) << "the uninterrupted run did not reach its end";
  ASSERT_EQ(Only(whole, "[  PASSED").size(), 1u);
  for (const std::string& l : Only(whole, "stats ")) std::printf("%s", l.c_str());
  const std::vector<std::string> start = Only(whole, "stats start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0], "stats start 13 villagers in 3 towns\n");
  for (const std::string& f : Only(whole, "fault ")) ADD_FAILURE() << f;
  const std::vector<std::string> end = Only(whole, "stats end");
  ASSERT_EQ(end.size(), 1u);
  int living = 0, worshipping = 0, born = 0;
  ASSERT_EQ(std::sscanf(end[0].c_str(), "stats end %d villagers, at most %d worshipping, %d born", &living,
                        &worshipping, &born),
            3);
  EXPECT_GT(worshipping, 0) << "nobody went to worship";
  // The towns feed, house and supply themselves: their people farm, fish,
  // fell trees, herd and slaughter, and build (the land has no fire to fight
  // and no football pitch).
  std::set<std::string> jobs;
  for (const std::string& l : Only(whole, "job ")) jobs.insert(l.substr(4, l.size() - 5));
  for (const char* job : {"farmer", "fisherman", "woodcutter", "shepherd", "builder"})
    EXPECT_EQ(jobs.count(job), 1u) << "no villager worked as a " << job;
  for (const std::string& l : Only(whole, "job ")) std::printf("%s", l.c_str());
  std::printf("the default land's people end %d strong, %d born\n", living, born);
  for (int32_t from = kSaveEvery; from < kTurns; from += kSaveEvery) {
    const std::vector<std::string> loaded = Only(RunChild(std::to_string(from), dir.Path().string()), "digest ");
    ASSERT_EQ(loaded.size(), static_cast<size_t>(kSaveEvery)) << "the run loaded at turn " << from << " stopped";
    for (size_t i = 0; i < loaded.size(); ++i)
      ASSERT_EQ(loaded[i], digests[static_cast<size_t>(from) + i]) << "loaded at turn " << from;
  }
}

}  // namespace
