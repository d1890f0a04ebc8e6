/*
 * Checks the bytes of a landscape image file and fills a View with pointers into them, copying no
 * pixels, records or maps. A single offset moves through the header, atlas, block records, tables
 * and maps, and each section is measured against the bytes left before it is read. The first fault
 * stops the walk with a reason. The view is usable only after a true result, since a failure can
 * leave it half filled, and only while the caller keeps the bytes.
 */
#include "tw3dlib/landscape/landscape_image_format.h"

#include <cstring>

#include "tw3dlib/texture/pack_format.h"

namespace TW3DLandscapeImage {

bool Parse(const std::uint8_t* data, std::size_t size, View* out, std::string* error) {
  auto fail = [error](const std::string& why) {
    *error = why;
    return false;
  };
  *out = View{};
  if (data == nullptr || size < kHeaderBytes) return fail("shorter than the image file's header");
  out->blockCount = U32(data);
  out->index = data + 4;
  out->materialCount = U32(data + 1028);
  out->countryCount = U32(data + 1032);
  if (out->blockCount < 1 || out->blockCount > kMaxBlocks) return fail("block count outside 1..256");
  if (out->materialCount > kMaxTables || out->countryCount > kMaxTables)
    return fail("more material or country records than the engine's 50");
  // Every entry has to be below the block count, so an index lookup cannot name a block past the
  // end of the table.
  for (int i = 0; i < 1024; ++i)
    if (out->index[i] >= out->blockCount) return fail("the block index names a block beyond the count");
  std::size_t at = kHeaderBytes;
  // Compares with the bytes left instead of adding to the offset, so a huge length cannot wrap
  // round. This relies on at never passing size, hence the call before each step forward.
  auto need = [&](std::uint64_t bytes) { return bytes <= size - at; };
  if (!need(4)) return fail("cut before the atlas section");
  const std::uint32_t atlasCount = U32(data + at);
  at += 4;
  if (atlasCount > kMaxAtlas) return fail("more atlas pages than 16");
  for (std::uint32_t i = 0; i < atlasCount; ++i) {
    if (!need(20)) return fail("cut inside the atlas section");
    AtlasEntry e;
    e.used = U32(data + at + 8);
    e.number = U32(data + at + 12);
    const std::uint32_t total = U32(data + at + 16);
    if (e.used < 1 || e.used > 16 || e.number >= atlasCount) return fail("an atlas entry's use count or number is wrong");
    // The total includes its own size word, so the image after it has total - 4 bytes. The sum is
    // made in 64 bits because a total near the 32-bit limit would wrap to a small number.
    if (total < 4 + kSurfaceDescriptionBytes || !need(16ull + total)) return fail("an atlas image's size lies");
    e.image = data + at + 20;
    e.imageBytes = total - 4;
    TW3DBlobInfo picture;
    std::string why;
    if (!TW3DParseBlob(data + at + kAtlasHeadBytes, total, &picture, &why) || !picture.alpha ||
        picture.width != picture.height || (picture.width != 256 && picture.width != 128))
      return fail("an atlas image is not a DXT3 page of 256 or 128 texels");
    e.width = picture.width;
    e.texels = data + at + kAtlasHeadBytes + kSurfaceImageHeaderBytes;
    // Numbers below the count with none repeated mean that the entries use each number from 0 to
    // atlasCount - 1 once, in any order.
    for (const AtlasEntry& other : out->atlas) {
      if (other.number == e.number) return fail("two atlas entries have the same number");
      if (other.width != e.width) return fail("the atlas pages differ in size");
    }
    out->atlas.push_back(e);
    // Four words plus the image: a 256 page has 65,536 texel bytes, a total of 65,664 and a step
    // of 65,680.
    at += 16 + total;
  }
  const std::uint64_t blockBytes = static_cast<std::uint64_t>(out->blockCount - 1) * kBlockBytes;
  if (!need(blockBytes)) return fail("cut inside the block records");
  out->blocks = data + at;
  for (std::uint32_t n = 1; n < out->blockCount; ++n) {
    const std::uint8_t* b = out->blocks + static_cast<std::size_t>(n - 1) * kBlockBytes;
    const std::uint32_t number = U32(b + kNumberAt), bx = U32(b + kBlockXAt), bz = U32(b + kBlockXAt + 4);
    if (number != n) return fail("a block record's number is not its place");
    // The range test must come first, as it keeps the index lookup inside its 1024 bytes.
    if (bx > 31 || bz > 31 || out->index[bx * 32 + bz] != n) return fail("a block record's place disagrees with the index");
    if (out->atlas.empty()) continue;  // a file without pages: the regions are given anew
    const std::uint32_t page = U32(b + kAtlasNumberAt);
    if (page == kNoAtlas) continue;
    bool held = false;
    for (const AtlasEntry& e : out->atlas) held = held || e.number == page;
    if (!held) return fail("a block names an atlas page the file does not hold");
    const std::uint32_t px = U32(b + kAtlasPixelAt), py = U32(b + kAtlasPixelAt + 4);
    // Leaves 0, 64, 128 and 192 on each axis, the sixteen regions of a page.
    if (px > 192 || py > 192 || px % 64 != 0 || py % 64 != 0) return fail("a block's atlas region is not one of a page's");
  }
  at += static_cast<std::size_t>(blockBytes);
  const std::uint64_t tables =
      static_cast<std::uint64_t>(out->countryCount) * kCountryBytes + static_cast<std::uint64_t>(out->materialCount) * kMaterialBytes;
  // One test covers both tables and both maps, so the pointers below need no further checks.
  if (!need(tables + 2ull * kMapBytes)) return fail("cut inside the tables or the maps");
  out->countries = data + at;
  at += static_cast<std::size_t>(out->countryCount) * kCountryBytes;
  out->materials = data + at;
  at += static_cast<std::size_t>(out->materialCount) * kMaterialBytes;
  out->noise = data + at;
  out->shading = data + at + kMapBytes;
  return true;
}

}  // namespace TW3DLandscapeImage
