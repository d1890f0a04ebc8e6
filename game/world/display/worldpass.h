// The frame's world pass: once a rendered frame, the game's side of drawing
// the land. BeginFrame starts the landscape's frame; DrawWorldExtras runs the
// world's steps in their order (the sky step, the clear mode and the sky
// alignment, the ground pass with or without the sea, the splash particles,
// then the display pass over the objects in the visible blocks); EndFrame
// takes the frame's ground stamps out again. The sea's material is made with the land and freed
// before it goes.
// Contract: main thread, inside the renderer's frame, after the camera is set
// for the frame. This module owns the water material (and its texture) and
// the frame display list. Local-only: nothing drawn here feeds game state.
#pragma once

#include <cstdint>

struct TW3DMaterial;
class FrameDisplayList;
class Object;

// What one frame's world pass reads of the game and the engine.
struct WorldFrame {
  int32_t frameMs = 0;    // the frame's time in milliseconds
  int32_t gameTurn = 0;
  int wireframe = 0;      // the engine's wireframe mode
  int particleCover = 0;  // the particle renderer's screen cover, 0..190
  float turnFraction = 0.0f;  // of the current game turn, 0..0.99
  float hour = 12.0f;         // the sky's time of day
  bool night = false;
  int32_t landNumber = 0;  // the current land (its fixed scenery)
  bool villagerInfo = false;  // the villagers' developer bubbles shown
};

// The calls the world pass makes, in one place: the engine's by default; a
// test puts its own to watch their order and arguments.
class WorldPassCalls {
 public:
  virtual ~WorldPassCalls() = default;
  virtual void SkyFrame();
  virtual void SetClearMode(int mode);
  virtual void AdvanceSky(int32_t frameMs);
  // The weather's frame step: flash and storm stamps, the sun, the glow.
  virtual void WeatherFrame(int32_t frameMs, float hour);
  // Returns the number of blocks drawn.
  virtual int GroundPass(TW3DMaterial* water, int skipWater);
  // The splash particles' ageing and drawing.
  // Rain and snow over the visible blocks (after the ground pass made the
  // list), then the influence rings and their ripples and the short-lived
  // world effects.
  virtual void Precipitation();
  virtual void Splashes(int32_t frameMs);
  virtual void DrawObjects(const WorldFrame& frame);
  virtual void EndGroundPass();
};
// Null restores the engine's calls.
void SetWorldPassCalls(WorldPassCalls* calls);

namespace Landscape {

// Makes the water material on "Data\Textures\water.raw" (opaque, blend mode
// 5, wrapping) when there is none; ClosePass frees it.
void OpenPass();
void ClosePass();
TW3DMaterial* WaterMaterial();

// The landscape's frame start; 1.
int BeginFrame();
// The frame's world step, in order: the sky step; in wireframe mode the clear
// mode 1 (colour and depth) and a still sky alignment, else clear mode 0 and
// the alignment advanced; the weather's frame step (its stamps); the ground
// pass (sky, sea unless the wireframe mode or a particle cover hides it,
// stamps, blocks); rain and snow; the splash particles; the display pass.
void DrawWorldExtras(const WorldFrame& frame);
// The display pass: rebuilds the frame display list when due (from the
// visible blocks nearest first) and refreshes the listed objects' displays.
void DrawObjects(const WorldFrame& frame);
// The frame's end: the ground stamps come out.
void EndFrame();
// Blocks drawn by the last ground pass.
int LastBlocksDrawn();

FrameDisplayList& DisplayList();
// Where a rebuild finds the objects of a visible block (the map's sector
// lists when they exist); null: none. The refresh of one object's display
// (true when drawn); null: nothing is drawn.
using BlockObjectSource = void (*)(int32_t blockX, int32_t blockZ, FrameDisplayList& list);
void SetBlockObjectSource(BlockObjectSource source);
// What a block holds for the source, as a value that changes whenever the
// source would add other things for it; null: a block's things never change.
// The list is built again when a block in view holds other things than at
// the last rebuild, so that a thing made or moved in view shows at once.
using BlockObjectStamp = uint64_t (*)(int32_t blockX, int32_t blockZ);
void SetBlockObjectStamp(BlockObjectStamp stamp);
void SetObjectDisplayUpdate(bool (*update)(Object* object));

}  // namespace Landscape
