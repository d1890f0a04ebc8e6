// The video player: decoder handle, frame buffer, tile textures and their
// screen-space quads, the thumbnail and the video lock.
#include "tw3dlib/video/twvideo.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/d3d/d3d.h"
#include "platform/video/video.h"
#include "platform/win/threads.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

using namespace platform::d3d;
namespace pv = platform::video;

constexpr int kTile = TWVideo::kTileSize;
constexpr int kOpaqueSlots = 8;  // opaque texture slots kept while a video lives
constexpr int kTileBlendMode = 6;

// State shared by all videos. The lock guards the videos' buffers and textures; busy is atomic so
// that IsBusy can read it without taking the lock.
struct Module {
  int live = 0;
  TWVideo* current = nullptr;
  TW_AudioSystem* audio = nullptr;
  platform::CriticalSection lock;
  std::atomic<std::int32_t> busy{0};
};

Module& M() {
  static Module module;
  return module;
}

// Holds the video lock for a scope without touching the busy flag, which
// belongs to the callers of TWVideo::Lock.
class Guard {
 public:
  // Guards nest, as when Open calls Close and Upload, which works because the lock is recursive.
  Guard() { M().lock.Enter(); }
  ~Guard() { M().lock.Leave(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// The three colour channels of a texture format and the bits every pixel has.
struct Channels {
  std::uint16_t mask[3];
  std::uint16_t added;
};
// For each layout, added sets the top bits that the colour masks leave out: four alpha bits in
// 4444, one bit in 555, none in 565.
constexpr Channels k4444{{0xF00, 0xF0, 0xF}, 0xF000};
constexpr Channels k565{{0xF800, 0x7E0, 0x1F}, 0};
constexpr Channels k555{{0x7C00, 0x3E0, 0x1F}, 0x8000};

// A new tile texture (256 x 256 raw pixels, black) and its material; false
// (both null) when either cannot be had or the texture has no pixels.
bool MakeTile(int opaque, TW3DTexture** texture, TW3DMaterial** material) {
  *texture = nullptr;
  *material = nullptr;
  // Format 1 is the opaque kind and 0 the alpha kind. These are also the slot formats that the
  // texture cache matches, so opaque tiles draw on the reserved slots.
  const std::uint32_t format = opaque != 0 ? 1 : 0;
  TW3DTexture* t = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, &format);
  if (t == nullptr) return false;
  const TW3DSRAMTex* image = TW3DTexture::GetSystemImage(t);
  // A texture without pixels gets no material, so both failures meet in the one release below.
  TW3DMaterial* m = image != nullptr && image->pixels != nullptr ? TW3DMaterial::Create(kTileBlendMode, t) : nullptr;
  if (m == nullptr) {
    TW3DTexture::Release(t);
    return false;
  }
  // Drawn from both sides, and clamped so that no edge wraps to the other.
  m->flags = static_cast<std::uint8_t>((m->flags & ~TW3DMaterial::kWrap) | TW3DMaterial::kTwoSided);
  *texture = t;
  *material = m;
  return true;
}

void FreeTile(TW3DTexture*& texture, TW3DMaterial*& material) {
  TW3DMaterial::FreeWithTexture(material, texture);
}

}  // namespace

TWVideo::TWVideo() {
  // The fields have no initial values of their own, so this must come before anything reads them.
  Clear();
  if (M().live++ == 0) TW3DVRAMTex::Reserve555(kOpaqueSlots);
}

// Holds the lock throughout, so a NextFrame on the timer thread cannot run while the buffers are
// being freed.
TWVideo::~TWVideo() {
  Guard guard;
  Module& m = M();
  --m.live;
  // DrawQueued follows this pointer, so it must not outlive the object.
  if (m.current == this) m.current = nullptr;
  if (m.live == 0) TW3DVRAMTex::Release555();
  Close();
}

// Forgets the pointers without freeing what they refer to. Close therefore calls it last, and
// calling it on an open video would leak everything the video owns.
void TWVideo::Clear() {
  width_ = height_ = 0;
  framesPerSecond_ = 0;
  frameCount_ = framesShown_ = 0;
  open_ = 0;
  opaque_ = 0;
  handle_ = nullptr;
  tilesAcross_ = tilesDown_ = 0;
  tileMaterials_ = nullptr;
  tileTextures_ = nullptr;
  thumbMaterial_ = nullptr;
  thumbTexture_ = nullptr;
  thumbWidth_ = thumbHeight_ = 0;
  frameBuffer_ = nullptr;
  fullTile_ = nullptr;
  queued_ = Queued{};
  decoded_ = 0;
}

void TWVideo::SetSoundSystem(TW_AudioSystem* audioSystem) { M().audio = audioSystem; }
TW_AudioSystem* TWVideo::SoundSystem() { return M().audio; }

void TWVideo::Lock() {
  M().lock.Enter();
  // The flag is raised only once the lock is held and lowered before the lock is left, so a thread
  // waiting in Lock does not show as busy.
  M().busy.exchange(1);
}

void TWVideo::Unlock() {
  M().busy.exchange(0);
  M().lock.Leave();
}

int TWVideo::IsBusy() { return M().busy.load(); }
TWVideo* TWVideo::Current() { return M().current; }
int TWVideo::LiveCount() { return M().live; }

// The layout the decoder is asked to write. It must match the tile textures, because UploadTile
// copies pixels without converting them.
int TWVideo::SurfaceType() const {
  if (opaque_ == 0) return pv::kSurface4444;
  return TW3DTexture::Is565Mode() != 0 ? pv::kSurface565 : pv::kSurface555;
}

// Builds the video step by step, leaving open_ at 0 until everything is in place. Each failure
// after the handle is stored goes through Close, which copes with a half-built video. A failed
// Open has still closed the video that was open before.
int TWVideo::Open(const char* fileName, int opaque, int thumbnail) {
  Guard guard;
  Close();
  pv::Video* handle = fileName != nullptr ? pv::VideoOpen(fileName) : nullptr;
  if (handle == nullptr) return 0;
  handle_ = handle;
  opaque_ = opaque != 0 ? 1 : 0;
  framesPerSecond_ = 1;

  pv::VideoSummary summary;
  if (!pv::VideoGetSummary(handle, &summary) || summary.width == 0 || summary.height == 0) {
    Close();
    return 0;
  }
  width_ = static_cast<int>(summary.width);
  height_ = static_cast<int>(summary.height);
  frameCount_ = static_cast<int>(summary.frames);
  // A divisor of zero is read as one. A rate of 2997 over 100 gives 29, since the fraction is
  // dropped.
  const std::uint32_t divisor = summary.frameRateDivisor != 0 ? summary.frameRateDivisor : 1;
  // Whole frames a second; a rate under one a second still counts as one, so
  // that nobody divides by it and gets nothing.
  framesPerSecond_ = std::max(1, static_cast<int>(summary.frameRate / divisor));
  framesShown_ = 0;

  // Rounds up, so a partly filled tile covers the remainder: 640 x 480 gives 3 across and 2 down,
  // 6 tiles in all.
  tilesAcross_ = (width_ + kTile - 1) / kTile;
  tilesDown_ = (height_ + kTile - 1) / kTile;
  const int tiles = tilesAcross_ * tilesDown_;
  const auto arrayBytes = static_cast<std::uint32_t>(tiles * sizeof(void*));
  tileTextures_ = static_cast<TW3DTexture**>(TW3DMem::Alloc(arrayBytes));
  // The entries must be null before any tile is made, because Close walks the whole array even
  // when only some tiles exist.
  if (tileTextures_ != nullptr) std::fill_n(tileTextures_, tiles, nullptr);
  tileMaterials_ = static_cast<TW3DMaterial**>(TW3DMem::Alloc(arrayBytes));
  if (tileMaterials_ != nullptr) std::fill_n(tileMaterials_, tiles, nullptr);
  if (tileTextures_ == nullptr || tileMaterials_ == nullptr) {
    Close();
    return 0;
  }
  bool halfSize = false;
  for (int i = 0; i < tiles; ++i) {
    if (!MakeTile(opaque_, &tileTextures_[i], &tileMaterials_[i])) {
      DebugPrintf("TWVideo::Open: no tile texture for \"%s\"\n", fileName);
      Close();
      return 0;
    }
    // A texture narrower than 256 cannot take a tile directly. One such texture is enough to need
    // the full-size picture allocated below.
    halfSize = halfSize || TW3DTexture::GetSystemImage(tileTextures_[i])->Width() != kTile;
  }

  // A video whose eighth does not fit a tile opens without a thumbnail rather than failing. A 640
  // x 480 video gets one of 80 x 60.
  if (thumbnail != 0 && width_ / 8 <= kTile && height_ / 8 <= kTile) {
    if (!MakeTile(opaque_, &thumbTexture_, &thumbMaterial_)) {
      DebugPrintf("TWVideo::Open: no thumbnail texture for \"%s\"\n", fileName);
      Close();
      return 0;
    }
    thumbWidth_ = width_ / 8;
    thumbHeight_ = height_ / 8;
    halfSize = halfSize || TW3DTexture::GetSystemImage(thumbTexture_)->Width() != kTile;
  }

  // Everything NextFrame needs is taken here, on the main thread: the frame
  // timer's thread never calls the engine allocator.
  const auto pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  frameBuffer_ = static_cast<std::uint16_t*>(TW3DMem::Alloc(static_cast<std::uint32_t>(pixels * 2)));
  if (halfSize) fullTile_ = static_cast<std::uint16_t*>(TW3DMem::Alloc(kTile * kTile * 2));
  if (frameBuffer_ == nullptr || (halfSize && fullTile_ == nullptr)) {
    Close();
    return 0;
  }
  open_ = 1;
  // The most recently opened video takes over as the one DrawQueued looks at.
  M().current = this;
  // The engine block is not assumed to be zero. Uploading it now makes the tiles black until the
  // first frame is decoded.
  std::memset(frameBuffer_, 0, pixels * 2);
  Upload();
  return 1;
}

// Advances the decoder, decodes, copies the picture out and uploads it. The frame is counted even
// when decoding or copying fails, and the textures then keep the previous picture.
void TWVideo::NextFrame() {
  Guard guard;
  if (handle_ == nullptr || framesShown_ > frameCount_) return;
  // The decoder is moved on only at the call after a successful decode. The first call therefore
  // shows the first frame instead of skipping it, and a failed decode is tried again on the same
  // frame.
  if (decoded_ != 0) {
    pv::VideoNextFrame(handle_);
    decoded_ = 0;
  }
  if (pv::VideoDoFrame(handle_)) {
    if (pv::VideoCopyToBuffer(handle_, frameBuffer_, static_cast<std::uint32_t>(width_) * 2,
                              static_cast<std::uint32_t>(height_), 0, 0, SurfaceType()))
      Upload();
    decoded_ = 1;
  }
  ++framesShown_;
}

// Copies one tile's part of the frame buffer, either straight into the texture's pixels or, for a
// half-size texture, by way of fullTile_.
void TWVideo::UploadTile(int column, int row) {
  TW3DTexture* texture = tileTextures_[row * tilesAcross_ + column];
  TW3DSRAMTex* image = TW3DTexture::GetSystemImage(texture);
  if (image == nullptr || image->pixels == nullptr) return;
  std::uint16_t* out = image->Width() == kTile ? image->pixels : fullTile_;
  if (out == nullptr) return;
  // The last column holds the remainder, and an exact multiple means a full tile: a width of 640
  // leaves 128 pixels, while 512 leaves 256.
  const int columns = column == tilesAcross_ - 1 && width_ % kTile != 0 ? width_ % kTile : kTile;
  const int rows = row == tilesDown_ - 1 && height_ % kTile != 0 ? height_ % kTile : kTile;
  // The shared picture still holds the last tile: what lies outside this
  // tile's part must be black, as in a texture of full size.
  if (out == fullTile_ && (columns < kTile || rows < kTile)) std::memset(fullTile_, 0, kTile * kTile * 2);
  // Source rows are width_ pixels apart and tile rows are kTile apart, so the copy goes row by
  // row. For tile (1, 1) of a 640-wide video the start is 256 * 640 + 256 = 164096 pixels in.
  const std::uint16_t* in = frameBuffer_ + static_cast<std::size_t>(row) * kTile * width_ + column * kTile;
  for (int y = 0; y < rows; ++y) {
    std::uint16_t* line = out + static_cast<std::size_t>(y) * kTile;
    std::memcpy(line, in + static_cast<std::size_t>(y) * width_, static_cast<std::size_t>(columns) * 2);
    // Forces the alpha bits on, so that a 4444 picture is drawn opaque whatever alpha the decoder
    // wrote.
    if (opaque_ == 0)
      for (int x = 0; x < columns; ++x) line[x] = static_cast<std::uint16_t>(line[x] | 0xF000);
  }
  if (out == fullTile_) TW3DSRAMTex::SetPixels(image, fullTile_, kTile, kTile);
  texture->needsRefill = 1;  // the next selection copies the new pixels to the device
}

// Shrinks the frame buffer to an eighth in each direction. Blocks are 16 wide but start 8 apart,
// so neighbours overlap and the result is softer than plain 8 x 8 averaging.
void TWVideo::UploadThumbnail() {
  TW3DSRAMTex* image = TW3DTexture::GetSystemImage(thumbTexture_);
  if (image == nullptr || image->pixels == nullptr) return;
  std::uint16_t* out = image->Width() == kTile ? image->pixels : fullTile_;
  if (out == nullptr) return;
  // The shared picture still holds a tile here, and the thumbnail seldom fills it, so it is
  // cleared first.
  if (out == fullTile_) std::memset(fullTile_, 0, kTile * kTile * 2);
  const Channels& ch = opaque_ == 0 ? k4444 : TW3DTexture::Is565Mode() != 0 ? k565 : k555;
  // Each pixel averages the 16 x 16 block at (8i, 8j); blocks that reach past
  // the right or bottom edge repeat the edge pixels rather than read the next
  // row's start or the black below the picture.
  for (int j = 0; j < thumbHeight_; ++j)
    for (int i = 0; i < thumbWidth_; ++i) {
      std::uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 16; ++dy) {
        const std::uint16_t* line = frameBuffer_ + static_cast<std::size_t>(std::min(8 * j + dy, height_ - 1)) * width_;
        for (int dx = 0; dx < 16; ++dx) {
          const std::uint16_t p = line[std::min(8 * i + dx, width_ - 1)];
          for (int c = 0; c < 3; ++c) sum[c] += p & ch.mask[c];
        }
      }
      std::uint32_t pixel = ch.added;
      // A block has 256 samples, so shifting by 8 divides by their number, and the mask drops
      // fraction bits that would spill into the next channel. In 565, with half the block at full
      // red, the sum is 128 * 0xF800; shifted it is 0x7C00, and masked 0x7800. The largest sum,
      // 256 * 0xF800, fits easily in 32 bits.
      for (int c = 0; c < 3; ++c) pixel |= (sum[c] >> 8) & ch.mask[c];
      out[static_cast<std::size_t>(j) * kTile + i] = static_cast<std::uint16_t>(pixel);
    }
  if (out == fullTile_) TW3DSRAMTex::SetPixels(image, fullTile_, kTile, kTile);
  thumbTexture_->needsRefill = 1;
}

void TWVideo::Upload() {
  Guard guard;
  if (frameBuffer_ == nullptr || tileTextures_ == nullptr) return;
  for (int row = 0; row < tilesDown_; ++row)
    for (int column = 0; column < tilesAcross_; ++column) UploadTile(column, row);
  // The thumbnail comes after the tiles because it may reuse fullTile_, whose contents each tile
  // has already passed on by then.
  if (thumbTexture_ != nullptr) UploadThumbnail();
}

// Frees whatever exists, so it serves a fully open video as well as a failed Open, and a second
// call does nothing. The current pointer is left alone, but Clear drops any queued draw, so
// DrawQueued finds nothing to do.
void TWVideo::Close() {
  Guard guard;
  if (handle_ == nullptr && tileTextures_ == nullptr && tileMaterials_ == nullptr && frameBuffer_ == nullptr &&
      thumbTexture_ == nullptr && fullTile_ == nullptr)
    return;
  pv::VideoClose(handle_);
  const int tiles = tilesAcross_ * tilesDown_;
  // Either array may be missing after a failed allocation, so each is tested separately. If Open
  // failed before sizing the grid, the count is 0 and the loop is skipped.
  for (int i = 0; i < tiles; ++i) {
    TW3DTexture* texture = tileTextures_ != nullptr ? tileTextures_[i] : nullptr;
    TW3DMaterial* material = tileMaterials_ != nullptr ? tileMaterials_[i] : nullptr;
    FreeTile(texture, material);
  }
  TW3DMem::Free(tileMaterials_);
  TW3DMem::Free(tileTextures_);
  FreeTile(thumbTexture_, thumbMaterial_);
  TW3DMem::Free(frameBuffer_);
  TW3DMem::Free(fullTile_);
  Clear();
}

// Tiles are stored row by row. The range test matters because a column past the right edge would
// otherwise land in the next row.
TW3DTexture* TWVideo::TileTexture(int column, int row) const {
  if (tileTextures_ == nullptr || column < 0 || row < 0 || column >= tilesAcross_ || row >= tilesDown_) return nullptr;
  return tileTextures_[row * tilesAcross_ + column];
}

TW3DMaterial* TWVideo::TileMaterial(int column, int row) const {
  if (tileMaterials_ == nullptr || column < 0 || row < 0 || column >= tilesAcross_ || row >= tilesDown_) return nullptr;
  return tileMaterials_[row * tilesAcross_ + column];
}

// Holds a single request, so a second call before DrawQueued replaces the first.
void TWVideo::QueueDraw(std::uint32_t colour, float x, float y, float width, float height, int depthWrite,
                        int depthTest) {
  Guard guard;
  if (open_ == 0 || tileTextures_ == nullptr) return;
  queued_.colour = colour;
  queued_.x = x;
  queued_.y = y;
  queued_.width = width;
  queued_.height = height;
  // Reduced to 0 or 1 before narrowing, since a plain cast of 256 to eight bits would give 0.
  queued_.depthWrite = static_cast<std::uint8_t>(depthWrite != 0 ? 1 : 0);
  queued_.depthTest = static_cast<std::uint8_t>(depthTest != 0 ? 1 : 0);
  queued_.queued = 1;
}

void TWVideo::DrawQueued() {
  Guard guard;
  TWVideo* video = M().current;
  if (video == nullptr || video->queued_.queued == 0) return;
  // Cleared before drawing, so one request is drawn once and a later DrawQueued does nothing until
  // a new one is queued.
  video->queued_.queued = 0;
  const Queued q = video->queued_;
  video->Draw(q.colour, q.x, q.y, q.width, q.height, q.depthWrite, q.depthTest);
}

// Draws one quad per tile, scaled so that the whole grid fills the target rectangle.
void TWVideo::Draw(std::uint32_t colour, float x, float y, float width, float height, int depthWrite, int depthTest) {
  Guard guard;
  if (open_ == 0 || tileTextures_ == nullptr || tileMaterials_ == nullptr) return;
  if (width == 0.0F) width = TW3DRender::ScreenSize().width;
  if (height == 0.0F) height = TW3DRender::ScreenSize().height;
  // Open refuses a width or height of zero, so these divisions are sound once open_ is set.
  const float scaleX = width / static_cast<float>(width_);
  const float scaleY = height / static_cast<float>(height_);
  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  // A half-texel inset keeps filtering from reaching past the tile's picture.
  constexpr float kInset = 1.0F / 512.0F;
  for (int row = 0; row < tilesDown_; ++row)
    for (int column = 0; column < tilesAcross_; ++column) {
      // Partly filled edge tiles get a smaller quad, so their black remainder is not drawn. For a
      // 640-wide video drawn 1280 wide the scale is 2: the third column starts at x + 1024, is 128
      // pixels wide and ends at x + 1280.
      const int columns = column == tilesAcross_ - 1 && width_ % kTile != 0 ? width_ % kTile : kTile;
      const int rows = row == tilesDown_ - 1 && height_ % kTile != 0 ? height_ % kTile : kTile;
      const float x0 = x + static_cast<float>(column * kTile) * scaleX;
      const float y0 = y + static_cast<float>(row * kTile) * scaleY;
      const float x1 = x0 + static_cast<float>(columns) * scaleX;
      const float y1 = y0 + static_cast<float>(rows) * scaleY;
      // With 128 of 256 columns used, the right edge is 0.5 - 1/512, half a texel inside the
      // picture.
      const float u1 = static_cast<float>(columns) / kTile - kInset;
      const float v1 = static_cast<float>(rows) / kTile - kInset;
      TLVertex quad[4] = {{x0, y0, 0.0F, 1.0F, colour, 0, kInset, kInset},
                          {x1, y0, 0.0F, 1.0F, colour, 0, u1, kInset},
                          {x1, y1, 0.0F, 1.0F, colour, 0, u1, v1},
                          {x0, y1, 0.0F, 1.0F, colour, 0, kInset, v1}};
      TW3DMaterial::Apply(tileMaterials_[row * tilesAcross_ + column], 0);
      // Set after Apply for each tile, so the caller's depth choice holds over whatever the
      // material selects.
      SetRenderStateCached(RS_ZFUNC, depthTest != 0 ? CMP_LESSEQUAL : CMP_ALWAYS);
      SetRenderStateCached(RS_ZWRITEENABLE, depthWrite != 0 ? 1 : 0);
      TW3DRender::DrawScreenQuads(kTriangleList, kFvfTLVertex, quad, 4, kIndices, 6);
    }
  // Later drawing relies on the cached states, so the depth test and depth writes go back to their
  // usual values here.
  SetRenderStateCached(RS_ZFUNC, CMP_LESSEQUAL);
  SetRenderStateCached(RS_ZWRITEENABLE, 1);
}
