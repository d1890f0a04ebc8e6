// The default world's blob sheet "Data/blobs.raw" (256 x 256 RGB) with its
// alpha "Data/blobsa.raw": eight 32-pixel cells to a row; cells 0..15 are
// sparks (a star whose rays turn and pulse over the sixteen frames), 16..31
// splashes (a ring spreading and thinning), 32..39 drops (round, lit from
// above); the other cells are empty.
//
// Contract: a build tool, one thread; deterministic (no clock, no random).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildBlobFiles();
