/*
 * Turns simple disc requests into status reads and play or stop commands on the device passed with
 * each call, keeping no state in between.
 */
#include "game/help/cdaudio.h"

namespace {
bool Usable(CdAudioDevice* device) { return device != nullptr && device->Id() != 0; }
}  // namespace

namespace CDAudio {

bool IsPlaying(CdAudioDevice* device) {
  return Usable(device) && device->Status(kCdStatusMode, 0) == kCdModePlay;
}

uint32_t GetCurrentTrack(CdAudioDevice* device) {
  return Usable(device) ? device->Status(kCdStatusCurrentTrack, 0) : 0;
}

uint32_t GetTrackCount(CdAudioDevice* device) {
  return Usable(device) ? device->Status(kCdStatusNumberOfTracks, 0) : 0;
}

bool PlayTrack(CdAudioDevice* device, uint32_t track) {
  if (!Usable(device)) return false;
  // The device plays from positions, not track numbers, so the track's start is looked up first.
  device->PlayFrom(device->Status(kCdStatusPosition, track));
  return true;
}

bool Stop(CdAudioDevice* device) {
  if (Usable(device)) device->Stop();
  // True even when there was no device to stop.
  return true;
}

uint32_t GetTrackSpan(CdAudioDevice* device, uint32_t track, uint32_t* start, uint32_t* end) {
  // Zeros here mean that both outputs are written even without a usable device.
  uint32_t from = 0, length = 0;
  if (Usable(device)) {
    from = device->Status(kCdStatusPosition, track);
    length = device->Status(kCdStatusLength, track);
  }
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = from + length;
  return length;
}

}  // namespace CDAudio
