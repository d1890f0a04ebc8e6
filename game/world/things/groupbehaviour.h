// Group behaviours: a group activity (a village dance above all) that
// living things join. A time line of key frames holds actions addressed to
// numbered groups; every turn the key frame due is applied, each group moves
// its members over its formation, and the time line loops. A living joins the
// first group that wants it (fixed groups up to their capacity first, then
// groups sharing the joiners by percentage); its place in the group gives its
// spot in the formation. Time lines load from dance files.
// Contract: main (game) thread only. GAME STATE: groups, members and key
// frames are game-heap things kept in list order; the only random draw is
// the synchronized generator's. A group behaviour is saved with the game
// (its time line, groups, members and candidates; the slot records are not
// carried); the game's list of them is saved list 6 (Dance). The groups' own behaviour (formation shapes,
// per-turn steps, slot records) is a stand-in (DanceGroup below) until the
// dances and their groups exist.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/core/kernel/gamething.h"

class GameOSFile;
class Living;
class Object;
class GroupBehaviour;

inline constexpr int32_t kDanceFileVersion = 2;
inline constexpr int32_t kGroupSlots = 10;

// One action of a key frame: group indices (newest first), a code and 56
// bytes of data (read as int32 or float words).
class DanceKeyAction : public GameThing {
 public:
  const char* GetDebugName() override { return "DanceKeyAction:"; }
  int32_t GetSaveType() override { return 121; }
  void Archive(GameArchive& ar) override;
  int32_t Word(int32_t i) const;
  float Float(int32_t i) const;
  std::vector<int32_t> groups;
  int32_t code = 0;
  uint8_t data[56] = {};
};

class DanceKeyFrame : public GameThing {
 public:
  ~DanceKeyFrame() override;
  const char* GetDebugName() override { return "DanceKeyFrame:"; }
  int32_t GetSaveType() override { return 122; }
  void Archive(GameArchive& ar) override;
  float time = 0.0f;
  std::vector<DanceKeyAction*> actions;  // owned
  int32_t value = 0;
};

// Stand-in for the dances' group: the members and the values the group
// behaviour reads and writes, by role.
class DanceGroup : public GameThing {
 public:
  DanceGroup() = default;  // the save-game factory's form
  DanceGroup(GroupBehaviour* owner, int32_t groupIndex) : behaviour(owner), index(groupIndex) {}
  const char* GetDebugName() override { return "DanceGroup:"; }
  int32_t GetSaveType() override { return 123; }
  void Archive(GameArchive& ar) override;
  // The per-turn step: the interpolation rates run until their end turn.
  void Step(int32_t now);
  // The formation shape's point at an angle (256 to a turn), in half-cells.
  void ShapePoint(int32_t angle256, float* x, float* z) const;
  // The heading (2048ths) a member at a position takes in facing mode 7.
  int32_t FacingAngle(const MapCoords& at) const;
  // The object of the behaviour's entry the recorded value selects (mode 2).
  Object* EntryObject() const;

  GroupBehaviour* behaviour = nullptr;
  int32_t index = 0;
  int32_t shape = 0;
  float offsetX = 0.0f, offsetZ = 0.0f;
  float scale = 1.0f;
  int32_t angle = 0;
  float turnValue = 0.0f;
  float flag = 0.0f;
  float firstRate = 0.0f, turnRate = 0.0f, scaleRate = 0.0f, offsetRateX = 0.0f, offsetRateZ = 0.0f;
  int32_t interpolationKind = 0, interpolationValue = 0, interpolationEnd = 0;
  float interpolationTarget = 0.0f;
  int32_t fixedPlace = 0;
  int32_t placeCounter = 0;
  int32_t fixedGroup = 0;
  int32_t capacity = 0;
  int32_t share = 0;
  int32_t allowedMask = 3;
  int32_t kind = 0;
  DanceGroup* leader = nullptr;
  int32_t indexInLeader = 0;
  std::vector<int32_t> followers;
  std::vector<Living*> members;
  char name[32] = {};
};

// A slot record (groups 0..9), stand-in for the dances' own.
struct GroupSlot {
  int32_t first = 0, second = 0, place = -1;
  float third = 0.0f, fourth = 0.0f;
};

class GroupBehaviour : public GameThingWithPos {
 public:
  GroupBehaviour() = default;  // not on the game's list until JoinList
  ~GroupBehaviour() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // A new behaviour joins the head of the game's list; a loaded one its end
  // (the save game's order).
  void JoinList();
  void AppendLoaded();

  virtual void Update();
  virtual void ApplyAction(DanceGroup* group, int32_t code, const uint8_t* data, int32_t groupIndex);
  virtual void AddKeyAction(float at, const std::vector<int32_t>& groupIndices, int32_t code, const uint8_t* data);
  virtual void AddKeyActionForGroup(float at, int32_t groupIndex, int32_t code, const uint8_t* data);
  // 1 when the file was read whole (a missing or damaged file changes nothing).
  virtual int LoadDanceFile(const char* name);
  virtual float GetRotation() { return rotation; }
  // True for the dance editor's behaviour, whose members react to nothing
  // (no editor exists yet: every behaviour answers false).
  virtual bool IsDanceEditor() const { return false; }
  // Writes the time line in the dance file form (the editor's export).
  int SaveDanceFile(const char* name);

  int TryJoin(Living* living);
  void ReseatAll();
  void RebalanceShares();
  Living* FindOtherParticipant(Living* living);
  Living* LeadParticipant();
  MapCoords PlacePosition(const MapCoords& centre, DanceGroup* group, int32_t place);
  void ApplyKeyFrame(DanceKeyFrame* frame);
  DanceGroup* Group(int32_t i);  // made (with those before it) when missing
  bool IsDue(float at) const;
  // The turns after which the time line starts again.
  int32_t LoopTurns() const;
  void AddCandidate(Living* living) { candidates.push_back(living); }
  // A participant goes to its place (walks there; facing modes 2, 3, 7, 8, 9, 13, 14).
  int GoToPlace(Living* living, const MapCoords& centre, int32_t wanted, int32_t facing);

  float time = 0.0f;
  int32_t subclassValues[3] = {};
  std::vector<DanceKeyFrame*> keyFrames;  // ascending by time, owned
  int32_t groupCount = 0;
  int32_t value = 30;
  int32_t furtherValue = 0;
  GroupSlot* slots[kGroupSlots] = {};
  int32_t lengthMinutes = 5;
  std::vector<DanceGroup*> groups;  // index order, owned
  std::vector<DanceGroup*> fixedGroups;
  std::vector<DanceGroup*> sharedGroups;
  int32_t participants = 0;
  uint8_t shareCounter = 0;
  int32_t sharePeriod = 100;
  float rateFactor = 1.0f;
  float secondFactor = 1.0f;
  std::vector<Living*> candidates;
  float rotation = 0.0f;
  // Stand-in for the dance's path records: objects by key (facing mode 2's
  // entries); not saved.
  std::map<int32_t, Object*> entries;
  GameThing* cameraTarget = nullptr;
  int32_t cameraOff = 0;
  int32_t cameraAttached = 0;
  int32_t removed = 0;
  float floatValue = 2.0f;
  int32_t lastValue = 0;
  GroupBehaviour* nextBehaviour = nullptr;

 private:
  bool listed_ = false;
};

// A village dance: the group behaviour the game saves (save type 39). Stand-in
// for the dances' own class, which adds their steps.
class Dance : public GroupBehaviour {
 public:
  Dance() = default;  // the save-game factory's form: not on the list
  // For play: at a position, on the game's list.
  static Dance* Create(const MapCoords& at);
  const char* GetDebugName() override { return "Dance:"; }
  const char* GetKindName() override { return "Dance"; }
  int32_t GetSaveType() override { return 39; }
};

int32_t GroupBehaviourCount();
// Facing mode 14: a villager of a town whose player has a creature adds
// belief for that player. Null (nothing) until villagers, towns and
// creatures exist.
using DanceBeliefSink = void (*)(Living* living, GroupBehaviour* behaviour);
void SetDanceBeliefSink(DanceBeliefSink sink);
// The dance file version last read (game-wide).
int32_t LastDanceFileVersion();
// Every group behaviour's per-turn update, newest first (the game turn's
// dance step).
void ProcessGroupBehaviours();
GroupBehaviour* GroupBehaviourListHead();
// The world's reset: every group behaviour is deleted.
void DeleteAllGroupBehaviours();
// A living leaves its group (its place and group cleared).
void LeaveGroup(Living* living);
