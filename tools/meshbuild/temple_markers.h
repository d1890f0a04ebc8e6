// The hub's map markers: the small figures that stand on the land model
// over each god's temple (a tower under a pointed roof), each creature (a
// body with a head) and each unfinished challenge (a pennant on a pole).
// Each is one white, lit, two-sided primitive with flat faces, its foot
// at the origin and its height along +y, so that the room scales it down,
// turns it about its own axis and tints it by the marker's colour.
//
// Contract: tool-side only (the default world and test fixtures), any
// thread; deterministic.
#pragma once

#include <string>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

enum class TempleMarkerKind { kCitadel, kCreature, kChallenge };

// The kind a data file names ("citadel", "creature", "challenge"); false
// for any other word.
bool TempleMarkerKindFromName(const std::string& name, TempleMarkerKind* out);
// The marker `height` units tall (clamped to 1..100), about half as wide.
Mesh TempleMarkerMesh(TempleMarkerKind kind, float height);

}  // namespace meshbuild
