/*
 * Moves a help record between memory and a saved game, in one fixed field order that serves both
 * writing and reading. ArchiveHelpRecord walks the record, CountedArray handles its arrays, and
 * the history ring comes last, after its index and fill have been checked. HelpSystem::Archive
 * goes through the silent form, which writes a record at rest and drops what it reads. The order
 * of the calls is the file layout, so moving one breaks existing saves.
 */
#include "game/core/kernel/helprecord.h"

#include <memory>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/systems/help.h"

namespace {

// A counted array: the count, then its values; a count above the array is
// read to the array's end and the rest passed over.
template <class T, int32_t N>
void CountedArray(GameArchive& ar, T (&values)[N], const char* what) {
  int32_t n = N;
  ar.Count(n, ar.EntryLimit(sizeof(T)), what);
  // With N = 6 and a stored count of 8, entries 0 to 5 are kept and two are dropped. A shorter
  // count leaves the remaining values as they were.
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    if (i < N) {
      ar.Field(values[i]);
    } else {
      // The surplus value must still be read, or the next field would start in the middle of this
      // array.
      T dropped{};
      ar.Field(dropped);
    }
  }
}

void Ids(GameArchive& ar, int32_t (&ids)[kHelpShownIds], const char* what) { CountedArray(ar, ids, what); }

}  // namespace

void ArchiveHelpRecord(GameArchive& ar, HelpSaveRecord& r) {
  // Leaving before the first field keeps this machine's help state out of the hash.
  if (ar.Hashing()) return;
  CountedArray(ar, r.ruleFlags, "the help rule flags");
  CountedArray(ar, r.eventTimes, "the help event times");
  CountedArray(ar, r.groupTimes, "the help group times");
  CountedArray(ar, r.eventCounts, "the help event counts");
  ar.Field(r.lastEvent);
  ar.Field(r.lastEventTurn);
  // The candidate, the labelled object and a third slot: a loaded game has
  // no candidate and no label.
  ar.UnusedThing();
  ar.UnusedThing();
  ar.UnusedThing();
  ar.Field(r.candidateWord);
  ar.Field(r.candidateDistance);
  ar.UnusedThing();  // the last explained held object
  ar.Field(r.candidateLock);
  ar.Field(r.waitForClick);
  ar.Field(r.cannotClickAway);
  Ids(ar, r.shownIds, "the shown help texts");
  ar.Field(r.suspendedOwner);
  Ids(ar, r.suspendedIds, "the suspended help texts");
  ar.Field(r.suspendedWait);
  ar.Field(r.suspendedNoClick);
  ar.Field(r.suspended);
  ar.Field(r.candidateWord);
  ar.Field(r.dialogueOwner);
  ar.Field(r.dialogueWord);
  ar.Field(r.dialogueWord16);
  ar.Field(r.startTurn);
  ar.Field(r.startClock);
  ar.Field(r.endTurn);
  ar.Field(r.endClock);
  ar.Field(r.swallowNextClick);
  ar.Field(r.widescreenOn);
  ar.Field(r.widescreenOwner);
  ar.Field(r.widescreenTimer);
  ar.Field(r.helpLevel);
  ar.Field(r.textDraw);
  ar.Field(r.creatureHelp);
  ar.Field(r.toolTipLevel);
  ar.Field(r.forceFeedbackLevel);
  ar.Field(r.didYouKnow);
  ar.Field(r.labelledTextId);
  ar.Field(r.historyWrite);
  ar.Field(r.historyFill);
  // The fill may equal 1024 (a full ring), but the write index must name a slot, so it stops at
  // 1023.
  if (ar.Reading() && ar.Ok() &&
      (r.historyWrite < 0 || r.historyWrite >= kHelpHistoryCount || r.historyFill < 0 ||
       r.historyFill > kHelpHistoryCount)) {
    ar.Fail("the help history's index or fill lies outside 0..1024");
    return;
  }
  int32_t n = kHelpHistoryCount;
  // 16 bytes are the four 32-bit fields of one history entry.
  ar.Count(n, ar.EntryLimit(16), "the help history");
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    HelpHistoryRecord dropped;
    HelpHistoryRecord& h = i < kHelpHistoryCount ? r.history[i] : dropped;
    ar.Field(h.textId);
    ar.Field(h.argument1);
    ar.Field(h.argument2);
    ar.Field(h.speakerKind);
  }
}

void ArchiveSilentHelpState(GameArchive& ar) {
  if (ar.Hashing()) return;
  // A fresh record supplies the resting values to write. It lives on the heap because its history
  // alone takes 16 KB.
  auto rest = std::make_unique<HelpSaveRecord>();
  ArchiveHelpRecord(ar, *rest);
}

void HelpSystem::Archive(GameArchive& ar) { ArchiveSilentHelpState(ar); }
