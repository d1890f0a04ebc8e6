// The climate: what decides the weather of the land. One game-wide climate
// covers the whole map; local climates are circular zones the land set-up
// lines make, each with its own balance record, rain budget and clouds. A
// temperature follows the month and the hour, a wind changes once a day, and
// a desire to rain builds up over the dry days until the climate spawns a
// rain or snow cloud (a storm, storm.h). Whatever asks for the weather at a
// place (fire, fields, the particles, the terrain) reads the packed local
// weather: the storms' weather cell plus the climates' temperature and wind.
//
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// chance draw is the synchronized generator's, the exponentials and angles
// are the game's own arithmetic, the climates run in their list's order
// (newest first), alike on every machine. The climates belong to the game
// heap; the module keeps the list, the game-wide slot, the day and season
// seen, the two script switches and the next free id, per game. A climate's
// clouds are storms of the storm list, which owns them; the climate names
// them and ends them when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GClimateInfo;
class TW3DStorm;
struct TW3DStormParams;

// The weather at a place: eight signed bytes.
struct LocalWeather {
  int8_t temperature = 0;
  int8_t rain = 0;
  int8_t snow = 0;
  int8_t engine3 = 0;
  int8_t windX = 0;
  int8_t windZ = 0;
  int8_t snowLevel = 0;
  int8_t engine7 = 0;
};

// The rain balance: the desire to rain (0..1), the dry days, the rain used
// (hundredths) and bit 0 of the flags while the climate has live clouds.
struct ClimateRain {
  static constexpr uint8_t kRaining = 0x01;
  float desire = 0.0f;
  int32_t dryDays = 0;
  int32_t rainUsed = 0;
  uint8_t flags = 0;
  void Clear() { *this = ClimateRain{}; }
  // Once a day.
  void Update(float lower, float upper);
};

struct ClimateTemperature {
  float current = 0.0f;
  float target = 0.0f;
  void Clear() { *this = ClimateTemperature{}; }
  void Init(float lowest, float highest);
  // The target follows the hour and the month; the current value moves by a
  // tenth of the target's whole part a turn.
  void Update(float lowest, float highest);
};

// World units a turn before scaling, and the heading (radians).
struct ClimateWind {
  float x = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;
  void Clear() { *this = ClimateWind{}; }
  // Once a day.
  void Update(float first, float second, float desire);
};

class GClimate final : public GameThing {
 public:
  static constexpr int32_t kSaveType = 252;
  static constexpr uint8_t kGameWide = 0x01;

  // Id 0 makes the game-wide climate (removing one that exists), any other
  // a local climate (the radii in either order). The climate joins the front
  // of the list; null when the game heap is out of memory.
  static GClimate* Create(const MapCoords& centre, GClimateInfo* info, float radiusA, float radiusB, float heading,
                          int32_t id);
  // The factory's load form: the records cleared, on no list.
  GClimate();

  // ---- the list ----
  static GClimate* Head();
  GClimate* Next() const { return next_; }
  static GClimate* GameWide();
  static GClimate* EnsureGameWide();
  static GClimate* FindById(int32_t id);
  static int32_t NextFreeId();
  // Removes every climate at once (the world's wipe); forgets the
  // game-wide one.
  static void RemoveAll();
  // A new game: both switches running, the day and the seasons forgotten.
  static void ResetGame();
  // The script switches.
  static void SetSystemRunning(bool running);
  static void SetCloudCreationAllowed(bool allowed);
  static bool SystemRunning();
  static bool CloudCreationAllowed();

  // ---- the weather at a place (kind 0: the cell under the point, 1: the
  // blend of the cells about it) ----
  static LocalWeather GetLocalWeather(const TW3DVector& p, int32_t kind);
  static int8_t GetTemperatureAt(const TW3DVector& p);
  static int8_t GetWindXAt(const TW3DVector& p);
  static int8_t GetWindZAt(const TW3DVector& p);
  static void GetWindVectorAt(TW3DVector* out, const TW3DVector& p, int32_t kind);
  // False and 0 while there is no game-wide climate.
  static bool IsRainingAt(const TW3DVector& p);
  static float GetRainAt(const TW3DVector& p);
  static bool IsSnowingAt(const TW3DVector& p);
  static float GetSnowAt(const TW3DVector& p);
  static float GetPrecipitationAt(const TW3DVector& p);
  // Moves the position by the wind there times the factor; the wind x.
  static float DriftWithWind(TW3DVector* position, float factor);

  // The climate's page of the debug text, written each turn (LOCAL: it
  // only shows); installed by the game state.
  using DebugPage = void (*)();
  static void SetDebugPage(DebugPage page);

  // ---- the turn ----
  // The game-wide climate's wind as two signed bytes (0 without one).
  static void PackedWind(int8_t* x, int8_t* z);
  static void ProcessAll();
  void ProcessTurn(bool newDay);
  void StartRain();
  MapCoords PickCloudSpot();

  // ---- values from the land set-up lines (id 0: the game-wide climate,
  // made when missing; nothing for an id no climate has) ----
  static void SetRain(const ClimateRain& rain, int32_t id);
  static void SetTemperature(const ClimateTemperature& temperature, int32_t id);
  static void SetWind(const ClimateWind& wind, int32_t id);
  // A cloud of a land set-up line joins the climate.
  void AddCloud(TW3DStorm* cloud);

  // ---- land set-up lines ----
  // CREATE_WEATHER_CLIMATE, _RAIN, _TEMP, _WIND and one CREATE_WEATHER_STORM
  // per cloud.
  void WriteLandScript(std::string* out) const;
  // Every climate, oldest first: reading the lines back (each climate
  // joins the front) gives the list in its order.
  static void WriteAllLandScript(std::string* out);
  // A cloud from a CREATE_WEATHER_STORM line's values (the two lists of six
  // floats, the list of six bytes, the level); false when a list does not
  // hold its six values.
  static bool ParseStormLine(const MapCoords& at, float height, int32_t cloudCount, const char* floatsA,
                             const char* floatsB, const char* bytes, float level, TW3DStormParams* params,
                             float* levelOut);

  // ---- the game thing ----
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Climate:"; }
  // The game's record keeps the list: the climates in list order (each
  // written whole with its first reference) and the game-wide slot. A read
  // joins the climates in the saved order.
  static void ArchiveList(GameArchive& ar);
  // After the storms of a save are read: each loaded climate's clouds are
  // the storms at the saved places of the list; false (the file fails) when
  // a place lies outside it.
  static bool ResolveLoadedClouds(GameArchive& ar);

  // ---- the fields (tests read and set them) ----
  MapCoords centre;
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  int32_t id = 0;
  GClimateInfo* info = nullptr;
  ClimateRain rain;
  ClimateTemperature temperature;
  ClimateWind wind;
  int32_t maxClouds = 0;
  uint8_t climateFlags = 0;
  int32_t cloudSize = 500;
  float cloudSpread = 0.0f;
  float cloudFactor = 1.0f;
  float lightning[4] = {5.0f, 60.0f, 5.0f, 60.0f};
  uint8_t forceLightning = 0;
  // Newest first.
  const std::vector<TW3DStorm*>& Clouds() const { return clouds_; }

 private:
  void Link();
  void Unlink();
  // The module's day and seasons into the values (false) or from them (true).
  static void ExchangeDays(int32_t* day, int32_t* season, int32_t* lastSeason, bool store);
  static void SetNextFreeId(int32_t id);
  static void SetGameWide(GClimate* climate);
  void SetUp(int32_t season);
  // The world position of the centre (cell x 10).
  TW3DVector CentreWorld() const;
  float InfoValue(int32_t array, int32_t season) const;
  std::vector<TW3DStorm*> clouds_;
  std::vector<int32_t> loadedCloudPlaces_;
  GClimate* next_ = nullptr;
};

// e^x by the game's own arithmetic (range reduction and a fixed
// polynomial): the same bits on every machine.
float GameExp(float x);
