/*
 * Runs the climates of a game: one game-wide climate plus areas with an inner and an outer radius,
 * held in a per-game linked list. ProcessAll drives them each turn: temperature moves and clouds
 * drift every turn, while rain desire and wind change on a new day, and a desire of 1 lets
 * StartRain create a storm. Season values come from each climate's info record through InfoValue.
 * Weather queries add the climates' temperature and wind to the engine's cell weather, but take
 * rain and snow from the engine alone. Set-up and loading code enters through Create, the setters
 * and ExchangeDays.
 */
#include "game/world/weather/climate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/numbertext.h"
#include "game/core/kernel/systems/sky.h"
#include "game/world/things/wallhugroute.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "tw3dlib/sky/time_of_day.h"

namespace {

// The list head does not own a fixed order: new climates go in front. lastDay and lastSeason start
// at -1 so that the first processed turn counts as a new day and a new season; nextId starts at 1
// because id 0 means the game-wide climate.
struct ClimateState {
  GClimate* head = nullptr;
  GClimate* gameWide = nullptr;
  int32_t lastDay = -1;
  int32_t season = 0;
  int32_t lastSeason = -1;
  bool running = true;
  bool cloudsAllowed = true;
  int32_t nextId = 1;
  GClimate::DebugPage debugPage = nullptr;
};
const PerGame<ClimateState> kPerGame;

// The temperature model: a factor by month (1..12) and by the light value
// of the hour (0..12).
constexpr float kMonthFactor[13] = {0.0f, 0.1f, 0.0f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f, 0.7f, 0.4f, 0.3f, 0.2f};
// Indexed by light value, not by hour: entry 12 is noon, and the lowest factor, 0.2, lies at light
// value 3 rather than at midnight.
constexpr float kDayFactor[13] = {0.5f, 0.4f, 0.3f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f};

// The rain balance: a bias by month and by light value, and the keep factor
// by which yesterday's desire grows. The island's climate has none of them.
struct RainBalance {
  float monthBias[13] = {};
  float lightBias[13] = {};
  float keep = 0.0f;
};
// All zero, so the bias terms add nothing and the growth factor in ClimateRain::Update is exactly
// 1.
constexpr RainBalance kRainBalance{};

// The seven climate records' per-season arrays.
constexpr int32_t kRainLow = 0;
// Serves three ends: the first desire in SetUp, the upper bound of the daily growth, and, times
// 100, the limit rainUsed is held against.
constexpr int32_t kRainHigh = 1;
constexpr int32_t kTempLow = 2;
constexpr int32_t kTempHigh = 3;
constexpr int32_t kWindA = 4;
constexpr int32_t kWindB = 5;
constexpr uint32_t kInfoArrays = 24;  // after the 24-byte name

// The map's centre cell and the game-wide radius (world units).
constexpr int32_t kCentreCell = 256;
// With the centre at cell 256, or 2560 world units, a corner of the 512-cell map is about 3620
// away, so the whole map lies inside this radius at full weight.
constexpr float kGameWideRadius = 5120.0f;
constexpr int32_t kGameWideClouds = 10;
constexpr int32_t kSpotTries = 20;

// Cuts towards zero: 3.7 gives 3 and -3.7 gives -3.
int32_t Trunc(float v) { return static_cast<int32_t>(v); }
// Saturates instead of wrapping, so 200 becomes 127 and not a negative value.
int8_t Clamp8(int32_t v) { return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v); }

int32_t CurrentTurn() { return GetGameDate().currentTurn; }
// Without a bound game or an installed sky the hour is taken as noon.
float HourOfDay() {
  GameContext* game = BoundGameContext();
  return game != nullptr && game->InstalledSky() != nullptr ? game->InstalledSky()->GetTimeOfDay() : 12.0f;
}

// The light value of an hour: the sky's hour for it folded about noon (0 at
// midnight, 12 at noon).
int32_t LightValueOfHour(int32_t hour) {
  // These change points stand in when no sky is installed; an installed one overwrites them.
  float points[4] = {4.5f, 7.0f, 7.5f, 8.25f};
  GameContext* game = BoundGameContext();
  if (game != nullptr && game->InstalledSky() != nullptr) game->InstalledSky()->GetLightChangePoints(points);
  float light = TimeOfDay::SkyHourFor(static_cast<float>(hour), points);
  // Folds the afternoon back onto the morning: sky hour 18 gives 6. The clamp below keeps the
  // result a valid index into the 13-entry tables.
  if (light > 12.0f) light = 24.0f - light;
  const int32_t v = Trunc(light);
  return v < 0 ? 0 : v > 12 ? 12 : v;
}

// Clamped to 1..12 because the result indexes the month tables directly.
int32_t MonthNow() {
  const int32_t m = GetGameDate().GetMonth(CurrentTurn());
  return m < 1 ? 1 : m > 12 ? 12 : m;
}

TW3DVector CellWorld(const MapCoords& at) {
  return TW3DVector{MapUnitsToWorld(at.x), 0.0f, MapUnitsToWorld(at.z)};
}

float FlatDistance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

WeatherCell EngineWeather(const TW3DVector& p, int32_t kind) {
  // While the engine's weather cells are not open an empty cell is answered, so the callers still
  // get the climates' own share.
  if (!TW3DWeather::CellsOpen()) return WeatherCell{};
  return kind == 0 ? TW3DWeather::GetAt(p, true) : TW3DWeather::GetSmoothAt(p, true);
}

// Reads n comma-separated values of a set-up list.
template <typename T>
bool ReadList(const char* text, T* out, int n) {
  // Succeeds only when exactly n numbers are found with nothing but spaces after the last one. On
  // failure `out` may already hold the first values, so callers must not use it then.
  if (text == nullptr) return false;
  const char* at = text;
  for (int i = 0; i < n; ++i) {
    const char* end = nullptr;
    const double v = ReadDecimalNumber(at, &end);
    // Nothing outside what the value's type holds (a float's range, a
    // 32-bit integer's).
    const double limit = std::is_integral_v<T> ? 2147483647.0 : 3.4028234663852886e38;
    // `end == at` means no number was read. The range test must come before the cast, since
    // converting a double that does not fit the target type is undefined. The limit is symmetric,
    // so -2147483648 is refused for integers as well.
    if (end == at || !std::isfinite(v) || v > limit || v < -limit) return false;
    out[i] = static_cast<T>(v);
    at = end;
    while (*at == ' ') ++at;
    if (i + 1 < n) {
      if (*at != ',') return false;
      ++at;
    }
  }
  while (*at == ' ') ++at;
  return *at == '\0';
}

}  // namespace

// Splits off a power of two so that the short sum only handles a small remainder. For x = 1, k is
// 1 and r about 0.307; the sum gives about 1.359, and doubling it gives 2.718. Inputs below -87
// answer 0, those above 88 answer infinity, and NaN passes through.
float GameExp(float x) {
  if (std::isnan(x)) return x;
  if (x < -87.0f) return 0.0f;
  if (x > 88.0f) return HUGE_VALF;
  // x = k ln 2 + r with |r| <= ln 2 / 2, then a fixed Taylor sum for e^r.
  constexpr double kLn2 = 0.6931471805599453;
  const double k = std::floor(static_cast<double>(x) / kLn2 + 0.5);
  const double r = static_cast<double>(x) - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int i = 1; i <= 12; ++i) {
    term = term * r / static_cast<double>(i);
    sum = sum + term;
  }
  return static_cast<float>(std::ldexp(sum, static_cast<int>(k)));
}

// ---- the records ----

void ClimateRain::Update(float lower, float upper) {
  // Called once per new day. A day with clouds counts rainUsed up and leaves desire alone; a dry
  // day counts it down again, not below 0, and lets desire grow.
  if ((flags & kRaining) != 0) {
    ++rainUsed;
    return;
  }
  ++dryDays;
  if (rainUsed > 0) --rainUsed;
  // Two statements fix the order of the draws; inside one expression the compiler could choose
  // which comes first, and the random sequence would change with it.
  const float a = GameFloatRand(lower * 0.02f, __FILE__, __LINE__);
  const float b = GameFloatRand(upper * 0.02f, __FILE__, __LINE__);
  desire = desire * (1.0f + kRainBalance.keep) + a + b + kRainBalance.monthBias[MonthNow()] +
           kRainBalance.lightBias[LightValueOfHour(Trunc(HourOfDay()))];
  // The cap sets exactly 1.0, which ProcessTurn relies on when it compares desire with 1.0 for
  // equality.
  if (desire > 1.0f) desire = 1.0f;
}

namespace {
// Moves from lowest towards highest by the product of both factors. For 10 and 30 in month 6 (0.6)
// at light value 9 (0.8) that is 10 + 0.48 * 20 = 19.6. In month 2 the factor is 0, so the target
// stays at lowest all day.
float TemperatureTarget(float lowest, float highest) {
  const int32_t h = Trunc(HourOfDay());
  const float d = kDayFactor[LightValueOfHour(h)];
  const float m = kMonthFactor[MonthNow()];
  return lowest + d * m * (highest - lowest);
}
}  // namespace

void ClimateTemperature::Init(float lowest, float highest) {
  target = TemperatureTarget(lowest, highest);
  current = target;
}

void ClimateTemperature::Update(float lowest, float highest) {
  target = TemperatureTarget(lowest, highest);
  // The step is a tenth of the target's whole part, whatever the gap: a target of 20.6 moves
  // current by 2 each turn.
  const float step = 0.1f * static_cast<float>(std::abs(Trunc(target)));
  current = target > current ? current + step : current - step;
}

void ClimateWind::Update(float first, float second, float desire) {
  const float s = 5.0f * (desire - 0.5f);
  const float w = static_cast<float>(Trunc(GameExp(-(s * s))));
  const float speed = first + second - w * (second - first);
  // The heading itself stays as it was set; only the speed along it follows the season and the
  // rain desire.
  x = speed * GameCos(heading);
  z = speed * GameSin(heading);
}

// ---- construction and the list ----

GClimate::GClimate() {
  rain.Clear();
  temperature.Clear();
  wind.Clear();
}

GClimate* GClimate::Create(const MapCoords& at, GClimateInfo* record, float radiusA, float radiusB, float heading,
                           int32_t newId) {
  auto& own = *kPerGame;
  auto* made = new (__FILE__, __LINE__) GClimate();
  if (made == nullptr) return nullptr;
  // Id 0 asks for the game-wide climate: it replaces an existing one and ignores the place,
  // record, radii and heading passed in.
  if (newId == 0) {
    if (own.gameWide != nullptr) own.gameWide->Remove(true);
    made->centre = MapCoords(kCentreCell << 16, kCentreCell << 16, 0.0f);
    made->innerRadius = kGameWideRadius;
    made->outerRadius = kGameWideRadius;
    made->id = 0;
    made->climateFlags = kGameWide;
    made->maxClouds = kGameWideClouds;
    made->info = &ClimateInfoTable()[0];
    own.gameWide = made;
  } else {
    made->centre = at;
    made->info = record != nullptr ? record : &ClimateInfoTable()[0];
    // The radii may come in either order. GetLocalWeather needs inner <= outer for its fade
    // between them.
    made->innerRadius = radiusA < radiusB ? radiusA : radiusB;
    made->outerRadius = radiusA < radiusB ? radiusB : radiusA;
    made->wind.heading = heading;
    // One cloud plus one for each full 1000 units of outer radius: 2500 gives 3.
    made->maxClouds = Trunc(made->outerRadius * 0.001f + 1.0f);
    made->id = newId;
    // Keeps nextId above the ids in use. With nextId 3, id 3 makes it 4, id 7 makes it 8, and id 2
    // leaves it at 3.
    if (newId == own.nextId)
      ++own.nextId;
    else if (newId > own.nextId)
      own.nextId = newId + 1;
  }
  // Must follow the choice of info, since SetUp reads the season's values from that record.
  made->SetUp(own.season);
  made->Link();
  return made;
}

void GClimate::SetUp(int32_t s) {
  // rainUsed counts in hundredths of the record's values: a low value of 0.25 starts it at 25.
  rain.rainUsed = Trunc(InfoValue(kRainLow, s) * 100.0f);
  rain.desire = InfoValue(kRainHigh, s);
  temperature.Init(InfoValue(kTempLow, s), InfoValue(kTempHigh, s));
  // The air stays still until the first new day's wind update; the heading set by Create is kept.
  wind.x = 0.0f;
  wind.z = 0.0f;
  cloudSize = 500;
  cloudSpread = InfoValue(kWindB, s) / 30.0f + 0.5f;
  cloudFactor = 1.0f;
  lightning[0] = 5.0f;
  lightning[1] = 60.0f;
  lightning[2] = 5.0f;
  lightning[3] = 60.0f;
  forceLightning = 0;
}

float GClimate::InfoValue(int32_t array, int32_t season) const {
  // A missing record or a season outside 0..3 answers 0 instead of reading past the arrays.
  if (info == nullptr || season < 0 || season > 3) return 0.0f;
  // Each array holds four floats, one per season, so it takes 16 bytes: array 2 in season 3 lies
  // at 24 + 32 + 12 = 68.
  return info->own.F32(kInfoArrays + 16 * static_cast<uint32_t>(array) + 4 * static_cast<uint32_t>(season));
}

TW3DVector GClimate::CentreWorld() const { return CellWorld(centre); }

void GClimate::Link() {
  auto& own = *kPerGame;
  next_ = own.head;
  own.head = this;
}

void GClimate::Unlink() {
  auto& own = *kPerGame;
  // Walks the links rather than the climates, so removing the head needs no special case. A
  // climate that is not listed changes nothing in the list.
  for (GClimate** at = &own.head; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
  next_ = nullptr;
  // Clearing the pointer here keeps it from dangling once the climate is deleted, and lets
  // EnsureGameWide make a new one.
  if (own.gameWide == this) own.gameWide = nullptr;
}

GClimate* GClimate::Head() { return kPerGame->head; }
GClimate* GClimate::GameWide() { return kPerGame->gameWide; }

GClimate* GClimate::EnsureGameWide() {
  // Creates the climate on first need, so callers such as GetLocalWeather can add to the list
  // merely by asking.
  auto& own = *kPerGame;
  if (own.gameWide == nullptr) Create(MapCoords(), nullptr, 0.0f, 0.0f, 0.0f, 0);
  return own.gameWide;
}

GClimate* GClimate::FindById(int32_t wanted) {
  for (GClimate* c = kPerGame->head; c != nullptr; c = c->next_)
    if (c->id == wanted) return c;
  return nullptr;
}

int32_t GClimate::NextFreeId() { return kPerGame->nextId; }
void GClimate::SetNextFreeId(int32_t next) { kPerGame->nextId = next; }
void GClimate::SetGameWide(GClimate* climate) { kPerGame->gameWide = climate; }

void GClimate::ExchangeDays(int32_t* day, int32_t* season, int32_t* lastSeason, bool store) {
  auto& own = *kPerGame;
  // With `store` the values go into the game's state, and a season outside 0..3 becomes 0; without
  // it they are copied out.
  if (store) {
    own.lastDay = *day;
    own.season = *season < 0 || *season > 3 ? 0 : *season;
    own.lastSeason = *lastSeason;
  } else {
    *day = own.lastDay;
    *season = own.season;
    *lastSeason = own.lastSeason;
  }
}

void GClimate::RemoveAll() {
  // The loop ends because Remove unlinks the head, which brings the next climate forward.
  auto& own = *kPerGame;
  while (own.head != nullptr) own.head->Remove(true);
  own.gameWide = nullptr;
}

void GClimate::ResetGame() {
  // Resets the switches, day tracking and ids only. The climates themselves stay listed until
  // RemoveAll, and the debug page is kept.
  auto& own = *kPerGame;
  own.running = true;
  own.cloudsAllowed = true;
  own.lastDay = -1;
  own.season = 0;
  own.lastSeason = -1;
  own.nextId = 1;
}

void GClimate::PackedWind(int8_t* x, int8_t* z) {
  // Reads the game-wide wind without creating that climate; both parts are 0 when there is none.
  const GClimate* whole = kPerGame->gameWide;
  *x = whole != nullptr ? Clamp8(Trunc(whole->wind.x)) : 0;
  *z = whole != nullptr ? Clamp8(Trunc(whole->wind.z)) : 0;
}

void GClimate::SetDebugPage(DebugPage page) { kPerGame->debugPage = page; }

void GClimate::SetSystemRunning(bool running) { kPerGame->running = running; }
void GClimate::SetCloudCreationAllowed(bool allowed) { kPerGame->cloudsAllowed = allowed; }
bool GClimate::SystemRunning() { return kPerGame->running; }
bool GClimate::CloudCreationAllowed() { return kPerGame->cloudsAllowed; }

void GClimate::Remove(bool deleteNow) {
  // A second call does nothing. The climate leaves the list before the base class's Remove, after
  // which it may no longer exist.
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  // The clouds still in the storm list are told to end (the storms' turn
  // deletes them); one the list no longer has is only forgotten.
  for (TW3DStorm* cloud : clouds_)
    for (TW3DStorm* s = TW3DStorm::Head(); s != nullptr; s = s->Next())
      if (s == cloud) TW3DStorm::Finish(s);
  clouds_.clear();
  GameThing::Remove(deleteNow);
}

void GClimate::AddCloud(TW3DStorm* cloud) {
  // The newest cloud goes first. kRaining stays set until ProcessTurn drops the last cloud, and
  // meanwhile ClimateRain::Update counts rainy days.
  if (cloud == nullptr) return;
  clouds_.insert(clouds_.begin(), cloud);
  rain.flags |= ClimateRain::kRaining;
}

// ---- the weather at a place ----

LocalWeather GClimate::GetLocalWeather(const TW3DVector& p, int32_t kind) {
  // Sums are cut to whole numbers and clamped to a signed byte after each climate, so the list
  // order can matter once a value saturates.
  const WeatherCell e = EngineWeather(p, kind);
  GClimate* whole = EnsureGameWide();
  int32_t t = 0;
  int32_t wx = 0;
  int32_t wz = 0;
  if (whole != nullptr) {
    t = Clamp8(Trunc(whole->temperature.current));
    wx = Clamp8(Trunc(whole->wind.x));
    wz = Clamp8(Trunc(whole->wind.z));
  }
  // Every climate of the list adds its share, the game-wide one included.
  for (GClimate* c = kPerGame->head; c != nullptr; c = c->next_) {
    const float d = FlatDistance(p, c->CentreWorld());
    if (d > c->outerRadius) continue;
    float weight = 1.0f;
    if (d > c->innerRadius) {
      // Fades from 1 at the inner radius to 0 at the outer: with 100 and 300, a distance of 150
      // weighs 0.75. Equal radii never get here, because a point beyond the inner one was already
      // skipped, so the divisor is not zero.
      weight = 1.0f - (d - c->innerRadius) / (c->outerRadius - c->innerRadius);
      weight = weight < 0.0f ? 0.0f : weight > 1.0f ? 1.0f : weight;
    }
    // Both the climate's value and the sum lose their fractions: 21.7 at weight 0.75 on top of 10
    // is 15.75 + 10, stored as 25.
    t = Clamp8(Trunc(weight * static_cast<float>(Trunc(c->temperature.current)) + static_cast<float>(t)));
    wx = Clamp8(Trunc(weight * static_cast<float>(Trunc(c->wind.x)) + static_cast<float>(wx)));
    wz = Clamp8(Trunc(weight * static_cast<float>(Trunc(c->wind.z)) + static_cast<float>(wz)));
  }
  LocalWeather out;
  out.temperature = Clamp8(e.temperature + t);
  out.rain = e.rain;
  out.snow = e.snow;
  out.engine3 = e.fourth;
  out.windX = Clamp8(e.windX + wx);
  out.windZ = Clamp8(e.windZ + wz);
  out.snowLevel = e.snowCover;
  out.engine7 = static_cast<int8_t>(e.generation);
  return out;
}

int8_t GClimate::GetTemperatureAt(const TW3DVector& p) { return GetLocalWeather(p, 0).temperature; }
int8_t GClimate::GetWindXAt(const TW3DVector& p) { return GetLocalWeather(p, 0).windX; }
int8_t GClimate::GetWindZAt(const TW3DVector& p) { return GetLocalWeather(p, 0).windZ; }

void GClimate::GetWindVectorAt(TW3DVector* out, const TW3DVector& p, int32_t kind) {
  const LocalWeather w = GetLocalWeather(p, kind);
  *out = TW3DVector{static_cast<float>(w.windX) * 0.125f, 0.0f, static_cast<float>(w.windZ) * 0.125f};
}

bool GClimate::IsRainingAt(const TW3DVector& p) { return GetRainAt(p) > 0.0f; }
float GClimate::GetRainAt(const TW3DVector& p) {
  // Without a game-wide climate the answer is 0, and none is created, unlike in GetLocalWeather.
  if (kPerGame->gameWide == nullptr) return 0.0f;
  return static_cast<float>(GetLocalWeather(p, 0).rain);
}
bool GClimate::IsSnowingAt(const TW3DVector& p) {
  return kPerGame->gameWide != nullptr && GetLocalWeather(p, 0).snow > 0;
}
float GClimate::GetSnowAt(const TW3DVector& p) {
  if (kPerGame->gameWide == nullptr) return 0.0f;
  // Gives the snow cover, while IsSnowingAt tests the falling snow, so the two can differ at the
  // same place.
  return static_cast<float>(GetLocalWeather(p, 0).snowLevel);
}
float GClimate::GetPrecipitationAt(const TW3DVector& p) {
  const float r = GetRainAt(p);
  const float s = GetSnowAt(p);
  return r > s ? r : s;
}

float GClimate::DriftWithWind(TW3DVector* position, float factor) {
  // Read once before the move, so both axes use the wind of the starting point.
  const LocalWeather w = GetLocalWeather(*position, 0);
  position->x += static_cast<float>(w.windX) * factor;
  position->z += static_cast<float>(w.windZ) * factor;
  return static_cast<float>(w.windX);
}

// ---- the turn ----

void GClimate::ProcessAll() {
  auto& own = *kPerGame;
  // Comes before the list walk so that a new game-wide climate already takes its turn now.
  EnsureGameWide();
  // The climate's page of the debug text (nothing shows while it is off).
  if (own.debugPage != nullptr) own.debugPage();
  bool newDay = false;
  const int32_t day = Trunc(static_cast<float>(GetGameDate().GetGameDays(CurrentTurn())));
  // The season is looked up only when the day number changes; lastDay is stored at once, so a day
  // counts as new for one turn.
  if (day != own.lastDay) {
    newDay = true;
    own.lastDay = day;
    const int32_t season = GetGameDate().GetSeason(CurrentTurn());
    if (season != own.lastSeason) {
      own.season = season;
      own.lastSeason = season;
    }
  }
  GClimate* c = own.head;
  while (c != nullptr) {
    // Read before the turn, because Unlink clears next_ and a climate leaving the list would
    // otherwise end the walk.
    GClimate* following = c->next_;
    c->ProcessTurn(newDay);
    c = following;
  }
}

void GClimate::ProcessTurn(bool newDay) {
  auto& own = *kPerGame;
  const int32_t s = own.season;
  if (own.running) temperature.Update(InfoValue(kTempLow, s), InfoValue(kTempHigh, s));
  for (size_t i = 0; i < clouds_.size();) {
    TW3DStorm* cloud = clouds_[i];
    // The storm may have been deleted since the last turn, so the pointer is looked up before it
    // is used. After the erase the index stays put, as the next cloud has moved into this slot.
    if (TW3DStorm::FindActive(cloud) == nullptr) {
      clouds_.erase(clouds_.begin() + static_cast<std::ptrdiff_t>(i));
      if (clouds_.empty()) rain.flags &= static_cast<uint8_t>(~ClimateRain::kRaining);
      continue;
    }
    ++i;
    // The cloud drifts with the weather where it is.
    const WeatherCell here = EngineWeather(cloud->params.position, 0);
    const float dx = static_cast<float>(here.windX) * 0.01f;
    const float dz = static_cast<float>(here.windZ) * 0.01f;
    cloud->params.position.x += dx;
    cloud->params.position.z += dz;
    // The target moves by the same amount as the position, so the offset between them is kept.
    cloud->target.x += dx;
    cloud->target.z += dz;
    // The age at which two fade times are left: a lifetime of 100 with a fade of 10 gives 80.
    // Clouds are ended early by moving their age up to this point, never back.
    const float end = cloud->params.lifetime - 2.0f * cloud->params.fadeTime;
    if (newDay) {
      bool beyond = false;
      if ((climateFlags & kGameWide) != 0) {
        for (GClimate* other = own.head; other != nullptr; other = other->next_)
          if (FlatDistance(cloud->params.position, other->CentreWorld()) < other->outerRadius) beyond = true;
      } else {
        beyond = FlatDistance(cloud->params.position, CentreWorld()) > outerRadius;
      }
      if (beyond && end > cloud->age) {
        cloud->age = end;
        // Asks for a replacement at once: the update below leaves desire alone while kRaining is
        // set, so StartRain is reached in this same turn if the system runs and clouds are
        // allowed.
        rain.desire = 1.0f;
      }
    }
    // Checked every turn, not just on new days. With a high value of 0.25, the clouds are ended
    // once rainUsed reaches 26.
    if (static_cast<float>(rain.rainUsed) * 0.01f > InfoValue(kRainHigh, s) && end > cloud->age) cloud->age = end;
  }
  if (newDay && own.running) {
    // The order matters: the wind is computed from the new desire, and StartRain takes that wind
    // for its storm before setting desire back to 0.
    rain.Update(InfoValue(kRainLow, s), InfoValue(kRainHigh, s));
    wind.Update(InfoValue(kWindA, s), InfoValue(kWindB, s), rain.desire);
    if (rain.desire == 1.0f && own.cloudsAllowed) StartRain();
  }
}

void GClimate::StartRain() {
  const int32_t s = kPerGame->season;
  const float upper = InfoValue(kRainHigh, s);
  const float lower = InfoValue(kRainLow, s);
  const float used = static_cast<float>(rain.rainUsed) * 0.01f;
  // The season's rain is used up, so desire falls to 0 and has to build up again.
  if (!(used < upper)) {
    rain.desire = 0.0f;
    rain.dryDays = 0;
    return;
  }
  // Leaves desire at 1, so another attempt follows on the next new day.
  if (static_cast<int32_t>(clouds_.size()) >= maxClouds) return;
  const MapCoords spot = PickCloudSpot();
  const TW3DVector at{static_cast<float>(spot.x >> 16) * 10.0f, 300.0f, static_cast<float>(spot.z >> 16) * 10.0f};
  int32_t r;
  if ((climateFlags & kGameWide) != 0)
    r = static_cast<int32_t>(GameRand(1000, __FILE__, __LINE__));
  else
    r = Trunc(FlatDistance(at, CentreWorld()));
  // The inner radius of the storm stays within 160..900; the outer is a tenth larger, cut to a
  // whole number, so 165 gives 181.
  r = r < 160 ? 160 : r > 900 ? 900 : r;

  TW3DStormParams p;
  TW3DStormParams::InitAt(&p, at, static_cast<float>(r), static_cast<float>(Trunc(static_cast<float>(r) * 1.1f)));
  p.fadeTime = 10.0f;
  float duration = upper * 100.0f;
  // While rainUsed has not passed the low value, the storm lasts ten times what is missing to the
  // high one. With 0.2 and 0.4, rainUsed 15 gives (40 - 15) * 10 = 250, but rainUsed 30 gives just
  // 40.
  if (!(lower < used)) duration = (upper * 100.0f - static_cast<float>(rain.rainUsed)) * 10.0f;
  // The minimum equals two fade times of 10, which keeps the early-end age in ProcessTurn from
  // going negative.
  if (duration < 20.0f) duration = 20.0f;
  p.intensity = cloudFactor;
  const int8_t t = static_cast<int8_t>(Trunc(temperature.current));
  // A bell curve around 30 degrees: 30 gives 1, and 15 gives about 0.37, stored as 36 in the
  // template.
  const float q = (static_cast<float>(t) - 30.0f) / 15.0f;
  float heat = GameExp(-(q * q));
  p.size = static_cast<float>(cloudSize);
  p.spare = cloudSpread;
  if (t > 30 || forceLightning != 0) {
    p.bigFlashInterval[0] = lightning[0];
    p.bigFlashInterval[1] = lightning[1];
    p.smallFlashInterval[0] = lightning[2];
    p.smallFlashInterval[1] = lightning[3];
    heat = static_cast<float>(forceLightning);
  }
  int32_t snow;
  int32_t wet;
  if (t < 0) {
    snow = 100;
    wet = 0;
  } else {
    // Snow gives way to rain as it warms: 0 degrees is all snow, while 5 gives k = 1, so 36 snow
    // and 64 wet. The two always add up to 100.
    const float k = 0.2f * static_cast<float>(t);
    snow = Trunc(100.0f * GameExp(-(k * k)));
    wet = 100 - snow;
  }
  p.weatherTemplate[0] = t;
  p.weatherTemplate[1] = Clamp8(wet);
  p.weatherTemplate[2] = Clamp8(snow);
  p.weatherTemplate[3] = Clamp8(Trunc(heat * 100.0f));
  p.weatherTemplate[4] = Clamp8(Trunc(wind.x));
  p.weatherTemplate[5] = Clamp8(Trunc(wind.z));
  if (duration > 0.0f) {
    if (duration < 8.0f) duration = 20.0f;
    p.lifetime = duration;
    AddCloud(TW3DStorm::Create(p));
  }
  // While the new cloud lasts, ClimateRain::Update does not raise desire, so the build-up starts
  // again after the last cloud has gone.
  rain.desire = 0.0f;
  rain.dryDays = 0;
}

MapCoords GClimate::PickCloudSpot() {
  MapCoords spot;
  const bool whole = (climateFlags & kGameWide) != 0;
  for (int32_t tries = 0; tries < kSpotTries; ++tries) {
    bool inside = false;
    if (whole) {
      const int32_t cx = static_cast<int32_t>(GameRand(512, __FILE__, __LINE__));
      const int32_t cz = static_cast<int32_t>(GameRand(512, __FILE__, __LINE__));
      spot = MapCoords(cx << 16, cz << 16, 0.0f);
      for (GClimate* c = kPerGame->head; c != nullptr; c = c->next_)
        if (FlatDistance(CellWorld(spot), c->CentreWorld()) < outerRadius) inside = true;
      if (inside) return spot;
    } else {
      // Angle and distance are drawn afresh on each try, in this order.
      const float angle = GameFloatRand(6.2831855f, __FILE__, __LINE__);
      const float f = GameFloatRand(1.0f, __FILE__, __LINE__);
      // Squaring crowds the spots towards the centre, and 0.1 turns world units into cells of 10:
      // f = 0.5 with an inner radius of 2000 gives 50 cells.
      const float d = f * f * innerRadius * 0.1f;
      // Multiplied rather than shifted, because a cell left of the map is negative and shifting a
      // negative value left is undefined before C++20.
      spot = MapCoords(((centre.x >> 16) + Trunc(d * GameCos(angle))) * 65536,
                       ((centre.z >> 16) + Trunc(d * GameSin(angle))) * 65536, 0.0f);
    }
    // A spot on land ends the search. After the last try the spot is returned even if it lies on
    // water.
    if (!wallhug::IsWaterCell(spot.x >> 16, spot.z >> 16)) break;
  }
  return spot;
}

// ---- set-up values ----

namespace {
// Id 0 creates the game-wide climate if needed; an unknown id gives null, and the setters below
// then do nothing.
GClimate* ClimateForValues(int32_t id) { return id == 0 ? GClimate::EnsureGameWide() : GClimate::FindById(id); }
}  // namespace

// Replaces the whole record, including rainUsed and the kRaining flag, so the values passed must
// match the clouds the climate has.
void GClimate::SetRain(const ClimateRain& values, int32_t id) {
  if (GClimate* c = ClimateForValues(id)) c->rain = values;
}
void GClimate::SetTemperature(const ClimateTemperature& values, int32_t id) {
  if (GClimate* c = ClimateForValues(id)) c->temperature = values;
}
void GClimate::SetWind(const ClimateWind& values, int32_t id) {
  if (GClimate* c = ClimateForValues(id)) c->wind = values;
}

bool GClimate::ParseStormLine(const MapCoords& at, float height, int32_t cloudCount, const char* floatsA,
                              const char* floatsB, const char* bytes, float level, TW3DStormParams* params,
                              float* levelOut) {
  float a[6];
  float b[6];
  int32_t v[6];
  // All three lists must parse before anything is written, so a refused line leaves `params` and
  // `levelOut` untouched.
  if (!ReadList(floatsA, a, 6) || !ReadList(floatsB, b, 6) || !ReadList(bytes, v, 6)) return false;
  TW3DStormParams p;
  p.position = CellWorld(at);
  // CellWorld answers a height of 0, so the real one is set afterwards.
  p.position.y = height;
  p.innerRadius = a[0];
  p.outerRadius = a[1];
  p.fadeTime = a[2];
  p.lifetime = a[3];
  p.intensity = a[4];
  p.darkness = a[5];
  p.cloudHeight = b[0];
  p.fallSpeed = b[1];
  p.bigFlashInterval[0] = b[2];
  p.bigFlashInterval[1] = b[3];
  p.smallFlashInterval[0] = b[4];
  p.smallFlashInterval[1] = b[5];
  p.cloudCount = cloudCount < 0 ? 0 : cloudCount > 16 ? 16 : cloudCount;
  for (int i = 0; i < 6; ++i) p.weatherTemplate[i] = Clamp8(v[i]);
  *params = p;
  *levelOut = std::isfinite(level) ? level : 0.0f;
  return true;
}
