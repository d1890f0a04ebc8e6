// Version records of the modules, and module checksums.
//
// Contract: any thread. A TWVersion registers its module's record in a
// process-wide list at construction and drops it at destruction (modules
// keep one static TWVersion). The record block is an in-memory layout of
// fixed zero-padded texts, never a file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 400 bytes of zero-padded texts.
struct TWVersionBlock {
  char OpenMarker[9];   // "YyHhTtMm"
  char Build[10];       // "RELEASE"
  char Module[32];      // module name
  char Version[19];     // major version, e.g. "5"
  char Revision[19];    // e.g. "$Revision: 86 $": the number is the minor version
  char Author[42];
  char Date[40];
  char Free1[40];
  char Free2[100];
  char Free3[60];
  char Free4[20];
  char CloseMarker[9];  // "YyHhTtMM"
};
static_assert(sizeof(TWVersionBlock) == 400);

// A registered record, read from its block.
struct TWVersionInfo {
  std::string Module;
  std::string Build;
  std::string Version;
  std::string Revision;
  std::string Date;
  int Major = 0;  // the number in Version
  int Minor = 0;  // the number in Revision
};

class TWVersion {
 public:
  // A block whose markers are wrong is not registered.
  explicit TWVersion(const TWVersionBlock* block);
  ~TWVersion();
  TWVersion(const TWVersion&) = delete;
  TWVersion& operator=(const TWVersion&) = delete;

  bool Registered() const { return Block != nullptr; }

  // The registered record of a module (first registered wins); false when none.
  static bool Find(const char* module, TWVersionInfo* info);
  static std::vector<TWVersionInfo> List();

  // CRC-32 (the zlib / IEEE 802.3 polynomial, initial value 0) of a byte range.
  static std::uint32_t ModuleChecksum(const void* data, std::size_t size);
  // CRC-32 of the running program's file, computed once; 0 when it cannot be read.
  static std::uint32_t ModuleChecksum();

 private:
  const TWVersionBlock* Block = nullptr;
};
