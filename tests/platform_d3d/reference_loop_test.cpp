// The direct loop the benchmarks measure the device against draws a batch
// of the device's own texture as the device does: the same texels, wrapped
// and filtered by the same stage states, so the yardstick does the work per
// pixel the device does.
#include <array>
#include <cstring>
#include <string>

#include "d3d_fixture.h"
#include "platform/d3d/reference_loop.h"
#include "platform/d3d/texels.h"

namespace d3dtest {
namespace {

using ReferenceLoopTest = DeviceTest;

TEST_F(ReferenceLoopTest, ATexturedBatchDrawsTheDevicesPixels) {
  // A 4 x 4 picture of sixteen different colours, drawn over a quad whose
  // coordinates run past both ends, so the wrapping shows.
  std::unique_ptr<Texture> texture = device_->CreateTexture(4, 4, TextureFormat::R5G6B5);
  ASSERT_NE(texture, nullptr);
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(texture->Lock(&bits, &pitch), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const auto texel = static_cast<std::uint16_t>((x * 9 + 3) << 11 | (y * 19 + 5) << 5 | (x * 3 + y * 4 + 9));
      std::memcpy(static_cast<unsigned char*>(bits) + y * pitch + x * 2, &texel, 2);
    }
  ASSERT_EQ(texture->Unlock(), D3D_OK);
  std::vector<TLVertex> quad = Quad(4, 4, 60, 60, 0.5F, 0xFFFFFFFFu);
  for (TLVertex& v : quad) {
    v.u = v.u * 2.5F - 0.75F;
    v.v = v.v * 2.5F - 0.75F;
  }
  static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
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
    device_->SetTexture(0, texture.get());
    device_->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device_->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device_->SetTextureStageState(0, TSS_ADDRESS, c.address);
    device_->SetTextureStageState(0, TSS_MAGFILTER, c.filter);
    device_->SetTextureStageState(0, TSS_MINFILTER, c.filter);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, quad.data(), 4, kIndices, 6), D3D_OK);
    const std::vector<std::uint16_t> drawn(Pixels(), Pixels() + kSize * kSize);

    std::array<std::uint32_t, kRenderStateCount> renderStates{};
    for (int s = 0; s < kRenderStateCount; ++s) device_->GetRenderState(s, &renderStates[static_cast<std::size_t>(s)]);
    std::array<std::uint32_t, kStageStateCount> stageStates{};
    for (int t = 0; t < kStageStateCount; ++t) device_->GetTextureStageState(0, t, &stageStates[static_cast<std::size_t>(t)]);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    std::vector<std::uint16_t> grey(16 * 16, 0x7BEF);
    ASSERT_TRUE(reference::Open(kSize, kSize, grey.data(), 16));
    std::vector<std::uint8_t> rgba;
    ASSERT_EQ(texture->Lock(&bits, &pitch), D3D_OK);
    ExpandToRgba(texture->Format(), static_cast<const std::uint8_t*>(bits), pitch, 4, 4, &rgba);
    ASSERT_EQ(texture->Unlock(), D3D_OK);
    reference::BindTexture(0, reference::AddTexture(rgba.data(), 4, 4));
    reference::SetSampler(0, stageStates);
    reference::SetRasterStates(renderStates);
    reference::Clear();
    reference::Draw(quad.data(), 4, kIndices, 6);
    std::vector<std::uint16_t> direct(kSize * kSize);
    reference::ReadBack(direct.data());
    reference::Close();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    int differ = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) differ += direct[i] != drawn[i] ? 1 : 0;
    EXPECT_EQ(differ, 0) << name;
  }
}

}  // namespace
}  // namespace d3dtest
