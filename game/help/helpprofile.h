// The help profile: how often and how recently the local player used each of
// 49 interface events (moving the hand, picking up, casting, gestures, camera
// moves, the leash, help queries...), kept across games in the player's
// profile folder as "helpstats.dat" (49 records of 268 bytes, no header).
//
// Contract: main (game) thread only. One per game window, for the local
// player: this machine's object (never a game-heap block), owned by the
// drawn game. LOCAL-ONLY: it counts what this machine's player does and
// feeds nothing shared. A stats file is outside input: a record whose ring
// index, stamp count, flag or level is out of range refuses the whole file
// and leaves the counters as they were.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kHelpEventCount = 49;
inline constexpr int32_t kHelpStampCount = 64;
inline constexpr uint32_t kHelpCounterBytes = 268;
inline constexpr uint32_t kHelpStatsBytes = kHelpEventCount * kHelpCounterBytes;  // 13132
inline constexpr const char* kHelpStatsFile = "helpstats.dat";

// Events with a meaning of their own beyond their counts.
enum HelpEvent : int32_t {
  kHelpEventPickUp = 2,
  kHelpEventThrow = 4,
  kHelpEventGestureTotal = 24,
  kHelpEventLookAtLand = 44,
  kHelpEventLookAtLandClose = 45,
  kHelpEventLookAtSky = 46,
  kHelpEventAllInterface = 43,
  kHelpEventCastAll = 11,
  kHelpEventAll = 48,
};

const char* HelpEventName(int32_t event);

struct HelpEventCounter {
  int32_t total = 0;
  float level = 0.0f;
  uint8_t writeIndex = 0;
  uint8_t stamps = 0;
  uint8_t usedThisTurn = 0;
  int32_t stamp[kHelpStampCount] = {};

  // One use at the help clock's time (at most one a turn).
  void Count(int32_t clock);
};

// What the turn's camera check reads of the main camera mode.
struct HelpCameraView {
  bool mainMode = false;
  bool focusedOnLand = false;
  float focusDistance = 0.0f;
  float pitch = 0.0f;  // radians down from the camera to its focus
};

class HelpProfile {
 public:
  HelpProfile() { Clear(); }

  void Clear();
  // `blocked`: the game is paused or a script holds widescreen.
  void RecordEvent(int32_t event, bool blocked = false);
  // The turn's step: the camera checks, the levels' decay and the help
  // clock's 100 ms; nothing while `blocked` (a script holds widescreen or an
  // in-game dialog box is current).
  void ProcessTurn(const HelpCameraView& camera, bool blocked = false);

  // The 13132 bytes of the stats file, and their reading (false with the
  // reason, the counters untouched). A shorter file fills the first counters.
  std::string Bytes() const;
  bool FromBytes(const std::string& bytes, std::string* why);
  // The file "<folder>/helpstats.dat"; false with the reason.
  bool WriteStats(const std::string& folder, std::string* why) const;
  bool ReadStats(const std::string& folder, std::string* why);

  const HelpEventCounter& Counter(int32_t event) const { return counters_[event]; }
  // The help clock (game/core/local/helpclock.h), which the turn's step
  // moves on and every stamp is written with.
  int32_t Clock() const;
  // Seconds from the event's last use to the help clock (0 without a use).
  // Stamps later than the clock (a clock reset by the game, or stamps of an
  // earlier run read from the file) are brought back to it, so the time
  // since the last use counts from there.
  float SecondsSinceLastUse(int32_t event);

 private:
  HelpEventCounter counters_[kHelpEventCount];
};
