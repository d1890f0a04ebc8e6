/*
 * Keeps the running game's seed graphics in one ordered list and works out the mesh and place each
 * one shows. The vector holds the order, and the next pointers are rebuilt from it whenever it
 * changes. Create fills a graphic and builds its display through Place, which lifts the position
 * by the row's height. A save holds the lifted position but no display, so AfterLoad takes the
 * lift off, rebuilds and ties the graphic to its icon again.
 */
#include "game/world/magic/seedgraphic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/magic/spellflock.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spellseedinfo.h"

namespace {

// The game's graphics, newest first.
struct SeedGraphicListState {
  std::vector<SpellSeedGraphic*> graphics;
};
const PerGame<SeedGraphicListState> kGraphics;

// Leaves the next pointers alone, so a Relink must follow before anyone walks the list; otherwise
// a neighbour still points at the graphic that left.
void Forget(SpellSeedGraphic* graphic) {
  auto& list = kGraphics->graphics;
  list.erase(std::remove(list.begin(), list.end(), graphic), list.end());
}

void Join(SpellSeedGraphic* graphic) {
  auto& list = kGraphics->graphics;
  list.insert(list.begin(), graphic);
}

void Relink() {
  auto& list = kGraphics->graphics;
  for (size_t i = 0; i < list.size(); ++i) list[i]->next = i + 1 < list.size() ? list[i + 1] : nullptr;
}

// The mesh a flying-flock graphic shows for its player's alignment: the
// seed kind the flock record gives (doves or bats), that kind's mesh.
int32_t FlockMeshFor(GameThing* player) {
  GSpellSeedInfo* flockRow = seedinfo::Row(SpellSeedGraphic::kFlockSeedKind);
  if (flockRow == nullptr) return 0;
  // The kind 10 row only leads to the flock's magic record; the mesh comes from the row that
  // record and the alignment pick. A missing player counts as alignment 0, and a failed look-up
  // gives mesh 0.
  const GMagicInfo* info = GetMagicInfo(seedinfo::GetMainSpell(*flockRow));
  if (info == nullptr) return 0;
  GPlayer* record = player != nullptr ? CurrentGame().World().PlayerRecord(CurrentGame().World().PlayerNumberOf(player))
                                      : nullptr;
  const float alignment = record != nullptr ? CurrentGame().Alignment().PlayerAlignment(record) : 0.0f;
  GSpellSeedInfo* row = seedinfo::Row(FlockFlyingSeedGraphicKind(info, alignment));
  return row != nullptr ? row->GetMeshIndex() : 0;
}

}  // namespace

SpellSeedGraphic::SpellSeedGraphic() {
  // The graphic is listed before its fields are filled. Its kind is still -1 and it has no mesh,
  // so UpdateAll passes over it.
  Join(this);
  Relink();
}

SpellSeedGraphic::~SpellSeedGraphic() {
  Forget(this);
  Relink();
}

SpellSeedGraphic* SpellSeedGraphic::Create(const MapCoords& at, int32_t newKind, GameThing* newPlayer, float newScale,
                                           int32_t newLevel, GameThing* newOwner) {
  if (seedinfo::Row(newKind) == nullptr) return nullptr;
  auto* graphic = new (__FILE__, __LINE__) SpellSeedGraphic();
  if (graphic == nullptr) return nullptr;
  graphic->kind = newKind;
  graphic->level = newLevel;
  graphic->scale = newScale;
  graphic->player = newPlayer;
  graphic->owner = newOwner;
  graphic->position = at;
  const bool ownerGone = newOwner != nullptr && (newOwner->flags & kThingRemoved) != 0;
  // Without this call the position also stays as given, since Place is what adds the row's height.
  // The owner's own pointer to the graphic is not set here.
  if (!ownerGone) graphic->BuildDisplay();
  return graphic;
}

GSpellSeedInfo* SpellSeedGraphic::Row() const { return seedinfo::Row(kind); }

void SpellSeedGraphic::Place(const MapCoords& at) {
  const MapCellPair cell = MapCellOfPos(at);
  const float ground = LandscapeHeightAt(at.x, at.z);
  landRecord[0] = cell.column;
  landRecord[1] = cell.row;
  landRecord[2] = static_cast<int32_t>(ground * 256.0f);
  position = at;
  displayAt[0] = static_cast<float>(at.x) / 6553.6f;
  // Must be worked out before position.height is raised below: BuildDisplay passes position itself
  // as the argument, so the lift would otherwise count in the display too.
  displayAt[1] = ground + at.height;
  displayAt[2] = static_cast<float>(at.z) / 6553.6f;
  if (GSpellSeedInfo* row = Row()) {
    // Each call adds the lift again. With a row height of 3 and scale 2, a height of 1 becomes 7,
    // and placing that result once more would give 13.
    position.height += seedinfo::GraphicMapHeight(*row) * scale;
    displayAt[1] += seedinfo::GraphicDisplayHeight(*row) * scale;
  }
}

void SpellSeedGraphic::BuildDisplay() {
  Place(position);
  meshNumber = MeshFor(kind, player);
  hasMesh = true;
  hasBand = level >= 0 && level <= 2;
}

int32_t SpellSeedGraphic::MeshFor(int32_t kind, GameThing* player) {
  if (kind == kFlockSeedKind) return FlockMeshFor(player);
  GSpellSeedInfo* row = seedinfo::Row(kind);
  return row != nullptr ? row->GetMeshIndex() : 0;
}

void SpellSeedGraphic::SetLevel(int32_t newLevel) {
  level = newLevel;
  // A band needs a mesh to go round, so a graphic built without a display gets none. A level
  // outside 0..2 leaves hasBand as it is.
  if (level >= 0 && level <= 2 && !hasBand) hasBand = hasMesh;
}

void SpellSeedGraphic::SetPosition(const MapCoords& at) { position = at; }

bool SpellSeedGraphic::GetVertex(int32_t n, float out[3]) const {
  if (!hasMesh || n < 0 || n >= GetVertexCount()) return false;
  out[0] = displayAt[0];
  out[1] = displayAt[1];
  out[2] = displayAt[2];
  return true;
}

void SpellSeedGraphic::UpdateAll(int32_t gameTurn) {
  if (gameTurn % kFlockMeshTurns != 0) return;
  for (SpellSeedGraphic* g : kGraphics->graphics)
    if ((g->flags & kThingRemoved) == 0 && g->kind == kFlockSeedKind && g->hasMesh) g->meshNumber = FlockMeshFor(g->player);
}

SpellSeedGraphic* SpellSeedGraphic::First() {
  const auto& list = kGraphics->graphics;
  return list.empty() ? nullptr : list.front();
}

SpellSeedGraphic* SpellSeedGraphic::Next() const { return next; }

int32_t SpellSeedGraphic::Count() { return static_cast<int32_t>(kGraphics->graphics.size()); }

void SpellSeedGraphic::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Forget(this);
  Relink();
  // The icon's pointer is cleared only if it still names this graphic, so one that already holds
  // another keeps it.
  if (auto* icon = dynamic_cast<SpellIcon*>(owner); icon != nullptr && icon->graphic == this) icon->graphic = nullptr;
  owner = nullptr;
  hasMesh = hasBand = false;
  GameThingWithPos::Remove(deleteNow);
}

void SpellSeedGraphic::RemoveAll() {
  // Works on a copy because Remove erases from the list during the loop.
  const std::vector<SpellSeedGraphic*> all = kGraphics->graphics;
  for (SpellSeedGraphic* g : all) {
    if ((g->flags & kThingRemoved) == 0) g->Remove(true);
    else Forget(g);
  }
  Relink();
}

void SpellSeedGraphic::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(keptWord);
  ar.Field(keptFloat);
  ar.Fields(landRecord);
  ar.Field(visible);
  ar.Field(kind);
  ar.Thing(player);
  ar.Field(scale);
  ar.Field(level);
  // The holder, so that a loaded icon or seed finds its graphic again.
  ar.Thing(owner);
  if (!ar.Reading() || !ar.Ok()) return;
  if (kind < -1 || kind >= kSpellSeedInfoCount)
    ar.Fail("a seed graphic's kind " + std::to_string(kind) + " is outside -1..29");
  else if (visible > 1)
    ar.Fail("a seed graphic's visible flag " + std::to_string(visible) + " is not 0 or 1");
  else if (level < -1 || level > 2)
    ar.Fail("a seed graphic's level " + std::to_string(level) + " is outside -1..2");
  else if (!std::isfinite(scale) || scale <= 0.0f || !std::isfinite(keptFloat))
    ar.Fail("a seed graphic's scale is not a size");
}

void SpellSeedGraphic::AfterLoad() {
  GameThingWithPos::AfterLoad();
  if (auto* icon = dynamic_cast<SpellIcon*>(owner)) icon->graphic = this;
  // The display is rebuilt at the saved place (the saved map position
  // already holds the row's height).
  const MapCoords saved = position;
  GSpellSeedInfo* row = Row();
  MapCoords base = saved;
  // Place will add this lift again, so it comes off first: a saved height of 7 with a lift of 6
  // goes in as 1. Otherwise the display would stand one lift too high.
  if (row != nullptr) base.height -= seedinfo::GraphicMapHeight(*row) * scale;
  position = base;
  BuildDisplay();
  // Subtracting and adding floats may not give back the exact value, so the saved position is
  // restored as it was.
  position = saved;
}

void SpellSeedGraphic::ArchiveList(GameArchive& ar) {
  std::vector<SpellSeedGraphic*> list = kGraphics->graphics;
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(4), "the seed graphics");
  if (ar.Reading()) {
    RemoveAll();
    list.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, nullptr);
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    SpellSeedGraphic*& slot = list[static_cast<size_t>(i)];
    ar.Thing(slot);
    if (!ar.Reading() || !ar.Ok()) continue;
    // Repeats are refused too, because Relink sets one next pointer per graphic: for A, B, A the
    // last write gives A null, and a walk would never reach B.
    if (slot == nullptr) ar.Fail("a seed graphic of the list is none");
    else if (std::find(list.begin(), list.begin() + i, slot) != list.begin() + i)
      ar.Fail("a seed graphic is listed twice");
  }
  if (!ar.Reading() || !ar.Ok()) return;
  // Graphics made while reading joined at the front through their constructor, so the saved order
  // replaces whatever order that left.
  kGraphics->graphics = list;
  Relink();
}
