// The camera position and track file ".\Data\camera.edt": a segmented file
// whose "Cam%d" segments hold camera positions (eye, focus and two words
// not read) and whose "Track%d" segments hold camera tracks (a word not
// read, then the eye path and the focus path, each a stored SplinePath block
// whose first 16-bit word is its length).
// Contract: main (game) thread. LOCAL-ONLY. The open file is module-wide and
// stays open for reading for the rest of the run (CloseCameraFile ends it,
// for tests and shut-down). A loaded track owns its two paths; the caller
// owns the track and frees it with FreeCameraTrack. Damaged tracks (a block
// shorter than it says, a length that does not match its key count, eye and
// focus paths of different key counts) are refused with a message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/twlog/tw_return.h"

class SplinePath;

struct CameraTrack {
  SplinePath* eyePath = nullptr;
  SplinePath* focusPath = nullptr;
};

inline constexpr uint32_t kCameraPositionSize = 32;

void OpenCameraFile();
void CloseCameraFile();
// Copies at most 32 bytes of segment "Cam<n>"; 2 when it cannot be read
// (the destination is then untouched).
TW_RETURN ReadCameraPosition(int32_t number, uint8_t destination[kCameraPositionSize]);
// Null when the track is missing or damaged; `error` says why.
CameraTrack* LoadCameraTrack(int32_t number, std::string* error = nullptr);
void FreeCameraTrack(CameraTrack* track);

// The bytes of a "Track%d" segment for two built paths (the writer tool and
// the game's own recorder use it): the lead word, then each block with 99 in
// the third byte of its length word.
std::string BuildCameraTrackSegment(const SplinePath& eye, const SplinePath& focus, uint32_t leadWord = 0);
// A track from a segment's bytes; null and the reason when damaged.
CameraTrack* CameraTrackFromBytes(const uint8_t* data, uint32_t size, std::string* error);
