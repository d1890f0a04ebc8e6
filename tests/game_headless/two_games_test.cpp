// Games side by side in one process: each game state lives in a world of
// its own (its game heap and every module's state), so two games of the
// default land played turn by turn interleaved hash, every turn, as each
// would alone, and a game made after another has ended starts as a fresh
// one. The lone runs are the ordinary program's: the process's own world,
// its heap made as the game makes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/command/turncommands.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/syncstate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/maths/vector.h"

namespace {

namespace fs = std::filesystem;

// A player's commands for a turn: an interface action every `actionEvery`
// turns (its handler draws from the synchronized generator), and a spot
// visual of kind `kind` every 50 turns from turn `visualFrom`, `offset`
// world units east of the land's centre (a thing in the game heap, effect
// files read, the particle system's state).
struct Stream {
  int32_t actionEvery;
  int32_t visualFrom;
  int32_t kind;
  float offset;
};
constexpr Stream kFirst{3, 7, 6, 0.0f};
constexpr Stream kSecond{4, 9, 6, 40.0f};

void DrawOnCommand(const CheckedCommand&, void*) { GameRand(1000, __FILE__, __LINE__); }

// A turn's hashes: the full state hash (things named by heap offset) and the
// save-ordered one (nothing of the heap's layout counts).
struct Hashes {
  uint64_t full = 0;
  uint64_t saved = 0;
};

// The player's packet of a turn, as the session hands it to every machine.
class Capture final : public CommandPacketSink {
 public:
  bool WritePacket(const uint8_t* bytes, uint32_t length) override {
    packet.assign(bytes, bytes + length);
    return true;
  }
  std::vector<uint8_t> packet;
};

TurnCommands CommandsFor(const Stream& stream, int32_t turn, const TW3DVector& centre) {
  GCommandPacket packet;
  Capture sink;
  packet.SetSink(&sink);
  if (turn % stream.actionEvery == 0) EXPECT_TRUE(packet.SendCommand(kCmdInterfaceAction));
  if (turn >= stream.visualFrom && (turn - stream.visualFrom) % 50 == 0)
    EXPECT_TRUE(packet.SendVectorAndValue(kCmdCreateSpotVisual, CommandVector{centre.x + stream.offset, 0.0f, centre.z},
                                          stream.kind));
  TurnCommands commands;
  EXPECT_TRUE(packet.FlushCommandPacket());
  if (!sink.packet.empty()) commands.blocks.push_back(TurnBlock{0, sink.packet});
  return commands;
}

// A game of the default land, in a world of its own (its own heap) or in
// the process's world (the heap the fixture made, as the program makes it).
class Game {
 public:
  explicit Game(bool ownWorld) {
    if (ownWorld) world_ = std::make_unique<GameWorldState>();
    const GameWorldScope bound(World());
    if (ownWorld) EXPECT_TRUE(CreateGameHeap()) << "the game heap could not be made";
    state_ = new (__FILE__, __LINE__) GameState();
    state_->players[0].Setup(kPlayerHuman, 0, "Player");
    state_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    state_->dispatcher.SetHandler(kCmdInterfaceAction, &DrawOnCommand, nullptr);
    EXPECT_EQ(state_->map.Init(kMapSide, kMapSide, 0), 1);
    state_->InstallSetupWorld();
    EXPECT_EQ(SetupNewLand(), 1);
    EXPECT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    GetLandCentre(&centre_);
    state_->data.syncSeed = kSessionSeed;
  }
  ~Game() {
    const GameWorldScope bound(World());
    state_->ResetForLoad();
    state_->RemoveSetupWorld();
    delete state_;
    if (world_ != nullptr) {
      ForgetAllThings();
      DestroyGameHeap();
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // One turn of the stream's commands, and the hashes after it. The turn
  // and the hashes bind the game's world themselves: nothing here binds it.
  Hashes Turn(const Stream& stream) {
    state_->RunTurn(CommandsFor(stream, state_->data.gameTurn, centre_));
    EXPECT_EQ(state_->dispatcher.RefusedCount(), 0u) << "every command is run";
    return Hashes{ComputeFullStateHash(*state_), ComputeSavedStateHash(*state_)};
  }

  GameWorldState& World() { return world_ != nullptr ? *world_ : ProcessGameWorld(); }

 private:
  std::unique_ptr<GameWorldState> world_;
  GameState* state_ = nullptr;
  TW3DVector centre_;
};

class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "Data" / "Spells" / "ZSpellFiles")) << "no default world effects in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The program's start: the heap, then the balance tables (shared by
    // every game of the process, read only).
    ASSERT_TRUE(CreateGameHeap());
    LoadInfoTables();
  }
  void TearDown() override {
    ResetInfoTables();
    ForgetAllThings();
    DestroyGameHeap();
    ProcessGameWorld().ClearModules();
  }

  // A lone game: its hashes after every turn.
  static std::vector<Hashes> Alone(bool ownWorld, const Stream& stream, int32_t turns) {
    std::vector<Hashes> hashes;
    Game game(ownWorld);
    for (int32_t t = 0; t < turns; ++t) hashes.push_back(game.Turn(stream));
    return hashes;
  }

  testsupport::WorkingDir work_{"veldmark-two-games"};
};

constexpr int32_t kTurns = 1000;

TEST_F(TwoGames, InterleavedGamesHashAsEachAloneEveryTurn) {
  // The ordinary program's game, then lone games in worlds of their own.
  const std::vector<Hashes> program = Alone(false, kFirst, kTurns);
  const std::vector<Hashes> first = Alone(true, kFirst, kTurns);
  const std::vector<Hashes> second = Alone(true, kSecond, kTurns);
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
  // A world of its own holds the same game (its heap starts empty where the
  // program's holds the balance tables' records first: the saved hash, not
  // the heap's layout, compares the two).
  for (int32_t t = 0; t < kTurns; ++t)
    ASSERT_EQ(first[static_cast<size_t>(t)].saved, program[static_cast<size_t>(t)].saved) << "turn " << t + 1;

  {
    // The same commands: the games agree with each other and with the lone run.
    Game a(true), b(true);
    for (int32_t t = 0; t < kTurns; ++t) {
      const Hashes ha = a.Turn(kFirst);
      const Hashes hb = b.Turn(kFirst);
      const Hashes& alone = first[static_cast<size_t>(t)];
      ASSERT_EQ(ha.full, alone.full) << "game A, turn " << t + 1;
      ASSERT_EQ(ha.saved, alone.saved) << "game A, turn " << t + 1;
      ASSERT_EQ(hb.full, alone.full) << "game B, turn " << t + 1;
      ASSERT_EQ(hb.saved, alone.saved) << "game B, turn " << t + 1;
    }
  }
  {
    // Other commands: each game still plays as it would alone, and the two
    // differ once the first spot visual (in the first stream only) is made.
    Game c(true), d(true);
    for (int32_t t = 0; t < kTurns; ++t) {
      const Hashes hc = c.Turn(kFirst);
      const Hashes hd = d.Turn(kSecond);
      ASSERT_EQ(hc.full, first[static_cast<size_t>(t)].full) << "game C, turn " << t + 1;
      ASSERT_EQ(hd.full, second[static_cast<size_t>(t)].full) << "game D, turn " << t + 1;
      if (t >= kFirst.visualFrom) ASSERT_NE(hc.full, hd.full) << "turn " << t + 1;
    }
  }
}

TEST_F(TwoGames, AGameMadeAfterAnotherEndedPlaysAsAFreshOne) {
  constexpr int32_t kHalf = 500;
  const std::vector<Hashes> fresh = Alone(true, kFirst, kHalf);
  {
    // A game of other commands for 500 turns, ended (its world with it)...
    Game earlier(true);
    for (int32_t t = 0; t < kHalf; ++t) earlier.Turn(kSecond);
  }
  // ...then the next game.
  Game next(true);
  for (int32_t t = 0; t < kHalf; ++t) {
    const Hashes h = next.Turn(kFirst);
    ASSERT_EQ(h.full, fresh[static_cast<size_t>(t)].full) << "turn " << t + 1;
    ASSERT_EQ(h.saved, fresh[static_cast<size_t>(t)].saved) << "turn " << t + 1;
  }
}

}  // namespace
