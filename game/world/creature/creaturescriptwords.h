// The words scripts keep on a creature beyond its mind's own: the four
// performed-action counters and the per-action counts they read, the
// scripted reaction, development-script and spell-reversion words, the
// body's animation-modify switch, the friends a script forced on it and its
// creed effect's properties.
// Contract: main (game) thread; the creature embeds the record. GAME STATE:
// saved with the creature (from the format that added it) and set alike on
// every machine by the scripts and the creature's own turn.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/creature/creatureactiontable.h"

class Creature;
class GameArchive;

inline constexpr int32_t kCreaturePerformedCounters = 4;
// The creed effect's sound, started on the creature while the effect is on.
inline constexpr int32_t kCreedSoundBank = 0;
inline constexpr int32_t kCreedSoundSample = 166;

struct CreatureCreed {
  // The effect is made on first use; until then every value is 0.
  int32_t made = 0;
  int32_t handKind = 0;
  float scale = 0.0f;
  float power = 0.0f;
  float duration = 0.0f;
  // On while its scale, power and duration are all above 0.
  bool On() const { return made != 0 && scale > 0.0f && power > 0.0f && duration > 0.0f; }
};

struct CreatureScriptWords {
  // Performed actions counted since each counter was last set to 0.
  float performed[kCreaturePerformedCounters] = {};
  // Completed actions of each row.
  int32_t actionCounts[kCreatureActionCount] = {};
  int32_t reaction = 0;
  int32_t reactionWord = 0;
  int32_t inDevelopmentScript = 0;
  int32_t spellReversion = 0;
  uint8_t animationModify = 0;
  // Newest first; each creature at most once.
  std::vector<Creature*> friends;
  CreatureCreed creed;

  void Archive(GameArchive& ar);
  // Friends that left the game are dropped.
  void ForgetRemoved();
};

// The creature completed an action of the row: every performed counter and
// the row's count go up by one.
void CreatureNoteActionPerformed(Creature& c, int32_t action);
// Adds the friend (at the front) unless it is listed already; false when it
// was.
bool CreatureAddScriptFriend(Creature& c, Creature* other);
// The creed effect's properties set (the effect made on first use); its
// sound starts or stops when the effect switches on or off.
void CreatureSetCreedProperties(Creature& c, int32_t handKind, float scale, float power, float duration);
