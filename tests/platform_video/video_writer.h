// Writes small video files at test time with FFmpeg's encoders, so the video
// tests need no stored video. Test helper only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};
static_assert(sizeof(Rgb) == 3, "pictures are packed 8-bit RGB rows");

// One picture: width x height pixels, rows top first.
using Picture = std::vector<Rgb>;

struct VideoSpec {
  int width = 40, height = 24;
  int rate = 25, rateDivisor = 1;  // frames a second = rate / rateDivisor
  std::string codec = "ffv1";      // an FFmpeg encoder name
  std::string container = "nut";   // an FFmpeg muxer name; the file name does not matter
};

// Encodes the pictures (each width x height) into `path`. False with a reason
// in *error when the encoder or muxer is missing or a step fails.
bool WriteVideo(const std::string& path, const VideoSpec& spec, const std::vector<Picture>& pictures,
                std::string* error);

// A picture of one colour.
Picture SolidPicture(const VideoSpec& spec, Rgb colour);

}  // namespace videotest
