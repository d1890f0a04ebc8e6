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

struct TW3DImage16;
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
  static std::uint32_t BlendColour(std::uint32_t a, std::uint32_t b, int t);
  // The sun's height over the sea for the current hour (0 at 6:00 and 18:00,
  // 7500 at noon) and its brightness (0 before 3:00 and after 21:00, rising
  // and falling over the three hours beside the day).
  static float GetSunHeight();
  static float& SunBrightness();
};
