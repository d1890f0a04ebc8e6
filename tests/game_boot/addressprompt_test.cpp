// The connection choice's address prompt with "ForceLan" set, against a
// lobbypeer host on loopback: the prompt opens over the choice once a visit
// (NO goes back to the choice and it stays closed; backing out of the
// find-game choice is a new visit), an address where no lobby answers asks
// again, and the host's address typed joins its game's channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "game/boot/lobbyscreens.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/threads.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSetupKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";

TEST(AddressPrompt, ForceLanAsksOnceAVisitAndTheTypedHostIsJoined) {
  testsupport::WorkingDir work{"addressprompt"};
  CloseAllSetupBoxes();
  ResetSetupToolkit();
  std::random_device random;
  const uint32_t offset = 1000 + static_cast<uint32_t>(random() % 20000);
  ASSERT_EQ(RegistrySetULong(kSetupKey, "ForceLan", 1), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.42"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
  fs::create_directories(work.Path() / "shared");
  fs::create_directories(work.Path() / "out");
  TWPeerProcess host;
  ASSERT_TRUE(host.Start(LOBBYPEER_PATH, {"--role", "host", "--name", "A", "--id", "1", "--bind", "127.0.0.41",
                                          "--offset", std::to_string(offset), "--peers", "127.0.0.43", "--shared",
                                          work.File("shared"), "--out", work.File("out")}));

  {
    LobbyFrontEnd f;
    f.Enter();
    f.chooseConnection.Show();
    f.Frame();
    ASSERT_TRUE(f.addressPrompt.IsCurrent()) << "the prompt opens over the choice";
    EXPECT_EQ(f.addressPrompt.text->text, kAddressPromptText);
    f.addressPrompt.HandleEvent(kSetupClick, f.addressPrompt.no, 0);
    EXPECT_TRUE(f.chooseConnection.IsCurrent());
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_TRUE(f.chooseConnection.IsCurrent()) << "asked once a visit";
    f.BackFromFindGame();
    f.Frame();
    ASSERT_TRUE(f.addressPrompt.IsCurrent()) << "a new visit asks again";

    // Nobody's lobby there: the prompt comes back for a corrected address.
    f.addressPrompt.edit->text = u"127.0.0.44";
    f.addressPrompt.HandleEvent(kSetupClick, f.addressPrompt.ok, 0);
    EXPECT_TRUE(f.addressPrompt.IsCurrent());
    EXPECT_TRUE(f.lan == nullptr);
    EXPECT_TRUE(f.addressPrompt.edit->text.empty());

    // The host's address (as typed, with blanks about it): its channel.
    bool joined = false;
    for (int attempt = 0; attempt < 100 && !joined; ++attempt) {
      if (!f.addressPrompt.IsCurrent()) break;
      f.addressPrompt.edit->text = u" 127.0.0.41 ";
      f.addressPrompt.HandleEvent(kSetupClick, f.addressPrompt.ok, 0);
      joined = f.data.InChannel();
      // The host may still be opening its lobby.
      if (!joined) platform::Sleep(100);
    }
    ASSERT_TRUE(joined);
    EXPECT_TRUE(f.IsLocal());
    for (int i = 0; i < 2000 && f.data.FindPlayerByName(u"A") == nullptr; ++i) {
      f.Frame();
      platform::Sleep(5);
    }
    EXPECT_NE(f.data.FindPlayerByName(u"A"), nullptr) << f.data.DescribeTeams();
    f.Frame();
    EXPECT_TRUE(f.channel.IsCurrent()) << "the channel dialog follows on the next frame";
  }
  host.Kill();
  RegistrySetULong(kSetupKey, "ForceLan", 0);
  RegistrySetString(kNetSettingsKey, "BindAddress", "");
  RegistrySetULong(kNetSettingsKey, "PortOffset", 0);
  CloseAllSetupBoxes();
  ResetSetupToolkit();
}

}  // namespace
