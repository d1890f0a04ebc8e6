// The default world's sound banks: each bank of `data/world/sounds.txt`
// synthesised (tones, noise bursts, sweeps, rumbles) into a bank file the
// audio library reads, one record per sample number from 1 up.
// Contract: plain functions on the caller's thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Parses the source and builds every bank: (relative path, bytes) pairs,
// and with `named` per bank the sample numbers its lines name (not the
// clicks that fill the numbers between). False with the line's fault in
// `error`.
bool BuildSoundBanks(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* banks,
                     std::string* error, std::map<std::string, std::set<int>>* named = nullptr);
