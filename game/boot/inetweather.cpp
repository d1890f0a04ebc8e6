/*
 * Turns a looked-up weather record into world values and, for some kinds, a running storm, and
 * takes both back on request. Start runs the blocking queries in a fixed order, the place first
 * because the weather query is built from it, and leaves an apply pending. Update then acts on
 * that once a turn through a small state: apply, restore or idle. The pending flag tells which
 * side is in force: set means the world has its own values, clear means the weather is applied.
 * The debug keys only set flags that the next Update acts on.
 */
#include "game/boot/inetweather.h"

#include "platform/win/scancodes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <fstream>
#include <iterator>

#include "game/boot/gathering.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/world/landload.h"
#include "game/world/weather/weatherthing.h"
#include "game/world/weather/worldweathervalues.h"
#include "platform/http/http.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/wide.h"

namespace {

// A weather system made over the whole land lasts and blows at this range
// and rate.
constexpr float kSystemRange = 800000.0f;
constexpr float kSystemRate = 1.0f;
constexpr size_t kLoginNameMax = 99;
constexpr uint32_t kServerTextMax = 200;

// False means the file could not be opened, and the output is then left as it was; an empty file
// gives true with no bytes.
bool ReadBytes(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Rounds, keeps the low eight bits as a signed byte, then caps at 100. So 110.2 gives 100, while
// 130 becomes the byte 0x82, which is -126 and passes the cap. There is no lower limit.
int8_t WorldByte(float running) {
  const auto v = static_cast<int8_t>(static_cast<uint8_t>(static_cast<int32_t>(std::lround(running)) & 0xFF));
  return v > 100 ? int8_t{100} : v;
}

void Say(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
}

}  // namespace

// The date is the UTC day, as no time zone is applied, so near midnight it can differ from the
// local calendar. The other fields keep their defaults for the caller to fill in.
InetWeatherSession InetWeatherSessionToday() {
  InetWeatherSession s;
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  s.day = static_cast<int32_t>(static_cast<unsigned>(today.day()));
  s.month = static_cast<int32_t>(static_cast<unsigned>(today.month()));
  s.year = static_cast<int32_t>(today.year());
  return s;
}

// A country file that cannot be opened leaves the list empty, and the posted line then shows the
// country code instead of a name. The weather kinds are read later, by Start.
TWInetWeather::TWInetWeather(std::string scripts) : scripts_(std::move(scripts)) {
  TW3DStormParams::Init(&block_);
  std::vector<uint8_t> bytes;
  if (ReadBytes(scripts_ + "/country.tww", &bytes)) countries_ = lobby::ReadCountries(std::string(bytes.begin(), bytes.end()));
}

void TWInetWeather::SetServer(const std::string& name, uint32_t port, const std::string& path) {
  serverName_ = name;
  port_ = port;
  urlPath_ = path;
}

// Null for an index out of range. The pointer goes into the record list, so it must not be kept
// across another Start, which clears that list.
const lobby::WeatherLocation* TWInetWeather::GetRecord(int32_t index) const {
  return index < 0 || index >= GetCount() ? nullptr : &records_[static_cast<size_t>(index)];
}

const char* TWInetWeather::FindCountryName(const std::string& code) const {
  for (const lobby::CountryEntry& c : countries_)
    if (c.code == code) return c.name.c_str();
  return nullptr;
}

// A kind of -1 stands for no kind and is never looked up; among duplicates the first record wins.
const lobby::WeatherKindRecord* TWInetWeather::FindKind(int32_t kind) const {
  if (kind == -1) return nullptr;
  for (const lobby::WeatherKindRecord& k : kinds_)
    if (k.kind == kind) return &k;
  return nullptr;
}

bool TWInetWeather::ReadKinds(std::string* why) {
  std::vector<uint8_t> bytes;
  if (!ReadBytes(scripts_ + "/weatherinfo.tww", &bytes)) {
    Say(why, "no weather kinds (scripts/weatherinfo.tww)");
    return false;
  }
  std::string reason;
  if (!lobby::ReadWeatherKinds(bytes, &kinds_, &reason)) {
    if (why != nullptr) *why = reason;
    return false;
  }
  return true;
}

// Each check that fails returns before anything later is touched, so the local checks come first
// and no request is sent unless they all pass.
bool TWInetWeather::Start(const InetWeatherSession& session, std::string* why) {
  if (session.multiplayer) {
    Say(why, "a multiplayer game");
    return false;
  }
  if (!ReadKinds(why)) return false;
  uint32_t use = 1;
  if (RegistryRetrieveULong(kSetupRegistryKey, kInetWeatherUseValue, &use) != TW_OK) {
    // Written off when missing: a player turns the service on.
    use = 1;
    RegistrySetULong(kSetupRegistryKey, kInetWeatherUseValue, 1);
    RegistrySetULong(kSetupRegistryKey, kInetWeatherPortValue, kInetWeatherDefaultPort);
    RegistrySetString(kSetupRegistryKey, kInetWeatherUrlValue, kInetWeatherDefaultUrl);
    RegistrySetString(kSetupRegistryKey, kInetWeatherNameValue, kInetWeatherDefaultName);
  }
  uint32_t port = kInetWeatherDefaultPort;
  char url[kServerTextMax + 1] = {};
  char name[kServerTextMax + 1] = {};
  RegistryRetrieveULong(kSetupRegistryKey, kInetWeatherPortValue, &port);
  if (RegistryRetrieveString(kSetupRegistryKey, kInetWeatherUrlValue, url, sizeof url) != TW_OK)
    std::snprintf(url, sizeof url, "%s", kInetWeatherDefaultUrl);
  if (RegistryRetrieveString(kSetupRegistryKey, kInetWeatherNameValue, name, sizeof name) != TW_OK)
    std::snprintf(name, sizeof name, "%s", kInetWeatherDefaultName);
  // The setting reads opposite to its name: 0 lets the weather run, and any other value, including
  // the 1 just written for a missing entry, stops here.
  if (use != 0) {
    Say(why, "the internet weather is off in the settings");
    return false;
  }
  const std::string login = session.loginName.substr(0, kLoginNameMax);
  if (login.empty()) {
    Say(why, "the profile has no login name");
    return false;
  }
  // Without a connection the place query reports success without asking and the weather query then
  // returns 3, so Start still ends false.
  offline_ = !session.connected;
  SetServer(name, port, url);
  SetCacheFile(session.profileFolder.empty() ? std::string() : session.profileFolder + "/weather.dat");
  // Records left from an earlier Start must not satisfy the empty check below.
  records_.clear();
  const std::string date = lobby::WeatherQueryDate(session.day, session.month, session.year);
  if (QueryUserData(login, session.loginPassword, date) != 0) {
    Say(why, "the weather service gave no place for the login");
    return false;
  }
  if (QueryWeather(date) != 0) {
    Say(why, "the weather service gave no weather");
    return false;
  }
  if (records_.empty()) {
    Say(why, "the weather service's answer held no weather");
    return false;
  }
  // Until here the current record held only the place from the login's answer; the last weather
  // record now replaces it and supplies the kind to apply.
  current_ = records_.back();
  state_ = kApply;
  applyPending_ = true;
  enabled_ = 1;
  return true;
}

// An empty body makes a GET, anything else a form POST. Success needs both a finished transfer and
// status 200, so an error page is never parsed as an answer.
bool TWInetWeather::Request(const std::string& path, const std::string& body, std::string* reply) const {
  platform::http::Request r;
  r.method = body.empty() ? platform::http::Method::Get : platform::http::Method::Post;
  r.url = "http://" + serverName_ + ":" + std::to_string(port_) + path;
  r.body = body;
  if (!body.empty()) r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  r.connectTimeoutMs = kInetWeatherConnectMs;
  r.transferTimeoutMs = kInetWeatherTransferMs;
  long status = 0;
  return platform::http::Fetch(r, &status, reply) == platform::http::TransferState::Done && status == 200;
}

int32_t TWInetWeather::QueryUserData(const std::string& name, const std::string& password, const std::string& date) {
  if (offline_) return 0;
  // The login travels in the body, never in the URL that servers and
  // proxies log; the body is dropped with the request.
  std::string body = "username=" + lobby::UrlEncode(name) + "&userpassword=" + lobby::UrlEncode(password) +
                     "&date=" + lobby::UrlEncode(date);
  std::string reply;
  const bool ok = Request(urlPath_ + "?action=queryuserdata", body, &reply);
  body.assign(body.size(), '\0');
  // Parsed into a local first, so a bad reply leaves the current place alone.
  lobby::WeatherLocation place;
  if (!ok || !lobby::ParseUserDataReply(reply, &place)) return 3;
  current_ = place;
  return 0;
}

// Needs the country, area and city that QueryUserData put in the current record. It returns 0 for
// any answered request, even one that yields no records, which is why Start checks for an empty
// list itself.
int32_t TWInetWeather::QueryWeather(const std::string& date) {
  if (offline_) return 3;
  const std::string query = "action=queryweather&country=" + lobby::UrlEncode(current_.country) +
                            "&area=" + lobby::UrlEncode(current_.area) + "&city=" + lobby::UrlEncode(current_.city) +
                            "&date=" + lobby::UrlEncode(date);
  std::string reply;
  if (!Request(urlPath_ + "?" + query, {}, &reply)) return 3;
  lobby::ParseWeatherReply(reply, current_, &records_);
  if (!cacheFile_.empty()) WriteCache();
  return 0;
}

void TWInetWeather::WriteCache() const {
  const std::vector<uint8_t> bytes = lobby::WriteWeatherCache(records_);
  std::ofstream out(cacheFile_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An unknown kind returns false with the block and world values unchanged.
bool TWInetWeather::ApplyKind(int32_t kind, TW3DStormParams* block, int8_t world[7], bool* makesSystem) const {
  using namespace lobby;
  *makesSystem = false;
  const WeatherKindRecord* k = FindKind(kind);
  if (k == nullptr) return false;
  float running = 0.0f;
  if (k->makesWeatherSystem == 1) {
    *makesSystem = true;
    block->darkness = std::min(k->ops[kOpParam36].ApplyTo(block->darkness), 1.0f);
    block->cloudHeight = k->ops[kOpParam40].ApplyTo(block->cloudHeight);
    block->smallFlashInterval[1] = k->ops[kOpParam60].ApplyTo(block->smallFlashInterval[1]);
    block->smallFlashInterval[0] = k->ops[kOpParam56].ApplyTo(block->smallFlashInterval[0]);
    block->bigFlashInterval[1] = k->ops[kOpParam52].ApplyTo(block->bigFlashInterval[1]);
    block->bigFlashInterval[0] = k->ops[kOpParam48].ApplyTo(block->bigFlashInterval[0]);
    running = k->ops[kOpParam32].ApplyTo(running);
    // The cap applies to the stored count only. A running value of 140 stores 100 clouds, but 140
    // goes on into the world values below.
    block->cloudCount = std::min(static_cast<int32_t>(std::lround(running)), 100);
    block->fallSpeed = k->ops[kOpParam44].ApplyTo(block->fallSpeed);
  }
  // The order is part of the result: each step works on the unrounded result of the step before,
  // not on the byte already stored. Value 0 is not in the list and stays as the caller set it.
  const std::pair<int, int> order[6] = {{3, kOpWorld3}, {6, kOpWorld6}, {2, kOpWorld2},
                                        {1, kOpWorld1}, {4, kOpWorld4}, {5, kOpWorld5}};
  for (const auto& [value, op] : order) {
    running = k->ops[op].ApplyTo(running);
    world[value] = WorldByte(running);
  }
  return true;
}

TW3DStormParams TWInetWeather::BlockAtLandCentre() const {
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  GetLandCentre(&centre);
  TW3DStormParams block;
  TW3DStormParams::InitAt(&block, centre, 1000.0f, 2000.0f);
  return block;
}

// Works on a copy, so the caller's block keeps its own lifetime and intensity.
void TWInetWeather::StartSystem(const TW3DStormParams& block, const int8_t world[7]) {
  TW3DStormParams p = block;
  for (int i = 0; i < WorldWeatherValues::kCount; ++i) p.weatherTemplate[i] = world[i];
  p.lifetime = kSystemRange;
  p.intensity = kSystemRate;
  system_ = TW3DStorm::Create(p);
}

// Acts only when the two sides disagree; otherwise a state already requested stands.
void TWInetWeather::NoteWeatherThings(bool anyActive) {
  if (anyActive && !applyPending_) state_ = kRestore;
  else if (!anyActive && applyPending_) state_ = kApply;
}

void TWInetWeather::Update(bool multiplayer, GatheringBox* gathering, uint32_t tick) {
  if (enabled_ == 0 || multiplayer) return;
  // A script's weather over the land takes precedence: while one is active
  // the world's own values come back, and the weather returns after it.
  NoteWeatherThings(WeatherThing::SkyWeatherPresent());
  // The first request handled is turned into an apply, whatever it was; the 2 keeps this from
  // happening again.
  if (firstApply_ == 0 && state_ != kIdle) {
    state_ = kApply;
    firstApply_ = 2;
  }
  int8_t* world = TheWorldWeatherValues().values;
  // Must come before the first apply and happen only once, or a restore would bring back the
  // weather's values instead of the world's own.
  if (!saved_) {
    for (int i = 0; i < WorldWeatherValues::kCount; ++i) ownValues_[i] = world[i];
    saved_ = true;
  }
  // A storm can end by itself, so the pointer is checked against the active ones before anything
  // below uses it.
  if (system_ != nullptr && TW3DStorm::FindActive(system_) == nullptr) system_ = nullptr;
  if (state_ != kIdle && current_.kind != -1 && !records_.empty()) {
    // A fresh block each time, so a kind's changes do not build on those of the last apply.
    block_ = BlockAtLandCentre();
    if (state_ == kRestore) RestoreNow();
    else if (state_ == kApply) ApplyNow(gathering, tick);
  }
  if (reapply_) Reapply();
}

void TWInetWeather::RestoreNow() {
  // 3 means off after this restore, so the next Update returns at once.
  if (enabled_ == 3) enabled_ = 0;
  if (applyPending_) {
    state_ = kIdle;
    return;
  }
  int8_t* world = TheWorldWeatherValues().values;
  for (int i = 0; i < WorldWeatherValues::kCount; ++i) beforeRestore_[i] = world[i];
  if (system_ != nullptr) {
    // The system fades out from strength 0 and ends.
    block_ = system_->params;
    system_->params.darkness = 0.0f;
    if (TW3DStorm::FindActive(system_) != nullptr) TW3DStorm::Finish(system_);
    system_ = nullptr;
  }
  if (saved_)
    for (int i = 0; i < WorldWeatherValues::kCount; ++i) world[i] = static_cast<int8_t>(std::lround(ownValues_[i]));
  // Pending again, so NoteWeatherThings can bring the weather back once no script weather is
  // active.
  applyPending_ = true;
  state_ = kIdle;
}

void TWInetWeather::ApplyNow(GatheringBox* gathering, uint32_t tick) {
  if (!applyPending_) {
    state_ = kIdle;
    return;
  }
  int8_t* world = TheWorldWeatherValues().values;
  world[0] = static_cast<int8_t>(current_.valueA);
  // Lasts only when the kind has no record; otherwise ApplyKind writes value 3 first of all.
  world[3] = static_cast<int8_t>(current_.valueC);
  bool makes = false;
  ApplyKind(current_.kind, &block_, world, &makes);
  if (makes) StartSystem(block_, world);
  // Cleared even for an unknown kind, so the apply is not tried again every turn.
  applyPending_ = false;
  state_ = kIdle;
  if (gathering != nullptr) {
    const char* country = FindCountryName(current_.country);
    const std::string place = lobby::WeatherPlaceText(current_, country != nullptr ? country : current_.country);
    auto line = std::make_unique<GatheringMessage>(kGatheringWeatherLine,
                                                   GameText(kInetWeatherPlaceText) + platform::Utf8ToUtf16(place), tick);
    line->id = lobby::WeatherKindToIcon(current_.kind);
    gathering->lines.Append(std::move(line));
    gathering->RefreshMessageText();
  }
}

// Runs whatever the state is, and leaves the pending flag and the gathering's lines alone.
void TWInetWeather::Reapply() {
  reapply_ = false;
  TW3DStormParams block = BlockAtLandCentre();
  ReadKinds(nullptr);
  int8_t* world = TheWorldWeatherValues().values;
  bool makes = false;
  if (system_ != nullptr) {
    // Changes the running storm in place, starting from its present parameters rather than a fresh
    // block.
    ApplyKind(current_.kind, &system_->params, world, &makes);
    if (makes) {
      for (int i = 0; i < WorldWeatherValues::kCount; ++i) system_->params.weatherTemplate[i] = world[i];
      system_->params.lifetime = kSystemRange;
      system_->params.intensity = kSystemRate;
      system_->params.darkness = 1.0f;
    } else {
      // The reread kind no longer makes a system: the storm is darkened to 0 but not finished, and
      // the pointer is kept.
      system_->params.darkness = 0.0f;
    }
  } else {
    ApplyKind(current_.kind, &block, world, &makes);
    if (makes) StartSystem(block, world);
  }
}

bool InetWeatherDebugKey(TWInetWeather& weather, int32_t code, bool control, bool alt) {
  if (!control || !alt) return false;
  switch (code) {
    case platform::kScanI:
      weather.SetEnabled(1);
      weather.RequestState(TWInetWeather::kApply);
      return true;
    case platform::kScanO:
      weather.SetEnabled(3);
      weather.RequestState(TWInetWeather::kRestore);
      return true;
    case platform::kScanU:
      weather.RequestReapply();
      return true;
    default:
      return false;
  }
}
