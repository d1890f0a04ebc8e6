// The help system's record in a saved game: its event times and counts, the
// running text and its reading times, the dialogue and widescreen state, the
// player's help settings and the ring of the last 1024 texts shown.
// Contract: main (game) thread. LOCAL: the record is this machine's (what
// its player was shown); it is never hashed, so it never enters a digest.
// A game without a help system writes a record at rest and passes over one
// read. Counts larger than their arrays are read to the array's end and the
// rest passed over.
#pragma once

#include <cstdint>

class GameArchive;

inline constexpr int32_t kHelpRuleCount = 18;
inline constexpr int32_t kHelpEventSlots = 152;
inline constexpr int32_t kHelpGroupCount = 9;
inline constexpr int32_t kHelpShownIds = 6;
inline constexpr int32_t kHelpHistoryCount = 1024;

struct HelpHistoryRecord {
  int32_t textId = 0;
  int32_t argument1 = 0;
  int32_t argument2 = 0;
  int32_t speakerKind = 0;
};

struct HelpSaveRecord {
  int32_t ruleFlags[kHelpRuleCount] = {};
  int32_t eventTimes[kHelpEventSlots] = {};
  int32_t groupTimes[kHelpGroupCount] = {};
  int32_t eventCounts[kHelpEventSlots] = {};
  int32_t lastEvent = 0;
  int32_t lastEventTurn = 0;
  uint16_t candidateWord = 0;
  float candidateDistance = 0.0f;
  int32_t candidateLock = 0;
  int32_t waitForClick = 0;
  int32_t cannotClickAway = 0;
  int32_t shownIds[kHelpShownIds] = {};
  int32_t suspendedOwner = 0;
  int32_t suspendedIds[kHelpShownIds] = {};
  int32_t suspendedWait = 0;
  int32_t suspendedNoClick = 0;
  int32_t suspended = 0;
  int32_t dialogueOwner = 0;
  int32_t dialogueWord = 0;
  uint16_t dialogueWord16 = 0;
  int32_t startTurn = 0;
  int32_t startClock = 0;
  int32_t endTurn = 0;
  int32_t endClock = 0;
  int32_t swallowNextClick = 0;
  int32_t widescreenOn = 0;
  int32_t widescreenOwner = 0;
  float widescreenTimer = 0.0f;
  int32_t helpLevel = 3;
  int32_t textDraw = 1;
  int32_t creatureHelp = 1;
  int32_t toolTipLevel = 2;
  int32_t forceFeedbackLevel = 0;
  int32_t didYouKnow = 1;
  int32_t labelledTextId = 0;
  int32_t historyWrite = 0;
  int32_t historyFill = 0;
  HelpHistoryRecord history[kHelpHistoryCount] = {};
};

// Writes or reads the record field by field (nothing when hashing). A read
// refuses a ring index or fill outside 0..1024.
void ArchiveHelpRecord(GameArchive& ar, HelpSaveRecord& record);
// The record of a game without a help system: one at rest written, one read dropped.
void ArchiveSilentHelpState(GameArchive& ar);
