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
// carried); the game's list of them is saved list 6 (Dance). The groups, key
// frames, shapes and lights are the dances' (game/world/dances).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/dances/dancelight.h"

class GameOSFile;
class Living;
class Object;
class GroupBehaviour;

inline constexpr int32_t kDanceFileVersion = 2;
inline constexpr int32_t kGroupSlots = 10;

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
  // Releases and frees the ten lights.
  void FreeLights();

  int TryJoin(Living* living);
  void ReseatAll();
  void RebalanceShares();
  Living* FindOtherParticipant(Living* living);
  Living* LeadParticipant();
  MapCoords PlacePosition(const MapCoords& centre, DanceGroup* group, int32_t place);
  void ApplyKeyFrame(DanceKeyFrame* frame);
  DanceGroup* Group(int32_t i);  // made (with those before it) when missing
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
  DanceLight* slots[kGroupSlots] = {};  // the dance lights, owned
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

// The village dance, the group behaviour the game saves.
#include "game/world/dances/dance.h"  // IWYU pragma: export
