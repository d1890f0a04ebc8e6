// Saved games of the shared game state: a world of every saved class goes
// through save, load, save, load, save and the last two files are the same
// bytes; list orders come back; the synchronized draws after a load equal
// those of a twin process that never saved; the load-attempt word; a failed
// or killed save never harms the previous file; a damaged file is refused
// whole and the running game goes on as it was.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "tests/support/game_context.h"
#include "game/player/gamestats.h"
#include "game/player/handrecord.h"
#include "game/player/influencering.h"
#include "game/world/things/listhooks.h"
#include "game/world/things/mobile.h"
#include "game/world/things/physicsobject.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "game/core/state/syncstate.h"
#include "game/world/rocks/rock.h"
#include "game/world/streams/stream.h"
#include "game/world/trees/tree.h"
#include "tests/game_core/savegame_fixture.h"
#include "tests/support/save_bytes.h"
#include "game/core/kernel/helprecord.h"
#include "game/core/kernel/savefactory.h"
#include "game/script/scripthighlight.h"
#include "game/core/kernel/gamearchive.h"

namespace {

// The temple's records close a saved game: no snapshots (4 bytes), five
// empty read-text lists (two counts each) and the five display flags.
constexpr size_t kTempleTail = 4 + 5 * 8 + 5 * 4;
// Before them the sound manager's record: a game without music writes no
// thing music, no script music, no last town and a land alignment of 0.
constexpr size_t kSoundRecord = 20;
// After the temple's, the help system's record closes the game: a game
// without help writes one at rest (the four counted tables of 18, 152, 9
// and 152 words, the running text's and dialogue's words, four empty thing
// references and the counted ring of 1024 records of 16 bytes).
constexpr size_t kHelpTail = 17922;

constexpr int kDraws = 1000;

std::vector<uint32_t> Draws() {
  std::vector<uint32_t> out;
  for (int i = 0; i < kDraws; ++i) out.push_back(GameRand(1000000, __FILE__, __LINE__));
  return out;
}

class SaveGameTest : public SaveGameWorldTest {
 protected:
  // Each mist's fade flag, progress, size and shown alpha, in list order.
  std::vector<std::tuple<int, float, float, int32_t>> MistFades() const {
    std::vector<std::tuple<int, float, float, int32_t>> out;
    for (Mist* m = game->lists.mistHead; m != nullptr; m = m->next)
      out.emplace_back(m->fadeFlags & 1, m->GetFadeProgress(), m->size, m->shownAlpha);
    return out;
  }
};

TEST_F(SaveGameTest, SaveLoadSaveGivesTheSameBytesAndOrders) {
  BuildWorld();
  RunTurns(30);
  const auto orders = ListOrders();
  const auto fades = MistFades();
  EXPECT_EQ(game->lists.Count(kGlobalListMist), 50);
  EXPECT_EQ(game->lists.Count(kGlobalListLiving), 10);
  EXPECT_GT(game->lists.Count(kGlobalListPathFollower), 0);
  EXPECT_EQ(game->lists.Count(kGlobalListBaseOnly), 3);
  EXPECT_EQ(game->areaCount, 3);
  EXPECT_EQ(game->lists.Count(kGlobalListInfluenceRing), 3);
  // The lists hold a thing of every class the world builds: footpaths,
  // villagers, buildings of each kind, a dance, mists, influence rings,
  // mobile objects, droppings, crops, mobile statics, bonfires, base-only
  // things and way points.
  for (int32_t type : {1, 6, 7, 8, 39, 43, 50, 69, 72, 73, 80, 81, 82, 83, 84, 96, 107, 108, 114, 128, 161, 246, 248,
                       267}) {
    bool listed = false;
    for (const auto& row : orders) listed = listed || std::find(row.begin(), row.end(), type) != row.end();
    EXPECT_TRUE(listed) << "no thing of save type " << type;
  }

  ASSERT_TRUE(SaveGameFile(*game, "one.sav").ok);
  SaveGameResult loaded = LoadGameFile(*game, "one.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ListOrders(), orders);
  ASSERT_TRUE(SaveGameFile(*game, "two.sav").ok);
  loaded = LoadGameFile(*game, "two.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ListOrders(), orders);
  ASSERT_TRUE(SaveGameFile(*game, "three.sav").ok);
  const auto two = Bytes("two.sav");
  EXPECT_GT(two.size(), 1000u);
  EXPECT_EQ(two, Bytes("three.sav"));
  EXPECT_EQ(game->players[3].type, kPlayerComputer);
  EXPECT_EQ(std::u16string(game->players[5].name), u"Flo");
  EXPECT_EQ(game->areaCount, 3);
  // A mist keeps its fade under way: the same fades after two loads, and
  // each goes on to its end.
  EXPECT_EQ(MistFades(), fades);
  int running = 0;
  for (const auto& f : fades) running += std::get<0>(f);
  EXPECT_GT(running, 0);
  RunTurns(60);
  for (Mist* m = game->lists.mistHead; m != nullptr; m = m->next) {
    EXPECT_EQ(m->fadeFlags & 1, 0);
    EXPECT_NEAR(m->size, 5.0f, 0.01f);
  }
}

// Each player's statistics ride its record (save type 159, the player's
// own): counters, series and the shared statistics come back; a file that
// hands a player another player's statistics is refused.
TEST_F(SaveGameTest, PlayersStatisticsComeBack) {
  BuildWorld();
  RunTurns(60);
  GameStats* stats = game->players[2].GetGameStats();
  ASSERT_NE(stats, nullptr);
  stats->births = 17;
  stats->RecordSpellCast(41);
  stats->RecordDisciple(9);
  stats->RecordTotalBelief(0.25f);
  for (int t = 0; t < 120; ++t) stats->influenceSeries.Add(static_cast<float>(t));
  TheGameStatsShared().loadEstimate = 4242;
  const StatSeries series = stats->influenceSeries;
  ASSERT_TRUE(SaveGameFile(*game, "stats.sav").ok);
  stats->births = 0;
  stats->influenceSeries.Init();
  TheGameStatsShared().loadEstimate = 0;
  const SaveGameResult loaded = LoadGameFile(*game, "stats.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(game->players[2].GetGameStats(), stats);
  EXPECT_EQ(stats->GetPlayer(), &game->players[2]);
  EXPECT_EQ(stats->births, 17u);
  EXPECT_EQ(stats->spells[35], 1u);
  EXPECT_EQ(stats->disciples[5], 1u);
  EXPECT_EQ(stats->maxBelief, 0.25f);
  EXPECT_EQ(stats->influenceSeries.writePosition, series.writePosition);
  EXPECT_EQ(stats->influenceSeries.count, series.count);
  EXPECT_EQ(std::memcmp(stats->influenceSeries.samples, series.samples, sizeof series.samples), 0);
  EXPECT_EQ(TheGameStatsShared().loadEstimate, 4242u);
  // The statistics step of the turn's end grows the load estimate by the
  // start towns' share and a draw below a fifth of it.
  TheGameStatsShared().startTownCount = 3;
  RunTurns(10);
  game->EndTurn();
  EXPECT_GE(TheGameStatsShared().loadEstimate, 4242u + 30390u);
  EXPECT_LT(TheGameStatsShared().loadEstimate, 4242u + 30390u + 6078u);
}

// The time of day and the day cycle ride the game's record as five floats
// in a row: the hour, the day length, the dawn-and-dusk (second light)
// fraction, the night (first light) fraction and the time-of-day rate; a
// load gives each back to its own field. Every value differs, so a swap in
// the file or on the way back shows.
TEST_F(SaveGameTest, TheDayCycleComesBackInItsOwnOrder) {
  GGameInfo& date = GetGameDate();
  CurrentGame().Sky().SetTimeOfDay(7.25f);
  date.SetDayCycle(1300.5f, 0.2f, 0.1f);  // length, night, dawn and dusk
  date.timeOfDayRate = 0.75f;
  ASSERT_TRUE(SaveGameFile(*game, "day.sav").ok);
  std::vector<uint8_t> row;
  for (float v : {7.25f, 1300.5f, 0.1f, 0.2f, 0.75f})
    for (int shift = 0; shift < 32; shift += 8) row.push_back(static_cast<uint8_t>(std::bit_cast<uint32_t>(v) >> shift));
  const std::vector<uint8_t> bytes = Bytes("day.sav");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), row.begin(), row.end()), bytes.end());
  CurrentGame().Sky().SetTimeOfDay(12.0f);
  date.SetDayCycle(1700.0f, 0.083f, 0.07f);
  date.timeOfDayRate = 1.0f;
  const SaveGameResult loaded = LoadGameFile(*game, "day.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(CurrentGame().Sky().GetTimeOfDay(), 7.25f);
  EXPECT_EQ(date.dayLength, 1300.5f);
  EXPECT_EQ(date.firstLightFraction, 0.2f);
  EXPECT_EQ(date.secondLightFraction, 0.1f);
  EXPECT_EQ(date.timeOfDayRate, 0.75f);
}

TEST_F(SaveGameTest, TheInfluenceEverywhereMarkComesBackWithItsPlayer) {
  BuildWorld();
  game->players[1].SetInfluenceEverywhere(true);
  ASSERT_TRUE(SaveGameFile(*game, "mark.sav").ok);
  game->players[1].SetInfluenceEverywhere(false);
  game->players[0].SetInfluenceEverywhere(true);
  const SaveGameResult loaded = LoadGameFile(*game, "mark.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(game->players[1].HasInfluenceEverywhere());
  EXPECT_FALSE(game->players[0].HasInfluenceEverywhere()) << "the saved record holds no mark for player 0";
}

// The hand's record for the tests: one thing held by the local hand.
class TestHand : public LocalHandRecord {
 public:
  bool HasHand() override { return true; }
  bool Archive(GameArchive& ar) override {
    HandSaveRecord r;
    if (!ar.Reading()) {
      r.state = 4;
      r.held = held;
      r.heldRadius = 1.5f;
    }
    if (!r.Archive(ar)) return false;
    if (ar.Reading()) {
      held = r.held;
      state = r.state;
    }
    return true;
  }
  void AfterLoad() override { ++afterLoads; }
  GameThing* held = nullptr;
  int32_t state = 0;
  int afterLoads = 0;
};

TEST_F(SaveGameTest, TheHandsRecordLoadsWithOrWithoutAHand) {
  BuildWorld();
  TestHand hand;
  MobileObject* rock = MobileObject::Create(At(900), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  hand.held = rock;
  game->SetLocalHandRecord(&hand);
  ASSERT_TRUE(SaveGameFile(*game, "hand.sav").ok);
  const auto withHand = Bytes("hand.sav");
  // With a hand: the record comes back to it, holding the loaded rock.
  hand.held = nullptr;
  SaveGameResult loaded = LoadGameFile(*game, "hand.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(hand.state, 4);
  ASSERT_NE(hand.held, nullptr);
  EXPECT_EQ(hand.held->GetSaveType(), 83);  // a mobile object, made again by the load
  EXPECT_EQ(hand.afterLoads, 1);
  // Without a hand (a headless game): read past, the world is whole.
  game->SetLocalHandRecord(nullptr);
  loaded = LoadGameFile(*game, "hand.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_TRUE(SaveGameFile(*game, "nohand.sav").ok);
  EXPECT_LT(Bytes("nohand.sav").size(), withHand.size());
  // A hand that holds a thing that is no object is refused whole.
  hand.held = game->lists.mistHead;
  game->SetLocalHandRecord(&hand);
  ASSERT_TRUE(SaveGameFile(*game, "mist.sav").ok);
  game->SetLocalHandRecord(nullptr);
  loaded = LoadGameFile(*game, "mist.sav");
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.error.find("no object"), std::string::npos) << loaded.error;
}

TEST_F(SaveGameTest, DrawsAfterALoadEqualAnUnsavedTwinProcess) {
  BuildWorld();
  RunTurns(25);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t twin = fork();
  ASSERT_GE(twin, 0);
  if (twin == 0) {
    // The twin plays on without saving.
    close(pipeFds[0]);
    RunTurns(40);
    const std::vector<uint32_t> draws = Draws();
    const ssize_t n = write(pipeFds[1], draws.data(), draws.size() * sizeof(uint32_t));
    _exit(n == static_cast<ssize_t>(draws.size() * sizeof(uint32_t)) ? 0 : 1);
  }
  close(pipeFds[1]);
  ASSERT_TRUE(SaveGameFile(*game, "twin.sav").ok);
  // The loading game first wanders off, so the load has something to undo.
  RunTurns(17);
  for (int i = 0; i < 77; ++i) GameRand(5, __FILE__, __LINE__);
  const SaveGameResult loaded = LoadGameFile(*game, "twin.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  RunTurns(40);
  const std::vector<uint32_t> mine = Draws();
  std::vector<uint32_t> theirs(kDraws);
  size_t got = 0;
  while (got < theirs.size() * sizeof(uint32_t)) {
    const ssize_t n = read(pipeFds[0], reinterpret_cast<char*>(theirs.data()) + got, theirs.size() * sizeof(uint32_t) - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(twin, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, theirs.size() * sizeof(uint32_t));
  EXPECT_EQ(mine, theirs);
}

// Every storm's fields and every weather cell as game-side queries see them.
std::vector<uint32_t> WeatherDigest() {
  std::vector<uint32_t> out;
  auto bits = [&](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    out.push_back(u);
  };
  for (const TW3DStorm* s = TW3DStorm::Head(); s != nullptr; s = s->Next()) {
    for (float f : {s->age, s->current.x, s->current.z, s->currentIntensity, s->currentInnerRadius, s->flash.time,
                    s->bigFlashCountdown, s->smallFlashCountdown, s->params.position.x, s->target.x})
      bits(f);
    out.push_back(static_cast<uint32_t>(s->endingCounter) << 8 | static_cast<uint32_t>(s->flash.state));
  }
  uint32_t cells = 2166136261u;
  for (int k = 0; k < TW3DWeather::kGridSize; ++k)
    for (int i = 0; i < TW3DWeather::kGridSize; ++i) {
      const WeatherCell c = TW3DWeather::GetAt(TW3DVector{40.0f * i, 0.0f, 40.0f * k}, true);
      for (int8_t b : {c.temperature, c.rain, c.snow, c.windX, c.windZ}) cells = (cells ^ static_cast<uint8_t>(b)) * 16777619u;
    }
  out.push_back(cells);
  return out;
}

TEST_F(SaveGameTest, StormsGoOnAfterALoadAsTheyWouldHave) {
  BuildWorld();
  TW3DStormParams p;
  // A long storm with both kinds of flash that moves, and a short one that
  // ends between the save and the comparison.
  TW3DStormParams::InitAt(&p, TW3DVector{1500, 0, 1500}, 200, 600);
  p.lifetime = 40.0f, p.fadeTime = 2.0f;
  p.bigFlashInterval[0] = 0.5f, p.bigFlashInterval[1] = 2.0f;
  p.smallFlashInterval[0] = 0.2f, p.smallFlashInterval[1] = 0.9f;
  TW3DStorm* moving = TW3DStorm::Create(p);
  ASSERT_NE(moving, nullptr);
  moving->target = TW3DVector{2500, 0, 1900};
  moving->moveSpeed = 12.0f;
  TW3DStormParams::InitAt(&p, TW3DVector{3000, 0, 800}, 80, 250);
  p.lifetime = 4.0f, p.fadeTime = 1.0f;
  ASSERT_NE(TW3DStorm::Create(p), nullptr);
  RunTurns(25);
  ASSERT_EQ(TW3DStorm::Count(), 2);
  ASSERT_TRUE(SaveGameFile(*game, "storms.sav").ok);
  RunTurns(30);
  const std::vector<uint32_t> straight = WeatherDigest();
  EXPECT_EQ(TW3DStorm::Count(), 1);  // the short one has gone
  // A load into a game whose storms went elsewhere brings them back.
  TW3DStorm::DeleteAll();
  TW3DStormParams::InitAt(&p, TW3DVector{100, 0, 100}, 50, 100);
  TW3DStorm::Create(p);
  const SaveGameResult loaded = LoadGameFile(*game, "storms.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(TW3DStorm::Count(), 2);
  RunTurns(30);
  EXPECT_EQ(WeatherDigest(), straight);
  // A storm count past what the file holds is refused and the storms stay.
  auto bytes = Bytes("storms.sav");
  {
    GameOSFile out;
    GameOSFile::BeginSave();
    out.StartMemoryOnly();
    GameArchive ar(&out, GameArchive::Mode::kWrite);
    ArchiveSilentHelpState(ar);
    ASSERT_EQ(out.TakeBuffer().size(), kHelpTail) << "the help's record at rest";
  }
  // The storms come before the hands' throw records (8 of 61 bytes) and the
  // physics block (its room, no records, no recent impacts: 12 bytes), before
  // the sound manager's record and the temple's.
  const size_t countAt = bytes.size() - kHelpTail - kTempleTail - kSoundRecord - 12 - 8 * 61 - 4 - 2 * 177;  // a storm: 177 bytes
  ASSERT_EQ(bytes[countAt], 2);
  bytes[countAt] = 0x7F;
  WriteBytes("bad.sav", bytes);
  EXPECT_FALSE(LoadGameFile(*game, "bad.sav").ok);
  EXPECT_EQ(WeatherDigest(), straight);
  TW3DStorm::DeleteAll();
}

// A body in flight keeps its thrower (a player's hand record, named by its
// player number): after a load the body's thrower is that hand again, with
// its player; a file naming a hand the game does not hold is refused.
TEST_F(SaveGameTest, ABodyInFlightKeepsItsThrower) {
  BuildWorld();
  PhysicsThrowerKeys* keys = ThePhysicsThrowerKeys();
  ASSERT_NE(keys, nullptr);
  auto* hand = static_cast<HandThrowRecord*>(keys->ThrowerOfKey(3));
  ASSERT_NE(hand, nullptr);
  hand->player = &game->players[3];
  hand->playerType = game->players[3].type;
  MobileObject* rock = MobileObject::Create(At(950), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  TW3DVector at;
  rock->position.ToWorld(&at);
  const float start[3] = {at.x, at.y + 4.0f, at.z};
  const float velocity[3] = {1.0f, 40.0f, 0.5f};
  std::memcpy(hand->displayPosition, start, sizeof start);
  std::memcpy(hand->velocity, velocity, sizeof velocity);
  ASSERT_EQ(rock->ApplyThrowImpact(hand, 1), 22);
  RunTurns(2);
  ASSERT_EQ(PhysicsObject::Count(), 1);
  ASSERT_EQ(PhysicsObject::RecentImpactCount(), 0);
  ASSERT_EQ(PhysicsObject::At(0)->thrower, hand);
  ASSERT_TRUE(SaveGameFile(*game, "thrown.sav").ok);
  // The loading game's hand has forgotten its player.
  hand->player = nullptr;
  hand->playerType = -1;
  const SaveGameResult loaded = LoadGameFile(*game, "thrown.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(PhysicsObject::Count(), 1);
  EXPECT_NE(PhysicsObject::At(0)->object, rock);  // made again by the load
  EXPECT_EQ(PhysicsObject::At(0)->thrower, hand);
  EXPECT_EQ(PhysicsObject::GetThrowerPlayer(PhysicsObject::At(0)), &game->players[3]);
  EXPECT_EQ(hand->playerType, game->players[3].type);
  EXPECT_EQ(hand->velocity[1], 40.0f);
  // The loaded game's save (what loading rewrites is as it stays) is the
  // file the damaged copies below start from.
  ASSERT_TRUE(SaveGameFile(*game, "again.sav").ok);
  const auto good = Bytes("again.sav");
  ASSERT_TRUE(LoadGameFile(*game, "again.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "third.sav").ok);
  EXPECT_EQ(Bytes("third.sav"), good);
  EXPECT_EQ(PhysicsObject::At(0)->thrower, hand);
  // The thrower's key and the points close the record (then the
  // recent-impact count); the hands' records (61 bytes each) come before the room and the count.
  // After the key, the body's points' contact state: a count, then 44 bytes
  // a point.
  const size_t points = 4 + 44 * PhysicsObject::At(0)->body.points.size();
  const size_t record = 8 + 16 + 4 * sizeof(TW3DMatrix{}.m) + 5 * 12 + 16 + 3 + 4 + points;
  const size_t hands = good.size() - kHelpTail - kTempleTail - kSoundRecord - 4 - record - 8 - 8 * 61;
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {
      // Keys 8..15 name the throwers on the players' behalf (their creatures').
      {"thrower key 16", good.size() - kHelpTail - kTempleTail - kSoundRecord - 8 - points, 16},
      {"thrower key -2", good.size() - kHelpTail - kTempleTail - kSoundRecord - 8 - points, 0xFE},
      {"hand's player 8", hands + 3 * 61, 8},  // hand 3's player number
      {"hand's water switch 2", hands + 3 * 61 + 60, 2},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    ASSERT_LT(c.at, bytes.size());
    if (c.value == 8) {
      ASSERT_EQ(bytes[c.at], 3) << "hand 3's record is not where it should be";
    }
    bytes[c.at] = c.value;
    if (c.value == 0xFE) bytes[c.at + 1] = bytes[c.at + 2] = bytes[c.at + 3] = 0xFF;
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << c.name;
    ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
    EXPECT_EQ(Bytes("running.sav"), good) << c.name << ": " << r.error;
  }
}

TEST_F(SaveGameTest, LoadAttemptWordGoesZeroOneZeroAndTwoIsRefused) {
  BuildWorld();
  ASSERT_TRUE(SaveGameFile(*game, "guard.sav").ok);
  EXPECT_EQ(ReadLoadAttemptWord("guard.sav"), 0);
  int64_t during = -1;
  SetLoadObserver([](const char* path, void* context) { *static_cast<int64_t*>(context) = ReadLoadAttemptWord(path); },
                  &during);
  const SaveGameResult loaded = LoadGameFile(*game, "guard.sav");
  SetLoadObserver(nullptr, nullptr);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(during, 1);
  EXPECT_EQ(ReadLoadAttemptWord("guard.sav"), 0);

  auto bytes = Bytes("guard.sav");
  bytes[0] = 2;
  WriteBytes("guard.sav", bytes);
  ASSERT_TRUE(SaveGameFile(*game, "before.sav").ok);
  const SaveGameResult refused = LoadGameFile(*game, "guard.sav");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("load-attempt word 2"), std::string::npos) << refused.error;
  EXPECT_EQ(ReadLoadAttemptWord("guard.sav"), 2);
  ASSERT_TRUE(SaveGameFile(*game, "after.sav").ok);
  EXPECT_EQ(Bytes("before.sav"), Bytes("after.sav"));
}

TEST_F(SaveGameTest, BannerShowsForEachSaveAndLoadAndGoesAway) {
  struct Recorder final : SaveLoadBanner {
    std::string calls;
    bool shown = false;
    void Show(bool saving, bool darken) override {
      calls += std::string(saving ? "save" : "load") + (darken ? "+dim " : " ");
      shown = true;
    }
    void Hide() override {
      calls += "hide ";
      shown = false;
    }
  } banner;
  struct Uninstall {
    ~Uninstall() {
      SetSaveLoadBanner(nullptr);
      SetSaveLoadBannerSuppressed(false);
      SetSaveGameFolder("Saves");
    }
  } uninstall;
  BuildWorld();
  SetSaveGameFolder("SlotsHere");
  SetSaveLoadBanner(&banner);
  ASSERT_FALSE(std::filesystem::exists("SlotsHere"));
  ASSERT_TRUE(SaveGameFile(*game, "banner.sav").ok);
  // Any save makes the profile's folders as it starts, not only a slot's.
  EXPECT_TRUE(std::filesystem::is_directory("SlotsHere/20"));
  ASSERT_TRUE(LoadGameFile(*game, "banner.sav").ok);
  ASSERT_TRUE(SaveToSlot(*game, kFirstAutosaveSlot + 1).ok);  // an autosave does not dim the game
  ASSERT_TRUE(SaveToSlot(*game, 19).ok);
  EXPECT_FALSE(LoadGameFile(*game, "absent.sav").ok);  // a refused load takes its banner away too
  SetSaveLoadBannerSuppressed(true);
  ASSERT_TRUE(SaveGameFile(*game, "banner.sav").ok);
  SetSaveLoadBannerSuppressed(false);
  EXPECT_EQ(banner.calls, "save+dim hide load+dim hide save hide save+dim hide load+dim hide ");
  EXPECT_FALSE(banner.shown);
}

TEST_F(SaveGameTest, TheSaveObserverHearsStartEndAndFailureAndChangesNothingSaved) {
  struct Seen final : SaveLoadBanner {
    std::string calls;
    void Show(bool, bool) override { calls += "banner "; }
    void Hide() override {}
  } seen;
  struct Uninstall {
    ~Uninstall() {
      SetSaveObserver(nullptr, nullptr);
      SetSaveLoadBanner(nullptr);
    }
  } uninstall;
  BuildWorld();
  ASSERT_TRUE(SaveGameFile(*game, "plain.sav").ok);
  SetSaveLoadBanner(&seen);
  SetSaveObserver(
      [](SaveEvent event, void* context) {
        auto* s = static_cast<Seen*>(context);
        if (event == SaveEvent::Started)
          s->calls += std::filesystem::exists("started.sav.tmp") ? "start+tmp " : "start ";
        else
          s->calls += event == SaveEvent::Ended ? "end " : "failed ";
      },
      &seen);
  ASSERT_TRUE(SaveGameFile(*game, "started.sav").ok);
  EXPECT_EQ(seen.calls, "banner start end ");
  EXPECT_EQ(Bytes("plain.sav"), Bytes("started.sav"));
  // A failed save ends, then says it failed; one that never opened its file
  // says nothing after its start.
  seen.calls.clear();
  GameOSFile::SetWriteFault(5);
  EXPECT_FALSE(SaveGameFile(*game, "started.sav").ok);
  GameOSFile::SetWriteFault(0);
  EXPECT_EQ(seen.calls, "banner start end failed ");
  seen.calls.clear();
  std::filesystem::remove("started.sav.tmp");
  EXPECT_FALSE(SaveGameFile(*game, "no such folder/x.sav").ok);
  EXPECT_EQ(seen.calls, "banner start ");
}

TEST_F(SaveGameTest, AFailedFifthWriteKeepsThePreviousSave) {
  BuildWorld();
  ASSERT_TRUE(SaveGameFile(*game, "keep.sav").ok);
  const auto good = Bytes("keep.sav");
  RunTurns(5);
  GameOSFile::SetWriteFault(5);
  const SaveGameResult failed = SaveGameFile(*game, "keep.sav");
  GameOSFile::SetWriteFault(0);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("the previous save is kept"), std::string::npos) << failed.error;
  EXPECT_EQ(Bytes("keep.sav"), good);
  EXPECT_TRUE(std::filesystem::exists("keep.sav.tmp"));
  EXPECT_TRUE(LoadGameFile(*game, "keep.sav").ok);
}

TEST_F(SaveGameTest, AKilledSaveNeverDamagesTheOldFile) {
  BuildWorld();
  ASSERT_TRUE(SaveGameFile(*game, "kill.sav").ok);
  const auto good = Bytes("kill.sav");
  const uint32_t writes = GameOSFile::writeCount;
  ASSERT_GT(writes, 100u);
  RunTurns(3);
  uint32_t seed = 97531;
  for (int round = 0; round < 6; ++round) {
    seed = seed * 1664525u + 1013904223u;
    const uint32_t killAt = 1 + (seed >> 8) % writes;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GameOSFile::SetWriteObserver(
          [](uint32_t number, void* context) {
            if (number == *static_cast<uint32_t*>(context)) kill(getpid(), SIGKILL);
          },
          const_cast<uint32_t*>(&killAt));
      SaveGameFile(*game, "kill.sav");
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "write " << killAt;
    EXPECT_EQ(Bytes("kill.sav"), good) << "killed at write " << killAt;
  }
  EXPECT_TRUE(LoadGameFile(*game, "kill.sav").ok);
}

// Damage a good file in one place; every case is refused whole and the
// running game is as it was (its own save gives the same bytes).
// Every saved class's body carries what its thing needs: the game saved
// mid-run and loaded goes on turn by turn as the game that saved it went on.
// Compared by the save-ordered hash of every body, which does not depend on
// where the heap put things (the loaded game's things stand elsewhere).
TEST_F(SaveGameTest, ALoadedGameGoesOnAsTheGameItWasSavedFrom) {
  BuildWorld();
  TW3DStormParams p;
  TW3DStorm::Create(*TW3DStormParams::InitAt(&p, TW3DVector{1000, 0, 1000}, 100, 300));
  RunTurns(30);
  ASSERT_TRUE(SaveGameFile(*game, "run.sav").ok);
  constexpr int kTurns = 60;
  std::vector<uint64_t> wentOn;
  for (int i = 0; i < kTurns; ++i) {
    RunTurns(1);
    wentOn.push_back(ComputeSavedStateHash(*game));
  }
  const SaveGameResult loaded = LoadGameFile(*game, "run.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (int i = 0; i < kTurns; ++i) {
    RunTurns(1);
    ASSERT_EQ(ComputeSavedStateHash(*game), wentOn[static_cast<size_t>(i)]) << "turn " << i + 1 << " after the load";
  }
  TW3DStorm::DeleteAll();
}

// Two games one inner field apart (a field no position or flag shows) hash
// apart, with the heap's names (the out-of-sync check's) and with the save's.
TEST_F(SaveGameTest, OneInnerFieldApartHashesApart) {
  BuildWorld();
  RunTurns(5);
  auto* walker = static_cast<Living*>(game->lists.livingHead);
  Mist* mist = game->lists.mistHead;
  GameThing* crate = nullptr;
  game->lists.Collect(kGlobalListMobileObject, &crate, 1);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(mist, nullptr);
  ASSERT_NE(crate, nullptr);
  struct Case {
    const char* name;
    std::function<void(int)> change;  // by +1, then back by -1
  };
  const Case cases[] = {
      {"a walker's speed", [&](int d) { walker->speed = static_cast<uint16_t>(walker->speed + d); }},
      {"a living's birth turn", [&](int d) { walker->birthTurn += d; }},
      {"a mist's colour", [&](int d) { mist->colour += static_cast<uint32_t>(d); }},
      {"a mobile object's tilt", [&](int d) { static_cast<MobileObject*>(crate)->tilt1 += 0.5f * static_cast<float>(d); }},
      {"a player's population", [&](int d) { game->players[2].population += d; }},
      {"the game's firefly value", [&](int d) { game->fireflyParameter += d; }},
  };
  for (const Case& c : cases) {
    const uint64_t full = ComputeFullStateHash(*game), saved = ComputeSavedStateHash(*game);
    c.change(1);
    EXPECT_NE(ComputeFullStateHash(*game), full) << c.name;
    EXPECT_NE(ComputeSavedStateHash(*game), saved) << c.name;
    c.change(-1);
    EXPECT_EQ(ComputeFullStateHash(*game), full) << c.name;
    EXPECT_EQ(ComputeSavedStateHash(*game), saved) << c.name;
  }
}

// The frame display list's mark on a thing is this machine's drawing: a
// drawn game and a headless one hash alike whatever it shows. The map flag
// beside it is the game's.
TEST_F(SaveGameTest, TheFrameListMarkIsNotHashedTheMapFlagsAre) {
  BuildWorld();
  GameThing* crate = nullptr;
  game->lists.Collect(kGlobalListMobileObject, &crate, 1);
  ASSERT_NE(crate, nullptr);
  auto* thing = static_cast<GameThingWithPos*>(crate);
  const uint64_t full = ComputeFullStateHash(*game), saved = ComputeSavedStateHash(*game);
  thing->mapFlags |= kMapFlagClearedOnLoad;
  EXPECT_EQ(ComputeFullStateHash(*game), full);
  EXPECT_EQ(ComputeSavedStateHash(*game), saved);
  thing->mapFlags &= static_cast<uint16_t>(~kMapFlagClearedOnLoad);
  thing->mapFlags ^= kMapFlagUnnoticed;
  EXPECT_NE(ComputeFullStateHash(*game), full);
  EXPECT_NE(ComputeSavedStateHash(*game), saved);
  thing->mapFlags ^= kMapFlagUnnoticed;
}

// The start kind the file carries comes back into the game with the save's
// other machine values.
TEST_F(SaveGameTest, TheStartKindComesBack) {
  ASSERT_TRUE(SaveGameFile(*game, "kind.sav").ok);
  std::vector<uint8_t> bytes = Bytes("kind.sav");
  // After the snow map's 1024 values and the four words that follow them.
  std::vector<uint8_t> blocks(4 + 4096, 0);
  const int32_t count = 1024;
  std::memcpy(blocks.data(), &count, 4);
  const auto at = std::search(bytes.begin(), bytes.end(), blocks.begin(), blocks.end());
  ASSERT_NE(at, bytes.end());
  const size_t word = static_cast<size_t>(at - bytes.begin()) + blocks.size() + 16;
  const int32_t kind = 3;
  std::memcpy(bytes.data() + word, &kind, 4);
  WriteBytes("kind.sav", bytes);
  game->loadedStartKind = 0;
  const SaveGameResult loaded = LoadGameFile(*game, "kind.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game->loadedStartKind, 3);
}

// An object's info reference that names a record of another class (here
// one of no object kind) or none of the registry refuses the file with a
// message and the game goes on, never an object with a foreign record.
TEST_F(SaveGameTest, AnInfoReferenceOfAnotherClassIsRefused) {
  BuildWorld();
  RunTurns(4);
  ASSERT_TRUE(SaveGameFile(*game, "good.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "good.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
  const auto running = Bytes("running.sav");
  const size_t word = testsupport::InfoWordOf(running, static_cast<Object*>(game->lists.livingHead));
  ASSERT_NE(word, 0u);
  ASSERT_EQ(dynamic_cast<GObjectInfo*>(InfoAt(0)), nullptr);
  for (const int32_t position : {0, InfoCount()}) {
    auto bytes = running;
    std::memcpy(bytes.data() + word, &position, 4);
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << position;
    EXPECT_NE(r.error.find(position == 0 ? "an object names an info record of another class"
                                         : "an info reference lies outside the balance tables"),
              std::string::npos)
        << r.error;
    ASSERT_TRUE(SaveGameFile(*game, "again.sav").ok);
    EXPECT_EQ(Bytes("again.sav"), running) << position;
  }
}

TEST_F(SaveGameTest, DamagedFilesAreRefusedAndTheGameGoesOn) {
  BuildWorld();
  RunTurns(4);
  ASSERT_TRUE(SaveGameFile(*game, "good.sav").ok);
  const auto good = Bytes("good.sav");
  // A loaded game (its last-autosave turn is the loaded turn, as after any load).
  ASSERT_TRUE(LoadGameFile(*game, "good.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
  const auto running = Bytes("running.sav");
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"cut in half", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"cut before the end", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
      {"a byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      // The physics block ends the world's records (room, record count,
      // recent impacts), before the sound manager's and the temple's.
      {"physics record count", [](std::vector<uint8_t>& b) { b[b.size() - kHelpTail - kTempleTail - kSoundRecord - 5] = 0x7F; }},
      {"physics room below the count", [](std::vector<uint8_t>& b) { b[b.size() - kHelpTail - kTempleTail - kSoundRecord - 8] = 1; }},
      {"a temple display flag", [](std::vector<uint8_t>& b) { b[b.size() - kHelpTail - 4] = 2; }},
      {"header count", [](std::vector<uint8_t>& b) { b[4] = 0xFF; b[7] = 0x7F; }},
      {"root class", [](std::vector<uint8_t>& b) {
         // The root record's save type follows the two counted texts.
         const uint32_t a = b[4];
         const uint32_t off = 8 + a;
         const uint32_t land = b[off];
         b[off + 4 + land] = 200;
       }},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
    EXPECT_EQ(Bytes("running.sav"), running) << c.name << ": " << r.error;
  }
  // Every byte of the thing records flipped in turn (a sample): never a
  // crash; whatever is refused leaves the game as it was.
  for (size_t at = 60; at < good.size(); at += good.size() / 97) {
    auto bytes = good;
    bytes[at] ^= 0xA5;
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    if (!r.ok) {
      ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
      EXPECT_EQ(Bytes("running.sav"), running) << "byte " << at << ": " << r.error;
    } else {
      // An accepted change (a value, not a structure) is the game now: put the good one back.
      ASSERT_TRUE(LoadGameFile(*game, "good.sav").ok);
    }
  }
}

TEST_F(SaveGameTest, AListedThingMarkedRemovedIsRefusedAndTheGameGoesOn) {
  BuildWorld();
  RunTurns(4);
  ASSERT_TRUE(SaveGameFile(*game, "good.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "good.sav").ok);  // as after any load
  ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
  const auto running = Bytes("running.sav");
  // A file whose mist list holds a thing flagged as removed: such a thing is
  // never listed, and once the refused read deletes it the list must not
  // still reach it.
  Mist* first = game->lists.mistHead;
  first->flags |= kThingRemoved;
  ASSERT_TRUE(SaveGameFile(*game, "bad.sav").ok);
  first->flags &= ~kThingRemoved;
  const SaveGameResult r = LoadGameFile(*game, "bad.sav");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("cannot hold"), std::string::npos) << r.error;
  ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
  EXPECT_EQ(Bytes("running.sav"), running);
  RunTurns(2);
}

TEST_F(SaveGameTest, FactoryRefusesRetiredAndUnbuiltTypes) {
  std::string why;
  EXPECT_EQ(BuildThingForLoad(11, 0, &why), nullptr);
  EXPECT_NE(why.find("not a class"), std::string::npos);
  EXPECT_EQ(BuildThingForLoad(273, 0, &why), nullptr);
  // A type of a class not built yet (the first without a maker), if any is left.
  int32_t unbuilt = 0;
  for (int32_t t = 1; t <= kHighestSaveType && unbuilt == 0; ++t)
    if (!IsRetiredSaveType(t) && !IsExistingObjectType(t) && SaveClassName(t)[0] == '\0') unbuilt = t;
  if (unbuilt != 0) {
    EXPECT_EQ(BuildThingForLoad(unbuilt, 0, &why), nullptr) << unbuilt;
    EXPECT_NE(why.find("does not build"), std::string::npos) << why;
  }
  // The script highlights are built: the load form joins no list.
  GameThing* highlight = BuildThingForLoad(63, 0, &why);
  ASSERT_NE(highlight, nullptr) << why;
  EXPECT_EQ(ScriptHighlightCount(), 0);
  highlight->Delete();
  EXPECT_EQ(BuildThingForLoad(106, 0, &why), game);
  GameThing* mist = BuildThingForLoad(72, 0, &why);
  ASSERT_NE(mist, nullptr);
  EXPECT_EQ(mist->GetSaveType(), 72);
  EXPECT_EQ(game->lists.Count(kGlobalListMist), 0);  // the load form joins no list
  mist->Delete();
}

TEST_F(SaveGameTest, MistFadeAndColour) {
  Mist* m = Mist::CreateFromComponents(MapCoords::FromCell(5, 5), 3.0f, 59, 139, 101, 20, 1.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->colour, (20u << 24) | (59u << 16) | (101u << 8) | 139u);
  EXPECT_EQ(m->StartFade(1.0f, 3.0f, 0.0f, 255.0f, 2.0f), 0);
  int steps = 0;
  while ((m->fadeFlags & 1) != 0 && steps < 100) {
    m->UpdateFade();
    ++steps;
  }
  EXPECT_EQ(steps, 21);  // twenty steps, then the fade ends
  EXPECT_EQ(m->shownAlpha, 255);
  m->StartFade(1.0f, 1.0f, 250.0f, 400.0f, 1.0f);
  for (int i = 0; i < 10; ++i) m->UpdateFade();
  EXPECT_EQ(m->shownAlpha, 255);
}

}  // namespace

namespace {

// Two mobile things of a burnable kind side by side, one set alight and the
// other caught from it: one fire group of two.
bool MakeBurningPair(Object** a, Object** b) {
  ObjectInfoTable()[2].own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  *a = MobileObject::Create(MapCoords::FromCell(40, 40), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  *b = MobileObject::Create(MapCoords::FromCell(40, 40), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  if (*a == nullptr || *b == nullptr) return false;
  CurrentGame().Fire().SetBurningFraction(*a, 1.0f);
  FireEffect::PassFire(*a, *b);
  return (*a)->fire != nullptr && (*b)->fire != nullptr;
}

// Saved mid-fire and loaded, the fires come back in their list's order
// and group; a list naming one fire twice (its file's last references) is
// refused whole and the running game keeps its fires.
TEST_F(SaveGameTest, FiresComeBackInOrderAndADamagedFireListIsRefused) {
  Object* a = nullptr;
  Object* b = nullptr;
  ASSERT_TRUE(MakeBurningPair(&a, &b));
  ASSERT_TRUE(SaveGameFile(*game, "fires.sav").ok);
  const uint64_t before = ComputeSavedStateHash(*game);
  ASSERT_TRUE(LoadGameFile(*game, "fires.sav").ok);
  EXPECT_EQ(ComputeSavedStateHash(*game), before);
  ASSERT_EQ(game->fires.Count(), 2);
  FireEffect* head = game->fires.Head();
  EXPECT_TRUE(FireEffect::IsInGroupOf(head, head->nextFire));
  EXPECT_NE(head->GetObject()->fire, nullptr);

  // The list: its count (2), a reference a fire, the two markers (0, 0).
  // The second reference made the first's.
  std::vector<uint8_t> bytes = Bytes("fires.sav");
  // It is found as the last run of those 14 bytes whose two references are
  // small, different indices (references to earlier records: the things and
  // their fires were written with the lists, before it).
  std::vector<size_t> runs;
  for (size_t i = 0; i + 14 <= bytes.size(); ++i) {
    int32_t count = 0, first = 0, second = 0;
    std::memcpy(&count, bytes.data() + i, 4);
    std::memcpy(&first, bytes.data() + i + 4, 4);
    std::memcpy(&second, bytes.data() + i + 8, 4);
    if (count == 2 && first > 0 && second > 0 && first < 100000 && second < 100000 && first != second &&
        bytes[i + 12] == 0 && bytes[i + 13] == 0)
      runs.push_back(i);
  }
  ASSERT_FALSE(runs.empty()) << "the fire list is not found in the file";
  std::memcpy(bytes.data() + runs.back() + 8, bytes.data() + runs.back() + 4, 4);
  WriteBytes("twice.sav", bytes);
  const SaveGameResult r = LoadGameFile(*game, "twice.sav");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("names a fire twice"), std::string::npos) << r.error;
  EXPECT_EQ(game->fires.Count(), 2) << "the running game keeps its fires";
  EXPECT_EQ(ComputeSavedStateHash(*game), before);
  ObjectInfoTable()[2].own.SetF32(GObjectInfo::kIgnitionTemperature, 0.0f);
}

// Growing trees of a kind that steps every 3 turns, each part-way to its
// next step.
void PlantGrowingTrees(GameState& game, const std::function<MapCoords(int32_t)>& at) {
  GTreeInfo& kind = TreeInfoTable()[5];
  kind.SetObjectType(6);
  kind.own.SetI32(36, 3);
  kind.own.SetF32(40, 0.05f);
  RegisterInfo(&kind);
  for (int32_t i = 0; i < 6; ++i) {
    Tree* t = Tree::Create(at(900 + i), &kind, nullptr, 1.0f + 0.1f * static_cast<float>(i), 0.2f * static_cast<float>(i),
                           0.3f);
    ASSERT_NE(t, nullptr);
    t->growthCountdown = static_cast<int16_t>(1 + i % 3);
  }
  (void)game;
}

std::vector<float> TreeScales() {
  std::vector<float> out;
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree()) out.push_back(t->GetScale());
  return out;
}

// A game saved with growing trees, loaded and run on, hashes turn by turn as
// the run that never saved; the trees come back in their list's order with
// their growth part-way.
TEST_F(SaveGameTest, GrowingTreesGoOnAfterALoadAsTheyWouldHave) {
  BuildWorld();
  PlantGrowingTrees(*game, [this](int32_t i) { return At(i); });
  RunTurns(4);
  ASSERT_TRUE(SaveGameFile(*game, "trees.sav").ok);
  const std::vector<float> saved = TreeScales();
  constexpr int kTurns = 40;
  std::vector<uint64_t> wentOn;
  for (int i = 0; i < kTurns; ++i) {
    RunTurns(1);
    wentOn.push_back(ComputeSavedStateHash(*game));
  }
  const std::vector<float> grown = TreeScales();
  EXPECT_NE(grown, saved) << "the trees grew";
  const SaveGameResult loaded = LoadGameFile(*game, "trees.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(Tree::ListCount(), 6);
  EXPECT_EQ(TreeScales(), saved);
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree()) {
    EXPECT_EQ(t->IsInMap(), 1) << "a loaded tree stands in its cell";
    EXPECT_NE(t->GetCollisionShape(), nullptr);
  }
  for (int i = 0; i < kTurns; ++i) {
    RunTurns(1);
    ASSERT_EQ(ComputeSavedStateHash(*game), wentOn[static_cast<size_t>(i)]) << "turn " << i + 1 << " after the load";
  }
  EXPECT_EQ(TreeScales(), grown);
}

// Two streams: one of three points, one of one.
void MakeStreams() {
  auto* a = new (__FILE__, __LINE__) GStream(5);
  for (int32_t i = 0; i < 3; ++i) a->AddPoint(900.0f + 40.0f * static_cast<float>(i), 2.0f, 950.0f);
  auto* b = new (__FILE__, __LINE__) GStream(8);
  b->AddPoint(1200.0f, 0.5f, 1100.0f);
  GStream::BuildAll();
}

// Streams come back in their list's order with their numbers, points and
// courses; a rock keeps its player.
TEST_F(SaveGameTest, StreamsAndARocksPlayerComeBack) {
  BuildWorld();
  MakeStreams();
  auto* rock = new (__FILE__, __LINE__) Rock(At(700), &MobileStaticInfoTable()[9], nullptr, &game->players[2], 0.0f, 1.0f);
  rock->InitDisplay(rock->position);
  rock->savedInt = 17;
  ASSERT_TRUE(SaveGameFile(*game, "streams.sav").ok);
  const uint64_t before = ComputeSavedStateHash(*game);
  const SaveGameResult loaded = LoadGameFile(*game, "streams.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game), before);
  ASSERT_EQ(GStream::ListCount(), 2);
  GStream* first = GStream::ListHead();
  ASSERT_EQ(first->number, 8);
  EXPECT_EQ(first->PointCount(), 1);
  GStream* second = first->NextStream();
  ASSERT_EQ(second->number, 5);
  ASSERT_EQ(second->PointCount(), 3);
  EXPECT_FLOAT_EQ(second->Point(2).x, 980.0f);
  EXPECT_EQ(second->segmentCount, 2);
  EXPECT_EQ(second->Course().size(), 4u);
  Rock* back = nullptr;
  MapCell* cell = TheGameMap()->GetCell(At(700));
  for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr && back == nullptr; o = o->GetNextInCell(cell))
    back = dynamic_cast<Rock*>(o);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPlayer(), &game->players[2]);
  EXPECT_EQ(back->savedInt, 17);
  EXPECT_FLOAT_EQ(back->savedFloat, -1.0f);
}

// With VELDMARK_WRITE_SAVE_SEEDS set to a folder, writes the save reader's
// fuzz seeds there: real saves of this world (whole with a storm, without
// things, mists only, a listed removed mist, a huge day length, two fires).
TEST_F(SaveGameTest, WritesFuzzSeedsWhenAsked) {
  const char* folder = std::getenv("VELDMARK_WRITE_SAVE_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "VELDMARK_WRITE_SAVE_SEEDS is not set";
  ASSERT_TRUE(SaveGameFile(*game, (std::string(folder) + "/empty_world").c_str()).ok);
  for (int32_t i = 0; i < 5; ++i) Mist::Create(At(i), 2.0f, 0x80FFFFFFu, 1.0f);
  ASSERT_TRUE(SaveGameFile(*game, (std::string(folder) + "/mists").c_str()).ok);
  // A mist list holding a thing flagged as removed (refused at its list),
  // and a day length no step count can hold.
  game->lists.mistHead->flags |= kThingRemoved;
  ASSERT_TRUE(SaveGameFile(*game, (std::string(folder) + "/listed_removed_mist").c_str()).ok);
  game->lists.mistHead->flags &= ~kThingRemoved;
  GetGameDate().SetDayCycle(3.0e38f, 0.083f, 0.07f);
  ASSERT_TRUE(SaveGameFile(*game, (std::string(folder) + "/huge_day_length").c_str()).ok);
  GetGameDate().SetDayCycle(1700.0f, 0.083f, 0.07f);
  // Two things burning in one group.
  {
    Object* a = nullptr;
    Object* b = nullptr;
    ASSERT_TRUE(MakeBurningPair(&a, &b));
    ASSERT_TRUE(SaveGameFile(*game, (std::string(folder) + "/fires").c_str()).ok);
    a->Remove(true);
    b->Remove(true);
  }
  BuildWorld();
  PlantGrowingTrees(*game, [this](int32_t i) { return At(i); });
  MakeStreams();
  InfluenceRing::Create(At(400), &game->players[1], 30.0f, 1);
  TW3DStormParams p;
  TW3DStorm::Create(*TW3DStormParams::InitAt(&p, TW3DVector{1000, 0, 1000}, 100, 300));
  RunTurns(10);
  const std::string whole = std::string(folder) + "/whole_world";
  ASSERT_TRUE(SaveGameFile(*game, whole.c_str()).ok);
  TW3DStorm::DeleteAll();
  // The whole world with one object's info reference damaged: naming a
  // record of no object kind (position 0) and one past the registry.
  const std::vector<uint8_t> bytes = Bytes(whole);
  const size_t word = testsupport::InfoWordOf(bytes, static_cast<Object*>(game->lists.livingHead));
  ASSERT_NE(word, 0u);
  for (const auto& [name, value] : {std::pair<const char*, int32_t>{"/info_of_another_class", 0},
                                    std::pair<const char*, int32_t>{"/info_past_the_registry", InfoCount()}}) {
    std::vector<uint8_t> damaged = bytes;
    std::memcpy(damaged.data() + word, &value, 4);
    WriteBytes(std::string(folder) + name, damaged);
  }
}

}  // namespace

namespace {

// A mist's fade record is checked: a flag word outside 0..3 or a non-finite
// step refuses the file, naming the fade, and the running game keeps its mist.
TEST_F(SaveGameTest, ADamagedMistFadeIsRefused) {
  Mist* m = Mist::Create(At(7), 2.0f, 0x80FFFFFFu, 1.0f);
  ASSERT_NE(m, nullptr);
  m->StartFade(1.0f, 5.0f, 0.0f, 255.0f, 3.7f);  // 37 turns
  RunTurns(5);
  ASSERT_TRUE(SaveGameFile(*game, "mist.sav").ok);
  // The loaded game's save is the file the damaged copies start from.
  ASSERT_TRUE(LoadGameFile(*game, "mist.sav").ok);
  ASSERT_TRUE(SaveGameFile(*game, "again.sav").ok);
  const auto good = Bytes("again.sav");
  const float length = 37.0f;
  uint8_t pattern[4];
  std::memcpy(pattern, &length, 4);
  const auto found = std::search(good.begin(), good.end(), pattern, pattern + 4);
  ASSERT_NE(found, good.end());
  const size_t at = static_cast<size_t>(found - good.begin());
  ASSERT_GE(at, 4u);
  ASSERT_EQ(good[at - 4], 3);  // running, alpha set by a fade
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value[4];
  };
  const Case cases[] = {
      {"flag word 4", at - 4, {4, 0, 0, 0}},
      {"length not a number", at, {0x00, 0x00, 0xC0, 0x7F}},
      {"alpha step infinite", at + 12, {0x00, 0x00, 0x80, 0x7F}},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    std::memcpy(&bytes[c.offset], c.value, 4);
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find("fade"), std::string::npos) << c.name << ": " << r.error;
    ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
    EXPECT_EQ(Bytes("running.sav"), good) << c.name;
  }
}

}  // namespace

namespace {

// The class catalogue as the things of a saved world answer it: per save
// type the debug name and the kind number; objects name their kind by their
// record, a mist by a fixed text; mist is the only thing answering the
// is-a-mist query, with its own kind code.
TEST_F(SaveGameTest, EveryThingAnswersItsCatalogueRow) {
  std::memcpy(ObjectInfoTable()[0].own.data() + 8, "Stone", 6);
  BuildWorld();
  struct Row {
    int32_t type;
    const char* debugName;
    int32_t kind;
  };
  const Row rows[] = {
      {7, "Abode:", 3},        {8, "StoragePit:", 3}, {43, "Totem: ", 3},       {50, "Field:", 11},
      {69, "Football:", 15},   {72, "Mist:", 18},     {80, "Creche:", 3},       {81, "GraveYard:", 3},
      {82, "WorkShop:", 3},    {84, "MobileStatic:", 19}, {96, "TownCentre:", 3}, {128, "Wonder:", 3},
      {246, "GBaseOnly:", 21}, {248, "Windmill:", 3},  {267, nullptr, 3},
  };
  std::vector<int32_t> seen;
  for (int32_t list = 1; list <= kGlobalListCount; ++list) {
    const int32_t n = game->lists.Count(list);
    std::vector<GameThing*> things(static_cast<size_t>(n));
    game->lists.Collect(list, things.data(), n);
    for (GameThing* t : things) {
      auto* p = dynamic_cast<GameThingWithPos*>(t);
      if (p == nullptr) continue;
      EXPECT_EQ(p->IsMist(), t->GetSaveType() == kMistSaveType ? 1 : 0);
      const int32_t code = t->GetSaveType() == kMistSaveType ? 29 : (dynamic_cast<Living*>(t) != nullptr ? 22 : 27);
      EXPECT_EQ(p->GetKindCode(), code) << t->GetDebugName();
      for (const Row& r : rows) {
        if (r.type != t->GetSaveType()) continue;
        seen.push_back(r.type);
        if (r.debugName != nullptr) {
          EXPECT_STREQ(t->GetDebugName(), r.debugName);
        }
        EXPECT_EQ(p->GetKindNumber(), r.kind) << r.type;
        if (r.type == kMistSaveType) {
          EXPECT_STREQ(p->GetKindName(), "Mist");
        }
        if (auto* o = dynamic_cast<Object*>(t)) {
          EXPECT_STREQ(p->GetKindName(), o->info->GetName());
        }
        if (r.type == 246) {
          EXPECT_STREQ(p->GetKindName(), "Stone");
        }
      }
    }
  }
  for (const Row& r : rows) EXPECT_NE(std::find(seen.begin(), seen.end(), r.type), seen.end()) << r.type;

  // A mobile object's kind number follows its record's kind: 4 and 5 have
  // their own, any other 19.
  const int32_t kinds[][2] = {{4, 14}, {5, 13}, {7, 19}};
  for (const auto& k : kinds) {
    GMobileObjectInfo& record = MobileObjectInfoTable()[9];
    record.own.SetI32(0, k[0]);
    MobileObject* m = MobileObject::Create(At(900), &record, nullptr, 0.0f, 1.0f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKindNumber(), k[1]) << k[0];
    m->Remove(true);
  }
  // A positioned thing that names nothing: kind 21, no kind name, code 27.
  auto* plain = new (__FILE__, __LINE__) GameThingWithPos();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetKindNumber(), 21);
  EXPECT_STREQ(plain->GetKindName(), "");
  EXPECT_STREQ(plain->GetDebugName(), "GameThingWithPos:Unknown");
  EXPECT_EQ(plain->GetSaveType(), 0);
  plain->Delete();
  std::memset(ObjectInfoTable()[0].own.data() + 8, 0, 6);
  MobileObjectInfoTable()[9].own.SetI32(0, 0);
}

}  // namespace

// The autosave's rules, case by case on one world: more than 6000 turns since
// the last one and not paused, or forced; never while a scripted scene holds
// the screen or on land 6, forced or not. A save records the turn.
TEST_F(SaveGameTest, AutosaveKeepsItsIntervalAndStaysOutOfScenesAndLandSix) {
  struct Scene final : NoWidescreen {
    bool on = false;
    bool FullyOn() const override { return on; }
  } scene;
  BuildWorld();
  SetSaveGameFolder("SlotsHere");
  SceneWidescreen* const kept = &game->Context().Widescreen();
  game->Context().Install(static_cast<SceneWidescreen*>(&scene));
  // A load counts from the loaded turn: a game saved long after its last
  // autosave is not due again once loaded.
  game->lastAutosaveTurn = game->data.gameTurn - 7000;
  ASSERT_TRUE(SaveGameFile(*game, "due.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "due.sav").ok);
  EXPECT_EQ(game->lastAutosaveTurn, game->data.gameTurn);
  EXPECT_FALSE(game->Autosave(false));
  const int32_t now = game->data.gameTurn;
  struct Case {
    const char* name;
    int32_t since;
    bool scene, paused, landSix, force, saves;
  };
  const Case cases[] = {
      {"6000 turns: not yet", 6000, false, false, false, false, false},
      {"6001 turns: due", 6001, false, false, false, false, true},
      {"due but paused", 6001, false, true, false, false, false},
      {"paused and forced", 0, false, true, false, true, true},
      {"forced at once", 0, false, false, false, true, true},
      {"a scene holds the screen", 6001, true, false, false, false, false},
      {"a scene, forced", 6001, true, false, false, true, false},
      {"land 6, forced", 6001, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    game->lastAutosaveTurn = now - c.since;
    scene.on = c.scene;
    if (c.paused) game->flags |= kGamePaused; else game->flags &= ~kGamePaused;
    game->landNumber = c.landSix ? 6 : 0;
    std::filesystem::remove_all("SlotsHere");
    EXPECT_EQ(game->Autosave(c.force), c.saves) << c.name;
    EXPECT_EQ(game->lastAutosaveTurn, c.saves ? now : now - c.since) << c.name;
    bool written = false;
    for (int32_t slot = kFirstAutosaveSlot; slot < kFirstAutosaveSlot + 3; ++slot) {
      std::string path = SaveSlotPath(slot);
      std::replace(path.begin(), path.end(), '\\', '/');
      written = written || std::filesystem::exists(path);
    }
    EXPECT_EQ(written, c.saves) << c.name;
  }
  game->flags &= ~kGamePaused;
  game->landNumber = 0;
  game->Context().Install(kept);
}
