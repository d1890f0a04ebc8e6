// The ambient sound map: what lies about the camera (sea, lake, shore,
// jungle, snow, desert, country, swamp, stream) turned into fourteen ambient
// levels, one per atmosphere type, once a game turn; the music director
// fades the atmosphere loops toward them. It also names the sound surface
// under a point (grass, gravel, hard ground, mud, snow, deep or shallow
// water, loose foliage).
//
// Contract: main (game) thread. LOCAL-ONLY: it reads the camera and the
// land and changes nothing; one per game window, owned by the drawn game,
// never saved. What it reads of the land comes through SoundMapLand so a
// test can lay out its own.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/help/gaudio.h"
#include "tw3dlib/maths/vector.h"

// The atmosphere types.
enum AtmosType : int32_t {
  kAtmosNone = 0,
  kAtmosSea = 1,
  kAtmosStillWater = 2,
  kAtmosCoastal = 3,
  kAtmosJungle = 4,
  kAtmosArctic = 5,
  kAtmosDesert = 6,
  kAtmosCountryside = 7,
  kAtmosSwamp = 8,
  kAtmosRunningWater = 9,
  kAtmosStratosphere = 10,
  kAtmosNight = 11,
  kAtmosRain = 12,
  kAtmosWind = 13,
};
// Types heard by day only.
bool AtmosHasDayFlag(int32_t type);

// The sound surfaces and their names.
enum SoundSurface : int32_t {
  kSurfaceNone = 0,
  kSurfaceGrass = 1,
  kSurfaceGravel = 2,
  kSurfaceHard = 3,
  kSurfaceMud = 4,
  kSurfaceSnow = 5,
  kSurfaceDeepWater = 6,
  kSurfaceShallowWater = 7,
  kSurfaceLooseFoliage = 8,
};
const char* SoundSurfaceName(int32_t surface);

// The nine values the map reads of its balance record.
struct SoundMapValues {
  float fairWeatherPercent = 50.0f;  // 0
  float rainDivisor = 50.0f;         // 1
  float inner = 20.0f;               // 2: full level this near
  float outer = 150.0f;              // 3: silent beyond; the sampling radius
  float lowHeight = 60.0f;           // 5: land ambiences full below
  float highHeight = 300.0f;         // 6: silent above
  float strataStart = 400.0f;        // 7
  float strataPeak = 700.0f;         // 8
  float strataEnd = 1200.0f;         // 9
};

// The sound's balance values: the map's nine and the towns' music ranges
// (the wide one the last town's music holds within, the near one that starts
// a town's music).
struct SoundBalance {
  SoundMapValues map;
  float townRange = 400.0f;
  float townNear = 200.0f;
};

// The values of the sound's balance record (`GSoundInfo`). A record left
// empty (no tables read) gives the built-in values; so does one whose values
// make no sense (not numbers, negative distances, ranges in the wrong order),
// and *why then names the value that refused it.
SoundBalance ReadSoundBalance(const GSoundInfo& info, std::string* why);

// What the map reads of the land and the sky.
class SoundMapLand {
 public:
  virtual ~SoundMapLand() = default;
  // The cell's atmosphere type (its terrain kind; 1 off the map).
  virtual int32_t KindAtCell(int32_t x, int32_t z) = 0;
  virtual float GroundHeight(float x, float z) = 0;
  // The local weather under the camera: rain and snow (percent), wind x and z.
  virtual void Weather(const TW3DVector& at, int32_t* rain, int32_t* snow, int32_t* windX, int32_t* windZ) = 0;
  // The time of day's darkness (1 day .. 2 night).
  virtual float Darkness() = 0;
};

class GSoundMap {
 public:
  struct TypeRecord {
    uint16_t count = 0;
    float nearest = 65535.0f;  // squared world units
    int16_t x = 0, z = 0;      // whole world units
  };

  void Reset();
  // The camera and the sampling radius.
  void Update(const TW3DVector& camera, SoundMapLand& land);
  // The cells within the radius of the camera counted by type.
  void SampleArea(SoundMapLand& land);
  void ComputeLevels(SoundMapLand& land);
  // Update, SampleArea, ComputeLevels: once a game turn.
  void Process(const TW3DVector& camera, SoundMapLand& land);

  float NearestDistance(int32_t type) const;
  float TypeFraction(int32_t type) const;
  float HeightFactor(float x, float z, SoundMapLand& land) const;
  float DistanceFactor(int32_t type) const;
  const TypeRecord& Record(int32_t type) const { return types_[type < kAtmosTypeCount && type >= 0 ? type : 0]; }
  uint16_t SampledCount() const { return sampled_; }
  float Level(int32_t type) const { return levels[type]; }

  SoundMapValues values;
  float levels[kAtmosTypeCount] = {};

 private:
  TypeRecord types_[kAtmosTypeCount];
  uint16_t sampled_ = 0;
  TW3DVector camera_{0.0f, 0.0f, 0.0f};
  float heightAboveGround_ = 0.0f;
};

// The sound surface of a terrain material's ambient set (3 outside 1..8),
// deep water off the map, shallow water off the land.
int32_t AmbientSoundType(bool onMap, bool isLand, int32_t materialSoundSet);
