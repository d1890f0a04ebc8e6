// The online service's requests at the end of a networked game: a clan
// member's creature stored in its clan's creature store, and the host's
// statistics with the ranking answer handed to every player as 16 floats.
//
// Contract: main thread. A request runs when started (one bounded HTTP call
// through the borrowed OnlineService, so a silent service ends in a failure,
// never a hang) and its end is reported by the next Poll, as the end-game
// box expects: 2 finished (the result handled), 3 failed. The ranking's
// records are outside input. LOCAL: the answer reaches the other machines
// only as a session data packet; nothing here is game state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/lobby/onlineservice.h"

namespace lobby {

inline constexpr size_t kStatsPlayers = 16;

class MultiplayerDatabase {
 public:
  virtual ~MultiplayerDatabase() = default;
  // 0 nothing runs, 1 running, 2 finished (OnResult ran), 3 failed.
  int32_t Poll();
  void Cancel();
  bool Busy() const { return busy_ != 0; }

 protected:
  virtual int32_t OnResult() { return 0; }
  // Records a started request's outcome for the next Poll.
  void Finish(bool ok) {
    busy_ = 1;
    ok_ = ok;
  }
  int32_t busy_ = 0;
  bool ok_ = false;
};

class CreatureDatabase : public MultiplayerDatabase {
 public:
  // Stores the creature (its mind file and the player's data block) in the
  // clan's store; only the leading player of a clan member sends. 1 when
  // the request was made, else 0.
  int32_t Start(OnlineService* service, uint32_t clanId, bool leading, const std::vector<uint8_t>& mind,
                const std::vector<uint8_t>& userData, float value);
  // The stored text: "!!CFILE:ENC_NO:CLAN_<clan>:DATA:" and the encoded file.
  static std::string CommandText(uint32_t clanId, const std::vector<uint8_t>& file);
  // The creature file back from a command text (false: not one).
  static bool ReadCommandText(const std::string& text, uint32_t* clanId, std::vector<uint8_t>* file);
  // The creature package a clan's stored creature gives a team: a command
  // text's file (stored for this clan), or a clan's text form (it begins
  // "CLANCREATECREATURE" in any letter case: block 1 is the text with its
  // terminator, no second block, value 0), which the session's making reads.
  // False for anything else.
  static bool StoredPackage(const std::string& stored, uint32_t clanId, std::vector<uint8_t>* package);
};

// Fills the answer block from the ranking's records: every entry of the
// session's player table whose id is a record's id gets its value. A record
// with id 0 ends the filling; what was filled is still the answer. False
// without a session (nothing is sent).
bool BuildStatsAnswer(const std::vector<OnlineStat>& records, const std::array<uint32_t, kStatsPlayers>& playerIds,
                      bool session, std::array<float, kStatsPlayers>* answer);
// The answer's 64 bytes: the floats in order, little-endian.
std::vector<uint8_t> StatsAnswerBytes(const std::array<float, kStatsPlayers>& answer);

class StatsDatabase : public MultiplayerDatabase {
 public:
  // Sends the statistics text when this machine may (no session, or it runs
  // the session's server) and the game keeps statistics: 1 started, 0 not
  // wanted here, 3 refused.
  int32_t Start(OnlineService* service, bool serverHere, bool statisticsWanted, const std::string& text);
  // The session's player table (ids by entry) and whether a session exists.
  void SetPlayers(const std::array<uint32_t, kStatsPlayers>& ids, bool session) {
    ids_ = ids;
    session_ = session;
  }
  // Where the answer goes: every game player (data packet kind 0).
  void SetSender(std::function<void(const std::vector<uint8_t>&)> send) { send_ = std::move(send); }
  const std::array<float, kStatsPlayers>& Answer() const { return answer_; }

 protected:
  int32_t OnResult() override;

 private:
  std::vector<OnlineStat> ranking_;
  std::array<uint32_t, kStatsPlayers> ids_{};
  bool session_ = false;
  std::array<float, kStatsPlayers> answer_{};
  std::function<void(const std::vector<uint8_t>&)> send_;
};

}  // namespace lobby
