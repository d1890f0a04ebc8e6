/*
 * Holds a land's heights and cell flags and answers height, cell, block and terrain questions from
 * them. Load fills the ground through the engine's reader and builder, and loaded_ turns true only
 * after that. The lookups test loaded_ first, so without a land they give a fixed fallback. The
 * two setters change the ground in memory, not the file, until the next Load or Clear.
 */
#include "game/world/landground.h"

#include "tw3dlib/landscape/landscape_file.h"
#include "twfile/tw_file.h"

bool LandGround::Load(const char* fileName, std::string* error) {
  // Clearing first means a failed load leaves no land rather than the previous one.
  Clear();
  TW3DLandscapeFileData file;
  TWReleasedFile f;
  if (f.SetName(fileName) != TW_OK || f.Open(TW_FILE_READ_ONLY) != TW_OK) {
    *error = std::string("cannot open landscape file ") + fileName;
    return false;
  }
  const bool ok = ReadLandscapeFile(f, &file, error);
  f.Close();
  // Tested only after Close, so a refused file is closed too.
  if (!ok) return false;
  TW3DGround::Build(file, &ground_);
  loaded_ = true;
  return true;
}

void LandGround::Clear() {
  ground_ = TW3DGround::Ground{};
  loaded_ = false;
}

float LandGround::GetHeight(int32_t x, int32_t z) const {
  return loaded_ ? TW3DGround::HeightAt(ground_, x, z, kLandHeightScale) : 0.0f;
}

bool LandGround::GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const {
  const int x = static_cast<int>(row), z = static_cast<int>(column);
  if (!loaded_ || !ground_.HasCell(x, z)) return false;
  // Only the low byte goes out, so the terrain kind in bits 10 to 13 is not in it.
  cell->flags = static_cast<uint8_t>(ground_.FlagsAt(x, z) & 0xFF);
  cell->altitude = static_cast<uint8_t>(ground_.HeightAt(x, z));
  return true;
}

bool LandGround::SetCornerHeight(int x, int z, uint8_t height) {
  if (!loaded_ || x < 0 || z < 0 || x >= TW3DGround::kCells || z >= TW3DGround::kCells) return false;
  const auto at = static_cast<std::size_t>(x * TW3DGround::kCells + z);
  if (at >= ground_.heights.size()) return false;
  ground_.heights[at] = height;
  return true;
}

int LandGround::BlockIndex(int blockX, int blockZ) const {
  if (!loaded_ || blockX < 0 || blockX >= TW3DGround::kBlocksPerSide || blockZ < 0 ||
      blockZ >= TW3DGround::kBlocksPerSide)
    return 0;
  return ground_.blockIndex[blockX * TW3DGround::kBlocksPerSide + blockZ];
}

int32_t LandGround::TerrainKind(int x, int z) const {
  if (!loaded_ || x < 0 || z < 0 || x >= TW3DGround::kCells || z >= TW3DGround::kCells || !ground_.HasCell(x, z))
    return 1;
  // Flags of 0x1400 give kind 5.
  return (ground_.FlagsAt(x, z) & 0x3C00) >> 10;
}

void LandGround::SetTerrainKind(int x, int z, int32_t kind) {
  if (!loaded_ || x < 0 || z < 0 || x >= TW3DGround::kCells || z >= TW3DGround::kCells) return;
  std::uint16_t& f = ground_.flags[static_cast<std::size_t>(x * (TW3DGround::kCells + 1) + z)];
  // The other flag bits are kept, and a kind above 15 wraps: 18 is stored as 2.
  f = static_cast<std::uint16_t>((f & ~0x3C00u) | ((static_cast<std::uint32_t>(kind) & 15u) << 10));
}
