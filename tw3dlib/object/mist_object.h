// TW3DMistObject (type 7 of TW3DObject::Create): a bank of mist. One shared
// mist mesh (".\data\Landscape\mist.t3d", loaded by the first mist object)
// is drawn turned to face the camera, its texture cycling through sixteen
// cells of the smoke sheet, tinted by the landscape colour under it; in the
// far mode it is flattened when seen edge-on.
//
// Contract: game thread only. Each mist object holds one reference on the
// shared mesh; the module holds one more until FreeSharedMesh (the
// renderer's finish). Release unlinks the object from the mist list and
// destroys it. Local-only: a visual.
#pragma once

#include <cstdint>

#include "tw3dlib/object/object.h"

struct TW3DMistObject : TW3DStaticObject {
  static constexpr std::uint32_t kFarMode = 2;  // bit of mistFlags
  static constexpr std::int32_t kLife = 900;
  static constexpr const char* kMeshFile = ".\\data\\Landscape\\mist.t3d";

  std::uint32_t mistFlags = 0;
  std::int32_t age = 0;  // 0..899, picks the texture cell
  float spread = 1.0f;
  float flattening = 3.0f;
  std::int32_t word = 128;
  TW3DMistObject* nextMist = nullptr;
  float value = 0.0f;

  void Release() override;
  void SetUserFlagE(bool) override {}
  bool GetUserFlagE() const override { return false; }
  void Render() override;
  bool RenderNear() override;
  void Draw() override;
  // The texture cell of an age: (age x 45 / 900) & 15.
  static int CellOf(std::int32_t age) { return (age * 45 / kLife) & 15; }

  // Gives the shared mesh back; 1.
  static int FreeSharedMesh();
  static TW3DMesh* SharedMesh();
  static TW3DMistObject* FirstMist();
  // The frame time Draw advances by (ms); the renderer's by default.
  static void SetFrameTimeSource(std::int32_t (*frameTime)());

 protected:
  friend struct TW3DObject;
  TW3DMistObject();
  ~TW3DMistObject() override;
  // The visibility test of Render and RenderNear.
  bool Visible();
};
