// A game started from the server-list lobby box in the drawn game, driven
// through the window's event queue against the online service on loopback:
// "veldmark -MULTIPLAYER" with the network settings' OlderLobbyBoxes set
// takes the internet, after the login, to the server-list lobby box. The
// host types a game's name and creates it; a second machine (a gamepeer on
// another loopback address, logged in as another account) finds it in the
// listing, joins it and tells its maps; the host presses start, the start
// record and both character files pass through the game room, the joiner's
// session joins the host's, and both play the same networked game of two
// for some hundreds of turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/boot/gslobbybox.h"
#include "game/boot/lobbyscreens.h"
#include "game/frontend/setupbox.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/lobby_box_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTurns = testsupport::kStartTurns;

class StartWatch : public testsupport::LobbyStartStages {
 public:
  void OnFrame(GGame& game) override {
    LobbyFrontEnd* f = nullptr;
    if (OpenFrame(30000, f)) return;
    if (f == nullptr && stage < 6) return;
    switch (stage) {
      case 1:  // the internet chosen, then logged in as ann
      case 2:
      case 3:
        InternetLogin(f, "ann");
        break;
      case 4:  // the title room: a game's name typed, the game created
        if (f->login.IsCurrent() && f->login.box->messageOpen)
          f->login.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kLoginTagMapList);
        if (f->serverListBox != nullptr && f->serverListBox->IsCurrent() &&
            f->serverListBox->roomState == kBoxRoomTitle && Settled()) {
          f->serverListBox->gameName->text = u"Ann's isle";
          clicker.ClickControl(f->serverListBox->join);
        } else if (f->login.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 5:  // the joiner in the room, its maps told: start
        if (f->serverListBox != nullptr && f->serverListBox->IsCurrent() && f->serverListBox->created &&
            f->serverListBox->haveMaps.count("bob") == 1 && !f->serverListBox->start->hidden && Settled()) {
          created = f->serverListBox->created;
          clicker.ClickControl(f->serverListBox->start);
        }
        break;
      case 6:  // the networked game plays
        PlayNetworked(game, f, kTurns);
        break;
      default: break;
    }
  }
  bool created = false;
};

// The lobby boxes' fixture, with the server-list box's own name.
class ServerListBoxFrame : public LobbyBoxFrame {};

TEST_F(ServerListBoxFrame, AJoinerFromTheListingTakesTheHostsStartAndBothPlayTheNetworkedGame) {
  const fs::path here = Here();
  MakeJoiner();

  const std::string url = StartService({"ann", "bob"});
  ASSERT_FALSE(url.empty()) << "the service did not start";
  uint32_t annId = 0;
  ASSERT_NO_FATAL_FAILURE(AccountId(url, "ann", &annId));

  TWPeerProcess joiner;
  ASSERT_TRUE(joiner.Start(
      GAMEPEER_PATH,
      JoinerArgs({"--server-list", url, "--account", "bob", "--password-file", (here / "bob-password").string()}, kTurns)));
  StartWatch watch;
  const int code = RunHost(watch, joiner);
  ASSERT_NO_FATAL_FAILURE(ExpectKeptLogin(annId, "from the server list"));

  ASSERT_GE(watch.stage, 6) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.created);
  ASSERT_GE(watch.stage, 7) << "the networked game did not play";
  EXPECT_EQ(watch.sessionPlayers, 2);
  EXPECT_GE(watch.turns, kTurns);
  EXPECT_TRUE(fs::exists(here / "joiner-out" / "open.txt")) << "the joiner's session opened from the start record";
  std::ifstream character(here / "joiner-out" / "character.txt");
  size_t bytes = 0;
  character >> bytes;
  EXPECT_GT(bytes, 0u) << "the host's character file reached the joiner";
  testsupport::ExpectPlayedAlike(watch.sync, here / "joiner-out", kTurns, code);
}

}  // namespace
