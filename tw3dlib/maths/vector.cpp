/*
 * Normalises a vector and finds its ground heading, answering 0 where no direction can be told.
 */
#include "tw3dlib/maths/vector.h"

#include <cmath>

#include "tw3dlib/maths/angles.h"

float TW3DVector::Normalise() {
  const float squared = x * x + y * y + z * z;
  // Leaves before the divisions, which would otherwise divide by zero.
  if (squared == 0.0f) return 0.0f;
  const float length = std::sqrt(squared);
  x /= length;
  y /= length;
  z /= length;
  return length;
}

float TW3DVector::GetHeading() const {
  if (x * x + z * z <= 1e-6f) return 0.0f;
  return TWAtan2(-z, x);
}
