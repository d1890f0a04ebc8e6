// A game state in a working folder of its own holding the built script
// machine plug-in and the game's enumeration headers: what the script host
// tests and benchmarks run scripts in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/state/gamestate.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "twlib/plugin/tw_dll.h"

namespace scripttest {

namespace fs = std::filesystem;

// Links the plug-in and copies the headers into the working folder.
inline void InstallScriptFolder(const fs::path& dir) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(build, nullptr);
  ASSERT_NE(source, nullptr);
  fs::create_directories(dir / "Plug Ins");
  fs::create_symlink(fs::path(build) / "world" / "Plug Ins" / "GlyphworksR.so", dir / "Plug Ins" / "GlyphworksR.so");
  fs::create_directories(dir / "Scripts" / "Quests");
  fs::copy(fs::path(source) / "data" / "scripts" / "headers", dir / "Scripts" / "Headers",
           fs::copy_options::recursive);
}

class ScriptWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScriptFolder(work_.Path());
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    game_->script.UnloadScriptMachine();
    delete game_;
    ForgetScriptMarkers();
    TWDLL::ReleaseAll();
  }
  GScript& Host() { return game_->script; }
  void Quest(const std::string& name, const std::string& text) {
    testsupport::TempDir::Write(work_.File("Scripts/Quests/" + name), text);
  }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) game_->ProcessTurn();
  }
  // The live things of a kind the scripts hold handles of.
  template <class T>
  int Held() {
    int n = 0;
    for (int32_t h = 1; h < kScriptSlotCount; ++h)
      if (dynamic_cast<T*>(ScriptManage::GetThing(h)) != nullptr) ++n;
    return n;
  }

  testsupport::ScopedGameHeap heap_;
  testsupport::WorkingDir work_{"scripthost"};
  GameState* game_ = nullptr;
};

}  // namespace scripttest
