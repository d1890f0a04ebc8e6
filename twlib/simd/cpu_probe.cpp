/*
 * Reduces the CPUID version and feature words to one class value and stores it for the path
 * set-up. The classification works on plain arguments and touches no hardware, so it can be run
 * for any family and feature mix. The AVX2 probe stands apart and does not affect the class.
 */
#include "twlib/simd/cpu_probe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define TW_HAVE_CPUID 1
#else
#define TW_HAVE_CPUID 0
#endif

uint32_t TWCPUClass = 0;

uint32_t TWClassifyCPU(bool hasCpuid, uint32_t family, uint32_t features, bool sseRuns) {
  if (!hasCpuid) return TW_CPU_CLASS_OTHER;
  const bool mmx = (features & TW_CPU_FEATURE_MMX) != 0;
  const bool fxsave = (features & TW_CPU_FEATURE_FXSAVE) != 0;
  const bool sse = (features & TW_CPU_FEATURE_SSE) != 0;
  const bool sse2 = (features & TW_CPU_FEATURE_SSE2) != 0;
  switch (family) {
    case 5:
      return mmx ? TW_CPU_CLASS_P5_MMX : TW_CPU_CLASS_P5;
    case 6: {
      // Each feature found replaces the class of the one before it.
      uint32_t cls = TW_CPU_CLASS_P6;
      if (mmx) cls = TW_CPU_CLASS_P6_MMX;
      if (fxsave) cls = TW_CPU_CLASS_P6_FXSAVE;
      // With MMX, FXSAVE and SSE all present, cls steps through 4, 16 and 32 to 128, or to 64 when
      // sseRuns is false.
      if (sse) cls = sseRuns ? TW_CPU_CLASS_P6_SSE : TW_CPU_CLASS_P6_SSE_OFF;
      return cls;
    }
    case 15:
      if (!sse2) return TW_CPU_CLASS_OTHER;
      return sseRuns ? TW_CPU_CLASS_P15_SSE2 : TW_CPU_CLASS_P15_SSE_OFF;
    default:
      return TW_CPU_CLASS_OTHER;
  }
}

bool TWTestSSE() {
#if defined(__x86_64__)
  return true;
#else
  return false;
#endif
}

bool TWProbeAVX2() {
#if TW_HAVE_CPUID && defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  constexpr unsigned kOsxsave = 1u << 27, kAvx = 1u << 28;
  // OSXSAVE has to be confirmed before the XGETBV below, which raises an invalid-opcode fault
  // where the system has not enabled it.
  if ((ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return false;
  // The system must save the SSE and AVX register state (XCR0 bits 1, 2).
  unsigned lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6u) != 6u) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & (1u << 5)) != 0;
#else
  return false;
#endif
}

void TWProbeCPU() {
  bool hasCpuid = false;
  uint32_t family = 0;
  uint32_t features = 0;
#if TW_HAVE_CPUID
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid checks that CPUID exists and supports function 1.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    hasCpuid = true;
    // The extended family field is not added: an eax of 0x00800F11 gives 15.
    family = (eax >> 8) & 0xF;
    features = edx;
  }
#endif
  // No class value is 0, so TWSetUpCPUPaths will not probe again after this.
  TWCPUClass = TWClassifyCPU(hasCpuid, family, features, hasCpuid && TWTestSSE());
}
