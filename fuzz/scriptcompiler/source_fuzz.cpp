// The scanner and parser over arbitrary source text. Whatever compiles
// without errors must also make an image that the machine loads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scriptmachine/compiler/script_compiler.h"
#include "scriptmachine/vm/twvm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TWVM vm;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ScriptCompileText(vm, "fuzz.txt", text, nullptr) == 0) {
    TWVM loaded;
    if (loaded.LoadBinaryBytes(vm.SaveBinaryBytes()) != kVMOk) std::abort();
  }
  return 0;
}
