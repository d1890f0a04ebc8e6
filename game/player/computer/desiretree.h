// The computer player's desire tree: 130 fixed records (`CPDesireNodeInfo`:
// the root and four levels of named desires, each with its rating and action
// handler, weight, success multiplier, recovery rate, period and children)
// and one run-time copy of the tree per computer player (`CPDesireNode`),
// evaluated from the world, combined upwards with weights and multipliers,
// and carried out through the best leaf's action (or its nearest ancestor's).
// Contract: main (game) thread. GAME STATE: the records never change; a
// tree's weights and multipliers are saved with its computer player, its
// targets, values and best leaves are rebuilt by the next evaluation.
#pragma once

#include <cstdint>

#include "game/player/playeractions.h"

class GameArchive;
class GameThing;
class GComputerPlayer;
class CPDesireNode;

using CPRatingHandler = float (GComputerPlayer::*)(CPDesireNode& node);
using CPActionHandler = int (GComputerPlayer::*)(CPDesireNode& node);

inline constexpr int32_t kDesireChildSlots = 8;
inline constexpr int32_t kDesireLevels = 4;

struct CPDesireNodeInfo {
  // "Name: number " (the root's "Master Decision Tree" has no number).
  const char* name;
  CPRatingHandler rating;
  CPActionHandler action;
  float weight;
  float successMultiplier;
  float recoveryRate;
  // Turns; read on level-1 records only, 0 every turn.
  uint32_t period;
  // Indexes into the next level's records; the used ones first, -1 after.
  int32_t children[kDesireChildSlots];

  int32_t GetChildCount() const;
};

// The root's record and the records of levels 1..4 (null and 0 outside).
const CPDesireNodeInfo& DesireRootInfo();
const CPDesireNodeInfo* DesireLevelInfo(int32_t level, int32_t* count);

class CPDesireNode {
 public:
  CPDesireNode(const CPDesireNodeInfo* info, CPDesireNode* parent);
  ~CPDesireNode();
  CPDesireNode(const CPDesireNode&) = delete;
  CPDesireNode& operator=(const CPDesireNode&) = delete;

  // The whole run-time tree; the caller owns the root.
  static CPDesireNode* BuildRoot();
  void DeleteChildren();

  // ---- evaluation and choice (the turn is the game's) ----
  float Evaluate(GComputerPlayer& player);
  void ScoreChildren(GComputerPlayer& player);
  float EvaluateRoot(GComputerPlayer& player) { return Evaluate(player); }
  float FindBestChild(GComputerPlayer& player);
  float EvaluateIfDue(GComputerPlayer& player);
  int Execute(GComputerPlayer& player);
  int ExecuteBestLeaf(GComputerPlayer& player);
  int PerformAt(GComputerPlayer& player);
  int DoAction(GComputerPlayer& player);

  // ---- targets ----
  GameThing* GetTarget() const;
  GameThing* GetParentTarget() const { return parent_ != nullptr ? parent_->GetTarget() : nullptr; }
  GameThing* GetChosenTarget() const;
  CPDesireNode* GetOtherBestLeaf() const { return bestLeaf_ == this ? nullptr : bestLeaf_; }

  // ---- naming and script control ----
  // The n-th node (depth first, node before children) whose name up to its
  // last colon is the start of `name`; null when none.
  CPDesireNode* FindByName(const char* name, int32_t n);
  int PerformWithObjects(GComputerPlayer& player, GameThing* first, GameThing* second, float value);
  int PerformAtPosition(GComputerPlayer& player, GameThing* first, const TW3DVector& position, float value);
  // Every node's multiplier and weight, depth first.
  void ArchiveValues(GameArchive& ar);
  // Every node, depth first (the tree's size for a caller's check).
  int32_t CountNodes() const;

  const CPDesireNodeInfo* GetInfo() const { return info_; }
  CPDesireNode* Parent() const { return parent_; }
  CPDesireNode* FirstChild() const { return firstChild_; }
  CPDesireNode* NextSibling() const { return next_; }
  int32_t ChildCount() const { return childCount_; }
  CPDesireNode* BestLeaf() const { return bestLeaf_; }

  float multiplier = 1.0f;
  float weight = 0.0f;
  uint32_t lastEvaluationTurn = 0;
  uint32_t lastExecutionTurn = 0;
  PlayerSubActionArgument argument;
  GameThing* target = nullptr;
  float value = 0.0f;
  // The root alone: its value when the present choice was started.
  float currentChoiceValue = 0.0f;

  void SetBestLeaf(CPDesireNode* leaf) { bestLeaf_ = leaf; }
  // Appends a child (made for this node: it owns it from now).
  void AddChild(CPDesireNode* child);

 private:
  void RecoverMultiplier(uint32_t turn);
  CPDesireNode* FindByNameFrom(const char* name, int32_t* remaining);

  const CPDesireNodeInfo* info_;
  CPDesireNode* parent_;
  CPDesireNode* firstChild_ = nullptr;
  CPDesireNode* lastChild_ = nullptr;
  CPDesireNode* next_ = nullptr;
  int32_t childCount_ = 0;
  CPDesireNode* bestLeaf_ = nullptr;
};

// The game turn the tree reads (the game's data turn).
uint32_t DesireTreeTurn();
