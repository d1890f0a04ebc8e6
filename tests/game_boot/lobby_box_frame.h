// What the older lobby boxes' drawn-game tests share: the fixture that puts
// the built world in a working folder, sets the network settings (loopback,
// a random port offset, the older boxes, "ForceLan"), can make a joiner's
// world and maps and start our online service on loopback with accounts
// (each one's password its name and " pass"); and the stage walker their observers drive the front end
// with: a stage goes on once its click lands, settles before it clicks and
// steps back when the screen it waits for does not come.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/boot/lobbyscreens.h"
#include "game/lobby/onlineservice.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class LobbyStages : public FrameTestObserver {
 public:
  void Next() {
    ++stage;
    Restart();
  }
  void Back() {
    --stage;
    Restart();
  }
  void Restart() {
    stageFrame = frames;
    stageTime = std::chrono::steady_clock::now();
  }
  bool Stuck() const {
    return frames - stageFrame >= 90 && std::chrono::steady_clock::now() - stageTime >= std::chrono::seconds(6);
  }
  bool Settled() const {
    return frames - stageFrame >= 15 && std::chrono::steady_clock::now() - stageTime >= std::chrono::milliseconds(1200);
  }
  // The frame's opening: a click under way is finished (the stage goes on
  // once it lands), then stages -1 and 0: "ForceLan"'s address prompt is
  // declined and the connection choice passed. True when the frame is done.
  bool Opening(LobbyFrontEnd* f) {
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return true;
    }
    if (f == nullptr) return false;
    if (stage == -1) {
      if (f->addressPrompt.IsCurrent() && Settled()) clicker.ClickControl(f->addressPrompt.no);
      return true;
    }
    if (stage == 0) {
      if (f->addressPrompt.IsCurrent() && Stuck()) Back();
      else if (f->chooseConnection.IsCurrent() && Settled()) clicker.ClickControl(f->chooseConnection.nextButton);
      return true;
    }
    return false;
  }

  std::chrono::steady_clock::time_point stageTime = std::chrono::steady_clock::now();
  Clicker clicker;
  int frames = 0, stage = -1, stageFrame = 0;
};

}  // namespace testsupport

class LobbyBoxFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* built = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(built, nullptr);
    world_ = std::filesystem::path(built) / "world";
    ASSERT_TRUE(std::filesystem::exists(world_ / "Plug Ins" / "GlyphworksR.so")) << "no built world in " << world_;
    // The GL driver's own allocations are not the game's.
    const std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    work_ = std::make_unique<testsupport::WorkingDir>("veldmark-lobbybox");
    std::filesystem::copy(world_, Here(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::random_device random;
    offset = 5000 + random() % 30000;
    ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", offset), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "ConnectTimeout", 60000), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "StartTimeout", 120000), TW_OK);
    ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 1), TW_OK);
    ASSERT_EQ(RegistrySetULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "ForceLan", 1), TW_OK);
  }
  void TearDown() override {
    RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 0);
    if (service_) service_->Kill();
  }

  const std::filesystem::path& Here() const { return work_->Path(); }
  // A second machine's world and its maps folder (one two-player map
  // listed), with the folder its gamepeer writes to.
  void MakeJoiner() {
    std::filesystem::copy(world_, Here() / "joiner-world", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(Here() / "joiner-maps");
    std::ofstream(Here() / "joiner-maps" / "localmaps.txt") << "1:Two isles:mpm_two:2:\n";
    std::filesystem::create_directories(Here() / "joiner-out");
  }

#ifdef LOBBYSERVER_PATH
  // Our online service on loopback with the accounts registered, named in
  // the network settings; its address (empty when it did not start).
  std::string StartService(const std::vector<std::string>& accounts) {
    std::random_device random;
    std::string url;
    for (int attempt = 0; attempt < 5 && url.empty(); ++attempt) {
      const uint16_t port = static_cast<uint16_t>(20000 + random() % 30000);
      const std::filesystem::path ready = Here() / "ready";
      std::filesystem::remove(ready);
      service_ = std::make_unique<TWPeerProcess>();
      if (!service_->Start(LOBBYSERVER_PATH, {"--db", (Here() / "store.db").string(), "--bind", "127.0.0.1", "--port",
                                              std::to_string(port), "--ready", ready.string()}))
        return {};
      for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) {
        int code = 0;
        if (service_->Wait(10, &code)) break;
      }
      if (std::filesystem::exists(ready)) url = "http://127.0.0.1:" + std::to_string(port);
    }
    if (url.empty()) return {};
    for (const std::string& name : accounts) {
      lobby::OnlineService s(url);
      if (s.Register(name, name + " pass") != lobby::kLoginOk) return {};
      std::ofstream(Here() / (name + "-password")) << name << " pass\n";
    }
    if (RegistrySetString(kNetSettingsKey, "OnlineService", url.c_str()) != TW_OK) return {};
    return url;
  }
#endif

  uint32_t offset = 0;

 private:
  std::unique_ptr<TWPeerProcess> service_;
  std::filesystem::path world_;
  std::unique_ptr<testsupport::WorkingDir> work_;
};
