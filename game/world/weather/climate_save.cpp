// Climates in a saved game and in a written land's set-up lines.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"

namespace {

constexpr uint32_t kClimateBytes = 120;  // a saved climate takes at least these

// The search compares addresses, so the result is the record's index in ClimateInfoTable(). A null
// pointer or a record outside the table gives -1.
int32_t InfoNumber(const GClimateInfo* info) {
  for (int32_t i = 0; i < kClimateInfoCount; ++i)
    if (&ClimateInfoTable()[i] == info) return i;
  return -1;
}

}  // namespace

// One routine serves both directions: the same ar calls write the values on a save and fill them
// on a read, so their order is the file's layout. A climate read here is not finished: its clouds
// are still place numbers, and it joins the list later in ArchiveList.
void GClimate::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Coords12(centre);
  ar.Field(innerRadius);
  ar.Field(outerRadius);
  ar.Field(id);
  // This value belongs to the module, not to the climate. Each climate carries a copy, and a good
  // read hands it back through SetNextFreeId.
  int32_t nextFree = NextFreeId();
  ar.Field(nextFree);
  ar.Info(info, "a climate's record");
  // The game-wide day and seasons (every climate carries them).
  int32_t day = 0;
  int32_t season = 0;
  int32_t lastSeason = 0;
  ExchangeDays(&day, &season, &lastSeason, false);
  ar.Field(day);
  ar.Field(season);
  ar.Field(lastSeason);
  ar.Field(rain.desire);
  ar.Field(rain.dryDays);
  ar.Field(rain.rainUsed);
  // The file holds the flags in 32 bits while the member has eight, so they pass through a local
  // and the low byte is put back after a good read.
  uint32_t rainFlags = rain.flags;
  ar.Field(rainFlags);
  ar.Field(temperature.current);
  ar.Field(temperature.target);
  ar.Field(wind.x);
  ar.Field(wind.z);
  ar.Field(wind.heading);
  ar.Field(maxClouds);
  ar.Field(climateFlags);
  // Each cloud by its place in the storm list: the storms' own record holds
  // the cloud's block, level and motion, so a cloud is saved once.
  int32_t count = static_cast<int32_t>(clouds_.size());
  ar.Count(count, ar.EntryLimit(4), "a climate's clouds");
  // The storms may not be loaded yet, so the places wait in a list of their own until
  // ResolveLoadedClouds. The -1 stands for a place not read and is refused there. A failed archive
  // gives an empty list, so its count is not used as a size.
  if (ar.Reading()) loadedCloudPlaces_.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, -1);
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    int32_t place = ar.Reading() ? -1 : TW3DStorm::PlaceOf(clouds_[static_cast<size_t>(i)]);
    ar.Field(place);
    if (ar.Reading()) loadedCloudPlaces_[static_cast<size_t>(i)] = place;
  }
  ar.Field(cloudSize);
  ar.Field(cloudSpread);
  ar.Field(cloudFactor);
  ar.Fields(lightning);
  ar.Field(forceLightning);
  if (!ar.Reading() || !ar.Ok()) return;
  rain.flags = static_cast<uint8_t>(rainFlags & 0xFF);
  // The negated test on the outer radius also refuses a NaN, which a plain "less than zero" would
  // let through.
  if (innerRadius > outerRadius || !(outerRadius >= 0.0f)) {
    ar.Fail("a climate's inner radius is larger than its outer one");
    return;
  }
  // One cloud above the maximum is accepted: with maxClouds at 3, a count of 4 loads and 5 fails
  // the file.
  if (maxClouds < 0 || count > maxClouds + 1) {
    ar.Fail("a climate holds more clouds than it may");
    return;
  }
  if (info == nullptr) info = &ClimateInfoTable()[0];
  // The module's values change only after the checks above, so a refused climate leaves the day,
  // the seasons and the next id as they were.
  ExchangeDays(&day, &season, &lastSeason, true);
  SetNextFreeId(nextFree);
}

void GClimate::ArchiveList(GameArchive& ar) {
  std::vector<GClimate*> list;
  for (GClimate* c = Head(); c != nullptr; c = c->next_) list.push_back(c);
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(kClimateBytes), "the climates");
  if (ar.Reading()) {
    RemoveAll();
    // The pointers gathered above must not be used after RemoveAll, so the list becomes one null
    // slot for each climate to be read.
    list.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, nullptr);
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    ar.OwnedThing(list[static_cast<size_t>(i)]);
    if (ar.Reading() && ar.Ok() && list[static_cast<size_t>(i)] == nullptr) ar.Fail("a climate of the list is none");
  }
  // The slot follows the climates, so on a save it refers to a climate already written whole by
  // the loop.
  GClimate* whole = GameWide();
  ar.Thing(whole);
  // The scripts' pauses of the climate and of its storms.
  if (ar.Since(kSaveFormatScriptWorldSwitches)) {
    uint8_t running = SystemRunning() ? 1 : 0;
    uint8_t clouds = CloudCreationAllowed() ? 1 : 0;
    ar.Field(running);
    ar.Field(clouds);
    if (ar.Reading() && ar.Ok()) {
      SetSystemRunning(running != 0);
      SetCloudCreationAllowed(clouds != 0);
    }
  } else if (ar.Reading()) {
    // An older game kept no pause: its climate runs.
    SetSystemRunning(true);
    SetCloudCreationAllowed(true);
  }
  // Linking waits for the whole record: if the read has failed by this point, none of the new
  // climates joins the list.
  if (!ar.Reading() || !ar.Ok()) return;
  // The list in its saved order (the last joins first).
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Link();
  // An empty slot is allowed. A filled one must name a climate of this list that carries
  // kGameWide.
  if (whole != nullptr) {
    bool listed = false;
    for (GClimate* c : list) listed = listed || c == whole;
    if (!listed || (whole->climateFlags & kGameWide) == 0) {
      ar.Fail("the game-wide climate is not a game-wide climate of the list");
      return;
    }
  }
  SetGameWide(whole);
}

// Run this once the storm list is complete and in its saved order, because a place is only an
// index into it. With 3 storms, place 2 resolves and place 3 fails the file. Pushing in saved
// order keeps the clouds newest first.
bool GClimate::ResolveLoadedClouds(GameArchive& ar) {
  if (!ar.Reading()) return ar.Ok();
  const int32_t storms = TW3DStorm::Count();
  for (GClimate* c = Head(); c != nullptr; c = c->next_) {
    c->clouds_.clear();
    for (int32_t place : c->loadedCloudPlaces_) {
      if (place < 0 || place >= storms) {
        ar.Fail("a climate's cloud names no storm");
        return false;
      }
      c->clouds_.push_back(TW3DStorm::At(place));
    }
    c->loadedCloudPlaces_.clear();
  }
  return ar.Ok();
}

// ---- set-up lines ----

void GClimate::WriteLandScript(std::string* out) const {
  char line[512];
  char at[64];
  centre.ToText(at, sizeof at);
  // This line must come before the others, which find the climate by its id.
  std::snprintf(line, sizeof line, "CREATE_WEATHER_CLIMATE(%d, %d, %s, %f, %f)\n", id, InfoNumber(info), at,
                static_cast<double>(innerRadius), static_cast<double>(outerRadius));
  *out += line;
  std::snprintf(line, sizeof line, "CREATE_WEATHER_CLIMATE_RAIN(%d, %f, %d, %d, %d)\n", id,
                static_cast<double>(rain.desire), rain.dryDays, rain.rainUsed, rain.flags);
  *out += line;
  std::snprintf(line, sizeof line, "CREATE_WEATHER_CLIMATE_TEMP(%d, %f, %f)\n", id,
                static_cast<double>(temperature.current), static_cast<double>(temperature.target));
  *out += line;
  std::snprintf(line, sizeof line, "CREATE_WEATHER_CLIMATE_WIND(%d, %f, %f, %f)\n", id, static_cast<double>(wind.x),
                static_cast<double>(wind.z), static_cast<double>(wind.heading));
  *out += line;
  // Oldest first: each cloud read back joins the front.
  for (auto it = clouds_.rbegin(); it != clouds_.rend(); ++it) {
    const TW3DStormParams& p = (*it)->params;
    const MapCoords cell = MapCoords::FromWorldWithHeight(p.position);
    char where[64];
    cell.ToText(where, sizeof where);
    char target[64];
    MapCoords::FromWorldWithHeight((*it)->target).ToText(target, sizeof target);
    auto d = [](float v) { return static_cast<double>(v); };
    // The quoted groups are the lists ParseStormLine takes: six floats, six floats and six bytes.
    // Their floats keep two decimals, so 0.456 is written as 0.46.
    std::snprintf(line, sizeof line,
                  "CREATE_WEATHER_STORM(%d, %s, %f, %d, \"%.02f,%.02f,%.02f,%.02f,%.02f,%.02f\", "
                  "\"%.02f,%.02f,%.02f,%.02f,%.02f,%.02f\", \"%d,%d,%d,%d,%d,%d\", %f, %s)\n",
                  id, where, d(p.position.y), p.cloudCount, d(p.innerRadius), d(p.outerRadius), d(p.fadeTime),
                  d(p.lifetime), d(p.intensity), d(p.darkness), d(p.cloudHeight), d(p.fallSpeed),
                  d(p.bigFlashInterval[0]), d(p.bigFlashInterval[1]), d(p.smallFlashInterval[0]),
                  d(p.smallFlashInterval[1]), p.weatherTemplate[0], p.weatherTemplate[1], p.weatherTemplate[2],
                  p.weatherTemplate[3], p.weatherTemplate[4], p.weatherTemplate[5], d((*it)->age), target);
    *out += line;
  }
}

// The links run only from newest to oldest, so the climates are gathered and then walked
// backwards. A list of C, B, A writes A, B, C, and reading that back puts C in front again.
void GClimate::WriteAllLandScript(std::string* out) {
  std::vector<const GClimate*> list;
  for (GClimate* c = Head(); c != nullptr; c = c->next_) list.push_back(c);
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->WriteLandScript(out);
}
