/*
 * Moves the setup settings between memory, the registry and plain text, driven by one table of
 * rows that ties a value's name to its kind and its member. Load, Save and the name-based text
 * functions all walk that table, so value names and the edition filter agree between them. The
 * mail functions then carry texts between the player profiles and records: they make each profile
 * current in turn, work through the current-profile calls, and go back to the profile that was
 * current before.
 */
#include "setup/setup_settings.h"

#include <x86intrin.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/net/mail_encoding.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"

namespace setup {
namespace {

// Depth and NoAudio are kinds of their own because their stored form differs from the field: a
// depth is stored as bits per pixel but held as a flag, and NoAudio is stored as a string under
// the audio key. A new kind needs a case in Load, Save, GetSettingText and SetSettingText.
enum class Kind { ULong, Double, Guid, Depth, NoAudio };

// Only the member pointer that fits the kind is set; the other two are null and must not be
// followed. Depth and NoAudio rows use ulong, like plain numbers.
struct ValueRow {
  const char* name;
  Kind kind;
  std::uint32_t SetupSettings::*ulong;
  double SetupSettings::*number;
  platform::Guid SetupSettings::*guid;
  bool baseOnly;  // the expansion neither reads nor writes it
};

constexpr ValueRow U(const char* name, std::uint32_t SetupSettings::*m, bool baseOnly = false) {
  return {name, Kind::ULong, m, nullptr, nullptr, baseOnly};
}
constexpr ValueRow D(const char* name, double SetupSettings::*m, bool baseOnly = false) {
  return {name, Kind::Double, nullptr, m, nullptr, baseOnly};
}
constexpr ValueRow G(const char* name, platform::Guid SetupSettings::*m) {
  return {name, Kind::Guid, nullptr, nullptr, m, false};
}

// In the order Save writes them ("ScreenW" first: its failure means no access).
const ValueRow kRows[] = {
    U("ScreenW", &SetupSettings::screenWidth),
    U("ScreenH", &SetupSettings::screenHeight),
    {"ScreenD", Kind::Depth, &SetupSettings::depthFlag, nullptr, nullptr, false},
    U("FullScreen", &SetupSettings::fullScreen),
    G("DDrawGuid", &SetupSettings::ddrawGuid),
    G("D3DeviceGuid", &SetupSettings::d3dGuid),
    {"NoAudio", Kind::NoAudio, &SetupSettings::noAudio, nullptr, nullptr, false},
    U("maxdetailidx", &SetupSettings::maxDetailIndex),
    U("detailidx", &SetupSettings::detailIndex),
    U("UseSmallBump", &SetupSettings::useSmallBump),
    U("Fog", &SetupSettings::fog),
    D("MaxObjectDistanceF", &SetupSettings::maxObjectDistance, true),
    U("Clouds", &SetupSettings::clouds),
    U("CloudShadows", &SetupSettings::cloudShadows),
    U("ShadowsOnLandscape", &SetupSettings::shadowsOnLandscape, true),
    U("ShadowsOnObjects", &SetupSettings::shadowsOnObjects),
    U("Reflections", &SetupSettings::reflections),
    U("Weather", &SetupSettings::weather),
    U("LandRef", &SetupSettings::landRef),
    U("FixeLand", &SetupSettings::fixeLand),
    U("Light", &SetupSettings::light),
    U("UseHighTexture", &SetupSettings::useHighTexture),
    U("HardwareTnL", &SetupSettings::hardwareTnL),
    U("CitadelGlows", &SetupSettings::citadelGlows),
    U("CitadelLightmaps", &SetupSettings::citadelLightmaps),
    U("CitadelPeople", &SetupSettings::citadelPeople),
    U("CitadelReflections", &SetupSettings::citadelReflections),
    U("CitadelVolumeLight", &SetupSettings::citadelVolumeLight),
    D("WaterTiling", &SetupSettings::waterTiling),
    U("RainSplash", &SetupSettings::rainSplash),
    U("UseInternetWeatherSystem", &SetupSettings::useInternetWeatherSystem),
};

// Zero or less means no forced rating. It is read on each call of MeasureProcessorMHz, so it still
// takes effect after a measurement has been cached.
std::atomic<std::int64_t> g_testRating{0};

// Folds only a to z, so the result does not depend on the locale.
bool EqualsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  // At least one text has ended here, so this holds only when both have: "Fog" against "Fogs"
  // compares the terminator with 's' and fails.
  return *a == *b;
}

// The profile values of the three mail texts, with their encoder parameters.
struct MailField {
  const char* name;
  std::uint8_t parameter;
  std::string ProfileMailSettings::*field;
};
// Loading and saving share this table, but only the encoder takes the parameter; decoding works
// from the stored bytes alone.
const MailField kMailFields[] = {
    {"POP3ServerName", TWMail::kServerNameParameter, &ProfileMailSettings::serverName},
    {"POP3UserName", TWMail::kUserNameParameter, &ProfileMailSettings::userName},
    {"POP3UserPassword", TWMail::kPasswordParameter, &ProfileMailSettings::password},
};
// Size of the read buffer, and the base of both length limits: 511 bytes for a decoded text and
// 508 for one about to be encoded.
constexpr std::size_t kMailBytes = 512;

}  // namespace

// Matches the whole value, not single bits: flag 2 gives 16, while a combination such as 3 is
// unknown and gives 0.
std::uint32_t DepthFlagToBits(std::uint32_t flag) {
  switch (flag) {
    case kDepth15: return 15;
    case kDepth16: return 16;
    case kDepth24: return 24;
    case kDepth32: return 32;
    default: return 0;
  }
}

std::uint32_t DepthBitsToFlag(std::uint32_t bits) {
  switch (bits) {
    case 15: return kDepth15;
    case 16: return kDepth16;
    case 24: return kDepth24;
    case 32: return kDepth32;
    default: return 0;
  }
}

// The limits are not alike: 640 still gives 3 and 641 gives 4, but 420 already gives 3 and 360
// already gives 2. Anything lower, including the 0 of a failed measurement, gives 1.
std::uint32_t DetailIndexForRating(std::int64_t r) {
  if (r > 640) return 4;
  if (r >= 420) return 3;
  if (r >= 360) return 2;
  return 1;
}

void SetProcessorRatingForTest(std::int64_t mhz) { g_testRating = mhz; }

std::int64_t MeasureProcessorMHz() {
  // The test rating wins over the environment variable, and both win over measuring. Neither is
  // cached, so they can change between calls.
  if (std::int64_t forced = g_testRating.load(); forced > 0) return forced;
  if (const char* env = std::getenv("VELDMARK_SETUP_MHZ")) {
    char* end = nullptr;
    long long v = std::strtoll(env, &end, 10);
    // The whole text must be a number above zero; "800MHz", an empty text or "0" falls through to
    // the measurement.
    if (end != env && *end == '\0' && v > 0) return v;
  }
  // The initialiser of a static local runs once, so only the first call that gets this far pays
  // for the wait.
  static const std::int64_t measured = [] {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const std::uint64_t c0 = __rdtsc();
    // The sleep may last longer than asked, which is why the elapsed time is taken from the steady
    // clock and not assumed to be 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t c1 = __rdtsc();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    // Guards the division below; the cached rating is then 0.
    if (ms <= 0) return std::int64_t{0};
    // Cycles per millisecond divided by 1000 is MHz: 80,000,000 cycles in 100 ms are 800,000 per
    // ms, hence 800.
    return static_cast<std::int64_t>(c1 - c0) / ms / 1000;
  }();
  return measured;
}

// Sets only the values listed here. The graphics switches, hardwareTnL, rainSplash and the two
// doubles keep what they hold, which is zero in a newly made object. Call it before Load, which
// overwrites whatever it finds stored.
void SetupSettings::Reset(std::int64_t processorMHz) {
  fullScreen = 1;
  screenWidth = 800;
  screenHeight = 600;
  depthFlag = kDepth16;
  ddrawGuid = platform::Guid{};
  d3dGuid = platform::Guid{};
  noAudio = 0;
  maxDetailIndex = 5;
  useInternetWeatherSystem = 0;
  detailIndex = DetailIndexForRating(processorMHz);
}

void SetupSettings::Load(Edition edition) {
  TWRegistrySetCurrentKey(1);
  for (const ValueRow& row : kRows) {
    if (row.baseOnly && edition == Edition::Wenmarsh) continue;
    switch (row.kind) {
      case Kind::ULong:
        RegistryRetrieveULong(kSetupKey, row.name, &(this->*row.ulong));
        break;
      case Kind::Double:
        RegistryRetrieveDouble(kSetupKey, row.name, &(this->*row.number));
        break;
      case Kind::Guid:
        RegistryRetrieveGUID(kSetupKey, row.name, &(this->*row.guid));
        break;
      case Kind::Depth: {
        std::uint32_t bits = 0;
        // Reads into a local first, so a missing depth leaves the flag alone. A stored 32 becomes
        // flag 8, and a stored 0 counts as 16.
        if (RegistryRetrieveULong(kSetupKey, row.name, &bits) == TW_OK) {
          if (bits == 0) bits = 16;
          // A depth the lists do not know keeps its number as the flag, so
          // no colour entry matches it (as a stored 24 selects none).
          std::uint32_t flag = DepthBitsToFlag(bits);
          this->*row.ulong = flag != 0 ? flag : bits;
        }
        break;
      }
      case Kind::NoAudio: {
        char text[64] = {};
        if (RegistryRetrieveString(kAudioKey, row.name, text, sizeof text) == TW_OK) {
          // Any stored text other than TRUE, in whatever letter case, turns the switch off; only a
          // failed read keeps the old value.
          this->*row.ulong = EqualsNoCase(text, "TRUE") ? 1 : 0;
        }
        break;
      }
    }
  }
}

// Stops at the first failed write, so the rows before it are already stored and those after it
// keep their old values.
bool SetupSettings::Save(Edition edition) const {
  for (const ValueRow& row : kRows) {
    if (row.baseOnly && edition == Edition::Wenmarsh) continue;
    TW_RETURN rc = TW_OK;
    switch (row.kind) {
      case Kind::ULong:
        rc = RegistrySetULong(kSetupKey, row.name, this->*row.ulong);
        break;
      case Kind::Double:
        rc = RegistrySetDouble(kSetupKey, row.name, this->*row.number);
        break;
      case Kind::Guid:
        rc = RegistrySetGUID(kSetupKey, row.name, this->*row.guid);
        break;
      case Kind::Depth: {
        std::uint32_t bits = DepthFlagToBits(this->*row.ulong);
        // A flag without a known depth is stored as 16 bits, so the registry never receives a
        // depth of 0 from here.
        rc = RegistrySetULong(kSetupKey, row.name, bits != 0 ? bits : 16);
        break;
      }
      case Kind::NoAudio:
        rc = RegistrySetString(kAudioKey, row.name, this->*row.ulong != 0 ? "TRUE" : "FALSE");
        break;
    }
    if (rc != TW_OK) return false;
  }
  return true;
}

namespace {

// The result points into the static table and stays valid. For the expansion a base-only name such
// as "MaxObjectDistanceF" is not found, so the text functions refuse it just like an unknown name.
const ValueRow* FindRow(Edition edition, const std::string& name) {
  for (const ValueRow& row : kRows) {
    if (row.baseOnly && edition == Edition::Wenmarsh) continue;
    if (EqualsNoCase(row.name, name.c_str())) return &row;
  }
  return nullptr;
}

// Accepts the text only if the number uses all of it: "12x" stops early, and " 12", "+12" or a
// value too large for T fails outright. On "12x" *out has already been set to 12, so callers parse
// into a local and copy it after success.
template <class T>
bool ParseWhole(const std::string& text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::vector<std::string> SettingNames(Edition edition) {
  std::vector<std::string> names;
  for (const ValueRow& row : kRows) {
    if (!(row.baseOnly && edition == Edition::Wenmarsh)) names.emplace_back(row.name);
  }
  return names;
}

// On an unknown name *text is left untouched.
bool GetSettingText(const SetupSettings& settings, Edition edition, const std::string& name, std::string* text) {
  const ValueRow* row = FindRow(edition, name);
  if (row == nullptr) return false;
  char buffer[64];
  switch (row->kind) {
    case Kind::ULong:
      *text = std::to_string(settings.*row->ulong);
      break;
    case Kind::Double: {
      // Without a format or precision, to_chars writes the shortest text that reads back as the
      // same double, so a value survives a trip through SetSettingText. It adds no terminator,
      // hence the string built from ptr.
      auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, settings.*row->number);
      (void)ec;
      *text = std::string(buffer, ptr);
      break;
    }
    case Kind::Guid: {
      std::uint8_t bytes[16];
      (settings.*row->guid).ToBytes(bytes);
      text->clear();
      for (std::uint8_t b : bytes) {
        // Two digits per byte with the leading zero kept, so the text has exactly the 32
        // characters SetSettingText demands.
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        *text += buffer;
      }
      break;
    }
    case Kind::Depth: {
      std::uint32_t bits = DepthFlagToBits(settings.*row->ulong);
      *text = std::to_string(bits != 0 ? bits : settings.*row->ulong);
      break;
    }
    case Kind::NoAudio:
      *text = settings.*row->ulong != 0 ? "TRUE" : "FALSE";
      break;
  }
  return true;
}

// Each case parses completely before it assigns, which keeps the old value intact on failure.
// Ranges are not checked: a switch takes any 32-bit number.
bool SetSettingText(SetupSettings* settings, Edition edition, const std::string& name, const std::string& text) {
  const ValueRow* row = FindRow(edition, name);
  if (row == nullptr) return false;
  switch (row->kind) {
    case Kind::ULong: {
      std::uint32_t v = 0;
      if (!ParseWhole(text, &v)) return false;
      settings->*row->ulong = v;
      return true;
    }
    case Kind::Double: {
      double v = 0;
      if (!ParseWhole(text, &v)) return false;
      settings->*row->number = v;
      return true;
    }
    case Kind::Guid: {
      if (text.size() != 32) return false;
      std::uint8_t bytes[16];
      for (std::size_t i = 0; i < 16; ++i) {
        unsigned v = 0;
        auto [ptr, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, v, 16);
        // Both characters of the pair must be digits: "0g" parses as 0 but stops after one
        // character, and is refused here.
        if (ec != std::errc() || ptr != text.data() + 2 * i + 2) return false;
        bytes[i] = static_cast<std::uint8_t>(v);
      }
      settings->*row->guid = platform::Guid::FromBytes(bytes);
      return true;
    }
    case Kind::Depth: {
      std::uint32_t bits = 0;
      // Stricter than Load: only 15, 16, 24 and 32 are accepted, and 0 is not turned into 16.
      if (!ParseWhole(text, &bits) || DepthBitsToFlag(bits) == 0) return false;
      settings->*row->ulong = DepthBitsToFlag(bits);
      return true;
    }
    case Kind::NoAudio:
      if (EqualsNoCase(text.c_str(), "TRUE") || text == "1") {
        settings->*row->ulong = 1;
      } else if (EqualsNoCase(text.c_str(), "FALSE") || text == "0") {
        settings->*row->ulong = 0;
      } else {
        return false;
      }
      return true;
  }
  return false;
}

void UseEditionProfiles(Edition edition) { TWNetSetProfileKeySuffix(edition == Edition::Wenmarsh ? "XW" : ""); }

// The data calls act on the current profile, so each profile is made current while it is read. The
// name remembered at the start is what lets the last step undo that.
std::vector<ProfileMailSettings> LoadProfileMailSettings() {
  std::vector<ProfileMailSettings> out;
  std::u16string remembered;
  bool hadCurrent = TWNetGetCurrentProfileNameFromRegistry(&remembered) == TW_OK;
  for (const std::u16string& name : TWNetGetProfileList()) {
    // A profile that cannot be made current gets no record; reading on would return the values of
    // another one.
    if (TWNetUseProfile(name, false) != TW_OK) continue;
    ProfileMailSettings record;
    record.profileName = name;
    for (const MailField& f : kMailFields) {
      std::uint8_t data[kMailBytes];
      // Goes in as the room in the buffer and comes back as the length to decode, so it must be
      // set anew for each field.
      std::uint32_t length = sizeof data;
      std::string text;
      if (TWNetGetCurrentProfileData(f.name, data, &length) == TW_OK &&
          TWMail::DecodeMemory(data, length, &text)) {
        // A missing or undecodable text leaves the field empty; a longer one is cut to 511 bytes.
        if (text.size() >= kMailBytes) text.resize(kMailBytes - 1);
        record.*f.field = std::move(text);
      }
    }
    if (TWNetGetCurrentProfileUlong("UseOutlook", &record.useOutlook) != TW_OK) record.useOutlook = 0;
    if (TWNetGetCurrentProfileUlong("GrabEmail", &record.grabEmail) != TW_OK) record.grabEmail = 0;
    out.insert(out.begin(), std::move(record));
  }
  if (hadCurrent) TWNetUseProfile(remembered, false);
  return out;
}

// Unlike SetupSettings::Save, this carries on after a failure, so one bad profile does not keep
// the others from being stored; ok remembers that something failed.
bool SaveProfileMailSettings(const std::vector<ProfileMailSettings>& profiles) {
  std::u16string remembered;
  bool hadCurrent = TWNetGetCurrentProfileNameFromRegistry(&remembered) == TW_OK;
  bool ok = true;
  for (const ProfileMailSettings& record : profiles) {
    if (TWNetUseProfile(record.profileName, false) != TW_OK) {
      ok = false;
      // Must skip the record: the writes below go to whichever profile is current and would land
      // in the wrong one.
      continue;
    }
    for (const MailField& f : kMailFields) {
      std::string text = record.*f.field;
      // Cuts the copy, not the record, to 508 bytes before encoding, so a text of 511 bytes in
      // memory is stored three bytes shorter.
      if (text.size() >= kMailBytes - 4) text.resize(kMailBytes - 4);
      std::vector<std::uint8_t> encoded = TWMail::EncodeMemory(text, f.parameter);
      if (TWNetSetCurrentProfileData(f.name, encoded.data(), static_cast<std::uint32_t>(encoded.size())) != TW_OK) {
        ok = false;
      }
    }
    if (TWNetSetCurrentProfileUlong("UseOutlook", record.useOutlook) != TW_OK) ok = false;
    if (TWNetSetCurrentProfileUlong("GrabEmail", record.grabEmail) != TW_OK) ok = false;
  }
  if (hadCurrent) TWNetUseProfile(remembered, false);
  return ok;
}

}  // namespace setup
