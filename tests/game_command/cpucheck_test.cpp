// The processor report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/local/cpucheck.h"

namespace {

// These tests feed CPUCheck made-up processor identities and compare its model, vendor index, kind
// and report text with fixed expectations. Identity builds the input: a present CPUID, a signature
// and a vendor name. BuildReportFor has to run before the results are read, and every case uses a
// new CPUCheck so that nothing carries over. The last test calls BuildReport on the real host
// instead.
CPUIdentity Identity(const char* vendor, uint32_t signature) {
  CPUIdentity id;
  id.hasCpuid = true;
  id.signature = signature;
  // Exactly 12 bytes are copied, with no terminator, so a shorter literal would be read past its
  // end. That is why the UMC name below keeps its trailing space.
  std::memcpy(id.vendor, vendor, 12);
  return id;
}

}  // namespace

TEST(CPUCheck, FamilyFifteenIsAPentiumFourWhateverTheVendor) {
  for (const char* vendor : {"GenuineIntel", "AuthenticAMD", "CentaurHauls", "SomethingNew"}) {
    CPUCheck check;
    // In 0xF43 the low digit is the stepping, 3, the next the model, 4, and the third the family,
    // 15.
    check.BuildReportFor(Identity(vendor, 0xF43), 2);
    EXPECT_STREQ(check.Model(), "Intel P4 or some variant") << vendor;
    const std::string report = check.Report();
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(report.rfind("Number of processors:2\nProcessor Manufacturer:", 0), 0u) << report;
    EXPECT_NE(report.find("Processor Stepping:3\n"), std::string::npos);
    EXPECT_NE(report.find("\nDirectDraw says:\n"), std::string::npos);
  }
}

TEST(CPUCheck, WithoutCpuidTheShortReportHasOnlyTheDriverText) {
  CPUCheck check;
  CPUIdentity none;
  check.BuildReportFor(none, 4);
  const std::string report = check.Report();
  const std::string head =
      "CPUID Is not present on this PC. (Either its a poor Intel clone, or a pre-pentium chip).\n\nDirectDraw says:\n";
  EXPECT_EQ(report.rfind(head, 0), 0u) << report;
  EXPECT_EQ(report.find("Number of processors"), std::string::npos);
  EXPECT_LT(report.size(), 1000u);
}

TEST(CPUCheck, ModelTableAndVendors) {
  struct Case {
    const char* vendor;
    uint32_t signature;
    int32_t index;
    const char* model;
  } cases[] = {
      {"GenuineIntel", 0x683, 0, "Intel P3 (0.18 Micrometer process) with 256 K on-die L2 cache"},
      {"AuthenticAMD", 0x622, 1, "AMD K7 (0.18 Micrometer process)"},
      {"UMC UMC UMC ", 0x411, 2, "UMC U5D (486)"},
      {"CentaurHauls", 0x594, 5, "Centaur/IDT C3"},
      {"RiseRiseRise", 0x520, 6, "RISE mP6 (0.18 Micrometer process)"},
      {"GenuineIntel", 0x6B1, 0, ""},                      // not listed: empty
      {"GenuineIntel", 0x3A1, 0, "Unknown processor type"},  // family 3
  };
  for (const Case& c : cases) {
    CPUCheck check;
    check.BuildReportFor(Identity(c.vendor, c.signature), 1);
    EXPECT_EQ(check.vendorIndex, c.index) << c.signature;
    EXPECT_STREQ(check.Model(), c.model) << c.signature;
    EXPECT_EQ(check.signature, static_cast<int32_t>(c.signature & 0x3FFF));
  }
  CPUCheck kind;
  // 0x3683 has both type bits, 12 and 13, set on top of signature 0x683.
  kind.BuildReportFor(Identity("GenuineIntel", 0x3683), 1);
  EXPECT_STREQ(kind.Kind(), "Wierd - this bitstring (11b) is reserved.");
}

TEST(CPUCheck, FirstPentiumsGetTheEarlyReport) {
  CPUCheck check;
  check.BuildReportFor(Identity("GenuineIntel", 0x501), 1);
  EXPECT_EQ(std::string(check.Report()).rfind("Processor is an Early Pentium\n", 0), 0u);
}

TEST(CPUCheck, ThisMachineGivesAFullReport) {
  CPUCheck check;
  check.BuildReport();
  EXPECT_EQ(std::string(check.Report()).rfind("Number of processors:", 0), 0u);
}
