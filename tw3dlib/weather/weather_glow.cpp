// The screen glow: a 16 x 16 picture of the back buffer, smoothed over
// frames, stretched over the whole screen and added to it, so flashes and
// heavy storms brighten what the world already shows.
#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/weather/weather.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace TW3DWeather {
namespace {

namespace d3d = platform::d3d;

constexpr int kSamples = 16;
// Running values are 8-bit channels with 12 fraction bits. This cap equals a channel of 247, whose
// top four bits are already 15.
constexpr int32_t kRunningMax = 0xF7000;

struct Sampler {
  TW3DTexture* texture = nullptr;
  // One smoothed red, green, blue triple per texel, kept from frame to frame; the texture itself
  // holds only the top four bits of each.
  int32_t running[kSamples * kSamples][3] = {};
};
Sampler gSampler;

// The three 8-bit channels (red, green, blue) of a back-buffer pixel.
void ReadPixel(const uint8_t* row, int x, int bits, int greenLoss, int out[3]) {
  if (bits == 32 || bits == 24) {
    // Bytes lie in memory as blue, green, red, so they are read in reverse.
    const uint8_t* p = row + x * (bits / 8);
    out[0] = p[2], out[1] = p[1], out[2] = p[0];
    return;
  }
  const uint16_t v = static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
  if (greenLoss == 2) {  // 565
    const int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    // The top bits are repeated at the bottom so that full intensity reaches 255: 31 gives 248 | 7
    // = 255, and 16 gives 128 | 4 = 132.
    out[0] = r << 3 | r >> 2, out[1] = g << 2 | g >> 4, out[2] = b << 3 | b >> 2;
  } else {  // 555
    const int r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
    out[0] = r << 3 | r >> 2, out[1] = g << 3 | g >> 2, out[2] = b << 3 | b >> 2;
  }
}

}  // namespace

// Starts the averages from black. The reset drops the texture pointer without releasing it, so
// CloseGlowSampler has to run before a second open.
void OpenGlowSampler() {
  const uint32_t format = 2;
  gSampler = Sampler{};
  gSampler.texture = TW3DTexture::Create(nullptr, TW3DTexture::kRaw | TW3DTexture::kPinned, 0, &format);
}

void CloseGlowSampler() {
  if (gSampler.texture != nullptr) TW3DTexture::Release(gSampler.texture);
  // A null texture makes both SampleScreen and DrawGlow return early.
  gSampler.texture = nullptr;
}

TW3DTexture* SampleTexture() { return gSampler.texture; }

// Reads 256 points of the back buffer, moves the running averages toward them and writes the
// result to the texture. The checks come first so that the back buffer is not locked when no glow
// is wanted.
void SampleScreen() {
  if (!IsOpen() || (Features() & kGlowFeature) == 0 || GlowLevel() <= 0 || gSampler.texture == nullptr) return;
  TWScreen& screen = TWWin::Screen();
  platform::ddraw::Surface* back = screen.BackSurface();
  if (back == nullptr || screen.Width == 0 || screen.Height == 0) return;
  void* address = nullptr;
  int pitch = 0;
  if (back->Lock(true, &address, &pitch, platform::ddraw::LockAccess::ReadOnly) != 0 || address == nullptr) return;
  TW3DTextureLock lock;
  // The two locks report in opposite ways: the surface returns 0 for success, the texture 0 for
  // failure. From here on each exit must also unlock the back buffer.
  if (TW3DTexture::Lock(gSampler.texture, &lock) == 0 || lock.pixels == nullptr || lock.width < kSamples) {
    TW3DTexture::Unlock(gSampler.texture);
    back->Unlock();
    return;
  }
  const int bits = screen.GetDepth();
  const int greenLoss = screen.GetGreenLoss();
  const auto* base = static_cast<const uint8_t*>(address);
  for (int k = 0; k < kSamples; ++k) {
    // The points sit in the middle of a 16 x 16 grid of screen cells.
    const int y = (2 * k + 1) * screen.Height / (2 * kSamples);
    const uint8_t* row = base + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int i = 0; i < kSamples; ++i) {
      // On a screen 640 wide the columns run from x = 20 to x = 620, 40 apart.
      const int x = (2 * i + 1) * screen.Width / (2 * kSamples);
      int rgb[3];
      ReadPixel(row, x, bits, greenLoss, rgb);
      int32_t* running = gSampler.running[k * kSamples + i];
      uint16_t texel = 0xF000;  // alpha 15
      for (int c = 0; c < 3; ++c) {
        // Moves an eighth of the way to the new sample per call. From 0 toward 200 the first step
        // is 102400, or 25 on the 8-bit scale, so a short flash fades in and out gradually.
        int32_t v = running[c] + (((rgb[c] << 12) - running[c]) >> 3);
        v = v < 0 ? 0 : (v > kRunningMax ? kRunningMax : v);
        running[c] = v;
        // Shifts of 8, 4 and 0 put red, green and blue into their four-bit fields; a red of 15
        // becomes 0xF00.
        texel = static_cast<uint16_t>(texel | (v >> 16) << (8 - 4 * c));
      }
      // The pitch is in bytes and a texel takes two, hence the halving.
      lock.pixels[static_cast<size_t>(k) * static_cast<size_t>(lock.pitch / 2) + static_cast<size_t>(i)] = texel;
    }
  }
  TW3DTexture::Unlock(gSampler.texture);
  back->Unlock();
}

// Adds the sampled picture over the whole screen, but only in a frame where precipitation was
// drawn. It shows whatever SampleScreen last stored.
void DrawGlow() {
  const int g = GlowLevel();
  if (!IsOpen() || (Features() & kGlowFeature) == 0 || g <= 0 || !PrecipitationDrawnThisFrame() ||
      gSampler.texture == nullptr)
    return;
  d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return;
  gSampler.texture->needsRefill = 1;
  TW3DTexture::Select(gSampler.texture, 0);
  TWScreen& screen = TWWin::Screen();
  const float w = screen.Width, h = screen.Height;
  // The level becomes an opaque grey that scales the texture: 64 gives 0xFF404040. A level above
  // 255 would spill into the neighbouring channel.
  const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(g) << 8 |
                          static_cast<uint32_t>(g);
  // These are 1/64 and 31/64. On a texture 32 texels wide they are the centres of texels 0 and 15,
  // so linear filtering does not mix in texels outside the sampled block.
  constexpr float kLow = 0.015625f, kHigh = 0.484375f;
  const d3d::TLVertex quad[4] = {{0.0f, 0.0f, 0.0f, 1.0f, colour, 0, kLow, kLow},
                                 {w, 0.0f, 0.0f, 1.0f, colour, 0, kHigh, kLow},
                                 {w, h, 0.0f, 1.0f, colour, 0, kHigh, kHigh},
                                 {0.0f, h, 0.0f, 1.0f, colour, 0, kLow, kHigh}};
  static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
  // One plus one blending adds the glow to the screen, so it can brighten but not darken.
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ONE);
  SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ONE);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
  // Without depth test or depth writes the quad covers everything and leaves the depth buffer as
  // it was.
  SetRenderStateCached(d3d::RS_ZENABLE, 0);
  SetRenderStateCached(d3d::RS_CULLMODE, 1);
  TW3DRender::SetStageStateCached(0, d3d::TSS_COLOROP, d3d::TOP_MODULATE);
  TW3DRender::SetStageStateCached(0, d3d::TSS_COLORARG1, d3d::TA_TEXTURE);
  TW3DRender::SetStageStateCached(0, d3d::TSS_COLORARG2, d3d::TA_DIFFUSE);
  TW3DRender::SetStageStateCached(0, d3d::TSS_MAGFILTER, d3d::TFILTER_LINEAR);
  device->DrawIndexedPrimitive(d3d::kTriangleList, d3d::kFvfTLVertex, quad, 4, kIndices, 6);
  SetRenderStateCached(d3d::RS_ZENABLE, 1);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 1);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  // The next material sets every state it needs again.
  TW3DRender::CurrentMaterial() = nullptr;
  // The blend states were set directly above, so the recorded blend id no longer describes them
  // and must be dropped.
  TW3DRender::BlendId() = TW3DRender::kNoBlendId;
}

}  // namespace TW3DWeather
