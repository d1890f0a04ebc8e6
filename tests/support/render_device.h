// Hands a test's device to the renderer with every state cache forgotten and the device states
// reset, as the render start does (header-only test helper).
#pragma once

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"

namespace testsupport {

inline void AttachRenderDevice(platform::d3d::Device* device) {
  TW3DRender::SetDevice(device);
  TW3DRender::ForgetModeCaches();
  TW3DRender::SetBlendTable(TW3DBlendNormal);
  TW3DRender::ResetDeviceStates();
}

}  // namespace testsupport
