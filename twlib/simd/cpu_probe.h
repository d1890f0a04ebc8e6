// Processor classification for choosing the engine's instruction-set paths.
//
// Contract: TWProbeCPU runs on the main thread during the 3-D engine's start
// (through TWSetUpCPUPaths); TWCPUClass is written only there and read
// afterwards. The class picks drawing paths (local-only) and, through
// TWSetUpCPUPaths, whether the main thread flushes denormals to zero, which
// does reach game state. TWFloatToInt answers alike on every path.
#pragma once

#include <cstdint>

// 0 until TWProbeCPU has run, then exactly one of the TW_CPU_CLASS_* values.
extern uint32_t TWCPUClass;

enum : uint32_t {
  TW_CPU_CLASS_OTHER = 1,         // no CPUID, another family, or family 15 without SSE2
  TW_CPU_CLASS_P5 = 2,            // family 5 without MMX
  TW_CPU_CLASS_P6 = 4,            // family 6 without MMX
  TW_CPU_CLASS_P5_MMX = 8,        // family 5 with MMX
  TW_CPU_CLASS_P6_MMX = 16,       // family 6 with MMX, without FXSAVE
  TW_CPU_CLASS_P6_FXSAVE = 32,    // family 6 with MMX and FXSAVE, without SSE
  TW_CPU_CLASS_P6_SSE_OFF = 64,   // family 6 with SSE that the system does not let run
  TW_CPU_CLASS_P6_SSE = 128,      // family 6 with working SSE
  TW_CPU_CLASS_P15_SSE_OFF = 256, // family 15 with SSE2 whose SSE does not run
  TW_CPU_CLASS_P15_SSE2 = 512,    // family 15 with working SSE and SSE2
};

// CPUID function 1 feature bits (EDX) that the classification reads.
enum : uint32_t {
  TW_CPU_FEATURE_MMX = 1u << 23,
  TW_CPU_FEATURE_FXSAVE = 1u << 24,
  TW_CPU_FEATURE_SSE = 1u << 25,
  TW_CPU_FEATURE_SSE2 = 1u << 26,
};

// Classifies this processor and stores the result in TWCPUClass.
void TWProbeCPU();

// True when an SSE instruction runs. On x86-64 the architecture requires
// SSE and every system saves its state, so this is true there; on other
// processors it is false. It installs no signal handler.
bool TWTestSSE();

// True when the processor has AVX2 and the system saves the 256-bit
// registers across switches (CPUID 1 OSXSAVE and AVX, XCR0 bits 1 and 2,
// CPUID 7 AVX2); false off x86-64. Reads the processor every call: callers
// keep the answer.
bool TWProbeAVX2();

// The classification itself, apart from the hardware: `hasCpuid` false gives
// TW_CPU_CLASS_OTHER; `family` is bits 8..11 of the CPUID version word,
// `features` the CPUID function 1 feature word, `sseRuns` the TWTestSSE answer.
uint32_t TWClassifyCPU(bool hasCpuid, uint32_t family, uint32_t features, bool sseRuns);
