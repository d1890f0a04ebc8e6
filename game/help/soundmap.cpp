/*
 * Turns the land cells around a camera into one level from 0 to 1 for each atmosphere type.
 * Process runs the steps in the order they need: Update stores the camera, SampleArea counts the
 * cells about it, and ComputeLevels combines those counts with height, weather and darkness to
 * fill levels. The steps only read the tuning numbers in values; ReadSoundBalance builds a checked
 * set of such numbers from a balance record. The two surface functions stand apart and keep no
 * state.
 */
#include "game/help/soundmap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMapCells = 512;
constexpr float kCellWorld = 10.0f;

const char* const kSurfaceNames[] = {
    "SOUND SURFACE TYPE NONE",       "SOUND SURFACE TYPE GRASS",      "SOUND SURFACE TYPE GRAVEL",
    "SOUND SURFACE TYPE HARD",       "SOUND SURFACE TYPE MUD",        "SOUND SURFACE TYPE SNOW",
    "SOUND SURFACE TYPE DEEP WATER", "SOUND SURFACE TYPE SHALLOW WATER", "SOUND SURFACE TYPE LOOSE FOLIAGE",
    "SOUND SURFACE TYPE LAST"};

}  // namespace

// ComputeLevels asks this for types 1 to 9 only; night's level comes from a formula of its own
// there.
bool AtmosHasDayFlag(int32_t type) {
  return type == kAtmosJungle || type == kAtmosDesert || type == kAtmosCountryside || type == kAtmosSwamp ||
         type == kAtmosNight;
}

SoundBalance ReadSoundBalance(const GSoundInfo& info, std::string* why) {
  const SoundBalance built;
  bool empty = true;
  // A record of nothing but zeros returns before the checks, so *why stays untouched and a caller
  // can tell this case from a refusal.
  for (int32_t i = 0; i < GSoundInfo::kValueCount; ++i) empty = empty && info.Value(i) == 0.0f;
  if (empty) return built;
  SoundBalance b;
  SoundMapValues& m = b.map;
  m.fairWeatherPercent = info.Value(0);
  m.rainDivisor = info.Value(1);
  m.inner = info.Value(2);
  m.outer = info.Value(3);
  m.lowHeight = info.Value(5);
  m.highHeight = info.Value(6);
  m.strataStart = info.Value(7);
  m.strataPeak = info.Value(8);
  m.strataEnd = info.Value(9);
  b.townRange = info.TownMusicRange();
  b.townNear = info.TownMusicNear();
  // The first value that does not make sense refuses the record whole.
  const auto fault = [&]() -> const char* {
    // Infinity has to be caught here, since a comparison such as outer > inner would let it pass.
    for (int32_t i = 0; i < GSoundInfo::kValueCount; ++i)
      if (!std::isfinite(info.Value(i))) return "a value that is not a number";
    if (!(m.fairWeatherPercent >= 0.0f && m.fairWeatherPercent <= 100.0f))
      return "the fair-weather threshold (value 0) outside 0..100";
    if (!(m.rainDivisor > 0.0f)) return "the rain divisor (value 1) not above 0";
    if (!(m.inner >= 0.0f && m.outer > m.inner)) return "the inner and outer distances (values 2, 3) not 0 <= inner < outer";
    if (!(m.lowHeight >= 0.0f && m.highHeight > m.lowHeight))
      return "the low and high heights (values 5, 6) not 0 <= low < high";
    if (!(m.strataStart < m.strataPeak && m.strataPeak < m.strataEnd))
      return "the high air's heights (values 7, 8, 9) not rising";
    if (!(b.townNear > 0.0f && b.townRange >= b.townNear))
      return "the town music ranges (values 10, 11) not 0 < near <= wide";
    return nullptr;
  };
  const char* refused = fault();
  if (refused == nullptr) return b;
  if (why != nullptr) *why = std::string("sound balance record refused: ") + refused;
  return built;
}

// A number outside 0..9 takes the last name, so the index stays inside the table.
const char* SoundSurfaceName(int32_t surface) { return kSurfaceNames[surface >= 0 && surface <= 9 ? surface : 9]; }

int32_t AmbientSoundType(bool onMap, bool isLand, int32_t set) {
  if (!onMap) return kSurfaceDeepWater;
  if (!isLand) return kSurfaceShallowWater;
  return set >= 1 && set <= 8 ? set : kSurfaceHard;
}

void GSoundMap::Reset() {
  for (TypeRecord& t : types_) t = TypeRecord{};
  sampled_ = 0;
}

void GSoundMap::Update(const TW3DVector& camera, SoundMapLand& land) {
  camera_ = camera;
  heightAboveGround_ = camera.y - land.GroundHeight(camera.x, camera.z);
}

void GSoundMap::SampleArea(SoundMapLand& land) {
  // With the default outer of 150 and cells of 10 units, r is 15 and at most 31 x 31 = 961 cells
  // are visited. The area is a square, so corner cells farther off than outer still count towards
  // TypeFraction.
  const int32_t r = static_cast<int32_t>(values.outer / kCellWorld);
  // floor, unlike a plain cast, puts a camera at x = -3 in cell -1 instead of cell 0.
  const int32_t cx = static_cast<int32_t>(std::floor(camera_.x / kCellWorld));
  const int32_t cz = static_cast<int32_t>(std::floor(camera_.z / kCellWorld));
  Reset();
  for (int32_t x = std::max(0, cx - r); x <= std::min(kMapCells - 1, cx + r); ++x)
    for (int32_t z = std::max(0, cz - r); z <= std::min(kMapCells - 1, cz + r); ++z) {
      int32_t t = land.KindAtCell(x, z);
      if (t < 0 || t >= kAtmosTypeCount) t = 0;
      TypeRecord& rec = types_[t];
      ++rec.count;
      const float wx = (static_cast<float>(x) + 0.5f) * kCellWorld, wz = (static_cast<float>(z) + 0.5f) * kCellWorld;
      const float dx = wx - camera_.x, dz = wz - camera_.z;
      const float d2 = dx * dx + dz * dz;
      // nearest is a squared distance that starts at 65535, about 256 units, so with the default
      // outer an absent type has a DistanceFactor of 0. On a tie the first cell found stays.
      if (d2 < rec.nearest) {
        rec.nearest = d2;
        rec.x = static_cast<int16_t>(std::lround(wx));
        rec.z = static_cast<int16_t>(std::lround(wz));
      }
      // Type 0 cells get a record but stay out of the total, so TypeFraction is a share of the
      // typed cells.
      if (t != 0) ++sampled_;
    }
}

float GSoundMap::NearestDistance(int32_t type) const { return std::sqrt(Record(type).nearest); }

float GSoundMap::TypeFraction(int32_t type) const {
  return sampled_ == 0 ? 0.0f : static_cast<float>(Record(type).count) / static_cast<float>(sampled_);
}

float GSoundMap::HeightFactor(float x, float z, SoundMapLand& land) const {
  // The height is taken over the ground at the given point, not under the camera. With the
  // defaults 60 and 300, a camera 180 above that ground gives 1 - 120 / 240 = 0.5.
  const float h = camera_.y - land.GroundHeight(x, z);
  if (h < values.lowHeight) return 1.0f;
  if (h > values.highHeight) return 0.0f;
  return std::max(0.0f, 1.0f - (h - values.lowHeight) / (values.highHeight - values.lowHeight));
}

float GSoundMap::DistanceFactor(int32_t type) const {
  const float d = NearestDistance(type);
  if (d <= values.inner) return 1.0f;
  // Keeps the division below from a zero or negative span. With the defaults 20 and 150, a
  // distance of 85 gives 1 - 65 / 130 = 0.5.
  if (values.outer <= values.inner) return 0.0f;
  return std::max(0.0f, 1.0f - (d - values.inner) / (values.outer - values.inner));
}

void GSoundMap::ComputeLevels(SoundMapLand& land) {
  const float a = heightAboveGround_;
  float strata = 0.0f;
  // A rise and a fall around the peak: with the defaults, 550 above the ground gives 0.5, 700
  // gives 1 and 950 gives 0.5 again.
  if (a >= values.strataStart && a < values.strataPeak)
    strata = (a - values.strataStart) / (values.strataPeak - values.strataStart);
  else if (a >= values.strataPeak && a < values.strataEnd)
    strata = 1.0f - (a - values.strataPeak) / (values.strataEnd - values.strataPeak);
  const float dark = std::max(0.0f, land.Darkness() - 1.0f);
  int32_t rain = 0, snow = 0, windX = 0, windZ = 0;
  land.Weather(camera_, &rain, &snow, &windX, &windZ);
  // Snow of 20 and rain of 10 give 0.8 - 0.1 = 0.7.
  const float v = std::max(0.0f, (snow > 0 ? 1.0f - static_cast<float>(snow) / 100.0f : 1.0f) -
                                     static_cast<float>(rain) / 100.0f);
  const float b = values.fairWeatherPercent / 100.0f;
  // At the default threshold of 50, v = 0.75 gives 1 - 0.25 / 0.5 = 0.5, and v of 0.5 or less
  // gives 0. A threshold of 0 fails the test, so b is not divided by when it is 0.
  const float fair = 1.0f - v < b ? 1.0f - (1.0f - v) / b : 0.0f;
  // Wind speeds up to 15 are silent, 30 gives 0.5, and 45 or more gives the full level.
  float wind = (std::sqrt(static_cast<float>(windX * windX + windZ * windZ)) - 15.0f) / 30.0f;
  if (wind > 1.0f) wind = 1.0f;
  if (wind < 0.01f) wind = 0.0f;
  const auto atNearest = [&](int32_t t) {
    return HeightFactor(static_cast<float>(Record(t).x), static_cast<float>(Record(t).z), land);
  };
  levels[0] = 0.0f;
  for (int32_t t = 1; t <= 9; ++t) {
    if (Record(t).count == 0) {
      levels[t] = 0.0f;
      continue;
    }
    float l = DistanceFactor(t);
    if (AtmosHasDayFlag(t)) l = l * fair * (1.0f - dark);
    levels[t] = l * atNearest(t);
  }
  const bool coast = Record(kAtmosCoastal).count != 0;
  const float c = coast ? DistanceFactor(kAtmosCoastal) : 0.0f;
  levels[kAtmosCoastal] = coast ? c * atNearest(kAtmosCoastal) : 0.0f;
  // The shore takes its share first: with c = 0.7 the sea's distance part can be 0.3 at most. This
  // replaces the plain sea level the loop above stored.
  levels[kAtmosSea] = Record(kAtmosSea).count == 0
                          ? 0.0f
                          : std::min(DistanceFactor(kAtmosSea), 1.0f - c) * atNearest(kAtmosSea);
  levels[kAtmosStratosphere] = strata;
  // Night uses the ground under the camera and no cell distance, and it fades as sea fills more of
  // the sampled area.
  levels[kAtmosNight] =
      HeightFactor(camera_.x, camera_.z, land) * (1.0f - TypeFraction(kAtmosSea)) * fair * dark;
  levels[kAtmosRain] = std::min(1.0f, static_cast<float>(rain) / values.rainDivisor);
  levels[kAtmosWind] = wind;
}

void GSoundMap::Process(const TW3DVector& camera, SoundMapLand& land) {
  Update(camera, land);
  SampleArea(land);
  ComputeLevels(land);
}
