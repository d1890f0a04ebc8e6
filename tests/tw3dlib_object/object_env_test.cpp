// The static object's reflective draws: an environment map replaces the
// normal draw (no snow or received shadows), glass leaves the pipeline as it
// found it, the reversed draw shows the far faces, inflation swells the mesh.
#include "object_fixture.h"
#include <filesystem>
#include <fstream>

#include "tw3dlib/meshdraw/glow_shell.h"
#include "tw3dlib/render/second_stage.h"

namespace objecttest {
namespace {

int gReceived = 0;
void CountReceived(TW3DObject*) { ++gReceived; }

class ReflectiveTest : public ObjectTest {
 protected:
  // The first environment picture, plain light grey, where the module
  // loads it from when the renderer starts.
  static void SetUpTestSuite() {
    ObjectTest::SetUpTestSuite();
    std::filesystem::create_directories("data/textures");
    std::ofstream out("data/textures/envmap.raw", std::ios::binary);
    const std::string grey(256 * 256 * 3, static_cast<char>(0xC0));
    out.write(grey.data(), static_cast<std::streamsize>(grey.size()));
  }
  // One box of half size `half` at the origin, every pass; material flags
  // bits 5-7 = 5 choose the two-stage mode 2 for the environment map.
  TW3DObject* BoxObject(float half, std::uint8_t flags = 5 << 5) {
    meshbuild::Mesh m;
    m.parts.push_back(meshbuild::Part{0xE0000000u, {Box(0, 0, 0, half, half, half, flags)}, {}});
    mesh_ = MeshOf(m);
    EXPECT_NE(mesh_, nullptr);
    TW3DObject* object = TW3DObject::Create(0);
    object->SetMesh(mesh_);
    object->SetPassMask(1);
    return object;
  }
  void TearDown() override {
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    ObjectTest::TearDown();
  }
  TW3DMesh* mesh_ = nullptr;
};

TEST_F(ReflectiveTest, AnEnvironmentMapDrawsOnlyTheMappedPass) {
  TW3DObject* object = BoxObject(3);
  object->SetPosition(0, 0, 30.0f);
  const std::int32_t shadowsWere = TW3DOptions().shadowsOnObjects;
  TW3DOptions().shadowsOnObjects = 1;
  object->SetShadowed(true);
  TW3DOptions().shadowsOnObjects = shadowsWere;
  object->SetLit(true);
  TW3DObject::World().drawReceivedShadows = &CountReceived;
  gReceived = 0;
  object->Draw();
  EXPECT_EQ(gReceived, 1) << "the normal draw takes the received shadows";
  const int plain = LitAll(Pixels());
  ASSERT_GT(plain, 20);

  ClearAll(0xFF000000u);
  TW3DObject::SetEnvironmentMap(object, 0);
  ASSERT_NE(TW3DObject::EnvironmentMap(0).material, nullptr);
  object->SetSnowLevel(200);
  object->Draw();
  EXPECT_EQ(gReceived, 1) << "no received shadows under a map";
  EXPECT_EQ(LitAll(Pixels()), plain) << "the same faces, through the mapped drawer";
  EXPECT_EQ(object->snowLevel, 200) << "no snow pass (it would clamp and draw)";
  EXPECT_EQ(TW3DRender::SecondStageMode(), 0) << "the second stage is off again";
  object->Release();
}

TEST_F(ReflectiveTest, GlassPutsThePipelineBackAsItFoundIt) {
  TW3DObject* object = BoxObject(3);
  object->SetPosition(0, 0, 30.0f);
  object->colour = 0xFF808080u;
  TW3DObject::SetEnvironmentMap(object, 0);
  object->DrawGlass(0.5f, 0.25f);
  const TW3DDrawState& s = TW3DDrawState::Get();
  EXPECT_EQ(s.envScaleU, 1.0f);
  EXPECT_EQ(s.envScaleV, 1.0f);
  EXPECT_EQ(s.envAlphaOnly, 0);
  EXPECT_EQ(s.secondModeOverride, 0);
  EXPECT_EQ(object->environmentMap, 0) << "its own map back";
  EXPECT_EQ(object->colour, 0xFF808080u);
  EXPECT_FALSE(object->IsFaded());
  EXPECT_EQ(TW3DRender::MaterialSwitch(), 1);
  EXPECT_EQ(TW3DRender::SecondStageMode(), 0);
  EXPECT_GT(LitAll(Pixels()), 20);
  object->Release();
}

TEST_F(ReflectiveTest, TheReversedDrawShowsTheInsideAndLeavesTheWindingAlone) {
  // The camera inside a box: every face turns its back on it.
  TW3DObject* object = BoxObject(10, 0);
  object->SetPosition(0, 0, 0);
  object->Draw();
  EXPECT_EQ(LitAll(Pixels()), 0);
  object->DrawReversed();
  EXPECT_GT(LitAll(Pixels()), coretest::kSize * coretest::kSize * 9 / 10) << "the inside fills the view";
  ClearAll(0xFF000000u);
  object->Draw();
  EXPECT_EQ(LitAll(Pixels()), 0) << "the winding is restored";
  object->Release();
}

TEST_F(ReflectiveTest, InflationByZeroIsTheNormalDrawAndMoreSwellsIt) {
  TW3DObject* object = BoxObject(3, 0);
  object->SetPosition(0, 0, 30.0f);
  object->Draw();
  const std::vector<std::uint16_t> normal = Pixels();
  ClearAll(0xFF000000u);
  object->DrawInflated(0.0f);
  EXPECT_EQ(Pixels(), normal);
  ClearAll(0xFF000000u);
  object->DrawInflated(1.0f);
  EXPECT_GT(LitAll(Pixels()), LitAll(normal) + 20);
  object->Release();
}

TEST_F(ReflectiveTest, TheGivenMaterialDrawsARimOutsideTheSilhouetteOfShellParts) {
  TW3DObject* object = BoxObject(3, 0);
  object->SetPosition(0, 0, 30.0f);
  object->Draw();
  const std::vector<std::uint16_t> body = Pixels();
  ClearAll(0xFF000000u);
  // The box's corner normals lean toward the camera: a low rim threshold.
  TW3DGlowShell::Get().rimThreshold = 0.2f;
  object->DrawWithMaterial(0xFFFFFFFFu, 0, nullptr);
  const std::vector<std::uint16_t> rim = Pixels();
  int outside = 0, inside = 0;
  for (std::size_t i = 0; i < rim.size(); ++i) {
    if (rim[i] == 0) continue;
    (body[i] == 0 ? outside : inside)++;
  }
  EXPECT_GT(outside, 10) << "the fins stand out beyond the box";
  object->Release();
  TW3DMesh::Release(mesh_);

  // A part without the shell bit grows no rim.
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0xC0000000u, {Box(0, 0, 0, 3, 3, 3)}, {}});
  mesh_ = MeshOf(m);
  object = TW3DObject::Create(0);
  object->SetMesh(mesh_);
  object->SetPosition(0, 0, 30.0f);
  ClearAll(0xFF000000u);
  object->DrawWithMaterial(0xFFFFFFFFu, 0, nullptr);
  EXPECT_EQ(LitAll(Pixels()), 0);
  EXPECT_EQ(TW3DRender::MaterialSwitch(), 1);
  TW3DGlowShell::Reset();
  object->Release();
}

}  // namespace
}  // namespace objecttest
