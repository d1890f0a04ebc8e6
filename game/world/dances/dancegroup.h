// Dance groups, key frames and key actions: a dance is choreographed as
// groups of dancers walking along dance shapes, and a time line of key
// frames whose actions give the groups a shape, a place, a size, an action,
// a parent, a light. The group behaviour (game/world/things/groupbehaviour.h)
// owns them, runs the time line on its dance clock and seats the members;
// these classes hold the groups' geometry, their per-turn step and their
// saved records.
// Contract: main (game) thread. GAME STATE: the geometry uses the game's own
// sine and cosine tables and arc tangent only; saved with the game (save
// types 123, 122, 121).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/dances/danceshapes.h"

class GroupBehaviour;
class Living;
class Object;

// The game's turn length, which times the key frames and the dances.
inline constexpr int32_t kDanceTurnMilliseconds = 100;
inline constexpr int32_t kDanceGroupChildren = 32;
inline constexpr int32_t kDanceKeyActionTypes = 24;
inline constexpr int32_t kDanceGroupActions = 41;

// The group actions (the action a SetAction key action gives a group).
enum DanceGroupAction : int32_t {
  kDanceStandStill = 0,
  kDanceRotateDancers = 1,
  kDanceRotateShape = 9,
  kDanceChangeSize = 11,
  kDanceMoveToPos = 12,
};

// The key action types (the same numbers as the group behaviour's codes).
enum DanceKeyActionType : int32_t {
  kKeySetShape = 0,
  kKeySetPos = 1,
  kKeySetSize = 2,
  kKeySetAction = 3,
  kKeyAddPath = 4,
  kKeyRemovePath = 5,
  kKeyProportion = 6,
  kKeyChangeGroup = 7,
  kKeySetAngle = 11,
  kKeySetCamera = 18,
  kKeySetLightOnOrOff = 20,
  kKeyAttachLightToGroup = 21,
  kKeySetLightBitmap = 22,
  kKeySetLightSynchronisation = 23,
};

// The synchronized game turn (0 without the game's data).
int32_t DanceGameTurn();
const char* DanceGroupActionName(int32_t action);
const char* DanceKeyActionTypeName(int32_t type);

// A 2-D vector (x, z) turned by an angle in radians, through the game's
// 2048-step sine and cosine tables.
void RotateVector(float x, float z, float angle, float* outX, float* outZ);

// One action of a key frame: the groups it acts on, its type and 56 bytes of
// parameters (read as int32 or float words).
class DanceKeyAction : public GameThing {
 public:
  DanceKeyAction() = default;  // the save-game factory's form
  DanceKeyAction(const std::vector<int32_t>& groupIds, int32_t actionType, const uint8_t* parameters);
  const char* GetDebugName() override { return "DanceKeyAction:"; }
  int32_t GetSaveType() override { return 121; }
  void Archive(GameArchive& ar) override;
  int32_t Word(int32_t i) const;
  float Float(int32_t i) const;
  bool HasGroup(int32_t id) const;
  // The printed form: "<type> on {<id>, ...} <parameters>".
  std::string Describe() const;

  std::vector<int32_t> groups;
  int32_t code = 0;  // the type
  uint8_t data[56] = {};
};

class DanceKeyFrame : public GameThing {
 public:
  DanceKeyFrame() = default;  // the save-game factory's form
  DanceKeyFrame(int32_t at, const std::vector<int32_t>& groupIds, int32_t type, const uint8_t* parameters);
  ~DanceKeyFrame() override;
  const char* GetDebugName() override { return "DanceKeyFrame:"; }
  int32_t GetSaveType() override { return 122; }
  void Archive(GameArchive& ar) override;
  // Due during the whole half second of the clock in which its time falls
  // (with the game's 100 ms turns: five turns).
  bool IsDue(float clock) const;
  // Adds an action, merged with the frame's actions of the same type: one
  // whose groups all belong to the new ones takes the new groups and
  // parameters (and later such actions go); one that holds every new group
  // and more gives them up to a new action.
  void AddAction(const std::vector<int32_t>& groupIds, int32_t type, const uint8_t* parameters);

  float time = 0.0f;
  std::vector<DanceKeyAction*> actions;  // owned, in order
  int32_t value = 0;
};

class DanceGroup : public GameThing {
 public:
  DanceGroup();  // the save-game factory's form too
  DanceGroup(GroupBehaviour* owner, int32_t groupId);
  const char* GetDebugName() override { return "DanceGroup:"; }
  int32_t GetSaveType() override { return 123; }
  void Archive(GameArchive& ar) override;

  void Reset();
  // The per-turn step: the running action moves the group, then the first
  // member is checked and the centre and heading follow.
  void Step();
  // The point of a shape at a fractional path position (16.16), turned by
  // `angle` radians when the group's angle is not 0.
  DanceShapePoint GetShapePoint(int32_t shapeIndex, float pathAt, float angleRadians) const;
  // A 16.16 shape point in world units (x 10 / 65536), turned, truncated.
  static void ToWorldOffset(DanceShapePoint point, float angleRadians, int32_t* x, int32_t* z);
  // The owner's position plus this group's offset and its parents' offsets.
  MapCoords GetCentre() const;
  void NumberChildren();
  Living* GetMember(int32_t n) const;
  // The turn of the shape in radians (the angle is in 2048ths).
  float AngleRadians() const;

  GroupBehaviour* behaviour = nullptr;  // the owner
  GameThing* dance = nullptr;
  std::vector<Living*> members;
  int32_t index = 0;  // the group id
  float moveSpeed[2] = {};
  float sizeSpeed = 0.0f;
  float pathSpeed = 0.0f;
  float angleSpeed = 0.0f;
  int32_t enabled = 1;
  int32_t spare1 = 0, spare2 = 0;
  float offsetX = 0.0f, offsetZ = 0.0f;
  float size = 20.0f;
  int32_t spare3 = 0;
  float angle = 0.0f;  // 2048ths of a turn
  int32_t action = 0;
  int32_t reverse = 0;
  int32_t spare4 = 0;
  int32_t endTime = 10000;
  float pathPosition = 0.0f;
  DanceGroup* parent = nullptr;
  uint8_t indexInParent = 0;
  int32_t spare5 = 0;
  int32_t moved = 0;
  int32_t startTurn = 0;
  int32_t hasPreviousCentre = 0;
  MapCoords centre;
  MapCoords previousCentre;
  int32_t heading = 0;
  int32_t lightCount = 0;
  char name[64] = {};
  int32_t limits[3] = {0, 100, 100};
  std::vector<int32_t> children;  // at most 32 group ids
  int32_t role = 3;
  // What the group behaviour seats members by: the shape, the places,
  // the fixed or shared filling, the joiners wanted.
  int32_t shape = 0;
  int32_t actionValue = 0;      // the SetAction's whole value
  float actionTarget = 0.0f;    // the SetAction's target
  float flag = 0.0f;
  int32_t fixedPlace = 0;
  int32_t placeCounter = 0;
  int32_t fixedGroup = 0;
  int32_t capacity = 0;
  int32_t share = 0;
  int32_t allowedMask = 3;
  int32_t kind = 0;
};
