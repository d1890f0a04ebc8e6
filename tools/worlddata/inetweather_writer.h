// The internet weather's script files: "scripts/country.tww" ("CC=Name"
// lines) and "scripts/weatherinfo.tww" (the weather kinds' records), from
// the lines of data/world/inetweather.txt.
//
// Contract: a build tool, one thread; deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// False with the faulty line's number and why.
bool BuildInetWeatherFiles(const std::string& text, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* out,
                           std::string* error);
