// CPUCheck: the processor and display-driver report of the configuration
// run, and the processor clock measure that picks the default detail level.
// Contract: main thread. Local-only: the report and the clock rate describe
// this machine and never feed game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the report is built from; filled from this processor by
// CPUCheck::Probe, or by a test.
struct CPUIdentity {
  bool hasCpuid = false;    // the flags register's identification bit can be toggled
  uint32_t signature = 0;   // CPUID leaf 1, EAX
  char vendor[13] = {};     // CPUID leaf 0: b, d, c
};

// One display driver as the report names it; the configuration run lists
// them from the display layer (platform::ddraw::EnumerateDisplays), so that
// this check itself needs no display.
struct DisplayDriverName {
  std::string description;
  std::string driver;
};

class CPUCheck {
 public:
  CPUCheck();
  virtual ~CPUCheck();
  CPUCheck(const CPUCheck&) = delete;
  CPUCheck& operator=(const CPUCheck&) = delete;

  static CPUIdentity Probe();

  // Builds the report for this processor and the given display drivers.
  void BuildReport(const std::vector<DisplayDriverName>& displays = {});
  // Builds the report for the given identity, processor count and drivers.
  void BuildReportFor(const CPUIdentity& identity, int32_t processorCount,
                      const std::vector<DisplayDriverName>& displays = {});
  const char* Report() const { return report_ != nullptr ? report_ : ""; }
  const char* Model() const { return model_; }
  const char* Kind() const { return kind_; }

  int32_t signature = 0;  // low 14 bits of the processor signature
  char vendor[13] = {};
  int32_t vendorIndex = -1;  // 0 Intel .. 6 Rise; -1 unknown

 private:
  void Identify(const CPUIdentity& identity);
  void CollectDriverText(const std::vector<DisplayDriverName>& displays);

  char* model_ = nullptr;   // 200 bytes
  char* kind_ = nullptr;    // 100 bytes
  char* report_ = nullptr;  // 4000 bytes (1000 for the short reports)
  char driverText_[2048] = {};
};

// The processor model text for a family, vendor index and model ("" for a
// combination not listed).
const char* CPUModelText(uint32_t family, int32_t vendorIndex, uint32_t model);
// Clock rate in MHz: time-stamp counter over a 100 ms sleep.
int32_t ProcessorMHz();
