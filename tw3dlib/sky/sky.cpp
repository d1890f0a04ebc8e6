// The sky's colours, dome textures and dome drawing.
#include "tw3dlib/sky/sky.h"

#include <cstring>

#include "platform/d3d/d3d.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/image.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/sky/time_of_day.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/weather/weather.h"
#include "twfile/tw_os_file.h"

namespace {

// 32 rows of 32 ARGB colours, so entry 33 is row 1, column 1. UpdateColours reads rows 0 to 2 by
// time of day and rows 3 to 7 by land alignment.
std::uint32_t gPalette[1024];
bool gPaletteReady = false;

void DefaultPalette() {
  // A plain day until the palette file is read: grey ambient, dark ramp end,
  // blue water, white moon and lantern light.
  for (int row = 0; row < 32; ++row)
    for (int c = 0; c < 32; ++c) {
      std::uint32_t v = 0xFF808080u;
      if (row == 3) v = 0xFF101018u;
      if (row == 4) v = 0xFF3060A0u;
      if (row >= 5) v = 0xFFFFFFFFu;
      gPalette[row * 32 + c] = v;
    }
  gPaletteReady = true;
}

// Mixes the three colour channels with w as 256ths of b and takes the alpha from b. With w 128,
// 100 and 200 give 150; w 256 gives b exactly.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, int w) {
  std::uint32_t out = b & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
    out |= static_cast<std::uint32_t>((ca + (((cb - ca) * w) >> 8)) & 0xFF) << shift;
  }
  return out;
}

const char* kAlign[3] = {"good", "ntrl", "evil"};
const char* kPhase[3] = {"_day.555", "_dusk.555", "_night.555"};

int TextureSize() { return TW3DTexture::LowResolution() != 0 ? 128 : 256; }

void BlendImageRows(std::uint16_t* dst, const TW3DImage16* a, const TW3DImage16* b, int weightA, int firstRow,
                    int rowCount, int dstRowPixels) {
  if (dst == nullptr || a == nullptr || b == nullptr || rowCount <= 0) return;
  // 64 entries cover the six-bit green of 565. The two weights add up to 255, so a sum stays
  // inside its channel and cannot carry into the next; with weights 255 and 0 a full 31 comes out
  // at 30.
  int ta[64], tb[64];
  for (int i = 0; i < 64; ++i) {
    ta[i] = (i * weightA) >> 8;
    tb[i] = (i * (255 - weightA)) >> 8;
  }
  const bool is565 = TW3DTexture::Is565Mode() != 0;
  const int width = a->width < b->width ? a->width : b->width;
  const int height = a->height < b->height ? a->height : b->height;
  for (int r = firstRow; r < firstRow + rowCount && r < height; ++r)
    for (int x = 0; x < width && x < dstRowPixels; ++x) {
      const std::uint16_t pa = a->pixels[r * a->width + x], pb = b->pixels[r * b->width + x];
      std::uint16_t out;
      if (is565)
        out = static_cast<std::uint16_t>((ta[pa >> 11] + tb[pb >> 11]) << 11 |
                                         (ta[pa >> 5 & 63] + tb[pb >> 5 & 63]) << 5 | (ta[pa & 31] + tb[pb & 31]));
      else
        out = static_cast<std::uint16_t>((ta[pa >> 10 & 31] + tb[pb >> 10 & 31]) << 10 |
                                         (ta[pa >> 5 & 31] + tb[pb >> 5 & 31]) << 5 | (ta[pa & 31] + tb[pb & 31]));
      dst[r * dstRowPixels + x] = out;
    }
}

}  // namespace

TW3DSkyState& TW3DSky::State() {
  static TW3DSkyState state;
  return state;
}

std::uint32_t* TW3DSky::Palette() {
  if (!gPaletteReady) DefaultPalette();
  return gPalette;
}

bool TW3DSky::LoadPalette() {
  // Filling the defaults first marks the palette ready, so a later Palette() call does not write
  // over the colours loaded here.
  Palette();
  std::uint8_t bytes[4096];
  std::uint32_t size = 0;
  const char* name = "Data\\WeatherSystem\\palette.raw";
  // A missing or short file leaves the palette as it was, since the bytes go to a local buffer
  // first.
  if (TWOSFile::GetLoadSize(name, &size) != TW_OK || size < sizeof bytes) return false;
  if (TWOSFile::LoadFile(name, bytes, sizeof bytes) != TW_OK) return false;
  for (int i = 0; i < 1024; ++i) {
    const std::uint8_t* p = bytes + i * 4;
    // Bytes 0 and 2 change places: the file holds red, green, blue, alpha.
    gPalette[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                  static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

std::uint32_t TW3DSky::BlendColour(std::uint32_t a, std::uint32_t b, int t) {
  // With no light boost the divisor is 200, less than the weights' sum of 255, which brightens:
  // two channels of 100 give 25500 / 200 = 127. A boost of 1 makes it 70 and the result 364, cut
  // to 255. A boost that would take it to 0 or below falls back to 1.
  const int d = static_cast<int>(200.0f - TW3DOptions().lightBoost * 130.0f);
  std::uint32_t out = a & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    int v = (static_cast<int>(a >> shift & 0xFF) * (255 - t) + static_cast<int>(b >> shift & 0xFF) * t) / (d > 0 ? d : 1);
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

void TW3DSky::UpdateColours() {
  TW3DSkyState& s = State();
  const std::uint32_t* pal = Palette();
  float hour = s.hour;
  if (hour > 12.0f) hour = 24.0f - hour;
  const float sky = (2.0f - TimeOfDay::GetPhase(hour)) * 6.0f;
  const float l = s.landAlignment > 2.0f ? 2.0f : (s.landAlignment < 0.0f ? 0.0f : s.landAlignment);
  const float cf = sky * 2.5f, af = l * 15.0f;
  int c = static_cast<int>(cf), a = static_cast<int>(af);
  // Capped at 30 because column + 1 is read too and a row ends at 31. An alignment of 1.5 gives
  // 22.5: column 22, mixed half way towards 23.
  if (c > 30) c = 30;
  if (a > 30) a = 30;
  const int fc = static_cast<int>((cf - static_cast<float>(c)) * 256.0f);
  const int fa = static_cast<int>((af - static_cast<float>(a)) * 256.0f);
  for (int row = 0; row < 3; ++row) s.paletteColours[row] = Lerp(pal[row * 32 + c], pal[row * 32 + c + 1], fc);
  for (int row = 3; row < 8; ++row) s.paletteColours[row] = Lerp(pal[row * 32 + a], pal[row * 32 + a + 1], fa);
  const int t = static_cast<int>(l * 255.0f);
  std::uint32_t ambient = l < 1.0f ? Lerp(s.paletteColours[0], s.paletteColours[1], t)
                                   : Lerp(s.paletteColours[1], s.paletteColours[2], t - 256);
  const float storm = s.stormDarkness > 1.0f ? 1.0f : s.stormDarkness;
  // A storm caps the brightest channels and leaves darker ones alone: at full storm the cap is 255
  // - 96 = 159.
  const std::uint32_t m = static_cast<std::uint32_t>(255.0f - storm * 96.0f);
  for (int shift = 0; shift < 24; shift += 8)
    if ((ambient >> shift & 0xFF) > m) ambient = (ambient & ~(0xFFu << shift)) | m << shift;
  s.ambientColour = ambient;

  std::uint32_t* ramp = TW3DLandscape::LightRamp();
  // n follows the green channel and stays below 48, so 48 - n cannot be 0, and with n 0 the first
  // branch is not entered. Green 128 gives n 24: entries 0 to 23 run from palette row 3 to the
  // ambient colour, 24 to 47 go on towards row 6, and from 48 the blend starts again from row 3
  // with k as its weight.
  const int n = static_cast<int>(((ambient >> 8 & 0xFF) * 48) >> 8);
  for (int k = 0; k < 256; ++k) {
    if (k < n)
      ramp[k] = BlendColour(s.paletteColours[3], ambient, (k * 256) / n);
    else if (k < 48)
      ramp[k] = BlendColour(ambient, s.paletteColours[6], ((k - n) * 256) / (48 - n));
    else
      ramp[k] = BlendColour(s.paletteColours[3], ambient, k);
    ramp[k] |= 0xFF000000u;
    if (s.flash != 0) ramp[k] = Lerp(ramp[k], 0xFFFFFFFFu, s.flash) | 0xFF000000u;
  }

  const int red = static_cast<int>(ambient >> 16 & 0xFF), green = static_cast<int>(ambient >> 8 & 0xFF),
            blue = static_cast<int>(ambient & 0xFF);
  // Weights of 1, 4 and 3 eighths plus 8 can pass a byte: white gives 263, hence the cap.
  s.fogIntensity = (red + 4 * green + 3 * blue) / 8 + 8;
  if (s.fogIntensity > 255) s.fogIntensity = 255;
  s.fogRed = static_cast<float>(red / 3);
  s.fogGreen = static_cast<float>(green / 3);
  s.fogBlue = static_cast<float>(blue / 3);
  float p = s.phase;
  // Phase 1 is the peak and both 0 and 2 fold to 0, so the fog closes in at dusk: near and far go
  // from 400 and 900 to 100 and 800.
  if (p > 1.0f) p = 2.0f - p;
  const float q = p * p;
  float nearD = 0.0025f, farD = 0.0011111111f;
  if (q > 0.0f) {
    nearD = q * 0.0075f + 0.0025f;
    farD = q * 0.00013888883f + 0.0011111111f;
  }
  if (storm > 0.0f) {
    s.fogRed += (static_cast<float>((red >> 3) + 32) - s.fogRed) * storm;
    s.fogGreen += (static_cast<float>((green >> 3) + 32) - s.fogGreen) * storm;
    s.fogBlue += (static_cast<float>((blue >> 3) + 32) - s.fogBlue) * storm;
    s.fogIntensity += static_cast<int>(static_cast<float>(48 - s.fogIntensity) * storm);
    // Near and far are held as reciprocals of distance, so these mixes are not linear in distance;
    // a full storm ends at about 15 and 350.
    nearD += (0.06666667f - nearD) * storm;
    farD += (0.0028571428f - farD) * storm;
  }
  if (s.flash != 0) {
    const float w = static_cast<float>(s.flash) / 256.0f;
    s.fogRed += (255.0f - s.fogRed) * w;
    s.fogGreen += (255.0f - s.fogGreen) * w;
    s.fogBlue += (255.0f - s.fogBlue) * w;
    s.fogIntensity += static_cast<int>(static_cast<float>(255 - s.fogIntensity) * w);
  }
  s.fogNear = nearD;
  s.fogFar = farD;
  TW3DSetFogRange(1.0f / nearD, 1.0f / farD);
  TW3DSetFogColour(s.fogRed, s.fogGreen, s.fogBlue, s.fogIntensity);
  s.waterColour = s.paletteColours[4] & 0x00FFFFFFu;
  TW3DWater::Colour() = s.waterColour;
}

// Blends rows firstRow to firstRow + rowCount - 1 of the three alignment textures for a phase: day
// into dusk up to 1, dusk into night above it.
void TW3DSky::BuildTextures(float phase, int firstRow, int rowCount) {
  TW3DSkyState& s = State();
  const bool high = TW3DTexture::LowResolution() == 0;
  for (int align = 0; align < 3; ++align) {
    TW3DTexture* t = s.textures[align];
    if (t == nullptr) continue;
    if (!high) {
      // With low textures the day picture is copied whole, whatever rows were asked for, and not
      // again until copyPending is set.
      if (s.copyPending == 0) continue;
      TW3DTextureLock lock;
      if (TW3DTexture::Lock(t, &lock) != 0 && lock.pixels != nullptr && s.images[0][align] != nullptr)
        BlendImageRows(lock.pixels, s.images[0][align], s.images[0][align], 255, 0, lock.height, lock.pitch / 2);
      TW3DTexture::Unlock(t);
      t->needsRefill = 1;
      continue;
    }
    const TW3DImage16* a = phase <= 1.0f ? s.images[0][align] : s.images[1][align];
    const TW3DImage16* b = phase <= 1.0f ? s.images[1][align] : s.images[2][align];
    const int w = phase <= 1.0f ? static_cast<int>(phase * 255.0f) : static_cast<int>((phase - 1.0f) * 255.0f);
    TW3DTextureLock lock;
    if (TW3DTexture::Lock(t, &lock) == 0 || lock.pixels == nullptr) continue;
    BlendImageRows(lock.pixels, a, b, 255 - w, firstRow, rowCount, lock.pitch / 2);
    TW3DTexture::Unlock(t);
    // The flag waits for the band that reaches the bottom, so a half-blended texture is not
    // marked.
    if (firstRow + rowCount >= lock.height) t->needsRefill = 1;
  }
  if (!high) s.copyPending = 0;
}

// Wraps the hour into 0 up to but not including 24, so 25 becomes 1 and -1 becomes 23, and keeps
// the phase in step with it.
void TW3DSky::SetHour(float hour) {
  TW3DSkyState& s = State();
  while (hour < 0.0f) hour += 24.0f;
  while (hour >= 24.0f) hour -= 24.0f;
  s.hour = hour;
  s.phase = TimeOfDay::GetPhase(hour);
}

// Jumps to an hour at once: the blend covers the full texture height in this call and rowsDone is
// left at the end, so Update has no bands pending.
void TW3DSky::SetTimeNow(float hour) {
  SetHour(hour);
  TW3DSkyState& s = State();
  s.texturePhase = s.phase;
  s.rowsDone = 0;
  BuildTextures(s.texturePhase, 0, TextureSize());
  s.rowsDone = TextureSize();
  UpdateColours();
}

void TW3DSky::Update() {
  TW3DSkyState& s = State();
  UpdateColours();
  const int size = TextureSize();
  if (s.rowsDone >= size) {
    // A new pass starts once the phase has drifted more than 0.03 from the blended one.
    // texturePhase then stays fixed until the last band, so the 32-row steps, eight for a 256-row
    // texture, belong to the same blend.
    const float d = s.phase - s.texturePhase;
    if (d > 0.03f || d < -0.03f) {
      s.texturePhase = s.phase;
      s.rowsDone = 0;
    }
    if (s.rowsDone >= size) return;
  }
  BuildTextures(s.texturePhase, s.rowsDone, 32);
  s.rowsDone += 32;
}

void TW3DSky::Open(float hour, float halfAlignment) {
  TW3DSkyState& s = State();
  if (s.open != 0) Close();
  // Must be set before BuildTextures below, or low textures would not be filled.
  s.copyPending = 1;
  TimeOfDay::SetPhaseHours(4.5f, 7.0f, 7.5f, 8.25f);
  LoadPalette();
  const bool high = TW3DTexture::LowResolution() == 0;
  for (int phase = 0; phase < (high ? 3 : 1); ++phase) {
    for (int align = 0; align < 3; ++align) {
      char name[96];
      std::snprintf(name, sizeof name, "Data\\WeatherSystem\\sky_%s%s", kAlign[align], kPhase[phase]);
      s.images[phase][align] = TW3DImage16::LoadRaw(name, 0);
    }
    // A missing good or evil picture borrows the neutral one's pointer, so entries may share one
    // image; Close undoes this before freeing.
    for (int align : {0, 2})
      if (s.images[phase][align] == nullptr) s.images[phase][align] = s.images[phase][1];
  }
  const std::uint32_t format = 1;
  for (int align = 0; align < 3; ++align) {
    s.textures[align] = TW3DTexture::Create(nullptr, 0x104, -1, &format);
    s.materials[align] = s.textures[align] != nullptr ? TW3DMaterial::Create(2, s.textures[align]) : nullptr;
  }
  BuildTextures(TimeOfDay::GetPhase(hour), 0, TextureSize());
  s.rowsDone = TextureSize();
  s.phase = 0.0f;
  // A halfAlignment of 0 to 1 becomes 0 to 2, where 1 is neutral. It and the hour must be stored
  // before UpdateColours reads them.
  s.landAlignment = 2.0f * halfAlignment;
  s.texturePhase = 0.0f;
  SetHour(hour);
  s.stormDarkness = 0.0f;
  UpdateColours();
  // The dome: lit by nothing, over the land's middle at five times its size.
  s.skyMesh = TW3DMesh::Load("data\\weathersystem\\sky.t3d", 0);
  if (s.skyMesh != nullptr && (s.skyObject = TW3DObject::Create(0)) != nullptr) {
    s.skyObject->SetMesh(s.skyMesh);
    s.skyObject->SetLit(false);
    s.skyObject->SetFades(false);  // always far, never faded out by distance
    s.skyObject->SetPosAngleScale(TW3DVector{2560.0f, 0.0f, 2560.0f}, TW3DVector{0.0f, 0.0f, 0.0f}, 5.0f);
  }
  OpenBodies();
  s.open = 1;
}

void TW3DSky::Close() {
  TW3DSkyState& s = State();
  s.copyPending = 1;
  CloseBodies();
  // The object goes before the mesh it was given.
  if (s.skyObject != nullptr) s.skyObject->Release();
  if (s.skyMesh != nullptr) TW3DMesh::Release(s.skyMesh);
  s.skyObject = nullptr;
  s.skyMesh = nullptr;
  for (int align = 0; align < 3; ++align) {
    TW3DMaterial::FreeWithTexture(s.materials[align], s.textures[align]);
  }
  for (auto& phase : s.images) {
    // Drops the borrowed pointers first, or the neutral image would be freed more than once.
    for (int align : {0, 2})
      if (phase[align] == phase[1]) phase[align] = nullptr;
    for (auto*& image : phase) {
      TW3DImage16::Free(image);
      image = nullptr;
    }
  }
  s.open = 0;
}

void TW3DSky::Draw() {
  TW3DSkyState& s = State();
  if (s.open == 0) return;
  const TW3DCamera& camera = TW3DCamera::Get();
  const float storm = s.stormDarkness > 1.0f ? 1.0f : s.stormDarkness;
  // The moon shows once the eye is above 220 units, fainter in a storm.
  int moonAlpha = static_cast<int>(camera.eye.y * 0.5f - 110.0f);
  // Alpha grows by half a step a unit: an eye at 400 gives 90, and from 620 the cap of 200 holds.
  // A full storm with fog on divides by 9, so 90 becomes 10.
  if (moonAlpha > 200) moonAlpha = 200;
  if (storm > 0.0f && TW3DOptions().fog != 0) moonAlpha = static_cast<int>(static_cast<float>(moonAlpha) / (storm * 8.0f + 1.0f));
  if (moonAlpha > 0) {
    const TW3DVector offset = MoonOffset();
    s.moonPosition = TW3DVector{camera.eye.x + offset.x, camera.eye.y + offset.y, camera.eye.z + offset.z};
    if (s.moonObject != nullptr) s.moonObject->flags |= TW3DObject::kClip;
  }
  float l = s.landAlignment < 0.0f ? 0.0f : (s.landAlignment > 2.0f ? 2.0f : s.landAlignment);
  s.landAlignment = l;
  // Picks the two neighbouring alignments: 1.25 gives first 1 and t 63, so neutral is drawn opaque
  // with evil over it at alpha 63.
  const int first = l <= 1.0f ? 0 : 1;
  const int t = l <= 1.0f ? static_cast<int>(l * 255.0f) : static_cast<int>((l - 1.0f) * 255.0f);
  std::uint32_t top = 0xFFFFFFFFu;
  if (TW3DTexture::LowResolution() != 0) {
    // The day images alone: the top follows the ambient light, red fading
    // first toward night.
    const float f = (2.0f - s.phase) / 2.0f;
    // f is 1 by day and 0 at night. Blue drops below full strength under f 0.33, green under 0.29
    // and red under 0.25, and at night the three stand at one half.
    const float k[3] = {2.0f * f + 0.5f, 1.7f * f + 0.5f, 1.5f * f + 0.5f};
    top = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const float scale = k[c] > 1.0f ? 1.0f : k[c];
      top |= static_cast<std::uint32_t>(static_cast<float>(s.ambientColour >> shift & 0xFF) * scale) << shift;
    }
  }
  const std::uint32_t fog = 0xFF000000u | static_cast<std::uint32_t>(s.fogRed) << 16 |
                            static_cast<std::uint32_t>(s.fogGreen) << 8 | static_cast<std::uint32_t>(s.fogBlue);
  std::uint32_t bottom = 0;
  if (TW3DOptions().fog != 0) {
    // Without a storm st is 0: top keeps its colour and bottom is black, so the fog tints the sky
    // only as the storm grows.
    const int st = static_cast<int>(storm * 255.0f);
    top = Lerp(top, fog, st);
    bottom = fog & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) bottom |= (((fog >> shift) & 0xFF) * static_cast<std::uint32_t>(st) >> 8) << shift;
  }
  // Lightning darkens the sky round its flash; a flash whitens it.
  const float lightning = TW3DWeather::FlashStrength();
  if (lightning > 0.0f) {
    // Strength 100 gives k 66, which takes 51 from a channel of 200. The limit at v below keeps a
    // strong bolt from wrapping under zero.
    const std::uint32_t k = static_cast<std::uint32_t>(lightning * lightning / 150.0f);
    for (std::uint32_t* c : {&top, &bottom})
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t v = *c >> shift & 0xFF;
        const std::uint32_t down = (v * k) >> 8;
        *c = (*c & ~(0xFFu << shift)) | (v - (down > v ? v : down)) << shift;
      }
  }
  // The flash comes after the lightning so that it is not darkened again; the bottom colour gets
  // half of its weight.
  if (s.flash != 0) {
    top = Lerp(top, 0xFFFFFFFFu, s.flash) | 0xFF000000u;
    bottom = Lerp(bottom, 0xFFFFFFFFu, s.flash / 2) | 0xFF000000u;
  }
  // The dome behind everything, drawn with the depth test off: its mesh,
  // or without one the sky texture over the whole view, top to bottom.
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  auto pass = [&](int align, int alpha) {
    if (s.skyObject != nullptr) {
      DrawDomePass(align, alpha, top, bottom);
      return;
    }
    if (s.materials[align] == nullptr) return;
    TW3DMaterial::Apply(s.materials[align], 0);
    platform::d3d::TLVertex v[4];
    const float w = static_cast<float>(camera.width), h = static_cast<float>(camera.height);
    const std::uint32_t topColour = (top & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
    const std::uint32_t bottomColour = (0xFFFFFFFFu & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
    v[0] = {0, 0, 0.9999f, 1, topColour, 0, 0, 0};
    v[1] = {w, 0, 0.9999f, 1, topColour, 0, 1, 0};
    v[2] = {0, h, 0.9999f, 1, bottomColour, bottom, 0, 1};
    v[3] = {w, h, 0.9999f, 1, bottomColour, bottom, 1, 1};
    static const std::uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
    TW3DRender::DrawScreenTriangles(v, 4, kIndices, 6);
  };
  // With t at 255 the second pass covers the sky by itself and the first is skipped; with t at 0
  // it is the other way round.
  if (255 - t > 0) pass(first, 255);
  if (t > 0) pass(first + 1, t);
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
  DrawSun();
  if (moonAlpha > 0) DrawMoonAndReflection(moonAlpha);
}

void TW3DSky::DrawDomePass(int alignment, int alpha, std::uint32_t top, std::uint32_t bottom) {
  TW3DSkyState& s = State();
  TW3DObject* dome = s.skyObject;
  const TW3DMaterial* material = s.materials[alignment];
  if (dome == nullptr || material == nullptr) return;
  dome->SetColours((top & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24, bottom);
  // The alignment's texture on every face of the dome's first part.
  if (s.skyMesh->partCount > 0 && s.skyMesh->parts[0] != nullptr) {
    TW3DPart* part = s.skyMesh->parts[0];
    // The passes share one mesh, so its faces are given this alignment's material again before
    // each Render.
    for (int i = 0; i < part->primitiveCount; ++i) {
      TW3DPrimitive* p = part->primitives[i];
      if (p == nullptr) continue;
      p->material.blendMode = material->blendMode;
      p->material.flags = material->flags;
      p->material.texture = material->texture;
      p->material.colour = material->colour;
    }
  }
  dome->flags |= TW3DObject::kClip;
  dome->SetFaded(alpha != 255);
  // Perspective correction is turned off just for the dome, and put back only if it was on.
  const int perspective = TW3DRender::CachedRenderState(platform::d3d::RS_TEXTUREPERSPECTIVE);
  if (perspective != 0) SetRenderStateCached(platform::d3d::RS_TEXTUREPERSPECTIVE, 0);
  dome->Render();
  if (perspective != 0) SetRenderStateCached(platform::d3d::RS_TEXTUREPERSPECTIVE, 1);
}

float& TW3DSky::SunBrightness() {
  static float brightness = 255.0f;
  return brightness;
}

float TW3DSky::GetSunHeight() {
  const float t = TimeOfDay::ToClockHour(State().hour);
  // Height follows the hour between 6 and 18, folded at noon: 9 and 15 both give 3750, and 12
  // gives 7500.
  float v = t < 6.0f ? 6.0f : (t > 18.0f ? 18.0f : t);
  if (v > 12.0f) v = 24.0f - v;
  float& b = SunBrightness();
  b = 255.0f;
  // Outside that span the brightness fades over three hours at 85 an hour, so 4.5 gives 127.5 and
  // 19 gives 170; before 3 and after 21 it is 0.
  if (t < 6.0f) b = t < 3.0f ? 0.0f : (t - 3.0f) * 85.0f;
  if (t > 18.0f) b = t > 21.0f ? 0.0f : 255.0f - (t - 18.0f) * 85.0f;
  return (v - 6.0f) / 6.0f * 7500.0f;
}
