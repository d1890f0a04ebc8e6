// A small WAVE image for the help's tests: the format, a short data chunk,
// cue points (id, sample position) and their labels (id, text), as a spoken
// line of the advisers' bank carries its tags.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace helptest {

inline std::vector<uint8_t> Wave(uint32_t rate, const std::vector<std::pair<uint32_t, uint32_t>>& cues,
                                 const std::vector<std::pair<uint32_t, std::string>>& labels) {
  std::vector<uint8_t> b;
  const auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
  id("RIFF");
  u32(0);
  id("WAVE");
  id("fmt ");
  u32(16);
  u32(1 | 1u << 16);  // PCM, mono
  u32(rate);
  u32(rate * 2);
  u32(2 | 16u << 16);
  id("data");
  u32(4);
  u32(0);
  id("cue ");
  u32(4 + 24 * static_cast<uint32_t>(cues.size()));
  u32(static_cast<uint32_t>(cues.size()));
  for (auto [cid, position] : cues) {
    u32(cid);
    u32(position);
    id("data");
    u32(0);
    u32(0);
    u32(position);
  }
  std::vector<uint8_t> list;
  std::swap(list, b);
  id("adtl");
  for (const auto& [lid, text] : labels) {
    id("labl");
    const uint32_t size = 4 + static_cast<uint32_t>(text.size()) + 1;
    u32(size);
    u32(lid);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    if ((size & 1u) != 0) b.push_back(0);
  }
  std::vector<uint8_t> adtl;
  std::swap(adtl, b);
  b = list;
  id("LIST");
  u32(static_cast<uint32_t>(adtl.size()));
  b.insert(b.end(), adtl.begin(), adtl.end());
  const uint32_t riff = static_cast<uint32_t>(b.size()) - 8;
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

}  // namespace helptest
