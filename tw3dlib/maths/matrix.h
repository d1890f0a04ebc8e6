// TW3DMatrix: twelve floats, the rotation rows r0 = (m0, m1, m2),
// r1 = (m3, m4, m5), r2 = (m6, m7, m8) and the translation t = (m9, m10, m11).
// Points are row vectors: p' = p . R + t, so each row is the image of one unit
// axis and a uniform scale scales all nine rotation entries. "A applied first
// and B second" is the product A . B: rotation R_A . R_B, translation
// t_A . R_B + t_B. Angles are radians. The same record serves as object,
// camera and bone matrix.
//
// Contract: plain value record, no ownership, any thread. Feeds game state:
// IEEE arithmetic in a fixed order, with sines and cosines taken from the
// engine's fixed functions (tw3dlib/maths/fixed_trig.h), never the C library. Every in-place operation
// reads all its inputs before writing, so arguments may alias this matrix.
#pragma once

#include "tw3dlib/maths/vector.h"

struct TW3DMatrix {
  float m[12];

  // Rotation identity, translation 0.
  void SetIdentity();
  // Rotation identity, translation v.
  void SetIdentityAt(const TW3DVector& v);
  // Adds v to the translation.
  void Translate(const TW3DVector& v);
  // p becomes p . R + t.
  void TransformPoint(TW3DVector& p) const;

  // Rotation Rz(-c) . Rx(-b) . Ry(-a); the translation is left unchanged.
  void SetEulerAngles(float a, float b, float c);
  // The angles that SetEulerAngles turns back into this rotation (exact
  // inverse while cos b > 0).
  void GetEulerAngles(float& a, float& b, float& c) const;
  // Rotation Ry(-c) . Rx(-b) . Rz(-a); translation 0.
  void SetRotationFromAngles(float a, float b, float c);

  // this becomes other . this (first other, then this).
  void PreMultiply(const TW3DMatrix& other);
  // this becomes this . other (first this, then other).
  void PostMultiply(const TW3DMatrix& other);
  // Rotation becomes R . other's R; translation unchanged.
  void MultiplyRotation(const TW3DMatrix& other);

  // Rotation by `angle` about `axis`, which must already have length 1;
  // translation 0.
  void SetAxisAngle(const TW3DVector& axis, float angle);

  // destination = inverse of source. A determinant smaller in magnitude than
  // 1e-10 is replaced by 1e-10 with its sign (+ for 0); no error is reported,
  // so the zero matrix inverts to the zero matrix.
  static void Invert(TW3DMatrix& destination, const TW3DMatrix& source);
  void InvertInPlace();

  // Each rotation row scaled to length 1 (by FastInvSqrt); translation kept.
  void NormaliseRows();

  // Writes the matrix to the debugger output: "Matrix:" with the low 32 bits
  // of its address, then r0, r1, r2 and t, one line each.
  void Dump() const;
};
