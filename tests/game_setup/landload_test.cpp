// Land loading from the start-up file down to the landscape file that our
// land builder writes; the land's centre; the landscape services; and the
// global land-balance values with their set-up lines and save block.
#include "tests/support/game_context.h"
#include "tests/game_setup/setup_fixture.h"
#include <cmath>

#include "game/world/display/landdisplay.h"
#include "game/world/landground.h"
#include "game/world/onlinemaps.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/camera/camera.h"
#include "twfile/tw_os_file.h"

namespace setuptest {
namespace {

// Land only in the four corner blocks of columns 4..27 and rows 10..20.
landbuild::Landscape CornerBlocks() {
  // At 16 cells a block, the land covers cells 64 to 79 and 432 to 447 in x, and 160 to 175 and
  // 320 to 335 in z. The wide gap between the blocks means the centre has to come from the extent
  // of the land: the middle itself holds none.
  landbuild::Landscape land = landbuild::Landscape::Empty();
  for (int bx : {4, 27}) {
    for (int bz : {10, 20}) {
      for (int x = bx * 16; x < bx * 16 + 16; ++x)
        for (int z = bz * 16; z < bz * 16 + 16; ++z) land.Height(x, z) = 60;
    }
  }
  land.MaskLand();
  for (auto& l : land.light) l = 100;
  return land;
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone: the
// calling test runs on and then fails at its own load checks.
void WriteLandscape(const char* path, const landbuild::Landscape& land) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string error;
  ASSERT_TRUE(landbuild::Write(path, land, &error)) << error;
}

// The town line stands before the abode line because the abode names town 1. The online map test
// packs this same text, so its LOAD_LANDSCAPE path is also the one that test expects to see
// replaced.
const char kLand[] =
    "VERSION(2.300000)\n"
    "SET_LAND_NUMBER(1)\n"
    "LOAD_LANDSCAPE(\"Data\\Landscape\\Corners.dat\")\n"
    "START_CAMERA_POS(\"2480.00,2400.00\")\n"
    "SET_NIGHTTIME(1700.000000, 0.083000, 0.070000)\n"
    "CREATE_TOWN(1, \"700.00,1700.00\", \"PLAYER_ONE\", 0, \"GREEK\")\n"
    "CREATE_ABODE(1, \"720.00,1720.00\", \"CELTIC_HUT\", 500, 1000, 0, 0)\n"
    "CREATE_FEATURE(\"4350.00,3250.00\", 5, 0, 1000, 0)\n";

// Follows the whole chain: Map.txt names Land1.txt, which names Corners.dat. The land is then
// saved, read back and saved again.
TEST_F(SetupTest, StartupFileLoadsTheLandOfItsLandFileAndFindsTheCentre) {
  WriteLandscape("Data/Landscape/Corners.dat", CornerBlocks());
  WriteFile("Scripts/Map.txt", "LOAD_FEATURE_SCRIPT(\".\\Scripts\\Land1.txt\")\n");
  WriteFile("Scripts/Land1.txt", kLand);
  ASSERT_EQ(SetupNewLand(), 1);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(TW3DLandscape::IsLoaded(), 1) << TW3DLandscape::LastLoadError();
  EXPECT_EQ(GetLandFileName(), "Data\\Landscape\\Corners.dat");
  TW3DVector centre;
  GetLandCentre(&centre);
  // The centre lies midway between the origins of the outermost blocks, not between the outer
  // edges of the land. With 160 world units a block, x runs from 4 * 160 = 640 to 27 * 160 = 4320,
  // giving 2480, and z from 1600 to 3200, giving 2400.
  EXPECT_EQ(centre.x, (640.0f + 4320.0f) / 2);
  EXPECT_EQ(centre.z, (1600.0f + 3200.0f) / 2);
  EXPECT_EQ(centre.y, 0.0f);
  EXPECT_EQ(SetupLandPath(), ".\\Scripts\\Land1.txt");
  EXPECT_EQ(world.OfCommand(kLandCreateAbode).size(), 1u);
  // The ground under the land is the landscape's.
  TW3DVector corner;
  // Cell (72, 168) is in the middle of corner block (4, 10), and at 10 world units a cell its x is
  // 720. Cell (0, 0) below has no land, so its height must be 0.
  CellCornerToWorld(4 * 16 + 8, 10 * 16 + 8, &corner);
  EXPECT_EQ(corner.x, 720.0f);
  EXPECT_GT(corner.y, 0.0f);
  CellCornerToWorld(0, 0, &corner);
  EXPECT_EQ(corner.y, 0.0f);

  // The loaded world written out, read back and written again.
  ASSERT_EQ(SetupSaveLand("Scripts/Saved1.txt"), 1);
  const std::string first = ReadFile("Scripts/Saved1.txt");
  EXPECT_NE(first.find("LOAD_LANDSCAPE(\"Data\\Landscape\\Corners.dat\")\n"), std::string::npos);
  // Without this the second save would still hold the things of the first run, and equal files
  // would prove nothing about the reading.
  world.Clear();
  ASSERT_EQ(SetupReadLandFile("Scripts\\Saved1.txt"), 1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(SetupSaveLand("Scripts/Saved2.txt"), 1);
  EXPECT_EQ(ReadFile("Scripts/Saved2.txt"), first);
}

TEST_F(SetupTest, IslandFromTheLandBuilderLoadsAndAMissingLandFallsBackToTheMiddle) {
  WriteLandscape("Data/Landscape/Island.dat", landbuild::MakeIsland(3));
  ASSERT_EQ(RunLand("LOAD_LANDSCAPE(\"Data\\Landscape\\Island.dat\")\n"), 1);
  ASSERT_EQ(TW3DLandscape::IsLoaded(), 1) << TW3DLandscape::LastLoadError();
  float x = 0, z = 0;
  // Computes the centre afresh from the loaded landscape, to check that the load had already
  // stored the same point.
  ComputeLandCentre(&x, &z);
  TW3DVector centre;
  GetLandCentre(&centre);
  EXPECT_EQ(centre.x, x);
  EXPECT_EQ(centre.z, z);
  // The island should lie about the map's middle, 5120 / 2, give or take one block of 160 units.
  EXPECT_NEAR(centre.x, 2560.0f, 160.0f);

  // A failed load still takes over the new name, as the name check below shows, and puts the
  // centre back to the default instead of keeping the island's.
  EXPECT_EQ(LoadLand("Data\\Landscape\\Missing.dat"), 0);
  GetLandCentre(&centre);
  EXPECT_EQ(centre.x, kDefaultLandCentre);
  EXPECT_EQ(centre.z, kDefaultLandCentre);
  // A name too long for the store is refused and changes nothing.
  EXPECT_EQ(LoadLand(std::string(300, 'a').c_str()), 0);
  EXPECT_EQ(GetLandFileName(), "Data\\Landscape\\Missing.dat");
  EXPECT_EQ(LoadLand(""), 0);
}

TEST(LandServices, BlockWalkRangeIsClampedToTheMap) {
  struct Case {
    int bx, bz;
    LandCellRange want;
  };
  // A range runs from 4 cells before the block's first cell to 20 after it: block 5 starts at cell
  // 80, giving 76 to 100. Block 31 would reach 516 and is cut to 511. Block numbers wrap at 32
  // before that, so 33 counts as 1 (12 to 36) and -1 as 31.
  const Case cases[] = {{0, 0, {0, 20, 0, 20}},
                        {31, 31, {492, 511, 492, 511}},
                        {5, 7, {76, 100, 108, 132}},
                        {33, -1, {12, 36, 492, 511}}};
  for (const Case& c : cases) {
    const LandCellRange r = BlockWalkRange(c.bx, c.bz);
    EXPECT_EQ(r.firstX, c.want.firstX) << c.bx;
    EXPECT_EQ(r.lastX, c.want.lastX) << c.bx;
    EXPECT_EQ(r.firstZ, c.want.firstZ) << c.bz;
    EXPECT_EQ(r.lastZ, c.want.lastZ) << c.bz;
  }
}

TEST(LandServices, NearDistanceAndGroundPlane) {
  EXPECT_FLOAT_EQ(CameraNearDistance(10.0f, false), 1.9f);
  EXPECT_FLOAT_EQ(CameraNearDistance(25.0f, false), 3.5f);
  // Even a negative input gives a distance above zero, which a perspective projection needs.
  EXPECT_FLOAT_EQ(CameraNearDistance(-2.0f, false), 0.3f);
  EXPECT_FLOAT_EQ(CameraNearDistance(10.0f, true), 0.1f);
  TW3DVector out{};
  // The second argument is a point on the ray, not a direction. Height falls from 10 to -10, so
  // the plane is met halfway, at (5, 0, 10). In the last call both points have height 10 and the
  // line never meets it.
  EXPECT_EQ(IntersectGroundPlane({0, 10, 0}, {10, -10, 20}, &out), 1);
  EXPECT_FLOAT_EQ(out.x, 5.0f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 10.0f);
  EXPECT_EQ(IntersectGroundPlane({0, 10, 0}, {10, 10, 20}, &out), 0);
}

TEST(LandServices, ScreenPointPicksTheSeaPlaneWhereThereIsNoLand) {
  // This is a plain TEST without the set-up fixture, so it opens the memory system itself unless
  // an earlier test in the same process has done so.
  if (!TW3DMem::IsOpen()) TW3DMem::Open();
  // With the landscape freed, the sea plane at height 0 is all the ray can hit.
  TW3DLandscape::FreeData();
  TW3DCamera::Init(640, 480);
  TW3DCamera::SetLookAt({100, 50, 100}, {100, 0, 150});
  TW3DVector picked{};
  // Keeps the point that ScreenToLand reports to the game's camera, so it can be compared with the
  // one returned.
  struct PickingCamera final : NoCamera {
    TW3DVector told{};
    void LandPicked(const TW3DVector& p) override { told = p; }
  } camera;
  // Declared after the camera, so it is destroyed before it: the context was given the camera's
  // address.
  testsupport::ScopedGameContext services;
  services.context.Install(&camera);
  const TW3DVector& told = camera.told;
  float depth = 0;
  // The middle of the 640 by 480 screen looks straight along the view line, so the hit is the
  // look-at point (100, 0, 150), 50 down and 50 ahead, about 70.7 away.
  ASSERT_EQ(ScreenToLand(320, 240, &picked, &depth), 1);
  EXPECT_NEAR(picked.x, 100.0f, 1.0f);
  EXPECT_NEAR(picked.z, 150.0f, 1.0f);
  EXPECT_EQ(picked.y, 0.0f);
  EXPECT_NEAR(depth, std::sqrt(50.0f * 50.0f * 2), 1.0f);
  EXPECT_EQ(told.x, picked.x);
  MapCoords map;
  ASSERT_EQ(ScreenToMapCoords(320, 240, &map, nullptr), 1);
  // One cell is 10 world units and 65536 map units, hence the factor 6553.6: x = 100 becomes about
  // 655360, cell 10.
  EXPECT_EQ(map.x, static_cast<int32_t>(picked.x * 6553.6f));
  EXPECT_EQ(map.height, 0.0f);
  // Looking up, the ray meets neither land nor sea.
  TW3DCamera::SetLookAt({100, 50, 100}, {100, 100, 150});
  EXPECT_EQ(ScreenToLand(320, 240, &picked, nullptr), 0);
  TW3DCamera::Close();
}

TEST_F(SetupTest, OnlineMapIsUnpackedRunAndItsFilesDeleted) {
  WriteLandscape("Data/Landscape/Corners.dat", CornerBlocks());
  const std::string landscape = ReadFile("Data/Landscape/Corners.dat");
  // With the loose file gone, the map file is the one place the landscape can come from.
  std::filesystem::remove("Data/Landscape/Corners.dat");
  const std::vector<uint8_t> bytes = BuildMapFile(kLand, std::vector<uint8_t>(landscape.begin(), landscape.end()));
  const std::string map(bytes.begin(), bytes.end());
  WriteFile("Online Maps/corners.map", map);
  std::string why;
  ASSERT_EQ(SetupOnlineMapLand("corners", &why), 1) << why;
  EXPECT_EQ(Errors(), "");
  // The land came from the map's own landscape, under its unpacked name.
  EXPECT_EQ(GetLandFileName(), ".\\corners.dat");
  EXPECT_TRUE(TheLandGround().Loaded());
  EXPECT_EQ(world.OfCommand(kLandCreateAbode).size(), 1u);
  // The thumbnail of the land played: the corner blocks' square (rows 64 to
  // 447, columns 160 to 335 hold land: 192 pixels a side from cell 64).
  const ThumbnailSource source = LandThumbnailSource();
  EXPECT_EQ(source.landName, ".\\corners.dat");
  // Heights are stored 512 to a row with x as the row: cell (72, 168) is in corner block (4, 10),
  // whose height was set to 60.
  EXPECT_EQ(source.heights[static_cast<size_t>(4 * 16 + 8) * 512 + 10 * 16 + 8], 60);
  ThumbnailContent thumbnail;
  ASSERT_TRUE(MakeThumbnail(source, "Corners", &thumbnail, &why)) << why;
  // The longer extent sets the side: 384 rows against 176 columns, at two cells a pixel.
  EXPECT_EQ(thumbnail.side, (448u - 64u) / 2u);
  EXPECT_FALSE(std::filesystem::exists("corners.dat"));
  EXPECT_FALSE(std::filesystem::exists("corners.txt"));

  // A refused map runs nothing.
  world.Clear();
  // One byte short, so the lengths in the file no longer add up to its size.
  WriteFile("Online Maps/cut.map", map.substr(0, map.size() - 1));
  EXPECT_EQ(SetupOnlineMapLand("cut", &why), 0);
  EXPECT_NE(why.find("lengths"), std::string::npos) << why;
  // A name that leads out of the maps folder is refused, although corners.map itself is a good
  // map.
  EXPECT_EQ(SetupOnlineMapLand("..\\corners", &why), 0);
  EXPECT_TRUE(world.OfCommand(kLandCreateAbode).empty());
  EXPECT_FALSE(std::filesystem::exists("cut.txt"));
}

TEST_F(SetupTest, GlobalLandBalanceLinesAndSaveBlock) {
  TWOSFile file;
  ASSERT_EQ(file.Open("balance.txt", TW_OSFILE_NEW), TW_OK);
  EXPECT_EQ(WriteGlobalLandBalanceSetup(&file), 0);
  // Kinds run from 0 to 7. The two refused calls must leave no line in balance.txt.
  EXPECT_EQ(SetGlobalLandBalance(8, 2.0f), 0);
  EXPECT_EQ(SetGlobalLandBalance(-1, 2.0f), 0);
  ASSERT_EQ(SetGlobalLandBalance(6, 2.5f), 1);
  EXPECT_EQ(WriteGlobalLandBalanceSetup(&file), 1);
  file.Close();
  EXPECT_EQ(ReadFile("balance.txt"), "SET_GLOBAL_LAND_BALANCE(6, 2.500000)\n");

  // Clears the flags but keeps the values: kind 6 still holds 2.5 and goes into the block saved
  // below.
  ResetGlobalLandBalanceFileFlags();
  ASSERT_EQ(SetGlobalLandBalance(0, 1.5f), 1);
  ASSERT_EQ(file.Open("balance.bin", TW_OSFILE_NEW), TW_OK);
  uint32_t check = 0;
  EXPECT_EQ(SaveGlobalLandBalance(&file, &check), 1);
  file.Close();
  EXPECT_EQ(check, 0u + 32u);  // 1.5f is 0x3FC00000: low byte 0
  EXPECT_EQ(std::filesystem::file_size("balance.bin"), 32u);
  // Puts the values back to 1, so that 1.5 and 2.5 afterwards can have come from the file alone.
  ResetGlobalLandBalance();
  ASSERT_EQ(file.Open("balance.bin", TW_OSFILE_READ_ONLY), TW_OK);
  uint32_t readCheck = 0;
  EXPECT_EQ(LoadGlobalLandBalance(&file, &readCheck), 1);
  EXPECT_EQ(readCheck, check);
  EXPECT_EQ(GetGlobalLandBalance(0), 1.5f);
  EXPECT_EQ(GetGlobalLandBalance(6), 2.5f);
  // A short read clears the flag; later blocks are skipped and nothing changes.
  EXPECT_EQ(LoadGlobalLandBalance(&file, &readCheck), 0);
  file.Close();
  ResetGlobalLandBalance();
  // Opened afresh, the file has its full 32 bytes again, yet the load returns 0 and kind 0 stays
  // at 1: the flag cleared by the short read is what stops it.
  ASSERT_EQ(file.Open("balance.bin", TW_OSFILE_READ_ONLY), TW_OK);
  EXPECT_EQ(LoadGlobalLandBalance(&file, &readCheck), 0);
  file.Close();
  EXPECT_EQ(GetGlobalLandBalance(0), 1.0f);
  // The flags outlive the test, so they are put back for the tests that follow.
  ResetGlobalLandBalanceFileFlags();
}

}  // namespace
}  // namespace setuptest
