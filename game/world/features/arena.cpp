#include "game/world/features/arena.h"

#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/listhooks.h"
#include "game/world/magic/reaction.h"

namespace {

// The game's arenas and restored icons (each game's own).
struct ArenaLists {
  GArena* head = nullptr;
  int32_t count = 0;
  ArenaSpellIcon* icons = nullptr;
};
const PerGame<ArenaLists> kLists;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

float BodySize(GameThing* thing) {
  auto* creature = dynamic_cast<Creature*>(thing);
  return creature != nullptr ? creature->Get3DCreature()->userSize : 0.0f;
}

// The fight's start sample (the game's first bank) and the icon's
// highlight sample (the second).
constexpr int32_t kFightSample = 176;
constexpr int32_t kHighlightBank = 2;
constexpr int32_t kHighlightSample = 42;

// Stand-in: a fight's free place is the first point clear for the circle (the creature's open-place test,
// `CreatureIsPositionClear`) on rings 5 world units apart out to the range, 16 directions each, starting at the
// point itself. Replaced by: the creature body's free-space search for a circle of a given diameter.
bool FindFreePlace(const MapCoords& at, float range, float radius, MapCoords* out) {
  TW3DVector centre{};
  at.ToWorld(&centre);
  for (float ring = 0.0f; ring <= range; ring += 5.0f) {
    const int32_t directions = ring == 0.0f ? 1 : 16;
    for (int32_t d = 0; d < directions; ++d) {
      const float angle = static_cast<float>(d) * (2.0f * 3.14159265f / 16.0f);
      TW3DVector p = centre;
      p.x += ring * GameCos(angle);
      p.z += ring * GameSin(angle);
      if (!CreatureIsPositionClear(p, radius)) continue;
      *out = MapCoords::FromWorldWithHeight(p);
      out->height = 0.0f;
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- the arena

GArena::GArena(const MapCoords& at, float newRadius) {
  position = at;
  scale = 1.0f;
  radius = newRadius;
  greyRing = true;
  Link();
  Reaction::Create(this, kWatchReaction, nullptr);
}

GArena::~GArena() { Unlink(); }

GArena* GArena::Create(const MapCoords& at, float newRadius) { return new (__FILE__, __LINE__) GArena(at, newRadius); }

GArena* GArena::CreateForFight(const MapCoords& at, GameThing* first, GameThing* second) {
  return Create(at, GetFightRadius(first, second));
}

float GArena::GetFightRadius(GameThing* first, GameThing* second) {
  const float a = BodySize(first), b = BodySize(second);
  const float s = a > b ? a : b;
  const float r = s * kFightRadiusPerSize;
  return r < 0.0f ? 0.0f : (r > kMostFightRadius ? kMostFightRadius : r);
}

GArena* GArena::FindNearest(const MapCoords& at, float within) {
  GArena* best = nullptr;
  float bestDistance = within;
  for (GArena* a = kLists->head; a != nullptr; a = a->next_) {
    if (!Live(a)) continue;
    const float d = MapDistance(at, a->position);
    if (d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

GArena* GArena::FindOrCreate(const MapCoords& at, GameThing* first, GameThing* second, float within) {
  const float r = GetFightRadius(first, second);
  if (GArena* near = FindNearest(at, within)) {
    if (near->radius >= r) near->radius = r;
    near->madeOnTheSpot = 0;
    return near;
  }
  for (const float d : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}) {
    MapCoords place;
    if (!FindFreePlace(at, kFreePlaceRange, r * d, &place)) continue;
    GArena* made = Create(place, r * d);
    if (made != nullptr) made->madeOnTheSpot = 1;
    return made;
  }
  return nullptr;
}

GArena* GArena::ListHead() { return kLists->head; }
int32_t GArena::ListCount() { return kLists->count; }

void GArena::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  for (GArena* a = kLists->head; a != nullptr; a = a->next_)
    if (Live(a)) a->WriteSetupLine(out, offset);
}

void GArena::StartFight(GameThing* first, GameThing* second) {
  fighters[0] = first;
  fighters[1] = second;
  fightFlag = 1;
  TW3DVector at{};
  GetWorldPosition(&at);
  CurrentGame().Sound().PlaySampleAt(1, kFightSample, &at);
}

void GArena::StopFight() {
  if (fightFlag == 0) return;
  fighters[0] = fighters[1] = nullptr;
  fightFlag = 0;
}

bool GArena::IsFighter(const GameThing* creature) const {
  return creature != nullptr && (fighters[0] == creature || fighters[1] == creature);
}

int32_t GArena::GetFighterIndex(const GameThing* creature) const {
  return creature != nullptr && fighters[1] == creature && fighters[0] != creature ? 1 : 0;
}

void GArena::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(scale);
  ar.Field(radius);
  ar.Field(fightFlag);
  ar.Thing(fighters[0]);
  ar.Thing(fighters[1]);
  ar.Thing(further);
}

void GArena::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  StopFight();
  Reaction::RemoveAllFor(this);
  GameThingWithPos::Remove(deleteNow);
}

void GArena::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (radius == 0.0f) radius = kWrittenRadiusOfNone;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[128];
  std::snprintf(line, sizeof line, "CREATE_ARENA(%s, %f)\n", where, static_cast<double>(radius));
  *out += line;
}

void GArena::Link() {
  if (listed_) return;
  next_ = kLists->head;
  kLists->head = this;
  ++kLists->count;
  listed_ = true;
}

void GArena::Unlink() {
  if (!listed_) return;
  for (GArena** at = &kLists->head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --kLists->count;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

// ---- the global list of arenas ----

struct ArenaListAccess {
  static int32_t Count() { return kLists->count; }
  static int32_t Collect(GameThing** out, int32_t capacity) {
    int32_t n = 0;
    for (GArena* a = kLists->head; a != nullptr; a = a->next_) {
      if (n < capacity) out[n] = a;
      ++n;
    }
    return n;
  }
  static bool Accepts(GameThing* thing) {
    auto* a = dynamic_cast<GArena*>(thing);
    return a != nullptr && !a->listed_;
  }
  // The factory's arenas join no list when they are made: the file's order.
  static void Append(GameThing* thing) {
    auto* a = static_cast<GArena*>(thing);
    GArena** at = &kLists->head;
    while (*at != nullptr) at = &(*at)->next_;
    *at = a;
    a->next_ = nullptr;
    a->listed_ = true;
    ++kLists->count;
  }
};

void GArena::InstallListHooks() {
  SetGlobalListClassHooks(kGlobalListArena, {&ArenaListAccess::Count, &ArenaListAccess::Collect,
                                             &ArenaListAccess::Accepts, &ArenaListAccess::Append});
}

void GArena::UninstallListHooks() { SetGlobalListClassHooks(kGlobalListArena, {}); }

// ---------------------------------------------------------------- the icons

void ArenaSpellIcon::Archive(GameArchive& ar) {
  Fixed::Archive(ar);
  ar.Thing(arena);
  ar.Field(side);
  ar.Field(spellIndex);
  ar.Field(seedKind);
}

// Stand-in: the icon shows no spell seed graphic (a seed graphic is a saved thing of the game's list, and made
// by the display step it would exist in the drawn game only, which lock-step forbids). Replaced by: the spell seed
// graphic of its seed kind at its origin point, in its owner's colour, made hidden, once the icon makes it in
// its game-state creation.
void ArenaSpellIcon::CreateDisplayObject() {
  Fixed::CreateDisplayObject();
  if (display != nullptr) display->flags |= 0x20u | 0x40u | 0x1000u;
  // Its mesh is drawn with the mesh list's 0x4000 flag.
  SetMeshListFlags(kMesh, 0x4000u);
}

void ArenaSpellIcon::Highlight(bool on) {
  ringOpacity = on ? 1.0f : 0.33f;
  if (on) CurrentGame().Sound().PlaySampleAtThing(kHighlightBank, kHighlightSample, this);
}

int32_t ArenaSpellIcon::SidePlayer() const {
  if (arena == nullptr || (side != 0 && side != 1)) return -1;
  GameThing* fighter = arena->fighters[side];
  GPlayer* player = fighter != nullptr ? fighter->GetPlayer() : nullptr;
  return player != nullptr ? CurrentGame().World().PlayerNumber(player) : -1;
}

ArenaSpellIcon::~ArenaSpellIcon() { Unlink(); }

ArenaSpellIcon* ArenaSpellIcon::ListHead() { return kLists->icons; }

void ArenaSpellIcon::AfterLoad() {
  Fixed::AfterLoad();
  if (listed_) return;
  next_ = kLists->icons;
  kLists->icons = this;
  listed_ = true;
}

void ArenaSpellIcon::Unlink() {
  for (ArenaSpellIcon** at = &kLists->icons; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

void ArenaSpellIcon::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  arena = nullptr;
  Fixed::Remove(deleteNow);
}
