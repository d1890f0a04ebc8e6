// MPEG audio Layer II decoder: frames held in memory to interleaved signed
// 16-bit PCM.
//
// Contract: a context is used by one thread at a time and owned by its
// caller (a music bank keeps one across chunks so that consecutive blocks
// join without a gap; the wave loader makes one per wave). The shared tables
// are built once per process, safely from any thread. Local-only: nothing
// here feeds game state.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "twaudio/tw_audio.h"

// Builds the shared tables (idempotent and thread-safe).
void TWMpegBuildTables();

// A window sum to one output sample: nearest integer (ties to even), clamped
// to -32767 ... 32766.
std::int16_t TWMpegRoundSample(float sum);
// The same for `count` sums at once.
void TWMpegRoundSamples(const float* sums, std::int16_t* out, std::size_t count);

// One decoded block: the PCM bytes (little-endian 16-bit, interleaved) and
// their wave format.
struct TWMpegDecodedBlock {
  std::vector<std::uint8_t> raw_data;
  std::uint32_t bytes = 0;
  TWWaveFormat format;
};

// The wave format a stream's first header describes (16-bit PCM).
TWWaveFormat TWMpegPcmFormat(std::uint32_t header);

class TWMpegAudioDecoder {
 public:
  TWMpegAudioDecoder();

  // Clears the frame state and synthesis history; `header` is the stream's
  // first four bytes read big-endian.
  void Reset(std::uint32_t header);
  // Decodes a whole run of frames into `out` (replacing its contents).
  // Frames must follow each other without gaps; a header that cannot be
  // used, or input that ends inside a frame, ends the block at the last good
  // frame and leaves the context unusable.
  void DecodeBlock(const std::uint8_t* input, std::uint32_t length, TWMpegDecodedBlock* out);
  // Frees the frame buffers and synthesis history; the context is unusable.
  void FreeBuffers();

  bool usable = false;
  bool reset_requested = false;
  std::uint32_t channels = 2;
  std::uint32_t first_frame_length = 0;

 private:
  // Parses the header at `in` and copies the frame body; false when the
  // header cannot be used or the frame does not fit in `remaining` bytes.
  bool ReadFrame(const std::uint8_t* in, std::uint32_t remaining, std::uint32_t* consumed);
  // Decodes the frame just read, appending 1152 frames of PCM to `out`.
  void DecodeFrame(std::vector<std::uint8_t>* out);
  void Synthesis(int ch, const float* bands, float* pcm);

  // Header fields.
  int version_ = 0;  // 0 MPEG-1, 1 lower sampling frequencies, 2 MPEG-2.5
  int layer_ = 0;
  int protection_ = 0;
  int bitrate_index_ = 0;
  int sampling_index_ = 0;
  int padding_ = 0, private_ = 0, mode_ = 0, mode_extension_ = 0, status_ = 0, emphasis_ = 0;
  int table_ = 0, sblimit_ = 0, bound_ = 0;
  int channel_selection_ = -1;
  std::uint32_t block_bytes_ = 128;
  std::uint32_t frame_length_ = 0;
  std::uint32_t previous_header_ = 0;
  std::uint32_t stream_channels_ = 2;

  // Frame bodies and the bit reader over the current one.
  static constexpr std::uint32_t kFrameBufferSize = 4096;
  static constexpr std::uint32_t kFramePadding = 4;  // zeros after the body for the bit reader's loads
  std::vector<std::array<std::uint8_t, kFrameBufferSize + kFramePadding>> buffers_;
  int current_buffer_ = 1;
  std::uint32_t bit_position_ = 0;  // in bits from the start of the body
  std::uint32_t body_bits_ = 0;

  // Synthesis: per channel a ring of 16 vectors of 64 values.
  std::vector<float> history_;
  int ring_offset_ = 1;
};
