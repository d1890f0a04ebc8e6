// The default world's weather pictures: the atmosphere texture
// "Data/Textures/atmos.raw" with its alpha (rain streaks in the row at v
// 0.5, a snowflake at u 0.13..0.25, v 0..0.12, a soft shimmering glow round
// u 0.625, v 0.375 for lamp cones and beams), the snow texture
// "Data/Textures/snow.raw" with its alpha, the storm's ground shadow
// "Data/Textures/sstorm.raw" (40 x 40 light values) and the snow noise map
// "Data/WeatherSystem/snowmap.raw" (256 x 256), the effects' dot and sprite
// sheets and the captions' percent sign "Data/Textures/percent.raw", written under the names the
// game reads in any letter case.
//
// Contract: a build tool, one thread; deterministic (fixed hashes, no clock).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildWeatherFiles();
