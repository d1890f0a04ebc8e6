/*
 * Keeps a temple's list of pens in step with the pens themselves, and turns a pen into a plan and
 * a plan into a pen. The constructor joins the list and Remove leaves it before the base removal
 * runs. Each swap makes the new object first, so a failed swap leaves the old one as it was.
 */
#include "game/world/temple/creaturepen.h"

#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/world/temple/temple.h"

CreaturePen::CreaturePen(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale,
                         float progress, int startAsSite)
    : CitadelPart(at, record, temple, newAngle, newScale, progress, startAsSite) {
  if (citadel != nullptr) citadel->AddPen(this);
}

CreaturePen* CreaturePen::Create(const MapCoords& at, GCreaturePenInfo* record, Citadel* temple, float angle,
                                 float scale, float progress, int startAsSite) {
  if (temple == nullptr || record == nullptr) return nullptr;
  auto* pen = new (__FILE__, __LINE__) CreaturePen(at, record, temple, angle, scale, progress, startAsSite);
  if (pen == nullptr) return nullptr;
  pen->InitDisplay(at);
  return pen;
}

void CreaturePen::Remove(bool deleteNow) {
  // Once the removed flag is set, a further call neither touches the temple's list nor runs the
  // base removal again.
  if ((flags & kThingRemoved) != 0) return;
  if (citadel != nullptr) citadel->RemovePen(this);
  CitadelPart::Remove(deleteNow);
}

GameThingWithPos* CreaturePen::ReplaceWithPlan() {
  auto* plan = new (__FILE__, __LINE__) PlannedCreaturePen(position, info, citadel, angle, scale);
  if (plan == nullptr) return nullptr;
  Remove(false);
  return plan;
}

int32_t CreaturePen::RecordNumber() const {
  auto* record = dynamic_cast<GCreaturePenInfo*>(info);
  if (record == nullptr) return -1;
  // Pointer subtraction counts whole records, not bytes: the table's third record gives 2.
  const std::ptrdiff_t n = record - CreaturePenInfoTable();
  return n >= 0 && n < kCreaturePenInfoCount ? static_cast<int32_t>(n) : -1;
}

int CreaturePen::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return 0;
  const int32_t record = RecordNumber();
  if (record < 0) return 0;
  // The offset is taken from a copy, so writing the line never moves the pen.
  MapCoords at = position;
  if (offset != nullptr) at = at.Minus(*offset);
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[256];
  // The casts drop the fraction: an angle of 1.5708 is written as 1570.
  std::snprintf(line, sizeof line, "CREATE_CREATURE_PEN(%s, %d, \"%s\", %d, %d, %d)\n", where, record,
                TempleSetupPlayerName(PlayerNumber()), static_cast<int32_t>(angle * 1000.0f),
                static_cast<int32_t>(scale * 1000.0f), (stateFlags & kFixedUnderConstruction) != 0 ? 1 : 0);
  *out += line;
  return MultiMapFixed::WriteSetupLine(out, offset);
}

MultiMapFixed* PlannedCreaturePen::TryBuild(float builtFraction) {
  auto* record = dynamic_cast<GCreaturePenInfo*>(info);
  // The place is tested before Create, because making a pen already adds it to the temple's list.
  if (record == nullptr || citadel == nullptr || !CitadelPartCanPlaceAt(record, position)) return nullptr;
  // The plan's angle and scale are the pen's orientation.
  CreaturePen* pen = CreaturePen::Create(position, record, citadel, angle, scale, builtFraction, 1);
  if (pen == nullptr) return nullptr;
  // The site is handed over only once the pen exists; the plan is not removed here.
  HandOverSite(pen);
  return pen;
}
