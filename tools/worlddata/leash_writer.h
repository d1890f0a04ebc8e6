// The default world's leash texture "Data/Textures/leash.raw" (256 x 256
// RGB) with its alpha "Data/Textures/leasha.raw": a twisted rope of three
// strands lying along u, one rope across every 32 rows, so the band the
// leash strip samples (v 0.125 to 0.25, rows 32..63) holds one rope from
// edge to edge; along u it repeats every 32 pixels, so the strip may wrap.
// The rope's edges fade out of the alpha, below the leash's alpha reference.
//
// Contract: a build tool, one thread; deterministic (no clock, no random).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildLeashFiles();
