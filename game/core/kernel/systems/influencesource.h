// A temple or a town as the influence measures read it: where it stands and
// how far its influence reaches.
// Contract: a plain value; GAME STATE.
#pragma once

#include "game/core/kernel/mapcoords.h"

struct InfluenceSource {
  MapCoords position;
  float radius = 0.0f;
};
