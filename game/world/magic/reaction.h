// Reactions: an event at a subject thing (a ball made, a dead tree, a spell
// cast, the hand picking something up, a fight, a death) that the living
// things around it are told of once, when it is made. Those that can react
// and are interested take it up through their kind's response
// (livingreaction.h), answer it at once, or switch to it from a duller one;
// they leave it through Living::LeaveReaction. A reaction stays until its
// poster or its subject's removal ends it (Stop, RemoveFor, RemoveAllFor).
// Every living keeps a memory of at most three kinds with the turn it last
// took each up (RememberReaction, NoteReaction).
//
// Contract: main (game) thread, inside the turn. GAME STATE: the game's
// reaction list runs newest first; cells are told in the square spiral's
// order and each cell's livings in list order, alike on every machine.
// Reactions are made only while the list is open (the game state opens it
// for its lifetime; Create answers null otherwise); the list owns them and
// a removed reaction is deleted with the turn's deferred deletions. They are
// saved (type 38) as the game's global list 7, newest first, so that a
// loaded game goes on with the reactions, their participants and the
// livings' current reactions of the saved one. UpdateAll (the turn's step
// 14) only writes the debug lines (local display): reactions act when made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/world/things/livingreaction.h"

class GameThingWithPos;
class GPlayer;
class Living;

// Kinds the reactions' own rules name.
inline constexpr int32_t kReactionShield = 13;
inline constexpr int32_t kReactionHandPickUp = 16;
inline constexpr int32_t kReactionFood = 7;
inline constexpr int32_t kReactionWood = 12;
// A living's memory forgets a kind of another record after this many turns.
inline constexpr uint32_t kReactionMemoryPurgeTurns = 1800;
inline constexpr int32_t kReactionMemoryRecords = 3;

// One kind's fixed row: its name, whether a living reacting to a reaction
// of the kind may switch to another of the same kind, and whether villagers
// answer it at once instead of taking it up.
struct ReactionKind {
  const char* name;
  bool replaceSameKind;
  bool atOnce;
};
const ReactionKind& ReactionKindOf(int32_t kind);

class Reaction final : public GameThing, public ReactionRecord {
 public:
  static constexpr int32_t kSaveType = 38;
  // The save-game factory's form (the record fills it; the load lists it).
  Reaction() = default;
  ~Reaction() override;
  // A reaction of a kind (0..40) at a subject for a player: listed, then the
  // living things around the subject are told (over the subject's reaction
  // scale, a spell's strength or a tree's life, times the squared step of
  // the radius, cells of the spiral); a non-zero stampTurn sets
  // its first-taken-up turn to now. Null while the list is closed, for
  // another kind, without a subject or at a subject already going.
  static Reaction* Create(GameThing* subject, int32_t kind, GPlayer* player, int32_t stampTurn = 0);
  // The newest reaction at the subject (of the kind; any kind for -1).
  static Reaction* FindFor(GameThing* subject, int32_t kind = -1);
  // Stops the subject's reactions of the kind, or all of them; nothing
  // without any. Each reaction's successor is taken before it stops.
  static void RemoveFor(GameThing* subject, int32_t kind);
  static void RemoveAllFor(GameThing* subject);
  // Stops the subject's reactions of the kind that no living takes part in
  // (one a living reacts to stays until it is left): a subject that makes a
  // new reaction of a kind each time something happens clears its old ones
  // first, so they do not pile up while the subject lives.
  static void RemoveUnattendedFor(GameThing* subject, int32_t kind);
  // Sets the active word of every reaction of the subject (the hand letting
  // go), or clears it for those whose kind pauses while held (the hand
  // taking it).
  static void SetActiveFor(GameThing* subject, int32_t value);
  static void PauseWhileHeldFor(GameThing* subject);
  // Removes every reaction (the world's reset).
  static void RemoveAll();
  static void OpenList();
  // Removes every reaction and refuses new ones.
  static void CloseList();
  static int32_t Count();
  // The turn's reactions step: the debug lines (the list's count, night or
  // day) on the local display's debug text; nothing of game state.
  static void UpdateAll();
  static std::vector<std::string> DebugLines();

  // The living's interest in this reaction at a distance (world units),
  // 0..255: its own interest in the kind, raised by nearness within the
  // kind's radius; 0 beyond it or for a kind without a radius.
  int32_t GetInterest(Living* living, float distance, Reaction* other);
  // The kind's position hook: the subject's own position, or for a shield
  // the position its map answer gives.
  MapCoords GetPosition();
  // The priority for a viewing thing: for food and wood the viewer's town's
  // pull (1 without a town), else the kind's default.
  float GetPriority(GameThing* viewer);
  // The alignment hook: a villager answering at once credits the reaction's
  // player with the kind's alignment change.
  void ApplyAlignment(GameThing* viewer);
  // Ends the reaction: every reacting living stops, then it is removed
  // (deferred).
  void Stop();
  void SetSubject(GameThingWithPos* subject) { subject_ = subject; }
  // A thing removed with the reaction.
  void SetLinked(GameThing* linked) { linked_ = linked; }

  // Out of the list; a spell subject forgets it, a linked thing goes too.
  // Its livings are stopped first (a removal not through Stop).
  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override { return player_; }
  void SetPlayer(GPlayer* player) { player_ = player; }
  // The linked thing of a reaction is its player (a thing that is no
  // player leaves it with none).
  void SetLinkedThing(GameThing* thing) override { player_ = thing != nullptr ? thing->AsPlayer() : nullptr; }
  const char* GetDebugName() override { return "Reaction:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The subject, the participants (last to first), a reserved word, the
  // kind, the linked thing, the first-taken-up turn, the active word, the
  // player (by number, -1 none) and the radius. A read refuses a kind
  // outside 0..40, a missing subject or participant and a player past the
  // eighth.
  void Archive(GameArchive& ar) override;
  // The game's list for the save (newest first) and a loaded reaction put
  // at its end (the list's order restored).
  static int32_t CollectList(GameThing** out, int32_t capacity);
  static void AppendLoaded(Reaction* reaction);

  int32_t ReactionKind() override { return kind_; }
  GameThing* ReactionObject() override;
  float NearDistance() override { return ReactionKindRowOf(kind_).nearDistance; }
  float Range() override { return ReactionKindRowOf(kind_).range; }
  int IsActive() override { return active_ != 0 && (flags & kThingRemoved) == 0 && !ending_ ? 1 : 0; }
  void AddParticipant(Living* living) override;
  void RemoveParticipant(Living* living) override;

  void SetActive(int32_t active) { active_ = active; }
  int32_t GetActive() const { return active_; }
  float GetRadius() const { return radius_; }
  GameThingWithPos* Subject() const { return subject_; }
  // The turn the first living took it up (0: none yet).
  uint32_t FirstTakenUpTurn() const { return firstTakenUp_; }
  const std::vector<Living*>& Participants() const { return participants_; }
  // The cells its telling visited and told at its creation (the spiral's
  // walk; those off the map or beyond the radius are counted, not told).
  int32_t CellsWalked() const { return cellsWalked_; }
  int32_t CellsTold() const { return cellsTold_; }

 private:
  Reaction(GameThingWithPos* subject, int32_t kind, GPlayer* player);
  // The living things in n cells of the spiral around the position, once.
  void Broadcast(const MapCoords& start, int32_t n);
  void TellCell(const MapCoords& cell);
  // The living's own answer to a newer reaction while it reacts to this one.
  void OfferSwitch(Living* living, Reaction* current, float distance);

  GameThingWithPos* subject_ = nullptr;
  int32_t kind_ = 0;
  GPlayer* player_ = nullptr;
  GameThing* linked_ = nullptr;
  float radius_ = 0.0f;
  int32_t active_ = 1;
  bool ending_ = false;
  uint32_t firstTakenUp_ = 0;
  int32_t cellsWalked_ = 0;
  int32_t cellsTold_ = 0;
  // Head first: the newest participant at the front.
  std::vector<Living*> participants_;
};

// A living's reaction memory (its three {kind, turn} records, oldest
// first). Remember gives 1 and stamps the kind now when more than minTurns
// have passed since its record, or when it has none (the oldest of three
// then goes), else 0; other kinds' records older than 1800 turns are
// dropped as they are passed. Note stamps the kind now without a test.
namespace reactionmemory {
int Remember(Living* living, int32_t kind, int32_t minTurns);
void Note(Living* living, int32_t kind);
}  // namespace reactionmemory
