// Sprites drawn on the GL device and read back: billboards cover the screen
// rectangle their size, aspect, offsets and angle give; flat quads lie in the
// ground plane; quads crossing the screen edge are clipped; the sheet cell,
// the material rule, the depth queue and the arrays; a sprite is sent to the
// device exactly when it would change a pixel or the depth.
#include "tests/support/render_device.h"
#include "tw3dlib/sprite/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/d3d/draw_observer.h"
#include "tests/platform_d3d/d3d_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"

namespace {

using namespace d3dtest;

constexpr std::uint32_t kGreen = 0xFF00FF00u;

struct Box {
  int x0, y0, x1, y1;  // inclusive; x0 > x1 when empty
  int count;
};

class SpriteTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    device_->EndScene();
    testsupport::AttachRenderDevice(device_.get());
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    TW3DCamera::Init(kSize, kSize);
    TW3DCamera::SetLookAt({0, 0, -10}, {0, 0, 0});
    material_ = TW3DMaterial::Create(0, nullptr);  // opaque, untextured: the vertex colour
    sprites_ = TW3DSprite::AllocArray(2, 1);
    ASSERT_NE(sprites_, nullptr);
    sprites_[0].material = material_;
    sprites_[0].colour = kGreen;
    blocks_ = TW3DMem::LiveBlocks();
  }
  void TearDown() override {
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_);
    sprites_->FreeThunk2();
    TW3DMaterial::Free(material_);
    TW3DSprite::SetQueue(nullptr);
    TW3DCamera::Close();
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }
  // The bounding box of the pixels that are not background, and their count.
  Box Covered() {
    const std::uint16_t* p = Pixels();
    Box b{kSize, kSize, -1, -1, 0};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (p[y * kSize + x] != 0) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
          ++b.count;
        }
    return b;
  }
  void Clear() { ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK); }
  // The pixels whose centres lie in [lo, hi).
  static void ExpectSpan(int first, int last, float lo, float hi, const char* what) {
    EXPECT_NEAR(first, std::ceil(lo), 1.0) << what;
    EXPECT_NEAR(last, std::ceil(hi) - 1, 1.0) << what;
  }

  TW3DMaterial* material_ = nullptr;
  TW3DSprite* sprites_ = nullptr;
  std::int32_t blocks_ = 0;
};

TEST_F(SpriteTest, ABillboardCoversTheRectangleOfItsSizeAspectOffsetsAndAngle) {
  struct Case {
    float size, aspect, offsetX, offsetY, angle;
  };
  const Case cases[] = {
      {3, 1, 0, 0, 0}, {3, 0.5f, 0, 0, 0}, {2, 1, 1, -1, 0}, {3, 0.5f, 0, 0, 1.5707964f}, {1, 2, 0.5f, 0, 0},
  };
  const TW3DCamera& cam = TW3DCamera::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " aspect " << c.aspect << " offset " << c.offsetX << ","
                                    << c.offsetY << " angle " << c.angle);
    Clear();
    TW3DSprite& s = sprites_[0];
    s.size = c.size, s.aspect = c.aspect, s.offsetX = c.offsetX, s.offsetY = c.offsetY, s.angle = c.angle;
    TW3DSprite::Draw(&s);
    const Box b = Covered();
    // The quad in the screen plane, turned, at depth 10.
    const bool turned = c.angle != 0.0f;
    const float h = c.size * c.aspect;
    float left = -c.size - c.offsetX, right = c.size - c.offsetX, top = h - c.offsetY, bottom = -h - c.offsetY;
    if (turned) {  // a quarter turn: (x, y) becomes (-y, x)
      const float l = -top, r = -bottom, t = right, bo = left;
      left = l, right = r, top = t, bottom = bo;
    }
    const float scale = cam.scaleX / 10.0f * cam.halfWidth;
    ExpectSpan(b.x0, b.x1, 32 + left * scale, 32 + right * scale, "x");
    ExpectSpan(b.y0, b.y1, 32 - top * scale, 32 - bottom * scale, "y");
    EXPECT_EQ(b.count, (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1));  // solid
    EXPECT_EQ(PixelAt((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2), 0x07E0);
  }
}

TEST_F(SpriteTest, AFlatSpriteLiesInTheGroundPlaneAndTurnsAboutTheVertical) {
  TW3DCamera::SetLookAt({0, 10, 0}, {0, 0, 0});  // straight down
  // Seen from above a flat quad winds counter-clockwise on screen: ground
  // sprites draw with two-sided materials.
  material_->flags |= TW3DMaterial::kTwoSided;
  TW3DSprite& s = sprites_[0];
  s.flags |= TW3DSprite::kFlat;
  s.size = 2;
  TW3DSprite::Draw(&s);
  const Box square = Covered();
  ASSERT_GT(square.count, 100);
  EXPECT_EQ(square.count, (square.x1 - square.x0 + 1) * (square.y1 - square.y0 + 1));
  EXPECT_NEAR(square.x1 - square.x0, square.y1 - square.y0, 1);
  // An eighth of a turn: a diamond, empty in the square's corners, wider overall.
  Clear();
  s.angle = 0.7853982f;
  TW3DSprite::Draw(&s);
  const Box diamond = Covered();
  ASSERT_GT(diamond.count, 100);
  EXPECT_LT(diamond.count, (diamond.x1 - diamond.x0 + 1) * (diamond.y1 - diamond.y0 + 1) * 3 / 4);
  EXPECT_GT(diamond.x1 - diamond.x0, square.x1 - square.x0 + 4);
  EXPECT_EQ(PixelAt(diamond.x0 + 1, diamond.y0 + 1), 0);
  EXPECT_EQ(PixelAt(32, 32), 0x07E0);
  // Seen edge-on from the side it draws nothing.
  Clear();
  TW3DCamera::SetLookAt({-20, 0, 0}, {0, 0, 0});
  TW3DSprite::Draw(&s);
  EXPECT_LE(Covered().count, 64);
}

TEST_F(SpriteTest, QuadsCrossingTheScreenEdgeOrTheNearPlaneAreClipped) {
  TW3DSprite& s = sprites_[0];
  s.size = 3;
  s.position = {5, 0, 0};  // right half beyond the right edge
  TW3DSprite::Draw(&s);
  EXPECT_GT(TW3DBatch::Get().vertexCount, 4);
  const Box b = Covered();
  // Clipped at x = w, the edge lands on the last pixel's centre, which the
  // fill rule leaves to the right: the quad reaches column width - 2.
  EXPECT_EQ(b.x1, kSize - 2);
  EXPECT_EQ(b.count, (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1));

  // A flat quad running from in front of the camera to behind it.
  Clear();
  material_->flags |= TW3DMaterial::kTwoSided;
  TW3DCamera::SetLookAt({0, 3, -10}, {0, 0, 0});
  s.position = {0, 0, -8};
  s.flags |= TW3DSprite::kFlat;
  s.size = 4;
  s.aspect = 4;
  TW3DSprite::Draw(&s);
  EXPECT_GT(TW3DBatch::Get().vertexCount, 4);
  const Box ground = Covered();
  EXPECT_GT(ground.count, 200);
  EXPECT_GT(ground.y1, 50);  // down to where the near plane cuts the ground

  // A billboard exactly at the near distance, or behind the eye, is not drawn.
  Clear();
  TW3DCamera::SetLookAt({0, 0, -10}, {0, 0, 0});
  s.flags &= ~TW3DSprite::kFlat;
  s.size = 1, s.aspect = 1;
  s.position = {0, 0, -10 + TW3DCamera::Get().nearDistance};
  TW3DSprite::Draw(&s);
  s.position = {0, 0, -20};
  TW3DSprite::Draw(&s);
  EXPECT_EQ(Covered().count, 0);
}

TEST_F(SpriteTest, SheetCellMaterialRuleQueueAndArrays) {
  TW3DSprite& s = sprites_[0];
  s.flags = TW3DSprite::kApplyMaterial | 9;  // 8 columns: column 1, row 1
  TW3DSprite::Draw(&s);
  const TW3DBatch::Vertex* v = TW3DBatch::Get().Vertices();
  const float u[4] = {0.125f, 0.25f, 0.25f, 0.125f}, w[4] = {0.125f, 0.125f, 0.25f, 0.25f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(v[k].u, u[k]) << k;
    EXPECT_FLOAT_EQ(v[k].v, w[k]) << k;
    EXPECT_EQ(v[k].diffuse, kGreen);
  }
  EXPECT_EQ(TW3DRender::CurrentMaterial(), material_);
  s.columns = 0;  // no division by zero
  TW3DSprite::Draw(&s);
  EXPECT_TRUE(std::isfinite(v[2].u));

  // Without 0x80 the material is left alone; with 0x80 but no material the
  // current one draws.
  TW3DMaterial* other = TW3DMaterial::Create(1, nullptr);
  TW3DSprite& t = sprites_[1];
  t.material = other;
  t.flags = 0;
  Clear();
  TW3DSprite::Draw(&t);
  EXPECT_EQ(TW3DRender::CurrentMaterial(), material_);
  t.flags = TW3DSprite::kApplyMaterial;
  t.material = nullptr;
  TW3DSprite::Draw(&t);
  EXPECT_EQ(TW3DRender::CurrentMaterial(), material_);
  EXPECT_GT(Covered().count, 0);
  TW3DMaterial::Free(other);

  // The queue gets the squared distance from the eye; without a queue the sprite draws at once.
  static std::vector<float> keys;
  keys.clear();
  TW3DSprite::SetQueue([](void* data, TW3DSprite::DrawCall draw, float key) {
    keys.push_back(key);
    draw(data);
  });
  s.position = {3, 4, 0};
  TW3DSprite::QueueDraw(&s);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_FLOAT_EQ(keys[0], 9 + 16 + 100);

  // Arrays: defaults, the material flag, one engine block, refused sizes.
  TW3DSprite* array = TW3DSprite::AllocArray(3, 0);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_ + 1);
  EXPECT_EQ(array[2].size, 1.0f);
  EXPECT_EQ(array[2].aspect, 1.0f);
  EXPECT_EQ(array[2].colour, 0xFFFFFFFFu);
  EXPECT_EQ(array[2].columns, 8);
  EXPECT_EQ(array[2].flags, 0u);
  TW3DSprite::FreeArray(array);
  EXPECT_EQ(TW3DSprite::AllocArray(0, 1), nullptr);
  EXPECT_EQ(TW3DSprite::AllocArray(-5, 1), nullptr);
  EXPECT_EQ(TW3DSprite::AllocArray(0x7FFFFFFF, 1), nullptr);
}

TEST_F(SpriteTest, DrawWithMatrixUsesTheMatrixPlaneAndTurnsAboutItsSecondAxis) {
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DSprite& s = sprites_[0];
  s.size = 3;
  s.aspect = 0.5f;
  for (float angle : {0.0f, 1.5707964f}) {
    SCOPED_TRACE(angle);
    s.angle = angle;
    Clear();
    TW3DSprite::Draw(&s);
    const Box billboard = Covered();
    // The quad's plane (first and third axes) stood up to face the camera.
    TW3DMatrix m{{1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}};
    m.PostMultiply(cam.cameraMatrix);
    Clear();
    TW3DSprite::DrawWithMatrix(&s, m);
    const Box plane = Covered();
    EXPECT_NEAR(plane.x0, billboard.x0, 1);
    EXPECT_NEAR(plane.x1, billboard.x1, 1);
    EXPECT_NEAR(plane.y0, billboard.y0, 1);
    EXPECT_NEAR(plane.y1, billboard.y1, 1);
    EXPECT_EQ(plane.count, (plane.x1 - plane.x0 + 1) * (plane.y1 - plane.y0 + 1));
  }
}

}  // namespace

// Counts the draws that reach the device.
int gDeviceDraws = 0;
void CountDraw(std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t, bool, bool) { ++gDeviceDraws; }

TEST_F(SpriteTest, ASpriteIsSentExactlyWhenItWouldChangeAPixelOrTheDepth) {
  constexpr std::uint32_t kGrey = 0xFF404040u;
  struct Case {
    const char* what;
    int mode;  // the sprite's material
    std::uint32_t colour, specular;
    float size, aspect, shift;  // shift: pixels right of the screen centre
    bool secondStageAdds;       // stage 1 adds the white texture factor
    bool sent;
  };
  // A pixel's width in the world at the sprite's depth of 10.
  const float px = 10.0f / (TW3DCamera::Get().scaleX * TW3DCamera::Get().halfWidth);
  const Case cases[] = {
      {"blended, no depth, alpha 0", 6, 0x0000FF00u, 0, 4 * px, 1, 0, false, false},
      {"blended, no depth, alpha 0x40", 6, 0x4000FF00u, 0, 4 * px, 1, 0, false, true},
      {"blended, depth written, alpha 0", 3, 0x0000FF00u, 0, 4 * px, 1, 0, false, true},
      {"added, no depth, black", 13, 0xFF000000u, 0, 4 * px, 1, 0, false, false},
      {"added, no depth, alpha 0", 13, 0x00FF0000u, 0, 4 * px, 1, 0, false, false},
      {"added, no depth, dark red", 13, 0xFF200000u, 0, 4 * px, 1, 0, false, true},
      {"added, no depth, black with a specular", 13, 0xFF000000u, 0x00200000u, 4 * px, 1, 0, false, true},
      {"added, no depth, black, the second stage adding white", 13, 0xFF000000u, 0, 4 * px, 1, 0, true, true},
      {"added, depth written, black", 12, 0xFF000000u, 0, 4 * px, 1, 0, false, true},
      {"opaque black", 0, 0xFF000000u, 0, 4 * px, 1, 0, false, true},
      {"opaque, size 0", 0, kGreen, 0, 0, 1, 0, false, false},
      {"opaque, aspect 0", 0, kGreen, 0, 4 * px, 0, 0, false, false},
      {"opaque, a tenth of a pixel between two centres", 0, kGreen, 0, 0.05f * px, 1, 0.5f, false, false},
      {"opaque, a tenth of a pixel on a centre", 0, kGreen, 0, 0.05f * px, 1, 0, false, true},
  };
  SetRenderStateCached(RS_SPECULARENABLE, 1);
  SetRenderStateCached(RS_TEXTUREFACTOR, static_cast<int>(0xFFFFFFFFu));
  platform::d3d::SetDrawObserver(CountDraw);
  TW3DSprite& s = sprites_[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TW3DMaterial* material = TW3DMaterial::Create(c.mode, nullptr);
    s.material = material;
    s.colour = c.colour, s.colour2 = c.specular;
    s.size = c.size, s.aspect = c.aspect, s.offsetX = -c.shift * px;
    TW3DRender::SetStageStateCached(1, TSS_COLOROP, c.secondStageAdds ? TOP_ADD : TOP_DISABLE);
    TW3DRender::SetStageStateCached(1, TSS_COLORARG1, TA_CURRENT);
    TW3DRender::SetStageStateCached(1, TSS_COLORARG2, TA_TFACTOR);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, kGrey, 1.0F, 0), D3D_OK);
    const std::vector<std::uint16_t> pixels(Pixels(), Pixels() + kSize * kSize), depths = Depths();
    const auto changed = [&] {
      const std::uint16_t* now = Pixels();
      return !std::equal(pixels.begin(), pixels.end(), now) || Depths() != depths;
    };
    gDeviceDraws = 0;
    TW3DSprite::Draw(&s);
    EXPECT_EQ(gDeviceDraws > 0, c.sent);
    EXPECT_EQ(changed(), c.sent);
    // The same quad drawn by hand, past the rule, changes the target or the
    // depth exactly when the sprite was sent.
    TW3DMaterial::Apply(material, 0);
    const float x = 32 + c.shift, w = c.size / px, h = c.size * c.aspect / px;
    std::vector<TLVertex> quad = Quad(x - w, 32 - h, x + w, 32 + h, 0.5f, c.colour);
    for (TLVertex& v : quad) v.specular = c.specular;
    EXPECT_EQ(DrawQuad(quad), D3D_OK);
    EXPECT_EQ(changed(), c.sent);
    TW3DRender::CurrentMaterial() = nullptr;
    TW3DMaterial::Free(material);
  }
  platform::d3d::SetDrawObserver(nullptr);
  TW3DRender::SetStageStateCached(1, TSS_COLOROP, TOP_DISABLE);
  s.material = material_;
}
