// The mesh module's private state, shared by its source files only.
#pragma once

#include <cstdint>

struct TW3DMesh;

namespace tw3dmesh {

struct ModuleState {
  bool open = false;
  int loaded = 0;               // meshes created and not yet finally released
  TW3DMesh** table = nullptr;   // the pack's meshes (an engine block), null without a pack
  int tableCount = 0;
  void* scratch = nullptr;      // projection scratch of the ground-stamp and shadow passes
  std::uint32_t scratchBytes = 0;
};

ModuleState& State();

}  // namespace tw3dmesh
