// Shared set-up of the map set-up tests: a private working folder (set-up
// files name relative paths), the recording world installed, and a few
// balance records given names so that names resolve.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/setup/mapsetupstandin.h"
#include "game/world/display/landdisplay.h"
#include "game/world/landload.h"
#include "tests/support/game_context.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tests/support/temp_dir.h"

namespace setuptest {

template <uint32_t N>
inline void PutName(InfoBlock<N>& block, uint32_t offset, const char* name) {
  std::memset(block.bytes + offset, 0, 32);
  std::memcpy(block.bytes + offset, name, std::strlen(name));
}

// Names for the records the tests refer to by name.
inline void NameRecords() {
  PutName(AbodeInfoTable()[0].own, 8, "TOWN_CENTRE");
  AbodeInfoTable()[0].own.SetI32(0, 1028);
  PutName(AbodeInfoTable()[1].own, 8, "HUT");
  PutName(AbodeInfoTable()[17].own, 8, "HUT");
  PutName(VillagerInfoTable()[0].GObjectInfo::own, 8, "CELTIC_FARMER");
  PutName(VillagerInfoTable()[7].GObjectInfo::own, 8, "AFRICAN_FARMER");
  PutName(SpellSeedInfoTable()[3].GObjectInfo::own, 8, "SEED_HEAL");
  PutName(FeatureInfoTable()[5].GObjectInfo::own, 8, "ROCK");
  PutName(AnimatedStaticInfoTable()[2].GObjectInfo::own, 8, "WINDMILL");
  PutName(TownDesireInfoTable()[1].own, 0, "FOOD");
}

inline const char* const* MagicNames() {
  static const char* names[42] = {"NONE", "FIREBALL", "LIGHTNING"};
  return names;
}

// The set-up files' neighbours, as a test sets them.
struct SetupNeighbours final : MagicStandIn, FootpathFiles, TownsStandIn, NoKeyTable {
  const char* const* MagicTypeNames() override { return MagicNames(); }
  int Load(const char*) override { return footpathsLoad; }
  int32_t PlacementTownOwner() override { return townOwner; }
  const char* CharacterTable() override { return keys; }
  int footpathsLoad = 0;
  int32_t townOwner = -1;
  const char* keys = nullptr;
};

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameRecords();
    services.context.Install(static_cast<MagicSystem*>(&neighbours));
    services.context.Install(static_cast<FootpathFiles*>(&neighbours));
    services.context.Install(static_cast<TownSystem*>(&neighbours));
    services.context.Install(static_cast<KeyCharacterTable*>(&neighbours));
    // The renderer's landscape follows the land, as in the drawing game.
    services.context.Install(static_cast<LandDisplaySteps*>(&TheLandDisplay()));
    if (!TW3DMem::IsOpen()) TW3DMem::Open();
    SetSetupWorld(&world);
  }
  void TearDown() override {
    SetSetupWorld(nullptr);
    UnloadLand();
    TW3DLandscape::FreeData();
    ResetGlobalLandBalance();
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs `text` as the land set-up file "land.txt".
  int RunLand(const std::string& text) {
    WriteFile("land.txt", text);
    return SetupReadLandFile("land.txt");
  }
  std::string Errors() const {
    std::string s;
    for (const SetupLineError& e : SetupLastErrors()) s += e.file + "(" + std::to_string(e.line) + "): " + e.message + "\n";
    return s;
  }

  testsupport::ScopedGameContext services;
  SetupNeighbours neighbours;
  RecordingSetupWorld world;
  // Set-up files name relative paths: the test runs in a folder of its own.
  testsupport::WorkingDir work_{"veldmark-setup"};
};

}  // namespace setuptest
