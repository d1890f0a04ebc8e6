// The landscape file reader over arbitrary bytes read as a segmented file.
// Whatever it accepts must have every segment at the size its content needs
// and counts within the engine's tables; whatever it refuses must say why.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tw3dlib/landscape/landscape_file.h"
#include "twfile/tw_file.h"

namespace {

struct Memory {
  const std::uint8_t* data;
  std::uint32_t size, at;
};

int Read(void* buffer, std::uint32_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  if (count > m->size - m->at) return 0;
  std::memcpy(buffer, m->data + m->at, count);
  m->at += count;
  return 1;
}
int Write(const void*, std::uint32_t, void*) { return 0; }
std::int32_t Seek(std::int32_t position, int origin, void* user) {
  auto* m = static_cast<Memory*>(user);
  const std::int64_t target = (origin == 1 ? static_cast<std::int64_t>(m->at) : 0) + position;
  if (target < 0 || target > m->size) return -1;
  m->at = static_cast<std::uint32_t>(target);
  return static_cast<std::int32_t>(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace TW3DLandscapeFormat;
  if (size > (1u << 24)) return 0;
  Memory memory{data, static_cast<std::uint32_t>(size), 0};
  TWFile file;
  file.SetName(".");
  file.SetWriteFunction(Read, Write, Seek, &memory);
  if (file.Open(TW_FILE_READ_ONLY) != TW_OK) return 0;
  TW3DLandscapeFileData out;
  std::string error;
  const bool ok = ReadLandscapeFile(file, &out, &error);
  file.Close();
  if (!ok) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (out.mask.size() != kMaskBytes || out.heights.size() != kMapBytes || out.light.size() != kMapBytes ||
      out.country.size() != kMapBytes || out.noise.size() != kPictureBytes || out.bump.size() != kPictureBytes)
    std::abort();
  if (!out.sound.empty() && out.sound.size() != kMapBytes) std::abort();
  if (out.countryCount > kMaxTables || out.materialCount > kMaxTables) std::abort();
  if (out.countries.size() != kCountriesHeaderBytes + out.countryCount * kCountryTableBytes) std::abort();
  if (out.materials.size() != kMaterialsHeaderBytes + out.materialCount * kMaterialBytes) std::abort();
  if (LandscapeReadU32(out.countries.data()) != out.countryCount) std::abort();
  if (LandscapeReadU16(out.materials.data()) != out.materialCount) std::abort();
  return 0;
}
