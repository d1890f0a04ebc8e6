// TW3DVector: three floats in world units; y points up, the ground is the
// x-z plane, ten units make one landscape cell.
//
// Contract: plain value record, no ownership, any thread. Feeds game state:
// only IEEE-exact arithmetic and sqrt. Output arguments may alias inputs.
#pragma once

struct TW3DVector {
  float x;
  float y;
  float z;

  void Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
  }

  // this += b
  void AddInPlace(const TW3DVector& b) {
    x += b.x;
    y += b.y;
    z += b.z;
  }

  // out = this - b; returns out.
  TW3DVector& Subtract(TW3DVector& out, const TW3DVector& b) const {
    out.Set(x - b.x, y - b.y, z - b.z);
    return out;
  }

  // out = this x b; returns out.
  TW3DVector& Cross(TW3DVector& out, const TW3DVector& b) const {
    out.Set(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    return out;
  }

  float Dot(const TW3DVector& b) const { return x * b.x + y * b.y + z * b.z; }

  // Scales the vector to length 1 and returns its former length. A vector
  // whose squared length is 0 (the zero vector, or one so short that the
  // square underflows) is left as it is and gives 0.
  float Normalise();

  // The heading in the ground plane, TWAtan2(-z, x): 0 along -z, pi/2
  // along +x, pi along +z. 0 when x^2 + z^2 is at most 1e-6.
  float GetHeading() const;
};
