// Reading and writing the landscape image file: the parsed file applied to
// the landscape (the atlas pages, blocks with their corners and atlas
// regions, country tables, materials, noise and shading), and the current
// landscape written back out. A file without pages (or with pages of the
// other texture size) gives the blocks their regions anew, and their images
// are drawn again when the frame first prepares the land.
#include <cstring>
#include <vector>

#include "tw3dlib/engine/image.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_image_format.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/options/graphics_options.h"
#include "twfile/tw_os_file.h"
#include "platform/twlog/tw_debug_printf.h"

namespace TW3DLandscape {
namespace {

using namespace TW3DLandscapeImage;
using tw3dlandscape::S;

// Assembles the word from bytes first and then copies its bits, so the result depends neither on
// the alignment of p nor on the machine's byte order.
float F32(const std::uint8_t* p) {
  const std::uint32_t u = U32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The inverse of F32: the bit pattern is stored, not a rounded value, so a float reads back bit
// for bit.
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(out, u);
}

// Ends a load that cannot go on: keeps the reason in lastError, logs it, resets the landscape
// through InitData and returns 0, so callers can write "return Fail(...)".
int Fail(const std::string& why) {
  S().lastError = why;
  DebugPrintf("TW3DLandscape::LoadImage: %s\n", why.c_str());
  InitData();
  return 0;
}

}  // namespace

// Checks the whole file with Parse before any of it is applied, then takes the atlas pages, the
// blocks and the tables in that order. The atlas comes first because the blocks look up their
// pages in it. The view points into bytes, so that vector has to stay alive and unchanged to the
// end. Returns 1, or 0 through Fail.
int LoadImage(const char* fileName) {
  InitData();
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(fileName, &size) != TW_OK || size == 0) return Fail("cannot open the image file");
  std::vector<std::uint8_t> bytes(size);
  if (TWOSFile::LoadFile(fileName, bytes.data(), size) != TW_OK) return Fail("the image file cannot be read");
  View view;
  std::string error;
  if (!Parse(bytes.data(), bytes.size(), &view, &error)) return Fail(error);
  auto& s = S();
  const bool ownTextures = TW3DOptions().singleLayerLand == 0;
  // A negative result is a failure. Only a result of 1 lets the blocks below take their stored
  // regions.
  const int pages = LoadAtlas(view.atlas, &error);
  if (pages < 0) return Fail(error);
  std::memcpy(s.index, view.index, sizeof s.index);
  for (std::uint32_t n = 1; n < view.blockCount; ++n) {
    // Number 0 means "no block" and has no record, so block n sits at place n - 1: block 3 starts
    // at byte 5040 of the records.
    const std::uint8_t* r = view.blocks + static_cast<std::size_t>(n - 1) * kBlockBytes;
    auto* b = static_cast<TW3DLandscapeBlock*>(TW3DMem::Alloc(sizeof(TW3DLandscapeBlock)));
    if (b == nullptr) return Fail("no memory for the blocks");
    // No constructor runs on this memory. The zeros matter: a null atlasMaterial and a zero
    // atlasDrawn are what the two save functions read as "no region" and "not drawn".
    std::memset(static_cast<void*>(b), 0, sizeof *b);
    int highest = 0;
    // 17 corners a side for 16 cells, because a block stores its far edge too. The height extent
    // is worked out again here instead of being read from the record.
    for (int i = 0; i < 17 * 17; ++i) {
      const std::uint8_t* c = r + kCornersAt + i * 8;
      TW3DLandscapeCorner& corner = b->corners[i];
      corner.blue = c[0];
      corner.green = c[1];
      corner.red = c[2];
      corner.light = c[3];
      corner.height = c[4];
      corner.light2 = c[5];
      // Low byte first: c[6] = 0x90 and c[7] = 0x04 give 0x0490, which is terrain kind 1 with the
      // split and water bits set.
      corner.flags = static_cast<std::uint16_t>(c[6] | c[7] << 8);
      if (corner.height > highest) highest = corner.height;
    }
    b->number = static_cast<std::int32_t>(n);
    // A block is 160 world units wide, 10 for each cell, so block position 3 starts at 480.
    b->worldX = 160.0f * static_cast<float>(U32(r + kBlockXAt));
    b->worldZ = 160.0f * static_cast<float>(U32(r + kBlockXAt + 4));
    (void)F32(r + kOriginAt);  // the origin follows from the place; a stored one is not trusted
    b->blockX = static_cast<std::int32_t>(U32(r + kBlockXAt));
    b->blockZ = static_cast<std::int32_t>(U32(r + kBlockXAt + 4));
    b->heightExtent = highest;
    const std::uint32_t page = U32(r + kAtlasNumberAt);
    // All three conditions must hold before the stored region is used; otherwise the atlas fields
    // stay zero. Parse has already refused a block whose page is not among the file's entries, so
    // the number looked up here is one the file holds.
    if (pages == 1 && !view.atlas.empty() && page != kNoAtlas) {
      TW3DLandscapeAtlas* atlas = FindAtlas(static_cast<int>(page));
      b->atlasSlot = atlas->number;
      b->atlasMaterial = atlas->material;
      b->atlasPixelX = static_cast<std::int32_t>(U32(r + kAtlasPixelAt));
      b->atlasPixelY = static_cast<std::int32_t>(U32(r + kAtlasPixelAt + 4));
      // Pixel positions count in a 256-wide page, even when the pages are 128 wide: pixel 192
      // gives 0.75.
      b->atlasU = static_cast<float>(b->atlasPixelX) / 256.0f;
      b->atlasV = static_cast<float>(b->atlasPixelY) / 256.0f;
      // The page holds the block's image: the first frame keeps it.
      b->atlasDrawn = 1;
    }
    // Table and count move together, so after each pass the count covers exactly the blocks stored
    // so far.
    s.blocks[n] = b;
    s.blockCount = static_cast<int>(n) + 1;
    if (ownTextures) CreateBlockTexture(b);
  }
  // A file with a block count of 1 holds no blocks and skips the loop, so the count is set here as
  // well.
  s.blockCount = static_cast<int>(view.blockCount);
  // The tables go through the segment loaders in their segment form.
  std::vector<std::uint8_t> countries;
  // The country segment starts with two words, the count and a zero. The material segment below
  // starts with two bytes, and its count fits in one because Parse allows at most 50.
  PutU32(countries, view.countryCount);
  PutU32(countries, 0);
  countries.insert(countries.end(), view.countries, view.countries + static_cast<std::size_t>(view.countryCount) * kCountryBytes);
  std::vector<std::uint8_t> materials{static_cast<std::uint8_t>(view.materialCount), 0};
  materials.insert(materials.end(), view.materials, view.materials + static_cast<std::size_t>(view.materialCount) * kMaterialBytes);
  if (!LoadCountryTables(countries.data(), static_cast<std::uint32_t>(countries.size())) ||
      !LoadMaterialTextures(materials.data(), static_cast<std::uint32_t>(materials.size()), !ownTextures))
    return Fail("the tables could not be kept");
  // The single-layer ground keeps neither (as the segmented load).
  if (ownTextures && NoiseMap() != nullptr) std::memcpy(NoiseMap(), view.noise, kMapBytes);
  if (ownTextures && ShadingMap() != nullptr) std::memcpy(ShadingMap(), view.shading, kMapBytes);
  s.loaded = 1;
  s.changed = 1;
  ++s.heightsVersion;
  return 1;
}

// Writes the sections in the order Parse reads them: header, atlas, blocks, countries, materials,
// noise, shading. The file is built in memory and saved in one call. Returns 1 when the save
// succeeds, else 0.
int SaveImage(const char* fileName) {
  auto& s = S();
  std::vector<std::uint8_t> out;
  const int countries = HighestCountry() + 1;
  const int materials = MaterialCount();
  // The header adds up to 1048 bytes: 4 for the block count, 1024 for the index, 8 for the two
  // table counts and 12 for the record sizes.
  PutU32(out, static_cast<std::uint32_t>(s.blockCount));
  out.insert(out.end(), s.index, s.index + sizeof s.index);
  PutU32(out, static_cast<std::uint32_t>(materials));
  PutU32(out, static_cast<std::uint32_t>(countries));
  PutU32(out, kBlockBytes);
  PutU32(out, kMaterialBytes);
  PutU32(out, kCountryBytes);
  SaveAtlas(out);
  for (int n = 1; n < s.blockCount; ++n) {
    const TW3DLandscapeBlock* b = s.blocks[n];
    const std::size_t start = out.size();
    // The record is reserved as zeros first, so a missing block still fills its 2520 bytes and
    // later records keep their places. The pointer r is taken after this resize and holds only
    // until out grows again, which is why the fields are gathered in a vector of their own.
    out.resize(start + kBlockBytes, 0);
    if (b == nullptr) continue;
    std::uint8_t* r = out.data() + start;
    for (int i = 0; i < 17 * 17; ++i) {
      const TW3DLandscapeCorner& c = b->corners[i];
      std::uint8_t* p = r + i * 8;
      p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = c.light, p[4] = c.height, p[5] = c.light2;
      p[6] = static_cast<std::uint8_t>(c.flags), p[7] = static_cast<std::uint8_t>(c.flags >> 8);
    }
    std::vector<std::uint8_t> fields;
    PutU32(fields, static_cast<std::uint32_t>(b->number));
    PutF32(fields, b->worldX);
    PutF32(fields, b->worldZ);
    PutU32(fields, static_cast<std::uint32_t>(b->blockX));
    PutU32(fields, static_cast<std::uint32_t>(b->blockZ));
    // Five words from offset 2312: the number, the origin at 2316 and the block position at 2324.
    // Their order must match the offsets in the header.
    std::memcpy(r + kNumberAt, fields.data(), fields.size());
    fields.clear();
    // Without a region the page is written as kNoAtlas and the rest as zeros, since page number 0
    // is a real page.
    const bool region = b->atlasMaterial != nullptr && AtlasCount() > 0;
    PutU32(fields, region ? static_cast<std::uint32_t>(b->atlasSlot) : kNoAtlas);
    PutF32(fields, region ? b->atlasU : 0.0f);
    PutF32(fields, region ? b->atlasV : 0.0f);
    PutU32(fields, region ? static_cast<std::uint32_t>(b->atlasPixelX) : 0);
    PutU32(fields, region ? static_cast<std::uint32_t>(b->atlasPixelY) : 0);
    std::memcpy(r + kAtlasNumberAt, fields.data(), fields.size());
  }
  // A country's number is its place in the file, so a gap is written as a zero table of 769 words
  // (3076 bytes) and not left out.
  for (int i = 0; i < countries; ++i) {
    const TW3DCountryTable* t = CountryTable(i);
    PutU32(out, t != nullptr ? static_cast<std::uint32_t>(t->header) : 0);
    for (int a = 0; a < 256; ++a)
      for (int k = 0; k < 3; ++k) PutU32(out, t != nullptr ? static_cast<std::uint32_t>(t->entry[a][k]) : 0);
  }
  for (int i = 0; i < materials; ++i) {
    const TW3DMaterialTexture* m = MaterialTexture(i);
    const std::uint16_t average = m != nullptr ? m->average : 0;
    out.push_back(static_cast<std::uint8_t>(average));
    out.push_back(static_cast<std::uint8_t>(average >> 8));
    for (int p = 0; p < 256 * 256; ++p) {
      const std::uint16_t v = m != nullptr ? m->texels[p] : 0;
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  // Noise goes before shading. A map that is not kept still takes its 65,536 bytes, as zeros,
  // because the file has no mark for a missing map.
  for (const std::uint8_t* map : {NoiseMap(), ShadingMap()}) {
    if (map != nullptr)
      out.insert(out.end(), map, map + kMapBytes);
    else
      out.resize(out.size() + kMapBytes, 0);
  }
  return TWOSFile::SaveFile(fileName, out.data(), static_cast<std::uint32_t>(out.size())) == TW_OK ? 1 : 0;
}

int SaveOverviewImage(const char* fileName) {
  // One pixel a cell (row = cell x, column = cell z) from every block's atlas
  // tile: every fourth pixel of the tile, its colour weighted by its alpha.
  std::vector<std::uint16_t> picture(512 * 512, 0);
  // Blocks without a drawn region are skipped, and their cells keep the value 0, which has zero
  // alpha; drawn cells get full alpha.
  for (int n = 1; n < BlockCount(); ++n) {
    const TW3DLandscapeBlock* b = GetBlock(n);
    if (b == nullptr || b->atlasMaterial == nullptr || b->atlasDrawn == 0) continue;
    TW3DLandscapeAtlas* atlas = FindAtlas(b->atlasSlot);
    TW3DTextureLock lock;
    if (atlas == nullptr || TW3DTexture::Lock(atlas->texture, &lock) == 0 || lock.pixels == nullptr) continue;
    // A tile is 64 pixels wide on a 256 page and 32 on a 128 page, so a cell takes 4 or 2 pixels,
    // and the stored pixel position is halved for the small page. The pitch is in bytes and is
    // halved to count 16-bit pixels.
    const bool low = lock.width < 256;
    const int step = low ? 2 : 4;
    const int pitch = lock.pitch / 2;
    const std::uint16_t* tile = lock.pixels + (low ? b->atlasPixelY / 2 : b->atlasPixelY) * pitch +
                                (low ? b->atlasPixelX / 2 : b->atlasPixelX);
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const std::uint16_t p = tile[i * step * pitch + j * step];
        // Four bits a channel, alpha on top: 0x8F40 has alpha 8, so red 15 becomes 8, green 4
        // becomes 2 and the result is 0xF820.
        const int a = p >> 12;
        const int r = (p >> 8 & 15) * a / 15, g = (p >> 4 & 15) * a / 15, bl = (p & 15) * a / 15;
        picture[static_cast<std::size_t>((b->blockX * 16 + i) * 512 + b->blockZ * 16 + j)] =
            static_cast<std::uint16_t>(0xF000 | r << 8 | g << 4 | bl);
      }
    TW3DTexture::Unlock(atlas->texture);
  }
  std::uint8_t* image = TW3DImage::FromPixels(picture.data(), 512, 512, 0);
  if (image == nullptr) return 0;
  const int ok = TWOSFile::SaveFile(fileName, image, TW3DImage::TargaSize(512, 512)) == TW_OK ? 1 : 0;
  // The image buffer is this function's to free, whether or not the save succeeded.
  TW3DMem::Free(image);
  return ok;
}

}  // namespace TW3DLandscape
