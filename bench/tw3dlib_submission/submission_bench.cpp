// Textured, alpha-blended screen-space triangles per second at 800 x 600
// through the engine's submission path (material applied through the state
// caches, TW3DRender::DrawScreenTriangles on our device), against the same
// triangles through the platform's minimal direct OpenGL loop. A frame is
// 100 batches of 200 triangles, then the colour buffer is read back (as every
// presented frame is). BM_SubmissionOverDirect runs both in alternating
// rounds in one process and reports their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/triangle_scene.h"
#include "tests/support/wrapped_texture.h"
#include "platform/d3d/d3d.h"
#include "platform/d3d/reference_loop.h"
#include "platform/win/window.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/render/screen_triangles.h"

namespace {

using namespace platform::d3d;
using Clock = std::chrono::steady_clock;

using namespace benchscene;
constexpr double kTrianglesPerFrame = static_cast<double>(kBatches) * kTrianglesPerBatch;

bool EnsureWindow() { return benchscene::EnsureWindow("submission bench"); }

// The engine side: a device on an 800 x 600 back surface, the render module
// on it, one textured alpha-blended material (mode 5: texture x diffuse, the
// product's alpha) applied as the game applies it.
class EngineFrame {
 public:
  bool Open() {
    back_ = std::make_unique<platform::ddraw::Surface>(kWidth, kHeight, platform::ddraw::Format565(), false);
    int result = 0;
    device_ = Device::Create(back_.get(), &result);
    if (!device_) return false;
    surface_ = device_->CreateTexture(kTexSize, kTexSize, TextureFormat::R5G6B5);
    if (!surface_) return false;
    void* bits = nullptr;
    int pitch = 0;
    surface_->Lock(&bits, &pitch);
    std::memcpy(bits, TheScene().texels.data(), TheScene().texels.size() * 2);
    surface_->Unlock();
    texture_.Wrap(surface_.get());
    TW3DRender::SetDevice(device_.get());
    TW3DRender::ForgetModeCaches();
    TW3DRender::ResetDeviceStates();
    TW3DRender::ScreenSize() = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    material_ = TW3DMaterial::Create(5, &texture_.record);
    material_->flags = TW3DMaterial::kTwoSided;
    batches_ = TheScene().batches;
    return material_ != nullptr;
  }
  void Close() {
    TW3DMaterial::Free(material_);
    material_ = nullptr;
    TW3DRender::SetDevice(nullptr);
    surface_.reset();
    device_.reset();
    back_.reset();
  }
  void Frame() {
    device_->BeginScene();
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0);
    const std::vector<std::uint16_t>& indices = TheScene().indices;
    for (auto& batch : batches_) {
      TW3DMaterial::Apply(material_, 0);
      TW3DRender::SubmitTriangles()(batch.data(), static_cast<std::uint32_t>(batch.size()), indices.data(),
                                    static_cast<std::uint32_t>(indices.size()));
    }
    device_->EndScene();
    device_->ReadBackTarget();
  }

 private:
  std::unique_ptr<platform::ddraw::Surface> back_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Texture> surface_;
  testsupport::WrappedTexture texture_;
  TW3DMaterial* material_ = nullptr;
  std::vector<std::vector<TLVertex>> batches_;
};

class DirectFrame {
 public:
  bool Open() { return platform::d3d::reference::Open(kWidth, kHeight, TheScene().texels.data(), kTexSize); }
  void Close() { platform::d3d::reference::Close(); }
  void Frame() {
    platform::d3d::reference::Clear();
    const Scene& scene = TheScene();
    for (const auto& batch : scene.batches)
      platform::d3d::reference::Draw(batch.data(), static_cast<int>(batch.size()), scene.indices.data(),
                                     static_cast<int>(scene.indices.size()));
    platform::d3d::reference::ReadBack(pixels_.data());
  }

 private:
  std::vector<std::uint16_t> pixels_ = std::vector<std::uint16_t>(static_cast<std::size_t>(kWidth) * kHeight);
};

template <typename Frame>
void RunFrames(benchmark::State& state) {
  if (!EnsureWindow() || !platform::WindowMakeGLCurrent()) {
    state.SkipWithError("no window");
    return;
  }
  Frame frame;
  if (!frame.Open()) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) frame.Frame();
  frame.Close();
  state.counters["triangles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrianglesPerFrame, benchmark::Counter::kIsRate);
}

void BM_EngineScreenTriangles(benchmark::State& state) { RunFrames<EngineFrame>(state); }
BENCHMARK(BM_EngineScreenTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectGLTriangles(benchmark::State& state) { RunFrames<DirectFrame>(state); }
BENCHMARK(BM_DirectGLTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// One iteration: a round of frames through each path, each path opened
// afresh so that neither sees GL state the other left.
void BM_SubmissionOverDirect(benchmark::State& state) {
  constexpr int kFramesPerRound = 5;
  if (!EnsureWindow() || !platform::WindowMakeGLCurrent()) {
    state.SkipWithError("no window");
    return;
  }
  double engineSeconds = 0.0, directSeconds = 0.0;
  for (auto _ : state) {
    EngineFrame engine;
    if (!engine.Open()) {
      state.SkipWithError("no device");
      return;
    }
    engine.Frame();  // programs built and buffers sized outside the timing
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) engine.Frame();
    engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    engine.Close();

    DirectFrame direct;
    if (!direct.Open()) {
      state.SkipWithError("no framebuffer");
      return;
    }
    direct.Frame();
    start = Clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) direct.Frame();
    directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    direct.Close();
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerRound;
  state.counters["engine ms/frame"] = engineSeconds * 1000.0 / frames;
  state.counters["direct ms/frame"] = directSeconds * 1000.0 / frames;
  state.counters["engine tri/s"] = frames * kTrianglesPerFrame / engineSeconds;
  state.counters["direct tri/s"] = frames * kTrianglesPerFrame / directSeconds;
  state.counters["ratio"] = engineSeconds / directSeconds;
}
BENCHMARK(BM_SubmissionOverDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
