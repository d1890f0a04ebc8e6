// TW3DTexture: the engine's texture module and its record. A record names
// where its pixels come from (a file, a texture-pack entry, raw 16-bit pixels
// kept in a system-memory image, a fill routine, a compressed image) and links
// to the copies the engine keeps: the system-memory image (TW3DSRAMTex) and,
// while in use, one slot of the video-memory cache (TW3DVRAMTex). Pixels reach
// the device only through TW3DTexture::Select.
//
// Contract: game thread only (the thread that owns the renderer); nothing is
// locked. Records are TW3DMem blocks owned by the module: Create hands one
// out, Release (or Close) frees it. The module borrows the device from
// TW3DRender and owns every surface it makes (staging, lock, slot surfaces).
// Local-only: textures never feed game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "platform/twlog/tw_return.h"

struct TW3DSRAMTex;
struct TW3DVRAMTex;
struct TW3DCompressedImage;
class TWFile;

// What Lock hands out; everything 0 when the lock gives no pixels.
struct TW3DTextureLock {
  std::uint16_t* pixels = nullptr;
  std::int32_t pitch = 0;  // bytes per row
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Fill routine of a painted texture: (pixels, pitch in pixels, user value);
// nonzero when it changed the pixels.
using TW3DTextureFill = int (*)(std::uint16_t* pixels, int pitchPixels, std::int32_t user);

// One entry handed to the pack writer. For kind 0 `full` holds 256 x 256
// 16-bit 555 pixels (131072 bytes); for kinds 1 and 2 a compressed-image
// blob. `low` is the half-size copy in the same form; a raw entry without
// one gets a 2 x 2 box reduction of `full`, a blob entry without one gets no
// "LOW" segment.
struct TW3DPackSource {
  std::uint32_t id = 0;
  std::uint32_t kind = 0;  // 0 raw, 1 compressed without alpha, 2 compressed with alpha
  const std::uint8_t* full = nullptr;
  std::uint32_t fullSize = 0;
  const std::uint8_t* low = nullptr;
  std::uint32_t lowSize = 0;
};

struct TW3DTexture {
  // Source kinds (the low six bits of the flags) and the flag bits above.
  static constexpr std::uint32_t kKindMask = 0x3F;
  static constexpr std::uint32_t kFile = 1;
  static constexpr std::uint32_t kPack = 2;
  static constexpr std::uint32_t kRaw = 4;
  static constexpr std::uint32_t kPainted = 8;
  static constexpr std::uint32_t kImageFile = 16;
  static constexpr std::uint32_t kImage = 32;
  static constexpr std::uint32_t kAlphaFile = 0x40;  // kind 1: the file has an "a.raw" alpha file
  static constexpr std::uint32_t kPinned = 0x80;     // takes an AGP slot at creation

  // Formats: 0 alpha and 1 opaque (256, or 128 with low-resolution textures),
  // 2 small alpha (32), 3 alpha that stays 256, 4 32-bit alpha (256 or 128).
  static constexpr std::uint32_t kFormats = 5;
  static constexpr int kMaxPackTextures = 512;

  // The record, cleared at creation.
  TW3DSRAMTex* sram;
  TW3DVRAMTex* vram;
  std::uint32_t lastUse;  // engine clock (ms) of the last selection
  TW3DTexture* next;
  std::uint32_t flags;
  std::uint32_t format;
  std::int32_t user;  // pack id (kind 2), fill argument (kind 8), the key of GetThisTexture
  char name[256];
  std::int32_t packId;
  TW3DCompressedImage* image;
  platform::d3d::Texture* lockSurface;
  std::uint8_t* alphaMask;  // 64 x 64
  std::int32_t locked;
  TW3DTextureFill fill;
  std::int32_t needsRefill;
  std::uint32_t pinned;

  std::uint32_t Kind() const { return flags & kKindMask; }

  // ---- Records (texture.cpp) ----
  static int Open();
  static int Close();
  static void ReleaseAll();
  // source: a file name (kinds 1, 16), a label (kind 8, may be null), 256 x 256
  // 16-bit pixels or null (kind 4); format null means format 0. Null when no
  // memory can be had or the format is not 0..4.
  static TW3DTexture* Create(const void* source, std::uint32_t flags, std::int32_t user, const std::uint32_t* format);
  static void Release(TW3DTexture* texture);
  static std::uint32_t DetachVRAM(TW3DTexture* texture);
  static void DetachSRAM(TW3DTexture* texture);
  static TW3DSRAMTex* GetSystemImage(const TW3DTexture* texture);
  static int Lock(TW3DTexture* texture, TW3DTextureLock* lock);
  static void Unlock(TW3DTexture* texture);
  static const std::uint8_t* GetAlphaMask(TW3DTexture* texture);
  static std::uint8_t GetAlphaAt(TW3DTexture* texture, float u, float v);
  static int DefaultFill(std::uint16_t* pixels, int pitchPixels, std::int32_t user);

  static int FormatWidth(std::uint32_t format);
  static int FormatHeight(std::uint32_t format) { return FormatWidth(format); }
  static void CreateStagingSurfaces();
  static void ReleaseStagingSurfaces();
  // The staging surface that assembles pixels of this format (null: none).
  static platform::d3d::Texture* StagingSurface(std::uint32_t format);
  // A new surface of the format's pixel format (0, 2, 3: 16-bit alpha; 1:
  // opaque; 4: 32-bit) and the given size, or null without a device.
  static platform::d3d::Texture* CreateSurface(std::uint32_t format, int width, int height);
  static void FreeSurface(platform::d3d::Texture* surface);

  // Module values.
  static bool IsOpen();
  static int LiveCount();
  static TW3DTexture* Head();
  static std::uint32_t UploadCount();
  // Low-resolution textures (the inverse of the "UseHighTexture" option):
  // must not change while textures exist.
  static void SetLowResolution(int on);
  static int LowResolution();
  // 565 mode: the device's opaque format is 565 (set by the video cache).
  static void Set565Mode(int on);
  static int Is565Mode();
  // Set by the mesh loader while it creates a mesh's raw textures: the
  // format-1 reduction then reads 555 pixels even in 565 mode.
  static int& MeshSource555();
  // The display driver cannot blit a compressed image straight into a
  // texture: images go through the format-0 staging surface.
  static int& CompressedBlitQuirk();
  // Set by the landscape while it fills its block textures: Select then
  // fills staging only.
  static int& PrepareOnly();
  // The engine clock Select stamps with (milliseconds; the platform tick
  // count until the renderer sets its own).
  static void SetClock(std::uint32_t (*clock)());
  // Between these two calls Select stamps every texture with one reading of
  // that clock, taken at the first: a pass that binds a texture for each of
  // its many draws reads the clock once (the eviction ages in seconds, far
  // longer than a pass). Calls nest; the outermost end lets each later
  // Select read the clock again.
  static void HoldUseStamp();
  static void ReleaseUseStamp();

  // ---- Selection and upload (texture_select.cpp) ----
  static void Select(TW3DTexture* texture, int stage);
  static void ReadRawFile(TW3DTextureLock* lock, const char* fileName, std::uint32_t format, int alphaFile);

  // ---- Pixel editing (texture_paint.cpp) ----
  static void PaintBrush(TW3DTexture* texture, const std::uint8_t* brush, const std::uint8_t* colour, float x, float y,
                         float scale);
  static int& BrushRotation();  // 0..3 quarter turns clockwise
  static int& BrushMirror();
  static void CompressRaw(TW3DTexture* texture);

  // ---- Texture packs (texture_pack.cpp) ----
  static void RegisterPackTextures();
  static void LoadSegment(TW3DTexture* texture);
  static int PackCount();
  static TW3DTexture* PackTexture(int index);
  // Writes "INFO" and the "%x" / "LOW%x" segments into a file opened new.
  static TW_RETURN WritePackSegments(TWFile& file, const TW3DPackSource* entries, std::uint32_t count);
  // Creates `fileName` new and writes the pack's texture segments.
  static TW_RETURN WritePack(const TW3DPackSource* entries, std::uint32_t count, const char* fileName);

  // Names the rest of the engine calls these services by.
  static const std::uint8_t* GetPixels(TW3DTexture* t) { return GetAlphaMask(t); }
  static std::int32_t SampleMask(TW3DTexture* t, float u, float v) { return GetAlphaAt(t, u, v); }
  static void OpenPack() { RegisterPackTextures(); }
  static void Compress(TW3DTexture* t) { CompressRaw(t); }
};

// The newest record whose user value is `id`; the newest record ("bad id")
// when none has it; null when there is no record.
TW3DTexture* GetThisTexture(std::int32_t id);
// 1 when the file (or its ".zzz" twin) is a 256 x 256 24-bit raw picture.
int IsRawRgbFile(const char* fileName);
// Locks a surface: 1 (a failure) for a null surface, else the surface's result.
int TW3DLockSurface(platform::d3d::Texture* surface, void** pixels, int* pitchBytes);

// The pack file "Data\AllMeshes.g3d", alive for the whole program; the mesh
// module opens it read-only and keeps it open for the texture segments.
TWFile& TW3DPackFile();

struct TW3DMaterial;
namespace TW3DRender {
// The renderer's default material (blend mode 1, no texture, two-sided),
// made when the renderer starts and deleted when it finishes; the end of
// frame and the 2-D quads draw with it. Null while the renderer is stopped.
TW3DMaterial* DefaultMaterial();
void CreateDefaultMaterial();
void FreeDefaultMaterial();
}  // namespace TW3DRender
