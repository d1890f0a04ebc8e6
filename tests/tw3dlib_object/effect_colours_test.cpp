// The effect materials and environment maps show their pictures' own
// colours: each picture, of one known colour (with an opaque alpha file
// beside it), drawn over black through its material covers the screen in
// that colour. A picture read without its alpha file into an alpha texture
// shows its colour words as other colours.
#include <filesystem>
#include <string>
#include <vector>

#include "object_fixture.h"
#include "platform/win/path.h"
#include "tw3dlib/render/polygons.h"
#include "twfile/tw_os_file.h"

namespace objecttest {
namespace {

constexpr coretest::Rgb kColour{0xC8, 0x64, 0x28};

class EffectColoursTest : public ObjectTest {
 protected:
  // Every picture the module reads, in the one colour, and an opaque alpha
  // file beside each; then the module opened again on them.
  void WritePictures() {
    std::filesystem::create_directories("data/textures");
    std::string rgb(256 * 256 * 3, '\0');
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = static_cast<char>(kColour.r);
      rgb[i + 1] = static_cast<char>(kColour.g);
      rgb[i + 2] = static_cast<char>(kColour.b);
    }
    const std::string alpha(256 * 256, static_cast<char>(0xFF));
    std::vector<std::string> names;
    for (int i = 0; i < TW3DObject::kEffectMaterials; ++i)
      if (const char* file = TW3DObject::EffectFile(i)) names.emplace_back(file);
    for (const char* map : {"envmap", "envmap_glass_fx", "envmap_glass_fx_inv", "envmap_glass_fx2_inv"})
      names.push_back(std::string(".\\data\\textures\\") + map + ".raw");
    for (const std::string& name : names) {
      const std::string stem = name.substr(0, name.size() - 4);
      written_.push_back(name);
      written_.push_back(stem + "a.raw");
      ASSERT_EQ(TWOSFile::SaveFile(name.c_str(), rgb.data(), static_cast<std::uint32_t>(rgb.size())), TW_OK) << name;
      ASSERT_EQ(TWOSFile::SaveFile((stem + "a.raw").c_str(), alpha.data(), static_cast<std::uint32_t>(alpha.size())),
                TW_OK)
          << name;
    }
    TW3DObject::Close();
    ASSERT_EQ(TW3DObject::Open(), 1);
  }
  // The pictures gone again, and the module opened without them, as the
  // suite's other tests find it.
  void TearDown() override {
    for (const std::string& name : written_) {
      platform::HostPath host;
      if (platform::ResolvePath(name.c_str(), &host)) std::filesystem::remove(host.path);
    }
    TW3DObject::Close();
    TW3DObject::Open();
    ObjectTest::TearDown();
  }
  std::vector<std::string> written_;
  // The material over the whole screen, white, and the colour at its centre.
  static coretest::Rgb Drawn(const TW3DMaterial* material) {
    ClearAll(0xFF000000u);
    const float s = static_cast<float>(coretest::kSize);
    const TW3DVector points[4] = {{0.0f, 0.0f, 1.0f}, {s, 0.0f, 1.0f}, {s, s, 1.0f}, {0.0f, s, 1.0f}};
    const std::uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    TW3DRender::DrawPolygons2D(4, points, white, uvs, 2, triangles, material);
    return coretest::Widen565(Pixels()[coretest::kSize / 2 * coretest::kSize + coretest::kSize / 2]);
  }
};

TEST_F(EffectColoursTest, EveryEffectAndEnvironmentPictureShowsItsOwnColour) {
  ASSERT_NO_FATAL_FAILURE(WritePictures());
  const struct {
    const char* name;
    const TW3DMaterial* material;
  } shown[] = {
      {"badge caption", TW3DObject::EffectMaterial(0)},  {"badge", TW3DObject::EffectMaterial(1)},
      {"smoke", TW3DObject::EffectMaterial(2)},          {"fire", TW3DObject::EffectMaterial(3)},
      {"additive smoke", TW3DObject::EffectMaterial(4)}, {"footprints", TW3DObject::EffectMaterial(6)},
      {"burn", TW3DObject::EffectMaterial(7)},           {"envmap", TW3DObject::EnvironmentMap(0).material},
      {"glass", TW3DObject::EnvironmentMap(1).material}, {"glass inverse", TW3DObject::EnvironmentMap(2).material},
      {"glass 2 inverse", TW3DObject::EnvironmentMap(3).material},
  };
  // Four bits a channel at the least: within 17 of the picture's colour.
  constexpr int kNear = 17;
  for (const auto& s : shown) {
    ASSERT_NE(s.material, nullptr) << s.name;
    const coretest::Rgb got = Drawn(s.material);
    EXPECT_NEAR(got.r, kColour.r, kNear) << s.name;
    EXPECT_NEAR(got.g, kColour.g, kNear) << s.name;
    EXPECT_NEAR(got.b, kColour.b, kNear) << s.name;
  }
}

}  // namespace
}  // namespace objecttest
