// The football players' behaviours: one table of named behaviours for each
// role (attacker, defender, goalie) and the chooser that scores them
// (villagerfootball.cpp).
// Contract: main (game) thread. GAME STATE: the tables are constants of the
// program; every chance draw of a score or an action is the synchronized
// generator's, in table order.
#pragma once

#include <cstdint>

class GameThing;
class Villager;

// A behaviour: must stay valid to be chosen and kept; an optional
// precondition (null: always); its score; what it does for one turn. Each
// is called on the player with its pitch.
struct FootballBehaviourRow {
  const char* name;
  bool (*valid)(Villager& player, GameThing* pitch);
  bool (*precondition)(Villager& player, GameThing* pitch);
  float (*score)(Villager& player, GameThing* pitch);
  void (*action)(Villager& player, GameThing* pitch);
};

// The role states.
inline constexpr int32_t kFootballAttacker = 73;
inline constexpr int32_t kFootballGoalie = 74;
inline constexpr int32_t kFootballDefender = 75;

// The table of a role state (null for another state) and its row count.
const FootballBehaviourRow* FootballTable(int32_t roleState, int32_t* count);

// The pitch gives the player a role state and its place within the role:
// a player whose state differs enters it, waits 20 turns and chooses anew.
void SetFootballRole(Villager& player, int32_t roleState, int32_t slot);

// The row with the highest score above -0.0001 among the valid rows whose
// precondition holds, in table order (a tie keeps the earlier row); `count`
// when there is none.
int32_t ChooseFootballRow(Villager& player, GameThing* pitch, const FootballBehaviourRow* rows, int32_t count);
