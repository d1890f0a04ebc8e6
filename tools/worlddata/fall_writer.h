// The falling sequence's two files, made from nothing but shapes:
// "Data/Spells/Fall/fall.cm2", a camera path of one key a second for 60
// seconds (keyed by the video's milliseconds) that spirals down round the
// world origin, where the falling body hangs, always looking at it; and
// "Data/Spells/Fall/fall.bik", 60 seconds of a violet vortex turning, 8
// frames a second, 32 x 18 pixels, as a plain YUV 4:2:0 stream (the video
// layer probes the content, not the name).
//
// Contract: a build tool, one thread; deterministic (no clock, no random).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int32_t kFallVideoWidth = 32;
inline constexpr int32_t kFallVideoHeight = 18;
inline constexpr int32_t kFallVideoRate = 8;
inline constexpr int32_t kFallVideoSeconds = 60;

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildFallFiles();
