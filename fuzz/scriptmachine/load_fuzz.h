// Shared body of the script-machine loader fuzzers: any input is refused
// cleanly or loaded; what loads saves again to bytes that load to the same
// machine.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "scriptmachine/vm/twvm.h"

inline int FuzzLoad(const std::uint8_t* data, std::size_t size, bool state) {
  std::span<const std::uint8_t> bytes(data, size);
  TWVM vm;
  const std::int32_t result = state ? vm.RestoreStateBytes(bytes) : vm.LoadBinaryBytes(bytes);
  if (result != kVMOk) {
    if (vm.CodeSize() != 0 || vm.NumTasks() != 0 || !vm.Scripts().empty()) std::abort();  // half-loaded
    return 0;
  }
  const std::vector<std::uint8_t> saved = state ? vm.SaveStateBytes() : vm.SaveBinaryBytes();
  TWVM again;
  if ((state ? again.RestoreStateBytes(saved) : again.LoadBinaryBytes(saved)) != kVMOk) std::abort();
  if ((state ? again.SaveStateBytes() : again.SaveBinaryBytes()) != saved) std::abort();
  return 0;
}
