// The drawn host's sync records beside a gamepeer joiner's: the host keeps
// the record sent at the start of every turn it saw end (in a frame, or
// after each turn when sampled from the observer's turn call), and the
// comparison reads the joiner's sync.txt (one line per turn: the turn and
// the record's words) and finds the first turn whose records differ.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <cstdlib>
#include <string>

#include "game/core/state/gamestate.h"

namespace testsupport {

inline std::string SyncRecordLine(int32_t turn, const SyncRecord& r) {
  char line[300];
  int used = std::snprintf(line, sizeof line, "%" PRId32, turn);
  for (uint32_t w : r.words) used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %08" PRIx32, w);
  return line;
}

class PeerSyncCompare {
 public:
  // Called every frame of the drawn host's networked game, or after every turn.
  void Sample(GameState& state) {
    const int32_t turn = state.data.gameTurn;
    if (turn > 0 && host_.count(turn) == 0) host_[turn] = SyncRecordLine(turn, state.network.lastRecord);
    if (state.network.outOfSync) hostOutOfSync_ = true;
  }
  bool HostOutOfSync() const { return hostOutOfSync_; }
  int32_t LastHostTurn() const { return host_.empty() ? 0 : host_.rbegin()->first; }

  struct Result {
    int32_t lastJoinerTurn = 0;  // the last turn the joiner wrote
    int32_t joinerTurns = 0;     // the turns the joiner wrote
    int32_t compared = 0;     // turns both sides recorded
    int32_t firstDiffering = -1;
    std::string hostLine, joinerLine;
  };
  Result Compare(const std::filesystem::path& joinerSync) const {
    Result r;
    std::ifstream in(joinerSync);
    for (std::string line; std::getline(in, line);) {
      const int32_t turn = std::atoi(line.c_str());
      r.lastJoinerTurn = turn;
      ++r.joinerTurns;
      const auto at = host_.find(turn);
      if (at == host_.end()) continue;
      ++r.compared;
      if (at->second != line && r.firstDiffering < 0) {
        r.firstDiffering = turn;
        r.hostLine = at->second;
        r.joinerLine = line;
      }
    }
    return r;
  }

 private:
  std::map<int32_t, std::string> host_;
  bool hostOutOfSync_ = false;
};

}  // namespace testsupport
