// TW3DSky: the sky's state for the time of day and the land's alignment: the
// ambient colour, the landscape's light ramp, the fog range and colour and
// the water colour, all drawn from the sky palette; the dome textures blended
// between day, dusk and night images a few rows a frame; and the dome drawn
// behind the world.
//
// Contract: game thread only. One module record, opened with a land and
// closed when the land is left (before the renderer finishes: its textures
// belong to the texture module); it owns the sky images, textures and
// materials. Local-only: colours and textures never feed game state (the
// game keeps its own hour and hands it in).
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DImage16;
struct TW3DMesh;
struct TW3DObject;
struct TW3DTexture;
struct TW3DMaterial;

struct TW3DSkyState {
  float hour = 12.0f;
  float phase = 0.0f;
  float texturePhase = 0.0f;
  int rowsDone = 0;
  std::uint32_t ambientColour = 0xFF808080u;
  int fogIntensity = 0;
  float fogRed = 0, fogGreen = 0, fogBlue = 0;
  float fogNear = 0.0025f, fogFar = 0.0011111111f;  // the density pair: range 1 / near .. 1 / far
  std::uint32_t paletteColours[8] = {};
  TW3DImage16* images[3][3] = {};  // [phase][alignment]
  TW3DTexture* textures[3] = {};
  TW3DMaterial* materials[3] = {};
  float stormDarkness = 0.0f;
  float landAlignment = 1.0f;
  int flash = 0;
  int copyPending = 1;
  std::uint32_t waterColour = 0x004060A0u;
  int open = 0;

  // The sun: its place (the height follows the hour), whether the game hides
  // it, whether this frame drew it (the glare waits for that), its
  // brightness and the glare's, which follows what is seen of the sun.
  TW3DVector sunPosition{-30000.0f, 0.0f, -30000.0f};
  int sunHidden = 0;
  int sunDrawnThisFrame = 0;
  float glare = 0.0f;
  // The moon: its phase angle in radians (0 full, pi new), its scale, the
  // place it was last drawn at and whether the reflection is being drawn.
  float moonAngle = 0.0f;
  float moonScale = 4.0f;
  TW3DVector moonPosition{0.0f, 0.0f, 0.0f};
  int mirroredPass = 0;
  // The date the phase was last read (seconds since 1970) and the tick then.
  std::int64_t clockSeconds = 0;
  std::uint32_t clockTick = 0;
  // The bodies' meshes (owned) and the objects that show them (owned).
  TW3DMesh* sunMesh = nullptr;
  TW3DMesh* moonMesh = nullptr;
  TW3DObject* sunObject = nullptr;
  TW3DObject* moonObject = nullptr;
  TW3DMaterial* haloMaterial = nullptr;
  // The dome's mesh ("data\weathersystem\sky.t3d", owned) and the object
  // that shows it (owned); without the mesh the dome is laid over the whole
  // view behind the world instead.
  TW3DMesh* skyMesh = nullptr;
  TW3DObject* skyObject = nullptr;
};

struct TW3DSky {
  static TW3DSkyState& State();
  // The 1024-colour palette (rows of 32 ARGB colours) the colours come from.
  static std::uint32_t* Palette();
  // Loads "Data\WeatherSystem\palette.raw" (4096 bytes, bytes 0 and 2 of each
  // colour swapped); false when it is missing or short (the palette keeps a
  // built-in day of greys).
  static bool LoadPalette();

  static void Open(float hour, float halfAlignment);
  static void Close();
  static void SetHour(float hour);
  static void SetTimeNow(float hour);
  static void Update();
  static void UpdateColours();
  static void BuildTextures(float phase, int firstRow, int rowCount);
  // Draws the dome: the alignment textures over the screen above the horizon.
  static void Draw();
  static void DrawSunGlare();
  // One pass of the dome in an alignment's texture at an alpha, in the top
  // colour (the alpha replaced) with the bottom colour added.
  static void DrawDomePass(int alignment, int alpha, std::uint32_t top, std::uint32_t bottom);
  static std::uint32_t BlendColour(std::uint32_t a, std::uint32_t b, int t);
  // The sun's height over the sea for the current hour (0 at 6:00 and 18:00,
  // 7500 at noon) and its brightness (0 before 3:00 and after 21:00, rising
  // and falling over the three hours beside the day).
  static float GetSunHeight();
  static float& SunBrightness();

  // ---- the sun and the moon (sun_moon.cpp) ----
  // Loads the two meshes ("Data\WeatherSystem\moon.t3d" and "sun.t3d")
  // and makes their objects; a missing mesh leaves that body undrawn.
  static void OpenBodies();
  static void CloseBodies();
  static void DrawSun();
  // 255 when the sun and the four points round it are all in sight, 51 less
  // for each the ground, the sea or what the depth buffer holds hides.
  static float MeasureSunVisibility();
  // The moon's place for the current hour: the eye plus 4000 along x, the
  // height and depth following the clock hour round the sky.
  static TW3DVector MoonOffset();
  // The moon drawn with alpha `alpha` and its reflection under the sea.
  static void DrawMoonAndReflection(int alpha);
  // The date the moon's phase follows (seconds since 1970). The game hands
  // its own date (the same on every machine); unset, the wall clock.
  using DateSource = std::int64_t (*)();
  static void SetDateSource(DateSource source);
  // The phase angle for a date: 0 full .. pi new .. 2 pi.
  static float MoonPhaseAngleFor(std::int64_t seconds);
  // The angle, read from the date at most every two seconds of ticks (or
  // while the cached date is 0); *changed is 1 when it was read.
  static float GetMoonPhaseAngle(int* changed);
  // The same angle for others than the sky's own frame: the sky's cached
  // date (the date now while none is cached), read without refreshing the
  // cache, so the sky still sees its own change and turns the moon.
  static float PeekMoonPhaseAngle();
  // The moon mesh's texture coordinates for `moonAngle`: the lit side of
  // the weather texture turns with the phase.
  static void UpdateMoonTexCoords();
  // The moon's quad matrix (facing the eye, scaled by moonScale) and the
  // object's (tilted, turned by the phase and scaled 0.65): 1, or -1 in the
  // mirrored pass.
  static int BuildMoonMatrix(const TW3DVector& position, TW3DMatrix* quad, TW3DMatrix* object);
  static void DrawMoon(std::uint32_t colour, const TW3DMatrix& quad, const TW3DMatrix& object);
};
