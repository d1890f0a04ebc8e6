// A real continue save of the default land with one word changed: an
// object's info reference set to 0, which names the registry's newest
// record, one of no object kind. The load refuses the file and says why,
// and the game goes on as it was; it never builds an object on a foreign
// record (which the object's first fix-up would read as its own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/fixed.h"
#include "game/world/things/thinglists.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/save_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The game's paths name folders with "\\"; the file streams take "/".
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DamagedSave : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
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
    ResetInfoTables();
    TWNetBase::Reset(TheNetBase());
  }

  GameState* game_ = nullptr;
  testsupport::WorkingDir work_{"veldmark-damaged-save"};
};

TEST_F(DamagedSave, AnObjectOnARecordOfAnotherClassIsRefusedNotBuilt) {
  for (int32_t turn = 0; turn < 5; ++turn) {
    game_->RunSessionTurn();
  }
  ASSERT_TRUE(SaveToSlot(*game_, kContinueSlot).ok);
  const std::string slot = SaveSlotPath(kContinueSlot);
  // Loaded once, as any continued game is (its last-autosave turn is then
  // the loaded turn): the game the damaged file must leave as it is.
  ASSERT_TRUE(LoadGameFile(*game_, slot.c_str()).ok);
  ASSERT_TRUE(SaveToSlot(*game_, kContinueSlot).ok);
  const std::vector<uint8_t> good = Bytes(slot);
  // A building of the land and the word of its record that names its info.
  size_t word = 0;
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr && word == 0; n = n->next) {
    auto* building = static_cast<Object*>(n->thing);
    if (building->GetSaveType() != 0 && InfoPosition(building->info) > 0) word = testsupport::InfoWordOf(good, building);
  }
  ASSERT_NE(word, 0u) << "no building's record was found";
  ASSERT_NE(InfoAt(0), nullptr);
  ASSERT_EQ(dynamic_cast<GObjectInfo*>(InfoAt(0)), nullptr) << "the registry's newest record is an object kind";
  std::vector<uint8_t> damaged = good;
  const int32_t zero = 0;
  std::memcpy(damaged.data() + word, &zero, 4);
  WriteBytes(slot, damaged);

  const SaveGameResult r = LoadGameFile(*game_, slot.c_str());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("an object names an info record of another class"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("the game goes on as it was"), std::string::npos) << r.error;
  // The game that ran is back: it saves as it did.
  ASSERT_TRUE(SaveGameFile(*game_, "again.sav").ok);
  EXPECT_EQ(Bytes("again.sav"), good);
  game_->RunSessionTurn();
}

}  // namespace
