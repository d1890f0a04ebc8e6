// Screen snapshots: a small picture of the current view taken straight from
// the back buffer, either written into the temple's picture files (the upper
// or lower 256 x 128 half of a 256 x 256 picture, and a 128 x 64 thumbnail in
// one of the eight places of a sheet) or handed to the caller as a 400 x 300
// RGB image.
//
// Contract: game thread, with the screen open. A request is taken at once,
// inside the request call; the back buffer is locked only while it is
// sampled. The caller owns the direct mode's image buffer (kSnapshotImageBytes)
// and keeps it alive during the call. Local-only: nothing here feeds game
// state.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kSnapshotImageWidth = 400;
inline constexpr int kSnapshotImageHeight = 300;
inline constexpr std::uint32_t kSnapshotImageBytes = kSnapshotImageWidth * kSnapshotImageHeight * 3;

struct TW3DSnapshotRequest {
  std::string picture;  // the 256 x 256 picture whose half receives the view
  std::string sheet;    // the sheet of eight 128 x 64 thumbnails
  std::int32_t half = 0;  // 0 upper, 1 lower; anything else is taken as 0
  std::int32_t slot = 0;  // the thumbnail's place 0..7; anything else is taken as 0
  std::uint8_t* image = nullptr;  // the direct mode's 400 x 300 RGB buffer
};

namespace TW3DRender {

// Corrects the request's half and slot (in the caller's record too), keeps a
// copy and takes the snapshot at once: mode 0 into the files, any other mode
// into the request's image.
void RequestSnapshot(TW3DSnapshotRequest& request, std::int32_t mode);
// Takes a pending snapshot (the main loop calls it every frame; a request
// takes its own at once, so it usually finds none).
void TakeSnapshot();
// The 400 x 300 capture into the request's image; sets the done flag.
void CaptureDirect();
// 1 once a direct capture has finished, until the next request.
std::int32_t SnapshotDone();

}  // namespace TW3DRender

// target = (source x (255 - weight) + target x weight) / 255, for each of its
// four bytes.
void BlendPixel(std::uint8_t* target, const std::uint8_t* source, std::int32_t weight);
