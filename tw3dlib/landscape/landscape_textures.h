// The block textures: each landscape block's own "Block%d" texture (a
// painted TW3DTexture whose fill routine draws the block image) and its
// blend-mode-14 material, their refresh marks and their release.
//
// Contract: game thread only. The block owns its texture and material; the
// landscape data makes and frees them through these calls. Creating a record
// needs no device (pixels are asked for only when the texture is selected).
// Local-only.
#pragma once

#include <cstdint>

struct TW3DLandscapeBlock;

namespace TW3DLandscape {

// Kind word of a block texture: painted (8) with the 0x40 flag.
inline constexpr std::uint32_t kBlockTextureKind = 72;
inline constexpr int kBlockMaterialMode = 14;

// Gives the block its "Block%d" texture (the block number as user value) and
// material; nothing when either cannot be made (the block is drawn without).
void CreateBlockTexture(TW3DLandscapeBlock* block);
// With "FixeLand" on: its value, nothing else. Otherwise the source kind of
// the block's texture (0 without one); a painted or raw texture is marked to
// be refilled the next time it is selected.
int GetBlockTextureKind(TW3DLandscapeBlock* block);
// Releases the block's texture and material and frees the record.
void FreeBlock(TW3DLandscapeBlock* block);

}  // namespace TW3DLandscape
