// Textured, alpha-blended triangles per second at 800 x 600: through the
// device's submission path, and the same triangles through the minimal
// direct loop the platform layer keeps as a yardstick. A frame is 100 batches of 200 triangles, then the colour
// buffer is read back (as every presented frame is). Also the texture cache's
// start: the 2,064 slots of 128 x 128 the game's 64 MB budget makes, and the
// same slots when each is then drawn with once. And one presented frame of
// the game's 1024 x 768 16-bit picture, through the surfaces and through the
// flip; the processor time is the presenting thread's own.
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

// Makes the cache's slots as the renderer's start does; with range(0) set,
// each is then drawn with once (what a slot costs once the game uses it).
void BM_TextureCacheSlots(benchmark::State& state) {
  if (!EnsureWindow()) {
    state.SkipWithError("no window");
    return;
  }
  constexpr int kSlots = 2064;
  platform::ddraw::Surface back(kWidth, kHeight, platform::ddraw::Format565(), false);
  int result = 0;
  std::unique_ptr<Device> device = Device::Create(&back, &result);
  if (!device) {
    state.SkipWithError("no device");
    return;
  }
  const Scene& scene = TheScene();
  for (auto _ : state) {
    std::vector<std::unique_ptr<Texture>> slots;
    slots.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i) slots.push_back(device->CreateTexture(128, 128, TextureFormat::A4R4G4B4));
    if (state.range(0) != 0) {
      device->BeginScene();
      for (const auto& t : slots) {
        device->SetTexture(0, t.get());
        device->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, scene.batches[0].data(), 3, scene.indices.data(), 3);
      }
      device->EndScene();
    }
    device->SetTexture(0, nullptr);
    slots.clear();
  }
}
BENCHMARK(BM_TextureCacheSlots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// One frame of the game's 1024 x 768 16-bit picture shown in the window as
// the screen's flip shows it: the device clears its colour buffer (a frame
// drawn, the same in both), then /0 copies the back surface into the primary
// (the colour buffer read back, copied, uploaded and drawn: the way every
// frame was shown before the flip), /1 flips (the colour buffer itself drawn
// into the window), /2 shows a picture no device draws (its upload and the
// window's quad), /3 only reads the colour buffer back (no presentation).
void BM_PresentFrame(benchmark::State& state) {
  if (!EnsureWindow()) {
    state.SkipWithError("no window");
    return;
  }
  platform::ddraw::Surface back(1024, 768, platform::ddraw::Format565(), false);
  platform::ddraw::Surface primary(1024, 768, platform::ddraw::Format565(), true);
  int result = 0;
  std::unique_ptr<Device> device = state.range(0) != 2 ? Device::Create(&back, &result) : nullptr;
  if (state.range(0) != 2 && device == nullptr) return state.SkipWithError("no device");
  std::uint32_t colour = 0xFF204060u;
  for (auto _ : state) {
    if (state.range(0) == 2) {
      if (!platform::ddraw::PresentSurface(back)) return state.SkipWithError("no GL context");
      continue;
    }
    colour ^= 0x00010101u;
    device->Clear(kClearTarget, colour, 1.0F, 0);
    if (state.range(0) == 0)
      primary.Blt(0, 0, back, nullptr, false);
    else if (state.range(0) == 3)
      device->ReadBackTarget();
    else
      primary.Flip(back);
  }
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
