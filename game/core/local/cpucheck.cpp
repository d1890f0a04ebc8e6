/*
 * Describes the processor and the display drivers in one text report, and separately measures the
 * processor's clock rate. BuildReport reads the real machine and passes the result to
 * BuildReportFor, which works purely from the identity, count and displays it is given. The driver
 * text is collected first because each form of the report ends with it; the decoded vendor and
 * model are added only when CPUID exists and the chip is not an early Pentium.
 */
#include "game/core/local/cpucheck.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Without this define Probe returns a default identity and ProcessorMHz reports 0.
#define VELDMARK_HAS_CPUID 1
#endif

namespace {

// The position here is the vendor number used in kModels, so reordering the names would mismatch
// the models. Each name is exactly the 12 characters CPUID returns, padding spaces included.
constexpr const char* kVendors[7] = {"GenuineIntel", "AuthenticAMD", "UMC UMC UMC ", "CyrixInstead",
                                     "NexGenDriven", "CentaurHauls", "RiseRiseRise"};

// One row is a key of family, vendor position and model with its text. No row has vendor -1, the
// value Identify leaves for an unknown vendor.
struct ModelEntry {
  uint8_t family;
  int8_t vendor;
  uint8_t model;
  const char* text;
};

constexpr ModelEntry kModels[] = {
    {4, 0, 0, "Intel 486DX 25/33"}, {4, 0, 1, "Intel 486DX 50"}, {4, 0, 2, "Intel 486SX"},
    {4, 0, 3, "Intel 486DX2"}, {4, 0, 4, "Intel 486SL"}, {4, 0, 5, "Intel 486SX2"}, {4, 0, 7, "Intel 486DX2WB"},
    {4, 0, 8, "Intel 486DX4"}, {4, 0, 9, "Intel 486DX4WB"},
    {4, 1, 3, "AMD 486DX2"}, {4, 1, 7, "AMD 486DX2WB"}, {4, 1, 8, "AMD 486DX4"}, {4, 1, 9, "AMD 486DX4WB"},
    {4, 1, 14, "AMD 5x86"}, {4, 1, 15, "AMD 5x86WB"},
    {4, 2, 1, "UMC U5D (486)"}, {4, 2, 2, "UMC U5S (486)"},
    {4, 3, 4, "Cyrix MediaGX (GX/GXm)"}, {4, 3, 9, "Cyrix 5x86"},
    {5, 0, 0, "Intel P5 A-step"}, {5, 0, 1, "Intel P5"}, {5, 0, 2, "Intel P54C"}, {5, 0, 7, "Intel P54C"},
    {5, 0, 3, "Intel P24T Overdrive"}, {5, 0, 4, "Intel P55C"}, {5, 0, 8, "Intel P55C (0.25 Micrometer process)"},
    {5, 1, 0, "AMD SSA5 (PR75/PR90/PR100)"}, {5, 1, 1, "AMD 5k86 (PR120/PR133)"}, {5, 1, 2, "AMD 5k86 (PR166)"},
    {5, 1, 3, "AMD 5k86 (PR200)"}, {5, 1, 6, "AMD K6(0.30 Micrometer process)"},
    {5, 1, 7, "AMD K6(0.25 Micrometer process)"}, {5, 1, 8, "AMD K6/2"}, {5, 1, 9, "AMD K6-III"},
    {5, 1, 13, "AMD K6-2+ or K6-III+  (0.18 Micrometer process)"},
    {5, 3, 0, "Cyrix 686MX"}, {5, 3, 2, "Cyrix 686"}, {5, 3, 5, "VIA Cyrix III"},
    {5, 4, 0, "NexGen Nx586/Nx586FPU (only later ones)"},
    {5, 5, 4, "Centaur/IDT C6"}, {5, 5, 8, "Centaur/IDT C2"}, {5, 5, 9, "Centaur/IDT C3"},
    {5, 6, 0, "RISE mP6 (0.25 Micrometer process)"}, {5, 6, 2, "RISE mP6 (0.18 Micrometer process)"},
    {6, 0, 0, "Intel P6 A-Step"}, {6, 0, 1, "Intel P6"}, {6, 0, 3, "Intel P2 (0.28 Micrometer process)"},
    {6, 0, 5, "Intel P2 (0.25 Micrometer process)"}, {6, 0, 6, "Intel P2 with on-die L2 cache"},
    {6, 0, 7, "Intel P3 (0.25 Micrometer process)"},
    {6, 0, 8, "Intel P3 (0.18 Micrometer process) with 256 K on-die L2 cache"},
    {6, 0, 10, "Intel P3 (0.18 Micrometer process) with 1/2 Meg on-die L2 cache"},
    {6, 1, 1, "AMD K7 (0.25 Micrometer process)"}, {6, 1, 2, "AMD K7 (0.18 Micrometer process)"},
    {6, 1, 3, "AMD K7 (0.18 Micrometer process) with 64 K on-die L2 cache"},
    {6, 1, 4, "AMD K7 (0.18 Micrometer process) with 256 K on-die L2 cache"},
};

// Indexed by the two type bits of the signature (bits 12 and 13), hence exactly four entries.
constexpr const char* kKinds[4] = {"Primary Processor", "Overdrive Processor", "Secondary Processor",
                                   "Wierd - this bitstring (11b) is reserved."};

void Append(char* buffer, std::size_t capacity, const std::string& text) {
  const std::size_t used = std::strlen(buffer);
  // The capacity counts the closing zero, so a full buffer is left as it is. With room for 10 and
  // 7 used, two more characters fit and the rest is cut.
  if (used + 1 >= capacity) return;
  std::snprintf(buffer + used, capacity - used, "%s", text.c_str());
}

// A new buffer of `capacity` bytes holding the text, cut to fit.
char* NewText(const std::string& text, std::size_t capacity) {
  // The caller owns the buffer and must free it with delete[]. The capacity must be at least 1, as
  // one byte is kept for the closing zero.
  char* buffer = new char[capacity];
  const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return buffer;
}

}  // namespace

// Never returns null: a family from 4 to 6 without a matching row gives an empty string. The texts
// are literals, so nobody frees them.
const char* CPUModelText(uint32_t family, int32_t vendorIndex, uint32_t model) {
  if (family == 15) return "Intel P4 or some variant";
  if (family < 4 || family > 6) return "Unknown processor type";
  for (const ModelEntry& entry : kModels)
    if (entry.family == family && entry.vendor == vendorIndex && entry.model == model) return entry.text;
  return "";
}

// The trailing parentheses zero the buffers, so both read as empty strings until Identify runs.
// The sizes 200 and 100 must match the limits Identify passes to snprintf.
CPUCheck::CPUCheck() : model_(new char[200]()), kind_(new char[100]()) {}

CPUCheck::~CPUCheck() {
  delete[] model_;
  delete[] kind_;
  delete[] report_;
}

CPUIdentity CPUCheck::Probe() {
  CPUIdentity identity;
#ifdef VELDMARK_HAS_CPUID
  unsigned int a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d) != 0) {
    identity.hasCpuid = true;
    // CPUID spreads the vendor name over EBX, EDX and ECX in that order, for example "Genu",
    // "ineI", "ntel".
    std::memcpy(identity.vendor, &b, 4);
    std::memcpy(identity.vendor + 4, &d, 4);
    std::memcpy(identity.vendor + 8, &c, 4);
    // Here a still holds the highest basic leaf from the first call; the second call overwrites it
    // with the signature.
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d) != 0) identity.signature = a;
  }
#endif
  return identity;
}

void CPUCheck::Identify(const CPUIdentity& identity) {
  // Keeps stepping, model, family and type, 14 bits in all; the higher bits are dropped.
  signature = static_cast<int32_t>(identity.signature & 0x3FFF);
  std::memcpy(vendor, identity.vendor, 12);
  // The 12 copied bytes carry no terminator, and the comparison and the report both read this as a
  // string.
  vendor[12] = 0;
  vendorIndex = -1;
  for (int32_t i = 0; i < 7; ++i)
    if (std::strncmp(vendor, kVendors[i], 12) == 0) vendorIndex = i;
  std::snprintf(kind_, 100, "%s", kKinds[(identity.signature >> 12) & 3]);
  // A signature of 0x683 gives family 6, model 8 and, in the report, stepping 3.
  const uint32_t family = (identity.signature >> 8) & 0xF;
  const uint32_t model = (identity.signature >> 4) & 0xF;
  std::snprintf(model_, 200, "%s", CPUModelText(family, vendorIndex, model));
}

void CPUCheck::CollectDriverText(const std::vector<DisplayDriverName>& displays) {
  // Starts afresh, so a second report does not repeat the drivers of the first.
  driverText_[0] = 0;
  Append(driverText_, sizeof(driverText_), "\nDirectDraw says:\n");
  if (displays.empty()) {
    Append(driverText_, sizeof(driverText_), "That we could not enumerate the devices (strange!).");
    return;
  }
  char line[512];
  for (const DisplayDriverName& display : displays) {
    // Our displays have no driver identifier: its numbers read as 0.
    std::snprintf(line, sizeof(line), "Driver desc:%s, Driver name:%s\n", display.description.c_str(),
                  display.driver.c_str());
    Append(driverText_, sizeof(driverText_), line);
    std::snprintf(line, sizeof(line), "Driver info:Product:0x%u, Version:0x%u, SubVersion:0x%u, Build:0x%u\n", 0u, 0u,
                  0u, 0u);
    Append(driverText_, sizeof(driverText_), line);
    std::snprintf(line, sizeof(line),
                  "Driver Vendor ID:0x%X, Driver device ID:0x%X\nDriver SubSysID:0x%X ,Driver Revision:0x%X\n", 0u,
                  0u, 0u, 0u);
    Append(driverText_, sizeof(driverText_), line);
    std::snprintf(line, sizeof(line), "Driver Windows Hardware Quality Lab Level:%u\n", 0u);
    Append(driverText_, sizeof(driverText_), line);
  }
}

void CPUCheck::BuildReport(const std::vector<DisplayDriverName>& displays) {
  // hardware_concurrency may return 0 when the count is unknown; the report then says 1.
  const unsigned int count = std::thread::hardware_concurrency();
  BuildReportFor(Probe(), count != 0 ? static_cast<int32_t>(count) : 1, displays);
}

void CPUCheck::BuildReportFor(const CPUIdentity& identity, int32_t processorCount,
                              const std::vector<DisplayDriverName>& displays) {
  // Frees the previous report, so a pointer to it must not be used after a rebuild.
  delete[] report_;
  report_ = nullptr;
  CollectDriverText(displays);
  if (!identity.hasCpuid) {
    report_ = NewText(std::string("CPUID Is not present on this PC. (Either its a poor Intel clone, or a "
                                  "pre-pentium chip).\n") + driverText_,
                      1000);
    return;
  }
  // The first Pentium steppings (family 5, model 0). Testing only the bits
  // 8 and 10 would also catch every family 7, 13 and 15 processor.
  if ((identity.signature & 0xFF0) == 0x500) {
    report_ = NewText(std::string("Processor is an Early Pentium\n") + driverText_, 1000);
    return;
  }
  // Must come before the text below, which reads the vendor and model_ it fills.
  Identify(identity);
  char head[512];
  std::snprintf(head, sizeof(head),
                "Number of processors:%d\nProcessor Manufacturer:%s\nProcessor Model:%s\nProcessor Stepping:%x\n",
                processorCount, vendor, model_, static_cast<unsigned>(identity.signature & 0xF));
  report_ = NewText(std::string(head) + driverText_, 4000);
}

// Blocks the calling thread for about 100 ms while it counts.
int32_t ProcessorMHz() {
#ifdef VELDMARK_HAS_CPUID
  const uint64_t counter0 = __rdtsc();
  const uint32_t tick0 = platform::GetTickCount();
  platform::Sleep(100);
  const uint64_t counter1 = __rdtsc();
  const uint32_t tick1 = platform::GetTickCount();
  // Uses the measured time, since a sleep can overrun. The unsigned difference stays right when
  // the tick count wraps past zero.
  const uint32_t ms = tick1 - tick0;
  // Counts per millisecond divided by 1000 are MHz: 300,000,000 counts in 100 ms give 3000. A zero
  // interval yields 0 instead of a division by zero.
  const int32_t mhz = ms != 0 ? static_cast<int32_t>((counter1 - counter0) / ms / 1000) : 0;
#else
  const int32_t mhz = 0;
#endif
  DebugPrintf("CPU SPEED %d\n", mhz);
  return mhz;
}
