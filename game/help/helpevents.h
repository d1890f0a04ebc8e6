// The help events: the help the game raises by itself (did-you-know remarks
// when the player has been idle, the explanation of what is under the hand
// when the help key is pressed, the most helpful building in view). Each is a
// row of a fixed table naming a help script and the text ids it is to speak;
// raising one starts that script through the script host, which then drives
// the spirits and texts. The times and counts of the events live in the help
// system's record and are saved with it.
//
// Contract: main (game) thread. LOCAL-ONLY: the help system raises events
// from this machine's idle time, camera and hand; the script host refuses
// help scripts in networked games, so nothing raised here reaches another
// machine.
#pragma once

#include <cstdint>

inline constexpr int32_t kHelpEventRows = 152;
inline constexpr int32_t kHelpEventGroups = 8;
// The did-you-know events are rows 1 to 25.
inline constexpr int32_t kDidYouKnowEvents = 25;
// Seconds without an interface event before a did-you-know remark.
inline constexpr float kDidYouKnowIdleSeconds = 120.0f;
// The view cone of the buildings in view (a cosine).
inline constexpr float kInViewCone = 0.77f;

// How a row passes its text ids to its script.
enum HelpEventKind : int32_t {
  kHelpEventRange = 0,     // the row's range
  kHelpEventDrawOne = 1,   // one id of the range, twice
  kHelpEventObject = 2,    // the object's help text id and parameter
  kHelpEventNoArgs = 3,    // the script alone
};

// Events of their own meaning.
inline constexpr int32_t kEventNothingToExplain = 33;
inline constexpr int32_t kEventOtherPlayersThing = 34;
inline constexpr int32_t kEventVillagerState = 35;
inline constexpr int32_t kEventHomelessVillager = 38;
inline constexpr int32_t kEventOtherPlayersAbode = 97;
// The help profile counts one help query for every event raised.
inline constexpr int32_t kProfileHelpQuery = 42;

struct HelpEventRow {
  int32_t lowest = 0, highest = 0;
  int32_t kind = kHelpEventRange;
  int32_t group = 0;
  const char* script = "";
};

// Row e of the table (row 0 for an event outside 0..151).
const HelpEventRow& HelpEventTableRow(int32_t event);

// What lies under the local hand when the help key is pressed, as the
// drawn game reads it (the help system explains it).
struct HandExplainTarget {
  enum Kind : int32_t { kGround = 0, kVillager = 1, kThing = 2 };
  int32_t kind = kGround;
  // A villager: taken by a script (flag 0x400), its state keeps the help
  // quiet (flag 0x200 with its row's first value 1), out of play, in its
  // state 0x08, homeless; the thing belongs to another player.
  bool takenByScript = false;
  bool quietState = false;
  bool outOfPlay = false;
  bool state08 = false;
  bool homeless = false;
  bool otherPlayers = false;
  // Any other thing: an abode (or planned abode) of abode type 256, a town
  // centre or totem statue, a town desire flag (with its town: its value
  // and the town's level of its desire, 0..1).
  bool ownedAbode = false;
  bool townCentreOrTotem = false;
  bool townDesireFlag = false;
  bool flagHasTown = false;
  float flagValue = 0.0f;
  float flagDesireLevel = 0.0f;
  // The thing's help text id and parameter.
  int32_t helpText = 0;
  int32_t helpParam = 0;
  // The ground: the point (0, 0) with no height, near a timed ground
  // effect, a low cell marked in the landscape's block table, and the
  // terrain material's help text id and parameter (0: none).
  bool groundOrigin = false;
  bool nearGroundEffect = false;
  bool markedLowCell = false;
  int32_t terrainText = 0;
  int32_t terrainParam = 0;
};

inline constexpr int32_t kTextTakenVillager = 6120;
inline constexpr int32_t kTextOutOfPlay = 3036;
inline constexpr int32_t kTextGroundEffect = 2850;
inline constexpr int32_t kTextMarkedCell = 2949;
