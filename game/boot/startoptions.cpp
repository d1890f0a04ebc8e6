/*
 * Gathers what start-up needs before a game exists: command-line options, a country index and
 * display settings from the registry. ParseCommandLineOptions fills one shared options object,
 * which InitialStartKind and InternetCheckOption reduce to a number when passed it. The registry
 * readers replace missing or out-of-range values with defaults, so ReadDisplaySettings always
 * returns a complete set.
 */
#include "game/boot/startoptions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/core/local/cpucheck.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"

GameStartOptions& TheStartOptions() {
  static GameStartOptions options;
  return options;
}

// This is a prefix test, so "landscape" matches LAND; text shorter than the name is refused before
// the loop can index past its end.
bool MatchOption(const char* text, const char* name) {
  const std::size_t n = std::strlen(name);
  if (std::strlen(text) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

void ParseCommandLineOptions(const char* commandLine) {
  GameStartOptions& o = TheStartOptions();
  o = GameStartOptions{};
  if (commandLine == nullptr) return;
  for (const char* p = commandLine; *p != 0; ++p) {
    if (*p != '-' && *p != '/') continue;
    const char* t = p + 1;
    if (MatchOption(t, "NEWGAME")) {
      // New game and multiplayer exclude each other, and whichever comes first on the command line
      // wins.
      if (!o.multiplayer) o.newGame = true;
    } else if (MatchOption(t, "MULTIPLAYER")) {
      if (!o.newGame) o.multiplayer = true;
    } else if (MatchOption(t, "LAND")) {
      o.land = true;
    } else if (MatchOption(t, "SKIRMISH")) {
      o.skirmish = true;
    } else if (MatchOption(t, "PREINTROVIDEO")) {
      o.preIntro = true;
    } else if (MatchOption(t, "FORCEINETCONN")) {
      o.forceInternet = true;
    } else if (MatchOption(t, "NOINETCONN")) {
      o.noInternet = true;
    } else if (MatchOption(t, "EDITOR")) {
      o.editor = true;
    } else if (MatchOption(t, "CONVERT")) {
      o.convert = true;
    } else if (MatchOption(t, "VERSION")) {
      o.version = true;
    } else if (MatchOption(t, "NOLOADMUSIC")) {
      o.noDiscSearch = true;
    } else if (MatchOption(t, "SETTINGS:")) {
      // Clearing first means a later, shorter path leaves no tail of an earlier one, and the copy
      // below stays terminated because it stops at 259 characters. A space ends the path.
      std::memset(o.settings, 0, sizeof o.settings);
      const char* s = t + std::strlen("SETTINGS:");
      std::size_t n = 0;
      while (s[n] != 0 && s[n] != ' ' && n < kSettingsPathSize - 1) {
        o.settings[n] = s[n];
        ++n;
      }
    }
  }
}

// The order of the tests is the priority: skirmish together with multiplayer gives 4.
int32_t InitialStartKind(const GameStartOptions& options) {
  if (options.newGame) return 1;
  if (options.skirmish) return 4;
  if (options.multiplayer) return 3;
  return 0;
}

int32_t InternetCheckOption(const GameStartOptions& options) {
  if (options.noInternet) return 2;
  if (options.forceInternet) return 1;
  return 0;
}

bool WriteVersionFile(uint32_t checksum) {
  platform::FileDelete("mpver.txt");
  std::FILE* f = std::fopen("mpver.txt", "w");
  if (f == nullptr) return false;
  const bool ok = std::fprintf(f, "%u", checksum) > 0;
  // Buffered text may only reach the disk at the close, so a failed close counts as a failed write
  // too.
  return std::fclose(f) == 0 && ok;
}

int32_t CountryIndexFromCode(const char* text) {
  static const char kCodes[15][3] = {"uk", "us", "fr", "de", "se", "es", "jp", "nl",
                                     "br", "it", "sc", "tc", "pl", "kr", "th"};
  // The tests run left to right, so a one-letter text is refused before anything past its
  // terminator is read.
  if (text == nullptr || text[0] == 0 || text[1] == 0) return 0;
  const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  for (int32_t i = 0; i < 15; ++i)
    if (kCodes[i][0] == a && kCodes[i][1] == b) return i;
  // Unknown codes share index 0 with "uk", so a caller cannot tell the two apart.
  return 0;
}

int32_t ReadCountryIndex() {
  std::FILE* f = std::fopen("Country.txt", "r");
  if (f == nullptr) return 0;
  char code[3] = {};
  const std::size_t got = std::fread(code, 1, 2, f);
  std::fclose(f);
  return got == 2 ? CountryIndexFromCode(code) : 0;
}

// A stored index wins over the clock. Otherwise 641 MHz gives 4, 640 and 420 give 3, 419 and 360
// give 2, and 359 gives 1.
int32_t DetailPresetFor(bool haveIndex, uint32_t storedIndex, int32_t processorMHz) {
  if (haveIndex && storedIndex < 7) return static_cast<int32_t>(storedIndex);
  if (processorMHz > 640) return 4;
  if (processorMHz >= 420) return 3;
  if (processorMHz >= 360) return 2;
  return 1;
}

int32_t ScreenSizeFor(bool have, uint32_t stored, int32_t fallback, bool even) {
  int32_t v = (have && stored != 0 && stored < 0x10000) ? static_cast<int32_t>(stored) : fallback;
  // Clearing the lowest bit turns 801 into 800; the fallback is rounded in the same way.
  if (even) v &= ~1;
  return v;
}

DisplaySettings ReadDisplaySettings() {
  DisplaySettings d;
  // Selects the registry root that the reads below depend on, so it must come first.
  TWRegistrySetCurrentKey(0);
  auto read = [](const char* name, uint32_t* value) {
    return RegistryRetrieveULong(kSetupRegistryKey, name, value) == TW_OK;
  };
  uint32_t v = 0;
  d.resetDisplay = read("ResetDisplay", &v) && v != 0;
  // The limit of 4095 keeps the byte count within 32 bits: 4095 * 1048576 is 4293918720. A zero,
  // missing or larger value leaves the default in place.
  if (read("MaxAGP", &v) && v != 0 && v < 4096) d.maxAgpBytes = v * 1048576u;
  if (read("MaxVRAM", &v) && v != 0 && v < 4096) d.maxVramBytes = v * 1048576u;
  // A missing value means full screen; only a stored 0 selects a window.
  d.fullScreen = !read("FullScreen", &v) || v != 0;
  uint32_t w = 0, h = 0, depth = 0;
  const bool hw = read("ScreenW", &w), hh = read("ScreenH", &h), hd = read("ScreenD", &depth);
  d.width = ScreenSizeFor(hw, w, 800, true);
  d.height = ScreenSizeFor(hh, h, 600, true);
  d.depth = ScreenSizeFor(hd, depth, 16, false);
  uint32_t detail = 0;
  const bool haveDetail = read("detailidx", &detail);
  // The processor clock is queried only when no usable index is stored; the 0 passed otherwise is
  // never looked at.
  d.detail = DetailPresetFor(haveDetail, detail, haveDetail && detail < 7 ? 0 : ProcessorMHz());
  d.gathering = read("GatheringFlag", &v) && v != 0;
  return d;
}
