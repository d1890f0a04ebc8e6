// Mist objects: the shared mist mesh read once and held by every mist, the
// age wrapping into the texture cells, the mist list, and the bank drawn
// facing the camera in the normal and the flattened far mode.
#include <filesystem>
#include <string>

#include "object_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"

namespace objecttest {
namespace {

std::int32_t gFrameMs = 0;
std::int32_t FrameMs() { return gFrameMs; }

class MistObjectTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) return;
    // The bank as the default world's mesh source gives it.
    meshbuild::WorldMeshSource source;
    std::string error;
    ASSERT_TRUE(meshbuild::ParseWorldMeshSource(
        "shape mist\n  sheet 0 0 0 7 3.5\n  sheet -3.5 1.2 1.5 5 2.5\nend\ndefault mist\n", &source, &error))
        << error;
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(source.shapes.at("mist"));
    testsupport::TempDir::Write(work_.File("data/Landscape/mist.t3d"), std::string(image.begin(), image.end()));
    gFrameMs = 0;
    TW3DMistObject::SetFrameTimeSource(&FrameMs);
  }
  void TearDown() override {
    TW3DMistObject::SetFrameTimeSource(nullptr);
    TW3DMistObject::FreeSharedMesh();
    ObjectTest::TearDown();
  }
  static void UntexturedNextDraw() {
    TW3DMaterial::Apply(TW3DCamera::Get().defaultMaterial, 0);
    TW3DRender::MaterialSwitch() = 0;
  }
  static TW3DMistObject* MakeMist() { return static_cast<TW3DMistObject*>(TW3DObject::Create(7)); }
  testsupport::WorkingDir work_{"mist"};
};

TEST_F(MistObjectTest, TwoMistsHoldOneReferenceEachOnTheMeshReadOnce) {
  const int loaded = TW3DMesh::LoadedCount();
  TW3DMistObject* first = MakeMist();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->GetMesh(), nullptr);
  std::filesystem::remove(work_.File("data/Landscape/mist.t3d"));  // a second read would fail
  TW3DMistObject* second = MakeMist();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetMesh(), first->GetMesh());
  EXPECT_EQ(TW3DMesh::LoadedCount(), loaded + 1);
  EXPECT_EQ(first->GetMesh()->refCount, 3) << "one for each mist and the module's own";
  EXPECT_EQ(TW3DMistObject::FirstMist(), second);
  EXPECT_EQ(second->nextMist, first);
  EXPECT_EQ(first->colour, 0x80FFFFFFu);
  EXPECT_EQ(first->specular, 0u);
  EXPECT_GE(first->age, 0);
  EXPECT_LE(first->age, 15);
  // The module's reference goes at the renderer's finish; the mesh lives on
  // in the mists that hold it.
  EXPECT_EQ(TW3DMistObject::FreeSharedMesh(), 1);
  EXPECT_EQ(TW3DMistObject::SharedMesh(), nullptr);
  EXPECT_EQ(TW3DMesh::LoadedCount(), loaded + 1);
  second->Release();
  EXPECT_EQ(TW3DMistObject::FirstMist(), first);
  first->Release();
  EXPECT_EQ(TW3DMistObject::FirstMist(), nullptr);
  EXPECT_EQ(TW3DMesh::LoadedCount(), loaded);
}

TEST_F(MistObjectTest, TheAgeWrapsAtNineHundredIntoTheFirstCell) {
  TW3DMistObject* mist = MakeMist();
  ASSERT_NE(mist, nullptr);
  mist->SetPosition(0, 0, 60);
  mist->age = 899;
  gFrameMs = 79;  // 79 x 0.255 advances the age by 20
  mist->Draw();
  EXPECT_EQ(mist->age, 19);
  EXPECT_EQ(TW3DMistObject::CellOf(mist->age), 0);
  EXPECT_FLOAT_EQ(mist->GetTextureOffsetU(), 0.0f);
  // Cell 9: column 1, row 1.
  const struct {
    std::int32_t age;
    int cell;
  } cells[] = {{0, 0}, {20, 1}, {180, 9}, {300, 15}, {359, 1}, {360, 2}, {899, 12}};
  for (const auto& c : cells) EXPECT_EQ(TW3DMistObject::CellOf(c.age), c.cell) << c.age;
  gFrameMs = 0;
  mist->age = 180;
  mist->Draw();
  EXPECT_FLOAT_EQ(mist->GetTextureOffsetU(), 0.125f);
  EXPECT_FLOAT_EQ(mist->GetTextureOffsetV(), 0.125f);
  mist->mistFlags = TW3DMistObject::kFarMode;
  mist->Draw();
  EXPECT_FLOAT_EQ(mist->GetTextureOffsetV(), 0.375f) << "the far mode's rows lie a quarter further down";
  mist->Release();
}

TEST_F(MistObjectTest, ABankInViewDrawsFacingTheCameraAndFlattensEdgeOnInTheFarMode) {
  TW3DMistObject* mist = MakeMist();
  ASSERT_NE(mist, nullptr);
  mist->SetPosition(0, 0, 40);
  mist->colour = 0xFFFFFFFFu;
  // The test world has no smoke picture (its texels would be clear): the
  // bank's shape is drawn untextured.
  UntexturedNextDraw();
  const int before = TW3DRender::ObjectDrawCount();
  mist->Render();
  TW3DRender::DrawSortedQueue();
  EXPECT_EQ(TW3DRender::ObjectDrawCount(), before + 1);
  const int normal = LitAll(Pixels());
  EXPECT_GT(normal, 100) << "the bank shows across the view";
  // The rotation is the camera's, times the spread.
  EXPECT_FLOAT_EQ(mist->matrix.m[0], TW3DCamera::Get().cameraToWorld.m[0]);

  // Seen edge-on (the camera level with it), the far mode squashes the
  // upright rows by the flattening: a smaller picture.
  ClearAll(0xFF000000u);
  mist->mistFlags = TW3DMistObject::kFarMode;
  UntexturedNextDraw();
  mist->Render();
  TW3DRender::DrawSortedQueue();
  const int flattened = LitAll(Pixels());
  EXPECT_GT(flattened, 0);
  EXPECT_LT(flattened, normal);
  EXPECT_EQ(TW3DDrawState::Get().ambient, 90);

  // Behind the camera: nothing queued or drawn.
  ClearAll(0xFF000000u);
  mist->SetPosition(0, 0, -40);
  EXPECT_FALSE(mist->RenderNear());
  EXPECT_EQ(LitAll(Pixels()), 0);
  mist->Release();
}

}  // namespace
}  // namespace objecttest
