/*
 * Computes two byte buffers from formulas alone and pairs each with its output name. The camera
 * path is three header words and then evenly spaced keys, written at fixed offsets into a zeroed
 * block. The video is appended frame by frame, a full-size luma plane and then two chroma planes
 * of half the width and height. Both take their length from kFallVideoSeconds, so they end
 * together.
 */
#include "tools/worlddata/fall_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tw3dlib/path/key_path.h"

namespace {

constexpr float kPi = 3.14159265f;
// One key more than the seconds, so that second 0 and second 60 both have one: 61 keys.
constexpr uint32_t kPathKeys = kFallVideoSeconds + 1;

// Writes the float's bits low byte first whatever the host's byte order. The four bytes from `at`
// must already exist, since nothing here grows the buffer.
void PutFloat(std::vector<uint8_t>& out, size_t at, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> CameraPathFile() {
  std::vector<uint8_t> out(CameraPath::BlockSize(kPathKeys), 0);
  PutWord(out, 0, static_cast<uint32_t>(out.size()));
  PutWord(out, 4, static_cast<uint32_t>(kFallVideoSeconds) * 1000u);
  PutWord(out, 8, kPathKeys);
  for (uint32_t k = 0; k < kPathKeys; ++k) {
    const float s = static_cast<float>(k) / static_cast<float>(kPathKeys - 1);
    // One and a quarter turns, closing in from 40 units to 25 while sinking from 30 to 18: key 0
    // stands at (0, 30, 40), key 60 at (25, 18, 0).
    const float angle = 2.5f * kPi * s;
    const float radius = 40.0f - 15.0f * s;
    const float eye[3] = {radius * std::sin(angle), 30.0f - 12.0f * s, radius * std::cos(angle)};
    const size_t at = 12 + static_cast<size_t>(k) * 24;
    for (int i = 0; i < 3; ++i) PutFloat(out, at + static_cast<size_t>(4 * i), eye[i]);
    // The target stays at the origin (zeros).
  }
  return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// One violet vortex picture as full-range red, green and blue.
void VortexPixel(int32_t x, int32_t y, int32_t frame, float rgb[3]) {
  const float dx = (static_cast<float>(x) + 0.5f) / kFallVideoWidth - 0.5f;
  const float dy = ((static_cast<float>(y) + 0.5f) / kFallVideoHeight - 0.5f) * 0.5625f;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float a = std::atan2(dy, dx);
  // The factor on the angle must stay whole: the five arms then meet without a seam where atan2
  // jumps from pi to -pi.
  const float k = 0.5f + 0.5f * std::sin(5.0f * a + 18.0f * d - static_cast<float>(frame) * 0.4f);
  rgb[0] = 110.0f + 50.0f * k;
  rgb[1] = 20.0f + 10.0f * k;
  rgb[2] = 170.0f + 70.0f * k;
}

std::vector<uint8_t> VortexVideo() {
  const std::string header = "YUV4MPEG2 W" + std::to_string(kFallVideoWidth) + " H" +
                             std::to_string(kFallVideoHeight) + " F" + std::to_string(kFallVideoRate) +
                             ":1 Ip A1:1 C420jpeg\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  const int32_t w = kFallVideoWidth, h = kFallVideoHeight;
  std::vector<float> r(static_cast<size_t>(w * h)), g(r.size()), b(r.size());
  for (int32_t frame = 0; frame < kFallVideoRate * kFallVideoSeconds; ++frame) {
    static constexpr char kFrame[] = "FRAME\n";
    // Six bytes, leaving out the array's closing zero, which would shift the planes after it.
    out.insert(out.end(), kFrame, kFrame + 6);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        float c[3];
        VortexPixel(x, y, frame, c);
        const auto i = static_cast<size_t>(y * w + x);
        r[i] = c[0];
        g[i] = c[1];
        b[i] = c[2];
        // Luma goes straight into the stream; the colours are kept because the chroma planes must
        // follow the whole luma plane.
        out.push_back(Byte(0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]));
      }
    // The chroma of each 2 x 2 block, full range.
    std::vector<uint8_t> u, v;
    for (int32_t y = 0; y < h; y += 2)
      for (int32_t x = 0; x < w; x += 2) {
        float sr = 0, sg = 0, sb = 0;
        for (int32_t j = 0; j < 2; ++j)
          for (int32_t i = 0; i < 2; ++i) {
            // Width and height must be even, or the block's second column or row would fall
            // outside the picture.
            const auto at = static_cast<size_t>((y + j) * w + x + i);
            sr += r[at] * 0.25f;
            sg += g[at] * 0.25f;
            sb += b[at] * 0.25f;
          }
        u.push_back(Byte(128.0f - 0.168736f * sr - 0.331264f * sg + 0.5f * sb));
        v.push_back(Byte(128.0f + 0.5f * sr - 0.418688f * sg - 0.081312f * sb));
      }
    out.insert(out.end(), u.begin(), u.end());
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildFallFiles() {
  return {{"Data/Spells/Fall/fall.cm2", CameraPathFile()}, {"Data/Spells/Fall/fall.bik", VortexVideo()}};
}
