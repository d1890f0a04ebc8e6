// What the creature learns: for each desire a tree rating the things it may
// aim at and one rating the things it may act on, the lessons they are
// built from, the skills and magic it knows, and the record of each
// decision it takes so the player's feedback can be credited to it.
// Contract: main (game) thread; the mind owns its learning. GAME STATE:
// saved with the mind and in its file; every tree is rebuilt alike on every
// machine (its logarithms are the game's own, GameLog2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creatureattribute.h"

class Creature;
class GameArchive;
class GameThing;

// ---- the balance records' fields the learner reads (byte offsets) ----
namespace learningbalance {
// Per desire (CreatureDesireAttributeEntry): up to ten attribute kinds, ended
// early by 23.
inline constexpr uint32_t kAttributeKinds = 0;
inline constexpr int32_t kAttributeRowLength = 10;
// Per desire (CreatureInitialDesireInfo): its name, whether it learns from
// the player's feedback and when a deed is forgotten, whether its action
// lessons name the object rather than the target, and its three lesson
// texts (63 characters each).
inline constexpr uint32_t kDesireName = 0;
inline constexpr uint32_t kLearnsFromFeedback = 168;
inline constexpr uint32_t kLearnsWhenForgotten = 172;
inline constexpr uint32_t kLessonAboutObject = 176;
inline constexpr uint32_t kLessonText = 180;  // three texts of 64 bytes
inline constexpr uint32_t kLessonTextBytes = 64;
// Per action (CreatureActionInfo): its name, whether it can earn feedback,
// its feedback window in seconds, whether a stroke during it means eating
// what is held, and the experience that counts as full.
inline constexpr uint32_t kActionName = 0;
inline constexpr uint32_t kActionEarnsFeedback = 232;
inline constexpr uint32_t kActionFeedbackWindow = 236;
inline constexpr uint32_t kActionStrokeMeansEat = 240;
inline constexpr uint32_t kActionFullExperience = 244;
// Per creature kind (CreatureInfo): the smallest feedback that counts, the
// feedback of an indirect lesson, and the factor of magic practices needed.
inline constexpr uint32_t kKindMinimumFeedback = 348;
inline constexpr uint32_t kKindIndirectFeedback = 352;
inline constexpr uint32_t kKindPracticeFactor = 356;
// Per normal skill and magic type (CreatureActionKnownAboutEntry): the
// practice time in seconds (skills), the lowest development stage, whether
// the row is in use and the practices needed (magic).
inline constexpr uint32_t kKnownPracticeTime = 32;
inline constexpr uint32_t kKnownLowestStage = 36;
inline constexpr uint32_t kKnownInUse = 40;
inline constexpr uint32_t kKnownPracticesNeeded = 44;
// Per mimic kind (CreatureMimicInfo): its priority, whether only a deed of
// the owner's own hand on the leash counts, the first-look action, six
// candidate actions, the desire served, the repeats per stage and whether
// the third stage is played.
inline constexpr uint32_t kMimicPriority = 48;
inline constexpr uint32_t kMimicOwnLeash = 52;
inline constexpr uint32_t kMimicFirstLook = 56;
inline constexpr uint32_t kMimicCandidates = 60;
inline constexpr int32_t kMimicCandidateCount = 6;
inline constexpr uint32_t kMimicDesire = 84;
inline constexpr uint32_t kMimicRepeats = 88;
inline constexpr uint32_t kMimicThirdStage = 92;
}  // namespace learningbalance

// The 46 mimic kinds (46: none).
inline constexpr int32_t kMimicKinds = 46;
inline constexpr int32_t kMimicNone = 46;

// The copy of a deed of the owner the creature is making: the kind, the
// deed's magic type, its object (where it was and its mimic class), the
// stage 0..2 with its repeats and start turn; and what was mimicked last.
struct CreatureMimicState {
  int32_t mimicking = 0;
  int32_t busy = 0;
  int32_t kind = kMimicNone;
  int32_t magic = 0;
  GameThing* object = nullptr;
  MapCoords objectPosition;
  int32_t objectClass = 0;
  int32_t stage = 0;
  int32_t repeatsDone = 0;
  int32_t repeatsWanted = 0;
  int32_t stageTurn = 0;
  int32_t lastKind = kMimicNone;
  GameThing* lastObject = nullptr;
  GameThing* lastTarget = nullptr;
  int32_t lastMagic = 0;
  void Archive(GameArchive& ar);
};

// What a lesson teaches.
enum LearningKind : int32_t { kLearnDesire = 0, kLearnActivityObject = 1, kLearnObjectToActOn = 2, kLearnMethod = 3 };
// The lesson origin that writes no lesson line (the player did not teach it).
inline constexpr int32_t kLessonOriginIndirect = 2;

// What a lesson is about: its kind, the desire satisfied, the action (a row
// of the action table) and the object's description as it was then.
struct CreatureLearningContext {
  int32_t kind = kLearnObjectToActOn;
  int32_t desire = 0;
  int32_t action = 0;
  CreatureAttributeList description;
};

// One remembered lesson and its feedback (in [-1, 1] from strokes and slaps).
struct CreatureLearningEpisode {
  CreatureLearningContext context;
  float feedback = 0.0f;
};

// A node of a built tree. Nodes live in the tree's array; links are indices
// (-1: none).
struct CreatureLearningTreeNode {
  std::vector<int32_t> episodes;  // indices into the tree's episode list
  float entropy = 0.0f;
  int32_t parent = -1;
  int32_t branchKind = kAttributeNone;  // the parent's split kind (23: the root)
  int32_t branchValue = 0;
  bool open = true;
  std::vector<int32_t> openKinds;
  int32_t splitKind = kAttributeNone;
  std::vector<int32_t> children;  // in value order
  float gainRatio = 0.0f;
  int32_t leafGrade = -1;  // -1: an inner node
};

// One learned tree. Rate answers a feedback value in [-1, 1] for a thing's
// attributes (0 untaught); RatingToWeight turns it into the weight the
// action choice multiplies a score by (0.1 for a neutral rating).
class CreatureLearningTree {
 public:
  static constexpr int32_t kMaxEpisodes = 16;
  float Rate(const CreatureAttributeList& attributes) const;
  static float RatingToWeight(float rating);

  CreatureLearningTree() { ClearNodes(); }
  // The tree's learning kind (0 targets, 1 objects) and desire; untaught.
  void Init(int32_t kind, int32_t desire);
  int32_t Kind() const { return kind_; }
  int32_t Desire() const { return desire_; }
  // A new lesson: with 16 or more held, the one at the head (the most recent)
  // goes first; the new one goes to the head.
  void AddEpisode(const CreatureLearningEpisode& episode);
  // A lesson at the tail (the built-in one, and loading).
  void AppendEpisode(const CreatureLearningEpisode& episode);
  const std::vector<CreatureLearningEpisode>& Episodes() const { return episodes_; }
  // Builds the tree from the episodes and installs it.
  void Rebuild();
  // Back to a single untaught leaf (the episodes kept).
  void ClearNodes();
  const std::vector<CreatureLearningTreeNode>& Nodes() const { return nodes_; }
  // The node a description's walk ends at: a leaf, or the inner node whose
  // split kind the description lacks or whose value no child stands for.
  int32_t FindLeaf(const CreatureAttributeList& attributes) const;
  // The grade a node rates with: a leaf's own; an inner node's from its
  // episodes' mean feedback, else its nearest ancestor's with episodes, else 5.
  int32_t GradeOf(int32_t node) const;
  // The conditions leading to the node ("Type: Villager, Sex: Male  ");
  // "anything" for an unsplit tree.
  std::string DescribeLeaf(int32_t node) const;
  // The kind, desire and episodes; the tree is rebuilt after reading.
  void Archive(GameArchive& ar);
  // A tree built by hand in place of the learnt one: the root split on the
  // attribute kind, one leaf per value, the given value's grade 10 and every
  // other 0. False (nothing changed) for a kind without values or with more
  // than 256, or a value outside them. The next rebuild replaces it.
  bool InstallOpinion(int32_t attributeKind, int32_t value);
  // The hand-built split in place (false: the tree is the learnt one).
  bool Opinion(int32_t* attributeKind, int32_t* value) const;

 private:
  int32_t opinionKind_ = -1;
  int32_t opinionValue_ = 0;
  int32_t kind_ = 0;
  int32_t desire_ = 0;
  std::vector<CreatureLearningEpisode> episodes_;  // list order, head first
  std::vector<CreatureLearningTreeNode> nodes_;    // the installed tree, root first
};

// A thing a deed was about: the thing and its description then.
struct CreatureDeedObject {
  GameThing* thing = nullptr;
  CreatureAttributeList description;
  bool Present() const { return thing != nullptr; }
};

// One remembered deed: the plan the creature carried out (its desire's
// target, the object acted on and the second object, each described as it
// was), the desire source behind it and what happened to it.
struct CreatureContext {
  bool hasPlan = false;
  int32_t desire = 40;
  int32_t action = 0;
  float priorities[5] = {};
  float priority = 0.0f;
  CreatureDeedObject target;
  CreatureDeedObject object;
  CreatureDeedObject extra;
  int32_t source = 61;
  CreatureAttributeList surroundings;
  bool seen = false;
  bool finished = false;
  bool indirect = false;
  bool used = false;
  int32_t seenTurn = 0;
  int32_t state = 0;
  int32_t words[5] = {};
  // The credit a stroke or slap at the turn gives the deed (0..1).
  float GetCreditWeight(int32_t turn) const;
  // Whether the plan was valid when recorded.
  bool planValid = false;
};

// The five most recent deeds, as a ring.
class CreatureLessonArray {
 public:
  static constexpr int32_t kSize = 5;
  int32_t GetCount() const { return count_; }
  // The i-th most recent record (0 the newest); null past the count.
  CreatureContext* Get(int32_t i);
  const CreatureContext* Get(int32_t i) const;
  // Adds a deed; while the newest has not finished it is replaced in place.
  // Answers the record pushed out (copied to *forgotten) when one was.
  bool Add(const CreatureContext& record, CreatureContext* forgotten);
  void Clear() { *this = CreatureLessonArray{}; }

 private:
  CreatureContext slots_[kSize];
  int32_t next_ = 0;
  int32_t count_ = 0;
};

// The skills (list 0, 0..5) and magic types (list 1, 0..41) the creature knows.
class CreatureActionsKnownAbout {
 public:
  static constexpr int32_t kSkills = 6;
  static constexpr int32_t kMagicTypes = 42;
  bool IsKnown(int32_t list, int32_t index) const;
  int32_t Count(int32_t list) const;
  // Adds the entry unless known; true when it was new. (The creature's
  // advice is the learner's.)
  bool Add(int32_t list, int32_t index);
  void Remove(int32_t list, int32_t index);
  const std::vector<int32_t>& List(int32_t list) const { return lists_[list == 0 ? 0 : 1]; }
  void Archive(GameArchive& ar);

 private:
  std::vector<int32_t> lists_[2];
};

// The creature's information display of its last lesson.
struct CreaturePreviousLesson {
  static constexpr int32_t kLines = 16;
  int32_t lines = 0;
  std::string origin;
  std::string summary;
  std::string line[kLines];
};

class CreatureLearning {
 public:
  static constexpr int32_t kDesires = 40;
  static constexpr int32_t kActions = 328;
  static constexpr int32_t kObjectClasses = 45;
  CreatureLearning();
  // Learning kind 0: the target-choice tree of a desire; 1: its
  // object-choice tree.
  CreatureLearningTree& TargetTree(int32_t desire) { return trees_[desire]; }
  CreatureLearningTree& ObjectTree(int32_t desire) { return trees_[kDesires + desire]; }
  const CreatureLearningTree& TargetTree(int32_t desire) const { return trees_[desire]; }
  const CreatureLearningTree& ObjectTree(int32_t desire) const { return trees_[kDesires + desire]; }
  void Archive(GameArchive& ar);

  // Tree entry 0..79 (d: targets of d, 40 + d: objects of d).
  CreatureLearningTree& Tree(int32_t entry) { return trees_[entry]; }
  // Every tree's nodes deleted (the episodes kept).
  void ClearTrees();

  // ---- deeds and the player's feedback (creaturelearningfeedback.cpp) ----
  // The creature's current plan recorded as a deed (not when its desire has
  // no source below 61).
  void RecordDecision(Creature& c, int32_t source, int32_t indirect);
  void MarkNewestSeen(int32_t turn);
  // The deeds' things that left the game are dropped (each turn, before the
  // mind reads them).
  void ForgetRemovedThings();
  // The completed action: the newest deed finished, its turn and experience.
  void OnActionCompleted(int32_t action, int32_t turn);
  // The best score of a recent deed at the turn (0 when none), a copy of it
  // and its place in the memory (0 the newest).
  float ChooseLessonToCredit(int32_t turn, CreatureContext* out, int32_t* at = nullptr) const;
  // The whole reaction to one stroke (amount > 0) or slap (< 0).
  void ReceivePlayerFeedback(Creature& c, float amount);
  void UpdateFeedbackMood(Creature& c, float amount);
  // One learning kind from a deed with the feedback; 1 when the target or
  // object tree now tells objects apart. The counter is the lesson line.
  int32_t Learn(Creature& c, CreatureContext& record, float feedback, int32_t kind, int32_t* counter, int32_t origin);
  void LearnFromLesson(Creature& c, CreatureContext& record, float feedback, int32_t origin, int32_t* counter);
  void OnLessonForgotten(Creature& c, CreatureContext& record);
  void LearnIndirectly(Creature& c, CreatureContext& record);
  // The creature deals with the object while its owner's leash is in mode 1
  // (teaching desire 2 for it and against desire 1, or 16 for a creature) or
  // mode 3 (the other way round).
  void LearnFromLeash(Creature& c, GameThing* object);
  void WriteLessonMessage(const Creature& c, const CreatureContext& record, int32_t line, const CreatureLearningTree* tree,
                          int32_t leaf, int32_t origin);
  // The built-in lesson of a new creature (acting on an enemy villager is
  // good, for desire 4's objects), unless that tree already holds lessons.
  void GiveInitialLesson();

  // ---- what the creature knows (creaturelearningknown.cpp) ----
  // 1 when the practice taught the skill (list 0) or completed the magic type.
  int32_t PractiseAction(Creature& c, int32_t list, int32_t index);
  // The known list's entry made (with the creature's advice when asked).
  void LearnKnown(Creature& c, int32_t list, int32_t index, bool advise);
  void SetKnown(Creature& c, int32_t list, int32_t index, bool on);
  float GetUnknownFraction(int32_t type) const;
  int32_t CountUnknownSkills() const;
  bool FindUnknownSkill(int32_t* list, int32_t* index) const;
  // Class 1, 2, or any other value for any class.
  bool FindUnknownMagic(int32_t effectClass, int32_t* list, int32_t* index) const;
  float GetActionExperience(int32_t action) const;

  // ---- mimicry (creaturelearningmimic.cpp) ----
  // A deed of the kind by the creature's owner on the object (magic type m,
  // 0 none); the creature starts copying it when it can notice it.
  void NoticeAction(Creature& c, GameThing* doer, int32_t kind, GameThing* object, int32_t magic);
  void StartMimic(Creature& c, int32_t kind, GameThing* object, int32_t magic);
  // The state's own start (also the action that mimics the player).
  void StartMimicState(int32_t kind, GameThing* object, int32_t magic);
  void StopMimic() { mimic.mimicking = 0; }
  // One step of the copy, from the decision step while mimicking.
  void MimicStep(Creature& c);
  CreatureMimicState mimic;

  // ---- the learner's state ----
  CreatureLessonArray lessons;
  CreaturePreviousLesson previousLesson;
  CreatureActionsKnownAbout known;
  float fight = 0.0f;
  int32_t skillPractices[CreatureActionsKnownAbout::kSkills] = {};
  int32_t skillFirstPractice[CreatureActionsKnownAbout::kSkills] = {};
  int32_t magicPractices[CreatureActionsKnownAbout::kMagicTypes] = {};
  int32_t magicLastPractice[CreatureActionsKnownAbout::kMagicTypes] = {};
  int32_t lastCompleted[kActions] = {};
  uint32_t examined[kObjectClasses] = {};
  uint32_t eaten[kObjectClasses] = {};
  uint32_t spatOut[kObjectClasses] = {};
  float lastFeedback = 0.0f;
  int32_t learnt = 0;
  float displayCountdown = 0.0f;
  float desireValue[kDesires] = {};
  int32_t desireTurn[kDesires] = {};
  int32_t messageKind = 0;
  int32_t chooserIndex = 0;
  uint32_t experience[kActions] = {};
  int32_t lastRegardChange = 0;
  // Practice counts only while set (cleared while frozen or while the
  // owner's lesson chooser is open).
  int32_t canPractise = 1;
  // The smoothed feedback of the last strokes and slaps, and the running
  // feedback level of the mood with the player and its last feedback.
  float smoothedFeedback = 0.0f;
  float moodFeedbackLevel = 0.0f;
  float moodLastFeedback = 0.0f;
  int32_t moodLastFeedbackTurn = 0;
  // The mind was told to repeat the rewarded deed / the creature does what
  // the player told it.
  int32_t doingAsTold = 0;

 private:
  CreatureLearningTree trees_[2 * kDesires];
};

// A desire's name in the balance records ("" for one out of range).
std::string CreatureDesireName(int32_t desire);

// What the owner's lesson chooser shows of a deed (creaturelessonchoice.cpp):
// its lesson buttons' labels, each a "Reward" for a feedback value of 0 or
// more, else a "Punish", in order: the desire; the desire on the target's
// type (with a target); choosing the object's type (an object other than
// the creature itself); the action as the desire's method. Then the deed's
// label (desire, target, action, object, extra object).
struct CreatureLessonChoice {
  std::vector<std::string> buttons;
  std::string label;
};
CreatureLessonChoice CreatureLessonChoiceTexts(const Creature& c, const CreatureContext& deed, float feedback);

// Whether the creature knows the normal skill (6: none, always known).
bool CreatureKnowsSkill(const Creature& c, int32_t skill);
// The decision of the plan that just started, recorded for learning: its
// desire's dominant source, whether it was started indirectly.
void CreatureRecordDecision(Creature& c, int32_t source, int32_t indirect);
// A thing's description as the creature sees it: its type's attributes read
// for the creature's player (an empty list for none).
CreatureAttributeList CreatureDescribeThing(const Creature& c, GameThing* thing);
// A deed record of a plan (its things described as they are now).
struct CreaturePlan;
CreatureContext CreatureDeedRecord(const Creature& c, const CreaturePlan& plan, int32_t source, bool indirect);
// The mimic kind of a spell of magic type m the caster cast at the object.
int32_t CreatureMimicKindOfSpell(GameThing* object, int32_t magic, int32_t caster);
// A player's deed reported to that player's creature (none: nothing).
void CreatureMimicNoticeAction(int32_t player, GameThing* doer, int32_t kind, GameThing* object, int32_t magic);
