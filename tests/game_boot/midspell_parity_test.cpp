// A game saved in the middle of its spells, loaded by the other kind of
// machine: "veldmark -NEWGAME" on the world our tools write casts miracles
// of many kinds at its villagers and saves while they are in flight with
// their effects (and names its session's player); a second process starts
// that session on a headless game state, casts the same miracles and saves
// while they are in flight; a third process, drawn again, loads that file
// into its running game, which then hashes as the headless game did at its
// save; a fourth, headless, loads the drawn game's save (its camera's record
// read past) and hashes as the drawn game did at its save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/balance/infotables.h"
#include "game/core/command/turncommands.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "tests/game_boot/built_effects.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/self_command.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRoleVariable[] = "VELDMARK_MIDSPELL_ROLE";
constexpr char kFolderVariable[] = "VELDMARK_MIDSPELL_FOLDER";
constexpr int32_t kFirstTurn = 20;
constexpr int32_t kTurnsInFlight = 4;
constexpr int32_t kHeadlessTurns = 2;
// The fireball, the lightning, the lone bolt, the water spray, the hand
// glow, the stone throw, the blessing, the curse, the food, the storm and
// the water.
constexpr int32_t kKinds[] = {1, 2, 3, 4, 5, 6, 8, 9, 14, 16, 22};

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

fs::path Folder() {
  const char* f = std::getenv(kFolderVariable);
  return f != nullptr ? fs::path(f) : fs::path();
}

void WriteHash(const fs::path& path, uint64_t hash) { std::ofstream(path) << std::hex << hash << "\n"; }

uint64_t ReadHash(const fs::path& path) {
  uint64_t hash = 0;
  std::ifstream in(path);
  in >> std::hex >> hash;
  return hash;
}

// The drawn side: casts and saves mid-spell, or loads the headless game's
// save into its running game.
class DrawnSide : public testsupport::FrameTestObserver {
 public:
  explicit DrawnSide(bool loading) : loading_(loading) {}

  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn || done) return;
    if (loginName.empty() && state.session != nullptr && state.session->GetPlayer(0) != nullptr)
      loginName = state.session->GetPlayer(0)->name;
    const fs::path folder = Folder();
    if (loading_) {
      done = true;
      const SaveGameResult loaded = LoadGameFile(state, (folder / "headless.sav").string().c_str());
      ok = loaded.ok;
      error = loaded.error;
      game.OnGameLoaded();
      if (ok) WriteHash(folder / "drawn-loaded.hash", ComputeSavedStateHash(state));
      TWWin::RequestClose();
      return;
    }
    if (castTurn < 0) {
      std::vector<Villager*> villagers;
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (auto* v = dynamic_cast<Villager*>(l)) villagers.push_back(v);
      if (villagers.empty()) return;
      size_t next = 0;
      for (const int32_t kind : kKinds) {
        const MapCoords at = villagers[(next++ * 3) % villagers.size()]->position;
        casts += state.Context().Magic().CastSpellAtPosition(state.players[kNeutralPlayer], kind, at, at, nullptr,
                                                             1.0f)
                     ? 1
                     : 0;
      }
      castTurn = state.data.gameTurn;
      return;
    }
    if (state.data.gameTurn < castTurn + kTurnsInFlight) return;
    done = true;
    spellsAtSave = Spell::Count();
    const SaveGameResult saved = SaveGameFile(state, (folder / "drawn.sav").string().c_str());
    ok = saved.ok;
    error = saved.error;
    if (ok) WriteHash(folder / "drawn.hash", ComputeSavedStateHash(state));
    TWWin::RequestClose();
  }

  bool loading_;
  int frames = 0, casts = 0, spellsAtSave = 0;
  int32_t castTurn = -1;
  bool done = false, ok = false;
  std::string error;
  std::u16string loginName;
};

// The session start the drawn game runs, on a game state alone.
GameState* StartHeadless(const std::u16string& loginName) {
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
  return game;
}

// The headless side's own game: the same miracles cast as the drawn game
// cast them, saved while they are in flight.
void CastAndSave(GameState* game, const fs::path& folder) {
  while (game->data.gameTurn < kFirstTurn) game->RunTurn(TurnCommands{});
  std::vector<Villager*> villagers;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (auto* v = dynamic_cast<Villager*>(l)) villagers.push_back(v);
  ASSERT_FALSE(villagers.empty());
  size_t next = 0;
  int casts = 0;
  for (const int32_t kind : kKinds) {
    const MapCoords at = villagers[(next++ * 3) % villagers.size()]->position;
    casts += game->Context().Magic().CastSpellAtPosition(game->players[kNeutralPlayer], kind, at, at, nullptr, 1.0f)
                 ? 1
                 : 0;
  }
  EXPECT_EQ(casts, static_cast<int>(sizeof kKinds / sizeof kKinds[0])) << "every kind cast";
  for (int32_t t = 0; t < kHeadlessTurns; ++t) game->RunTurn(TurnCommands{});
  EXPECT_GT(Spell::Count(), 0) << "spells still in flight at the headless save";
  const SaveGameResult saved = SaveGameFile(*game, (folder / "headless.sav").string().c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  WriteHash(folder / "headless.hash", ComputeSavedStateHash(*game));
}

bool RunChild(const char* role, const fs::path& folder) {
  const std::string self = testsupport::SelfCommand(
      std::string(kRoleVariable) + "=" + role + " " + kFolderVariable + "='" + folder.string() + "'", "MidSpellParity.Child");
  if (self.empty()) return false;
  const std::string command = self + " > '" + (folder / (std::string(role) + ".log")).string() + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

// One process's side, run by the test below.
TEST(MidSpellParity, Child) {
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr) GTEST_SKIP() << "run by MidSpellParity.SavedMidSpellLoadsAlikeDrawnAndHeadless";
  const fs::path folder = Folder();
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-midspell-parity");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path plugIns = fs::path(build) / "world" / "Plug Ins";
  if (fs::exists(plugIns))
    fs::copy(plugIns, work.Path() / "Plug Ins", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (std::strncmp(role, "headless", 8) != 0) {
    const bool loading = std::strcmp(role, "drawn-load") == 0;
    DrawnSide side(loading);
    SetGameObserver(&side);
    SetGameTickSource(&FakeTick);
    WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
    SetGameTickSource(nullptr);
    SetGameObserver(nullptr);
    ASSERT_TRUE(side.done) << "never reached (" << side.frames << " frames)";
    ASSERT_TRUE(side.ok) << side.error;
    if (!loading) {
      EXPECT_EQ(side.casts, static_cast<int>(sizeof kKinds / sizeof kKinds[0])) << "every kind cast";
      EXPECT_GT(side.spellsAtSave, 0) << "spells in flight at the save";
      const std::u16string& login = side.loginName;
      ASSERT_FALSE(login.empty()) << "the session's player name";
      std::ofstream(folder / "login.bin", std::ios::binary)
          .write(reinterpret_cast<const char*>(login.data()), static_cast<std::streamsize>(login.size() * 2));
    }
    return;
  }
  ASSERT_TRUE(CreateGameHeap());
  std::ifstream login(folder / "login.bin", std::ios::binary);
  const std::string loginBytes((std::istreambuf_iterator<char>(login)), std::istreambuf_iterator<char>());
  std::u16string loginName(loginBytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(loginName.data(), loginBytes.data(), loginName.size() * sizeof(char16_t));
  ASSERT_FALSE(loginName.empty());
  GameState* game = StartHeadless(loginName);
  ASSERT_NE(game, nullptr);
  if (std::strcmp(role, "headless-load") == 0) {
    // The drawn game's save (its camera's record with it) loads here.
    const SaveGameResult loaded = LoadGameFile(*game, (folder / "drawn.sav").string().c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    WriteHash(folder / "headless-loaded.hash", ComputeSavedStateHash(*game));
  } else {
    CastAndSave(game, folder);
  }
  game->RemoveSetupWorld();
  game->DetachSession();
  delete game;
  TWNetBase::Reset(TheNetBase());
  DestroyGameHeap();
}

TEST(MidSpellParity, SavedMidSpellLoadsAlikeDrawnAndHeadless) {
  testsupport::TempDir folder;
  ASSERT_TRUE(RunChild("drawn-save", folder.Path())) << "the drawn game failed";
  const uint64_t drawnAtSave = ReadHash(folder.Path() / "drawn.hash");
  ASSERT_NE(drawnAtSave, 0u) << "the drawn game saved mid-spell";
  ASSERT_TRUE(RunChild("headless", folder.Path())) << "the headless game failed";
  ASSERT_TRUE(RunChild("drawn-load", folder.Path())) << "the drawn game failed to load";
  ASSERT_TRUE(RunChild("headless-load", folder.Path())) << "the headless game failed to load the drawn save";
  const uint64_t headlessAtSave = ReadHash(folder.Path() / "headless.hash");
  ASSERT_NE(headlessAtSave, 0u);
  EXPECT_EQ(ReadHash(folder.Path() / "drawn-loaded.hash"), headlessAtSave) << "the drawn load of the headless save";
  EXPECT_EQ(ReadHash(folder.Path() / "headless-loaded.hash"), drawnAtSave) << "the headless load of the drawn save";
}
