// Land features: fixed scenery some lands carry outside the landscape file
// and outside the game's things (the waterfall of land 3 with its moving
// water and spray, the arch and the dinosaur figure of land 4), made when
// their land is current, drawn every frame, with a looping ambient sound at
// the waterfall and at the arch.
//
// Contract: main thread, inside the renderer's frame (the first step of the
// frame display pass). Local-only: nothing here is a game thing or feeds
// game state. The ambient sound goes to a `LandFeatureSounds` the sound
// subsystem installs (none: no sound), hung on a marker the features keep.
#pragma once

#include <cstdint>

struct TW3DObject;
struct TW3DMesh;

// What the frame tells the features.
struct LandFeatureFrame {
  int32_t landNumber = 0;
  int32_t frameMs = 0;
  uint32_t skyLight = 0xFFFFFFFFu;  // the engine's sky light colour (ARGB)
};

// The place a feature's ambient sound hangs on: the feature's map position
// (map units, the world position times 6553.6) and its height. The features
// keep it themselves: a game thing made by the frame would be made at
// different turns on different machines.
struct LandFeatureMarker {
  int32_t x = 0, z = 0;
  float height = 0.0f;
};

// The looping ambient sounds (sound tags) hung on a feature's marker.
class LandFeatureSounds {
 public:
  virtual ~LandFeatureSounds() = default;
  // A sound tag following the marker with `sound` and its seven values; the
  // handle the remove call takes back (0: none made).
  virtual int32_t CreateOnThing(const LandFeatureMarker& marker, int32_t sound, const int32_t (&values)[7]) = 0;
  virtual void Remove(int32_t handle) = 0;
};

namespace LandFeatures {

inline constexpr int32_t kAmbientSound = 12;
inline constexpr int32_t kAmbientSoundValues[7] = {0, 2, -1, 0, 1, 1, 0};
inline constexpr float kSprayInterval = 0.7f;

void SetSounds(LandFeatureSounds* sounds);
// Once a frame.
void Update(const LandFeatureFrame& frame);
// The world's things were all deleted (a reset; the game's wipe raises the
// same flag): the sound handles went with them and are forgotten, not
// stopped, on the next frame.
void NoteAllObjectsDeleted();
// Releases every feature (the land's end and the program's).
void Close();

// For tests and the frame's tools.
TW3DObject* MainObject();      // the waterfall or the arch
TW3DObject* FigureObject();    // the dinosaur
float TextureScroll();
float SprayTimer();
int32_t SoundHandle();
// The marker of the waterfall or the arch (null: none).
const LandFeatureMarker* Marker();

}  // namespace LandFeatures
