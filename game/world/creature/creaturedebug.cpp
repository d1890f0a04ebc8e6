// The developer's two views of a creature: the debug creature's page of the
// debug text overlay, and the mind's state written into the creature log,
// things named by their game-heap offsets so that two machines' dumps
// compare equal while their games agree.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/local/debuglog.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/town.h"
#include "game/world/things/livingreaction.h"
#include "game/world/townsearch.h"
#include "game/world/weather/climate.h"

namespace {

constexpr int32_t kCreatureDebugPage = 2;
constexpr uint16_t kInHandInteract = 0x0010;

const char* TrueFalse(bool v) { return v ? "true" : "false"; }

void Print(const char* line) { CurrentGame().Front().PrintOnDebugPage(kCreatureDebugPage, line); }

// snprintf cuts text beyond 511 characters and still terminates it, so a long name shortens the
// line and does not overrun the buffer. The arguments pass through C varargs, so callers hand over
// c_str() for strings and cast numbers to the type the format names.
template <typename... Args>
void Printf(const char* format, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  Print(line);
}

// The range test comes before the table lookup, so an action number outside the creature table
// prints as none and never indexes it.
const char* ActionName(int32_t action) {
  return IsCreatureAction(action) ? CreatureActionTableRow(action).name : "none";
}

// The town within this distance of the creature tells its attitude to it.
constexpr float kAttitudeTownDistance = 100.0f;

// Stand-in: the mind keeps no player-told flag (the desire display that sets it is not built). Replaced by: the
// mind's player-told flag.
bool PlayerHasBeenTold(const Creature& /*c*/) { return false; }

// The array order is the attitude's numbering: 0 gives the NEW line and 4 the RESPECT line. Any
// other number gives null, which the caller must test before printing.
const char* TownAttitudeLine(int32_t attitude) {
  static const char* const kLines[] = {"Town attitude: NEW Creature", "Town attitude: IGNORE Creature",
                                       "Town attitude: CURIOUS to Creature", "Town attitude: FEAR of Creature",
                                       "Town attitude: RESPECT Creature"};
  return attitude >= 0 && attitude < 5 ? kLines[attitude] : nullptr;
}

}  // namespace

// Returns unless this is the bound debug creature. Drawing is not purely a read: the lesson block
// lowers learning.displayCountdown, so an additional call in a turn shortens how long the lesson
// stays up.
void Creature::ShowDebugPage() {
  const Creatures* creatures = BoundCreatures();
  if (creatures == nullptr || creatures->DebugCreature() != this) return;
  // 1, 2.
  Print(" ");
  Print("Creature");
  Print(" ");
  Printf("IsShowingDevelopmentHelpScript: %s", TrueFalse(showingHelpScript != 0));
  // 3.
  if (ReactionRecord* reaction = GetReaction()) Printf("Reaction: %s", ReactionKindOf(reaction->ReactionKind()).name);
  // 4.
  if (auto* town = dynamic_cast<Town*>(GetNearestTown(position, kAttitudeTownDistance)))
    if (const char* line = TownAttitudeLine(town->GetAttitudeToCreature(this))) Print(line);
  // 5. The recent deeds, the newest first, each with its credit.
  const CreatureLessonArray& deeds = mind.learning.lessons;
  // Index 0 is treated as the deed in progress, and it alone reports completion, which is asked of
  // the agenda and not of the stored deed. An empty array prints no line.
  for (int32_t i = 0; i < deeds.GetCount(); ++i) {
    const CreatureContext* r = deeds.Get(i);
    const double credit = static_cast<double>(r->GetCreditWeight(CurrentGame().World().GameTurn()));
    if (i == 0)
      Printf("CURRENT ACTION: %s (WAS SEEN: %s, PRIORITY: %.2f SUFFICIENTLY COMPLETED: %s)", ActionName(r->action),
             TrueFalse(r->seen), credit, TrueFalse(CreatureAgenda(this).IsSufficientlyCompleted()));
    else
      Printf("PREVIOUS ACTION: %s (WAS SEEN: %s, PRIORITY: %.2f)", ActionName(r->action), TrueFalse(r->seen), credit);
  }
  // 6, 7. The training action is the deed a stroke or slap now would credit.
  Print(" ");
  // Filled by ChooseLessonToCredit and read only when the returned credit is above zero.
  CreatureContext training;
  const float trainingCredit = mind.learning.ChooseLessonToCredit(CurrentGame().World().GameTurn(), &training);
  if (trainingCredit > 0.0f)
    Printf("TRAINING ACTION: %s (PRIORITY: %.2f)", ActionName(training.action), static_cast<double>(trainingCredit));
  else
    Print("NO RECENT ACTION FOR TRAINING");
  // 8.
  if (PlayerHasBeenTold(*this)) Print("Player has been told");
  // 9, 10.
  Printf("Temperature at creature pos: %.2f", static_cast<double>(GClimate::GetTemperatureAt(body.position)));
  Printf("AttentionTimer: %d", static_cast<int>(attentionTimer));
  // 11.
  static const char* const kLeash[3] = {"Leash not controlling", "Leash pulling", "Leash clicked"};
  // A state outside 0 to 2 prints nothing, as with the hand state at the end; the test keeps the
  // small table from being indexed out of range.
  if (leashState >= 0 && leashState < 3) Print(kLeash[leashState]);
  // 12, 13.
  Print(IsAvailable() != 0 ? "Available for reaction" : "NOT Available for reaction");
  if (returning != 0) Print("Going back to confined area");
  // 14. The last lesson for two minutes (the countdown is the display's own).
  CreatureLearning& learning = mind.learning;
  // Counts calls, not time: a countdown of 3 shows the lesson on three calls and then rests at 0.
  // Calls that fail the debug creature test do not lower it.
  if (learning.displayCountdown > 0.0f) {
    learning.displayCountdown -= 1.0f;
    Print("Learning");
    if (learning.learnt != 0) {
      Printf("Lesson Origin: %s", learning.previousLesson.origin.c_str());
      Printf("Last Lesson: %s", learning.previousLesson.summary.c_str());
      // Bounded twice, by the lesson's own line count and by the array's size, so a count above
      // kLines cannot read past line[].
      for (int32_t i = 0; i < learning.previousLesson.lines && i < CreaturePreviousLesson::kLines; ++i)
        Print(learning.previousLesson.line[i].c_str());
    } else {
      Print("Invalid player feedback!!");
    }
  }
  // 15.
  if (GInterfaceStatus* holder = GetOwnerNetPlayer())
    Printf("Leash taut length: %.2f", static_cast<double>(CurrentGame().Leash().LeashSlack(holder) * 2.0f));
  // 16.
  static const char* const kHand[3] = {"Normal", "TurnToFaceCamera", "PlayLastDesireAnim"};
  if (handInteractState >= 0 && handInteractState < 3) Print(kHand[handInteractState]);
}

// The output is compared between machines, so the order, labels and number formats are part of its
// use: logging a value that differs by machine, such as a pointer, would make dumps differ while
// the games agree. Nothing is written while the creature log is inactive.
void Creature::WriteSyncDump() {
  if (!GameLogActive(GameLog::Creatures)) return;
  auto put = [](const char* format, auto... args) { GameLogPrintf(GameLog::Creatures, format, args...); };
  // 1, 2.
  put("%s", "----------------------------------------------\n");
  put("%s", "CreatureMental:\n");
  put("\t\tGameTurn %d\n", static_cast<int>(CurrentGame().World().GameTurn()));
  put("\t\tBeforeHandInteractState: %d\n", static_cast<int>(handInteractState));
  put("\t\tIsInHandInteract(): %d\n", (mapFlags & kInHandInteract) != 0 ? 1 : 0);
  put("\t\tIsProcessing: %d\n", static_cast<int>(actions.isProcessing));
  // The call yields a pointer; only whether it is null is logged, since an address could differ
  // between machines.
  put("\t\tIsPlayerLookingAtCreature: %d\n", IsPlayerLookingAtMe() != nullptr ? 1 : 0);
  // 3. Things by their heap offsets, never their addresses.
  const CreaturePlan& plan = mind.plan;
  put("\t\tDesireActedUpon %d\n", static_cast<int>(plan.desire));
  // A null thing leaves its line out altogether, so two dumps can differ in their number of lines
  // as well as in values.
  if (plan.desireObject != nullptr) put("\t\tActivityObject %d\n", static_cast<int>(HeapOffsetOf(plan.desireObject)));
  put("\t\tWhichAction %d\n", static_cast<int>(plan.action));
  if (plan.target != nullptr) put("\t\tActionObject %d\n", static_cast<int>(HeapOffsetOf(plan.target)));
  // 4.
  put("\t\tOverallPriority %.3f\n", static_cast<double>(plan.priorities[CreaturePlan::kPriorities - 2]));
  put("\t\tPriorityOfAction %.3f\n", static_cast<double>(plan.priorities[CreaturePlan::kPriorities - 1]));
  put("\t\tSubActionIndex %d\n", static_cast<int>(agenda.current));
  put("\t\tSubActionPart %d\n", static_cast<int>(agenda.part));
  put("\t\tActionFeedbackStage %d\n", static_cast<int>(agenda.finalIndex));
  // The index of the last sub-action: 4 entries give 3, and an empty agenda gives -1.
  put("\t\tActionCompletionStage %d\n", static_cast<int>(agenda.count - 1));
  // 5.
  put("\t\tAge %d\n", static_cast<int>(physique.age));
  put("\t\tStrength %.3f\n", static_cast<double>(physique.strength));
  put("\t\tFatness %.3f\n", static_cast<double>(physique.fatness));
  put("\t\tPreviousFatness %.3f\n", static_cast<double>(physique.displayedFatness));
  put("\t\tEnergy %.3f\n", static_cast<double>(physique.energy));
  put("\t\tAmountOfPoo %.3f\n", static_cast<double>(physique.poo));
  put("\t\tExhaustion %.3f\n", static_cast<double>(physique.exhaustion));
  put("\t\tIsAvoidingObject %d\n", static_cast<int>(physique.avoidingObject));
  // 6.
  put("\t\tNumSubActions %d\n", static_cast<int>(agenda.count));
  // The count above is logged as it stands, but the walk stops at kSlots, so an oversized count
  // shows in the log without a read past the slots.
  for (int32_t i = 0; i < agenda.count && i < CreatureSubActionAgenda::kSlots; ++i)
    put("\t\tSubaction %d\n", static_cast<int>(agenda.slots[i].kind));
  // 7. Stand-in: the mind keeps no activity-object or action-object lists: none is written. Replaced by: the
  // mind's object lists (CreatureMental).
  // 8.
  const CreatureDesires& d = mind.desires;
  // Every desire is written, activated or not. Two decimals hide small differences: 0.341 and
  // 0.344 both print as 0.34, so equal lines do not prove equal values.
  for (int32_t i = 0; i < kDesires; ++i) {
    put("\t\tDesire[%d].Value: %.2f\n", static_cast<int>(i), static_cast<double>(d.value[i]));
    put("\t\tDesire[%d].IncreaseTime: %.2f\n", static_cast<int>(i), static_cast<double>(d.increaseTime[i]));
    put("\t\tDesire[%d].Maximum: %.2f\n", static_cast<int>(i), static_cast<double>(d.maximum[i]));
  }
}
