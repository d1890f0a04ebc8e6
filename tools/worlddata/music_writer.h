// The default world's music: each piece of `data/world/music.txt` (a short
// melody in a voice, key, scale and tempo of its own, over an optional
// drone) synthesised, encoded to MPEG audio Layer II (22050 Hz mono, through
// the twolame library) and cut into the 21-frame chunks a music bank holds.
// A piece lasts a whole number of chunks and is encoded as one turn of a
// loop, so that a bank played round again joins without a gap. Every file
// of the game's music type table must have exactly one piece; a file that
// several types share is written once.
// Contract: plain functions on the caller's thread; local content only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Parses the source and builds every music bank: (relative path, bytes)
// pairs. False with the line's fault in `error` ("line N: ..."), or with the
// first file of the music table no line writes.
bool BuildMusicBanks(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* banks,
                     std::string* error);
