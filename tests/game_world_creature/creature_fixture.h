// A game state on a flat map with player 0 (Ann, with a temple at cell 40,
// 40) and player 1 (Bo, no temple) set up as humans, the temple records
// filled, the save classes registered, the creatures' mind folder in a
// temporary folder and the creature bodies of the world the build wrote in
// the working folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/things/saveclasses.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_creature/mind_tables.h"
#include "tests/game_world_map/map_fixture.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thing_file.h"

class CreatureTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    // The body files, meshes and animation list the creatures' bodies read.
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::filesystem::path data = std::filesystem::path(build) / "world" / "Data";
    ASSERT_TRUE(std::filesystem::exists(data / "CTR")) << "no creature bodies in " << data;
    std::filesystem::create_directories("Data");
    for (const char* part : {"CTR", "creaturemesh"})
      std::filesystem::copy(data / part, std::filesystem::path("Data") / part,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(data / "ctrspec27.txt", "Data/ctrspec27.txt",
                               std::filesystem::copy_options::overwrite_existing);
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->data.SetupDataTables();
    SetLandscapeQuery(&land_);
    game_->InstallSetupWorld();
    FillTempleRecords();
    game_->players[0].Setup(kPlayerHuman, 0, "Ann");
    game_->players[1].Setup(kPlayerHuman, 1, "Bo");
    ASSERT_EQ(Citadel::Create(kTemple, &CitadelHeartInfoTable()[0], 0, 0.0f), 1);
    game_->creatures.mindFolder = (tmp_.Path() / "minds").string();
    // The creature records as the game's data has them: livings (mobile, object type 1).
    for (int32_t k = 0; k < kCreatureKindCount; ++k) {
      CreatureKindRecord(k)->SetObjectType(1);
      RegisterInfo(CreatureKindRecord(k));
    }
    RegisterWorldSaveClasses();
    // The mind's records: a young creature wants to laze and to stay home.
    mindtables::Write();
  }
  void TearDown() override {
    mindtables::Clear();
    DeleteAllWorldThings();
    ClearInfoRegistry();
    for (int32_t k = 0; k < kCreatureKindCount; ++k) CreatureKindRecord(k)->SetObjectType(0);
    game_->RemoveSetupWorld();
    delete game_;
    SetLandscapeQuery(nullptr);
  }

  Creature* Make(const MapCoords& at, int32_t player) {
    return Creature::CreateForPlayer(at, CreatureKindRecord(2), player >= 0 ? &game_->players[player] : nullptr);
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  // The creature's saved record as a list writes it (a reference, the record inline).
  std::string Save(Creature* c, const char* name) { return testsupport::SaveThingFile(c, Path(name)); }
  void Write(const std::string& bytes, const char* name) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The factory's creature and Load; null (the records read deleted) when refused.
  Creature* Load(const char* name, std::string* error) {
    return dynamic_cast<Creature*>(testsupport::LoadThingFile(Path(name), error, true));
  }

  static inline const MapCoords kTemple = MapCoords::FromCell(40, 40);
  static inline const MapCoords kField = MapCoords::FromCell(60, 60);
  testsupport::WorkingDir work_{"veldmark-creatures"};
  testsupport::TempDir tmp_{"veldmark-creature-files"};
  GameState* game_ = nullptr;
  FlatLand land_;
};
