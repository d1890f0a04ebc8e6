// Writes sound banks: segmented files holding RIFF WAVE images, the table of
// 640-byte sample records and an optional animation-effect table, in the
// layout the audio library reads. Used by the tests (fixtures) and by the
// soundbank tool that builds the game's banks from WAV files.
//
// Contract: plain functions on the caller's thread; nothing is shared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundbank {

// Mask bits of the record defaults.
inline constexpr std::uint32_t kDefPitch = 0x1, kDefPan = 0x2, kDefX = 0x4, kDefY = 0x8, kDefZ = 0x10,
                               kDefVolume = 0x20, kDefLoops = 0x40, kDefMinDistance = 0x80,
                               kDefMaxDistance = 0x100, kDefScale = 0x200, kDefType = 0x400;

struct Record {
  std::string path = "sample.wav";  // label (its file part names the sample)
  std::vector<std::uint8_t> image;  // RIFF WAVE image; empty with `shareImageOf`
  int shareImageOf = -1;            // index of an earlier record whose image (and wave number) this shares
  std::uint32_t atmosSampleNumber = 0;
  std::int32_t atmosInterval = -1;  // <0: not atmospheric; 0: loop bed; >0: one-shot
  std::uint16_t atmosGroup = 0;
  std::uint16_t musicGroup = 0;
  std::int32_t loopStart = -1, loopEnd = -1;
  std::string markers;
  std::uint32_t priority = 0;
  std::uint32_t defaultsMask = 0;
  std::int32_t loops = 0;
  std::uint32_t pan = 90;
  float x = 0, y = 0, z = 0;
  std::uint16_t volume = 127;
  std::uint16_t userParam = 0;
  std::uint32_t pitch = 100;
  std::uint32_t pitchVariation = 0;
  float minDistance = 1.0f, maxDistance = 9999.0f, distanceScale = 0.3f;
  std::uint32_t type = 3;
  std::uint32_t enabled = 1;
  // An 18-byte wave format block written in place of the one read from the
  // image: a music chunk is bare MPEG frames with no RIFF header to read it from.
  std::vector<std::uint8_t> format;
  // Test hooks for corrupt fixtures: when set, written instead of the true values.
  std::int64_t forceImageSize = -1, forceImageOffset = -1;
};

struct AnimTable {
  std::uint32_t rows = 0, width = 0;
  std::vector<std::int32_t> cells;     // rows × width
  std::vector<std::int32_t> waveNums;  // count-prefixed lists
};

struct Bank {
  std::vector<Record> records;
  bool music = false;
  bool withAnimTable = false;
  AnimTable anim;
};

// The whole bank file as bytes.
std::vector<std::uint8_t> BuildBank(const Bank& bank);
bool WriteBank(const std::string& path, const Bank& bank);
// One segment of a segmented file (for hand-made corrupt fixtures).
void AppendSegment(std::vector<std::uint8_t>* file, const char* name, const std::vector<std::uint8_t>& data);
inline constexpr char kFileMagic[] = "TaRnWiCk";
inline constexpr std::uint32_t kRecordSize = 640;

// RIFF WAVE images.
std::vector<std::uint8_t> PcmWave(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                                  std::uint16_t channels = 1);
// Mono MS-ADPCM with the standard coefficients, 256-byte blocks.
std::vector<std::uint8_t> MsAdpcmWave(const std::vector<std::int16_t>& samples, std::uint32_t rate);
// The format block of an MPEG audio stream (tag 0x50) for `Record::format`.
std::vector<std::uint8_t> MpegFormat(std::uint16_t channels, std::uint32_t rate, std::uint32_t bytesPerSecond);
std::vector<std::int16_t> Sine(std::uint32_t frames, double hz, std::uint32_t rate, double amplitude = 16000);

}  // namespace soundbank
