// The compiled balance file "scripts\info.dat" over arbitrary bytes, with no
// sources beside it. The first byte chooses the shape: the input as the
// whole file (the segmented container itself), or the input tiled into an
// "Info" segment of the one size the tables take. A file of the right shape
// fills every record without a rebuild, the same way each time it is
// loaded; any other is refused (the sources are then compiled, here from
// nothing, and the file is kept). Any fault shows under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/balance/infotables.h"
#include "twfile/tw_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool WriteInfo(const std::string& path, const std::vector<std::uint8_t>& segment) {
  TWFile file;
  if (file.SetName(path.c_str()) != TW_OK || file.Open(TW_FILE_NEW) != TW_OK) return false;
  TWFileSegmentInfo info;
  std::strcpy(info.Name, kInfoSegmentName);
  info.Data = const_cast<std::uint8_t*>(segment.data());
  info.Size = static_cast<std::uint32_t>(segment.size());
  const bool ok = file.WriteSegment(&info) == TW_OK;
  return file.Close() == TW_OK && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("balance");
  static const bool ready = [] {
    std::filesystem::create_directories(dir.Folder() / "scripts");
    return CreateGameHeap();
  }();
  Require(ready);
  if (size < 1 || size > (1u << 20)) return 0;
  const std::string path = (dir.Folder() / "scripts" / "info.dat").string();
  std::filesystem::remove(dir.Folder() / "scripts" / "info.tmp");
  std::vector<std::uint8_t> segment;
  if (data[0] & 1) {
    dir.Write("scripts/info.dat", data + 1, size - 1);
  } else {
    segment.resize(kInfoSegmentBytes);
    for (std::size_t i = 0; i < segment.size(); ++i) segment[i] = size > 1 ? data[1 + i % (size - 1)] : 0;
    Require(WriteInfo(path, segment));
  }
  ResetInfoTables();
  const InfoTablesResult result = LoadInfoTablesFrom(dir.Folder().string(), nullptr, false);
  if (segment.empty()) {
    // Refused or not, a compilation from nothing never replaces the file.
    std::ifstream in(path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Require(kept == std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    Require(!result.rebuilt && result.Ok());
    // Every record is filled (the magic records then take the links their
    // spell seeds give them), and the same file gives the same tables again:
    // every machine loads what every other does.
    const std::vector<std::uint8_t> first = DumpInfoRecords();
    Require(first.size() == segment.size());
    ResetInfoTables();
    Require(!LoadInfoTablesFrom(dir.Folder().string(), nullptr, false).rebuilt);
    Require(DumpInfoRecords() == first);
  }
  return 0;
}
