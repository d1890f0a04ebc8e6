// A place to cast a miracle at, for tests on the default land.
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/gmap.h"
#include "game/world/magic/magicinfo.h"

namespace testsupport {

// The nearest place to the point, in rings of cells three units apart, where
// the miracle may be cast; false when none lies within twelve rings.
inline bool SpellPlaceNear(int32_t type, const MapCoords& near, MapCoords* out) {
  const GMagicInfo* info = GetMagicInfo(type);
  if (info == nullptr) return false;
  for (int32_t ring = 0; ring < 12; ++ring)
    for (int32_t dx = -ring; dx <= ring; ++dx)
      for (int32_t dz = -ring; dz <= ring; ++dz) {
        const MapCoords at(near.x + dx * 3 * 65536, near.z + dz * 3 * 65536, 0.0f);
        if (at.IsOnMap() != 0 && IsValidTargetPosition(*info, at, nullptr)) {
          *out = at;
          return true;
        }
      }
  return false;
}

}  // namespace testsupport
