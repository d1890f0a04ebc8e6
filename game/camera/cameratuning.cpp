/*
 * Message 0 records the tool's window, copies the engine camera's eye, focus and field of view
 * into module variables and replies with the seven values as messages 0x501 to 0x507. Messages 1
 * to 7 change those copies and pass them on to the game camera, if there is one. The second half
 * owns a separate table of overlay objects, rebuilt from scratch on each create.
 */
#include "game/camera/cameratuning.h"

#include <cstring>

#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "tw3dlib/camera/camera.h"

namespace {
CameraTuningReply g_reply = nullptr;
uint64_t g_tool = 0;
TW3DVector g_eye{}, g_focus{};
float g_fov = 0.0f;
OverlayMeshObject* g_overlay[kOverlaySlots] = {};
constexpr int32_t kOverlayMeshes[kOverlaySlots] = {-1,  -1,  342, 355, 354, 383, 343, 344,
                                                   367, 378, 384, 390, 406, 347, 348, 349};

uint32_t Bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}
float FromBits(uint64_t v) {
  const uint32_t w = static_cast<uint32_t>(v);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
}  // namespace

void SetCameraTuningReply(CameraTuningReply reply) { g_reply = reply; }

void HandleCameraTuningMessage(uint32_t n, uint64_t, uint64_t second) {
  GCamera* camera = TheCamera();
  const float value = FromBits(second);
  switch (n) {
    case 0: {
      g_tool = second;
      const TW3DCamera& cam = TW3DCamera::Get();
      g_eye = cam.eye;
      g_focus = cam.target;
      g_fov = cam.fov;
      const float values[7] = {g_eye.x, g_eye.y, g_eye.z, g_focus.x, g_focus.y, g_focus.z, g_fov};
      if (g_reply)
        for (uint32_t i = 0; i < 7; ++i) g_reply(g_tool, 0x501 + i, 0, Bits(values[i]));
      break;
    }
    case 1: g_eye.x = value; break;
    case 2: g_eye.y = value; break;
    // The x and y messages are just stored; z applies the whole point, so a tool must send z last.
    // The main mode, when on top, is flown there too so that it shares the new target.
    case 3:
      g_eye.z = value;
      if (camera) {
        camera->eye.Reset(g_eye);
        if (CameraModeNew3* m = camera->TopMain()) m->FlyTo(g_eye, camera->FocusTarget(), 0.3f);
      }
      break;
    case 4: g_focus.x = value; break;
    case 5: g_focus.y = value; break;
    case 6:
      g_focus.z = value;
      if (camera) {
        camera->focus.Reset(g_focus);
        if (CameraModeNew3* m = camera->TopMain()) m->FlyTo(camera->EyeTarget(), g_focus, 0.3f);
      }
      break;
    case 7:
      g_fov = value;
      if (camera) camera->fieldOfView.Reset(g_fov);
      break;
    default: break;
  }
}

void CreateOverlayMeshes(int32_t meshCount) {
  FreeOverlayMeshes();
  for (int slot = 2; slot < kOverlaySlots; ++slot) {
    auto* object = new OverlayMeshObject;
    // With 360 meshes, slot 3 shows mesh 355, while slot 5 (mesh 383) falls back to mesh 0.
    object->mesh = meshCount > kOverlayMeshes[slot] ? kOverlayMeshes[slot] : 0;
    object->engineFlag = 1;
    g_overlay[slot] = object;
  }
}

void FreeOverlayMeshes() {
  for (OverlayMeshObject*& object : g_overlay) {
    delete object;
    object = nullptr;
  }
}

const OverlayMeshObject* GetOverlayMesh(uint32_t slot) { return slot < kOverlaySlots ? g_overlay[slot] : nullptr; }
