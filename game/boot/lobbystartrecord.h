// The older lobby boxes' start record: the game set-up record's 1,068-byte
// wire form (the chosen online map's 812-byte entry at byte 200, the
// map-chosen flag after it), carried between the machines as chat digits.
//
// Contract: main thread. A record from another machine is taken only
// through ReadLobbyStartRecord, which refuses a record of another length,
// a flag or switch that is not 0 or 1, an unterminated text, a map file
// name that could leave the map folder, or a count or level the set-up
// boxes cannot show, with the reason; a refused record changes nothing.
// The record itself is GAME STATE once a game starts from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/setup/gamesetupoptions.h"

std::vector<uint8_t> LobbyStartRecordBytes(const GameSetupOptions& options);
bool ReadLobbyStartRecord(const uint8_t* bytes, size_t length, GameSetupOptions* out, std::string* why);

// The record as chat digits, and back (digits that do not decode are refused
// as a damaged record is).
std::string LobbyStartRecordText(const GameSetupOptions& options);
bool ReadLobbyStartRecordText(const std::string& text, GameSetupOptions* out, std::string* why);

// The chosen map's file base name in a record (empty when none is chosen).
std::string LobbyStartRecordMapFile(const GameSetupOptions& options);
