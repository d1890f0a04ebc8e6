/*
 * A file-wide list of borrowed record pointers is filled, read and emptied here; the records
 * themselves are never freed, so a record must be removed before its owner destroys it.
 */
#include "game/particles/display/lightmaps.h"

#include <algorithm>

#include "game/particles/render_particle.h"

namespace {

std::vector<LightMapRecord*> g_lightMaps;

}  // namespace

void InitLightMapRecord(LightMapRecord* r) {
  r->frameIndex = 0;
  r->alpha = 1.0f;
  r->frames = nullptr;
}

void AddLightMapRecord(LightMapRecord* r) {
  // Room grows ten entries at a time, and clearing keeps it.
  if (g_lightMaps.size() == g_lightMaps.capacity()) g_lightMaps.reserve(g_lightMaps.capacity() + 10);
  g_lightMaps.push_back(r);
}

void RemoveLightMapRecord(LightMapRecord* r) {
  // Removes every entry for the record, keeps the others in order, and does nothing when it is
  // absent.
  g_lightMaps.erase(std::remove(g_lightMaps.begin(), g_lightMaps.end(), r), g_lightMaps.end());
}

int32_t LightMapRecordCount() { return static_cast<int32_t>(g_lightMaps.size()); }
const std::vector<LightMapRecord*>& LightMapRecords() { return g_lightMaps; }
void ClearFrameLists() { g_lightMaps.clear(); }
