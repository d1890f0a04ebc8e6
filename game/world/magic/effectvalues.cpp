/*
 * Builds a set of seven effect amounts from a single value or a balance row, does arithmetic on
 * it, and applies it to things in a map area. The constructors and SetFromRow fill the set; the
 * arithmetic methods change the amounts alone and leave radius, source, row and player as they
 * were. ApplyToArea then reads the finished set without changing it: the radius picks the cells,
 * each listed thing is tested, and the set goes to that thing's effect target.
 */
#include "game/world/magic/effectvalues.h"

#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/things/object.h"

EffectValues::EffectValues(int32_t index, float value, GameThing* sourceThing, float reach, GPlayer* credited)
    : radius(reach), source(sourceThing), player(credited) {
  // An index outside 0..6 is dropped, leaving the default amounts with the given radius, source
  // and player. The alignment amount stays 1 unless index 5 is the one set.
  if (index >= 0 && index < kEffectValueCount) values[index] = value;
}

EffectValues::EffectValues(const GEffectInfo* effectRow, GameThing* sourceThing, GPlayer* credited) {
  SetFromRow(effectRow, sourceThing, credited);
}

EffectValues::EffectValues(int32_t generalRow, GameThing* sourceThing, GPlayer* credited) {
  if (generalRow >= 0 && generalRow < kEffectInfoCount) {
    SetFromRow(&EffectInfoTable()[generalRow], sourceThing, credited);
  } else {
    source = sourceThing;
    player = credited;
  }
}

void EffectValues::Init() { *this = EffectValues(); }

// A null row keeps the amounts and radius already in the set, but row, source and player are still
// overwritten.
void EffectValues::SetFromRow(const GEffectInfo* effectRow, GameThing* sourceThing, GPlayer* credited) {
  if (effectRow != nullptr) {
    for (int32_t i = 0; i < kEffectValueCount; ++i) values[i] = effectRow->Value(i);
    radius = effectRow->Radius();
  }
  row = effectRow;
  source = sourceThing;
  player = credited;
}

void EffectValues::Scale(float factor) {
  for (float& v : values) v *= factor;
}

void EffectValues::ScaleBy(float factor) {
  if (factor != 1.0f) Scale(factor);
}

void EffectValues::DivideValues(const float divisors[kEffectValueCount]) {
  for (int32_t i = 0; i < kEffectValueCount; ++i) values[i] /= divisors[i];
}

void EffectValues::CopyValues(const EffectValues& other) {
  for (int32_t i = 0; i < kEffectValueCount; ++i) values[i] = other.values[i];
}

void EffectValues::AddValues(const EffectValues& other) {
  for (int32_t i = 0; i < kEffectValueCount; ++i) values[i] += other.values[i];
}

void EffectValues::AddRowValues(const GEffectInfo* effectRow) {
  if (effectRow == nullptr) return;
  for (int32_t i = 0; i < kEffectValueCount; ++i) values[i] += effectRow->Value(i);
}

// Each amount is tested on its own and strictly, so a cooling set (heat below 0) is not physical,
// and a negative amount cannot cancel a positive one.
int EffectValues::IsPhysical() const {
  return values[kEffectHeat] > 0.0f || values[kEffectDamage] > 0.0f || values[kEffectDamage2] > 0.0f ||
                 values[kEffectValue4] > 0.0f
             ? 1
             : 0;
}

GPlayer* EffectValues::GetSourcePlayer() const {
  // Only a creature source takes precedence here; one without a player falls through to the
  // credited player. GetCreditedPlayer asks in the opposite order and accepts a source of any
  // kind.
  if (source != nullptr && source->AsCreature() != nullptr) {
    if (GPlayer* p = source->GetPlayer()) return p;
  }
  return player;
}

GPlayer* EffectValues::GetCreditedPlayer() const {
  if (player != nullptr) return player;
  return source != nullptr ? source->GetPlayer() : nullptr;
}

namespace {

// A map coordinate's cell (cells below 0 are off the map): 65536 map units a cell.
int64_t CellOf(int64_t coordinate) { return coordinate >= 0 ? coordinate / 65536 : -((-coordinate + 65535) / 65536); }

}  // namespace

GameThing* EffectValues::ApplyToArea(const MapCoords& centre) const {
  GMap* map = TheGameMap();
  if (map == nullptr) return nullptr;
  const int physical = IsPhysical();
  GPlayer* credited = GetCreditedPlayer();
  // The square's reach in map units, truncated towards zero (a negative
  // reach covers the centre's cell only).
  const float scaled = radius * 6553.6f;
  // A cell is 10 world units wide, so radius 15 gives 98304 map units. A product of 2.0e9 or more
  // also becomes 0, which keeps the cast and the cell loops bounded.
  const int64_t reach = scaled > 0.0f && scaled < 2.0e9f ? static_cast<int64_t>(scaled) : 0;
  // 64-bit sums cannot wrap near the edge of the coordinate range. With centre.x 70000 and reach
  // 98304, x0 is cell -1 and x1 is cell 2; the loop then starts at 0.
  const int64_t x0 = CellOf(int64_t{centre.x} - reach), x1 = CellOf(int64_t{centre.x} + reach);
  const int64_t z0 = CellOf(int64_t{centre.z} - reach), z1 = CellOf(int64_t{centre.z} + reach);
  const float centreHeight = centre.GetWorldHeight();
  GameThing* last = nullptr;
  for (int64_t x = x0 < 0 ? 0 : x0; x <= x1 && x < 65536; ++x) {
    for (int64_t z = z0 < 0 ? 0 : z0; z <= z1 && z < 65536; ++z) {
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
      if (cell == nullptr) continue;
      // Fixed list, then mobile list; the next is fetched before the current
      // is handled, so a thing that leaves the cell does not break the walk.
      Object* heads[2] = {cell->fixedHead, cell->mobileHead};
      for (Object* at : heads) {
        while (at != nullptr) {
          Object* next = at->GetNextInCell(cell);
          // The cells only preselect; this test decides, by distance and height, with both limits
          // inclusive.
          if (at->IsActive() != 0 && at->CanReceiveEffect(*this) != 0 &&
              MapDistance(centre, at->position) <= at->GetEffectRadius() + radius &&
              std::fabs(centreHeight - at->position.GetWorldHeight()) <= at->GetDisplayHeight() + radius) {
            if (Object* target = at->GetEffectTarget(credited, physical)) {
              target->ApplyEffect(*this);
              // The result is the thing that took the effect, which need not be the one listed in
              // the cell.
              last = target;
            }
          }
          at = next;
        }
      }
    }
  }
  return last;
}

GameThing* EffectValues::ApplyToArea(const TW3DVector& centre) const {
  return ApplyToArea(MapCoords::FromWorldWithHeight(centre));
}
