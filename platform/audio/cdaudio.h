// CD audio ("cdaudio" device and the CD line volume).
//
// Contract: host thread. This machine has no CD drive with audio tracks: the
// device opens as an empty drive (no disc, 0 tracks), so every request to
// play a track is refused by the caller's own range check, and there is no
// CD mixer line (no volume control). Local-only.
#pragma once
#include <cstdint>

namespace platform::audio {

struct CdDevice {
  std::uint32_t id = 0;
  bool open = false;
};

bool CdOpen(CdDevice* device);           // false when the device cannot be opened
bool CdSetTimeFormatTmsf(CdDevice* device);
bool CdNumberOfTracks(CdDevice* device, std::uint32_t* tracks);
// Minutes, seconds and frames in the low three bytes.
bool CdTrackLength(CdDevice* device, std::uint32_t track, std::uint32_t* msf);
bool CdPlay(CdDevice* device, std::uint32_t fromTrack, std::uint32_t toTrack, std::uint32_t toMsf);
bool CdStop(CdDevice* device);
void CdClose(CdDevice* device);
// The CD line's volume control: false when there is none.
bool CdLineVolumeOpen(std::uint32_t* value);
bool CdLineVolumeSet(std::uint32_t value);
void CdLineVolumeClose();

}  // namespace platform::audio
