// The compiled-script loader over arbitrary bytes.
#include "fuzz/scriptmachine/load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return FuzzLoad(data, size, false); }
