// The settings the setup program edits, their registry storage under the
// setup and audio keys that the game reads at start-up, and the per-profile
// mail settings kept in the player profiles.
//
// Contract: main thread. Load and Save touch the registry store and the
// profile files; nothing else here does. Local configuration, never game
// state. Mail texts are held in memory only while the program runs and are
// stored in the profiles in their obfuscated form (platform/net/mail_encoding.h);
// they are never logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/guid.h"
#include "setup/edition.h"

namespace setup {

inline constexpr const char* kSetupKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";
inline constexpr const char* kAudioKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\Audio\\Override";

// Colour-depth flags as the dialogs hold them.
inline constexpr std::uint32_t kDepth15 = 1, kDepth16 = 2, kDepth24 = 4, kDepth32 = 8;
std::uint32_t DepthFlagToBits(std::uint32_t flag);   // 0 for an unknown flag
std::uint32_t DepthBitsToFlag(std::uint32_t bits);   // 0 for an unknown depth

struct SetupSettings {
  platform::Guid ddrawGuid;
  platform::Guid d3dGuid;
  std::uint32_t screenWidth = 800;
  std::uint32_t screenHeight = 600;
  std::uint32_t depthFlag = kDepth16;
  std::uint32_t fullScreen = 1;
  std::uint32_t noAudio = 0;
  std::uint32_t maxDetailIndex = 5;
  std::uint32_t detailIndex = 1;
  std::uint32_t fog = 0, useSmallBump = 0, useHighTexture = 0, clouds = 0, cloudShadows = 0;
  std::uint32_t shadowsOnLandscape = 0, shadowsOnObjects = 0, reflections = 0, weather = 0;
  std::uint32_t landRef = 0, fixeLand = 0, light = 0, hardwareTnL = 0, rainSplash = 0;
  std::uint32_t citadelGlows = 0, citadelLightmaps = 0, citadelPeople = 0, citadelReflections = 0,
                citadelVolumeLight = 0;
  std::uint32_t useInternetWeatherSystem = 0;  // 1: the weather service is disabled
  double maxObjectDistance = 0.0;
  double waterTiling = 0.0;

  // The defaults, with the detail index from the processor rating.
  void Reset(std::int64_t processorMHz);
  // Reads every value that is present; a missing value keeps the field.
  void Load(Edition edition);
  // Writes every value; false as soon as one write fails (the registry
  // cannot be written).
  bool Save(Edition edition) const;
};

// The registry values by name (letter case ignored), as text: numbers in
// decimal, depths as bits per pixel, "NoAudio" as TRUE/FALSE, GUIDs as 32
// hexadecimal digits. The names the edition stores, in the order Save
// writes them.
std::vector<std::string> SettingNames(Edition edition);
bool GetSettingText(const SetupSettings& settings, Edition edition, const std::string& name, std::string* text);
// False for an unknown name or a value of the wrong form (nothing changes).
bool SetSettingText(SetupSettings* settings, Edition edition, const std::string& name, const std::string& text);

// The detail index a processor rating suggests: 1 to 4.
std::uint32_t DetailIndexForRating(std::int64_t processorMHz);

// The processor's clock rate in MHz, measured once per process (100 ms).
// VELDMARK_SETUP_MHZ (a positive number), or SetProcessorRatingForTest, gives
// the rating without measuring.
std::int64_t MeasureProcessorMHz();
void SetProcessorRatingForTest(std::int64_t mhz);  // 0 returns to measuring

// One player profile's mail settings (UTF-8 texts, each at most 511 bytes).
struct ProfileMailSettings {
  std::u16string profileName;
  std::uint32_t grabEmail = 0;
  std::uint32_t useOutlook = 0;
  std::string serverName;
  std::string userName;
  std::string password;
};

// Reads every profile's mail settings; new records go in front, so the list
// is in the reverse of the profile list's order. The current profile stays
// current.
std::vector<ProfileMailSettings> LoadProfileMailSettings();
// Writes them back into their profiles; false when a profile cannot be written.
bool SaveProfileMailSettings(const std::vector<ProfileMailSettings>& profiles);

// Applies the expansion's own profile keys ("XW") before any profile is read.
void UseEditionProfiles(Edition edition);

}  // namespace setup
