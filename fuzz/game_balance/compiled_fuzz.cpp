// The compiled balance file "scripts\info.dat" over arbitrary bytes, with no
// sources beside it. The first byte chooses the shape: the input as the
// whole file (the segmented container itself), or the input tiled into an
// "Info" segment of the one size the tables take. A file of the right shape
// fills every record from its bytes, exactly and without a rebuild; any
// other is refused and the tables still get a record for every magic type.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "game/core/gameheap.h"
#include "game/core/infotables.h"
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
  if (!segment.empty()) {
    Require(!result.rebuilt && result.Ok());
    Require(DumpInfoRecords() == segment);
  }
  return 0;
}
