// The direct loop the benchmarks measure the device against draws a batch
// of the device's own texture as the device does: the same texels, wrapped
// and filtered by the same stage states, with the vertices' specular added
// where the device adds it, so the yardstick does the work per pixel the
// device does.
#include <array>
#include <cstring>
#include <string>

#include "d3d_fixture.h"
#include "platform/d3d/reference_loop.h"
#include "platform/d3d/texels.h"

namespace d3dtest {
namespace {

class ReferenceLoopTest : public DeviceTest {
 protected:
  // A 4 x 4 picture of sixteen different colours.
  void SetUp() override {
    DeviceTest::SetUp();
    texture_ = device_->CreateTexture(4, 4, TextureFormat::R5G6B5);
    ASSERT_NE(texture_, nullptr);
    void* bits = nullptr;
    int pitch = 0;
    ASSERT_EQ(texture_->Lock(&bits, &pitch), D3D_OK);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const auto texel = static_cast<std::uint16_t>((x * 9 + 3) << 11 | (y * 19 + 5) << 5 | (x * 3 + y * 4 + 9));
        std::memcpy(static_cast<unsigned char*>(bits) + y * pitch + x * 2, &texel, 2);
      }
    ASSERT_EQ(texture_->Unlock(), D3D_OK);
  }
  void TearDown() override {
    texture_.reset();
    DeviceTest::TearDown();
  }

  // The quad drawn by the device under its current states, stage 0
  // modulating the picture by the diffuse.
  std::vector<std::uint16_t> DrawnByDevice(const std::vector<TLVertex>& quad) {
    device_->SetTexture(0, texture_.get());
    device_->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device_->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    EXPECT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, quad.data(), 4, kIndices, 6), D3D_OK);
    return std::vector<std::uint16_t>(Pixels(), Pixels() + kSize * kSize);
  }

  // The same quad drawn by the direct loop under the device's render and
  // stage states, with or without the specular added.
  std::vector<std::uint16_t> DrawnByLoop(const std::vector<TLVertex>& quad, bool specularAdd) {
    std::array<std::uint32_t, kRenderStateCount> renderStates{};
    for (int s = 0; s < kRenderStateCount; ++s) device_->GetRenderState(s, &renderStates[static_cast<std::size_t>(s)]);
    std::array<std::uint32_t, kStageStateCount> stageStates{};
    for (int t = 0; t < kStageStateCount; ++t) device_->GetTextureStageState(0, t, &stageStates[static_cast<std::size_t>(t)]);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    std::vector<std::uint16_t> grey(16 * 16, 0x7BEF);
    std::vector<std::uint16_t> direct(kSize * kSize);
    EXPECT_TRUE(reference::Open(kSize, kSize, grey.data(), 16));
    std::vector<std::uint8_t> rgba;
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(texture_->Lock(&bits, &pitch), D3D_OK);
    ExpandToRgba(texture_->Format(), static_cast<const std::uint8_t*>(bits), pitch, 4, 4, &rgba);
    EXPECT_EQ(texture_->Unlock(), D3D_OK);
    reference::BindTexture(0, reference::AddTexture(rgba.data(), 4, 4));
    reference::SetSampler(0, stageStates);
    reference::SetRasterStates(renderStates);
    reference::SetSpecularAdd(specularAdd);
    reference::Clear();
    reference::Draw(quad.data(), 4, kIndices, 6);
    reference::ReadBack(direct.data());
    reference::Close();
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    return direct;
  }

  static int Differing(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differ += a[i] != b[i] ? 1 : 0;
    return differ;
  }

  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  std::unique_ptr<Texture> texture_;
};

TEST_F(ReferenceLoopTest, ATexturedBatchDrawsTheDevicesPixels) {
  // Coordinates running past both ends of the picture, so the wrapping
  // shows.
  std::vector<TLVertex> quad = Quad(4, 4, 60, 60, 0.5F, 0xFFFFFFFFu);
  for (TLVertex& v : quad) {
    v.u = v.u * 2.5F - 0.75F;
    v.v = v.v * 2.5F - 0.75F;
  }
  struct Case {
    std::uint32_t address, filter;
  };
  const Case cases[] = {{TADDRESS_WRAP, TFILTER_POINT},
                        {TADDRESS_MIRROR, TFILTER_POINT},
                        {TADDRESS_CLAMP, TFILTER_POINT},
                        {TADDRESS_WRAP, TFILTER_LINEAR},
                        {TADDRESS_CLAMP, TFILTER_LINEAR}};
  for (const Case& c : cases) {
    const std::string name = "address " + std::to_string(c.address) + ", filter " + std::to_string(c.filter);
    device_->SetTextureStageState(0, TSS_ADDRESS, c.address);
    device_->SetTextureStageState(0, TSS_MAGFILTER, c.filter);
    device_->SetTextureStageState(0, TSS_MINFILTER, c.filter);
    const std::vector<std::uint16_t> drawn = DrawnByDevice(quad);
    EXPECT_EQ(Differing(DrawnByLoop(quad, false), drawn), 0) << name;
  }
}

TEST_F(ReferenceLoopTest, ASpecularBatchAddsTheSpecularAsTheDeviceDoes) {
  // A grey quad whose corners carry different specular colours, one of
  // them bright enough for the sum to pass white.
  std::vector<TLVertex> quad = Quad(4, 4, 60, 60, 0.5F, 0xFF909090u);
  const std::uint32_t speculars[4] = {0x00102030u, 0x00600000u, 0x0000FF40u, 0x00204080u};
  for (std::size_t i = 0; i < quad.size(); ++i) quad[i].specular = speculars[i];
  device_->SetTextureStageState(0, TSS_MAGFILTER, TFILTER_POINT);
  device_->SetTextureStageState(0, TSS_MINFILTER, TFILTER_POINT);
  device_->SetRenderState(RS_SPECULARENABLE, 1);
  const std::vector<std::uint16_t> drawn = DrawnByDevice(quad);
  EXPECT_EQ(Differing(DrawnByLoop(quad, true), drawn), 0) << "the loop adding the specular";
  // Without the addition the loop draws another picture: the case shows it.
  EXPECT_GT(Differing(DrawnByLoop(quad, false), drawn), kSize * kSize / 4) << "the loop leaving the specular out";
}

}  // namespace
}  // namespace d3dtest
