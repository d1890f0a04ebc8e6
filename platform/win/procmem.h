// The process's own memory use (the working-set query of the memory marks)
// and the heap's policy for memory it frees.
//
// Contract: any thread; local-only, never game state.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of the process resident in memory now; 0 when it cannot be read.
std::uint64_t ProcessWorkingSetBytes();

// Makes the heap keep up to 16 MB it frees at its top, and serve blocks of up
// to 4 MB itself, instead of handing them back to the system at once. The
// OpenGL driver allocates and frees its working memory on every draw (the
// shaded vertices, the bins of a frame): memory handed back comes back on the
// next frame as fresh pages, each faulted in and zeroed by the system, on the
// drawing thread. Harmless where the heap has no such settings.
void KeepFreedHeapMemory();

}  // namespace platform
