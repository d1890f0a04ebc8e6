// A computer-controlled god's hand: `PlayerActionState` plays a queue of hand
// actions (rows of the hand-action table) one step a game turn, moving a
// virtual hand, feeding it into the player's active interface status and
// calling the interface's command handlers directly (it sends no commands).
// What the actions ask of creatures, spells, totems, worship icons, resource
// piles and gestures comes from those providers in the game's context; their
// stand-ins answer until the subsystems land (docs/ARCHITECTURE.md).
// Contract: main (game) thread. GAME STATE: run from the computer player's
// turn alike on every machine; the only random draws are the synchronised
// game generator's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GameArchive;
class GameThing;
class GInterfaceStatus;
class GPlayer;
class Object;

inline constexpr int32_t kHandActionCount = 37;
inline constexpr int32_t kHandActionNone = 37;  // the approach of a row that needs none
inline constexpr int32_t kActionTextSize = 256;
inline constexpr int32_t kArgumentTextSize = 64;

// Handler results.
inline constexpr int kActionDone = 0;
inline constexpr int kActionAbort = 1;
inline constexpr int kActionNotYet = 2;

enum HandActionArgumentKind : int32_t {
  kArgObject = 0,
  kArgPosition = 1,
  kArgText = 2,
  kArgWhole = 3,
  kArgPlayer = 4,
  kArgNumber = 5,
};

struct PlayerSubActionArgument {
  int32_t kind = kArgObject;
  GameThing* object = nullptr;
  char text[kArgumentTextSize] = {};
  int32_t whole = 0;
  GPlayer* player = nullptr;
  float number = 0.0f;
  TW3DVector position{};

  static PlayerSubActionArgument Of(GameThing* thing);
  static PlayerSubActionArgument At(const TW3DVector& point);
  static PlayerSubActionArgument Text(const char* value);
  static PlayerSubActionArgument Whole(int32_t value);
  static PlayerSubActionArgument Player(GPlayer* value);
  static PlayerSubActionArgument Number(float value);
  // The debug text form into `out` (always terminated).
  void Describe(char* out, int32_t capacity) const;
};
using HandActionArguments = std::vector<PlayerSubActionArgument>;

// An argument list of up to four arguments: each one given (not null) is
// copied in order, so the computer player can leave out optional ones.
HandActionArguments MakeArgumentList(const PlayerSubActionArgument* first = nullptr,
                                     const PlayerSubActionArgument* second = nullptr,
                                     const PlayerSubActionArgument* third = nullptr,
                                     const PlayerSubActionArgument* fourth = nullptr);

struct PlayerSubAction {
  int32_t action = 0;
  HandActionArguments arguments;
};

class PlayerActionState;
using HandActionHandler = int (PlayerActionState::*)(HandActionArguments& arguments);
using HandActionEstimate = float (PlayerActionState::*)(HandActionArguments& arguments);

struct HandActionRow {
  char name[64];
  HandActionHandler start;
  HandActionHandler run;
  HandActionHandler finish;
  HandActionEstimate estimate;
  int32_t approach;
};

// The 37 rows in action order; null outside 0..36.
const HandActionRow* HandActionTableRow(int32_t action);

class PlayerActionState {
 public:
  PlayerActionState(int32_t playerNumber, float speed);
  // The load form: the queue and texts cleared, and nothing else touched;
  // the new state's reset would let go of what the player's hand holds in
  // the game being read, so the loaded game would not be the saved one.
  struct ForLoad {};
  PlayerActionState(int32_t playerNumber, float speed, ForLoad);

  // Appends a sub-action of the row with the arguments; false for a row
  // outside the table.
  bool AddSubAction(int32_t action, HandActionArguments arguments);
  bool HasCurrentAction() const { return !queue_.empty(); }
  // Once a turn: 0 when an action aborted, else 1.
  int RunStep();
  // False (and the queue reset) when an object argument is gone.
  bool Validate();
  void EstimateDuration(int32_t gameTurn);
  void ClearActions();
  void Reset();
  void DropHeld();
  int SetContextText(int flag, const char* text);
  // "Name(arg, arg)"; the text lives until the next call.
  const char* DescribeSubAction(const PlayerSubAction& action);

  const std::vector<PlayerSubAction>& Queue() const { return queue_; }
  int32_t Phase() const { return phase_; }
  int32_t Countdown() const { return countdown_; }
  float Duration() const { return duration_; }
  const char* FailureText() const { return failure_; }
  // The text a failing computer player's check leaves (cut to fit).
  void SetFailureText(const char* text);
  const char* ContextText() const { return context_; }
  const TW3DVector& Hand() const { return hand_; }
  void SetHand(const TW3DVector& hand) { hand_ = hand; }
  const TW3DVector& Target() const { return target_; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  MapCoords Position() const { return position_; }
  // The queue with its arguments and the hand's own state, in the computer
  // player's saved record; a read refuses a row outside the table, an
  // argument of an unknown kind and a player number outside 0..7.
  void Archive(GameArchive& ar);

  // ---- the table's handlers ----
  int TargetObject(HandActionArguments& a);
  int TargetPosition(HandActionArguments& a);
  int TargetCreatureHead(HandActionArguments& a);
  int PickUp(HandActionArguments& a);
  int StraightMove(HandActionArguments& a);
  int StraightMoveInInfluence(HandActionArguments& a);
  int StraightMove3D(HandActionArguments& a);
  int SteppedMove(HandActionArguments& a);
  int FollowCreatureHead(HandActionArguments& a);
  int NearMovePosition(HandActionArguments& a);
  int NearMoveObject(HandActionArguments& a);
  int Throw(HandActionArguments& a);
  int GiveToCreature(HandActionArguments& a);
  int Drop(HandActionArguments& a);
  int SayText(HandActionArguments& a);
  int CountDown(HandActionArguments& a);
  int SetLeash(HandActionArguments& a);
  int FreeLeash(HandActionArguments& a);
  int AttachLeash(HandActionArguments& a);
  int FollowLeashed(HandActionArguments& a);
  int Slap(HandActionArguments& a);
  int Stroke(HandActionArguments& a);
  int FollowAndCountDown(HandActionArguments& a);
  int PrepareSpellForObject(HandActionArguments& a);
  int CastAtObject(HandActionArguments& a);
  int FollowSpellTarget(HandActionArguments& a);
  int PrepareSpell(HandActionArguments& a);
  int CastAtPosition(HandActionArguments& a);
  int CastShield(HandActionArguments& a);
  int CloseDownSpell(HandActionArguments& a);
  int RaiseTotem(HandActionArguments& a);
  int LowerTotem(HandActionArguments& a);
  int StartGesture(HandActionArguments& a);
  int TraceGesture(HandActionArguments& a);
  int CastGesture(HandActionArguments& a);
  int StartWait(HandActionArguments& a);
  int ApplyToObject(HandActionArguments& a);
  int ForceAction(HandActionArguments& a);
  int FollowForced(HandActionArguments& a);
  int ForceDesire(HandActionArguments& a);
  int Done(HandActionArguments& a);
  int ClearCounter(HandActionArguments& a);
  int WaitNearPosition(HandActionArguments& a);
  int WaitForSpells(HandActionArguments& a);
  int TakeFood(HandActionArguments& a);
  int TakeWood(HandActionArguments& a);
  int SetJourneySpeed(HandActionArguments& a);
  int CheckIcon(HandActionArguments& a);
  int StartCharging(HandActionArguments& a);
  int WaitCharged(HandActionArguments& a);
  int SetHandGround(HandActionArguments& a);
  int SetHandExact(HandActionArguments& a);

  float EstimateShort(HandActionArguments& a);
  float EstimateToPosition(HandActionArguments& a);
  float EstimateToObject(HandActionArguments& a);
  float EstimateNearPosition(HandActionArguments& a);
  float EstimateNearObject(HandActionArguments& a);
  float EstimateGesture(HandActionArguments& a);
  float EstimateWait(HandActionArguments& a);

 private:
  GPlayer* Player() const;
  GInterfaceStatus* Status() const;
  void AdvancePhase();
  int Abort(const char* text);
  void FollowGround();
  float Step() const;
  int StraightMoveTo(bool threeD);
  int SteppedMoveTo(bool creatureHead, float headHeight);
  int NearMove(float cap);
  void MoveHandTowardsObject(Object* object);
  void ThrowArc(const TW3DVector& to);
  void ApplyAtHand();
  int TakeResource(HandActionArguments& a, int32_t resource, const char* failure);
  static int32_t SecondsToTurns(float seconds);

  std::vector<PlayerSubAction> queue_;
  int32_t fresh_ = 1;
  int32_t approaching_ = 0;
  int32_t phase_ = 0;
  int32_t startTurn_ = 0;
  float duration_ = 0.0f;
  int32_t countdown_ = 0;
  int32_t playerNumber_ = 0;
  MapCoords position_;
  TW3DVector hand_{};
  TW3DVector target_{};
  float speed_ = 0.0f;
  GameThing* spellTarget_ = nullptr;
  float gestureProgress_ = 0.0f;
  int32_t gesture_ = 0;
  TW3DVector savedHand_{};
  char failure_[kActionTextSize] = {};
  char context_[kActionTextSize] = {};
  char description_[512] = {};
};
