/*
 * Keeps a process-wide, mutex-guarded list of module records and computes CRC-32 checksums.
 * Constructing a TWVersion checks the block's two markers, copies its texts into strings and
 * appends them with the block's address as key; the destructor removes the entry by that address.
 * Lookups hand out copies, so a result stays usable after its record is dropped. The checksum
 * functions use neither the list nor its lock.
 */
#include "platform/twlog/tw_version.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/win/module.h"

namespace {

constexpr char kOpenMarker[] = "YyHhTtMm";
constexpr char kCloseMarker[] = "YyHhTtMM";

struct Entry {
  const TWVersionBlock* key;
  TWVersionInfo info;
};

// Never destroyed: module records are dropped by static destructors in any order.
std::mutex& ListLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::vector<Entry>& Entries() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}

// A field's text up to its first zero, never beyond the field.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The first decimal number in a text (0 when none).
int FirstNumber(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      long value = 0;
      // Digits are no longer taken once value reaches 100000000, so it stays at or below 999999999
      // and fits an int: "$Revision: 86 $" gives 86, "1234567890" gives 123456789.
      for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i) {
        value = value * 10 + (text[i] - '0');
      }
      return static_cast<int>(value);
    }
  }
  return 0;
}

std::uint32_t Crc(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const Bytef*>(data);
  uLong value = crc;
  while (size > 0) {
    // zlib takes the length as a uInt, so a larger range goes in pieces of at most 1 GiB, each
    // continuing the CRC of the one before.
    const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    value = crc32(value, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t ChecksumOfFile(const std::string& path) {
  if (path.empty()) return 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::uint32_t crc = Crc(0, nullptr, 0);
  unsigned char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    if (n == 0) break;
    crc = Crc(crc, buffer, n);
  }
  // fread returns 0 at the end of the file and on a read error alike; ferror separates them, so a
  // half-read file gives 0 and not the CRC of its beginning.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? 0 : crc;
}

}  // namespace

TWVersion::TWVersion(const TWVersionBlock* block) {
  if (block == nullptr || Field(block->OpenMarker) != kOpenMarker || Field(block->CloseMarker) != kCloseMarker) {
    return;
  }
  TWVersionInfo info;
  info.Module = Field(block->Module);
  info.Build = Field(block->Build);
  info.Version = Field(block->Version);
  info.Revision = Field(block->Revision);
  info.Date = Field(block->Date);
  info.Major = FirstNumber(info.Version);
  info.Minor = FirstNumber(info.Revision);
  std::lock_guard<std::mutex> lock(ListLock());
  Entries().push_back(Entry{block, std::move(info)});
  // Set only after the entry is in the list: for a rejected block it stays null, and the
  // destructor then has nothing to remove.
  Block = block;
}

TWVersion::~TWVersion() {
  if (Block == nullptr) return;
  std::lock_guard<std::mutex> lock(ListLock());
  auto& entries = Entries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // Two objects built on the same block add two entries, so each destructor takes out just one.
    if (it->key == Block) {
      entries.erase(it);
      break;
    }
  }
}

bool TWVersion::Find(const char* module, TWVersionInfo* info) {
  if (module == nullptr) return false;
  std::lock_guard<std::mutex> lock(ListLock());
  for (const Entry& entry : Entries()) {
    if (entry.info.Module == module) {
      if (info != nullptr) *info = entry.info;
      return true;
    }
  }
  return false;
}

std::vector<TWVersionInfo> TWVersion::List() {
  std::lock_guard<std::mutex> lock(ListLock());
  std::vector<TWVersionInfo> list;
  for (const Entry& entry : Entries()) list.push_back(entry.info);
  return list;
}

std::uint32_t TWVersion::ModuleChecksum(const void* data, std::size_t size) {
  if (data == nullptr) return 0;
  return Crc(Crc(0, nullptr, 0), data, size);
}

std::uint32_t TWVersion::ModuleChecksum() {
  // The first call reads the whole file while concurrent callers wait; a 0 from a failed read is
  // kept too.
  static const std::uint32_t checksum = ChecksumOfFile(platform::ExecutablePath());
  return checksum;
}
