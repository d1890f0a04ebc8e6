#include "tw3dlib/render/water_open.h"

#include <cmath>
#include <numbers>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

struct WaterState {
  std::int32_t open = 0;
  std::int32_t strips = 0;
  platform::d3d::TLVertex* vertices = nullptr;
  std::uint16_t* indices = nullptr;
  float wave[16] = {};
};
WaterState gWater;

}  // namespace

void TW3DWater::Open(std::int32_t screenHeight) {
  if (gWater.open != 0) {
    DebugPrintf("TW3DWater::Open already open\n");
    return;
  }
  const std::int32_t n = screenHeight > 0 ? screenHeight / 2 : 0;
  const auto vertexCount = static_cast<std::uint32_t>(2 * n + 2);
  const auto indexCount = static_cast<std::uint32_t>(6 * n);
  auto* vertices = static_cast<platform::d3d::TLVertex*>(TW3DMem::Alloc(vertexCount * sizeof(platform::d3d::TLVertex)));
  auto* indices = static_cast<std::uint16_t*>(TW3DMem::Alloc(indexCount * sizeof(std::uint16_t) + 2));
  if (vertices == nullptr || indices == nullptr) {
    TW3DMem::Free(vertices);
    TW3DMem::Free(indices);
    return;
  }
  const auto width = static_cast<float>(TW3DCamera::Get().width);
  for (std::uint32_t k = 0; k < vertexCount; ++k)
    vertices[k] = {(k & 1) != 0 ? width : 0.0F, 0.0F, 0.0F, 1.0F, 0xFFFFFFFFu, 0, 0.0F, 0.0F};
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint16_t* t = indices + 6 * i;
    const auto a = static_cast<std::uint16_t>(2 * i);
    t[0] = a;
    t[1] = static_cast<std::uint16_t>(a + 1);
    t[2] = static_cast<std::uint16_t>(a + 2);
    t[3] = static_cast<std::uint16_t>(a + 1);
    t[4] = static_cast<std::uint16_t>(a + 3);
    t[5] = static_cast<std::uint16_t>(a + 2);
  }
  for (int j = 0; j < 16; ++j) gWater.wave[j] = static_cast<float>(std::sin(j * std::numbers::pi / 8.0));
  gWater.strips = n;
  gWater.vertices = vertices;
  gWater.indices = indices;
  gWater.open = 1;
}

void TW3DWater::Close() {
  if (gWater.open == 0) {
    DebugPrintf("TW3DWater::Close not open\n");
    return;
  }
  TW3DMem::Free(gWater.vertices);
  TW3DMem::Free(gWater.indices);
  gWater.vertices = nullptr;
  gWater.indices = nullptr;
  gWater.strips = 0;
  gWater.open = 0;
}

bool TW3DWater::IsOpen() { return gWater.open != 0; }
std::int32_t TW3DWater::StripCount() { return gWater.strips; }
platform::d3d::TLVertex* TW3DWater::Vertices() { return gWater.vertices; }
std::uint16_t* TW3DWater::Indices() { return gWater.indices; }
float TW3DWater::Wave(int j) { return gWater.wave[j & 15]; }
