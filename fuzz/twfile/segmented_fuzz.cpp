// The segmented file over arbitrary bytes, read both from memory (custom
// functions) and from a real file, walked segment by segment and by name;
// then the same file is opened for appending, a segment is added, and the
// file is read again. Whatever a read hands back must be whole (its size is
// the directory's), a failed open must leave the file closed, and an
// appended segment must read back as written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/memory_file.h"
#include "fuzz/support/scratch_dir.h"
#include "twfile/tw_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Walks the file from its first segment, then reads every segment met by
// name and by piecewise reads.
void Walk(TWFile& file, std::uint64_t length) {
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) {
    TWFileSegmentInfo info;
    if (file.GetNextSegment(&info, 1) != TW_OK) break;
    Require(info.Data != nullptr);
    Require(static_cast<std::uint64_t>(info.Size) <= length);
    names.emplace_back(info.Name);
  }
  for (const std::string& name : names) {
    const TWFileSegmentEntry* entry = file.FindSegment(name.c_str());
    Require(entry != nullptr);
    const std::uint32_t size = entry->Size;
    TWFileSegmentInfo info;
    if (file.GetSegment(name.c_str(), &info, 1) == TW_OK) {
      Require(info.Size == size);
      Require(static_cast<std::uint64_t>(entry->Offset) + size <= length);
    }
    unsigned char piece[16];
    const std::uint32_t count = size < sizeof piece ? size : sizeof piece;
    file.GetSegmentData(name.c_str(), piece, count, static_cast<std::int32_t>(size / 2));
    file.GetSegmentDataChunked(name.c_str(), piece, count, 3, nullptr, 0);
    if (file.OpenSegment(name.c_str()) == TW_OK) {
      Require(file.GetSegmentSize() == size);
      file.ReadSegmentBytes(piece, count, -1);
      file.CloseSegment();
    }
  }
}

void FromMemory(const std::uint8_t* data, std::uint32_t size) {
  fuzzsupport::MemoryFile memory{data, size, 0};
  TWFile file;
  file.SetName(".");
  file.SetWriteFunction(fuzzsupport::MemoryRead, fuzzsupport::MemoryWrite, fuzzsupport::MemorySeek, &memory);
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) {
    Require(!file.IsOpen());
    return;
  }
  Walk(file, size);
  file.Close();
}

void FromDisk(const fuzzsupport::ScratchDir& dir, const std::uint8_t* data, std::uint32_t size) {
  const std::string path = dir.Write("bank.sad", data, size);
  {
    TWFile file;
    file.SetName(path.c_str());
    if (file.Open(TW_FILE_READ_ONLY) != TW_OK) {
      Require(!file.IsOpen());
      return;
    }
    Walk(file, size);
    Require(file.Close() == TW_OK);
  }
  // Appending: the new segment goes after the last one the directory holds.
  // A last segment that claims to run far past the data is left alone (the
  // append would lay down a file of that size).
  char bytes[] = {'f', 'u', 'z', 'z', '!'};
  {
    TWFile file;
    file.SetName(path.c_str());
    if (file.Open(TW_FILE_APPEND) != TW_OK) {
      Require(!file.IsOpen());
      return;
    }
    if (file.GetFilePosition() > size + (1u << 20)) return;
    TWFileSegmentInfo info;
    std::strcpy(info.Name, "FUZZ APPENDED");
    info.Data = bytes;
    info.Size = sizeof bytes;
    Require(file.WriteSegment(&info) == TW_OK);
    Require(file.Close() == TW_OK);
  }
  TWFile file;
  file.SetName(path.c_str());
  Require(file.Open(TW_FILE_READ_ONLY) == TW_OK);
  TWFileSegmentInfo info;
  Require(file.GetSegment("FUZZ APPENDED", &info, 1) == TW_OK);
  Require(info.Size == sizeof bytes && std::memcmp(info.Data, bytes, sizeof bytes) == 0);
  file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("twfile-segmented");
  if (size > (1u << 20)) return 0;
  FromMemory(data, static_cast<std::uint32_t>(size));
  FromDisk(dir, data, static_cast<std::uint32_t>(size));
  return 0;
}
