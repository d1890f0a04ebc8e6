// Horizontal angles: the direction of a vector in the ground (x-z) plane.
//
// Contract: pure functions, any thread. They may feed game state: the arc
// tangent is TWAtan2's (our own in double precision, rounded to float),
// identical on every machine.
#pragma once

#include "tw3dlib/maths/vector.h"

// atan2(to.z - from.z, to.x - from.x) moved into 0..2 pi (2 pi added to a
// negative angle). Equal x and z give 0.
float AngleXZ(const TW3DVector& from, const TW3DVector& to);
// The same for one vector: atan2(v.z, v.x) in 0..2 pi.
float AngleOfXZ(const TW3DVector& v);
