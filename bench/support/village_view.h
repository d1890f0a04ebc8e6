// The benchmarks' view over every village of the default land: the things
// a village placed and a camera that sees them all (header-only bench
// helper).
// Contract: main thread, inside a running game once its villages are set up.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/camera/gcamera.h"
#include "game/world/things/abode.h"
#include "game/world/things/graveyard.h"
#include "tw3dlib/maths/vector.h"

namespace benchvillages {

// Every placed thing of a village: its town centre, its buildings and its
// graveyards (each once).
inline std::vector<Object*> VillageThings(TownStandIn* town) {
  std::vector<Object*> things;
  auto add = [&things](Object* thing) {
    if (thing != nullptr && std::find(things.begin(), things.end(), thing) == things.end()) things.push_back(thing);
  };
  add(town->centre);
  for (MultiMapFixed* building : town->buildings) add(building);
  for (int32_t i = 0; i < town->graveyardCount; ++i) add(town->graveyards[i]);
  return things;
}

// A camera that sees every village: the box round all their things (each
// widened by its radius and raised by its height), looked at from the south
// and steeply above (so its far side stays inside the drawing distance),
// moved back until every corner of the box falls inside the view with a
// small margin. False when no village was set up.
inline bool FitVillages(int width, int height, TW3DVector* eye, TW3DVector* look) {
  TW3DVector lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  int things = 0;
  for (TownStandIn* town : SetupTownStandIns()) {
    for (Object* thing : VillageThings(town)) {
      TW3DVector p{};
      if (thing->GetWorldPosition(&p) == 0) continue;
      const float r = std::max(thing->GetRadius(), 1.0f);
      lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y), std::min(lo.z, p.z - r)};
      hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + 2.0f * r), std::max(hi.z, p.z + r)};
      ++things;
    }
  }
  if (things == 0) return false;
  const TW3DVector centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  // The view's axes: forward from the eye down toward the centre, about 65
  // degrees below the horizon; right along +x; up completing the frame.
  const float down = 0.906f, north = 0.423f;
  const TW3DVector forward{0.0f, -down, north}, right{1.0f, 0.0f, 0.0f}, up{0.0f, north, down};
  const float tanH = std::tan(GCamera::DefaultFieldOfView() / 2) * 0.95f;
  const float tanV = tanH * static_cast<float>(height) / static_cast<float>(width);
  auto fits = [&](float distance) {
    const TW3DVector from{centre.x - forward.x * distance, centre.y - forward.y * distance,
                          centre.z - forward.z * distance};
    for (int corner = 0; corner < 8; ++corner) {
      const TW3DVector c{(corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                         (corner & 4) != 0 ? hi.z : lo.z};
      const TW3DVector d{c.x - from.x, c.y - from.y, c.z - from.z};
      const float z = d.x * forward.x + d.y * forward.y + d.z * forward.z;
      const float x = d.x * right.x + d.y * right.y + d.z * right.z;
      const float y = d.x * up.x + d.y * up.y + d.z * up.z;
      if (z <= 0.0f || std::fabs(x) > z * tanH || std::fabs(y) > z * tanV) return false;
    }
    return true;
  };
  float distance = 10.0f;
  while (!fits(distance) && distance < 100000.0f) distance *= 1.02f;
  *look = centre;
  *eye = {centre.x - forward.x * distance, centre.y - forward.y * distance, centre.z - forward.z * distance};
  return true;
}

}  // namespace benchvillages
