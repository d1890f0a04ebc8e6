// The lobby screens of the drawn game, driven through the window's event
// queue: "veldmark -MULTIPLAYER" on the built world opens the connection
// choice; clicks take the player to the local network, make a game of its
// own and open the channel dialog. A second process (a gamepeer machine on
// another loopback address) finds the game by its beacon and joins it; the
// host sees it in a team, chats (typed into the chat line), picks the map on
// the maps page and presses start. The start reaches both: the joiner's
// session opens, and both machines play the same networked game of two
// (the joiner as the drawn game plays it, with the host's land set-up),
// compared turn by turn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/playerprofile.h"
#include "game/core/setup/gamesetupoptions.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setuptoolkit.h"
#include "game/frontend/setupcontrol.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemindfile.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/window.h"
#include "tests/game_boot/peer_sync_compare.h"
#include "tests/game_boot/stage_walker.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The turns the joiner plays; the host plays a few more, so the joiner ends
// its game before the host closes.
constexpr int32_t kTurns = 300;

class LobbyWatch : public testsupport::FrameTestObserver, public testsupport::StageWalker {
 public:
  // Every turn's record, also of the turns a loaded machine runs together in a frame.
  void OnTurn(GGame& game, const TurnCommands&) override {
    if (stage != 11 || TheLobbyFrontEnd() != nullptr || !game.State().IsMultiplayer()) return;
    sync.Sample(game.State());
    // Team t plays as game player t - 1 with the mind its package brought:
    // held until its creature is asked for, then made from it.
    for (size_t p = 0; p < 2; ++p) {
      const Creature* c = game.State().players[p].creature;
      if (!creatures[p].empty() || !game.State().sessionMinds[p].empty() || c == nullptr) continue;
      const MindFileData d = GatherMindFileData(*c);
      char line[120];
      std::snprintf(line, sizeof line, "alignment %.4f strength %.4f", static_cast<double>(d.alignment),
                    static_cast<double>(d.strength));
      creatures[p] = line;
    }
  }
  void OnFrame(GGame& game) override {
    if (++frames > 20000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    // The host's own creature mind, where its profile's creature keeps it,
    // for its team's package.
    if (f != nullptr && !hostMindPlaced) {
      hostMindPlaced = true;
      const std::string path =
          "Scripts/CreatureMind/" + CreatureSafeFileName(CurrentPlayerProfile().creatureName.c_str());
      fs::create_directories("Scripts/CreatureMind");
      fs::copy_file(hostMind, path, fs::copy_options::overwrite_existing);
    }

    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    // A click can miss on a loaded machine (the box still moving, the
    // pointer's move not yet seen): a stage that waits in vain for its
    // click's effect goes back and clicks again.
    switch (stage) {
      case -1:  // "ForceLan" asks for a host's address over the choice: declined
        if (f != nullptr && f->addressPrompt.IsCurrent() && Settled()) {
          promptShown = true;
          clicker.ClickControl(f->addressPrompt.no);
        }
        break;
      case 0:  // the connection choice, the local network first in its list
        if (f != nullptr && f->addressPrompt.IsCurrent() && Stuck()) {
          Back();
        } else if (f != nullptr && f->chooseConnection.IsCurrent() && Settled()) {
          offeredLan = f->chooseConnection.list->Count() == 1;
          if (clicker.ClickControl(f->chooseConnection.nextButton)) Next();
        }
        break;
      case 1:
        if (f != nullptr && f->findGame.IsCurrent() && Settled() &&
            clicker.ClickControl(f->findGame.box->FindControl(kFindNext)))
          Next();
        else if (f != nullptr && f->chooseConnection.IsCurrent() && Stuck())
          Back();
        break;
      case 2:
        if (f != nullptr && f->selector.IsCurrent() && Settled() && clicker.ClickControl(f->selector.create))
          Next();
        else if (f != nullptr && f->findGame.IsCurrent() && Stuck())
          Back();
        break;
      case 3:  // the channel dialog, hosted here; the joiner comes
        if (f != nullptr && f->channel.IsCurrent() && f->data.HostHere() && f->data.PlayerCount() == 2 &&
            !f->data.Team(2).empty() && Settled()) {
          teams = f->data.DescribeTeams();
          shownRows = f->channel.panels[1].list->Count() + f->channel.panels[2].list->Count();
          Next();
        } else if (f != nullptr && f->selector.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 4:  // a chat line typed and sent with Enter
        if (clicker.ClickControl(f->channel.chatEdit)) Next();
        break;
      case 5:
        platform::WindowInjectText("hello joiner");
        platform::WindowInjectKey(0x1C, true, false);
        platform::WindowInjectKey(0x1C, false, false);
        Next();
        break;
      case 6:  // the line comes back from the channel, then the maps tab
        for (const auto& line : f->data.ChatLines()) sentChat |= line.text.find(u"hello joiner") != std::u16string::npos;
        if (!sentChat && Stuck()) {
          stage = 4;  // typed where the edit did not have the focus
          Restart();
        } else if (sentChat && Settled() && clicker.ClickControl(f->channel.tabs[1])) {
          Next();
        }
        break;
      case 7:  // the maps page: the first map's row, then choose
        if (f->channel.page == 1 && f->channel.mapList->Count() > 0 && Settled()) {
          const SetupList* list = f->channel.mapList;
          if (clicker.Click(list->x0 + 40, list->y0 + list->items[0].height / 2)) Next();
        } else if (f->channel.page != 1 && Stuck()) {
          Back();
        }
        break;
      case 8:
        if (Settled() && !f->channel.choose->hidden && clicker.ClickControl(f->channel.choose))
          Next();
        else if (f->channel.choose->hidden && Stuck())
          Back();
        break;
      case 9:
        if (Settled() && clicker.ClickControl(f->channel.tabs[0])) Next();
        break;
      case 10:  // start, shown to the host with two players and a map
        if (Settled() && f->data.Info() != nullptr && f->data.Info()->mapId == 1 && !f->channel.start->hidden) {
          startShown = true;
          // The host's land set-up, not the default: the joiner must play it.
          GetGameSetupOptions().level = 3;
          if (clicker.ClickControl(f->channel.start)) Next();
        } else if (Stuck()) {
          // The tab's click missed, or the choice did: the maps page again.
          stage = f->channel.page != 0 ? 9 : 6;
          Restart();
        }
        break;
      case 11:  // the networked game plays
        if (f == nullptr && game.State().IsMultiplayer() && game.State().data.gameTurn >= kTurns + 5) {
          if (TWSession* s = TheNetBase()->GetSession()) sessionPlayers = s->GetPlayerCount();
          multiplayerTurns = game.State().data.gameTurn;
          TWWin::RequestClose();
          Next();
        } else if (f != nullptr && f->channel.IsCurrent() && !f->channel.start->hidden && Stuck()) {
          Back();  // the start's click missed (a second start while one is under way does nothing)
        }
        break;
      default: break;
    }
  }
  testsupport::PeerSyncCompare sync;
  bool promptShown = false, offeredLan = false, sentChat = false, startShown = false;
  std::string teams;
  // Each player's creature's values once made from the mind its team brought.
  std::string creatures[2];
  fs::path hostMind;
  bool hostMindPlaced = false;
  int shownRows = 0;
  int32_t sessionPlayers = 0;
  int32_t multiplayerTurns = 0;
};

TEST(LobbyFrame, TheDrawnGameHostsALocalGameASecondMachineJoinsAndTheStartReachesBoth) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world;
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);

  testsupport::WorkingDir work("veldmark-lobby-frame");
  const fs::path here = work.Path();
  fs::copy(world, here, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path joinerWorld = here / "joiner-world";
  fs::copy(world, joinerWorld, fs::copy_options::recursive);
  // The world's two-player map (a temple for each god), in the host's
  // "Online Maps" and in the joiner's map folder.
  for (const fs::path& maps : {here / "Online Maps", here / "joiner-maps"}) {
    fs::create_directories(maps);
    std::ofstream(maps / "localmaps.txt") << "1:Two Gods Isle:mpm_2p_1:2:\n";
    fs::copy_file(world / "Online Maps" / "mpm_2p_1.map", maps / "mpm_2p_1.map", fs::copy_options::overwrite_existing);
  }
  std::random_device random;
  const uint32_t offset = 5000 + random() % 30000;
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.1,127.0.0.2"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "ConnectTimeout", 60000), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "StartTimeout", 120000), TW_OK);
  ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "ForceLan", 1), TW_OK);

  // Each player's own creature mind, of its own alignment and strength.
  const fs::path mind = here / "joiner-mind";
  LobbyWatch watch;
  watch.hostMind = here / "host-mind";
  std::string expected[2];
  for (int p = 0; p < 2; ++p) {
    const fs::path file = p == 0 ? watch.hostMind : mind;
    TWPeerProcess writer;
    ASSERT_TRUE(writer.Start(GAMEPEER_PATH, {"--number", "0", "--players", "1", "--world", joinerWorld.string(), "--out",
                                             (here / "writer-out").string(), "--write-mind", file.string(), "--mind-seed",
                                             p == 0 ? "91" : "48"}));
    int code = -1;
    ASSERT_TRUE(writer.Wait(120000, &code));
    ASSERT_EQ(code, 0);
    expected[p] = Read(file.string() + ".txt");
    ASSERT_FALSE(expected[p].empty());
    expected[p].pop_back();
  }
  ASSERT_NE(expected[0], expected[1]);
  fs::create_directories(here / "joiner-out");
  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(GAMEPEER_PATH, {"--lobby", "--drawn-host", "--number", "1", "--players", "2", "--world",
                                           joinerWorld.string(), "--out", (here / "joiner-out").string(), "--bind",
                                           "127.0.0.2", "--offset", std::to_string(offset), "--peers",
                                           "127.0.0.1,127.0.0.2", "--maps", (here / "joiner-maps").string(),
                                           "--mind", mind.string(), "--turns", std::to_string(kTurns)}));

  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);
  int code = -1;
  joiner.Wait(120000, &code);

  EXPECT_TRUE(watch.promptShown) << "the address prompt over the connection choice";
  EXPECT_TRUE(watch.offeredLan);
  ASSERT_GE(watch.stage, 4) << "stopped at stage " << watch.stage << " after " << watch.frames
                             << " frames (a click under way: " << watch.clicker.Busy() << ")";
  // Two members, one row each in the panels of teams 1 and 2; the host leads team 1.
  EXPECT_EQ(watch.shownRows, 2) << watch.teams;
  EXPECT_EQ(watch.teams.substr(0, 10), "1 1 1 1 1 ") << watch.teams;
  EXPECT_TRUE(watch.sentChat);
  EXPECT_TRUE(watch.startShown);
  ASSERT_GE(watch.stage, 12) << "stopped at stage " << watch.stage << " (a click under way: " << watch.clicker.Busy()
                              << ")";
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.multiplayerTurns, kTurns);
  // The joiner's session opened from the lobby's start.
  const std::string seen = Read(here / "joiner-out" / "events.txt");
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << seen;
  // Both machines played the same game: every turn the joiner wrote is the
  // host's record of that turn, and the joiner played all its turns.
  const testsupport::PeerSyncCompare::Result same = watch.sync.Compare(here / "joiner-out" / "sync.txt");
  EXPECT_EQ(same.lastJoinerTurn, kTurns);
  EXPECT_EQ(same.compared, same.joinerTurns) << "a turn the joiner played that the host did not record";
  EXPECT_GE(same.joinerTurns, kTurns - 2);
  EXPECT_EQ(same.firstDiffering, -1) << "the games part at turn " << same.firstDiffering << "\n host   " << same.hostLine
                                     << "\n joiner " << same.joinerLine;
  EXPECT_FALSE(watch.sync.HostOutOfSync());
  EXPECT_EQ(seen.find("oos"), std::string::npos) << seen;
  EXPECT_EQ(code, 0) << seen;
  // Both machines made both players' creatures from the minds their teams sent.
  EXPECT_NE(seen.find("set-up record level 3"), std::string::npos) << "the host's set-up record\n" << seen;
  for (int p = 0; p < 2; ++p) {
    const uintmax_t bytes = fs::file_size(p == 0 ? watch.hostMind : mind);
    EXPECT_EQ(watch.creatures[p], expected[p]) << "the host's creature of player " << p;
    EXPECT_NE(seen.find("creature " + std::to_string(p) + " " + expected[p] + " from " + std::to_string(bytes) + " bytes"),
              std::string::npos)
        << "the joiner's creature of player " << p << "\n" << seen;
  }
}

}  // namespace
