// The game's start-up options and the start-up settings read before the
// game object exists: the command line, "mpver.txt", "Country.txt" and the
// display values of the setup registry key.
// Contract: main thread, at start-up. Local-only: none of this feeds game
// state (every machine of a networked game starts its sessions alike
// whatever its options).
#pragma once

#include <cstdint>

inline constexpr uint32_t kSettingsPathSize = 260;

struct GameStartOptions {
  bool newGame = false;
  bool multiplayer = false;
  bool land = false;
  bool skirmish = false;
  bool preIntro = false;
  bool forceInternet = false;
  bool noInternet = false;
  bool editor = false;
  bool convert = false;
  bool version = false;
  bool noDiscSearch = false;
  char settings[kSettingsPathSize] = {};
};

// The process-wide options ParseCommandLineOptions fills.
GameStartOptions& TheStartOptions();
// Clears the options and sets them from the command line: at every '-' or
// '/' the text after it is tried against each option name in table order.
void ParseCommandLineOptions(const char* commandLine);
// True when `text` begins with `name`, letter case ignored.
bool MatchOption(const char* text, const char* name);
// The first session's start kind: 1 new game, else 4 skirmish, else 3
// multiplayer, else 0 continue.
int32_t InitialStartKind(const GameStartOptions& options);
// The internet-connection check option: 2 with NOINETCONN, else 1 with FORCEINETCONN, else 0.
int32_t InternetCheckOption(const GameStartOptions& options);

// Replaces "mpver.txt" in the working folder with the checksum as "%u";
// false when it cannot be written.
bool WriteVersionFile(uint32_t checksum);

// The country index (0..14) of the text's first two letters, 0 when they
// name no country.
int32_t CountryIndexFromCode(const char* text);
// CountryIndexFromCode of the first two bytes of "Country.txt"; 0 without it.
int32_t ReadCountryIndex();

// The display values of the setup key, with their defaults applied.
struct DisplaySettings {
  int32_t width = 800;
  int32_t height = 600;
  int32_t depth = 16;
  int32_t detail = 1;
  bool fullScreen = true;
  bool gathering = false;
  bool resetDisplay = false;
  uint32_t maxAgpBytes = 0;   // 0: engine default
  uint32_t maxVramBytes = 0;  // 0: engine default
};

inline constexpr char kSetupRegistryKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";

// The detail preset: the stored index when below 7, else by processor clock.
int32_t DetailPresetFor(bool haveIndex, uint32_t storedIndex, int32_t processorMHz);
// Screen sizes: 0 or missing gives the default; width and height rounded down to even.
int32_t ScreenSizeFor(bool have, uint32_t stored, int32_t fallback, bool even);
// Reads the setup key (current-user root).
DisplaySettings ReadDisplaySettings();
