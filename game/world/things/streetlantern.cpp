/*
 * Creates, lists, saves and writes out street lanterns and street lights. Create puts each new one
 * at the head of its kind's global list, the queries and the set-up writers walk that list, and
 * Remove takes it off before the base class finishes the removal. The sound state is one value for
 * the game, not one for each lantern, yet it travels in each lantern's saved record.
 */
#include "game/world/things/streetlantern.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/globallists.h"

namespace {

constexpr int32_t kOtherLanternMesh = 148;
constexpr int32_t kBuildingLanternMesh = 398;

struct LanternState {
  // Starts at 1, so lanterns play until SetSoundState or a loaded lantern sets 0.
  uint8_t soundState = 1;
};
const PerGame<LanternState> kPerGame;

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

bool SameCell(const MapCoords& a, const MapCoords& b) {
  return a.CellRow() == b.CellRow() && a.CellColumn() == b.CellColumn();
}

std::string PositionText(const MapCoords& at, const MapCoords* offset) {
  // With an offset the place is written relative to it; without one it is the map position itself.
  const MapCoords p = offset != nullptr ? at.Minus(*offset) : at;
  char text[64];
  p.ToText(text, sizeof text);
  return text;
}

}  // namespace

// ---- lanterns ----

GStreetLantern::GStreetLantern(const MapCoords& at, GObjectInfo* record) : Object(at, record) {
  // The record is compared by address: only the table's own entry gives kind 0, and a copy of it
  // would give kind 1.
  kind = record == &MobileStaticInfoTable()[kBuildingLanternRecord] ? 0 : 1;
}

GStreetLantern* GStreetLantern::Create(const MapCoords& at, GObjectInfo* record) {
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLantern].head; n != nullptr; n = n->next) {
    auto* other = static_cast<GStreetLantern*>(n->thing);
    // Only lanterns of the same cell count, so two that are 0.3 apart across a cell border both
    // stand. Exactly 0.5 apart in one cell is allowed too.
    if (IsLive(other) && SameCell(other->position, at) &&
        other->position.DistanceSquared(at) < kMinimumSpacing * kMinimumSpacing)
      return nullptr;
  }
  auto* lantern = new (__FILE__, __LINE__) GStreetLantern(at, record);
  if (lantern == nullptr) return nullptr;
  TheGlobalLists().nodes[kGlobalListStreetLantern].PushFront(lantern);
  lantern->InitDisplay(at);
  return lantern;
}

bool GStreetLantern::AnyWithin(const MapCoords& at, float radius) {
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLantern].head; n != nullptr; n = n->next)
    if (IsLive(n->thing) && static_cast<GStreetLantern*>(n->thing)->position.DistanceSquared(at) <= radius * radius) return true;
  return false;
}

void GStreetLantern::SetSoundState(uint8_t state) { kPerGame->soundState = state; }
uint8_t GStreetLantern::SoundState() { return kPerGame->soundState; }

int32_t GStreetLantern::GetMeshIndex() {
  const int32_t mesh = kind == 0 ? kBuildingLanternMesh : kOtherLanternMesh;
  return mesh;
}

int GStreetLantern::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // A lantern already marked in this writing pass answers 0 and adds nothing, so it gets one line
  // however often it is reached.
  if (MarkVisited() == 0) return 0;
  // The number written is the record's index in the mobile-static table, found by subtracting
  // addresses. A record for which InfoPosition is below 0 is written as 0.
  const int32_t record = InfoPosition(info) >= 0 ? static_cast<int32_t>(static_cast<GMobileStaticInfo*>(info) -
                                                                        MobileStaticInfoTable())
                                                 : 0;
  char line[160];
  std::snprintf(line, sizeof line, "CREATE_STREET_LANTERN(%s, %d)\n", PositionText(position, offset).c_str(), record);
  *out += line;
  return 1;
}

void GStreetLantern::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  // The list runs newest first, and inserting at the front turns it round. Creating the lanterns
  // again in the written order therefore rebuilds the same list order.
  std::vector<GStreetLantern*> oldestFirst;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLantern].head; n != nullptr; n = n->next)
    if (IsLive(n->thing)) oldestFirst.insert(oldestFirst.begin(), static_cast<GStreetLantern*>(n->thing));
  for (GStreetLantern* l : oldestFirst) l->WriteSetupLine(out, offset);
}

void GStreetLantern::Remove(bool deleteNow) {
  // A second call ends here, so the unlinking and the base's removal run once.
  if ((flags & kThingRemoved) != 0) return;
  TheGlobalLists().nodes[kGlobalListStreetLantern].RemoveAll(this);
  Object::Remove(deleteNow);
}

void GStreetLantern::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Field(kind);
  // One local copy serves both saving and loading; the game's state changes only after a read that
  // succeeded.
  uint8_t sound = kPerGame->soundState;
  ar.Field(sound);
  if (ar.Reading() && ar.Ok()) {
    // GetMeshIndex takes anything but 0 as the other lantern, so a bad kind would pass unnoticed
    // if the load did not fail here.
    if (kind != 0 && kind != 1) {
      ar.Fail("a street lantern's kind " + std::to_string(kind) + " is not 0 or 1");
      return;
    }
    // The last lantern loaded gives the game its sound state.
    kPerGame->soundState = sound != 0 ? 1 : 0;
  }
}

void GStreetLantern::AfterLoad() { Object::AfterLoad(); }

// ---- lights ----

GStreetLight::GStreetLight(const MapCoords& at) { position = at; }

GStreetLight* GStreetLight::Create(const MapCoords& at) {
  auto* light = new (__FILE__, __LINE__) GStreetLight(at);
  if (light == nullptr) return nullptr;
  TheGlobalLists().nodes[kGlobalListStreetLight].PushFront(light);
  return light;
}

// The exact length (the map's quick distance is a few hundredths off at 20).
float GStreetLight::DistanceFrom(const MapCoords& at) { return std::sqrt(position.DistanceSquared(at)) - kRadius; }

bool GStreetLight::IsLit(const MapCoords& at) {
  // One light that reaches the point is enough. At 20 units from the centre the distance is 0 and
  // the point is lit; at 21 it is 1 and dark.
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLight].head; n != nullptr; n = n->next)
    if (IsLive(n->thing) && static_cast<GStreetLight*>(n->thing)->DistanceFrom(at) <= 0.0f) return true;
  return false;
}

void GStreetLight::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  std::vector<GStreetLight*> oldestFirst;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListStreetLight].head; n != nullptr; n = n->next)
    if (IsLive(n->thing)) oldestFirst.insert(oldestFirst.begin(), static_cast<GStreetLight*>(n->thing));
  for (GStreetLight* l : oldestFirst) {
    // Marking happens in the loop, so a light visited earlier in the pass is skipped.
    if (l->MarkVisited() == 0) continue;
    *out += "CREATE_STREET_LIGHT(" + PositionText(l->position, offset) + ")\n";
  }
}

void GStreetLight::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The list holds a bare pointer, so the light must leave it before the base class goes on with
  // the removal.
  TheGlobalLists().nodes[kGlobalListStreetLight].RemoveAll(this);
  GameThingWithPos::Remove(deleteNow);
}

// A light adds no field of its own to what the base saves.
void GStreetLight::Archive(GameArchive& ar) { GameThingWithPos::Archive(ar); }
