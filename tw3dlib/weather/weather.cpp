/*
 * Runs the falling rain and snow, the storm stamps, the glow level and the sun position from one
 * shared state, g. UpdateFrame must come first in a frame: it copies the camera, reads the storms
 * from the installed Source and eases the fall height and speed. DrawPrecipitation then samples
 * the Source around each visible block and puts packed draws on the sorted queue, whose callbacks
 * rebuild the geometry from g. One small set of drops and one of flakes serve all places, redrawn
 * at each block or quarter. Planning sets flags that let the next UpdateFrame move those sets.
 */
#include "tw3dlib/weather/weather.h"

#include <cmath>
#include <cstring>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/sky/time_of_day.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"

namespace TW3DWeather {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// x and z are relative to the centre of the quarter being drawn and y to the ground there, so one
// flake can appear in many quarters at once.
struct Flake {
  float x, y, z;
  // heading and phase are radians: phase drives the sway and heading is the direction of it.
  float fallSpeed, spin, heading, phase;
  float angle[3], angleSpeed[3];
};

// A streak placed relative to its block's centre. fallPhase is its life from 0 to 1, and slantX
// and slantZ shift its top end against its foot.
struct Drop {
  float fallPhase;
  float x, z;
  float slantX, slantZ;
  float texturePhase;
  float speed;
};

struct State {
  int openCount = 0;
  int features = 0;
  Source* source = nullptr;
  std::vector<Flake> flakes;
  std::vector<Drop> drops;
  uint32_t palette[kPaletteColours] = {};
  uint8_t stormImage[kStormImageSize * kStormImageSize] = {};
  uint8_t flashImage[kFlashImageSize * kFlashImageSize * 3] = {};
  TW3DVector sun{4000.0f, 0.0f, 0.0f};
  float spawnHeight = 160.0f;
  float fallFactor = 1.0f;
  float flash = 0.0f;
  float stormLight = 0.5f;
  int glow = 0;
  int darkness = 0;
  // Index into storms, so it holds only until the next UpdateFrame refills that list.
  int nearest = -1;
  bool inside = false;
  // Set when rain is planned and cleared when UpdateFrame moves the drops; snowDrawn does the same
  // for the flakes.
  bool rainDrawn = false;
  bool snowDrawn = false;
  bool drawnThisFrame = false;
  int splashCount = 4;
  SplashFunction splash = nullptr;
  TW3DTexture* atmosTexture = nullptr;
  TW3DTexture* snowTexture = nullptr;
  // Both atmos materials point at the one atmosTexture, which matters for the order in Close.
  TW3DMaterial* atmos6 = nullptr;
  TW3DMaterial* atmos13 = nullptr;
  TW3DMaterial* snow9 = nullptr;
  std::vector<StormView> storms;  // this frame's
  // The queued draws receive a single integer, so they take the camera from this copy made in
  // UpdateFrame.
  TW3DVector camera{0.0f, 0.0f, 0.0f};
};
State g;

// Halving gives x and z from -40 to 40, the extent of one 80-unit quarter. Speeds and angles are
// kept, so a recycled flake goes on tumbling as before.
void NewFlake(Flake* f, float low, float high) {
  f->x = RandomFloatRange(-80.0f, 80.0f) * 0.5f;
  f->z = RandomFloatRange(-80.0f, 80.0f) * 0.5f;
  f->y = RandomFloatRange(low, high);
}

void MakeFlake(Flake* f) {
  f->fallSpeed = RandomFloatRange(0.0f, 1.0f) + 7.0f;
  f->spin = RandomFloatRange(0.0f, 10.0f) - 5.0f;
  f->heading = RandomFloatRange(0.0f, kTwoPi);
  f->phase = RandomFloatRange(0.0f, kPi);
  for (int i = 0; i < 3; ++i) {
    f->angle[i] = RandomFloatRange(0.0f, kTwoPi);
    f->angleSpeed[i] = RandomFloatRange(0.0f, kPi * 0.5f);
  }
  // The first heights span the whole fall, so the flakes do not come down as a single sheet.
  NewFlake(f, -20.0f, 160.0f);
}

// The foot lands within 80 units of the centre on each axis, which covers a 160-unit block.
void PlaceDrop(Drop* d) {
  d->x = RandomFloatRange(-160.0f, 160.0f) * 0.5f;
  d->z = RandomFloatRange(-160.0f, 160.0f) * 0.5f;
  d->slantX = RandomFloatRange(-15.0f, 15.0f);
  d->slantZ = RandomFloatRange(-15.0f, 15.0f);
}

void MakeDrop(Drop* d) {
  // A random start in its life keeps the drops from fading in and out together.
  d->fallPhase = RandomFloatRange(0.0f, 1.0f);
  PlaceDrop(d);
  d->texturePhase = RandomFloatRange(0.0f, 1.0f);
  d->speed = RandomFloatRange(0.1f, 0.3f);
}

// A drop lives 1 / 2.4, about 0.42 seconds, whatever the fall factor is; the factor only changes
// how fast the texture slides. Taking off the whole part keeps the overshoot, so 1.3 goes on from
// 0.3.
void AdvanceDrops(float dt) {
  for (Drop& d : g.drops) {
    d.texturePhase += g.fallFactor * d.speed * dt;
    if (d.texturePhase > 1.0f) d.texturePhase -= std::trunc(d.texturePhase);
    d.fallPhase += dt * 2.4f;
    if (d.fallPhase > 1.0f) {
      d.fallPhase -= std::trunc(d.fallPhase);
      PlaceDrop(&d);
    }
  }
}

void AdvanceFlakes(float dt) {
  for (Flake& f : g.flakes) {
    // A flake is let 20 units below the ground before it returns somewhere between the ground and
    // the current spawn height, so a change of that height reaches the flakes as they recycle.
    if (f.y <= -20.0f) NewFlake(&f, 0.0f, g.spawnHeight);
    f.y -= f.fallSpeed * dt * g.fallFactor;
    f.phase += dt * g.fallFactor * f.spin;
    if (f.phase > kTwoPi) {
      f.phase -= kTwoPi;
      // Each completed sway turns the heading by at most an eighth of pi either way, so the path
      // wanders without sharp corners.
      f.heading += RandomFloatRange(0.0f, kPi / 4.0f) - kPi / 8.0f;
      if (f.heading < 0.0f) f.heading += kTwoPi;
      if (f.heading > kTwoPi) f.heading -= kTwoPi;
    }
    // The sideways speed swings between -3 and 3 units a second along the heading, and the bob
    // below adds up to 1.5 a second to the fall or takes it away.
    const float r = dt * 3.0f * std::sin(f.phase);
    f.x += r * std::sin(f.heading);
    f.z += r * std::cos(f.heading);
    f.y -= dt * 3.0f * std::cos(f.phase) * 0.5f;
    for (int i = 0; i < 3; ++i) f.angle[i] += dt * f.angleSpeed[i];
  }
}

// A round spot centred on pixel (32, 32): full white within about 3.6 pixels, then a linear fall
// to 0 at radius 32. At radius 10 the value is 22 x 9 = 198.
void BuildFlashImage() {
  for (int row = 0; row < kFlashImageSize; ++row)
    for (int col = 0; col < kFlashImageSize; ++col) {
      const float dx = static_cast<float>(col - 32);
      const float dz = static_cast<float>(row - 32);
      const float r = std::sqrt(dx * dx + dz * dz);
      int v = 0;
      if (r < 32.0f) {
        v = static_cast<int>((32.0f - r) * 9.0f);
        if (v > 255) v = 255;
      }
      uint8_t* p = &g.flashImage[(row * kFlashImageSize + col) * 3];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
    }
}

void LoadPalette() {
  uint8_t bytes[kPaletteColours * 4];
  if (TWOSFile::LoadFile("Data\\WeatherSystem\\palette.raw", bytes, sizeof bytes) != TW_OK) {
    // Without the file: a grey ramp, so the sky still has rows to read.
    for (int i = 0; i < kPaletteColours; ++i) {
      // The mask restarts the ramp every 256 entries, so the 1024 colours hold it four times.
      const uint32_t v = static_cast<uint32_t>((i & 255));
      g.palette[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    DebugPrintf("TW3DWeather: no palette, a grey ramp in its place\n");
    return;
  }
  for (int i = 0; i < kPaletteColours; ++i) {
    const uint8_t* c = &bytes[i * 4];
    // The first and third bytes change places.
    g.palette[i] = static_cast<uint32_t>(c[2]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[0]) << 16 |
                   static_cast<uint32_t>(c[3]) << 24;
  }
}

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The height lookup takes integers in which 10 world units are 65536. A coordinate of 327680 or
// more would no longer fit the 32-bit conversion.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

// Value 88 at x 240 and z 400 becomes 88 << 16 | 5 << 8 | 3. Any remainder below 80 is lost, so x
// 120 comes back as 80, and with 8 bits per axis the point repeats every 20480 units.
int32_t Pack(int v, float x, float z) {
  return static_cast<int32_t>((v & 0xFF) << 16 | (static_cast<int32_t>(z / 80.0f) & 0xFF) << 8 |
                              (static_cast<int32_t>(x / 80.0f) & 0xFF));
}

void Queue(std::vector<PrecipitationDraw>* out, int snow, int v, float x, float z, const TW3DVector& camera,
           float groundY) {
  // The value has only 8 bits in the packed form, so it is capped here rather than wrapping to a
  // faint draw.
  if (v > 255) v = 255;
  if (v < 0) return;
  PrecipitationDraw d;
  d.snow = snow;
  d.value = v;
  d.extra = Pack(v, x, z);
  // The draw unpacks the point in whole multiples of 80.
  d.x = static_cast<float>(d.extra & 0xFF) * 80.0f;
  d.z = static_cast<float>((d.extra >> 8) & 0xFF) * 80.0f;
  // The sort distance uses the exact point, not the rounded one, and the ground height handed in
  // by the caller for all draws.
  const float dx = x - camera.x, dy = groundY - camera.y, dz = z - camera.z;
  d.key = dx * dx + dy * dy + dz * dz;
  out->push_back(d);
}

// Takes the strongest of four samples 40 units off the centre on both axes, so a block only partly
// under rain still shows it. With no source the answer is 0, which the planner's threshold of 5
// rejects.
int MaxOfFour(float cx, float cz, bool snow) {
  int best = -128;
  if (g.source == nullptr) return 0;
  for (int n = 0; n < 4; ++n) {
    const TW3DVector p{cx + ((n & 1) ? 40.0f : -40.0f), 0.0f, cz + ((n & 2) ? 40.0f : -40.0f)};
    int rain = 0, snowValue = 0;
    g.source->RainAndSnowAt(p, &rain, &snowValue);
    const int v = snow ? snowValue : rain;
    if (v > best) best = v;
  }
  return best;
}

// ---- the queued draws ----

void DrawQueuedRain(void*) {
  // The queue hands back the extra value packed by Pack; the pointer argument was queued as null
  // and is not used.
  const int32_t extra = TW3DRender::SortedQueueValue();
  const int v = (extra >> 16) & 0xFF;
  const float cx = static_cast<float>(extra & 0xFF) * 80.0f;
  const float cz = static_cast<float>((extra >> 8) & 0xFF) * 80.0f;
  // The block centre (a whole multiple of 80) travels in the extra value.
  const float dx = cx - g.camera.x, dz = cz - g.camera.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  int alpha = 0, drops = 0;
  RainFade(v, d, &alpha, &drops);
  if (alpha < 0) return;
  const float ground = GroundAt(cx, cz);
  // The upper end is at least five times fainter than the foot, and more so with distance. Alpha
  // 88 gives 17 at distance 0; alpha 88 at distance 100 gives 88 / 7.5 = 11.
  const int top = static_cast<int>(static_cast<float>(alpha) / (5.0f * (1.0f + 2.0f * d / 400.0f)));
  std::vector<TW3DVector> points;
  std::vector<uint32_t> colours;
  std::vector<float> uvs;
  std::vector<int32_t> triangles;
  // The size check also covers an empty drop list, as when rain is not among the features.
  for (int i = 0; i < drops && i < static_cast<int>(g.drops.size()); ++i) {
    const Drop& r = g.drops[static_cast<size_t>(i)];
    int lo = alpha, hi = top;
    // Streaks fade in over the first twentieth of their life and out over the last, which hides
    // the jump to a new place. At fallPhase 0.025 the alphas are halved.
    if (r.fallPhase < 0.05f) {
      lo = static_cast<int>(static_cast<float>(lo) * 20.0f * r.fallPhase);
      hi = static_cast<int>(static_cast<float>(hi) * 20.0f * r.fallPhase);
    } else if (r.fallPhase > 0.95f) {
      lo = static_cast<int>(static_cast<float>(lo) * 20.0f * (1.0f - r.fallPhase));
      hi = static_cast<int>(static_cast<float>(hi) * 20.0f * (1.0f - r.fallPhase));
    }
    // A streak: a narrow band from the ground to the spawn height.
    const int32_t base = static_cast<int32_t>(points.size());
    const float x0 = cx + r.x, z0 = cz + r.z;
    const float x1 = x0 + r.slantX, z1 = z0 + r.slantZ;
    // The foot starts 50 units below the ground height at the centre, so the streak still reaches
    // lower ground elsewhere in the block.
    points.push_back({x0 - 0.05f, ground - 50.0f, z0});
    points.push_back({x0 + 0.05f, ground - 50.0f, z0});
    points.push_back({x1 + 0.05f, ground + g.spawnHeight, z1});
    points.push_back({x1 - 0.05f, ground + g.spawnHeight, z1});
    const uint32_t cl = static_cast<uint32_t>(ClampByte(lo)) << 24 | 0xFFFFFFu;
    const uint32_t ch = static_cast<uint32_t>(ClampByte(hi)) << 24 | 0xFFFFFFu;
    colours.insert(colours.end(), {cl, cl, ch, ch});
    // u spans one full texture width from foot to top and v stays on one row, so a growing
    // texturePhase slides the pattern along the streak.
    uvs.insert(uvs.end(), {r.texturePhase, 0.50390625f, r.texturePhase, 0.50390625f, r.texturePhase + 1.0f, 0.50390625f,
                           r.texturePhase + 1.0f, 0.50390625f});
    // Indices count from this streak's first point, because all the block's streaks go out in one
    // polygon call.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!points.empty())
    TW3DRender::DrawPolygons3D(static_cast<int>(points.size()), points.data(), colours.data(), uvs.data(),
                               static_cast<int>(triangles.size() / 3), triangles.data(), g.atmos6, 0);
  // Splashes need more than half of the 88 that a rain reading of 100 becomes. Value 66 gives
  // alpha 191, and from 88 up it is full. Their places are random at each draw and not tied to the
  // streaks.
  if (v > 44 && g.splash != nullptr) {
    const uint32_t a = static_cast<uint32_t>(ClampByte(v * 255 / 88));
    for (int i = 0; i < g.splashCount; ++i) {
      const float px = cx + RandomFloatRange(-80.0f, 80.0f);
      const float pz = cz + RandomFloatRange(-80.0f, 80.0f);
      g.splash(TW3DVector{px, GroundAt(px, pz), pz}, 0.5f + RandomFloatRange(0.0f, 0.3f),
               a << 24 | (TW3DSky::State().ambientColour & 0xFFFFFFu));
    }
  }
}

// Redraws the shared flakes around the unpacked point, fading them with horizontal distance
// through SnowFade.
void DrawQueuedSnow(void*) {
  const int32_t extra = TW3DRender::SortedQueueValue();
  const int v = (extra >> 16) & 0xFF;
  const float x = static_cast<float>(extra & 0xFF) * 80.0f;
  const float z = static_cast<float>((extra >> 8) & 0xFF) * 80.0f;
  const float dx = x - g.camera.x, dz = z - g.camera.z;
  const int alpha = SnowFade(v, std::sqrt(dx * dx + dz * dz));
  if (alpha < 0) return;
  const float ground = GroundAt(x, z);
  // Two flakes per unit of value: 60 draws 120, and from 128 up all 256 are used.
  const int count = v * 2 < 256 ? v * 2 : 256;
  std::vector<TW3DVector> points;
  std::vector<uint32_t> colours;
  std::vector<float> uvs;
  std::vector<int32_t> triangles;
  // The flakes take the scene's ambient colour.
  const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | (TW3DSky::State().ambientColour & 0xFFFFFFu);
  for (int i = 0; i < count && i < static_cast<int>(g.flakes.size()); ++i) {
    const Flake& f = g.flakes[static_cast<size_t>(i)];
    // A quad of half-size 0.3 turned by the flake's three angles.
    const float ca = std::cos(f.angle[0]), sa = std::sin(f.angle[0]);
    const float cb = std::cos(f.angle[1]), sb = std::sin(f.angle[1]);
    const float cc = std::cos(f.angle[2]), sc = std::sin(f.angle[2]);
    // u and w are the quad's two half edges, perpendicular and 0.3 long at any angles. With all
    // three angles at 0 they lie along x and y, giving an upright 0.6-unit square.
    const TW3DVector u{0.3f * cb * cc, 0.3f * (sa * sb * cc + ca * sc), 0.3f * (-ca * sb * cc + sa * sc)};
    const TW3DVector w{-0.3f * cb * sc, 0.3f * (-sa * sb * sc + ca * cc), 0.3f * (ca * sb * sc + sa * cc)};
    const TW3DVector c{x + f.x, ground + f.y, z + f.z};
    const int32_t base = static_cast<int32_t>(points.size());
    points.push_back({c.x - u.x - w.x, c.y - u.y - w.y, c.z - u.z - w.z});
    points.push_back({c.x + u.x - w.x, c.y + u.y - w.y, c.z + u.z - w.z});
    points.push_back({c.x + u.x + w.x, c.y + u.y + w.y, c.z + u.z + w.z});
    points.push_back({c.x - u.x + w.x, c.y - u.y + w.y, c.z - u.z + w.z});
    colours.insert(colours.end(), {colour, colour, colour, colour});
    // These coordinates cut one small tile out of the atmosphere texture, which atmos6 carries.
    uvs.insert(uvs.end(), {0.12890625f, 0.00390625f, 0.24609375f, 0.00390625f, 0.24609375f, 0.12109375f, 0.12890625f,
                           0.12109375f});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!points.empty())
    TW3DRender::DrawPolygons3D(static_cast<int>(points.size()), points.data(), colours.data(), uvs.data(),
                               static_cast<int>(triangles.size() / 3), triangles.data(), g.atmos6, 0);
}

}  // namespace

// The pointer is only borrowed and Close leaves it set, so the owner must install null before
// destroying the source.
void SetSource(Source* source) { g.source = source; }

// The cloud puffs live in clouds.cpp.
void DrawCloudPuffs(const std::vector<StormView>& storms);
void ClearCloudPuffs();
// The debug view's arrow lives in weather_debug.cpp.
void CloseDebugView();

void Open(int flags, int colourDepth) {
  // Only the first open does any work; the flags and colour depth of nested opens are ignored.
  if (g.openCount++ != 0) return;
  if (colourDepth != 15 && colourDepth != 16 && colourDepth != 24 && colourDepth != 32) flags &= ~kGlowFeature;
  g.features = flags;
  // g outlives a Close, so values left by an earlier session are put back to their starting state
  // here.
  g.sun = TW3DVector{4000.0f, 0.0f, 0.0f};
  g.glow = 0;
  g.flash = 0.0f;
  g.stormLight = 0.5f;
  g.spawnHeight = 160.0f;
  g.fallFactor = 1.0f;
  const uint32_t alphaFormat = 0;
  g.atmosTexture =
      TW3DTexture::Create("data\\textures\\atmos.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0, &alphaFormat);
  g.atmos6 = TW3DMaterial::Create(6, g.atmosTexture);
  g.atmos13 = TW3DMaterial::Create(13, g.atmosTexture);
  g.snowTexture =
      TW3DTexture::Create("data\\Textures\\snow.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0, &alphaFormat);
  g.snow9 = TW3DMaterial::Create(9, g.snowTexture);
  OpenGlowSampler();
  LoadPalette();
  // A set stays empty when its feature is off.
  g.flakes.clear();
  g.drops.clear();
  if ((flags & kSnowFeature) != 0) {
    g.flakes.resize(kFlakes);
    for (Flake& f : g.flakes) MakeFlake(&f);
  }
  if ((flags & kRainFeature) != 0) {
    g.drops.resize(kDrops);
    for (Drop& d : g.drops) MakeDrop(&d);
  }
  if (TWOSFile::LoadFile("data\\textures\\sstorm.raw", g.stormImage, sizeof g.stormImage) != TW_OK)
    std::memset(g.stormImage, 0, sizeof g.stormImage);
  BuildFlashImage();
}

void Close() {
  // A close without a matching open returns before the decrement, so the count cannot go below 0.
  if (g.openCount == 0 || --g.openCount != 0) return;
  // Each material lets go of its texture before it is freed, because the textures are released
  // separately further down and one of them is shared by two materials.
  for (TW3DMaterial** m : {&g.atmos6, &g.atmos13, &g.snow9}) {
    if (*m != nullptr) {
      (*m)->texture = nullptr;
      TW3DMaterial::Free(*m);
    }
    *m = nullptr;
  }
  CloseGlowSampler();
  if (g.atmosTexture != nullptr) TW3DTexture::Release(g.atmosTexture);
  if (g.snowTexture != nullptr) TW3DTexture::Release(g.snowTexture);
  g.atmosTexture = g.snowTexture = nullptr;
  ClearCloudPuffs();
  CloseDebugView();
  // Swapping with an empty vector gives the memory back, which clear alone would not.
  std::vector<Flake>().swap(g.flakes);
  std::vector<Drop>().swap(g.drops);
  g.features = 0;
}

bool IsOpen() { return g.openCount != 0; }
Source* CurrentSource() { return g.source; }
// The reference stays valid, but UpdateFrame replaces its contents.
const std::vector<StormView>& FrameStorms() { return g.storms; }
int Features() { return g.features; }

// The factor is 2 pi / 24, one turn a day. Clock hour 0 gives y 950 and z 0, hour 6 gives about y
// -150 and z 800, and hour 12 about y -1250 and z 0.
void UpdateSun(float hour) {
  const float h = TimeOfDay::ToClockHour(hour);
  g.sun = TW3DVector{4000.0f, std::cos(h * 0.2617994f) * 1100.0f - 150.0f, std::sin(h * 0.2617994f) * 800.0f};
}

const TW3DVector& SunPosition() { return g.sun; }

void UpdateFrame(float dt, const TW3DVector& camera) {
  if (!IsOpen()) return;
  g.camera = camera;
  g.drawnThisFrame = false;
  // Cleared before the source is asked, so removing the source also removes the storms.
  g.storms.clear();
  if (g.source != nullptr) g.source->Storms(&g.storms);
  // 1. Flash stamps.
  for (const StormView& s : g.storms) {
    if (s.flashState != 1) continue;
    const float t = s.flashTime;
    float a = 1.0f - t;
    // The cubed fade makes a sharp burst that flickers: 0.73 at time 0.1, a flat 0.1 between 0.2
    // and 0.5, then back to 0.125 at 0.5 before dying out.
    float b = a * a * a;
    if (t > 0.2f && t < 0.5f) a = b = 0.1f;
    b *= s.flashScale;
    const float at[3] = {s.flashPosition.x, s.flashPosition.y, s.flashPosition.z};
    TW3DRender::QueueBillboard(at, g.flashImage, kFlashImageSize, 1, b, 1, 0);
  }
  // 2. The nearest storm; strictly nearer wins.
  g.nearest = -1;
  g.inside = false;
  float best = 0.0f;
  for (size_t i = 0; i < g.storms.size(); ++i) {
    const float dx = g.storms[i].x - camera.x, dz = g.storms[i].z - camera.z;
    const float d2 = dx * dx + dz * dz;
    if (g.nearest < 0 || d2 < best) {
      best = d2;
      g.nearest = static_cast<int>(i);
    }
  }
  // With no storm the height and speed ease back to these defaults.
  float height = 160.0f, speed = 1.0f;
  g.darkness = 0;
  if (g.nearest >= 0) {
    const StormView& s = g.storms[static_cast<size_t>(g.nearest)];
    // The edge for being inside lies midway between the two radii. Radii 100 and 300 give 200,
    // compared as squares, so the camera is inside while best is below 40000.
    const float r = (s.innerRadius + s.outerRadius) * 0.5f;
    g.inside = best < r * r;
    // The nearest storm sets height and speed even when the camera is outside it; only the
    // darkness needs the camera inside.
    height = s.cloudHeight;
    speed = s.fallSpeed;
    if (g.inside) {
      float i = s.currentIntensity;
      i = i < 0.0f ? 0.0f : (i > 1.0f ? 1.0f : i);
      g.darkness = static_cast<int>(i * 255.0f);
    }
  }
  // 3. Ease the rain and snow height and speed.
  g.spawnHeight += (height - g.spawnHeight) * 0.3f;
  // Each call closes 30 percent of the gap, whatever dt is. A height of 160 heading for 260 goes
  // to 190, then 211. The limits below hold for any values a storm supplies.
  g.fallFactor += (speed - g.fallFactor) * 0.3f;
  if (g.fallFactor <= 0.3f) g.fallFactor = 0.3f;
  if (g.fallFactor >= 5.0f) g.fallFactor = 5.0f;
  if (g.spawnHeight <= 40.0f) g.spawnHeight = 40.0f;
  if (g.spawnHeight >= 640.0f) g.spawnHeight = 640.0f;
  // 4. Flash and glow.
  if (g.flash > 0.0f) {
    // The strength drops by 1 a second. Since the level is capped at 90, a flash of 1 stays at
    // full glow until it falls to about 0.35.
    g.flash -= dt;
    if (g.flash < 0.0f) g.flash = 0.0f;
  }
  int glow = g.flash > 0.0f ? static_cast<int>(g.flash * 255.0f) : 0;
  if (g.stormLight > 0.6f) {
    // Storm light counts only above 0.6, so 0.7 adds a level of 22. The stronger of flash and
    // storm is used, not their sum.
    const int storm = static_cast<int>((g.stormLight - 0.6f) * 225.0f);
    if (storm > glow) glow = storm;
  }
  g.glow = glow < 0 ? 0 : (glow > kMaxGlow ? kMaxGlow : glow);
  // 5. Drops and flakes move once they were drawn.
  if ((g.features & kRainFeature) != 0 && g.rainDrawn) {
    // Clearing the flag here means the drops stand still until rain is planned again.
    g.rainDrawn = false;
    AdvanceDrops(dt);
  }
  if ((g.features & kSnowFeature) != 0 && g.snowDrawn) {
    g.snowDrawn = false;
    AdvanceFlakes(dt);
  }
}

void DrawAllClouds(int groundStamps) {
  // Comes before the stamp check, so puffs are drawn, and those of vanished storms dropped, with
  // stamps off too.
  DrawCloudPuffs(g.storms);
  if (groundStamps == 0) return;
  for (const StormView& s : g.storms) {
    // Darkness 0.5 at intensity 0.5 gives 0.6.
    float strength = (s.darkness + 0.7f) * s.currentIntensity;
    if (strength > 1.0f) strength = 1.0f;
    if (strength <= 0.01f) continue;
    const float at[3] = {s.x, 0.0f, s.z};
    TW3DRender::QueueBillboard(at, g.stormImage, kStormImageSize, 1, strength, 2, 0);
  }
}

void RainFade(int value, float d, int* alpha, int* drops) {
  *alpha = value < 255 ? value : 255;
  *drops = kDrops;
  if (d > 400.0f) {
    *alpha = -1;
    *drops = 0;
    return;
  }
  if (d > 100.0f) {
    // Both alpha and drop count shrink linearly from distance 100 to 400. At 250 the factor is
    // 0.5, so value 88 gives alpha 44 and 64 drops.
    const float f = 1.0f - (d - 100.0f) / 300.0f;
    *alpha = static_cast<int>(static_cast<float>(*alpha) * f);
    *drops = static_cast<int>(static_cast<float>(*drops) * f);
  }
}

int SnowFade(int value, float d) {
  if (value < 3 || d > 300.0f) return -1;
  int alpha = value < 255 ? value : 255;
  // Fades linearly from distance 50 to 300, so value 100 at 175 gives alpha 50. Results of 4 or
  // less count as nothing to draw.
  if (d > 50.0f) alpha = static_cast<int>(static_cast<float>(alpha) * (1.0f - (d - 50.0f) / 250.0f));
  return alpha <= 4 ? -1 : alpha;
}

// blockOrigins holds two floats per block and distances one, in the same order. The loops end at
// the first far block, so an unsorted list would lose nearer blocks behind it.
void PlanPrecipitation(const float* blockOrigins, const float* distances, int blockCount, const TW3DVector& camera,
                       float cameraGroundY, std::vector<PrecipitationDraw>* out) {
  out->clear();
  if ((g.features & (kRainFeature | kSnowFeature)) == 0) return;
  bool rainBuilt = false, snowBuilt = false;
  if ((g.features & kRainFeature) != 0) {
    for (int b = 0; b < blockCount && distances[b] < 560.0f; ++b) {
      const float bx = blockOrigins[2 * b], bz = blockOrigins[2 * b + 1];
      // Adding 80 gives the centre of a 160-unit block, and the four samples then fall on the
      // centres of its quarters.
      const int rain = MaxOfFour(bx + 80.0f, bz + 80.0f, false);
      if (rain <= 5) continue;
      rainBuilt = true;
      Queue(out, 0, rain * 88 / 100, bx + 80.0f, bz + 80.0f, camera, cameraGroundY);
    }
  }
  if ((g.features & kSnowFeature) != 0) {
    for (int b = 0; b < blockCount && distances[b] < 560.0f; ++b) {
      for (int q = 0; q < 4; ++q) {
        // Bit 0 of q picks the x half and bit 1 the z half, giving centres 40 or 120 units from
        // the block's origin.
        const float cx = blockOrigins[2 * b] + (static_cast<float>(q & 1) + 0.5f) * 80.0f;
        const float cz = blockOrigins[2 * b + 1] + (static_cast<float>(q >> 1) + 0.5f) * 80.0f;
        const int snow = MaxOfFour(cx, cz, true);
        if (snow <= 5) continue;
        snowBuilt = true;
        // A reading of 100 becomes 256, which Queue caps at 255.
        Queue(out, 1, snow * 256 / 100, cx, cz, camera, cameraGroundY);
      }
    }
  }
  // The flags are only ever raised here; a plan without rain or snow leaves an earlier mark for
  // UpdateFrame to clear.
  if (rainBuilt) g.rainDrawn = true;
  if (snowBuilt) g.snowDrawn = true;
  if (rainBuilt || snowBuilt) g.drawnThisFrame = true;
}

void DrawPrecipitation(const TW3DVector& camera) {
  if (!IsOpen()) return;
  std::vector<float> origins, distances;
  // The list is taken in its own order, which PlanPrecipitation needs to be nearest first.
  for (TW3DLandscapeBlock* b = TW3DLandscape::VisibleList(); b != nullptr; b = b->next) {
    origins.push_back(b->worldX);
    origins.push_back(b->worldZ);
    distances.push_back(b->distance);
  }
  std::vector<PrecipitationDraw> draws;
  PlanPrecipitation(origins.data(), distances.data(), static_cast<int>(distances.size()), camera,
                    GroundAt(camera.x, camera.z), &draws);
  // Only the key and the packed integer go on the queue, since the draws vector ends with this
  // call.
  for (const PrecipitationDraw& d : draws)
    TW3DRender::QueueSorted(TW3DRender::SortedQueue(), nullptr, d.snow != 0 ? &DrawQueuedSnow : &DrawQueuedRain, d.key,
                            d.extra);
}

void SetSplashFunction(SplashFunction fn) { g.splash = fn; }
SplashFunction CurrentSplashFunction() { return g.splash; }
// Returned by reference so that callers can set the state directly; FlashStrength and StormLight
// work the same way and feed the glow in the next UpdateFrame.
int& SplashCount() { return g.splashCount; }
int GlowLevel() { return g.glow; }
float& FlashStrength() { return g.flash; }
float& StormLight() { return g.stormLight; }

float SpawnHeight() { return g.spawnHeight; }
float FallSpeedFactor() { return g.fallFactor; }
int StormDarkness() { return g.darkness; }
int NearestStorm() { return g.nearest; }
bool CameraInsideNearest() { return g.inside; }
bool RainGeometryBuilt() { return g.rainDrawn; }
bool SnowGeometryBuilt() { return g.snowDrawn; }
bool PrecipitationDrawnThisFrame() { return g.drawnThisFrame; }
const uint8_t* StormImage() { return g.stormImage; }
const uint8_t* FlashImage() { return g.flashImage; }
const uint32_t* Palette() { return g.palette; }
// Any mode other than 13 gets the mode 6 material.
TW3DMaterial* AtmosphereMaterial(int blendMode) { return blendMode == 13 ? g.atmos13 : g.atmos6; }

}  // namespace TW3DWeather
