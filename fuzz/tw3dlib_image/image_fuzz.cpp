// The engine's raw 16-bit images and Targa pictures over arbitrary bytes,
// read at full and at low resolution (a Targa picture also from the input's
// head padded to a whole picture). An image that loads has the size its
// head gives (halved at low resolution) and a Targa picture comes back with
// its rows top first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "tw3dlib/engine/image.h"
#include "tw3dlib/engine/tw3d_mem.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   std::uint32_t{p[3]} << 24);
}

void LoadTarga(const std::string& path) {
  std::uint8_t* targa = TW3DImage::LoadTarga(path.c_str());
  if (targa == nullptr) return;
  Require((targa[17] & 0x20) != 0);
  TW3DMem::Free(targa);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("tw3d-image");
  if (size > (1u << 20)) return 0;
  const std::string path = dir.Write("picture.raw", data, size);
  for (bool low : {false, true}) {
    TW3DImage16::SetLoadModes(low, size & 1);
    TW3DImage16* image = TW3DImage16::LoadRaw(path.c_str(), 0);
    if (image == nullptr) continue;
    Require(size >= 12);
    const std::int32_t width = Le32(data + 4), height = Le32(data + 8);
    Require(image->width == (low ? (width / 2 > 0 ? width / 2 : 1) : width));
    Require(image->height == (low ? (height / 2 > 0 ? height / 2 : 1) : height));
    TW3DImage16::Free(image);
  }
  // A Targa picture is only read whole (256 x 256 x 32 bits): the input's
  // head, padded to a whole picture, and the input as it is.
  const std::uint32_t picture = TW3DImage::kTargaHead + 4u * TW3DImage::kTargaSide * TW3DImage::kTargaSide;
  if (size < picture) {
    std::vector<std::uint8_t> padded(data, data + size);
    padded.resize(picture + (size & 3), 0);
    LoadTarga(dir.Write("padded.tga", padded.data(), padded.size()));
  }
  LoadTarga(path);
  return 0;
}
