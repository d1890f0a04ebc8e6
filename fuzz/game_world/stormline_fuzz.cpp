// The three quoted lists of a cloud's set-up line (two of six numbers, one
// of six bytes) over arbitrary text, split at '|': a list either gives a
// cloud block whose values are finite and whose bytes and cloud count are
// in range, or is refused.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string part[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t bar = i < 2 ? text.find('|', at) : std::string::npos;
    part[i] = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  TW3DStormParams params;
  float level = 0.0f;
  const int32_t count = static_cast<int32_t>(size) - 8;
  if (!GClimate::ParseStormLine(MapCoords(), 300.0f, count, part[0].c_str(), part[1].c_str(), part[2].c_str(),
                                static_cast<float>(size), &params, &level))
    return 0;
  if (params.cloudCount < 0 || params.cloudCount > 16) std::abort();
  for (float v : {params.innerRadius, params.outerRadius, params.fadeTime, params.lifetime, params.darkness,
                  params.cloudHeight, params.fallSpeed, level})
    if (!std::isfinite(v)) std::abort();
  return 0;
}
