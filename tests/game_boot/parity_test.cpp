// One game, drawn and headless: "veldmark -NEWGAME" on the world our tools
// write, under the software GL driver, plays 2,000 turns while a fixed plan
// of commands goes out with the frames: walkers made on the land (they walk
// to points drawn from the synchronized generator), loose things picked up
// by the hand, carried, thrown or dropped, the hand's gestures and its
// miracles cast beside the land's centre (spells in flight), beside
// what the game's own interface sends; the drawn game's town centres show
// their belief displays (drawn-only effects on the local random source).
// Every turn's commands are recorded with the state's hash after the turn. A second process runs the same
// session start on a headless game state, logged in under the drawn game's
// player name (a session input), and feeds it the recorded stream turn by
// turn (GameState::RunTurn): its full and saved-state hashes must equal the
// drawn game's after every turn. Two runs of the drawn game, with no player
// profile (the login name drawn from the tick) and the same fake clock, must
// hash alike after every turn too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/world/features/football.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/turncommands.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/syncstate.h"
#include "game/particles/display/town_belief_frame.h"
#include "game/player/ginterface.h"
#include "game/script/gscript.h"
#include "game/script/scriptthings.h"
#include "game/player/handops.h"
#include "game/player/handthrow.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/physicsobject.h"
#include "game/world/landload.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/thinglists.h"
#include "platform/net/session.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/self_command.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 2000;
constexpr int32_t kWalkers = 24;
constexpr char kRoleVariable[] = "VELDMARK_PARITY_ROLE";
constexpr char kFolderVariable[] = "VELDMARK_PARITY_FOLDER";
// How many turns a drawn run plays (kTurns when unset).
constexpr char kTurnsVariable[] = "VELDMARK_PARITY_TURNS";

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

// A walker that sets off for a drawn point near the island's centre whenever
// it stands still.
class Roamer : public Living {
 public:
  Roamer(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  int32_t LivingTurn() override {
    if (!IsWalking() && (livingFlags & kLivingDead) == 0) {
      TW3DVector centre;
      GetLandCentre(&centre);
      const int32_t x = static_cast<int32_t>(centre.x / 10.0f) - 30 + static_cast<int32_t>(Draw(60));
      const int32_t z = static_cast<int32_t>(centre.z / 10.0f) - 30 + static_cast<int32_t>(Draw(60));
      MoveTo(MapCoords::FromCell(static_cast<uint32_t>(x), static_cast<uint32_t>(z)), 2);
    }
    return Living::LivingTurn();
  }
};

// The walker's record, as every machine of the game sets it.
GVillagerInfo* WalkerRecord() {
  GVillagerInfo* record = &VillagerInfoTable()[0];
  record->own.SetF32(0, 1.0f);  // starting life
  record->own.SetI32(4, 40);    // typical age
  record->own.SetI32(8, 3000);  // speed
  record->SetObjectType(1);     // on the mobile lists
  return record;
}

// The debug command that makes a living at a cell makes a walker here (the
// animals' module is not built).
void MakeWalker(const CheckedCommand& c, void*) {
  const auto row = static_cast<uint32_t>(c.record->Int16(8));
  const auto column = static_cast<uint32_t>(c.record->Int16(10));
  auto* walker = new (__FILE__, __LINE__) Roamer(MapCoords::FromCell(row, column), WalkerRecord());
  if (walker != nullptr) walker->InitDisplay(walker->position);
}

// The loose things' hand answers (their own subsystems are not built): any
// may be picked up and thrown, without influence.
int Yes(Object*, GInterfaceStatus*) { return 1; }
int Throwable(Object*) { return 1; }
int NoInfluence(Object*) { return 0; }
HandOperations g_looseOps = [] {
  HandOperations o;
  o.canPickUp = &Yes;
  o.isThrowable = &Throwable;
  o.needsInfluence = &NoInfluence;
  return o;
}();

// What every machine of this game installs before its first turn.
void InstallWorldRules(GameState& game) {
  game.dispatcher.SetHandler(kCmdCreateLiving, &MakeWalker, nullptr);
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
    if (auto* o = dynamic_cast<MobileObject*>(n->thing)) SetHandOperationsForType(o->GetObjectType(), &g_looseOps);
}

// What every machine must agree on after each turn: the full state hash
// (every field every saved body hashes, of every thing), the saved-state
// hash (the same fields as a save meets them), with the per-turn digest and
// the mobile things' running check beside them.
struct TurnHash {
  uint64_t full = 0;
  uint64_t saved = 0;
  uint32_t digest = 0;
  uint32_t syncCheck = 0;
  bool operator==(const TurnHash&) const = default;
};

TurnHash HashOf(GameState& game) {
  return {ComputeFullStateHash(game), ComputeSavedStateHash(game), ComputeStateDigest(game), game.syncCheck};
}

void MaybeDump(GameState& game, const char* role);

// ---- the drawn game ----

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

// What the default story's scripts have done: both games load the script
// machine from the world's plug-ins and must have run the same story.
std::string ScriptRecord(GameState& game) {
  GScript& host = game.script;
  char line[256];
  std::snprintf(line, sizeof line, "machine %d awake %g stones %g seconds %g challenge %d markers %d\n",
                host.HasMachine() ? 1 : 0, host.GetGlobalValue("Awake"), host.GetGlobalValue("StonesMarked"),
                host.GetGlobalValue("SecondsLeft"), host.IsScriptRunning("StandingStones") ? 1 : 0,
                static_cast<int>(ScriptMarkerCount()));
  return line;
}

// The plan: in each cycle of 40 turns a walker is made (the first cycles),
// the hand goes to a loose thing and picks it up, carries it, and throws it
// (odd cycles) or lets it drop (even ones), then gestures.
class Player final : public testsupport::FrameTestObserver {
 public:
  explicit Player(int32_t turnsToPlay) : limit(turnsToPlay) {}
  void OnFrame(GGame& game) override {
    g_now += 100;
    ++frames;
    if (frames > limit * 3) TWWin::RequestClose();
    GameState& s = game.State();
    if (!installed) {
      InstallWorldRules(s);
      installed = true;
    }
    const int32_t turn = s.data.gameTurn;
    if (turn == lastQueued) return;
    lastQueued = turn;
    const int32_t cycle = turn / 40, step = turn % 40;
    TW3DVector centre;
    GetLandCentre(&centre);
    const int32_t cx = static_cast<int32_t>(centre.x / 10.0f), cz = static_cast<int32_t>(centre.z / 10.0f);
    if (step == 1 && cycle < kWalkers)
      s.packet.SendCommandForm3(kCmdCreateLiving, static_cast<int16_t>(cx - 12 + cycle), static_cast<int16_t>(cz + 8), 0);
    if (step == 3) {
      target = LooseThing(cycle);
      if (target != nullptr) {
        HandAt(s, target->position);
        s.packet.SendCommandWithThing(kCmdPickUp, HeapOffsetOf(target));
        ++picks;
      }
    }
    if (step >= 5 && step < 15 && target != nullptr) {
      MapCoords at = target->position;
      at.x += step * 20000;
      HandAt(s, at);
    }
    if (step == 16) {
      HandMotionRecord motion;
      if (cycle % 2 == 1) {
        motion.velocity = TW3DVector{static_cast<float>(cycle % 7) - 3.0f, 6.0f, 4.0f};
        ++throws;
      } else {
        ++drops;
      }
      uint8_t bytes[kHandMotionRecordSize];
      motion.Write(bytes);
      s.packet.SendBlock48(kCmdHandMotion, bytes);
      s.packet.SendCommand(kCmdInterfaceAction);
      target = nullptr;
    }
    if (step == 30) {
      s.packet.SendCommandForm5(kCmdCastGestureSpell, 0, 0);
      ++gestures;
    }
    // The hand's miracle beside the land's centre, through commands alone:
    // a one-off seed of the first kind is left there, the hand's click takes
    // a full seed of it (usable at once) and the hand uses it at the point.
    const MapCoords castAt = MapCoords::FromCell(static_cast<uint16_t>(cx + cycle % 5), static_cast<uint16_t>(cz));
    if (step == 31) {
      TW3DVector w;
      castAt.ToWorld(&w);
      s.packet.SendVectorAndValue(kCmdCreateSpellSeed, CommandVector{w.x, w.y, w.z}, 0);
    }
    if (step == 33) {
      HandAt(s, castAt);
      if (Object* oneOff = OneOffSeedAt(castAt)) s.packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(oneOff));
    }
    if (step == 35) {
      HandAt(s, castAt);
      TW3DVector w;
      castAt.ToWorld(&w);
      uint8_t block[24] = {};
      std::memcpy(block + 4, &w.x, 4);
      std::memcpy(block + 8, &w.y, 4);
      std::memcpy(block + 12, &w.z, 4);
      s.packet.SendBlock24(kCmdApplyHeldAt, block);
      ++casts;
    }
  }
  void OnTurn(GGame& game, const TurnCommands& commands) override {
    if (static_cast<int32_t>(turns.size()) >= limit) return;
    if (turns.empty() && game.State().session != nullptr && game.State().session->GetPlayer(0) != nullptr)
      loginName = game.State().session->GetPlayer(0)->name;
    turns.push_back(commands);
    hashes.push_back(HashOf(game.State()));
    // The town centres' belief displays run in the drawn game alone.
    beliefDisplays = std::max(beliefDisplays, TownBeliefDisplayCount());
    MaybeDump(game.State(), "drawn");
    if (static_cast<int32_t>(turns.size()) == limit) {
      scripts = ScriptRecord(game.State());
      TWWin::RequestClose();
    }
  }

  // The cycle's loose thing: one of the land's mobile things, in list order.
  static Object* LooseThing(int32_t cycle) {
    std::vector<Object*> loose;
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      // Not a pitch's ball: the pitch takes a carried ball back (a new one
      // in its place), and the plan keeps its thing for a whole cycle.
      if (auto* o = dynamic_cast<MobileObject*>(n->thing);
          o != nullptr && o->IsActive() != 0 && o->IsInMap() != 0 && dynamic_cast<Ball*>(o) == nullptr &&
          dynamic_cast<OneOffSpellSeed*>(o) == nullptr)
        loose.push_back(o);
    return loose.empty() ? nullptr : loose[static_cast<size_t>(cycle) % loose.size()];
  }
  // The one-off seed the plan left at a point (the newest there).
  static Object* OneOffSeedAt(const MapCoords& at) {
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (auto* seed = dynamic_cast<OneOffSpellSeed*>(n->thing);
          seed != nullptr && seed->IsActive() != 0 && (seed->flags & kThingRemoved) == 0 &&
          seed->position.CellRow() == at.CellRow() && seed->position.CellColumn() == at.CellColumn())
        return seed;
    return nullptr;
  }
  static void HandAt(GameState& s, const MapCoords& at) {
    TW3DVector w;
    at.ToWorld(&w);
    const CommandVector point{w.x, w.y, w.z};
    const CommandVector hand{w.x, w.y + 3.0f, w.z};
    s.packet.SendHand(kCmdHandPosition, point, hand, 0);
  }

  int32_t limit;
  int frames = 0;
  bool installed = false;
  int32_t lastQueued = -1;
  Object* target = nullptr;
  int picks = 0, throws = 0, drops = 0, gestures = 0, casts = 0;
  int32_t beliefDisplays = 0;
  std::vector<TurnCommands> turns;
  std::vector<TurnHash> hashes;
  // The session's player name (the user's login, machine-chosen without a
  // profile): the headless game's session is opened under the same.
  std::u16string loginName;
  std::string scripts;
};

void WriteHashes(const fs::path& path, const std::vector<TurnHash>& hashes) {
  std::ofstream out(path);
  for (const TurnHash& h : hashes)
    out << std::hex << h.full << " " << h.saved << " " << h.digest << " " << h.syncCheck << "\n";
}

std::vector<TurnHash> ReadHashes(const fs::path& path) {
  std::vector<TurnHash> out;
  std::ifstream in(path);
  TurnHash h;
  while (in >> std::hex >> h.full >> h.saved >> h.digest >> h.syncCheck) out.push_back(h);
  return out;
}

// ---- the headless game ----

// The session start the drawn game runs, on a game state alone.
GameState* StartHeadless(const std::u16string& loginName) {
  // The game object first, then the one-time tables, then the session base,
  // as the program makes them.
  auto* game = new (__FILE__, __LINE__) GameState();
  if (game == nullptr) return nullptr;
  LoadPhysicsConstants();
  LoadInfoTables();
  LoadReactionKindRows();
  MarkGameHeapSessionBase();
  if (TWNetBase::OpenLocalSessionAs(TheNetBase(), loginName, u"") != TW_OK) return game;
  game->AttachSession(TheNetBase()->GetSession());
  game->StartSession();
  game->BindSessionPlayers(u"Neutral");
  game->SetupSessionLand();
  game->ReadSessionLand();
  game->StartLandScripts();
  game->BeginPlay();
  InstallWorldRules(*game);
  return game;
}

// A debugging aid: VELDMARK_PARITY_DUMP=<turn> writes each side's state
// text after that turn beside the hashes, with each thing's own part of the
// full hash (its heap offset, key, name and the hash of its saved body).
void MaybeDump(GameState& game, const char* role) {
  const char* at = std::getenv("VELDMARK_PARITY_DUMP");
  if (at == nullptr || std::atoi(at) != game.data.gameTurn) return;
  const char* f = std::getenv(kFolderVariable);
  if (f == nullptr) return;
  std::ofstream out(fs::path(f) / (std::string(role) + ".dump"));
  out << WriteStateText(game);
  ForEachListedThing(
      [](int32_t offset, uint32_t key, GameThing* thing, void* context) {
        StateHash h;
        GameArchive ar(&h);
        if ((thing->flags & kThingRemoved) == 0) thing->Archive(ar);
        *static_cast<std::ofstream*>(context) << "archive " << offset << " " << key << " " << thing->GetDebugName()
                                              << " " << std::hex << h.Value() << std::dec << "\n";
      },
      &out);
}

fs::path Folder() {
  const char* f = std::getenv(kFolderVariable);
  return f != nullptr ? fs::path(f) : fs::path();
}

bool RunChild(const char* role, const fs::path& folder, const std::string& more = {}) {
  const std::string self = testsupport::SelfCommand(
      std::string(kRoleVariable) + "=" + role + " " + kFolderVariable + "='" + folder.string() + "'" + more,
      "Parity.Child");
  if (self.empty()) return false;
  const std::string command = self + " > '" + (folder / (std::string(role) + ".log")).string() + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

// One process's side, run by the test below.
TEST(Parity, Child) {
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr) GTEST_SKIP() << "run by Parity.DrawnAndHeadlessHashAlikeEveryTurn";
  const fs::path folder = Folder();
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-parity");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  // The script machine, where the build put it for the played game.
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path plugIns = fs::path(build) / "world" / "Plug Ins";
  ASSERT_TRUE(fs::exists(plugIns / "GlyphworksR.so")) << "the build put no script machine in " << plugIns;
  fs::copy(plugIns, work.Path() / "Plug Ins", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The effect files our tools wrote: a miracle shows its effect or is not cast.
  const fs::path effects = fs::path(build) / "world" / "Data" / "Spells";
  ASSERT_TRUE(fs::exists(effects / "ZSpellFiles")) << "the build put no effect files in " << effects;
  fs::create_directories(work.Path() / "Data");
  fs::copy(effects, work.Path() / "Data" / "Spells", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (std::strcmp(role, "drawn") == 0) {
    const char* turnsText = std::getenv(kTurnsVariable);
    const int32_t turnsToPlay = turnsText != nullptr ? std::atoi(turnsText) : kTurns;
    ASSERT_GT(turnsToPlay, 0);
    Player player(turnsToPlay);
    SetGameObserver(&player);
    SetGameTickSource(&FakeTick);
    WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
    SetGameTickSource(nullptr);
    SetGameObserver(nullptr);
    ASSERT_EQ(static_cast<int32_t>(player.turns.size()), turnsToPlay);
    if (turnsToPlay == kTurns) EXPECT_GT(player.beliefDisplays, 0) << "the drawn game showed no town centre's belief";
    std::printf("picks %d throws %d drops %d gestures %d casts %d\n", player.picks, player.throws, player.drops,
                player.gestures, player.casts);
    const std::vector<uint8_t> stream = WriteTurnStream(player.turns);
    std::ofstream(folder / "stream.bin", std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                                                   static_cast<std::streamsize>(stream.size()));
    WriteHashes(folder / "drawn.txt", player.hashes);
    std::ofstream(folder / "drawn.scripts") << player.scripts;
    std::ofstream(folder / "login.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(player.loginName.data()),
               static_cast<std::streamsize>(player.loginName.size() * sizeof(char16_t)));
    return;
  }
  std::ifstream in(folder / "stream.bin", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<TurnCommands> turns;
  std::string why;
  ASSERT_TRUE(ReadTurnStream(bytes.data(), bytes.size(), &turns, &why)) << why;
  ASSERT_TRUE(CreateGameHeap());
  std::ifstream login(folder / "login.bin", std::ios::binary);
  const std::string loginBytes((std::istreambuf_iterator<char>(login)), std::istreambuf_iterator<char>());
  std::u16string loginName(loginBytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(loginName.data(), loginBytes.data(), loginName.size() * sizeof(char16_t));
  ASSERT_FALSE(loginName.empty());
  GameState* game = StartHeadless(loginName);
  ASSERT_NE(game, nullptr);
  std::vector<TurnHash> hashes;
  int32_t heldTurns = 0, flights = 0, spellTurns = 0, seedSpellTurns = 0;
  for (const TurnCommands& turn : turns) {
    game->RunTurn(turn);
    hashes.push_back(HashOf(*game));
    if (GInterface* face = game->players[0].GetInterface(0); face != nullptr && face->Status() != nullptr &&
        face->Status()->GetHeldObject() != nullptr)
      ++heldTurns;
    flights = std::max(flights, PhysicsObject::Count());
    if (Spell::Count() > 0) ++spellTurns;
    for (Spell* spell = Spell::First(); spell != nullptr; spell = spell->Next())
      if (spell->seed != nullptr) {
        ++seedSpellTurns;
        break;
      }
    MaybeDump(*game, "headless");
  }
  WriteHashes(folder / "headless.txt", hashes);
  std::ofstream(folder / "headless.scripts") << ScriptRecord(*game);
  std::printf("held %d flights %d livings %d spell turns %d (from seeds %d)\n", heldTurns, flights, LivingCount(),
              spellTurns, seedSpellTurns);
  // The hand's casts put spells in flight in the game both sides computed:
  // spells the hand's seeds drive.
  EXPECT_GT(spellTurns, 0);
  EXPECT_GT(seedSpellTurns, 0);
  game->RemoveSetupWorld();
  game->DetachSession();
  delete game;
  TWNetBase::Reset(TheNetBase());
  DestroyGameHeap();
}

TEST(Parity, DrawnAndHeadlessHashAlikeEveryTurn) {
  testsupport::TempDir folder("veldmark-parity-out");
  ASSERT_TRUE(RunChild("drawn", folder.Path())) << "the drawn game failed; see " << folder.Path() / "drawn.log";
  ASSERT_TRUE(RunChild("headless", folder.Path())) << "the headless game failed";
  const std::vector<TurnHash> drawn = ReadHashes(folder.Path() / "drawn.txt");
  const std::vector<TurnHash> headless = ReadHashes(folder.Path() / "headless.txt");
  ASSERT_EQ(drawn.size(), static_cast<size_t>(kTurns));
  ASSERT_EQ(headless.size(), drawn.size());
  for (size_t t = 0; t < drawn.size(); ++t)
    ASSERT_TRUE(headless[t] == drawn[t]) << "the games part at turn " << t + 1 << ": full hash " << std::hex
                                         << headless[t].full << " against " << drawn[t].full << ", saved-state hash "
                                         << headless[t].saved << " against " << drawn[t].saved;
  // Both ran the default story with the script machine.
  auto text = [&](const char* name) {
    std::ifstream in(folder.Path() / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string drawnScripts = text("drawn.scripts");
  EXPECT_EQ(drawnScripts.rfind("machine 1 awake 1", 0), 0u) << drawnScripts;
  EXPECT_EQ(text("headless.scripts"), drawnScripts);
}

// The same drawn game twice: each process logs in under the name drawn from
// its tick, which enters the players' records and so every hash of the
// state; with the same fake clock both must name the player alike and hash
// alike from the first turn on.
TEST(Parity, TwoDrawnRunsOfOneGameHashAlikeEveryTurn) {
  constexpr int32_t kShortRun = 120;
  testsupport::TempDir first("veldmark-parity-first"), second("veldmark-parity-second");
  const std::string turns = std::string(" ") + kTurnsVariable + "=" + std::to_string(kShortRun);
  ASSERT_TRUE(RunChild("drawn", first.Path(), turns)) << "see " << first.Path() / "drawn.log";
  ASSERT_TRUE(RunChild("drawn", second.Path(), turns)) << "see " << second.Path() / "drawn.log";
  auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string login = bytes(first.Path() / "login.bin");
  ASSERT_FALSE(login.empty());
  EXPECT_EQ(login[0], '_') << "no profile names the player: the name is drawn from the tick";
  EXPECT_EQ(bytes(second.Path() / "login.bin"), login) << "the runs named the player apart";
  const std::vector<TurnHash> a = ReadHashes(first.Path() / "drawn.txt");
  const std::vector<TurnHash> b = ReadHashes(second.Path() / "drawn.txt");
  ASSERT_EQ(a.size(), static_cast<size_t>(kShortRun));
  ASSERT_EQ(b.size(), a.size());
  for (size_t t = 0; t < a.size(); ++t)
    ASSERT_TRUE(a[t] == b[t]) << "the runs part at turn " << t + 1 << ": full hash " << std::hex << a[t].full
                              << " against " << b[t].full << ", saved-state hash " << a[t].saved << " against "
                              << b[t].saved << ", digest " << a[t].digest << " against " << b[t].digest;
}
