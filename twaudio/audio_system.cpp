// The audio system object: defaults, opening and closing order, registry
// overrides, the global switch and the library's random numbers.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_version.h"
#include "platform/win/clock.h"
#include "platform/win/crand.h"
#include "platform/win/registry.h"
#include "twaudio/audio_internal.h"

namespace {

bool gAudioSystemCreated = false;  // process-wide: set by a successful Create, never cleared
// Flipped on each Rand() call, so results alternate between the upper and lower half of the range,
// the upper half first.
bool gRandToggle = true;
// Rand() and AudioCRand() each seed on their own first use through AudioSeedWithTime.
bool gRandSeeded = false;
bool gGeneratorSeeded = false;

const TWVersionBlock kVersionBlock = {"YyHhTtMm", "RELEASE", "TWAudio", "1", "$Revision: 1 $", "", "2026-12-16",
                                      "",         "",        "",        "",  "YyHhTtMM"};
const TWVersion gVersion(&kVersionBlock);

bool EqualNoCase(const std::string& a, const char* b) { return AudioEqualNoCase(a.c_str(), b); }

// "DISABLED" / "ENABLED" into a 0/1 switch; `inverted` for the "disabled" fields.
void TakeSwitch(const std::string& data, std::uint32_t* field, bool inverted) {
  // Data that is neither word leaves the field at its earlier value.
  if (EqualNoCase(data, "DISABLED")) *field = inverted ? 1 : 0;
  if (EqualNoCase(data, "ENABLED")) *field = inverted ? 0 : 1;
}

// Decimal data as the C library's atoi reads it, then taken unsigned.
std::uint32_t Decimal(const std::string& data) { return static_cast<std::uint32_t>(std::atoi(data.c_str())); }

}  // namespace

// A marker at address 1, not a real entry: it may be compared with but must not be dereferenced.
TWAtmosEntry* const kAtmosLoop = reinterpret_cast<TWAtmosEntry*>(std::uintptr_t{1});

void AudioSeedWithTime() { platform::CSRand(platform::GetTickCount()); }

std::uint32_t AudioCRand() {
  if (!gGeneratorSeeded) {
    gGeneratorSeeded = true;
    AudioSeedWithTime();
  }
  return static_cast<std::uint32_t>(platform::CRand());
}

// Both pointers must be non-null. The casts to unsigned char keep characters above 127 from
// reaching tolower as negative values, which it does not accept.
bool AudioEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // The loop stops at the shorter text's end, so "Wave" against "Waves" compares the terminator
  // with 's' and is unequal.
  return *a == *b;
}

bool AudioIsNoneName(const char* name) { return AudioEqualNoCase(name, "NONE"); }

platform::audio::Polar AudioPolarPosition(float x, float y, float z) {
  // The degrees use 180 / 3.14, as the mixer's callers always have.
  constexpr double k = 180.0 * 0.3184713375796178;
  platform::audio::Polar p;
  p.range = std::sqrt(x * x + y * y + z * z);
  if (z == 0.0f) {
    p.elevation = 0.0f;
  } else if (x == 0.0f && y == 0.0f) {
    // Set directly, because the arctangent of an infinite ratio times k would give about 90.05
    // degrees.
    p.elevation = z > 0 ? 90.0f : -90.0f;
  } else {
    p.elevation = static_cast<float>(std::atan(z / std::sqrt(x * x + y * y)) * k);
  }
  // Azimuth runs from +y (0) through +x (90) and -y (180) to -x (270). The axes are handled first,
  // so the quadrant cases never divide by zero; the origin gets 0. With k, (1, 1) gives about
  // 44.98 and (-1, 1) about 315.02.
  if (x == 0.0f) {
    p.azimuth = y >= 0 ? 0.0f : 180.0f;
  } else if (y == 0.0f) {
    p.azimuth = x > 0 ? 90.0f : 270.0f;
  } else if (x > 0 && y > 0) {
    p.azimuth = static_cast<float>(90.0 - std::atan(y / x) * k);
  } else if (x > 0) {
    p.azimuth = static_cast<float>(90.0 + std::atan(-y / x) * k);
  } else if (y < 0) {
    p.azimuth = static_cast<float>(270.0 - std::atan(y / x) * k);
  } else {
    p.azimuth = static_cast<float>(270.0 + std::atan(y / -x) * k);
  }
  return p;
}

platform::audio::Polar AudioPanPosition(std::uint32_t pan) {
  if (pan > 180) pan = 180;
  // Pan 0 becomes 270 degrees, 89 becomes 359, 90 becomes 0 and 180 becomes 90; the split keeps
  // the unsigned value from going below zero.
  return {static_cast<float>(pan >= 90 ? pan - 90 : pan + 270), 1.0f, 0.0f};
}

TW_AudioSystem::TW_AudioSystem() {
  std::strcpy(OverrideKey, "Software\\Tarnwick Studios Ltd\\Audio\\Override");
}

TW_AudioSystem::~TW_AudioSystem() {
  if (!Created) return;
  TWMidiStopAll();
  TWSampleStopAll();
  TWMusicStop(0);
  TWAtmosClose();
  TWMusicClose();
  TWHeapClose();
  TWWaveClose();
  TWMidiClose();
  TWRedbookClose();
  ListenerRecord.reset();
  // Cleared last, since calls guarded by Created, such as TWRedbookStop, do nothing once it is 0.
  Created = 0;
}

void TW_AudioSystem::Create() {
  // The flag outlives Shutdown, so a later Create in the same process reports here too, even from
  // another object.
  if (gAudioSystemCreated)
    TWAssertReport("audio", "NO, NO, NO!! - one-time audio object only - SEE DORN", __FILE__, __LINE__, "0", "");
  if (Created) {
    TWAUDIO_LOG_ERROR(kAudioErrSystemInstalled);
    return;
  }
  // Must come before any component opens, because the overrides set the switches tested below.
  ReadRegistryOverrides();
  ListenerRecord = std::make_unique<Listener>();
  if (WaveSwitch == 1) {
    bool waveOpen = false;
    if (HeapSwitch == 1) {
      // The heap opens before wave output. If it fails, wave output is not tried; if wave output
      // fails, the heap is closed again.
      if (TWHeapOpen()) {
        waveOpen = TWWaveOpen() != 0;
        if (!waveOpen) TWHeapClose();
      }
    } else {
      waveOpen = TWWaveOpen() != 0;
    }
    // Music needs open wave output, whatever its own switch says.
    if (waveOpen && MusicSwitch == 1) TWMusicOpen();
  }
  if (MidiSwitch == 1) TWMidiOpen();
  if (RedbookSwitch == 1) TWRedbookOpen();
  // One installed component is enough. With none, Created stays 0 and the guarded calls keep
  // refusing.
  if (WaveInstalled || MidiInstalled || RedbookInstalled) {
    Created = 1;
    gAudioSystemCreated = true;
  } else {
    TWAUDIO_LOG_ERROR(kAudioErrNoComponents);
  }
}

// A second call, or the destructor afterwards, returns at the Created test, so nothing is closed
// twice.
void TW_AudioSystem::Shutdown() {
  if (!Created) return;
  TWMidiStopAll();
  TWSampleStopAll();
  TWMusicStop(0);
  TWAtmosClose();
  TWMusicClose();
  TWWaveClose();
  TWMidiClose();
  TWRedbookClose();
  TWHeapClose();
  ListenerRecord.reset();
  Created = 0;
}

// Values above 1 are ignored. For CD audio, 0 also stops the disc, while 1 only allows playing
// again and restarts nothing.
void TW_AudioSystem::TWGlobalSwitch(std::uint32_t on) {
  if (!Created || on > 1) return;
  TWWaveSwitch(on);
  TWMidiSwitch(on);
  TWMusicSwitch(on);
  TWRedbookSwitch(on);
}

std::uint32_t TW_AudioSystem::Rand() {
  if (!gRandSeeded) {
    gRandSeeded = true;
    AudioSeedWithTime();
  }
  // Halving brings the 15-bit value to 0..16383, and every other call adds 16383, so the full
  // range is 0..32766. A generator value of 10000 gives 5000 on one call and 21383 on the other.
  std::uint32_t r = static_cast<std::uint32_t>(platform::CRand()) / 2;
  if (gRandToggle) r += 16383;
  gRandToggle = !gRandToggle;
  return r;
}

// Gives 0..n-1, and 0 for n = 0. Rand() never reaches 32767, so n = 10 with the highest value
// gives 327660 / 32767 = 9, not 10.
std::uint32_t TW_AudioSystem::Rand(std::uint32_t n) {
  // Widened so that large n cannot wrap (n × 32766 overflows 32 bits above 131076).
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) * Rand() / 32767u);
}

// Values take effect in the order the registry lists them, so a later one can undo an earlier one.
// Names and data are compared without regard to case, and unknown names are ignored.
void TW_AudioSystem::ReadRegistryOverrides() {
  using platform::RegRoot;
  for (std::uint32_t index = 0;; ++index) {
    std::string name;
    platform::RegValue value;
    if (platform::RegistryEnumValue(RegRoot::CurrentUser, OverrideKey, index, &name, &value) !=
        platform::RegResult::Ok)
      break;
    // Only text values count; names and data beyond the buffers the
    // overrides were designed for (64 and 128 characters) are skipped.
    if (value.type != platform::RegType::String || name.size() >= 64 || value.text.size() >= 128) continue;
    const std::string& data = value.text;
    // The "ENABLED"/"DISABLED" switches; an inverted one stores 1 for "DISABLED".
    const struct {
      const char* name;
      std::uint32_t* field;
      bool inverted;
    } switches[] = {
        {"Wave", &WaveSwitch, false},       {"Midi", &MidiSwitch, false},
        {"Music", &MusicSwitch, false},     {"Redbook", &RedbookSwitch, false},
        {"Atmos", &AtmosSwitch, false},     {"Sfx", &SfxDisabled, true},
        {"3DSpatialisation", &SpatialisationDisabled, true}, {"UseHardware", &UseHardware, false},
    };
    bool taken = false;
    for (const auto& s : switches) {
      if (EqualNoCase(name, s.name)) {
        TakeSwitch(data, s.field, s.inverted);
        taken = true;
        break;
      }
    }
    if (taken) continue;
    if (EqualNoCase(name, "NoAudio")) {
      // Clears the four switches as they stand now; a "Wave" value listed later can still turn its
      // own back on.
      if (EqualNoCase(data, "TRUE")) WaveSwitch = MidiSwitch = MusicSwitch = RedbookSwitch = 0;
    } else if (EqualNoCase(name, "SpeakerConfig")) {
      if (EqualNoCase(data, "STEREO")) SpeakerConfig = 2;
      if (EqualNoCase(data, "QUAD")) SpeakerConfig = 3;
    } else if (EqualNoCase(name, "HeapSize")) {
      const std::uint32_t mb = Decimal(data);
      // The unsigned subtraction tests 1..128 in one step: 0 wraps to 4294967295 and is refused,
      // as is negative text. The largest size, 128 × 1048576, still fits 32 bits.
      if (mb - 1 < 128) HeapSize = mb * 1048576u;
    } else if (EqualNoCase(name, "MaxSamp")) {
      const std::uint32_t n = Decimal(data);
      if (n - 1 < 128) MaxSamp = n;
    } else if (EqualNoCase(name, "HWRate")) {
      const std::uint32_t hz = Decimal(data);
      // Only these exact rates are taken; anything else keeps the current setting.
      if (hz == 11025 || hz == 22050 || hz == 44100) HardwareRate = hz;
    } else if (EqualNoCase(name, "Latency")) {
      const std::uint32_t ms = Decimal(data);
      if (ms == 20 || ms == 50 || ms == 100 || ms == 200) Latency = ms;
    }
  }
}
