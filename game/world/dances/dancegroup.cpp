/*
 * Holds the working parts of a dance's choreography: key frames carry typed actions, an action
 * carries a list of group ids and a raw parameter block, and a group carries the place, size,
 * angle and motion of its dancers. Groups name their children by id, which is the index in the
 * behaviour's list of groups. Step moves a group's current action forward against the behaviour's
 * clock, and the shape and centre methods turn that state into points. The Archive methods read
 * two record layouts, chosen by kSaveFormatDances, so the order of their fields is the save
 * format.
 */
#include "game/world/dances/dancegroup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// 65536 / 10, the inverse of the scale in ToWorldOffset: an offset of 1.0 is 6553 map units once
// cut to a whole number.
constexpr float kMapPerWorld = 6553.6f;

struct GroupNames {
  int32_t counter = 0;  // "Untitled %d"; not saved
};
const PerGame<GroupNames> kNames;

// The position in the table is the action's number, so a new action needs its name at the same
// index. An entry left out at the end would be a null pointer that DanceGroupActionName returns.
const char* const kActionNames[kDanceGroupActions] = {
    "StandStill", "RotateDancers", "LookAt", "SpinAround", "RandomDance", "Pray", "Funky", "FaceIn",
    "FaceOut", "RotateShape", "PlayAnim", "ChangeSize", "MoveToPos", "FaceDirection", "Impressed", "Sad",
    "Happy", "LookingForSomething", "Sex", "Mourning", "Talk", "TalkAndPoint", "WorshipCreature", "DanceX",
    "DanceXPartner", "FemaleA", "FemaleB", "FemaleC", "MaleA", "MaleB", "MaleC", "CreatureFaceIn",
    "CreatureFaceOut", "CreatureFaceDirection", "CreatureDance", "CreatureIndividual", "CreatureStatic",
    "CreatureLookAt", "CreatureFacial", "CreatureGesture", "CreaturePoint"};

const char* const kTypeNames[kDanceKeyActionTypes] = {
    "SetShape", "SetPos", "SetSize", "SetAction", "AddPath", "RemovePath", "Proportion", "ChangeGroup",
    "WaitForSignal", "SetState", "SetStateOfProportion", "SetAngle", "ShowGroup", "HideGroup", "SetPath",
    "SetLivingType", "SetVillagerType", "OffsetAngle", "SetCamera", "SetCameraTravelTime",
    "SetLightOnOrOff", "AttachLightToGroup", "SetLightBitmap", "SetLightSynchronisationOnOrOff"};

// Turns in half a second: key frames are due this many turns.
int32_t HalfSecondTurns() {
  // Whole-number division: turns of 100 ms would give 10 / 2 = 5. IsDue divides by the result, so
  // it must not be 0.
  const int32_t h = (1000 / kDanceTurnMilliseconds) / 2;
  return h > 0 ? h : 1;  // turns longer than half a second: due one turn
}

// An empty part counts as contained in any list, so in AddAction an action without groups is taken
// over by the next one of its type.
bool Subset(const std::vector<int32_t>& part, const std::vector<int32_t>& whole) {
  for (int32_t g : part) {
    bool found = false;
    for (int32_t w : whole) found = found || w == g;
    if (!found) return false;
  }
  return true;
}

bool Holds(const std::vector<int32_t>& list, int32_t id) {
  for (int32_t g : list)
    if (g == id) return true;
  return false;
}

}  // namespace

// Without game data the turn reads as 0, so groups can be built and reset before a game exists.
int32_t DanceGameTurn() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

const char* DanceGroupActionName(int32_t action) {
  return action >= 0 && action < kDanceGroupActions ? kActionNames[action] : "Unknown";
}

const char* DanceKeyActionTypeName(int32_t type) {
  return type >= 0 && type < kDanceKeyActionTypes ? kTypeNames[type] : "Unknown";
}

// Turns the vector into length and direction, adds the angle and reads the new components from the
// sine table. Its precision is therefore 1/2048 of a turn.
void RotateVector(float x, float z, float angle, float* outX, float* outZ) {
  const float r = std::sqrt(x * x + z * z);
  // The direction stays 0 for x > 0 with z == 0, the one case the branches below leave out.
  float d = 0.0f;
  // x == 0 is taken apart because z / x would divide by zero. The null vector also gets a
  // direction here, but its length 0 makes both results 0.
  if (x == 0.0f) d = z > 0.0f ? 1.5707964f : 4.712389f;
  else if (x < 0.0f && z == 0.0f) d = kPi;
  else if (x < 0.0f) d = GameAtan2(z / x, 1.0f) + kPi;
  else if (z < 0.0f) d = GameAtan2(z / x, 1.0f) + kTwoPi;
  else if (z > 0.0f) d = GameAtan2(z / x, 1.0f);
  // The sum is brought back into one turn by adding or taking off whole turns, so the cost grows
  // with the size of the angle.
  d += angle;
  while (d >= kTwoPi) d -= kTwoPi;
  while (d < 0.0f) d += kTwoPi;
  // 512 entries are a quarter turn, which makes the entry at i + 512 the cosine; the table must
  // reach index 2559. The mask catches a rounding up to 2048. Example: (1, 0) turned by a quarter
  // gives i = 512 and so (0, 1).
  const int32_t i = static_cast<int32_t>(d * 2048.0f / kTwoPi) & 2047;
  *outX = static_cast<float>(SineTable[i + 512]) * r / 65536.0f;
  *outZ = static_cast<float>(SineTable[i]) * r / 65536.0f;
}

// ---------------------------------------------------------------- key actions

DanceKeyAction::DanceKeyAction(const std::vector<int32_t>& groupIds, int32_t actionType, const uint8_t* parameters)
    : groups(groupIds), code(actionType) {
  // Copies the full size of data, so the caller's block must be at least that long even when the
  // action type uses one word of it.
  if (parameters != nullptr) std::memcpy(data, parameters, sizeof data);
}

// Reads bytes 4i to 4i + 3 of the block, so Word(4) is bytes 16 to 19. Float reads the same bytes
// as a float: the action type decides which of the two fits. An index outside 0..13 gives 0.
int32_t DanceKeyAction::Word(int32_t i) const {
  int32_t v = 0;
  if (i >= 0 && i < 14) std::memcpy(&v, data + 4 * i, 4);
  return v;
}

float DanceKeyAction::Float(int32_t i) const {
  float v = 0.0f;
  if (i >= 0 && i < 14) std::memcpy(&v, data + 4 * i, 4);
  return v;
}

bool DanceKeyAction::HasGroup(int32_t id) const { return Holds(groups, id); }

// Gives the type name, the group ids and the parameters as one line, such as "SetPos on {0, 3, }
// (1.50, 2.00)". The comma after the last id is part of the form.
std::string DanceKeyAction::Describe() const {
  char buffer[160];
  std::string out = std::string(DanceKeyActionTypeName(code)) + " on {";
  for (int32_t g : groups) {
    std::snprintf(buffer, sizeof buffer, "%d, ", g);
    out += buffer;
  }
  out += "} ";
  const auto f = [&](int32_t i) { return static_cast<double>(Float(i)); };
  const char* truth = Word(0) != 0 ? "true" : "false";
  buffer[0] = 0;
  switch (code) {
    case 0: std::snprintf(buffer, sizeof buffer, "(%s)", DanceShapes::Describe(Word(0)).displayName); break;
    case 1: std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", f(0), f(1)); break;
    case 2:
    case 11: std::snprintf(buffer, sizeof buffer, "(%.2f)", f(0)); break;
    case 3: {
      const int32_t kind = Word(4);
      char values[64] = "";
      // The kinds listed here print parameters; the others get empty brackets, such as
      // "(StandStill())".
      if (kind == 1 || kind == 9 || kind == 11 || kind == 13 || kind == 33 || kind == 40)
        std::snprintf(values, sizeof values, "%.2f", static_cast<double>(Word(5)));
      else if (kind == 12)
        std::snprintf(values, sizeof values, "%.2f, %.2f", static_cast<double>(Word(5)), f(6));
      std::snprintf(buffer, sizeof buffer, "(%s(%s))", DanceGroupActionName(kind), values);
      break;
    }
    case 4:
    case 12:
    case 13:
    case 17:
    case 21:
    case 22: std::snprintf(buffer, sizeof buffer, "(%d)", Word(0)); break;
    case 6:
      std::snprintf(buffer, sizeof buffer, "(%s, Proportion: %d, Numerator: %d)", Word(0) != 0 ? "Fixed" : "Proportion",
                    Word(1), Word(2));
      break;
    case 7: std::snprintf(buffer, sizeof buffer, "(%d, %d)", Word(0), Word(1)); break;
    case 14: std::snprintf(buffer, sizeof buffer, "(%s)", Word(0) != 0 ? "True" : "False"); break;
    case 18:
      std::snprintf(buffer, sizeof buffer, "((%.1f, %.1f, %.1f), (%.1f, %.1f, %.1f))", f(8), f(9), f(10), f(11),
                    f(12), f(13));
      break;
    case 19: std::snprintf(buffer, sizeof buffer, "%.1f", f(0)); break;
    case 20:
    case 23: std::snprintf(buffer, sizeof buffer, "%s", truth); break;
    default: std::snprintf(buffer, sizeof buffer, "()"); break;
  }
  return out + buffer;
}

// ---------------------------------------------------------------- key frames

DanceKeyFrame::DanceKeyFrame(int32_t at, const std::vector<int32_t>& groupIds, int32_t type,
                             const uint8_t* parameters)
    : time{static_cast<float>(at)} {
  AddAction(groupIds, type, parameters);
}

DanceKeyFrame::~DanceKeyFrame() {
  if (GameOSFile::Discarding()) return;  // the actions are records of the same load
  // The frame owns its actions: an action taken out of the list must be deleted by whoever takes
  // it out, as AddAction does.
  for (DanceKeyAction* a : actions) a->Delete();
}

// Compares half-second spans, not exact turns. With spans of 5 turns, a frame at 12 is due for
// clocks 10 to 14, so the answer stays true over several turns.
bool DanceKeyFrame::IsDue(float clock) const {
  const int32_t h = HalfSecondTurns();
  return static_cast<int32_t>(time) / h == static_cast<int32_t>(clock) / h;
}

// Merges the new action with those of the same type by comparing group lists. {1, 2} met by {1, 2,
// 3} takes over the wider list and the new parameters; {1, 2, 3} met by {2} shrinks to {1, 3} and
// a new action is made for {2}. Where neither list contains the other, the old action is left
// alone.
void DanceKeyFrame::AddAction(const std::vector<int32_t>& groupIds, int32_t type, const uint8_t* parameters) {
  for (size_t i = 0; i < actions.size(); ++i) {
    DanceKeyAction* a = actions[i];
    if (a->code != type) continue;
    if (Subset(a->groups, groupIds)) {
      for (int32_t g : groupIds)
        if (!a->HasGroup(g)) a->groups.push_back(g);
      std::memcpy(a->data, parameters, sizeof a->data);
      // Later actions of this type whose groups are all covered would still carry old parameters
      // for them, so they are removed. The index stays put after an erase because the next action
      // has moved into its place.
      for (size_t k = i + 1; k < actions.size();) {
        DanceKeyAction* later = actions[k];
        if (later->code == type && Subset(later->groups, groupIds)) {
          actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(k));
          later->Delete();
        } else {
          ++k;
        }
      }
      return;
    }
    // Equal lists were handled above, so the old action has at least one group left after this and
    // does not end up empty.
    if (Subset(groupIds, a->groups)) {
      std::vector<int32_t> kept;
      for (int32_t g : a->groups)
        if (!Holds(groupIds, g)) kept.push_back(g);
      a->groups = kept;
      break;
    }
  }
  auto* made = new (__FILE__, __LINE__) DanceKeyAction(groupIds, type, parameters);
  if (made != nullptr) actions.push_back(made);
}

// ---------------------------------------------------------------- groups

DanceGroup::DanceGroup() {
  Reset();
  std::snprintf(name, sizeof name, "Untitled %d", kNames->counter++);
}

// The default constructor runs first, so Reset and the "Untitled" name are done before the owner
// and id are set. The id must be the group's index in the owner's list, since NumberChildren looks
// groups up by it.
DanceGroup::DanceGroup(GroupBehaviour* owner, int32_t groupId) : DanceGroup() {
  behaviour = owner;
  dance = owner;
  index = groupId;
}

// Puts placement, limits and role back to their starting values and detaches the group from its
// parent. Members, children, the current action and its speeds are left as they are.
void DanceGroup::Reset() {
  enabled = 1;
  spare1 = spare2 = 0;
  size = 20.0f;
  angle = 0.0f;
  // The parent's list holds ids, so the group is found by its own index. Once it is erased the
  // iterator is no longer valid, hence the break.
  if (parent != nullptr) {
    auto& list = parent->children;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == index) {
        list.erase(it);
        break;
      }
    }
    parent = nullptr;
  }
  pathPosition = 0.0f;
  offsetX = offsetZ = 0.0f;
  limits[0] = 0;
  limits[1] = 100;
  limits[2] = 100;
  moved = 0;
  startTurn = DanceGameTurn();
  spare5 = 0;
  role = 3;
}

// 2048 angle units are a full turn, so 512 gives a quarter turn, about 1.57.
float DanceGroup::AngleRadians() const { return angle * kTwoPi / 2048.0f; }

// Advances the current action by one step, then drops a front member that can no longer dance, or
// else updates the centre and heading. An empty group still advances its action, but its centre is
// not tracked.
void DanceGroup::Step() {
  moved = 0;
  const float clock = behaviour != nullptr ? behaviour->time : 0.0f;
  bool changed = true;
  switch (action) {
    case kDanceRotateDancers:
      if (reverse == 0) {
        const float p = pathPosition + pathSpeed;
        if (p < 256.0f) {
          pathPosition = p;
        } else {
          // Carries the rest over the end of the 256-point path: from 250 with speed 10, 6 are
          // used up to the end and the position becomes 4.
          const float q = pathSpeed - (256.0f - pathPosition);
          pathPosition = q > 0.0f ? q : 0.0f;
        }
      } else if (pathSpeed <= pathPosition) {
        pathPosition -= pathSpeed;
      } else {
        // The backward wrap: from 3 with speed 5 this gives 255 - (2 - 1) = 254, the same as 3 - 5
        // + 256.
        pathPosition = 255.0f - ((pathSpeed - pathPosition) - 1.0f);
      }
      break;
    case kDanceRotateShape:
      if (reverse == 0) {
        angle += angleSpeed;
        // The angle restarts at exactly 0, or at 2048 when turning backwards; the overshoot is not
        // carried over as it is for the path position.
        if (angle >= 2048.0f) angle = 0.0f;
      } else {
        angle -= angleSpeed;
        if (angle < 0.0f) angle = 2048.0f;
      }
      break;
    case kDanceChangeSize:
    case kDanceMoveToPos:
      if (action == kDanceChangeSize) {
        size += sizeSpeed;
      } else {
        offsetX += moveSpeed[0];
        offsetZ += moveSpeed[1];
      }
      // Tested after the change was applied, so the step that reaches endTime still counts. The
      // action then becomes StandStill and later steps leave size and offset alone.
      if (static_cast<int32_t>(clock) >= endTime) {
        action = kDanceStandStill;
        moveSpeed[0] = moveSpeed[1] = 0.0f;
      }
      break;
    default: changed = false; break;
  }
  if (changed) moved = 1;
  if (members.empty()) return;
  // One front member is looked at per step. When it leaves, the centre waits for the next step,
  // which looks at the new front member.
  Living* first = members.front();
  if ((first->flags & kThingRemoved) != 0 || first->IsActive() == 0) {
    // A member that can no longer dance leaves the dance.
    LeaveGroup(first);
    return;
  }
  const MapCoords now = GetCentre();
  // The heading is the direction from the last centre to this one, so the first step has nothing
  // to compare and keeps the old heading. The mask holds it in 0..2047.
  if (hasPreviousCentre != 0) heading = MapAngle(previousCentre, now) & 2047;
  centre = now;
  previousCentre = now;
  hasPreviousCentre = 1;
}

// Reads the shape as a closed path of 256 points and blends the two neighbours. At 255.25 the
// point is three quarters of point 255 and one quarter of point 0.
DanceShapePoint DanceGroup::GetShapePoint(int32_t shapeIndex, float pathAt, float angleRadians) const {
  const int32_t k = static_cast<int32_t>(pathAt) & 255;
  const float f = pathAt - std::floor(pathAt);
  const int32_t next = k == 255 ? 0 : k + 1;
  const DanceShapePoint a = DanceShapes::GetPoint(shapeIndex, k), b = DanceShapes::GetPoint(shapeIndex, next);
  DanceShapePoint p{static_cast<int32_t>((1.0f - f) * static_cast<float>(a.x) + f * static_cast<float>(b.x)),
                    static_cast<int32_t>((1.0f - f) * static_cast<float>(a.z) + f * static_cast<float>(b.z))};
  if (angle != 0.0f) {
    float x = 0.0f, z = 0.0f;
    RotateVector(static_cast<float>(p.x), static_cast<float>(p.z), angleRadians, &x, &z);
    p = {static_cast<int32_t>(x), static_cast<int32_t>(z)};
  }
  return p;
}

// Scales before rotating, so a shape coordinate of 65536 becomes 10; the fraction is cut off after
// the rotation.
void DanceGroup::ToWorldOffset(DanceShapePoint point, float angleRadians, int32_t* x, int32_t* z) {
  float rx = 0.0f, rz = 0.0f;
  RotateVector(static_cast<float>(point.x) * 10.0f / 65536.0f, static_cast<float>(point.z) * 10.0f / 65536.0f,
               angleRadians, &rx, &rz);
  *x = static_cast<int32_t>(rx);
  *z = static_cast<int32_t>(rz);
}

MapCoords DanceGroup::GetCentre() const {
  MapCoords c = behaviour != nullptr ? behaviour->position : MapCoords();
  int32_t depth = 0;
  for (const DanceGroup* g = this; g != nullptr && depth < kDanceGroupChildren; g = g->parent, ++depth) {
    c.x += static_cast<int32_t>(g->offsetX * kMapPerWorld);
    c.z += static_cast<int32_t>(g->offsetZ * kMapPerWorld);
  }
  return c;
}

// Numbers the children in list order. An id outside the behaviour's groups uses up no number: with
// 5 groups, {2, 99, 4} gives group 2 place 0 and group 4 place 1.
void DanceGroup::NumberChildren() {
  if (behaviour == nullptr) return;
  uint8_t place = 0;
  for (int32_t id : children)
    if (id >= 0 && id < static_cast<int32_t>(behaviour->groups.size()))
      behaviour->groups[static_cast<size_t>(id)]->indexInParent = place++;
}

Living* DanceGroup::GetMember(int32_t n) const {
  return n >= 0 && n < static_cast<int32_t>(members.size()) ? members[static_cast<size_t>(n)] : nullptr;
}

// ---------------------------------------------------------------- saving

namespace {

// A counted list of 4-byte values, written from the last entry to the first
// when `backwards` (the reader then puts each at the head, restoring the
// order). A read refuses a count above `most`.
void Ids(GameArchive& ar, std::vector<int32_t>* list, int32_t most, bool backwards, const char* what) {
  int32_t n = static_cast<int32_t>(list->size());
  // The smaller of the list's own limit and the archive's entry limit applies, which bounds the
  // loop below before any entry is read.
  ar.Count(n, most < ar.EntryLimit(4) ? most : ar.EntryLimit(4), what);
  if (!ar.Reading()) {
    if (backwards)
      for (auto it = list->rbegin(); it != list->rend(); ++it) ar.Field(*it);
    else
      for (int32_t& v : *list) ar.Field(v);
    return;
  }
  list->clear();
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    int32_t v = 0;
    ar.Field(v);
    if (backwards) list->insert(list->begin(), v);
    else list->push_back(v);
  }
}

}  // namespace

void DanceKeyAction::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  // Records from before this format hold the ids in list order, later ones in reverse; reading
  // with the wrong flag would turn the order around.
  const bool current = ar.Since(kSaveFormatDances);
  Ids(ar, &groups, 4096, current, "a dance action's groups");
  ar.Field(code);
  ar.Bytes(data, sizeof data);
}

void DanceKeyFrame::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(time);
  const bool current = ar.Since(kSaveFormatDances);
  // The value stands before the actions in the older layout and after them in the current one, so
  // one of the two tests on current applies per record.
  if (!current) ar.Field(value);
  int32_t n = static_cast<int32_t>(actions.size());
  ar.Count(n, ar.EntryLimit(4), "a dance key frame's actions");
  if (!ar.Reading()) {
    for (DanceKeyAction* a : actions) ar.OwnedThing(a);
  } else {
    // Actions are appended without clearing the list, so the frame must be empty when it is read.
    for (int32_t i = 0; i < n && ar.Ok(); ++i) {
      DanceKeyAction* a = nullptr;
      ar.OwnedThing(a);
      if (a != nullptr) actions.push_back(a);
    }
  }
  if (current) ar.Field(value);
}

void DanceGroup::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  if (!ar.Since(kSaveFormatDances)) {
    // The record of the games before the dances' own groups: the same roles
    // under the names the group behaviour gave them.
    int32_t oldAngle = 0, oldKind = 0, oldEnd = 0, oldIndexInLeader = 0;
    float oldTurn = 0.0f;
    ar.Thing(behaviour);
    ar.Field(index);
    ar.Field(shape);
    ar.Field(offsetX);
    ar.Field(offsetZ);
    ar.Field(size);
    ar.Field(oldAngle);
    ar.Field(oldTurn);
    ar.Field(flag);
    ar.Field(pathSpeed);
    ar.Field(angleSpeed);
    ar.Field(sizeSpeed);
    ar.Field(moveSpeed[0]);
    ar.Field(moveSpeed[1]);
    ar.Field(oldKind);
    ar.Field(actionValue);
    ar.Field(oldEnd);
    ar.Field(actionTarget);
    ar.Field(fixedPlace);
    ar.Field(placeCounter);
    ar.Field(fixedGroup);
    ar.Field(capacity);
    ar.Field(share);
    ar.Field(allowedMask);
    ar.Field(kind);
    ar.Thing(parent);
    ar.Field(oldIndexInLeader);
    Ids(ar, &children, kDanceGroupChildren, false, "a dance group's children");
    ar.ThingList(members, "a dance group's members");
    char oldName[32] = {};
    ar.Bytes(oldName, sizeof oldName);
    oldName[sizeof oldName - 1] = 0;
    std::memcpy(name, oldName, sizeof oldName);
    // The low 8 bits of the old whole-number field are the path position: 300 becomes 44. This
    // keeps it inside the 256 points of a shape.
    pathPosition = static_cast<float>(oldAngle & 255);
    angle = oldTurn;
    action = oldKind;
    endTime = oldEnd;
    indexInParent = static_cast<uint8_t>(oldIndexInLeader);
    // The older record has no separate dance link, so it is taken from the behaviour. Fields the
    // record lacks, such as limits and role, keep the values they had.
    dance = behaviour;
    return;
  }
  ar.Thing(behaviour);
  ar.Thing(dance);
  ar.ThingList(members, "a dance group's members");
  ar.Field(index);
  ar.Field(enabled);
  ar.Field(spare1);
  ar.Field(spare2);
  ar.Field(offsetX);
  ar.Field(offsetZ);
  ar.Field(size);
  ar.Field(spare3);
  ar.Field(angle);
  ar.Field(action);
  ar.Field(reverse);
  ar.Field(spare4);
  ar.Field(endTime);
  ar.Field(pathPosition);
  ar.Thing(parent);
  ar.Field(indexInParent);
  ar.Field(spare5);
  ar.Field(moved);
  ar.Field(startTurn);
  ar.Field(hasPreviousCentre);
  ar.Coords12(centre);
  ar.Coords12(previousCentre);
  ar.Field(heading);
  ar.Field(lightCount);
  ar.Bytes(name, sizeof name);
  // Ends the name whatever the record held, so that later string reads stop inside the array.
  if (ar.Reading()) name[sizeof name - 1] = 0;
  ar.Fields(limits);
  Ids(ar, &children, kDanceGroupChildren, true, "a dance group's children");
  ar.Field(role);
  // The speeds and the group behaviour's seating roles follow.
  ar.Field(moveSpeed[0]);
  ar.Field(moveSpeed[1]);
  ar.Field(sizeSpeed);
  ar.Field(pathSpeed);
  ar.Field(angleSpeed);
  ar.Field(shape);
  ar.Field(actionValue);
  ar.Field(actionTarget);
  ar.Field(flag);
  ar.Field(fixedPlace);
  ar.Field(placeCounter);
  ar.Field(fixedGroup);
  ar.Field(capacity);
  ar.Field(share);
  ar.Field(allowedMask);
  ar.Field(kind);
}
