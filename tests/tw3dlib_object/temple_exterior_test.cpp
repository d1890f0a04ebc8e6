// The temple standing in the world: its mesh blended by size and alignment
// steps, its skin painted from the colour set's pictures, the ground
// flattened round it (only the cells on the map), its progress and the
// named points of its doorway, which the citadel shell hands out too.
#include <filesystem>
#include <fstream>
#include <string>

#include "object_fixture.h"
#include "tools/landbuild/land_writer.h"
#include "tools/meshbuild/temple_outside.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/object/temple_exterior.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace objecttest {
namespace {

constexpr const char* kSource =
    "size 0 10 10\nsize 1 20 20\nsize 2 30 40\n"
    "alignment 0 1.0 0.5\nalignment 1 0.5 0.6\nalignment 2 0.0 0.7\nalignment 3 0.2 0.8\nalignment 4 0.4 0.9\n"
    "picture evil 000000 ff0000\npicture neutral f0f0f0 00ff00\npicture good 8080f0 0000ff\n"
    "band 0 101010\nband 1 f00000\nband 2 00f000\nband 3 0000f0\n"
    "doorway 3 7 2 15\nworship 5 1.5\n";

// The spire's tip of size step s, alignment step a, from the source above.
float Tip(int s, int a) {
  const float heights[3] = {10, 20, 40}, spires[5] = {1.0f, 0.5f, 0.0f, 0.2f, 0.4f};
  return heights[s] * (1.0f + spires[a]);
}

class TempleExteriorTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories("src/citadel");
    std::ofstream("src/citadel/outside.txt") << kSource;
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(meshbuild::WriteTempleOutsideFiles("src", ".", &written, &error)) << error;
    EXPECT_EQ(written.size(), 15u + 3u + 12u);
    // Flat at height 60, with a ridge of 200 along cell row z = 20..22.
    land = landbuild::Landscape::Empty();
    for (int x = 0; x < 512; ++x)
      for (int z = 0; z < 512; ++z) land.Height(x, z) = static_cast<std::uint8_t>(z >= 20 && z <= 22 ? 200 : 60);
    land.MaskLand();
    for (auto& l : land.light) l = 100;
    ASSERT_TRUE(landbuild::Write("temple.dat", land, &error)) << error;
    TW3DLandscape::SetFileName("temple.dat");
    ASSERT_EQ(TW3DLandscape::Load(), 1) << TW3DLandscape::LastLoadError();
  }
  void TearDown() override {
    TW3DTempleExterior::ReleaseShared();
    TW3DLandscape::FreeData();
    ObjectTest::TearDown();
  }
  TW3DTempleExterior* Make(float x, float z, float size, float alignment, float progress, int colour) {
    TW3DTempleExterior* t = TW3DTempleExterior::Create();
    t->SetPosition(x, TW3DLandscape::GetHeight(TWFloatToInt(x * 6553.6f), TWFloatToInt(z * 6553.6f)), z);
    t->SetSize(size);
    t->SetAlignment(alignment);
    t->Setup(0, progress, colour);
    return t;
  }
  landbuild::Landscape land;
};

TEST_F(TempleExteriorTest, TheMeshBlendsBetweenTheSizeAndAlignmentSteps) {
  struct Case {
    float size, alignment, tip;
  } cases[] = {
      {0.0f, 0.5f, Tip(0, 2)},
      {0.25f, 0.5f, 0.5f * (Tip(0, 2) + Tip(1, 2))},
      {0.5f, 0.5f, Tip(1, 2)},
      // Size 1 is capped below 1 and so blends fully to the largest step.
      {1.0f, 0.5f, Tip(2, 2)},
      {0.5f, 0.0f, Tip(1, 0)},
      {0.5f, 0.125f, 0.5f * (Tip(1, 0) + Tip(1, 1))},
      {1.0f, 1.0f, Tip(2, 4)},
      {0.75f, 0.875f, 0.25f * (Tip(1, 3) + Tip(2, 3) + Tip(1, 4) + Tip(2, 4))},
  };
  for (const Case& c : cases) {
    TW3DTempleExterior* t = Make(2000.0f, 3000.0f, c.size, c.alignment, 1.0f, 0);
    ASSERT_NE(t->GetMesh(), nullptr);
    TW3DVector tip;
    ASSERT_EQ(t->GetPoint(1, &tip), 1);
    EXPECT_NEAR(tip.y - t->Position().y, c.tip, 1e-3f) << c.size << " " << c.alignment;
    // Out of range: the object's own position, with 0.
    TW3DVector none;
    EXPECT_EQ(t->GetPoint(99, &none), 0);
    EXPECT_FLOAT_EQ(none.x, 2000.0f);
    // Nothing changed: no rebuild; a change past 0.03 rebuilds.
    EXPECT_EQ(t->Update(), 0);
    t->SetAlignment(c.alignment > 0.5f ? c.alignment - 0.02f : c.alignment + 0.02f);
    EXPECT_FALSE(t->NeedsUpdate());
    t->SetSize(c.size > 0.5f ? c.size - 0.05f : c.size + 0.05f);
    EXPECT_TRUE(t->NeedsUpdate());
    EXPECT_EQ(t->Update(), 1);
    t->Release();
  }
}

TEST_F(TempleExteriorTest, TheSkinIsTheColourSetsPicturesBlendedByAlignment) {
  // Pixel (5, 5) is plain stone, row 128 the owner's band (set = colour & 3).
  auto pixel = [](TW3DTempleExterior* t, int x, int y) {
    TW3DTextureLock lock;
    TW3DTexture* texture = t->GetMesh()->textures[0];
    if (TW3DTexture::Lock(texture, &lock) == 0 || lock.pixels == nullptr) return -1;
    const int p = lock.pixels[y * (lock.pitch / 2) + x];
    TW3DTexture::Unlock(texture);
    return p;
  };
  struct Case {
    float alignment;
    int colour;
    int stone, band;
  } cases[] = {
      {0.0f, 0, 0xF000, 0xF111},  // evil
      // Exactly neutral: the evil and neutral pair at the neutral's full weight.
      {0.5f, 1, 0xFFFF, 0xFF00},
      {1.0f, 6, 0xF88F, 0xF0F0},  // good, set 2
      // A quarter: half way from evil to neutral (w = 127); the band is the
      // same in both pictures.
      {0.25f, 3, 0xF000 | (15 * 127 / 255) * 0x111, 0xF00F},
  };
  for (const Case& c : cases) {
    TW3DTempleExterior* t = Make(2000.0f, 3000.0f, 0.0f, c.alignment, 1.0f, c.colour);
    ASSERT_NE(t->GetMesh(), nullptr);
    ASSERT_GE(t->GetMesh()->textureCount, 1);
    EXPECT_EQ(pixel(t, 5, 5), c.stone) << c.alignment;
    EXPECT_EQ(pixel(t, 5, 128), c.band) << c.alignment;
    t->Release();
  }
}

TEST_F(TempleExteriorTest, TheGroundIsFlattenedRoundItOnlyWhereTheMapIs) {
  // Centre cell (2, 20) on the ridge: h0 = 200; the map ends at x = 0.
  TW3DTempleExterior* t = Make(25.0f, 205.0f, 0.0f, 0.5f, 1.0f, 0);
  EXPECT_EQ(t->centreCell[0], 2);
  EXPECT_EQ(t->centreCell[1], 20);
  auto height = [](int x, int z) { return TW3DLandscape::CellCorner(x, z)->height; };
  // Within 35 units (3 cells) of it: the centre's height.
  EXPECT_EQ(height(2, 17), 200);
  EXPECT_EQ(height(0, 18), 200);
  EXPECT_EQ(height(4, 22), 200);
  // 50 units out (5 cells): m = 15 x 0.028571429; 60 x m + 200 x (1 - m).
  EXPECT_EQ(height(2, 15), TWFloatToInt(60.0f * (15.0f * 0.028571429f) + 200.0f * (1.0f - 15.0f * 0.028571429f)));
  // Beyond 70 units and outside the square: the ground as it was.
  EXPECT_EQ(height(2, 12), 60);
  EXPECT_EQ(height(2, 11), 60);
  EXPECT_EQ(height(11, 20), 200);
  t->Release();
}

TEST_F(TempleExteriorTest, ItsProgressAndTheDoorwayItSharesWithTheCitadelShell) {
  TW3DObject* shell = TW3DObject::Create(8);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->GetCitadelDoorway(), nullptr) << "no temple set up yet";
  TW3DTempleExterior* t = Make(2000.0f, 3000.0f, 0.0f, 0.5f, 0.4f, 13);
  EXPECT_EQ(t->colourIndex, 5);
  EXPECT_FALSE(TW3DTempleExterior::Raised(5));
  EXPECT_FALSE(t->GetUserFlagD());
  ASSERT_NE(TW3DTempleExterior::DoorwayMesh(), nullptr);
  EXPECT_EQ(shell->GetCitadelDoorway(), TW3DTempleExterior::DoorwayMesh());
  t->SetProgress(1.5f);
  EXPECT_FLOAT_EQ(t->progress, 1.0f);
  EXPECT_TRUE(t->GetUserFlagD());
  EXPECT_TRUE(TW3DTempleExterior::Raised(5));
  EXPECT_FALSE(TW3DTempleExterior::Raised(4));
  // The doorway's outside threshold (0, 0, 16) in the temple's frame.
  TW3DMatrix door;
  ASSERT_EQ(t->GetDoorwayMatrix(0, &door), 1);
  EXPECT_NEAR(door.m[9], 2000.0f, 1e-3f);
  EXPECT_NEAR(door.m[11], 3016.0f, 1e-3f);
  EXPECT_EQ(t->GetDoorwayMatrix(3, &door), 0);
  EXPECT_FLOAT_EQ(door.m[11], 3000.0f);
  t->Release();
  TW3DTempleExterior::ReleaseShared();
  EXPECT_EQ(shell->GetCitadelDoorway(), nullptr);
  shell->Release();
}

}  // namespace
}  // namespace objecttest
