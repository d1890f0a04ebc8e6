// The whole-file loaders over an arbitrary ".zzz" compressed twin (a 32-bit
// stored length, then a zlib stream) standing in for an absent file. Every
// answer must agree: a twin the size query refuses loads nothing, a load
// never reports more bytes than the twin promised or the buffer holds, and a
// failed allocating load hands back no buffer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "twfile/tw_os_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("twfile-twin");
  static const std::string wanted = dir.Path("sound.dat");
  if (size > (1u << 20)) return 0;
  dir.Write("sound_dat.zzz", data, size);

  std::uint32_t promised = 0;
  const TW_RETURN sized = TWOSFile::GetLoadSize(wanted.c_str(), &promised);

  void* buffer = nullptr;
  std::uint32_t got = 0;
  const TW_RETURN loaded = TWOSFile::LoadFileAlloc(wanted.c_str(), &buffer, &got);
  if (loaded == TW_OK) {
    Require(buffer != nullptr);
    Require(sized == TW_OK && got <= promised);
  } else {
    Require(buffer == nullptr);
  }
  std::free(buffer);

  // Into a caller's buffer of the promised size (or a small one).
  std::vector<std::uint8_t> into(sized == TW_OK && promised <= (1u << 24) ? promised : 64);
  std::uint32_t placed = 0;
  if (TWOSFile::LoadFile(wanted.c_str(), into.data(), static_cast<std::uint32_t>(into.size()), &placed) == TW_OK)
    Require(placed <= into.size());
  return 0;
}
