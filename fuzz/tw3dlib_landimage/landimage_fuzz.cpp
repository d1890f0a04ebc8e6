// The landscape image file's parse over arbitrary bytes: whatever it accepts
// must lie wholly inside the bytes, with counts within the engine's tables
// and blocks whose number, place and index entry agree, and atlas pages
// that are whole DXT3 pictures named by the blocks; whatever it refuses
// must say why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tw3dlib/landscape/landscape_image_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace TW3DLandscapeImage;
  View view;
  std::string error;
  if (!Parse(data, size, &view, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::uint8_t* end = data + size;
  auto inside = [&](const std::uint8_t* p, std::size_t n) { return p >= data && p <= end && n <= static_cast<std::size_t>(end - p); };
  // Touch every byte the view hands out.
  unsigned sum = 0;
  if (view.blockCount < 1 || view.blockCount > kMaxBlocks || view.materialCount > kMaxTables || view.countryCount > kMaxTables)
    std::abort();
  if (!inside(view.blocks, static_cast<std::size_t>(view.blockCount - 1) * kBlockBytes)) std::abort();
  if (!inside(view.countries, static_cast<std::size_t>(view.countryCount) * kCountryBytes)) std::abort();
  if (!inside(view.materials, static_cast<std::size_t>(view.materialCount) * kMaterialBytes)) std::abort();
  if (!inside(view.noise, kMapBytes) || !inside(view.shading, kMapBytes)) std::abort();
  for (const AtlasEntry& e : view.atlas) {
    if (!inside(e.image, e.imageBytes) || e.used < 1 || e.used > 16 || e.number >= view.atlas.size()) std::abort();
    if ((e.width != 256 && e.width != 128) || !inside(e.texels, static_cast<std::size_t>(e.width) * e.width)) std::abort();
    sum += e.texels[static_cast<std::size_t>(e.width) * e.width - 1];
  }
  for (std::uint32_t n = 1; n < view.blockCount; ++n) {
    const std::uint8_t* b = view.blocks + static_cast<std::size_t>(n - 1) * kBlockBytes;
    if (U32(b + kNumberAt) != n || view.index[U32(b + kBlockXAt) * 32 + U32(b + kBlockXAt + 4)] != n) std::abort();
    sum += b[kBlockBytes - 1];
    // With pages, a block's region is one of a page's sixteen on a page the file holds.
    if (view.atlas.empty() || U32(b + kAtlasNumberAt) == kNoAtlas) continue;
    bool held = false;
    for (const AtlasEntry& e : view.atlas) held = held || e.number == U32(b + kAtlasNumberAt);
    const std::uint32_t px = U32(b + kAtlasPixelAt), py = U32(b + kAtlasPixelAt + 4);
    if (!held || px > 192 || py > 192 || px % 64 != 0 || py % 64 != 0) std::abort();
  }
  sum += view.noise[kMapBytes - 1] + view.shading[kMapBytes - 1];
  return static_cast<int>(sum & 0);
}
