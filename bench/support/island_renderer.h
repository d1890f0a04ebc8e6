// The benchmarks' shared start of the renderer over our seeded island: a
// temporary working folder, the window at the given size, the island
// written and loaded as the drawn landscape (header-only bench helper).
// Contract: main thread, once per process; false when any step fails.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d/reference_loop.h"
#include "platform/d3d/texels.h"
#include "platform/win/window.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace benchisland {

inline bool StartRendererOverIsland(const char* name, int width, int height) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (std::string("veldmark-") + name + "-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // The folder (the land and whatever the engine writes beside it) goes
  // with the process.
  static std::string made;
  if (made.empty()) {
    made = dir.string();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
  }
  if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
  if (!platform::WindowExists() || TWWin::Screen().SetMode(width, height, 16) != TW_OK) return false;
  std::string error;
  if (!landbuild::Write((dir / "island.dat").string().c_str(), landbuild::MakeIsland(1), &error)) return false;
  TW3DSettings::SetMaxVRAM(64 << 20);
  TW3DRender::Initialised() = 1;
  if (TW3DRender::Start() != 1 || TW3DRender::Device() == nullptr) return false;
  TW3DLandscape::SetFileName((dir / "island.dat").string().c_str());
  if (TW3DLandscape::Load() != 1) return false;
  TW3DLandscape::PresetGroundLines();
  return true;
}

// The calling thread's minor page faults so far: each is a fresh page the
// system hands the thread and zeroes, memory a frame gave back and took again.
inline double ThreadMinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_minflt);
}

// The triangle batches the engine sent in one frame, kept for the direct
// OpenGL loop the engine is measured against.
struct Recorded {
  std::vector<std::vector<platform::d3d::TLVertex>> vertices;
  std::vector<std::vector<std::uint16_t>> indices;
  // Per batch, the device's render states as it drew the batch and the
  // texture reads each of its pixels made (empty: every batch depth-tested,
  // alpha-blended and read one texture, as the loop opens).
  std::vector<std::array<std::uint32_t, platform::d3d::kRenderStateCount>> renderStates;
  std::vector<int> textureReads;
  // Per batch, whether the device wrote its colour (empty: every batch) and
  // whether it added the vertices' specular colour (empty: none).
  std::vector<bool> colourWrites;
  std::vector<bool> specularAdds;
  // Per batch, which of the frame's sets of stage textures the device drew
  // it with (the sets in order of first use; empty: one texture throughout).
  std::vector<int> textureSets;
  std::vector<std::array<const void*, platform::d3d::kTexturedStages>> sets;
  // Per set, the texels of each of its stage textures as the device handed
  // them to GL (RGBA, with their sizes), copied when the set was first seen,
  // so the direct loop samples the same pictures the engine drew with.
  struct Texels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  std::vector<std::array<Texels, platform::d3d::kTexturedStages>> setTexels;
  // Per batch, each textured stage's stage states (its wrapping and filters).
  std::vector<std::array<std::array<std::uint32_t, platform::d3d::kStageStateCount>, platform::d3d::kTexturedStages>>
      stageStates;
};

// Keeps the device's current render states, texture reads and stage
// textures for the batch just recorded: the textures of the stages before
// the first disabled one.
inline void RecordDeviceStates(platform::d3d::Device& device, Recorded* record) {
  std::array<std::uint32_t, platform::d3d::kRenderStateCount> states{};
  for (int i = 0; i < platform::d3d::kRenderStateCount; ++i) device.GetRenderState(i, &states[static_cast<std::size_t>(i)]);
  int reads = 0;
  for (int stage = 0; stage < platform::d3d::kTexturedStages; ++stage) {
    std::uint32_t op = platform::d3d::TOP_DISABLE;
    device.GetTextureStageState(stage, platform::d3d::TSS_COLOROP, &op);
    if (op == platform::d3d::TOP_DISABLE) break;
    if (device.GetTexture(stage) != nullptr) ++reads;
  }
  record->renderStates.push_back(states);
  record->textureReads.push_back(reads);
  std::array<const void*, platform::d3d::kTexturedStages> set{};
  for (int stage = 0; stage < reads; ++stage) set[static_cast<std::size_t>(stage)] = device.GetTexture(stage);
  std::size_t index = 0;
  while (index < record->sets.size() && record->sets[index] != set) ++index;
  if (index == record->sets.size()) {
    record->sets.push_back(set);
    std::array<Recorded::Texels, platform::d3d::kTexturedStages> texels{};
    for (int stage = 0; stage < reads; ++stage) {
      platform::d3d::Texture* texture = device.GetTexture(stage);
      auto& t = texels[static_cast<std::size_t>(stage)];
      t.width = texture->Width();
      t.height = texture->Height();
      // Read through a lock: the unlock hands GL the same texels again.
      void* bits = nullptr;
      int pitch = 0;
      if (texture->Lock(&bits, &pitch) != platform::d3d::D3D_OK) continue;
      platform::d3d::ExpandToRgba(texture->Format(), static_cast<const std::uint8_t*>(bits), pitch, t.width, t.height,
                                  &t.rgba);
      texture->Unlock();
    }
    record->setTexels.push_back(std::move(texels));
  }
  record->textureSets.push_back(static_cast<int>(index));
  std::array<std::array<std::uint32_t, platform::d3d::kStageStateCount>, platform::d3d::kTexturedStages> stages{};
  for (int stage = 0; stage < platform::d3d::kTexturedStages; ++stage)
    for (int type = 0; type < platform::d3d::kStageStateCount; ++type)
      device.GetTextureStageState(stage, type, &stages[static_cast<std::size_t>(stage)][static_cast<std::size_t>(type)]);
  record->stageStates.push_back(stages);
}

// Keeps one draw the device was handed, with its states, in `record`: the
// draw observer's body for the benchmarks that replay a frame in the direct
// loop. Two-texture vertices keep their first 32 bytes.
inline void RecordDraw(Recorded* record, std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
                       const std::uint16_t* indices, std::uint32_t indexCount, bool writesColour,
                       bool addsSpecular) {
  const std::size_t stride = fvf == platform::d3d::kFvfTLVertex ? 32 : 40;
  std::vector<platform::d3d::TLVertex> copy(vertexCount);
  for (std::uint32_t i = 0; i < vertexCount; ++i)
    std::memcpy(&copy[i], static_cast<const unsigned char*>(vertices) + i * stride, sizeof(copy[i]));
  record->vertices.push_back(std::move(copy));
  record->indices.emplace_back(indices, indices + indexCount);
  RecordDeviceStates(*TW3DRender::Device(), record);
  record->colourWrites.push_back(writesColour);
  record->specularAdds.push_back(addsSpecular);
}

// Draws `record` `frames` times through the direct loop (clear, draw, read
// back) and adds the seconds taken to `*seconds`; false when the loop cannot
// open. One untimed frame comes first: the rasteriser builds its code for
// each state the frame uses on first sight, as it did for the engine's warm
// frames, and the loop makes a texture for each set of stage textures the
// frame switched to (of the recorded texels, where the record kept them, so
// both sides sample the same pictures through the same wrapping and
// filters). The renderer's caches are reset afterwards for the next engine frame.
// `threadSeconds`, when given, gains the calling thread's processor time in
// the timed frames; `processSeconds` the whole process's (the rasteriser's
// workers too).
inline bool TimeDirectLoop(const Recorded& record, int width, int height, int frames, double* seconds,
                           double* threadSeconds = nullptr, double* processSeconds = nullptr) {
  std::vector<std::uint16_t> texels(256 * 256, 0x7BEF);
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!platform::d3d::reference::Open(width, height, texels.data(), 256)) return false;
  // Each set's textures made before the frames, as the engine's were
  // uploaded before its timed frames: [set][stage] their numbers.
  std::vector<std::array<int, platform::d3d::kTexturedStages>> given;
  for (const auto& set : record.setTexels) {
    std::array<int, platform::d3d::kTexturedStages> numbers{};
    numbers.fill(-1);
    for (std::size_t stage = 0; stage < set.size(); ++stage)
      if (!set[stage].rgba.empty())
        numbers[stage] = platform::d3d::reference::AddTexture(set[stage].rgba.data(), set[stage].width, set[stage].height);
    given.push_back(numbers);
  }
  std::chrono::steady_clock::time_point start;
  timespec threadStart{}, processStart{};
  for (int i = -1; i < frames; ++i) {
    if (i == 0) {
      start = std::chrono::steady_clock::now();
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &threadStart);
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processStart);
    }
    platform::d3d::reference::Clear();
    for (std::size_t b = 0; b < record.indices.size(); ++b) {
      if (b < record.renderStates.size()) platform::d3d::reference::SetRasterStates(record.renderStates[b]);
      if (b < record.textureReads.size()) platform::d3d::reference::SetTextureReads(record.textureReads[b]);
      if (b < record.colourWrites.size()) platform::d3d::reference::SetColourWrites(record.colourWrites[b]);
      if (b < record.specularAdds.size()) platform::d3d::reference::SetSpecularAdd(record.specularAdds[b]);
      if (b < record.textureSets.size()) {
        const int set = record.textureSets[b];
        if (given.empty()) {
          platform::d3d::reference::UseTexture(set);
        } else if (b == 0 || set != record.textureSets[b - 1]) {
          for (int stage = 0; stage < platform::d3d::kTexturedStages; ++stage)
            platform::d3d::reference::BindTexture(stage, given[static_cast<std::size_t>(set)][static_cast<std::size_t>(stage)]);
        }
      }
      // The samplers set again only where a stage's states changed, as the
      // device does.
      if (b < record.stageStates.size() && (b == 0 || record.stageStates[b] != record.stageStates[b - 1]))
        for (int stage = 0; stage < platform::d3d::kTexturedStages; ++stage)
          platform::d3d::reference::SetSampler(stage, record.stageStates[b][static_cast<std::size_t>(stage)]);
      platform::d3d::reference::Draw(record.vertices[b].data(), static_cast<int>(record.vertices[b].size()),
                                     record.indices[b].data(), static_cast<int>(record.indices[b].size()));
    }
    platform::d3d::reference::ReadBack(pixels.data());
  }
  *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (processSeconds != nullptr) {
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    *processSeconds += static_cast<double>(end.tv_sec - processStart.tv_sec) +
                       static_cast<double>(end.tv_nsec - processStart.tv_nsec) * 1e-9;
  }
  if (threadSeconds != nullptr) {
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    *threadSeconds += static_cast<double>(end.tv_sec - threadStart.tv_sec) +
                      static_cast<double>(end.tv_nsec - threadStart.tv_nsec) * 1e-9;
  }
  platform::d3d::reference::Close();
  TW3DRender::ForgetModeCaches();
  TW3DRender::ResetDeviceStates();
  return true;
}

}  // namespace benchisland
