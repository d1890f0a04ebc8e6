// The texture-pack and compressed-image parsers over arbitrary bytes: the
// input is read as a compressed-image blob, as an "INFO" index, as an entry
// payload and as a whole segmented pack file. Whatever is accepted must lie
// inside the bytes given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/memory_file.h"
#include "tw3dlib/texture/pack_format.h"
#include "twfile/tw_file.h"

namespace {

using Memory = fuzzsupport::MemoryFile;
constexpr auto Read = fuzzsupport::MemoryRead;
constexpr auto Write = fuzzsupport::MemoryWrite;
constexpr auto Seek = fuzzsupport::MemorySeek;

void CheckBlob(const std::uint8_t* data, std::uint32_t size) {
  TW3DBlobInfo info;
  std::string error;
  if (!TW3DParseBlob(data, size, &info, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (128u + static_cast<std::uint64_t>(info.dataLength) > size) std::abort();
}

void CheckEntry(const std::uint8_t* data, std::uint32_t size, std::uint32_t id) {
  TW3DPackEntry entry;
  std::string error;
  if (!TW3DParsePackEntry(data, size, id, &entry, &error)) return;
  if (entry.data < data || entry.data + entry.dataLength > data + size) std::abort();
  if (entry.kind == 0 && entry.dataLength != static_cast<std::uint32_t>(entry.rawWidth * entry.rawWidth * 2))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 22)) return 0;
  const auto length = static_cast<std::uint32_t>(size);
  CheckBlob(data, length);
  TW3DPackIndex index;
  std::string error;
  if (TW3DParsePackIndex(data, length, &index, &error) && 4 + 8ull * index.count > length) std::abort();
  CheckEntry(data, length,
             length >= 8 ? data[4] | data[5] << 8 | data[6] << 16 | static_cast<std::uint32_t>(data[7]) << 24 : 0);

  // As a pack file: the index, then every entry it names.
  Memory memory{data, length, 0};
  TWFile file;
  file.SetName(".");
  file.SetWriteFunction(Read, Write, Seek, &memory);
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) return 0;
  TWFileSegmentInfo info;
  if (file.GetSegment("INFO", &info, 1) == TW_OK &&
      TW3DParsePackIndex(static_cast<const std::uint8_t*>(info.Data), info.Size, &index, &error)) {
    for (std::uint32_t i = 0; i < index.count; ++i)
      for (bool low : {false, true}) {
        TWFileSegmentInfo segment;
        if (file.GetSegment(TW3DPackSegmentName(index.id[i], low).c_str(), &segment, 1) != TW_OK) continue;
        CheckEntry(static_cast<const std::uint8_t*>(segment.Data), segment.Size, index.id[i]);
      }
  }
  file.Close();
  return 0;
}
