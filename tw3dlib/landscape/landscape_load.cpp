// Reading a segmented landscape file into blocks: the ground (shaped heights,
// blocks, cell splits and terrain flags, landscape_ground.h) becomes the
// block records with the file's light and the texture tables.
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "tw3dlib/landscape/landscape_ground.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/options/graphics_options.h"
#include "twfile/tw_file.h"

namespace {

using tw3dlandscape::S;
namespace F = TW3DCornerFlags;

// One block record for every block of the ground, with the ground's heights
// and flags (the split and all-zero flags only on the cells the block starts)
// and the file's light.
void BuildBlocks(const TW3DGround::Ground& ground, const std::vector<std::uint8_t>& light) {
  auto& s = S();
  const bool ownTextures = TW3DOptions().singleLayerLand == 0;
  for (int bx = 0; bx < 32; ++bx)
    for (int bz = 0; bz < 32; ++bz) {
      // The ground's block number serves only to tell whether a block exists. The number given
      // below is the next free one in the landscape state, in order of bx and then bz.
      if (ground.blockIndex[bx * 32 + bz] == 0) continue;
      auto* block = static_cast<TW3DLandscapeBlock*>(TW3DMem::Alloc(sizeof(TW3DLandscapeBlock)));
      if (block == nullptr) return;
      std::memset(static_cast<void*>(block), 0, sizeof(TW3DLandscapeBlock));
      block->number = s.blockCount;
      block->worldX = 160.0f * static_cast<float>(bx);
      block->worldZ = 160.0f * static_cast<float>(bz);
      block->blockX = bx;
      block->blockZ = bz;
      s.index[bx * 32 + bz] = static_cast<std::uint8_t>(block->number);
      s.blocks[block->number] = block;
      if (ownTextures) TW3DLandscape::CreateBlockTexture(block);
      int highestCorner = 0;
      for (int r = 0; r <= 16; ++r)
        for (int c = 0; c <= 16; ++c) {
          const int x = 16 * bx + r, z = 16 * bz + c;
          TW3DLandscapeCorner* corner = block->Corner(r, c);
          corner->height = static_cast<std::uint8_t>(ground.HeightAt(x, z));
          std::uint16_t flags = ground.FlagsAt(x, z);
          // A corner on the far edge starts a cell of the neighbouring block, so its split and
          // all-zero flags describe that cell. The other flags belong to the corner itself and
          // stay.
          if (r == 16 || c == 16) flags &= static_cast<std::uint16_t>(~(F::kSplit | F::kAllZero));
          corner->flags = flags;
          // Stepping by 512 matches the way heights are read: x = 0, z = 512 gives the first byte
          // of row 1. Row 512 exists only because the caller passes a 513 x 513 working copy.
          const int l = light[static_cast<std::size_t>(x * 512 + z)];
          // Light has a floor of 48: a stored 20 becomes 48, while 200 stays. Both light fields
          // start out equal.
          corner->light = corner->light2 = static_cast<std::uint8_t>(l < 48 ? 48 : l);
          if (corner->height > highestCorner) highestCorner = corner->height;
        }
      block->heightExtent = highestCorner;
      ++s.blockCount;
    }
  ++s.heightsVersion;
}

// Compares the last three letters in either case and does not look for a dot. The length test
// keeps the indexes from going below zero.
bool EndsInLnd(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 3) return false;
  return std::tolower(static_cast<unsigned char>(name[n - 3])) == 'l' &&
         std::tolower(static_cast<unsigned char>(name[n - 2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(name[n - 1])) == 'd';
}

// Counterpart of Fail in the image reader: records and logs the reason, resets the landscape and
// returns 0 for the caller to pass on.
int Refuse(const std::string& reason) {
  S().lastError = reason;
  DebugPrintf("TW3DLandscape::Load: %s\n", reason.c_str());
  TW3DLandscape::InitData();
  return 0;
}

}  // namespace

namespace TW3DLandscape {

int IsImageFileName() { return EndsInLnd(GetFileName()) ? 1 : 0; }

// An image file goes to the registered loader and returns early. Any other name is read as a
// segmented file, turned into a ground and then into blocks.
int Load() {
  auto& s = S();
  s.lastError.clear();
  const char* name = GetFileName();
  if (IsImageFileName() != 0) {
    if (s.imageLoader == nullptr) return Refuse("no image-file reader for this landscape");
    const int ok = s.imageLoader(name);
    s.loaded = ok != 0;
    return ok != 0 ? 1 : 0;
  }
  // Reached only for segmented files, so an image load still sees the caller's setting. It must be
  // cleared before BuildBlocks, which reads it to decide whether blocks get textures.
  TW3DOptions().singleLayerLand = 0;
  InitData();
  TW3DLandscapeFileData file;
  {
    TWReleasedFile f;
    if (f.SetName(name) != TW_OK || f.Open(TW_FILE_READ_ONLY) != TW_OK)
      return Refuse(std::string("cannot open landscape file ") + name);
    std::string error;
    const bool ok = ReadLandscapeFile(f, &file, &error);
    // Closed before the result is tested, so a failed read also releases the file.
    f.Close();
    if (!ok) return Refuse(error);
  }
  s.fileFlags[0] = file.flags[0];
  s.fileFlags[1] = file.flags[1];

  TW3DGround::Ground ground;
  TW3DGround::Build(file, &ground);
  LoadNoiseMap(file.noise.data());
  if (!LoadCountryTables(file.countries.data(), static_cast<std::uint32_t>(file.countries.size())) ||
      !LoadMaterialTextures(file.materials.data(), static_cast<std::uint32_t>(file.materials.size())))
    return Refuse("the texture tables could not be kept");
  PrepareShadingMap(file.bump.data());

  // The ground supplies heights and flags but no light, so the light map is passed separately,
  // widened to cover the far corners.
  BuildBlocks(ground, TW3DGround::WorkingCopy(file.light));
  DebugPrintf("Count mat = %d\n", MaterialCount());
  s.loaded = 1;
  return 1;
}

}  // namespace TW3DLandscape
