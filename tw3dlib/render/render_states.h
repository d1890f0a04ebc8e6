// The render module's cached layer over the Direct3D device: one cache word
// per render state (256) and per texture-stage state (8 stages x 256), the
// texture bound on each stage, the stage-0 mode caches the material appliers
// use, the device material colours and the reset of every state to the
// device's defaults plus the engine's base states.
//
// Contract: main thread only. A cache word is -1 when its state is unknown or
// when the device refused the last value, so the next set of any value goes
// to the device. The module does not own the device; SetDevice hands it one
// (or null) and forgets everything it knew about the previous one.
// Local-only: rendering never feeds game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DMaterial;

// Sets render state `state` through the cache: the device result, 0 when the
// cache already held `value`.
int SetRenderStateCached(int state, int value);

namespace TW3DRender {

constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 256;
constexpr int kNoBlendId = 20;

// The device the module draws with (null: none). Every cache word becomes -1
// and the stage textures are forgotten.
void SetDevice(platform::d3d::Device* device);
platform::d3d::Device* Device();

// The texture-stage twin of SetRenderStateCached.
int SetStageStateCached(int stage, int type, int value);
// The cache words (-1 unknown or refused; also -1 for numbers out of range).
int CachedRenderState(int state);
int CachedStageState(int stage, int type);

// Binds `texture` (null: none) on `stage` and remembers it; the device is
// always called. A stage's texture can be removed through the remembered one
// without a device call when it is already none.
int BindStageTexture(int stage, platform::d3d::Texture* texture);
int RemoveStageTexture(int stage);
platform::d3d::Texture* StageTexture(int stage);

void SetTextureWrap(int stage);
void SetTextureClamp(int stage);
void SaveTextureAddress(int stage);
void RestoreTextureAddress(int stage);
void PushDepthWrite(int value);
void PopDepthWrite();

// The device material from a colour: lit splits it between diffuse and
// ambient by the light split, unlit puts it all into ambient.
void SetMaterialColours(int lit, std::uint32_t colour, std::uint32_t specular);
// Makes the next SetMaterialColours reach the device whatever it is given.
void InvalidateMaterialColours();
const platform::d3d::Material& DeviceMaterial();

// Stage-0 mode caches. The combine id and blend id become unknown (-1) and
// the stage-0 and second-stage materials none.
void ForgetModeCaches();
int& CombineId();
int& BlendId();
int& MaterialSwitch();    // 0: TW3DMaterial::Apply does nothing
int& GlobalWrap();        // forces wrapping addresses for every material
int& AlphaRefOverride();  // flag
int& AlphaRefOverrideValue();
std::uint32_t& ObjectColour();  // alpha: the fade level
int& LightSplit();              // 0..256
const TW3DMaterial*& CurrentMaterial();
const TW3DMaterial*& SecondStageMaterial();
const TW3DMaterial*& RememberedSecondStageMaterial();

// Every state back to the device's defaults (read from the device on the
// first call), then the engine's base states.
void ResetDeviceStates();

}  // namespace TW3DRender
