// The landscape's frame: the ground lines from the camera, the preparation
// of every block (classification, neighbour flags, the refresh after a load),
// the sorted list of visible blocks, the pass that draws them nearest first
// (morphing the blocks in a transition band on a scratch copy), the
// reflection pass, the far-texture atlas and the small-bump texture.
#include <cmath>
#include <cstring>
#include <vector>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/shadow/dynamic_texture.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twlib/simd/cpu_paths.h"

namespace TW3DLandscape {
namespace {

constexpr int kMaxAtlas = 16;

// Everything the classification of the blocks reads but the blocks
// themselves: the camera, the fog range, the options, the ground lines.
// Four-byte fields only, compared as bytes.
struct ClassifyInputs {
  float cameraMatrix[12];
  float eye[3];
  float nearDistance;
  float fogStart, fogEnd;
  std::int32_t landRef, fog, useSmallBump, singleLayerLand;
  float heightScale;
  TW3DGroundLine lines[kGroundLines];
  std::int32_t blockCount;
};
static_assert(sizeof(ClassifyInputs) == (12 + 3 + 1 + 2 + 4 + 1 + 1) * 4 + sizeof(TW3DGroundLine) * kGroundLines,
              "compared as bytes: no padding");

// What of a block its classification read, as it stood after it.
struct ClassifiedBlock {
  const TW3DLandscapeBlock* block;
  std::int32_t heightExtent;
  std::int32_t textureNotReady;
};

struct FrameState {
  TW3DGroundLine lines[kGroundLines];
  TW3DLandscapeAtlas atlas[kMaxAtlas];
  int atlasCount = 0;
  TW3DTexture* smallBump = nullptr;
  TW3DMaterial* smallBumpMaterial = nullptr;
  TW3DLandscapeBlock* visible = nullptr;
  int prepared = 0;
  int visibilityChanged = 0;
  int queueing = 0;  // the block textures fill through the job queue
  int highDetailSwitch = 0;
  // The pages came from an image file: the next refresh keeps the block
  // images they hold.
  int atlasFromFile = 0;
  float wind[3] = {0, 0, 0};
  TW3DLandscapeBlock scratch{};
  // What the last classification read, so that a frame whose camera and land
  // are as they were keeps its results instead of classifying every block
  // again.
  ClassifyInputs classified{};
  bool classifiedValid = false;
  std::vector<ClassifiedBlock> classifiedBlocks;
};

FrameState& F() {
  static FrameState state;
  return state;
}

void SetLine(int id, float distance, float width, float half) {
  TW3DGroundLine& l = F().lines[id];
  l = TW3DGroundLine{};
  l.distance = distance;
  l.width = width;
  l.halfBand = half;
}

// Fills an atlas region straight from synthesised pixels, for every block
// (but those whose image a file's page holds, when `keepDrawn`), so that far
// blocks show before their own textures exist.
void RefreshAllAtlasImages(bool keepDrawn) {
  const int size = TW3DTexture::LowResolution() != 0 ? 128 : 256;
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(size * size));
  for (int n = 1; n < BlockCount(); ++n) {
    TW3DLandscapeBlock* block = GetBlock(n);
    if (block == nullptr || (keepDrawn && block->atlasDrawn != 0)) continue;
    for (int r = 0; r < 16; ++r) SynthesiseRow(r, pixels.data(), size, n);
    BakeShadowsAndDecals(pixels.data(), block->blockX, block->blockZ);
    DrawBlockImageFromTexture(block, pixels.data(), size);
  }
}

void GiveAtlasRegions() {
  for (int n = 1; n < BlockCount(); ++n) {
    TW3DLandscapeBlock* block = GetBlock(n);
    if (block == nullptr || block->atlasMaterial != nullptr) continue;
    int x = 0, y = 0;
    TW3DLandscapeAtlas* atlas = AllocAtlasRegion(&x, &y);
    if (atlas == nullptr) continue;
    block->atlasSlot = atlas->number;
    block->atlasMaterial = atlas->material;
    block->atlasPixelX = x;
    block->atlasPixelY = y;
    block->atlasU = static_cast<float>(x) / 256.0f;
    block->atlasV = static_cast<float>(y) / 256.0f;
    block->atlasDrawn = 0;
  }
}

}  // namespace

TW3DGroundLine& GroundLine(int id) { return F().lines[id < 0 || id >= kGroundLines ? 0 : id]; }
float* Wind() { return F().wind; }
int& HighDetailSwitch() { return F().highDetailSwitch; }
int& VisibilityChanged() { return F().visibilityChanged; }
TW3DLandscapeBlock* VisibleList() { return F().visible; }

int UseHighDetailDistances() {
  return TWUseSSE != 0 && TW3DOptions().detailLevel == 4 && F().highDetailSwitch != 0 ? 1 : 0;
}

void PresetGroundLines() {
  SetLine(kLevel2Line, 600.0f, 50.0f, 25.0f);
  SetLine(kTextureLine, 300.0f, 40.0f, 20.0f);
  SetLine(kLevel1Line, 300.0f, 50.0f, 25.0f);
  SetLine(kDetailLine, 50.0f, 40.0f, 20.0f);
  if (TW3DOptions().detailLevel == 4) SetLine(kTextureLine, 400.0f, 70.0f, 35.0f);
  if (UseHighDetailDistances() != 0) {
    const int slots = TW3DVRAMTex::SlotCount();
    if (slots > 400) SetLine(kTextureLine, slots > 600 ? 800.0f : (slots > 500 ? 700.0f : 600.0f), 170.0f, 85.0f);
    SetLine(kLevel1Line, 1600.0f, 550.0f, 275.0f);
    SetLine(kLevel2Line, 2500.0f, 550.0f, 275.0f);
  }
}

void UpdateGroundLines() {
  const TW3DCamera& camera = TW3DCamera::Get();
  const TW3DVector c = camera.eye;
  const TW3DVector f = camera.forward;
  const float horizontal = f.x * f.x + f.z * f.z;
  for (int id = 0; id < kGroundLines; ++id) {
    TW3DGroundLine& l = F().lines[id];
    if (horizontal <= 0.0001f) {
      l.valid = 0;
      continue;
    }
    const float h = id == kTextureLine || id == kDetailLine ? -(c.y < 0.67f * 165.0f ? c.y : 0.67f * 165.0f) : 0.0f;
    // The plane through C + F distance with normal F, met at height h.
    const float px = c.x + f.x * l.distance, py = c.y + f.y * l.distance, pz = c.z + f.z * l.distance;
    const float d = px * f.x + py * f.y + pz * f.z - f.y * h;
    const float inv = 1.0f / std::sqrt(horizontal);
    l.dirX = f.z * inv;
    l.dirY = 0.0f;
    l.dirZ = -f.x * inv;
    l.px = f.x * d / horizontal;
    l.py = h;
    l.pz = f.z * d / horizontal;
    l.valid = 1;
  }
}

// ---- Atlas ----

TW3DLandscapeAtlas* CreateAtlasTexture() {
  FrameState& s = F();
  if (s.atlasCount >= kMaxAtlas) return nullptr;
  TW3DLandscapeAtlas& a = s.atlas[s.atlasCount];
  a.texture = TW3DTexture::Create(nullptr, 68, -1, nullptr);
  if (a.texture == nullptr) return nullptr;
  a.material = TW3DMaterial::Create(14, a.texture);
  a.used = 0;
  a.number = s.atlasCount;
  ++s.atlasCount;
  return &a;
}

TW3DLandscapeAtlas* AllocAtlasRegion(int* x, int* y) {
  FrameState& s = F();
  TW3DLandscapeAtlas* a = nullptr;
  for (int i = s.atlasCount - 1; i >= 0; --i)
    if (s.atlas[i].used != 16) {
      a = &s.atlas[i];
      break;
    }
  if (a == nullptr) a = CreateAtlasTexture();
  if (a == nullptr) return nullptr;
  ++a->used;
  *x = ((a->used - 1) & 3) * 64;
  *y = ((a->used - 1) / 4) * 64;
  return a;
}

TW3DLandscapeAtlas* FindAtlas(int number) {
  FrameState& s = F();
  for (int i = 0; i < s.atlasCount; ++i)
    if (s.atlas[i].number == number) return &s.atlas[i];
  return s.atlasCount > 0 ? &s.atlas[0] : nullptr;
}

int AtlasCount() { return F().atlasCount; }

TW3DLandscapeAtlas* AtlasAt(int i) { return i >= 0 && i < F().atlasCount ? &F().atlas[i] : nullptr; }

int& AtlasFromFile() { return F().atlasFromFile; }

void ClearAtlas() {
  FrameState& s = F();
  for (TW3DLandscapeAtlas& a : s.atlas) a = TW3DLandscapeAtlas{};
  s.atlasCount = 0;
  s.atlasFromFile = 0;
}

void FreeAtlas() {
  FrameState& s = F();
  for (int i = 0; i < s.atlasCount; ++i) {
    TW3DMaterial::FreeWithTexture(s.atlas[i].material, s.atlas[i].texture);
  }
  ClearAtlas();
}

void DrawBlockImage(TW3DLandscapeBlock* block, const std::uint16_t* pixels, int stride) {
  TW3DLandscapeAtlas* atlas = FindAtlas(block->atlasSlot);
  if (atlas == nullptr || block->atlasMaterial == nullptr) return;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(atlas->texture, &lock) == 0 || lock.pixels == nullptr) return;
  const int pitch = lock.pitch / 2;
  const bool low = lock.width < 256;
  const int region = low ? 32 : 64;
  const int inner = region - 2;
  const int stepFixed = low ? 69905 : 67650;
  auto origin = [&](const TW3DLandscapeBlock* b) {
    return lock.pixels + (low ? b->atlasPixelY / 2 : b->atlasPixelY) * pitch +
           (low ? b->atlasPixelX / 2 : b->atlasPixelX);
  };
  std::uint16_t* base = origin(block);
  for (int r = 0; r < inner; ++r) {
    const std::uint16_t* src = pixels + ((r * stepFixed) >> 16) * stride;
    std::uint16_t* dst = base + (r + 1) * pitch;
    for (int c = 0; c < inner; ++c) dst[c + 1] = src[(c * stepFixed) >> 16];
    dst[0] = dst[1];
    dst[region - 1] = dst[region - 2];
  }
  std::memcpy(base, base + pitch, sizeof(std::uint16_t) * static_cast<std::size_t>(region));
  std::memcpy(base + (region - 1) * pitch, base + (region - 2) * pitch,
              sizeof(std::uint16_t) * static_cast<std::size_t>(region));
  block->atlasDrawn = 1;
  // The edges shared with drawn neighbours on the same page take the average
  // of both sides, so the tiles meet without a seam.
  auto average = [](std::uint16_t& a, std::uint16_t& b) {
    std::uint16_t out = 0;
    for (int shift = 0; shift < 16; shift += 4)
      out = static_cast<std::uint16_t>(out | (((a >> shift & 15) + (b >> shift & 15)) / 2) << shift);
    a = b = out;
  };
  static constexpr int kSides[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const auto& side : kSides) {
    const TW3DLandscapeBlock* n = BlockAt(block->blockX + side[0], block->blockZ + side[1]);
    if (n == nullptr || n == block || n->atlasDrawn == 0 || n->atlasSlot != block->atlasSlot) continue;
    std::uint16_t* theirs = origin(n);
    // Rows run along x, columns along z.
    for (int i = 0; i < region; ++i) {
      if (side[1] == -1) average(base[i * pitch], theirs[i * pitch + region - 1]);
      if (side[1] == 1) average(base[i * pitch + region - 1], theirs[i * pitch]);
      if (side[0] == -1) average(base[i], theirs[(region - 1) * pitch + i]);
      if (side[0] == 1) average(base[(region - 1) * pitch + i], theirs[i]);
    }
  }
  TW3DTexture::Unlock(atlas->texture);
  if (atlas->texture->Kind() == TW3DTexture::kRaw || atlas->texture->Kind() == TW3DTexture::kPainted)
    atlas->texture->needsRefill = 1;
}

void DrawBlockImageFromTexture(TW3DLandscapeBlock* block, const std::uint16_t* texture, int stride) {
  const int size = TW3DTexture::LowResolution() != 0 ? 32 : 64;
  std::uint16_t reduced[64 * 64];
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) reduced[r * size + c] = texture[(4 * r) * stride + 4 * c];
  DrawBlockImage(block, reduced, size);
}

TW3DMaterial* SmallBumpMaterial() { return F().smallBumpMaterial; }

void LoadSmallBump() {
  FrameState& s = F();
  if (s.smallBump != nullptr) return;
  s.smallBump = TW3DTexture::Create(".\\data\\Textures\\smallbump.raw", 65, -1, nullptr);
  if (s.smallBump != nullptr) s.smallBumpMaterial = TW3DMaterial::Create(14, s.smallBump);
}

void FreeSmallBump() {
  FrameState& s = F();
  TW3DMaterial::FreeWithTexture(s.smallBumpMaterial, s.smallBump);
}

// ---- The frame ----

namespace {

ClassifyInputs CurrentClassifyInputs() {
  const TW3DCamera& camera = TW3DCamera::Get();
  const TW3DGraphicsOptions& options = TW3DOptions();
  const TW3DFogValues& fog = TW3DFog();
  ClassifyInputs in{};
  std::memcpy(in.cameraMatrix, camera.cameraMatrix.m, sizeof in.cameraMatrix);
  in.eye[0] = camera.eye.x;
  in.eye[1] = camera.eye.y;
  in.eye[2] = camera.eye.z;
  in.nearDistance = camera.nearDistance;
  in.fogStart = fog.start;
  in.fogEnd = fog.end;
  in.landRef = options.landRef;
  in.fog = options.fog;
  in.useSmallBump = options.useSmallBump;
  in.singleLayerLand = options.singleLayerLand;
  in.heightScale = HeightScale();
  std::memcpy(static_cast<void*>(in.lines), F().lines, sizeof in.lines);
  in.blockCount = BlockCount();
  return in;
}

// Whether the last classification still holds: the same inputs, the same
// blocks with the same heights. A block whose texture became ready or unready
// since is classified again alone (that changes its texture and detail modes,
// never its visibility, level or distance); every listed block is marked
// visible again, as the classification marks it (the drawing clears the mark
// of a block it did not draw).
bool KeepClassification(const ClassifyInputs& in) {
  FrameState& s = F();
  if (!s.classifiedValid || std::memcmp(&in, &s.classified, sizeof in) != 0) return false;
  if (s.classifiedBlocks.size() != static_cast<std::size_t>(in.blockCount > 1 ? in.blockCount - 1 : 0)) return false;
  for (int n = 1; n < in.blockCount; ++n) {
    const ClassifiedBlock& c = s.classifiedBlocks[static_cast<std::size_t>(n - 1)];
    const TW3DLandscapeBlock* b = GetBlock(n);
    if (b != c.block || (b != nullptr && b->heightExtent != c.heightExtent)) return false;
  }
  for (int n = 1; n < in.blockCount; ++n) {
    ClassifiedBlock& c = s.classifiedBlocks[static_cast<std::size_t>(n - 1)];
    TW3DLandscapeBlock* b = GetBlock(n);
    if (b == nullptr || b->textureNotReady == c.textureNotReady) continue;
    ClassifyBlock(b);
    c.textureNotReady = b->textureNotReady;
  }
  for (TW3DLandscapeBlock* b = s.visible; b != nullptr; b = b->next) b->stateFlags |= 1;
  return true;
}

void NoteClassification(const ClassifyInputs& in) {
  FrameState& s = F();
  s.classified = in;
  s.classifiedValid = true;
  s.classifiedBlocks.clear();
  for (int n = 1; n < in.blockCount; ++n) {
    const TW3DLandscapeBlock* b = GetBlock(n);
    s.classifiedBlocks.push_back({b, b != nullptr ? b->heightExtent : 0, b != nullptr ? b->textureNotReady : 0});
  }
}

}  // namespace

void PrepareFrame() {
  FrameState& s = F();
  UpdateGroundLines();
  const ClassifyInputs inputs = CurrentClassifyInputs();
  if (Changed() == 0 && KeepClassification(inputs)) {
    s.atlasFromFile = 0;
    s.prepared = 1;
    return;
  }
  for (int n = 1; n < BlockCount(); ++n)
    if (TW3DLandscapeBlock* b = GetBlock(n)) ClassifyBlock(b);
  for (int n = 1; n < BlockCount(); ++n)
    if (TW3DLandscapeBlock* b = GetBlock(n)) FindCoarserNeighbours(b);
  if (Changed() != 0) {
    Changed() = 0;
    s.queueing = 0;
    FreeTextureJobs();
    if (TW3DOptions().singleLayerLand == 0) {
      GiveAtlasRegions();
      RefreshAllAtlasImages(s.atlasFromFile != 0);
      for (int n = 1; n < BlockCount(); ++n) {
        TW3DLandscapeBlock* b = GetBlock(n);
        if (b == nullptr || b->texture == nullptr) continue;
        b->texture->fill = &BuildBlockTextureNow;
        b->texture->needsRefill = 1;
      }
    }
  }
  s.atlasFromFile = 0;
  s.visible = nullptr;
  for (int n = 1; n < BlockCount(); ++n) {
    TW3DLandscapeBlock* b = GetBlock(n);
    if (b == nullptr || (b->stateFlags & 1) == 0) continue;
    TW3DLandscapeBlock** link = &s.visible;
    while (*link != nullptr && (*link)->distance < b->distance) link = &(*link)->next;
    b->next = *link;
    *link = b;
  }
  NoteClassification(inputs);
  s.prepared = 1;
}

namespace {

int DrawListed(TW3DLandscapeBlock* b, bool withShadows = false) {
  FrameState& s = F();
  TW3DLandscapeBlock* drawn = b;
  if (b->transitionKind == 1 || b->transitionKind == 3) {
    std::memcpy(static_cast<void*>(&s.scratch), b, sizeof(TW3DLandscapeBlock));
    MorphBlockHeights(&s.scratch, b->transitionKind == 1 ? 1 : 0);
    drawn = &s.scratch;
  }
  const int result = DrawBlock(drawn);
  // The projected shadows over the block just drawn, its vertices still
  // in the batch.
  if (result != 0 && withShadows) DrawProjectedShadows(drawn);
  return result;
}

}  // namespace

int DrawVisibleBlocks() {
  FrameState& s = F();
  if (s.prepared == 0) PrepareFrame();
  int count = 0;
  TW3DTexture::HoldUseStamp();
  for (TW3DLandscapeBlock* b = s.visible; b != nullptr; b = b->next) {
    const int drawn = DrawListed(b, true);
    if (drawn != 0) {
      b->stateFlags |= 1;
      ++count;
    } else {
      b->stateFlags &= ~1;
    }
    const int now = b->stateFlags & 1, before = (b->stateFlags >> 1) & 1;
    if (now != before) {
      b->stateFlags = (b->stateFlags & ~2) | now << 1;
      s.visibilityChanged = 1;
    }
  }
  TW3DTexture::ReleaseUseStamp();
  s.prepared = 0;
  // After the first frame every block texture fills through the job queue.
  if (s.queueing == 0) {
    s.queueing = 1;
    for (int n = 1; n < BlockCount(); ++n) {
      TW3DLandscapeBlock* b = GetBlock(n);
      if (b != nullptr && b->texture != nullptr) b->texture->fill = &QueueTextureJob;
    }
  }
  return count;
}

void DrawReflection() {
  if (TW3DOptions().landRef == 0) return;
  FrameState& s = F();
  if (s.prepared == 0) PrepareFrame();
  HeightScale() = -HeightScale();
  MirrorFlag() = 1;
  std::uint32_t saved[256];
  std::memcpy(saved, LightRamp(), sizeof saved);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = LightRamp()[i];
    LightRamp()[i] = (c & 0xFF000000u) | ((c >> 1) & 0x7F7F7Fu);
  }
  TW3DMaterial* bump = s.smallBumpMaterial;
  s.smallBumpMaterial = nullptr;
  TW3DTexture::HoldUseStamp();
  for (TW3DLandscapeBlock* b = s.visible; b != nullptr; b = b->next) DrawListed(b);
  TW3DTexture::ReleaseUseStamp();
  s.smallBumpMaterial = bump;
  HeightScale() = -HeightScale();
  std::memcpy(LightRamp(), saved, sizeof saved);
  MirrorFlag() = 0;
}

void FreeRenderData() {
  FreeTextureJobs();
  FreeAtlas();
  RemoveAllStaticCasters();
  F().visible = nullptr;
  F().prepared = 0;
  F().queueing = 0;
}

}  // namespace TW3DLandscape
