// Shared set-up of the device tests: a hidden window with its GL context, a
// 565 back surface and a device on it, and helpers that draw screen-space
// quads and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/win/window.h"

namespace d3dtest {

using namespace platform::d3d;

constexpr int kSize = 64;

struct Rgb {
  int r, g, b;  // 8-bit, widened from 565
};

inline Rgb Widen565(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

class DeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!platform::WindowExists()) {
      ASSERT_TRUE(platform::WindowCreate("d3d test", 0, 0, kSize, kSize, false)) << platform::WindowLastError();
    }
  }
  void SetUp() override {
    target_ = std::make_unique<platform::ddraw::Surface>(kSize, kSize, platform::ddraw::Format565(), false);
    int result = -1;
    device_ = Device::Create(target_.get(), &result);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(result, D3D_OK);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void TearDown() override {
    if (device_ != nullptr && device_->InScene()) device_->EndScene();
    device_.reset();
    target_.reset();
  }

  // A rectangle of two triangles from (x0, y0) to (x1, y1), u and v running
  // 0..1 across it.
  static std::vector<TLVertex> Quad(float x0, float y0, float x1, float y1, float z, std::uint32_t diffuse,
                                    float rhw = 1.0F) {
    return {{x0, y0, z, rhw, diffuse, 0, 0, 0},
            {x1, y0, z, rhw, diffuse, 0, 1, 0},
            {x1, y1, z, rhw, diffuse, 0, 1, 1},
            {x0, y1, z, rhw, diffuse, 0, 0, 1}};
  }
  // `count` vertices whose only ones in use are the last four, the quad's:
  // a vertex array too large to merge freely.
  static std::vector<TLVertex> QuadAtEndOf(std::uint32_t count, float x0, float y0, float x1, float y1, float z,
                                           std::uint32_t diffuse) {
    std::vector<TLVertex> v(count, TLVertex{});
    const std::vector<TLVertex> q = Quad(x0, y0, x1, y1, z, diffuse);
    std::copy(q.begin(), q.end(), v.end() - 4);
    return v;
  }
  int DrawQuad(const std::vector<TLVertex>& v) {
    static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    return device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v.data(), static_cast<std::uint32_t>(v.size()),
                                         kIndices, 6);
  }
  // The back surface as the device left it.
  const std::uint16_t* Pixels() {
    EXPECT_EQ(device_->ReadBackTarget(), D3D_OK);
    return reinterpret_cast<const std::uint16_t*>(target_->Pixels());
  }
  std::uint16_t PixelAt(int x, int y) { return Pixels()[y * kSize + x]; }
  std::vector<std::uint16_t> Depths() {
    const std::uint16_t* values = nullptr;
    int pitch = 0;
    EXPECT_EQ(device_->LockDepth(&values, &pitch), D3D_OK);
    EXPECT_EQ(pitch, kSize * 2);
    std::vector<std::uint16_t> copy(values, values + kSize * kSize);
    EXPECT_EQ(device_->UnlockDepth(), D3D_OK);
    return copy;
  }

  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
};

}  // namespace d3dtest
