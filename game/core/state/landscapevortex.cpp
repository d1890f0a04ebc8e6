/*
 * Runs the vortices that swallow things from one land and throw them out on another, along with
 * the ground they flatten. Vortices register themselves in a per-game list; the turn update walks
 * a copy of it, and for each one runs its own step, then its state clock, then the ground shaping.
 * An in-vortex gathers things around its centre and writes them to a named store, while an
 * out-vortex reads that store back one thing at a time and then creates villagers up to a limit.
 * Reshaped corners are remembered with their first heights, so they can be saved with the game and
 * put back when the vortices are cleared.
 */
#include "game/core/state/landscapevortex.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/vortexsave.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/script/scriptthings.h"
#include "game/world/things/living.h"

namespace {

constexpr float kTurnSeconds = 0.1f;
constexpr float kPi = 3.14159265358979f;
constexpr float kCellUnits = 10.0f;
// A map cell is 65536 map units and 10 world units across, hence 6553.6 map units to one world
// unit: map x 655360 is world x 100.
constexpr float kMapPerUnit = 6553.6f;
constexpr char kStoreName[] = "vortex.txt";
// The resource kinds whose amounts an out-vortex counts as it throws out.
constexpr int32_t kFoodKind = 0;
constexpr int32_t kWoodKind = 1;
// The disciple role of a villager that follows its group.
constexpr int32_t kFollowGroupRole = 12;
// The in-vortex's pull: the effect file of the objects' mover, and the
// answer of an effect that has finished.
constexpr int32_t kPullEffect = 76;
constexpr int kPullFinished = 5;

// A ground corner a vortex reshaped: its place, the land's own height and
// the height it has now.
struct GroundEdit {
  int32_t x = 0, z = 0;
  uint8_t original = 0, now = 0;
};

// The list holds plain pointers and owns none of them. A vortex enters at the front when
// constructed and leaves in Remove or in its destructor.
struct VortexListState {
  std::vector<LandscapeVortex*> vortices;
  // The corners the vortices reshaped, in the order first reshaped, and the
  // land they were reshaped on: kept with the game, since the land's file
  // does not hold them.
  std::vector<GroundEdit> edits;
  std::string editedLand;
};
const PerGame<VortexListState> kVortices;

float Smoothstep(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// The vortex's profile over the distance from its centre: knots at 0, 10,
// 30, 50 and 58 units, all of height 0, with flat ends, so the profile is 0.
float Profile(float /*r*/) { return 0.0f; }

// Sets one corner's height and remembers what it was before the first change. Later edits of the
// same corner, by this vortex or an overlapping one, find the existing entry and leave its
// original height alone.
void EditCorner(int32_t x, int32_t z, int32_t height) {
  auto& own = *kVortices;
  // The land's name is taken with the first edit, so that RestoreGround can tell whether these
  // heights still belong to the land in use.
  if (own.edits.empty()) own.editedLand = GetLandFileName();
  auto it = std::find_if(own.edits.begin(), own.edits.end(), [&](const GroundEdit& e) { return e.x == x && e.z == z; });
  if (it == own.edits.end()) {
    LandscapeCell cell;
    if (!LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell)) return;
    own.edits.push_back(GroundEdit{x, z, cell.altitude, cell.altitude});
    it = own.edits.end() - 1;
  }
  // The remembered height follows only a change the land accepted, so a save does not record one
  // that never happened.
  if (SetLandCornerHeight(x, z, height)) it->now = static_cast<uint8_t>(height);
}

// The land's own heights back where the vortices reshaped it (the same land
// only: a new land was read whole from its file).
void RestoreGround() {
  auto& own = *kVortices;
  if (own.editedLand == GetLandFileName())
    for (auto it = own.edits.rbegin(); it != own.edits.rend(); ++it) SetLandCornerHeight(it->x, it->z, it->original);
  own.edits.clear();
  own.editedLand.clear();
}

// Null counts as removed, so callers can test a pointer and its state in one go.
bool IsRemoved(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

}  // namespace


// How far the vortex is open, 0 to 1. Opening stays at 0 for two seconds and then takes five: at
// 4.5 s u is 0.5 and so is the result. Closing spends its first five seconds going down and stays
// at 0 after that.
float VortexOpenness(int32_t state, float t) {
  switch (state) {
    case LandscapeVortex::kStateOpen: return 1.0f;
    case LandscapeVortex::kStateOpening: return t < 2.0f ? 0.0f : Smoothstep((t - 2.0f) / 5.0f);
    case LandscapeVortex::kStateClosing: return t < 5.0f ? Smoothstep(1.0f - t / 5.0f) : 0.0f;
    default: return 0.0f;
  }
}

// The openness as the ground follows it, fast at first and slow at the end: 0.5 becomes 0.75.
// Closing counts as fully open, so the flattened ground does not rise again with the closing
// vortex.
float VortexEasedOpenness(int32_t state, float t) {
  const float o = state == LandscapeVortex::kStateClosing ? 1.0f : VortexOpenness(state, t);
  return 1.0f - (1.0f - o) * (1.0f - o);
}

// The strength peaks at 1 while the vortex is still shut or has just shut, and rests at 0.6 while
// open. Opening reaches 1 at 2 s and 0.6 at 7 s; closing runs the same way back, so there is no
// jump between states.
float VortexTextureStrength(int32_t state, float t) {
  switch (state) {
    case LandscapeVortex::kStateOpen: return 0.6f;
    case LandscapeVortex::kStateOpening: {
      if (t < 2.0f) return t / 2.0f;
      const float u = std::min((t - 2.0f) / 5.0f, 1.0f);
      return 1.0f - 0.4f * u;
    }
    case LandscapeVortex::kStateClosing:
      if (t < 5.0f) return 0.6f + 0.4f * t / 5.0f;
      return std::max(0.0f, 1.0f - (t - 5.0f) / 2.0f);
    default: return 0.0f;
  }
}

// ---------------------------------------------------------------- LandscapeVortex

LandscapeVortex::LandscapeVortex() { kVortices->vortices.insert(kVortices->vortices.begin(), this); }

LandscapeVortex::LandscapeVortex(const MapCoords& at, int32_t newKind)
    : MobileStatic(at, &MobileStaticInfoTable()[kVortexMobileStaticRow], nullptr, 0.0f, 1.0f), kind(newKind) {
  kVortices->vortices.insert(kVortices->vortices.begin(), this);
}

LandscapeVortex::~LandscapeVortex() {
  auto& list = kVortices->vortices;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<LandscapeVortex*>& LandscapeVortex::All() { return kVortices->vortices; }

// Time is counted in game turns, not by a clock: 35 turns after the state began is 3.5 seconds.
float LandscapeVortex::SecondsInState() const {
  return static_cast<float>(CurrentGame().World().GameTurn() - stateTurn) * kTurnSeconds;
}

void LandscapeVortex::Open() {
  state = kStateOpening;
  stateTurn = CurrentGame().World().GameTurn();
}

void LandscapeVortex::Close() {
  state = kStateClosing;
  stateTurn = CurrentGame().World().GameTurn();
}

void LandscapeVortex::Place(const MapCoords& at) {
  centre[0] = static_cast<float>(at.x) / kMapPerUnit;
  centre[1] = LandscapeHeightAt(at.x, at.z) + at.height;
  centre[2] = static_cast<float>(at.z) / kMapPerUnit;
  // The starting state comes from the info table's row for this kind, so kind must be a valid row
  // before this is called. A value outside the known states falls back to idle.
  state = VortexInfoTable()[kind].own.I32(16);
  if (state < kStateIdle || state > kStateClosing) state = kStateIdle;
  if (IsRemoved(this)) return;
  InitDisplay(at);
  // Open stamps the current turn, without which the opening would be timed from a stale stateTurn.
  if (state == kStateOpening) Open();
}

// Draws the square of corners around the centre towards their average height. Each call starts
// again from the captured heights and not from the present ground, so repeated calls with a
// growing value do not add up.
void LandscapeVortex::ShapeGround(float eased) {
  const int32_t side = kGroundSide, half = side / 2;
  const int32_t cx = static_cast<int32_t>(centre[0] / kCellUnits), cz = static_cast<int32_t>(centre[2] / kCellUnits);
  // Sampled once, on the first call. The heights are saved with the vortex, so a loaded one does
  // not take its own flattened ground for the original.
  if (captured.empty()) {
    captured.assign(static_cast<size_t>(side * side), 0);
    int32_t total = 0;
    for (int32_t i = 0; i < side; ++i)
      for (int32_t j = 0; j < side; ++j) {
        LandscapeCell cell;
        const uint32_t x = static_cast<uint32_t>(cx - half + i), z = static_cast<uint32_t>(cz - half + j);
        // A corner with no cell counts as height 0 and still weighs in the average.
        const uint8_t h = LandscapeCellAt(x, z, &cell) ? cell.altitude : 0;
        captured[static_cast<size_t>(i * side + j)] = h;
        total += h;
      }
    average = static_cast<float>(total) / static_cast<float>(side * side);
  }
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j) {
      const float dx = static_cast<float>((cx - half + i) * 10) - centre[0];
      const float dz = static_cast<float>((cz - half + j) * 10) - centre[2];
      const float r = std::sqrt(dx * dx + dz * dz);
      // Full effect up to 50 units from the centre, then a straight fall to none at 56, which
      // blends the flattened area into the land around it. At 53 units the fade is 0.5.
      const float fade = r > 56.0f ? 0.0f : r <= 50.0f ? 1.0f : (56.0f - r) / 6.0f;
      const float was = captured[static_cast<size_t>(i * side + j)];
      // With a captured height of 100, an average of 60, eased 0.5 and fade 0.5, the corner goes
      // to 100 + 0.5 * (0.5 * -40) = 90.
      int32_t h = static_cast<int32_t>(std::lround(was + eased * (fade * (average - was) + Profile(std::clamp(r, 0.0f, 58.0f)))));
      // Heights are stored in one byte, so the result is held to 0..255 before EditCorner narrows
      // it.
      if (h > 255) h = 255;
      if (h < 1) h = 0;
      EditCorner(cx - half + i, cz - half + j, h);
    }
}

// Advances the vortex by one turn; false means it is gone. Step comes first because an out-vortex
// may rewind stateTurn there, and the timing below has to see that.
bool LandscapeVortex::Turn() {
  Step();
  if (IsRemoved(this)) return false;
  const float t = SecondsInState();
  if (t > kStateSeconds) {
    if (state == kStateOpening) {
      state = kStateOpen;
      stateTurn = CurrentGame().World().GameTurn();
    } else if (state == kStateClosing) {
      state = kStateIdle;
      Remove(false);
      return false;
    }
  }
  if (kind != kVortexKindVolcano) {
    // The time is read again because the opening may just have become open above, with a new
    // stateTurn.
    const float eased = VortexEasedOpenness(state, SecondsInState());
    // The ground is rewritten only when the eased value passes the highest reached so far. An open
    // vortex at 1 therefore stops rewriting its corners, and nothing here lowers the effect again.
    if (eased > lastEased) ShapeGround(eased);
    lastEased = std::max(lastEased, eased);
  }
  return true;
}

// Takes the vortex off the list at once, even when the object itself is to be deleted later. Code
// that walks the list and may end up here has to walk a copy.
void LandscapeVortex::Remove(bool deleteNow) {
  if (IsRemoved(this)) return;
  auto& list = kVortices->vortices;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  MobileStatic::Remove(deleteNow);
}

void LandscapeVortex::RemoveAll() {
  // A copy, because Remove erases from the live list during the walk.
  const std::vector<LandscapeVortex*> all = kVortices->vortices;
  for (LandscapeVortex* v : all)
    if (!IsRemoved(v)) v->Remove(true);
  kVortices->vortices.clear();
  // The ground goes back last, when no listed vortex is left to reshape it.
  RestoreGround();
}

void LandscapeVortex::Archive(GameArchive& ar) {
  MobileStatic::Archive(ar);
  ar.Fields(centre);
  ar.Field(kind);
  ar.Field(state);
  // The state's start is kept, so that a loaded opening or closing vortex
  // goes on from where it was.
  ar.Field(stateTurn);
  ar.Field(radius);
  ar.Field(average);
  ar.Field(lastEased);
  int32_t count = static_cast<int32_t>(captured.size());
  ar.Count(count, kGroundSide * kGroundSide, "a vortex's captured heights");
  if (!ar.Ok()) return;
  if (ar.Reading()) {
    // ShapeGround indexes the whole square whenever the heights are not empty, so a partial set
    // would be read past its end.
    if (count != 0 && count != kGroundSide * kGroundSide) {
      ar.Fail("a vortex's captured heights are " + std::to_string(count) + ", not 0 or 121");
      return;
    }
    captured.assign(static_cast<size_t>(count), 0);
  }
  if (count > 0) ar.Bytes(captured.data(), static_cast<uint32_t>(count));
  if (!ar.Reading() || !ar.Ok()) return;
  if (kind < kVortexKindIn || kind > kVortexKindVolcano)
    ar.Fail("a vortex's kind " + std::to_string(kind) + " is outside 0..2");
  else if (state < kStateIdle || state > kStateClosing)
    ar.Fail("a vortex's state " + std::to_string(state) + " is outside 0..3");
  else if (!std::isfinite(radius) || radius <= 0.0f || radius > 1000.0f || !std::isfinite(average) ||
           !std::isfinite(lastEased) || !std::isfinite(centre[0]) || !std::isfinite(centre[1]) ||
           !std::isfinite(centre[2]))
    ar.Fail("a vortex's radius, centre or ground values are not sizes");
}


// Saves or loads the list and then the reshaped corners. On a load the land must already be in
// place, since its name is taken and the saved heights are written onto it.
void LandscapeVortex::ArchiveList(GameArchive& ar) {
  std::vector<LandscapeVortex*> list = kVortices->vortices;
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(4), "the vortices");
  if (ar.Reading()) list.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, nullptr);
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    LandscapeVortex*& slot = list[static_cast<size_t>(i)];
    ar.Thing(slot);
    if (!ar.Reading() || !ar.Ok()) continue;
    if (slot == nullptr) ar.Fail("a vortex of the list is none");
    else if (std::find(list.begin(), list.begin() + i, slot) != list.begin() + i) ar.Fail("a vortex is listed twice");
  }
  if (!ar.Ok()) return;
  // The loaded vortices joined the list as they were read: the saved order.
  if (ar.Reading()) {
    // Empty and repeated entries were refused above, so equal sizes mean the saved order can
    // replace the live one without dropping a vortex.
    if (list.size() != kVortices->vortices.size()) {
      ar.Fail("the vortex list does not name every vortex");
      return;
    }
    kVortices->vortices = list;
  }
  // The reshaped ground, which the land's file does not hold.
  auto& edits = kVortices->edits;
  int32_t corners = static_cast<int32_t>(edits.size());
  ar.Count(corners, ar.EntryLimit(10), "the vortices' ground corners");
  if (ar.Reading()) {
    // Corners edited before the load are put back first; their record is about to be overwritten
    // and their own heights would be lost with it.
    RestoreGround();
    edits.assign(ar.Ok() ? static_cast<size_t>(corners) : 0u, GroundEdit{});
    kVortices->editedLand = GetLandFileName();
  }
  for (GroundEdit& e : edits) {
    if (!ar.Ok()) break;
    ar.Field(e.x);
    ar.Field(e.z);
    ar.Field(e.original);
    ar.Field(e.now);
    if (ar.Reading() && ar.Ok()) {
      if (e.x < 0 || e.z < 0 || e.x >= 512 || e.z >= 512) {
        ar.Fail("a vortex's ground corner " + std::to_string(e.x) + "," + std::to_string(e.z) + " is off the land");
        return;
      }
      // The land gets the reshaped height, while the original stays in the entry for
      // RestoreGround.
      SetLandCornerHeight(e.x, e.z, e.now);
    }
  }
}

// ---------------------------------------------------------------- in

bool LandscapeVortexIn::MayEnter(Object* thing) {
  if (IsRemoved(thing) || dynamic_cast<LandscapeVortex*>(thing) != nullptr) return false;
  // A creature answers by its own rule (locked, or a script's on its owner's leash).
  if (auto* creature = dynamic_cast<Creature*>(thing)) return creature->MayEnterVortex() != 0;
  if (dynamic_cast<Living*>(thing) != nullptr) return true;
  return thing->CanBeThrown() != 0 && thing->IsInHand() == 0;
}

LandscapeVortexIn::~LandscapeVortexIn() { ReleasePull(); }

void LandscapeVortexIn::Place(const MapCoords& at) {
  if (store == nullptr) store = VortexSave::Create(kStoreName, false);
  LandscapeVortex::Place(at);
}

// Pulls in what lies near the centre, but only while the vortex is open. In other states the
// effect is still advanced, so things it already holds are finished with.
void LandscapeVortexIn::Step() {
  if (state != kStateOpen) {
    StepPull();
    return;
  }
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  const int32_t turn = CurrentGame().World().GameTurn();
  // The full radius is searched every third turn and half of it on the others. With a radius of 50
  // that is 50 units and 6 rings, or 25 units and 3 rings.
  const float pull = turn % 3 == 0 ? radius : radius * 0.5f;
  const int32_t reach = static_cast<int32_t>(pull / kCellUnits) + 1;
  const int32_t cx = static_cast<int32_t>(centre[0] / kCellUnits), cz = static_cast<int32_t>(centre[2] / kCellUnits);
  // Things are gathered first and swallowed after the walk, since swallowing can remove a thing
  // from the map while FindObject still needs it to reach the next one.
  std::vector<Object*> found;
  // A square spiral of cells from the centre, ring by ring.
  int32_t visited = 0;
  for (int32_t ring = 0; ring <= reach && visited < 9999; ++ring)
    for (int32_t dz = -ring; dz <= ring; ++dz)
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        // Only the border of the ring is new; the inner cells were visited by the smaller rings.
        // Ring 2 adds 16 of its 25 cells.
        if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
        ++visited;
        // Distance is measured to the middle of the cell, 5 units in from its corner.
        const float wx = static_cast<float>((cx + dx) * 10) + 5.0f - centre[0];
        const float wz = static_cast<float>((cz + dz) * 10) + 5.0f - centre[2];
        if (wx * wx + wz * wz > pull * pull) continue;
        MapCell* cell = map->GetCell(MapCoords((cx + dx) * 65536, (cz + dz) * 65536));
        if (cell == nullptr) continue;
        for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o))
          if (MayEnter(o) && std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
      }
  const float still[3] = {0, 0, 0};
  // The effect must exist before the swallowing below, which hands its captures to it. It is made
  // again here if the last one finished and was released.
  if (pullEffect == nullptr) {
    const TW3DVector at{centre[0], centre[1], centre[2]};
    pullEffect = CurrentGame().Particles().CreateEffect(kPullEffect, at, 1.0f);
  }
  for (Object* o : found)
    if (!IsRemoved(o)) Swallow(o, still, false);
  // The captures are taken in the same turn, so none waits across a save.
  StepPull();
}

void LandscapeVortexIn::StepPull() {
  if (pullEffect == nullptr) return;
  if (CurrentGame().Particles().ProcessEffect(pullEffect, 1.0f) == kPullFinished) ReleasePull();
}

// The pointer is cleared before the release, so a second call does nothing. Both Remove and the
// destructor come through here.
void LandscapeVortexIn::ReleasePull() {
  if (pullEffect == nullptr) return;
  GameThing* gone = pullEffect;
  pullEffect = nullptr;
  CurrentGame().Particles().ReleaseEffect(gone);
}

// Hands a thing to the pull effect, or stores it at once when there is no effect or it refuses the
// capture.
void LandscapeVortexIn::Swallow(Object* thing, const float velocity[3], bool thrown) {
  if (IsRemoved(thing)) return;
  if (auto* creature = dynamic_cast<Creature*>(thing)) {
    const float dx = static_cast<float>(thing->position.x) / kMapPerUnit - centre[0];
    const float dz = static_cast<float>(thing->position.z) / kMapPerUnit - centre[2];
    // A creature is never stored here; it only starts to fade once it is within 0.7 of the radius,
    // which is 35 units for a radius of 50.
    if (dx * dx + dz * dz < (0.7f * radius) * (0.7f * radius)) creature->SetFadeTarget(0.0f, 3.0f, 0);
    return;
  }
  // A thing that came out of a vortex is to be given back, not swallowed.
  VortexCapture capture;
  capture.object = thing;
  capture.inFlight = thrown ? 1 : 0;
  capture.velocity = TW3DVector{velocity[0], velocity[1], velocity[2]};
  TW3DVector at{0, 0, 0};
  thing->position.ToWorld(&at);
  capture.matrix[9] = at.x;
  capture.matrix[10] = at.y;
  capture.matrix[11] = at.z;
  // Set for things an out-vortex still tracks; Store refuses those as well, so they do not go
  // straight back in.
  capture.giveBack = IsInAnyVortex(thing) ? 1 : 0;
  capture.vortex = this;
  if (pullEffect != nullptr && CurrentGame().Particles().AddVortexCapture(pullEffect, capture)) return;
  Accept(thing);
}

// Writes the thing to the store but leaves it in the world. Accept removes it afterwards, while
// TakeObject leaves that to its caller.
bool LandscapeVortexIn::Store(Object* thing) {
  if (IsRemoved(thing) || IsInAnyVortex(thing)) return false;
  if (auto* villager = dynamic_cast<Villager*>(thing)) {
    // A villager leaves its town before it is written, so the town no longer counts it.
    if (Town* home = villager->town) home->RemoveVillager(villager);
  } else if (auto* animal = dynamic_cast<Animal*>(thing)) {
    // Out of its town's livestock and out of its flock.
    animal->town = nullptr;
    animal->SetLeashOwner(nullptr);
  }
  // Written where it stands, so that an out-vortex puts it at its emission
  // point (the pull takes it before it reaches the centre).
  if (store != nullptr && store->WriteObject(thing, thing->position) != 0) ++counters[0];
  return true;
}

bool LandscapeVortexIn::Accept(Object* thing) {
  if (!Store(thing)) return false;
  thing->Remove(false);
  return true;
}

void LandscapeVortexIn::TakeObject(GameThing* thing) {
  if (auto* object = dynamic_cast<Object*>(thing)) Store(object);
}

// The store and the effect go before the base class takes the vortex away. A second call returns
// at once.
void LandscapeVortexIn::Remove(bool deleteNow) {
  if (IsRemoved(this)) return;
  if (store != nullptr) {
    VortexSave* s = store;
    store = nullptr;
    if (!IsRemoved(s)) s->Remove(deleteNow);
  }
  ReleasePull();
  LandscapeVortex::Remove(deleteNow);
}

void LandscapeVortexIn::Archive(GameArchive& ar) {
  LandscapeVortex::Archive(ar);
  ar.Thing(store);
  ar.OwnedThing(pullEffect);
  int32_t count = 5;
  ar.Field(count);
  // The number of counters is part of the saved layout; with any other number the fields after it
  // would be read out of step.
  if (ar.Reading() && ar.Ok() && count != 5) {
    ar.Fail("a vortex's counters are " + std::to_string(count) + ", not 5");
    return;
  }
  ar.Fields(counters);
}

// ---------------------------------------------------------------- out

void LandscapeVortexOut::Place(const MapCoords& at) {
  // The same store name as the in-vortex uses, which is how things pass from one to the other.
  if (store == nullptr) store = VortexSave::Create(kStoreName, true);
  LandscapeVortex::Place(at);
}

// The two values become the radius and spacing of a flock made in JoinFlock, and the group is the
// one JoinGroup adds villagers to.
void LandscapeVortexOut::SetTarget(const MapCoords& at, int32_t valueA, int32_t valueB, GameThing* newGroup) {
  target = at;
  values[0] = valueA;
  values[1] = valueB;
  group = newGroup;
}

bool LandscapeVortexOut::Tracks(const Object* thing) const {
  return std::find(emitted.begin(), emitted.end(), thing) != emitted.end();
}

// Looks after what has been thrown out, then throws out one more thing every second turn: from the
// store while it lasts, and after that a newly created villager until kMaxPeople is reached.
void LandscapeVortexOut::Step() {
  if (IsRemoved(group)) group = nullptr;
  if (IsRemoved(flock)) flock = nullptr;
  // Searched again each turn until a town is found, then kept.
  if (town == nullptr) town = FindNearestTown(position, 200.0f, -1);
  for (auto it = emitted.begin(); it != emitted.end();) {
    // A thing that is gone or no longer active is dropped from the list, after which an in-vortex
    // may take it. Villagers still listed are kept at full life.
    if (IsRemoved(*it) || (*it)->IsActive() == 0) {
      it = emitted.erase(it);
      continue;
    }
    if (auto* v = dynamic_cast<Villager*>(*it)) v->SetLife(1.0f);
    ++it;
  }
  const int32_t turn = CurrentGame().World().GameTurn();
  // While there is more to throw out, the state's clock is held at this turn. SecondsInState then
  // stays 0 and Turn cannot time the state out.
  if (store != nullptr || counters[3] < kMaxPeople) stateTurn = turn;
  if (turn % 2 != 0) return;
  const float heading = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
  const int32_t cellX = static_cast<int32_t>(centre[0] / kCellUnits), cellZ = static_cast<int32_t>(centre[2] / kCellUnits);
  const float fracX = centre[0] / kCellUnits - static_cast<float>(cellX);
  const float fracZ = centre[2] / kCellUnits - static_cast<float>(cellZ);
  // The emission point lies 16 units from the centre, rounded to whole cells, and keeps the
  // centre's offset within its cell. Heading 0 gives no step in x and lround(1.6) = 2 cells
  // towards lower z.
  const int32_t ex = cellX + static_cast<int32_t>(std::lround(16.0f * GameSin(heading) / kCellUnits));
  const int32_t ez = cellZ - static_cast<int32_t>(std::lround(16.0f * GameCos(heading) / kCellUnits));
  const MapCoords at(static_cast<int32_t>((static_cast<float>(ex) + fracX) * 65536.0f),
                     static_cast<int32_t>((static_cast<float>(ez) + fracZ) * 65536.0f));
  Object* thing = nullptr;
  if (store != nullptr) {
    GameThing* made = nullptr;
    if (store->ReadNextObject(at, &made) == 0) {
      // Nothing is left to read: the store is dropped, and new villagers follow from the next
      // emitting turn.
      VortexSave* s = store;
      store = nullptr;
      s->Remove(false);
      return;
    }
    thing = dynamic_cast<Object*>(made);
    if (thing == nullptr) return;
    ++counters[0];
    counters[1] += static_cast<int32_t>(thing->GetResourceOfKind(kWoodKind));
    counters[2] += static_cast<int32_t>(thing->GetResourceOfKind(kFoodKind));
    // Villagers from the store use up the same allowance as those created below.
    if (dynamic_cast<Villager*>(thing) != nullptr) ++counters[3];
  } else {
    if (counters[3] >= kMaxPeople) return;
    auto* home = dynamic_cast<Town*>(town);
    const int32_t tribe = home != nullptr ? home->tribe : 7;
    // Each tribe has seven rows. Tribe 2 starts at row 14, taken half the time; otherwise a draw
    // of 3 gives 14 + 1 + 3 = 18. Without a town the tribe is 7, which starts at row 49.
    int32_t row = tribe * 7;
    if (GameFloatRand(1.0f, __FILE__, __LINE__) >= 0.5f) row += 1 + static_cast<int32_t>(GameRand(5, __FILE__, __LINE__));
    // Raised before the age is chosen, so the first person counted is number 1 and not 0.
    ++counters[3];
    const uint32_t age = VortexPersonAge(counters[3]);
    if (row < 0 || row >= kVillagerInfoCount) return;
    thing = Villager::Create(at, &VillagerInfoTable()[row], age, 0);
    if (thing == nullptr) return;
    ++counters[0];
  }
  Emit(thing, heading);
}

// Gives the thing its town and its group or flock, then tracks it and throws it. Something already
// tracked is ignored, so nothing is thrown twice.
void LandscapeVortexOut::Emit(Object* thing, float heading) {
  if (thing == nullptr || Tracks(thing)) return;
  if (auto* v = dynamic_cast<Villager*>(thing)) {
    // Into the vortex's town, out of any other its set-up line gave it.
    if (auto* home = dynamic_cast<Town*>(town)) {
      if (v->town != nullptr && v->town != home) v->town->RemoveVillager(v);
      home->AddVillager(v);
    }
    JoinGroup(v);
  } else if (auto* animal = dynamic_cast<Animal*>(thing)) {
    JoinFlock(animal);
    // A dove flies off by itself: it is neither tracked nor thrown.
    if (dynamic_cast<Dove*>(animal) != nullptr) return;
  }
  // Tracked before the throw, so IsInAnyVortex already answers for it when its flight starts.
  emitted.push_back(thing);
  ThrowOut(thing, heading, 1.0f);
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kObjectFromVortex);
}

void LandscapeVortexOut::JoinGroup(Villager* villager) {
  // The group a script gave the vortex takes the villager in as a disciple
  // who follows it; a group the scripts hold keeps its new member under
  // their control too.
  auto* members = dynamic_cast<Flock*>(group);
  if (members == nullptr) return;
  villager->SetDisciple(kFollowGroupRole, 0);
  members->AddMember(villager);
  if ((members->mapFlags & kMapFlagScriptHeld) != 0)
    villager->mapFlags = static_cast<uint16_t>(villager->mapFlags | kMapFlagScripted);
}

void LandscapeVortexOut::JoinFlock(Animal* animal) {
  // The vortex's flock, or a new one at the target for the vortex's player
  // when there is none or its leader is of another kind, centred there with
  // the script's two values as its radius and spacing. A vortex no script
  // aimed gathers them at itself, not at the map's corner.
  auto* herd = dynamic_cast<Flock*>(flock);
  const MapCoords at = target.x == 0 && target.z == 0 ? position : target;
  auto* leader = herd != nullptr ? dynamic_cast<Animal*>(herd->Leader()) : nullptr;
  // A flock without a leader is kept, as there is no species to compare with.
  if (herd == nullptr || (leader != nullptr && leader->Species() != animal->Species())) {
    GPlayer* player = GetPlayer();
    const int32_t number = player != nullptr ? CurrentGame().World().PlayerNumberOf(player) : -1;
    herd = Flock::Create(at, number >= 0 ? number : kNeutralPlayer, 0);
    if (herd != nullptr) {
      // The fields hold 16 bits, so larger values are capped: 70000 becomes 65535. Zero or less
      // leaves the flock's own value.
      if (values[0] > 0) herd->radius = static_cast<uint16_t>(std::min(values[0], 0xFFFF));
      if (values[1] > 0) herd->spacing = static_cast<uint16_t>(std::min(values[1], 0xFFFF));
      herd->SetCentre(at);
    }
    flock = herd;
  }
  if (herd != nullptr) herd->AddMember(animal);
  animal->town = dynamic_cast<Town*>(town);
}

// Throws the thing up and away from the centre: the heading is the one that placed it, with the
// same sine and negative cosine.
void LandscapeVortexOut::ThrowOut(Object* thing, float heading, float strength) {
  const float across = (GameFloatRand(5.0f, __FILE__, __LINE__) + 8.0f) * strength;
  const float up = (GameFloatRand(5.0f, __FILE__, __LINE__) + 10.0f) * strength;
  const float velocity[3] = {across * GameSin(heading), up, -across * GameCos(heading)};
  // Half the height, but at least 0.5, so that a flat thing neither divides by zero nor spins
  // wildly.
  const float height = std::max(thing->GetDisplayHeight() * 0.5f, 0.5f);
  // The spin axis is level and at right angles to the flight, so the thing tumbles along its path.
  // At heading 0, 10 across and a half height of 2 give a spin of -5 about x.
  const float spin[3] = {velocity[2] / height, 0.0f, -velocity[0] / height};
  thing->StartFlight(velocity, spin, nullptr, 1, nullptr);
}

void LandscapeVortexOut::Remove(bool deleteNow) {
  if (IsRemoved(this)) return;
  if (store != nullptr) {
    VortexSave* s = store;
    store = nullptr;
    if (!IsRemoved(s)) s->Remove(deleteNow);
  }
  // What it threw out is an ordinary thing again.
  for (Object* o : emitted)
    if (!IsRemoved(o)) o->mapFlags = static_cast<uint16_t>(o->mapFlags & ~kObjectFromVortex);
  emitted.clear();
  LandscapeVortex::Remove(deleteNow);
}

void LandscapeVortexOut::Archive(GameArchive& ar) {
  LandscapeVortex::Archive(ar);
  ar.Thing(flock);
  ar.Thing(group);
  ar.Coords12(target);
  ar.Fields(values);
  ar.Thing(store);
  int32_t count = 5;
  ar.Field(count);
  if (ar.Reading() && ar.Ok() && count != 5) {
    ar.Fail("a vortex's counters are " + std::to_string(count) + ", not 5");
    return;
  }
  ar.Fields(counters);
  int32_t listed = static_cast<int32_t>(emitted.size());
  ar.Count(listed, ar.EntryLimit(4), "a vortex's emitted things");
  if (ar.Reading()) emitted.assign(ar.Ok() ? static_cast<size_t>(listed) : 0u, nullptr);
  for (int32_t i = 0; i < listed && ar.Ok(); ++i) ar.Thing(emitted[static_cast<size_t>(i)]);
  // Entries that loaded as nothing are dropped, so the list holds real things again.
  if (ar.Reading()) emitted.erase(std::remove(emitted.begin(), emitted.end(), nullptr), emitted.end());
  ar.Thing(town);
  if (ar.Reading() && ar.Ok() && (counters[3] < 0 || counters[3] > kMaxPeople + 1000000))
    ar.Fail("a vortex's people count " + std::to_string(counters[3]) + " is negative");
}

// ---------------------------------------------------------------- the game's vortices

LandscapeVortex* CreateLandscapeVortex(const MapCoords& at, int32_t kind) {
  LandscapeVortex* v = nullptr;
  switch (kind) {
    case kVortexKindIn: v = new (__FILE__, __LINE__) LandscapeVortexIn(at); break;
    case kVortexKindOut: v = new (__FILE__, __LINE__) LandscapeVortexOut(at); break;
    case kVortexKindVolcano: v = new (__FILE__, __LINE__) LandscapeVortexVolc(at); break;
    default: return nullptr;
  }
  if (v == nullptr) return nullptr;
  // Set before Place, so that the radius is there when the display is set up.
  v->radius = LandscapeVortex::kRadius;
  v->Place(at);
  return v;
}

// Each fifth person is a child: numbers 5, 10 and 15 get 1 plus a draw, the others 16 plus a draw.
uint32_t VortexPersonAge(int32_t personNumber) {
  return personNumber % 5 == 0 ? GameRand(9, __FILE__, __LINE__) + 1 : GameRand(6, __FILE__, __LINE__) + 16;
}

// True while some out-vortex still tracks the thing. The in-vortex asks this before it stores
// anything.
bool IsInAnyVortex(const Object* thing) {
  if (thing == nullptr) return false;
  for (LandscapeVortex* v : kVortices->vortices)
    if (auto* out = dynamic_cast<LandscapeVortexOut*>(v); out != nullptr && !IsRemoved(out) && out->Tracks(thing))
      return true;
  return false;
}

void UpdateAllVortices() {
  // A copy, because Turn may take a vortex off the live list. One created during the walk has its
  // first turn in the next update.
  const std::vector<LandscapeVortex*> all = kVortices->vortices;
  for (LandscapeVortex* v : all)
    if (!IsRemoved(v)) v->Turn();
}
