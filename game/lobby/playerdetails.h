// A lobby channel's member as every machine records it: name, ids, host
// flag, team and place in it; the short id code in which the team list
// carries ids; and the placement value of a member in that list.
//
// Contract: main thread; records are owned by the channel data
// (channeldata.h), which makes and frees them. LOCAL: never game state.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

inline constexpr uint32_t kMaxMemberName = 127;
inline constexpr int32_t kTeamCount = 5;       // team 0 (no team) and teams 1 to 4
inline constexpr uint32_t kMaxTeamMembers = 4;  // in each of teams 1 to 4

struct MPFEPlayerDetails {
  MPFEPlayerDetails(const std::u16string& name, bool host, uint32_t now);

  const std::u16string& GetName() const { return name; }
  void SetName(const std::u16string& text) { name = text.substr(0, kMaxMemberName); }
  // Ids compare on their low 29 bits.
  static uint32_t IdBits(uint32_t id) { return id & 0x1FFFFFFFu; }

  std::u16string name;
  bool host = false;
  int32_t joinOrder = -1;
  uint32_t netId = 0;
  uint32_t whoisTime = 0;     // creation time; the ban check clears it
  bool whoisChecked = false;  // the ban check has looked at it
  int32_t team = -1;
  int32_t teamOrder = -1;
  bool leader = false;
  bool ready = false;
  // The round trip between this member and the channel's host in
  // milliseconds, as the lobby layer measures it; -1 while none is known.
  int32_t ping = -1;
  bool identified = false;
  uint32_t userId = 0;
  uint32_t clanId = 0;
};

// The id code: the value rotated left, six base-64 digits least significant
// first, trailing zero digits dropped (one digit at least).
std::u16string IdText(uint32_t value);
// A character outside the alphabet counts as 0.
uint32_t IdTextValue(std::u16string_view text);

// Team in bits 0-4, team order in bits 5-9, join order in bits 10-14.
uint32_t PlacementValue(int32_t team, int32_t teamOrder, int32_t joinOrder);

// How a member row shows a ping: 1 to 5 bars in one colour (no bars for a
// negative ping). The ping counts up to 500 ms, a bar for each started 100.
struct PingBars {
  int32_t count = 0;
  uint8_t red = 0, green = 0, blue = 0;
};
PingBars PingBarsFor(int32_t pingMs);

// a before b: in the same team (or a in none) by team order, else by join order.
bool TeamOrderBefore(const MPFEPlayerDetails& a, const MPFEPlayerDetails& b);

}  // namespace lobby
