/*
 * Turns a map's thumbnail into a square of 16-bit 4444 texels, marks temples and towns on it in
 * their players' colours, and shows such a square as a textured rectangle. The texels are built in
 * plain memory first; Upload then copies them into a texture it creates on first use, and Draw
 * does nothing until that has succeeded. Picture rows are kLobbyPictureSide texels apart even when
 * the map's own picture is smaller.
 */
#include "game/boot/lobbypictures.h"

#include <algorithm>
#include <cmath>

#include "game/boot/texttable.h"
#include "game/frontend/setupdraw.h"
#include "game/frontend/setuptoolkit.h"
#include "game/world/onlinemaps.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {

// The UI's own blend mode: the texels' alpha over what is drawn.
constexpr int kPictureBlendMode = 6;
// A marker disc's rings are laid point by point at this angle step.
constexpr float kRingStep = 0.06981317f;

// Keeps the top four bits of red, green and blue and ignores the colour's own alpha, so markers
// are opaque: 0xFF8040C0 becomes 0xF84C.
uint16_t MarkerTexel(uint32_t argb) {
  return static_cast<uint16_t>(0xF000u | ((argb >> 20) & 0xFu) << 8 | ((argb >> 12) & 0xFu) << 4 | ((argb >> 4) & 0xFu));
}

// A filled disc: rings of radius n down to 0, each point at the nearest
// texel, inside the picture's side only.
void Disc(LobbyTexels* texels, int32_t side, int32_t row, int32_t column, int32_t radius, uint16_t texel) {
  // Every smaller ring is drawn too, so the disc has no holes. After rounding, radius 1 fills a 3
  // x 3 block and radius 2 a 5 x 5 block without its four corners.
  for (int32_t n = radius; n >= 0; --n) {
    for (float a = 6.2831853f; a >= 0.0f; a -= kRingStep) {
      const int32_t r = row + static_cast<int32_t>(std::lround(static_cast<double>(n) * std::sin(a)));
      const int32_t c = column + static_cast<int32_t>(std::lround(static_cast<double>(n) * std::cos(a)));
      // Clipping to the map's side keeps a disc near the edge from wrapping into the neighbouring
      // row or spilling onto the clear texels around a small picture.
      if (r < 0 || c < 0 || r >= side || c >= side) continue;
      (*texels)[static_cast<size_t>(r * kLobbyPictureSide + c)] = texel;
    }
  }
}

}  // namespace

uint16_t MapPictureTexel(uint8_t red, uint8_t green, uint8_t blue) {
  // Pure black is the picture's transparent colour. Anything else is opaque, even (1, 1, 1), which
  // gives 0xF000; (255, 128, 16) gives 0xFF81.
  if (red == 0 && green == 0 && blue == 0) return 0;
  return static_cast<uint16_t>(0xF000u | (uint32_t{red} >> 4) << 8 | (uint32_t{green} >> 4) << 4 | uint32_t{blue} >> 4);
}

uint32_t BuildMapPicture(const ServerLandscapeMap& map, const uint32_t playerColours[8], uint32_t neutral,
                         LobbyTexels* texels) {
  // Cleared before the checks, so a return of 0 leaves a fully transparent picture and not the
  // previous map's.
  texels->assign(kLobbyTexels, 0);
  if (!map.ThumbnailLoaded()) return 0;
  const uint32_t side = std::min<uint32_t>(map.PictureSide(), kLobbyPictureSide);
  const std::vector<uint8_t>& picture = map.Picture();
  const size_t from = map.PictureSide();
  if (picture.size() < from * from * 3) return 0;
  for (uint32_t r = 0; r < side; ++r)
    for (uint32_t c = 0; c < side; ++c) {
      // Source rows are stepped by the map's full side: a picture larger than the texel square is
      // cropped to its top left part, not scaled.
      const uint8_t* rgb = &picture[(r * from + c) * 3];
      (*texels)[r * kLobbyPictureSide + c] = MapPictureTexel(rgb[0], rgb[1], rgb[2]);
    }
  const int32_t s = static_cast<int32_t>(side);
  auto mark = [&](const std::vector<MapMarker>& markers, int32_t radius) {
    for (const MapMarker& m : markers) {
      if (m.row < 0 || m.column < 0 || m.row >= s || m.column >= s) continue;
      const uint32_t colour = m.player < 8 ? playerColours[m.player] : neutral;
      Disc(texels, s, m.row, m.column, radius, MarkerTexel(colour));
    }
  };
  mark(map.Temples(), 1);
  // Towns come after temples, so where discs overlap the larger town disc covers the temple.
  mark(map.Towns(), 2);
  return side;
}

std::u16string MapPictureDescription(uint32_t mapId, const std::u16string& name) {
  switch (mapId) {
    case 1: return GameText(4209);
    case 2: return GameText(4217);
    case 3: return GameText(4218);
    default: return name;
  }
}

bool LobbyPictureTexture::Create() {
  if (material_ != nullptr) return true;
  if (!TW3DTexture::IsOpen()) return false;
  const std::uint32_t format = 0;  // 4444: the texels carry their alpha
  texture_ = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, &format);  // cleared
  if (texture_ != nullptr) material_ = TW3DMaterial::Create(kPictureBlendMode, texture_);
  // Also reached when the texture itself could not be made; releasing here lets a later call start
  // over.
  if (material_ == nullptr) {
    Release();
    return false;
  }
  return true;
}

void LobbyPictureTexture::Release() {
  TW3DMaterial::FreeWithTexture(material_, texture_);
  texture_ = nullptr;
}

void LobbyPictureTexture::Upload(const LobbyTexels& texels) {
  if (texels.size() != kLobbyTexels || !Create()) return;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(texture_, &lock) == 0 || lock.pixels == nullptr) return;
  const int32_t rows = std::min(lock.height, kLobbyPictureSide), columns = std::min(lock.width, kLobbyPictureSide);
  // A texture of half the side (low-resolution textures) takes every other texel.
  const int32_t step = lock.width > 0 && lock.width < kLobbyPictureSide ? kLobbyPictureSide / lock.width : 1;
  // The pitch is in bytes, hence halved for 16-bit texels. With a half-size texture the step is 2,
  // so row 3, column 5 reads row 6, column 10.
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x)
      lock.pixels[y * (lock.pitch / 2) + x] = texels[static_cast<size_t>(y * step * kLobbyPictureSide + x * step)];
  TW3DTexture::Unlock(texture_);
  // Copied again into its video-memory slot at its next selection.
  texture_->needsRefill = 1;
}

void LobbyPictureTexture::Draw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::array<float, 4>& area,
                               uint32_t colour) const {
  if (material_ == nullptr) return;
  SetupToolkit& t = TheSetupToolkit();
  // The toolkit's alpha is shared by whatever draws next, so it is put back after the quad. With
  // 200 here and a colour alpha of 128, the quad is drawn at 100.
  const int32_t alpha = t.uiAlpha;
  // The colour's alpha scales the toolkit's, which the quad then carries.
  t.uiAlpha = alpha * static_cast<int32_t>(colour >> 24) / 255;
  DrawTexturedRect2D(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
                     area[0], area[1], area[2], area[3], material_, &colour, true, kSetupNoClipTop, kSetupNoClipBottom,
                     false, 0.0f);
  t.uiAlpha = alpha;
}
