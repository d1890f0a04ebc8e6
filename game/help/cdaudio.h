// The CD audio control: the requests the CD player box makes of the disc's
// audio tracks (is it playing, the current track, the number of tracks, play
// a track, stop, a track's span), over a device that answers the multimedia
// status items and the play-from and stop commands. Every request to no
// device (null, the device id 0) does nothing and answers false or 0.
//
// Contract: main thread. The audio side owns the device; the control keeps
// nothing. LOCAL-only: what plays never feeds game state.
#pragma once

#include <cstdint>

// The status items a device answers.
inline constexpr uint32_t kCdStatusLength = 1;
inline constexpr uint32_t kCdStatusPosition = 2;
inline constexpr uint32_t kCdStatusNumberOfTracks = 3;
inline constexpr uint32_t kCdStatusMode = 4;
inline constexpr uint32_t kCdStatusCurrentTrack = 8;
// The modes item 4 answers.
inline constexpr uint32_t kCdModeStopped = 525;
inline constexpr uint32_t kCdModePlay = 526;

class CdAudioDevice {
 public:
  virtual ~CdAudioDevice() = default;
  // The device id (0: no device).
  virtual uint32_t Id() const = 0;
  // A status item, of a track when `track` is not 0 (items 1 and 2); every
  // request waits for the device. 0 for an item it cannot answer.
  virtual uint32_t Status(uint32_t item, uint32_t track) = 0;
  virtual bool PlayFrom(uint32_t position) = 0;
  virtual bool Stop() = 0;
};

namespace CDAudio {

bool IsPlaying(CdAudioDevice* device);
uint32_t GetCurrentTrack(CdAudioDevice* device);
uint32_t GetTrackCount(CdAudioDevice* device);
// False without a device; otherwise plays from the track's start: true.
bool PlayTrack(CdAudioDevice* device, uint32_t track);
bool Stop(CdAudioDevice* device);
// The track's start and end (start + length); returns the length.
uint32_t GetTrackSpan(CdAudioDevice* device, uint32_t track, uint32_t* start, uint32_t* end);

}  // namespace CDAudio
