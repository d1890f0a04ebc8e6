// The landscape file reader over arbitrary bytes read as a segmented file.
// Whatever it accepts must have every segment at the size its content needs
// and counts within the engine's tables; whatever it refuses must say why.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/memory_file.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "twfile/tw_file.h"

namespace {

using Memory = fuzzsupport::MemoryFile;
constexpr auto Read = fuzzsupport::MemoryRead;
constexpr auto Write = fuzzsupport::MemoryWrite;
constexpr auto Seek = fuzzsupport::MemorySeek;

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
