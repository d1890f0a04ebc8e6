/*
 * Runs group dances: timed key frames change groups of living things, and members walk to places
 * on their group's shape. ProcessGroupBehaviours walks the current game's list of behaviours;
 * Update applies a due key frame, steps the groups and lights and moves the time on. TryJoin seats
 * a living in a group, and GoToPlace sends it to the spot PlacePosition works out. Key frames come
 * from AddKeyAction, a dance file or a saved game, and act through ApplyAction. A behaviour owns
 * its groups, key frames and lights, while members are only pointed at.
 */
#include "game/world/things/groupbehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/serialise.h"
#include "game/core/kernel/synccounters.h"
#include "game/world/people/villager.h"
#include "game/world/things/living.h"

namespace {

struct GroupBehaviourState {
  GroupBehaviour* head = nullptr;
  int32_t count = 0;
  int32_t lastVersion = 0;
  DanceBeliefSink danceBelief = nullptr;
};
const PerGame<GroupBehaviourState> kPerGame;

constexpr int32_t kHalfTurnsPerSecond = 1000 / 100 / 2;
constexpr float kMapPerWorld = 6553.6f;

int32_t Nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

template <class T>
void Erase(std::vector<T*>* list, T* item) {
  for (auto it = list->begin(); it != list->end();) {
    if (*it == item) {
      it = list->erase(it);
    } else {
      ++it;
    }
  }
}

template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
  for (T* x : list)
    if (x == item) return true;
  return false;
}

void JoinGroup(DanceGroup* g, Living* living) {
  living->group = g;
  living->placeInGroup = static_cast<uint8_t>(g->members.size());
  g->members.push_back(living);
}

// A villager answers 2 when grown up, 1 as a child; any other living 3.
int32_t JoinerMask(Living* living) {
  auto* villager = dynamic_cast<Villager*>(living);
  // Mask 3 has both bits set, so such a living passes a group's allowedMask test whether the group
  // takes grown villagers (2) or children (1).
  if (villager == nullptr) return 3;
  return villager->IsChild() != 0 ? 1 : 2;
}

// A key frame read from a file before it is committed.
struct ReadFrame {
  float time;
  int32_t value;
  struct Action {
    std::vector<int32_t> groups;
    int32_t code;
    uint8_t data[56];
  };
  std::vector<Action> actions;
};

}  // namespace

int32_t LastDanceFileVersion() { return kPerGame->lastVersion; }
void SetDanceBeliefSink(DanceBeliefSink sink) { kPerGame->danceBelief = sink; }
GroupBehaviour* GroupBehaviourListHead() { return kPerGame->head; }
int32_t GroupBehaviourCount() { return kPerGame->count; }

void DeleteAllGroupBehaviours() {
  // One already removed waits for the deferred deletion pass.
  for (GroupBehaviour* b = kPerGame->head; b != nullptr;) {
    GroupBehaviour* next = b->nextBehaviour;
    if ((b->flags & kThingRemoved) == 0) b->Remove(true);  // deleted now: unlinks itself
    b = next;
  }
}

void ProcessGroupBehaviours() {
  for (GroupBehaviour* b = kPerGame->head; b != nullptr;) {
    GroupBehaviour* next = b->nextBehaviour;
    // A behaviour that is removed but not yet destroyed is still linked, because the destructor
    // does the unlinking. It has no groups or key frames left and must be passed over.
    if (b->removed == 0) {
      CountSync(kSyncGroups);
      b->Update();
    }
    b = next;
  }
}

// PlacePosition spreads members by placeInGroup over the member count, so the places must have no
// gaps: when place 1 of 0, 1, 2 leaves, the old 2 becomes 1. With no dance group, just the
// living's own fields are cleared.
void LeaveGroup(Living* living) {
  auto* g = dynamic_cast<DanceGroup*>(living->group);
  if (g != nullptr) {
    Erase(&g->members, living);
    if (g->behaviour != nullptr && g->behaviour->participants > 0) --g->behaviour->participants;
    // The places left close up: 0, 1, 2, ... in list order.
    uint8_t place = 0;
    for (Living* m : g->members) m->placeInGroup = place++;
  }
  living->group = nullptr;
  living->placeInGroup = 0;
}

// ---------------------------------------------------------------- members' facing

// The heading (2048ths) a member at a position takes in facing mode 7: the
// middle of its group.
int32_t FacingAngle(const DanceGroup* g, const MapCoords& at) { return MapAngle(at, g->GetCentre()) & 0x7FF; }

// The object of the behaviour's entry the group's recorded value selects (mode 2).
Object* EntryObject(const DanceGroup* g) {
  if (g->behaviour == nullptr) return nullptr;
  auto it = g->behaviour->entries.find(g->actionValue);
  return it != g->behaviour->entries.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------- behaviour

void GroupBehaviour::JoinList() {
  auto& own = *kPerGame;
  if (listed_) return;
  nextBehaviour = own.head;
  own.head = this;
  ++own.count;
  listed_ = true;
}

void GroupBehaviour::AppendLoaded() {
  auto& own = *kPerGame;
  if (listed_) return;
  GroupBehaviour** link = &own.head;
  while (*link != nullptr) link = &(*link)->nextBehaviour;
  nextBehaviour = nullptr;
  *link = this;
  ++own.count;
  listed_ = true;
}

GroupBehaviour::~GroupBehaviour() {
  auto& own = *kPerGame;
  for (GroupBehaviour** link = &own.head; listed_ && *link != nullptr; link = &(*link)->nextBehaviour) {
    if (*link == this) {
      *link = nextBehaviour;
      --own.count;
      break;
    }
  }
  // Done before the discard test, because lights are plain objects this behaviour made and are not
  // among the archived records.
  FreeLights();
  if (GameOSFile::Discarding()) return;  // the key frames and groups are records of the same load
  for (DanceKeyFrame* f : keyFrames) f->Delete();
  for (DanceGroup* g : groups) {
    for (Living* l : g->members) {
      if (l->group != g) continue;
      l->group = nullptr;
      l->placeInGroup = 0;
    }
    g->Delete();
  }
}

void GroupBehaviour::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  for (DanceKeyFrame* f : keyFrames) f->Delete();
  // Emptying the lists once their entries are deleted keeps the destructor from deleting them a
  // second time.
  keyFrames.clear();
  removed = 1;
  CurrentGame().Camera().DanceCameraEnded(this);
  FreeLights();
  for (DanceGroup* g : groups) {
    for (Living* l : g->members) {
      l->group = nullptr;
      l->placeInGroup = 0;
    }
    g->Delete();
  }
  groups.clear();
  candidates.clear();
  fixedGroups.clear();
  sharedGroups.clear();
  participants = 0;
  GameThingWithPos::Remove(deleteNow);
}

void GroupBehaviour::FreeLights() {
  for (DanceLight*& light : slots) {
    if (light == nullptr) continue;
    light->Release();
    delete light;
    light = nullptr;
  }
}

// The unit is half a second: 1000 / 100 / 2 = 5 turns in one, and a minute has 120 of them, so
// length 1 loops after 600 turns. Length 0 gives 0, which holds the time at 0 in Update.
int32_t GroupBehaviour::LoopTurns() const { return kHalfTurnsPerSecond * lengthMinutes * 120; }

void GroupBehaviour::Update() {
  for (DanceKeyFrame* f : keyFrames) {
    if (f->IsDue(time)) {
      ApplyKeyFrame(f);
      // One key frame at most is applied in a turn; AddKeyAction gathers actions for the same time
      // into one frame so that they run together.
      break;
    }
  }
  for (DanceGroup* g : std::vector<DanceGroup*>(groups)) g->Step();
  for (DanceLight* light : slots)
    if (light != nullptr) light->Update();
  time += 1.0f;
  if (Nearest(time) >= LoopTurns()) time = 0.0f;
}

// Groups are made on demand and without gaps: on an empty list, asking for 3 makes 0, 1, 2 and 3.
// Null means an index outside 0..255 or a failed allocation, so callers that use the result test
// it first.
DanceGroup* GroupBehaviour::Group(int32_t i) {
  if (i < 0 || i > 255) return nullptr;
  while (static_cast<int32_t>(groups.size()) <= i) {
    auto* g = new (__FILE__, __LINE__) DanceGroup(this, static_cast<int32_t>(groups.size()));
    if (g == nullptr) return nullptr;
    groups.push_back(g);
  }
  return groups[static_cast<size_t>(i)];
}

void GroupBehaviour::ApplyKeyFrame(DanceKeyFrame* frame) {
  for (DanceKeyAction* a : frame->actions) {
    for (int32_t n : a->groups) {
      DanceGroup* g = Group(n);
      // The index goes along with the group because the light actions use it as their light slot.
      if (g != nullptr) ApplyAction(g, a->code, a->data, n);
    }
  }
}

void GroupBehaviour::AddKeyAction(float at, const std::vector<int32_t>& groupIndices, int32_t code,
                                  const uint8_t* data) {
  // An action joins the frame already due at that time. Otherwise a new frame, its time cut to a
  // whole turn, goes in before the first frame that is not earlier, which keeps the list in time
  // order.
  for (DanceKeyFrame* f : keyFrames) {
    if (f->IsDue(at)) {
      f->AddAction(groupIndices, code, data);
      return;
    }
  }
  auto* frame = new (__FILE__, __LINE__) DanceKeyFrame(static_cast<int32_t>(at), groupIndices, code, data);
  if (frame == nullptr) return;
  auto it = keyFrames.begin();
  while (it != keyFrames.end() && (*it)->time < frame->time) ++it;
  keyFrames.insert(it, frame);
}

void GroupBehaviour::AddKeyActionForGroup(float at, int32_t groupIndex, int32_t code, const uint8_t* data) {
  AddKeyAction(at, std::vector<int32_t>{groupIndex}, code, data);
}

// Finds the largest number that divides all shared capacities by counting down from the largest of
// them. Capacities 30 and 70 give 10, so shares 3 and 7 and a period of 10. If no capacity is
// above 0, the old shares and period stay, which also avoids dividing by 0.
void GroupBehaviour::RebalanceShares() {
  int32_t m = 0;
  for (DanceGroup* g : sharedGroups) m = g->capacity > m ? g->capacity : m;
  if (m <= 0) return;
  int32_t b = m;
  for (; b > 1; --b) {
    bool divides = true;
    for (DanceGroup* g : sharedGroups) divides = divides && g->capacity % b == 0;
    if (divides) break;
  }
  for (DanceGroup* g : sharedGroups) g->share = g->capacity / b;
  sharePeriod = 100 / b;
}

// Fixed groups are filled first, up to their capacity. The rest are dealt out by shareCounter
// against running sums of the shares: with shares 3 and 7, counts 0 to 2 go to the first group and
// 3 to 9 to the second, then the count starts again. The sum includes groups the living does not
// fit, and the counter moves only when someone is seated in a shared group. Returns 0 when no
// group takes it.
int GroupBehaviour::TryJoin(Living* living) {
  const int32_t mask = JoinerMask(living);
  const int32_t role = living->GetGroupRole();
  for (DanceGroup* g : fixedGroups) {
    if (g->kind == role && static_cast<int32_t>(g->members.size()) < g->capacity && (g->allowedMask & mask) != 0) {
      JoinGroup(g, living);
      ++participants;
      return 1;
    }
  }
  int32_t sum = 0;
  for (DanceGroup* g : sharedGroups) {
    sum += g->share;
    if (g->kind == role && shareCounter < sum && (g->allowedMask & mask) != 0) {
      JoinGroup(g, living);
      ++shareCounter;
      if (shareCounter >= sharePeriod) shareCounter = 0;
      ++participants;
      return 1;
    }
  }
  return 0;
}

// All candidates leave before the first one joins again, so nobody is turned away by a place about
// to be given up. The order of candidates decides who is seated first.
void GroupBehaviour::ReseatAll() {
  shareCounter = 0;
  RebalanceShares();
  for (Living* l : candidates) LeaveGroup(l);
  for (Living* l : candidates) TryJoin(l);
}

Living* GroupBehaviour::FindOtherParticipant(Living* living) {
  for (int32_t i = 0; i < groupCount && i < static_cast<int32_t>(groups.size()); ++i)
    for (Living* l : groups[static_cast<size_t>(i)]->members)
      if (l != living) return l;
  return nullptr;
}

Living* GroupBehaviour::LeadParticipant() {
  if (groups.empty() || groups[0]->members.empty()) return nullptr;
  return groups[0]->members[0];
}

MapCoords GroupBehaviour::PlacePosition(const MapCoords& centre, DanceGroup* group, int32_t place) {
  // World units: a group of size 20 draws its figure at the unit scale
  // (a unit point 10 world units out), that is size / 2 for a unit point.
  float ox = 0.0f, oz = 0.0f;
  DanceGroup* g = group;
  int32_t k = place;
  int32_t n = 0;
  // Climbs from the group to its parents, adding the offset at each level. The depth limit ends
  // the climb even if the parents form a ring.
  for (int32_t depth = 0; g != nullptr && depth < kDanceGroupChildren; ++depth) {
    if (depth == 0) {
      const auto count = static_cast<int32_t>(g->members.size());
      // The number of places round the shape. A fixed group counts its capacity even before it is
      // full, so members do not shift as others join: place 2 of capacity 8 lies at 2 * 256 / 8 =
      // 64, a quarter of the path, while a shared group of 3 puts it at 170.
      n = g->fixedPlace != 0 ? g->placeCounter : g->fixedGroup != 0 ? std::max(count, g->capacity) : count;
    }
    if (n <= 0) n = 1;
    float at = static_cast<float>(k * 256 / n) + g->pathPosition;
    while (at >= 256.0f) at -= 256.0f;
    const DanceShapePoint p = g->GetShapePoint(g->shape, at, g->AngleRadians());
    ox += static_cast<float>(p.x) / 65536.0f * g->size * 0.5f + g->offsetX;
    oz += static_cast<float>(p.z) / 65536.0f * g->size * 0.5f + g->offsetZ;
    if (g->parent == nullptr) break;
    // One level up the group itself is the thing being placed: its index among the parent's
    // children takes the role of the member's place.
    k = g->indexInParent;
    g = g->parent;
    n = static_cast<int32_t>(g->children.size());
  }
  float rx = ox, rz = oz;
  if (rotation != 0.0f) RotateVector(ox, oz, rotation, &rx, &rz);
  return MapCoords(centre.x + static_cast<int32_t>(rx * kMapPerWorld), centre.z + static_cast<int32_t>(rz * kMapPerWorld),
                   centre.height);
}

// Turns the living as the facing mode asks, then sends it off if it is not at its place yet. The
// result is 1 even when it already stands there; 0 means it is in no dance group.
int GroupBehaviour::GoToPlace(Living* living, const MapCoords& centre, int32_t wanted, int32_t facing) {
  auto& own = *kPerGame;
  auto* g = dynamic_cast<DanceGroup*>(living->group);
  if (g == nullptr) return 0;
  const MapCoords p = PlacePosition(centre, g, living->placeInGroup);
  const float d = MapDistance(living->position, p);
  switch (facing) {
    case 2:
      // The object of the entry the group's recorded value selects.
      if (Object* o = EntryObject(g); o != nullptr) {
        living->reactingTo = o;
        living->TurnTowards(o->position, 128);
      }
      break;
    case 3: living->SetHeadingIndex((living->heading + 128) & 0x7FF); break;
    case 7: living->SetHeadingIndex(FacingAngle(g, living->position) & 0x7FF); break;
    case 8: {
      // Half a turn from the centre, so the living faces outwards: 1500 + 1024 = 2524 becomes 476.
      int32_t a = FacingAngle(g, living->position) + 1024;
      if (a > 2048) a -= 2048;
      living->SetHeadingIndex(a & 0x7FF);
      break;
    }
    case 9:
      // The heading waits until the living stands exactly on its place; while it is still on its
      // way this mode leaves it alone.
      if (d == 0.0f) living->SetHeadingIndex((static_cast<int32_t>(g->angle) + 1024) & 0x7FF);
      break;
    case 13: {
      float r = rotation + g->actionTarget;
      if (r > 6.2831853f) r -= 6.2831853f;
      living->SetHeadingIndex(static_cast<int32_t>(r * 2048.0f / 6.2831853f) & 0x7FF);
      break;
    }
    case 14:
      if (own.danceBelief != nullptr) own.danceBelief(living, this);
      break;
    default: break;
  }
  if (d > 0.0f) {
    // A villager strides when far from its place and steps when near it.
    if (dynamic_cast<Villager*>(living) != nullptr && d > 4.0f) living->MoveTo(p, wanted);
    else living->WalkTo(p, wanted);
  }
  return 1;
}

void GroupBehaviour::ApplyAction(DanceGroup* g, int32_t code, const uint8_t* data, int32_t n) {
  const DanceKeyAction words({}, code, data);
  const int32_t d0 = words.Word(0), d1 = words.Word(1);
  const float f0 = words.Float(0);
  // Lights exist for the slots 0..9 only; an action for a higher group
  // index has no light to act on.
  auto light = [&](int32_t i) -> DanceLight* {
    if (i < 0 || i >= kGroupSlots) return nullptr;
    if (slots[i] == nullptr) slots[i] = new DanceLight(this);
    return slots[i];
  };
  switch (code) {
    case 0:
      // A shape index outside the table would read past it: such a key
      // action leaves the shape as it is.
      if (d0 >= 0 && d0 < kDanceShapeCount) g->shape = d0;
      break;
    case 1:
      g->offsetX = f0;
      g->offsetZ = words.Float(1);
      break;
    case 2: g->size = f0; break;
    case 3: {
      const int32_t now = Nearest(time);
      g->action = words.Word(4);
      g->actionValue = words.Word(5);
      g->actionTarget = words.Float(6);
      g->endTime = words.Word(7);
      const int32_t c = g->endTime;
      // The part of the whole change that falls to one turn: with rateFactor 1 and 20 turns left
      // it is 0.05, so a size going from 10 to 30 gets a speed of 1. An end time that is not in
      // the future sets no new speed.
      const float r = c > now ? rateFactor / static_cast<float>(c - now) : 0.0f;
      if (now < c) {
        const int32_t v = g->actionValue;
        const float f = g->actionTarget;
        switch (g->action) {
          case kDanceRotateDancers: g->pathSpeed = r * 256.0f; break;
          case kDanceRotateShape: {
            // The angle runs upwards, through 2048 if the target lies behind: from 1536 to 512 is
            // 1024. When it is already at the target, value 1 asks for a full turn and any other
            // value for none.
            const bool otherWay = v == 1 ? g->angle >= f : g->angle > f;
            g->angleSpeed = otherWay ? r * (f + 2048.0f - g->angle) : r * (f - g->angle);
            break;
          }
          case kDanceChangeSize: g->sizeSpeed = r * (static_cast<float>(v) - g->size); break;
          case kDanceMoveToPos:
            g->moveSpeed[0] = r * static_cast<float>(v);
            g->moveSpeed[1] = r * f;
            break;
          default: break;
        }
      }
      for (Living* l : g->members) l->RefreshAnimation(false);
      break;
    }
    case 4: {
      DanceGroup* parent = Group(d0);
      if (parent != nullptr && g->parent != parent && parent != g &&
          static_cast<int32_t>(parent->children.size()) < kDanceGroupChildren) {
        g->parent = parent;
        g->indexInParent = static_cast<uint8_t>(parent->children.size());
        parent->children.push_back(g->index);
      }
      break;
    }
    case 5:
      if (g->parent != nullptr) {
        auto& c = g->parent->children;
        for (auto it = c.begin(); it != c.end(); ++it) {
          if (*it == g->index) {
            c.erase(it);
            break;
          }
        }
        g->parent->NumberChildren();
        g->parent = nullptr;
      }
      break;
    case 6:
      // d0 chooses how d1 is read: as a share weight when 0, as the most members otherwise.
      // Erasing from one list and testing the other keeps the group in just one of them, once. A
      // group with a fixedPlace is left as it is.
      if (g->fixedPlace == 0) {
        g->fixedGroup = d0;
        g->capacity = d1;
        if (d0 == 0) {
          Erase(&fixedGroups, g);
          if (!Contains(sharedGroups, g)) sharedGroups.push_back(g);
          RebalanceShares();
        } else {
          Erase(&sharedGroups, g);
          if (!Contains(fixedGroups, g)) fixedGroups.push_back(g);
        }
      }
      break;
    case 7: {
      DanceGroup* to = Group(d0);
      if (to == nullptr || to == g) break;
      // d1 is a percentage, rounded down: 25 of 10 members moves 2. They are taken from the front
      // and join the end of the other group; participants stays the same, as they are still in the
      // dance.
      const int32_t moving = static_cast<int32_t>(g->members.size()) * d1 / 100;
      for (int32_t i = 0; i < moving && !g->members.empty(); ++i) {
        Living* l = g->members.front();
        g->members.erase(g->members.begin());
        l->group = nullptr;
        JoinGroup(to, l);
      }
      break;
    }
    case 9:
      for (Living* l : std::vector<Living*>(g->members)) l->SetState(d0);
      break;
    case 10:
      for (Living* l : std::vector<Living*>(g->members))
        if (static_cast<int32_t>(GameRand(100, __FILE__, __LINE__)) < d1) l->SetState(d0);
      break;
    case 11: g->angle = f0; break;
    case 12: g->flag = 0.0f; break;
    case 13: g->flag = 1.0f; break;
    case 14: g->fixedPlace = d0; break;
    case 15: g->kind = d0; break;
    case 16: g->allowedMask = d0; break;
    case 17: {
      DanceGroup* other = Group(d0);
      const int32_t count = other != nullptr ? static_cast<int32_t>(other->members.size()) : 0;
      // Half the step between the other group's members, so these can stand in its gaps: 4 members
      // are 512 apart, which gives 256.
      g->angle = count > 0 ? static_cast<float>(2048 / (2 * count)) : 0.0f;
      break;
    }
    case kKeySetCamera:
      // The camera: a dance a script holds asks this machine's camera for
      // the dance camera (the camera's business: nothing comes back, so
      // every machine's dance runs alike, drawn or not).
      if (cameraOff == 0 && cameraTarget != nullptr) {
        cameraAttached = 1;
        CurrentGame().Camera().DanceCameraCue(this);
      }
      break;
    case 19: floatValue = static_cast<float>(d0); break;
    case 20:
      if (participants > 0) {
        if (d0 != 0) {
          if (DanceLight* l = light(n); l != nullptr) l->active = d0;
        } else if (n >= 0 && n < kGroupSlots && slots[n] != nullptr) {
          slots[n]->Release();
          delete slots[n];
          slots[n] = nullptr;
        }
      }
      break;
    case 21:
      if (participants > 0) {
        if (DanceLight* l = light(n); l != nullptr) {
          // Looked up directly, so an unknown index attaches nothing where Group would create it.
          // A light already on this group is left alone, or a looping dance would count it again
          // at each pass.
          DanceGroup* to = d0 >= 0 && d0 < static_cast<int32_t>(groups.size()) ? groups[static_cast<size_t>(d0)] : nullptr;
          if (to != nullptr && l->attachedGroup != d0) {
            l->attachedGroup = d0;
            l->groupSlot = d0;
            ++to->lightCount;
          }
        }
      }
      break;
    case 22:
      if (participants > 0)
        if (DanceLight* l = light(n); l != nullptr) l->colour = std::clamp(d0, 0, kDanceLightColours - 1);
      break;
    case 23:
      if (participants > 0)
        if (DanceLight* l = light(n); l != nullptr) l->pulse = d0 != 0 ? 1 : 0;
      break;
    default: break;
  }
}

int GroupBehaviour::LoadDanceFile(const char* name) {
  if (name == nullptr || TWOSFile::Exists(name) != TW_OK) return 0;
  Serialise in;
  in.OpenFileForRead(name);
  if (!in.IsOpen()) return 0;
  // Everything is read first: a damaged file changes nothing.
  int32_t version = 0, count = 0;
  in.ReadLong(&version).ReadLong(&count);
  std::vector<ReadFrame> frames;
  bool bad = count < 0 || count > 100000;
  for (int32_t i = 0; i < count && !bad && !in.ReadPastEnd(); ++i) {
    ReadFrame f{};
    int32_t actions = 0;
    in.ReadFloat(&f.time).ReadLong(&f.value).ReadLong(&actions);
    if (actions < 0 || actions > 100000) {
      bad = true;
      break;
    }
    for (int32_t k = 0; k < actions && !in.ReadPastEnd(); ++k) {
      ReadFrame::Action a{};
      int32_t indices = 0;
      in.ReadLong(&indices);
      if (indices < 0 || indices > 256) {
        bad = true;
        break;
      }
      for (int32_t j = 0; j < indices; ++j) {
        int32_t g = 0;
        in.ReadLong(&g);
        if (g < 0 || g > 255) bad = true;
        // So indices 1, 2, 3 in the file are held, and later applied, as 3, 2, 1.
        a.groups.insert(a.groups.begin(), g);  // pushed at the head
      }
      in.ReadLong(&a.code);
      for (uint8_t& b : a.data) in.ReadByte(&b);
      f.actions.push_back(std::move(a));
    }
    frames.push_back(std::move(f));
  }
  float newTime = 0.0f, newRotation = rotation;
  int32_t newGroups = 0, newValue = 0, newFurther = 0, newLength = 0;
  in.ReadFloat(&newTime).ReadLong(&newGroups).ReadLong(&newValue).ReadLong(&newFurther).ReadLong(&newLength);
  // Files up to version 1 have no rotation and keep the present one; group names are read for any
  // version but 0.
  if (version > 1) in.ReadFloat(&newRotation);
  if (newGroups < 0 || newGroups > 256 || newLength < 0) bad = true;
  std::vector<std::vector<char>> names;
  if (version != 0) {
    for (int32_t i = 0; i < newGroups && !bad; ++i) {
      int32_t length = 0;
      in.ReadLong(&length);
      if (length < 0 || length > 4096) {
        bad = true;
        break;
      }
      std::vector<char> text(static_cast<size_t>(length));
      for (char& c : text) {
        uint8_t b = 0;
        in.ReadByte(&b);
        c = static_cast<char>(b);
      }
      names.push_back(std::move(text));
    }
  }
  // The turning point: a short read or a bad count leaves just below with the behaviour untouched,
  // and after that its old key frames are replaced.
  bad = bad || in.ReadPastEnd();
  in.CloseFile();
  if (bad) return 0;

  kPerGame->lastVersion = version;
  for (DanceKeyFrame* f : keyFrames) f->Delete();
  keyFrames.clear();
  for (const ReadFrame& rf : frames) {
    auto* frame = new (__FILE__, __LINE__) DanceKeyFrame();
    if (frame == nullptr) return 0;
    frame->time = rf.time;
    frame->value = rf.value;
    for (const ReadFrame::Action& ra : rf.actions) {
      auto* a = new (__FILE__, __LINE__) DanceKeyAction();
      if (a == nullptr) continue;
      a->groups = ra.groups;
      a->code = ra.code;
      std::memcpy(a->data, ra.data, sizeof(a->data));
      frame->actions.push_back(a);
    }
    auto it = keyFrames.begin();
    while (it != keyFrames.end() && (*it)->time < frame->time) ++it;
    keyFrames.insert(it, frame);
  }
  time = newTime;
  groupCount = newGroups;
  value = newValue;
  furtherValue = newFurther;
  lengthMinutes = newLength;
  rotation = newRotation;
  // Asking for the last group creates all before it, so groups without key actions exist too and
  // can take their names.
  if (groupCount > 0) Group(groupCount - 1);
  // Replays, in time order, the frames up to the stored time, so that shapes, sizes and joining
  // rules set earlier in the dance are in force.
  for (DanceKeyFrame* f : keyFrames)
    if (f->time <= time) ApplyKeyFrame(f);
  RebalanceShares();
  for (size_t i = 0; i < names.size() && i < groups.size(); ++i) {
    const size_t n = names[i].size() < sizeof(groups[i]->name) - 1 ? names[i].size() : sizeof(groups[i]->name) - 1;
    std::memcpy(groups[i]->name, names[i].data(), n);
    groups[i]->name[n] = 0;
  }
  return 1;
}

// The write order must match the reads in LoadDanceFile field by field, as nothing in the file
// marks what comes next.
int GroupBehaviour::SaveDanceFile(const char* name) {
  Serialise out;
  out.OpenFileForWrite(name);
  if (!out.IsOpen()) return 0;
  out.WriteLong(kDanceFileVersion).WriteLong(static_cast<int32_t>(keyFrames.size()));
  for (DanceKeyFrame* f : keyFrames) {
    out.WriteFloat(f->time).WriteLong(f->value).WriteLong(static_cast<int32_t>(f->actions.size()));
    for (DanceKeyAction* a : f->actions) {
      out.WriteLong(static_cast<int32_t>(a->groups.size()));
      // Written in list order; the reader pushes each at the head.
      for (int32_t g : a->groups) out.WriteLong(g);
      out.WriteLong(a->code);
      for (uint8_t b : a->data) out.WriteByte(b);
    }
  }
  out.WriteFloat(time).WriteLong(groupCount).WriteLong(value).WriteLong(furtherValue).WriteLong(lengthMinutes);
  out.WriteFloat(rotation);
  // The reader expects exactly groupCount names, so a group that does not exist yet is written
  // with an empty one.
  for (int32_t i = 0; i < groupCount; ++i) {
    const char* text = i < static_cast<int32_t>(groups.size()) ? groups[static_cast<size_t>(i)]->name : "";
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    out.WriteLong(length);
    for (int32_t k = 0; k < length; ++k) out.WriteByte(static_cast<uint8_t>(text[k]));
  }
  out.CloseFile();
  return 1;
}

// ---------------------------------------------------------------- saving

void GroupBehaviour::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(time);
  ar.Fields(subclassValues);
  int32_t frames = static_cast<int32_t>(keyFrames.size());
  ar.Count(frames, ar.EntryLimit(4), "a group behaviour's key frames");
  if (!ar.Reading()) {
    for (DanceKeyFrame* f : keyFrames) ar.OwnedThing(f);
  } else {
    for (int32_t i = 0; i < frames && ar.Ok(); ++i) {
      DanceKeyFrame* f = nullptr;
      ar.OwnedThing(f);
      if (f == nullptr) break;
      // Kept in time order whatever the file says.
      auto at = keyFrames.begin();
      while (at != keyFrames.end() && (*at)->time < f->time) ++at;
      keyFrames.insert(at, f);
    }
  }
  ar.Field(groupCount);
  ar.Field(value);
  ar.Field(furtherValue);
  ar.Field(lengthMinutes);
  ar.ThingList(groups, "a group behaviour's groups");
  ar.ThingList(fixedGroups, "a group behaviour's fixed groups");
  ar.ThingList(sharedGroups, "a group behaviour's shared groups");
  ar.Field(participants);
  ar.Field(shareCounter);
  ar.Field(sharePeriod);
  ar.Field(rateFactor);
  ar.Field(secondFactor);
  ar.ThingList(candidates, "a group behaviour's candidates");
  ar.Field(rotation);
  ar.Thing(cameraTarget);
  ar.Field(cameraOff);
  ar.Field(cameraAttached);
  ar.Field(removed);
  ar.Field(floatValue);
  ar.Field(lastValue);
  if (!ar.Reading()) return;
  // The lights start again from the next light actions.
  FreeLights();
  // With a period of 0 or less TryJoin would reset its counter after each shared seat and keep
  // choosing the same group for a role.
  if (ar.Ok() && sharePeriod <= 0) sharePeriod = 100;
}

void GroupBehaviour::AfterLoad() {
  GameThingWithPos::AfterLoad();
  // Every group is this behaviour's own, once, at its index; the fixed and
  // shared groups and the leaders are among them. A damaged file's strays
  // are dropped here (the records can only be compared once all are read),
  // so no group is ever owned twice.
  std::vector<DanceGroup*> own;
  for (DanceGroup* g : groups)
    if (g->behaviour == this && !Contains(own, g)) own.push_back(g);
  groups = own;
  // Dropping strays can shift positions, and index must again equal the place in groups, since
  // that is how Group finds one.
  for (size_t i = 0; i < groups.size(); ++i) {
    groups[i]->index = static_cast<int32_t>(i);
    if (groups[i]->parent != nullptr && !Contains(groups, groups[i]->parent)) groups[i]->parent = nullptr;
  }
  // A group listed twice would have its share added twice in TryJoin's running sum, so repeats are
  // dropped along with strays.
  for (std::vector<DanceGroup*>* list : {&fixedGroups, &sharedGroups}) {
    std::vector<DanceGroup*> kept;
    for (DanceGroup* g : *list)
      if (Contains(groups, g) && !Contains(kept, g)) kept.push_back(g);
    *list = kept;
  }
}
