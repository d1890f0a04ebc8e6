/*
 * Keeps its whole state, an id and an open flag, in the caller's CdDevice: CdOpen sets both,
 * CdClose clears them, calls that need no disc return the flag, and track and volume requests
 * fail.
 */
#include "platform/audio/cdaudio.h"

namespace platform::audio {

bool CdOpen(CdDevice* device) {
  device->id = 1;
  device->open = true;
  return true;
}
bool CdSetTimeFormatTmsf(CdDevice* device) { return device->open; }
// The count is written even when the device is closed.
bool CdNumberOfTracks(CdDevice* device, std::uint32_t* tracks) {
  *tracks = 0;
  return device->open;
}
bool CdTrackLength(CdDevice*, std::uint32_t, std::uint32_t* msf) {
  *msf = 0;
  return false;  // no disc: no track exists
}
bool CdPlay(CdDevice*, std::uint32_t, std::uint32_t, std::uint32_t) { return false; }
bool CdStop(CdDevice* device) { return device->open; }
void CdClose(CdDevice* device) {
  device->open = false;
  device->id = 0;
}
bool CdLineVolumeOpen(std::uint32_t* value) {
  *value = 0;
  return false;
}
bool CdLineVolumeSet(std::uint32_t) { return false; }
void CdLineVolumeClose() {}

}  // namespace platform::audio
