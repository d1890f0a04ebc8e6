// Stand-in for the game's reaction records until the magic subsystem's
// reactions exist: a reaction is an event at a subject thing that the
// living things around it are told of once, when it is made; those that can
// react and are interested take it up through their kind's response
// (livingreaction.h) and leave it through Living::LeaveReaction. The things
// that raise reactions (a thrown thing flying, harm, fire nearby, spot
// visuals) reach it through their neighbours' default answers.
//
// Contract: main (game) thread, inside the turn. GAME STATE: the game's
// reaction list runs newest first; cells are told in the square spiral's
// order and each cell's livings in list order, alike on every machine.
// Reactions are made only while the list is open (the game state opens it
// for its lifetime; Create answers null otherwise); the list owns them and
// a removed reaction is deleted with the turn's deferred deletions. They are
// saved (type 38) as the game's global list 7, newest first, so that a
// loaded game goes on with the reactions, their participants and the
// livings' current reactions of the saved one.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/world/things/livingreaction.h"

class GameThingWithPos;
class GPlayer;
class Living;

class ReactionStandIn final : public GameThing, public ReactionRecord {
 public:
  static constexpr int32_t kSaveType = 38;
  // The save-game factory's form (the record fills it; the load lists it).
  ReactionStandIn() = default;
  // A reaction of a kind (0..40) at a subject for a player: listed, then the
  // living things around the subject are told. Null while the list is
  // closed, for another kind or without a subject.
  static ReactionStandIn* Create(GameThing* subject, int32_t kind, GPlayer* player);
  // The newest reaction at the subject (of the kind; any kind for -1).
  static ReactionStandIn* FindFor(GameThing* subject, int32_t kind = -1);
  // Removes the subject's reactions of the kind, or all of them; nothing
  // without any.
  static void RemoveFor(GameThing* subject, int32_t kind);
  static void RemoveAllFor(GameThing* subject);
  // Removes every reaction (the world's reset).
  static void RemoveAll();
  static void OpenList();
  // Removes every reaction and refuses new ones.
  static void CloseList();
  static int32_t Count();

  // Stops every participant (Living::EndReaction), leaves the list and is
  // deleted with the deferred deletions (at once when asked).
  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override { return player_; }
  const char* GetDebugName() override { return "Reaction:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The subject, the participants (last to first), a reserved word, the
  // kind, the linked thing (none), the first-taken-up turn, the active
  // word, the player (by number, -1 none) and the radius. A read refuses a
  // kind outside 0..40, a missing subject or participant and a player past
  // the eighth.
  void Archive(GameArchive& ar) override;
  // The game's list for the save (newest first) and a loaded reaction put
  // at its end (the list's order restored).
  static int32_t CollectList(GameThing** out, int32_t capacity);
  static void AppendLoaded(ReactionStandIn* reaction);

  int32_t ReactionKind() override { return kind_; }
  GameThing* ReactionObject() override;
  float NearDistance() override { return ReactionKindRowOf(kind_).nearDistance; }
  float Range() override { return ReactionKindRowOf(kind_).range; }
  int IsActive() override { return active_ != 0 && (flags & kThingRemoved) == 0 ? 1 : 0; }
  void AddParticipant(Living* living) override;
  void RemoveParticipant(Living* living) override;

  void SetActive(int32_t active) { active_ = active; }
  float GetRadius() const { return radius_; }
  // The turn the first living took it up (0: none yet).
  uint32_t FirstTakenUpTurn() const { return firstTakenUp_; }
  const std::vector<Living*>& Participants() const { return participants_; }

 private:
  ReactionStandIn(GameThingWithPos* subject, int32_t kind, GPlayer* player);
  // The living things in the cells around the subject, once.
  void Broadcast();
  void TellCell(const MapCoords& cell);
  // The living's interest: its own for the kind, raised by nearness within
  // the kind's radius, at most 255; 0 beyond the radius.
  int32_t InterestAt(Living* living, float distance);

  GameThingWithPos* subject_ = nullptr;
  int32_t kind_ = 0;
  GPlayer* player_ = nullptr;
  float radius_ = 0.0f;
  int32_t active_ = 1;
  uint32_t firstTakenUp_ = 0;
  // Head first: the newest participant at the front.
  std::vector<Living*> participants_;
};
