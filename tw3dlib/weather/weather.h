// The engine side of the island's weather: what the weather shows. Falling
// rain streaks and tumbling snowflakes over the landscape blocks near the
// camera, rain splashes, the storms' lightning and shadow stamps on the
// ground, the full-screen glow of flashes and heavy storms, and the sun's
// place from the time of day. The weather itself (the cells and the storms)
// is the game's: this module reads it through a Source the game installs.
//
// Contract: game thread, inside the frame (Open/Close at the game's start and
// end). The module owns its flakes, drops, images, textures and materials.
// Local-only: nothing here feeds game state. The Source's reads must never
// change what the game's own weather queries answer (the game's source
// computes stale cells into copies).
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DTexture;

struct TW3DMistObject;

namespace TW3DWeather {

inline constexpr int kGlowFeature = 1;
inline constexpr int kSnowFeature = 2;
inline constexpr int kRainFeature = 4;
inline constexpr int kFlakes = 256;
inline constexpr int kDrops = 128;
inline constexpr int kMaxGlow = 90;
inline constexpr int kPaletteColours = 1024;
inline constexpr int kStormImageSize = 40;
inline constexpr int kFlashImageSize = 64;

// One storm as the drawing sees it.
struct StormView {
  uintptr_t key = 0;         // the same storm has the same key from frame to frame
  float x = 0.0f, z = 0.0f;  // current position
  float innerRadius = 0.0f;  // parameters
  float outerRadius = 0.0f;
  float currentInner = 0.0f;  // this turn's faded inner radius
  float currentIntensity = 0.0f;
  int32_t cloudCount = 8;
  float cloudHeight = 160.0f;
  float fallSpeed = 1.0f;
  float darkness = 0.0f;
  int32_t flashState = 0;
  float flashTime = 0.0f;
  float flashScale = 1.0f;
  TW3DVector flashPosition{0.0f, 0.0f, 0.0f};
};

// The game's weather, read by the drawing.
class Source {
 public:
  virtual ~Source() = default;
  // Rain (byte 1) and snow (byte 2) of the weather at a point.
  virtual void RainAndSnowAt(const TW3DVector& p, int* rain, int* snow) = 0;
  // The living storms in list order.
  virtual void Storms(std::vector<StormView>* out) = 0;
  // The wind at a point (x and z; y 0), for the debug view. No wind by
  // default.
  virtual TW3DVector WindAt(const TW3DVector& p) {
    (void)p;
    return {0.0f, 0.0f, 0.0f};
  }
};
// Null: no weather (nothing falls, no storms).
void SetSource(Source* source);
Source* CurrentSource();
// The storms the last frame step read (UpdateFrame), in list order.
const std::vector<StormView>& FrameStorms();

// Open (flags: glow, snow, rain; the glow is dropped unless the colour depth
// is 15, 16, 24 or 32) and close; counted, the last close releases.
void Open(int flags, int colourDepth);
void Close();
bool IsOpen();
int Features();

// The sun from the hour: (4000, cos(h x 0.2617994) x 1100 - 150,
// sin(h x 0.2617994) x 800) with h the clock hour.
void UpdateSun(float hour);
const TW3DVector& SunPosition();

// The frame's step (dt seconds): flash stamps, the nearest storm, the rain
// and snow height and speed, the flash and glow, the drops and flakes.
void UpdateFrame(float dt, const TW3DVector& camera);

// The storms' sky pass, per storm: its cloud puffs (one more made each frame
// until the storm's count, at most 16, each a mist object in its flattened
// far mode wandering towards targets in 400 steps, placed over the storm and
// rendered, through the sorted queue, when its alpha is above 5), then its ground shadow (the storm image, size 40, strength
// (darkness + 0.7) x intensity, at most 1) queued as a light stamp when above
// 0.01 and stamps are on. A storm that is gone takes its puffs with it.
void DrawAllClouds(int groundStamps);

// One cloud puff over a storm: its size, its place relative to the storm
// (x and z in units of half the storm's inner plus outer radius, y above the
// ground) and where it wanders to.
struct CloudPuff {
  TW3DMistObject* object = nullptr;  // owned by the drawing's puff list
  float size = 0.0f;        // rand(2.5, 5): the mist's spread at scale 1
  float sizeFactor = 0.0f;  // 2 x rand(0.01, 0.015)
  float offset[3] = {};
  float target[3] = {};
  float step[3] = {};
  int32_t stepsLeft = 0;
};
// What one puff draws this frame.
struct CloudPuffDraw {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float scale = 0.0f;     // (R + r) x size factor
  uint32_t colour = 0;    // the ambient colour darkened, with its alpha
  bool drawn = false;     // alpha above 5
};
// The puffs of the storm with this key (null when it has none).
const std::vector<CloudPuff>* CloudPuffs(uintptr_t key);
// One puff's frame: a new target after its steps are used up, else a step;
// then its place and colour over the storm. `ground` is the ground height
// under the puff, `ambient` the scene's ambient ARGB colour.
CloudPuffDraw StepCloudPuff(CloudPuff* puff, const StormView& storm, float ground, uint32_t ambient);

// One queued precipitation draw: rain of a block or snow of a quarter.
struct PrecipitationDraw {
  int snow = 0;  // 0 rain, 1 snow
  int value = 0;
  float x = 0.0f, z = 0.0f;  // the point the draw is placed at
  float key = 0.0f;          // squared distance from the camera
  int32_t extra = 0;         // v << 16 | trunc(z / 80) << 8 | trunc(x / 80)
};
// The draws for the blocks at (x, z) origins, nearest first, stopping at
// the first whose distance is not below 560 (`distances` per block); the
// rain geometry and snow geometry flags are set when they are needed.
void PlanPrecipitation(const float* blockOrigins, const float* distances, int blockCount, const TW3DVector& camera,
                       float cameraGroundY, std::vector<PrecipitationDraw>* out);
// Walks the landscape's visible blocks and queues the draws on the sorted
// queue.
void DrawPrecipitation(const TW3DVector& camera);
// The queued rain draw's alpha and drop count at horizontal distance d
// (alpha -1: nothing drawn).
void RainFade(int value, float d, int* alpha, int* drops);
// The queued snow draw's alpha at distance d (-1: nothing drawn).
int SnowFade(int value, float d);
// The splash function the game installs: (point, size, ARGB colour).
using SplashFunction = void (*)(const TW3DVector& point, float size, uint32_t colour);
void SetSplashFunction(SplashFunction fn);
SplashFunction CurrentSplashFunction();
int& SplashCount();

// The frame's glow: the level (0..90) and the screen-filling additive quad
// the renderer's end of frame draws when the level is above 0 and rain or
// snow was drawn this frame.
int GlowLevel();
float& FlashStrength();
float& StormLight();  // 0.5 at open
// From the world drawing, while the glow feature is on and the level is
// above 0: 16 x 16 points of the back buffer, each channel moving an eighth
// of the way towards its sample in 20-bit fixed point (at most 0xF7000),
// become the top-left 16 x 16 of the sample texture as 4444 pixels.
void SampleScreen();
// The screen-filling quad of the sample texture (texture coordinates
// 0.015625..0.484375), colour (255, g, g, g), added to the picture with depth
// test and writes off.
void DrawGlow();
// The 32 x 32 sample texture (null while closed); made and released with
// the weather (Open and Close call these).
TW3DTexture* SampleTexture();
void OpenGlowSampler();
void CloseGlowSampler();

float SpawnHeight();
float FallSpeedFactor();
int StormDarkness();
int NearestStorm();  // index in the source's list, -1 none
bool CameraInsideNearest();
bool RainGeometryBuilt();
bool SnowGeometryBuilt();
bool PrecipitationDrawnThisFrame();

// The images: the 40 x 40 storm shadow, the 64 x 64 RGB flash, the palette
// (1024 colours, first and third byte swapped at load; a grey ramp when the
// file is missing).
const uint8_t* StormImage();
const uint8_t* FlashImage();
const uint32_t* Palette();
// The atmosphere texture's materials (blend modes 6 and 13; null while
// closed or when the texture is missing), shared with the room lights.
TW3DMaterial* AtmosphereMaterial(int blendMode);

// ---- The debug view (weather_debug.cpp) ----
// The weather debug switch (local: the game's key toggles it; off at start).
bool& DebugView();
// One wind arrow: at 5 units above the ground, turned to atan2(z, x) of the
// wind, scaled by |wind| x 0.04.
struct WindArrow {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f;
  float scale = 0.0f;
};
// The arrows for the points every 80 units (on the 80-unit grid) of the
// 1000 x 1000 square around the camera where |wind| exceeds 0.5. `ground`
// gives the ground height at (x, z).
std::vector<WindArrow> PlanWindArrows(const TW3DVector& camera, float (*ground)(float x, float z));
// With the debug switch on: the arrow mesh ("data\WeatherSystem\arrow.t3d",
// loaded on first use into one display object) drawn at every planned
// arrow. The number drawn.
int DrawWindArrows(const TW3DVector& camera);
// A storm's outline: a star of 32 points round its current place,
// alternating between the inner and the outer radius parameter, 0.19634955
// radians apart, each at the ground height + 1; segment i runs from point i
// to point i + 1 (the last back to the first).
void StormOutline(const StormView& storm, float (*ground)(float x, float z), TW3DVector points[32]);
// With the debug switch on: every storm's outline through DebugDrawLine3D.
// The number of segments drawn.
int DrawStormOutlines();
// A debug line: a thin band between the two points, drawn only while the
// debug switch is on.
void DebugDrawLine3D(const TW3DVector& a, const TW3DVector& b, uint32_t colour);

}  // namespace TW3DWeather
