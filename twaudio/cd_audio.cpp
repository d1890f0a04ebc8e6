// CD audio ("Redbook"): disc tracks and the CD line volume.
#include "platform/audio/cdaudio.h"
#include "twaudio/audio_internal.h"

namespace {

platform::audio::CdDevice gDevice;
std::uint32_t gTracks = 0;
bool gTrackPlaying = false;
bool gLineVolume = false;
// The line volume found at opening, put back by TWRedbookClose.
std::uint32_t gLineValueAtOpen = 0;
// On the 0..127 scale; -1 when there is no line volume to control.
std::int32_t gCdVolume = -1;

}  // namespace

// Returns 1 on success. A missing line volume is no failure: tracks still play, but
// TWRedbookSetVolume does nothing.
int TW_AudioSystem::TWRedbookOpen() {
  using namespace platform::audio;
  if (RedbookInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookInstalled);
    return 0;
  }
  if (!CdOpen(&gDevice)) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookOpen);
    return 0;
  }
  if (!CdSetTimeFormatTmsf(&gDevice)) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookTimeFormat);
    CdClose(&gDevice);
    return 0;
  }
  CdNumberOfTracks(&gDevice, &gTracks);
  gLineVolume = CdLineVolumeOpen(&gLineValueAtOpen);
  // Brings a 16-bit level to 0..127: 65535 >> 9 is 127.
  gCdVolume = gLineVolume ? static_cast<std::int32_t>(gLineValueAtOpen >> 9) : -1;
  RedbookInstalled = RedbookActive = 1;
  return 1;
}

void TW_AudioSystem::TWRedbookClose() {
  using namespace platform::audio;
  if (!RedbookInstalled) return;
  // Calls the device directly, because TWRedbookStop does nothing when CD audio is switched off.
  CdStop(&gDevice);
  if (gLineVolume) {
    CdLineVolumeSet(gLineValueAtOpen);
    CdLineVolumeClose();
    gLineVolume = false;
  }
  CdClose(&gDevice);
  gTrackPlaying = false;
  RedbookInstalled = RedbookActive = 0;
}

std::uint32_t TW_AudioSystem::TWRedbookPlay(std::uint32_t first, std::uint32_t last, std::uint32_t) {
  using namespace platform::audio;
  if (!RedbookInstalled || !Created) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookNotInstalled);
    return 0;
  }
  if (!RedbookActive) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookOff);
    return 0;
  }
  if (gTrackPlaying) TWRedbookStop();
  // Read again for each play, so the range test below uses the current count and not the one from
  // opening.
  CdNumberOfTracks(&gDevice, &gTracks);
  if (!(1 <= first && first <= last && last <= gTracks)) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookTrack);
    return 0;
  }
  // Playing runs to the end of the last track, so that track's length is the end position; only
  // its low three bytes are passed on.
  std::uint32_t msf = 0;
  if (!CdTrackLength(&gDevice, last, &msf)) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookTime);
    return 0;
  }
  if (!CdPlay(&gDevice, first, last, msf & 0xFFFFFF)) {
    TWAUDIO_LOG_ERROR(kAudioErrRedbookPlay);
    return 0;
  }
  gTrackPlaying = true;
  return 1;
}

void TW_AudioSystem::TWRedbookStop() {
  if (!RedbookInstalled || !RedbookActive || !gTrackPlaying || !Created) return;
  platform::audio::CdStop(&gDevice);
  gTrackPlaying = false;
}

void TW_AudioSystem::TWRedbookSwitch(std::uint32_t on) {
  if (!RedbookInstalled || !Created) return;
  if (on == 0) {
    // Must come before the flag is cleared, as TWRedbookStop returns early when RedbookActive is
    // 0. Values other than 0 and 1 change nothing.
    TWRedbookStop();
    RedbookActive = 0;
  } else if (on == 1) {
    RedbookActive = 1;
  }
}

void TW_AudioSystem::TWRedbookSetVolume(std::int32_t volume) {
  if (!RedbookInstalled || !gLineVolume || !Created) return;
  volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
  if (volume == gCdVolume) return;
  // The top value gives 127 × 516 = 65532, which still fits 16 bits and reads back as 127 after >>
  // 9. The stored volume changes only if the device accepts it.
  if (platform::audio::CdLineVolumeSet(static_cast<std::uint32_t>(volume) * 516u)) gCdVolume = volume;
}

std::int32_t TW_AudioSystem::TWRedbookGetVolume() const { return gCdVolume; }
std::uint32_t TW_AudioSystem::TWRedbookGetHandle() const { return gDevice.id; }

// Asks the device into a local count, leaving the one used by TWRedbookPlay alone.
std::uint32_t TW_AudioSystem::TWRedbookGetNumberOfTracks() {
  if (!RedbookInstalled || !Created) return 0;
  std::uint32_t n = 0;
  platform::audio::CdNumberOfTracks(&gDevice, &n);
  return n;
}
