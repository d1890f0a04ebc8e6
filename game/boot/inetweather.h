// The internet weather: in a single-player game the world takes on the real
// weather of the player's home. At the session's set-up `Start` asks the
// weather service (the online service's "queryuserdata" and "queryweather"
// answers, at the address in the settings) for the profile's place and its
// weather, keeps the records (and the cache "weather.dat" in the profile's
// folder); the first turn's `Update` applies the place's weather kind (from
// "scripts\weatherinfo.tww") to the world's weather values and, for a kind
// that makes one, starts a weather system over the land, and posts the place
// in the gathering room. It can restore the world's own values and apply
// again.
//
// Contract: main thread. The game object owns the one instance. The queries
// block the set-up for at most a few seconds each (bounded connect and read
// times). The password goes only in a request's body, never in a URL, log,
// screen or file. Outside answers are checked. It changes world values from
// network data in a SINGLE-PLAYER game only: in a multiplayer game neither
// `Start` nor `Update` does anything, so a networked world never sees it.
// With "UseInternetWeatherSystem" not 0 (the default written when missing)
// it stays off, so runs stay reproducible unless a player turns it on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/lobby/weatherfiles.h"
#include "game/world/weather/storm.h"

class GatheringBox;

inline constexpr char kInetWeatherUseValue[] = "UseInternetWeatherSystem";
inline constexpr char kInetWeatherPortValue[] = "WeatherSystemServerPort";
inline constexpr char kInetWeatherUrlValue[] = "WeatherSystemServerURL";
inline constexpr char kInetWeatherNameValue[] = "WeatherSystemServerName";
inline constexpr uint32_t kInetWeatherDefaultPort = 80;
inline constexpr char kInetWeatherDefaultUrl[] = "/query/";
inline constexpr char kInetWeatherDefaultName[] = "localhost";
inline constexpr int32_t kInetWeatherPlaceText = 3569;
inline constexpr int32_t kGatheringWeatherLine = 3;
// A weather request's connect and whole-transfer bounds.
inline constexpr long kInetWeatherConnectMs = 3000;
inline constexpr long kInetWeatherTransferMs = 5000;

// What the session's set-up hands the service.
struct InetWeatherSession {
  bool multiplayer = false;
  bool connected = true;       // the machine's internet connection
  std::string loginName;       // the profile's login (at most 99 characters used)
  std::string loginPassword;   // deciphered; kept only for the request
  std::string profileFolder;   // the cache's folder; empty: no cache
  int32_t day = 1, month = 1, year = 2000;  // today
};

// A session record with today's date (the machine's clock: LOCAL).
InetWeatherSession InetWeatherSessionToday();

class TWInetWeather;

// The internet weather's debug keys, each with Ctrl and Alt held: I turns it
// on and applies the place's weather now, O restores the world's own values
// and turns it off after the restore, U reads the kinds file again and
// applies the kind again (to the running weather system). True when the key
// was one of them. Single player only, as the weather itself.
bool InetWeatherDebugKey(TWInetWeather& weather, int32_t code, bool control, bool alt);

class TWInetWeather {
 public:
  enum State : int32_t { kIdle = 0, kRestore = 1, kApply = 2 };

  // `scripts`: the folder of "country.tww" and "weatherinfo.tww".
  explicit TWInetWeather(std::string scripts = "scripts");
  TWInetWeather(const TWInetWeather&) = delete;
  TWInetWeather& operator=(const TWInetWeather&) = delete;

  // The queries; true when a weather arrived and waits for the first turn.
  // `why` says where it stopped otherwise (never the password).
  bool Start(const InetWeatherSession& session, std::string* why = nullptr);
  // Once a game turn: applies or restores (nothing when off or networked).
  void Update(bool multiplayer, GatheringBox* gathering, uint32_t tick);

  void SetServer(const std::string& name, uint32_t port, const std::string& path);
  void SetCacheFile(const std::string& path) { cacheFile_ = path; }
  int32_t GetCount() const { return static_cast<int32_t>(records_.size()); }
  const lobby::WeatherLocation* GetRecord(int32_t index) const;
  const char* FindCountryName(const std::string& code) const;
  const lobby::WeatherKindRecord* FindKind(int32_t kind) const;
  const lobby::WeatherLocation& Current() const { return current_; }

  // A kind applied to a block and the seven world values; false (nothing
  // changed) when the kind has no record. `makesSystem` tells whether the
  // kind makes a weather system.
  bool ApplyKind(int32_t kind, TW3DStormParams* block, int8_t world[7], bool* makesSystem) const;

  // The weather things' turn: a restore when some is active while the
  // weather is applied, an apply when none is while it is not.
  void NoteWeatherThings(bool anyActive);
  // The debug keys.
  void RequestState(int32_t state) { state_ = state; }
  void SetEnabled(int32_t enabled) { enabled_ = enabled; }
  void RequestReapply() { reapply_ = true; }

  int32_t StateValue() const { return state_; }
  int32_t Enabled() const { return enabled_; }
  bool ApplyPending() const { return applyPending_; }
  TW3DStorm* System() const { return system_; }
  bool Offline() const { return offline_; }

 private:
  bool ReadKinds(std::string* why);
  bool Request(const std::string& path, const std::string& body, std::string* reply) const;
  // 0 done, 3 failed.
  int32_t QueryUserData(const std::string& name, const std::string& password, const std::string& date);
  int32_t QueryWeather(const std::string& date);
  void WriteCache() const;
  void ApplyNow(GatheringBox* gathering, uint32_t tick);
  void RestoreNow();
  void Reapply();
  TW3DStormParams BlockAtLandCentre() const;
  void StartSystem(const TW3DStormParams& block, const int8_t world[7]);

  std::string scripts_;
  TW3DStormParams block_;
  TW3DStorm* system_ = nullptr;
  float ownValues_[7] = {};
  float beforeRestore_[7] = {};
  bool saved_ = false;
  int32_t enabled_ = 0;
  int32_t state_ = kIdle;
  bool applyPending_ = false;
  int32_t firstApply_ = 0;
  bool reapply_ = false;
  bool offline_ = false;
  std::string serverName_;
  uint32_t port_ = kInetWeatherDefaultPort;
  std::string urlPath_ = kInetWeatherDefaultUrl;
  std::string cacheFile_;
  lobby::WeatherLocation current_;
  std::vector<lobby::WeatherLocation> records_;
  std::vector<lobby::CountryEntry> countries_;
  std::vector<lobby::WeatherKindRecord> kinds_;
};
