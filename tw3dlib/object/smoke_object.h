// TW3DSmokeObject: the display object of a smoke plume (type 4 smoke, 5
// and 6 fire): it owns a plume at its position and queues the plume's draw
// instead of drawing a mesh.
//
// Contract: game thread only. Made by TW3DObject::Create; Release destroys
// the object and frees its plume. Local-only: a visual.
#pragma once

#include "tw3dlib/effects/smoke_plume.h"
#include "tw3dlib/object/object.h"

struct TW3DSmokeObject : TW3DObject {
  // 0 smoke, 1 fire rising, 2 fire standing.
  explicit TW3DSmokeObject(int kind);
  ~TW3DSmokeObject() override;

  void Release() override;
  // Move the plume's source; the object's matrix is untouched.
  void SetPosAngleScale(const TW3DVector& position, const TW3DVector& angle, float objectScale) override;
  void SetPosition(float x, float y, float z) override;
  void SetUserFlagC(bool) override {}
  bool GetUserFlagC() const override { return false; }
  bool GetUserFlagD() const override { return false; }
  bool GetUserFlagE() const override { return false; }
  void Render() override;
  void Draw() override;

  TW3DSmokePlume* plume = nullptr;
};
