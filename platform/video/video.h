// The video decoder behind the engine's video player: open a video file,
// read its summary, decode the current frame, step to the next frame and copy
// the decoded picture into a 16-bit buffer in one of three pixel formats.
//
// Contract: a handle belongs to whoever opened it and lives until VideoClose.
// One handle is used by one thread at a time: the player opens and closes it
// on the main thread and its timer thread calls VideoDoFrame, VideoNextFrame
// and VideoCopyToBuffer, all under the player's video lock; this layer takes
// no lock of its own. Separate handles are independent. Any container and
// codec FFmpeg knows is accepted: the content is probed, never the name.
// Local-only: nothing here feeds game state.
#pragma once

#include <cstdint>

namespace platform::video {

struct Video;  // opaque handle

// Pixel layouts VideoCopyToBuffer writes (the player's surface-type numbers).
enum SurfaceType : int {
  kSurface4444 = 7,  // alpha always 0xF (opaque), then 4 bits each of red, green, blue
  kSurface555 = 9,   // top bit 0, then 5 bits each of red, green, blue
  kSurface565 = 10,  // 5 bits red, 6 bits green, 5 bits blue
};

struct VideoSummary {
  std::uint32_t width = 0, height = 0;  // pixels
  std::uint32_t frames = 0;             // frames in the file
  // Frames a second = frameRate / frameRateDivisor; both at least 1.
  std::uint32_t frameRate = 0, frameRateDivisor = 0;
};

// Opens a video; the name is a game path ("\" separators, any letter case).
// Null, with one debug line, when the file is missing, holds no decodable
// video stream or has an unusable picture size.
Video* VideoOpen(const char* path);

// False for a null handle or summary.
bool VideoGetSummary(const Video* video, VideoSummary* summary);

// Decodes the frame at the current position (frame 0 after the open), unless
// it already is. False when it cannot be decoded: the end of the stream, or
// data the decoder rejects; the position stays and a later call may try again.
bool VideoDoFrame(Video* video);

// Moves the position on by one frame; the next VideoDoFrame decodes it.
void VideoNextFrame(Video* video);

// Copies the last decoded frame into `buffer` at (x, y): `pitch` bytes from
// one row to the next, `height` rows in the buffer. Pixels are cut at the
// buffer's bottom and at its right edge (pitch / 2 pixels); nothing outside
// the frame's rectangle is written. Each 8-bit channel keeps its top bits
// (truncation, no rounding or dithering). False when nothing was decoded yet,
// for an unknown surface type or for a bad buffer description.
bool VideoCopyToBuffer(Video* video, void* buffer, std::uint32_t pitch, std::uint32_t height, std::uint32_t x,
                       std::uint32_t y, int surfaceType);

// Frees the handle and everything it holds; a null handle is ignored.
void VideoClose(Video* video);

}  // namespace platform::video
