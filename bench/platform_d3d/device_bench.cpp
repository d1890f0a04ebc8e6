// Textured, alpha-blended triangles per second at 800 x 600: through the
// device's submission path, and the same triangles through the minimal
// direct loop the platform layer keeps as a yardstick. A frame is 100 batches of 200 triangles, then the colour
// buffer is read back (as every presented frame is).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/triangle_scene.h"
#include "platform/d3d/d3d.h"
#include "platform/d3d/reference_loop.h"
#include "platform/win/window.h"

namespace {

using namespace platform::d3d;

using namespace benchscene;

bool EnsureWindow() { return benchscene::EnsureWindow("d3d bench"); }

void BM_DeviceTriangles(benchmark::State& state) {
  if (!EnsureWindow()) {
    state.SkipWithError("no window");
    return;
  }
  const Scene& scene = TheScene();
  platform::ddraw::Surface back(kWidth, kHeight, platform::ddraw::Format565(), false);
  int result = 0;
  std::unique_ptr<Device> device = Device::Create(&back, &result);
  std::unique_ptr<Texture> texture =
      device ? device->CreateTexture(kTexSize, kTexSize, TextureFormat::R5G6B5) : nullptr;
  if (!texture) {
    state.SkipWithError("no device");
    return;
  }
  void* bits = nullptr;
  int pitch = 0;
  texture->Lock(&bits, &pitch);
  std::memcpy(bits, scene.texels.data(), scene.texels.size() * 2);
  texture->Unlock();
  device->SetTexture(0, texture.get());
  device->SetTextureStageState(0, TSS_MAGFILTER, TFILTER_LINEAR);
  device->SetTextureStageState(0, TSS_MINFILTER, TFILTER_LINEAR);
  device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
  device->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  device->SetRenderState(RS_CULLMODE, 1);
  for (auto _ : state) {
    device->BeginScene();
    device->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0);
    for (const auto& batch : scene.batches)
      device->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, batch.data(), static_cast<std::uint32_t>(batch.size()),
                                   scene.indices.data(), static_cast<std::uint32_t>(scene.indices.size()));
    device->EndScene();
    device->ReadBackTarget();
  }
  state.counters["triangles/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBatches * kTrianglesPerBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectGLTriangles(benchmark::State& state) {
  if (!EnsureWindow() || !platform::WindowMakeGLCurrent()) {
    state.SkipWithError("no window");
    return;
  }
  const Scene& scene = TheScene();
  if (!platform::d3d::reference::Open(kWidth, kHeight, scene.texels.data(), kTexSize)) {
    state.SkipWithError("no framebuffer");
    return;
  }
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    platform::d3d::reference::Clear();
    for (const auto& batch : scene.batches)
      platform::d3d::reference::Draw(batch.data(), static_cast<int>(batch.size()), scene.indices.data(),
                                     static_cast<int>(scene.indices.size()));
    platform::d3d::reference::ReadBack(pixels.data());
  }
  platform::d3d::reference::Close();
  state.counters["triangles/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBatches * kTrianglesPerBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectGLTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
