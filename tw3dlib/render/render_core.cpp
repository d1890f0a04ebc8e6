/*
 * Starts and stops the renderer, opens and closes its 3-D device, and keeps the projection, depth
 * format and clear settings that go with them. Start opens the device and then the modules that
 * draw with it; Finish closes the modules first and the device near the end. The screen can also
 * close and open the device through hooks while the renderer stays started, so OpenDevice has to
 * rebuild all the device state it needs. The shared state is in gCore, with the device published
 * to other code through SetDevice.
 */
#include "tw3dlib/render/render_core.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_version.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/image.h"
#include "tw3dlib/engine/inv_sqrt_table.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/engine_standins.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/landscape/landscape_open.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_fill.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/second_stage.h"
#include "tw3dlib/render/stick_shadow.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twlib/screen/tw_screen.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/window.h"
#include "twlib/window/tw_win.h"

namespace TW3DRender {
namespace {

namespace d3d = platform::d3d;

// Measured in EngineClock units: the gap after which clear mode 0 clears again by itself.
constexpr std::int32_t kAutoClearWindow = 2000;
// Scales the vertical projection term for a view 4 wide by 3 high, whatever the size of the
// screen.
constexpr float kAspectScale = 1.3333334F;

struct CoreState {
  int initialised = 0;
  // Owns the device. Other code sees only the raw pointer given to SetDevice, which must be
  // cleared before this is reset.
  std::unique_ptr<d3d::Device> device;
  d3d::ZBufferFormat depthFormats[kMaxDepthFormats];
  int depthFormatCount = 0;
  EnumDepthFormatsFn enumDepth = nullptr;
  int depthBits = 0;
  int depth16 = 0;
  int agp = 0;
  int tnl = 0;
  int tnlSwitch = 1;
  Matrix4 projection;
  Matrix4 lastProjection;
  Matrix4 world;
  Matrix4 view;
  d3d::Light light;
  d3d::Material material;
  // 1 clears target and depth, 2 clears depth only, 0 clears by the clock (see Clear), and other
  // values clear nothing.
  int clearMode = 1;
  std::uint32_t clearColour = kDefaultClearColour;
  std::int32_t lastClearClock = 0;
  // Set by a timed clear so that the next call to Clear in mode 0 clears once more.
  int clearPending = 0;
  int textureSlots = 256;
  float textureSlotMax = 255.0F;
  int skipWorldPass = 0;
};
CoreState gCore;

constexpr TWVersionBlock kVersionBlock = {"YyHhTtMm", "RELEASE", "TW3DLib", "5", "$Revision: 86 $",
                                          "Veldmark engine team", "$Date: 24/05/01 17:12 $", "NULL",
                                          "Veldmark 3-D engine", "NULL", "NULL", "YyHhTtMM"};
const TWVersion gVersion(&kVersionBlock);

// The stamp of a texture's or a pack animation's last use: inside a frame the
// frame's clock, read once at its start, so that a bind does not read the clock
// again (a frame binds thousands); outside one the clock itself. Their ageing
// counts in seconds, far longer than a frame.
std::uint32_t UseStampTicks() {
  return static_cast<std::uint32_t>(InFrame() != 0 ? FrameClock() : EngineClock());
}

void QueueSprite(void* data, TW3DSprite::DrawCall draw, float key) {
  QueueSorted(SortedQueue(), data, draw, key, 0);
}

// Finish leaves these hooks installed, so they must work out at each call whether the renderer is
// running.
void InstallScreenHooks() {
  TWScreenRendererHooks hooks;
  hooks.IsStarted = [] { return IsStarted() != 0; };
  hooks.CloseDevice = [] { CloseDevice(); };
  hooks.OpenDevice = [] { OpenDevice(); };
  hooks.Clear = [] { Clear(); };
  // Suspend and resume call these whether or not the renderer runs.
  hooks.ReleaseVideoTextures = [] {
    if (IsStarted() != 0) TW3DVRAMTex::ReleaseAll();
  };
  hooks.AllocateVideoTextures = [] {
    // The renderer can be started without a device, for instance when the screen has no back
    // surface, so both are tested.
    if (IsStarted() != 0 && Device() != nullptr) TW3DVRAMTex::AllocateAll();
  };
  TWScreen::SetRendererHooks(hooks);
}

// The first accepted format whose buffer can be made and attached. This
// device carries its own 16-bit depth buffer, so every accepted format can.
void ChooseDepthBuffer() {
  // Reset first, so that with no accepted format the depth stays at 0 bits, which OpenDevice takes
  // as the sign to turn depth testing off.
  gCore.depthBits = 0;
  gCore.depth16 = 0;
  for (int i = 0; i < gCore.depthFormatCount; ++i) {
    const d3d::ZBufferFormat& f = gCore.depthFormats[i];
    // Stays 0 when TWCardIsKyro is set, even for a 16-bit format; depthBits still reports 16 then.
    gCore.depth16 = (f.bits == 16 && TWCardIsKyro == 0) ? 1 : 0;
    if (gCore.depth16 != 0) DebugPrintf("ZBUFFER 16 bits\n");
    DebugPrintf("We choose  : (%2d bits) Zbuffer %s%s%s %08X %08X %08X %08X \n", static_cast<int>(f.bits),
                (f.flags & 3) != 0 ? "ALPHA " : "      ", (f.flags & 0x40) != 0 ? "RGB " : "    ",
                (f.flags & 0x28) != 0 ? "PAL " : "    ", 0u, f.stencilBits, f.zMask, f.stencilMask);
    gCore.depthBits = static_cast<int>(f.bits);
    return;
  }
}

void SetLightAndMaterial(d3d::Device& device) {
  const TW3DCamera& cam = TW3DCamera::Get();
  d3d::Light& light = gCore.light;
  // Built again from blank values, because gCore outlives the device and each new device needs
  // both the light and the material set.
  light = d3d::Light{};
  light.type = 1;
  light.diffuse = {1.0F, 1.0F, 1.0F, 1.0F};
  light.ambient = {1.0F, 1.0F, 1.0F, 1.0F};
  light.position[0] = cam.lightPosition.x;
  light.position[1] = cam.lightPosition.y;
  light.position[2] = cam.lightPosition.z;
  // The square root of the largest float, so that squaring the range does not overflow.
  light.range = std::sqrt(std::numeric_limits<float>::max());
  light.attenuation0 = 1.0F;
  d3d::Material& m = gCore.material;
  m = d3d::Material{};
  m.diffuse = {1.0F, 1.0F, 1.0F, 1.0F};
  // 0.1953125 is 50/256, a dim ambient response beside the full diffuse one.
  m.ambient = {0.1953125F, 0.1953125F, 0.1953125F, 1.0F};
  device.SetMaterial(m);
  device.SetLight(0, light);
  device.LightEnable(0, true);
}

}  // namespace

// Handed out by reference for the caller to set: Start and Finish return 0 and do nothing while it
// is 0.
int& Initialised() { return gCore.initialised; }

int Start() {
  if (gCore.initialised == 0) return 0;
  DebugPrintf("#OPEN#\n");
  if (IsStarted() != 0) {
    DebugPrintf("<<<<< TW3DRender Start: multi calls. >>>>>\n");
    return 0;
  }
  TWScreen& screen = TWWin::Screen();
  DebugPrintf("%d TEXTURE AVAILABLE \n", static_cast<int>(screen.GetFreeVideoMemory()));
  TW3DMem::Open();
  OpenInvSqrtTable();
  SetStarted(1);
  ResetFrameCounters();
  InstallScreenHooks();

  // The texture module's values, fixed before any texture exists.
  const int low = TW3DOptions().lowTexture != 0 ? 1 : 0;
  TW3DTexture::SetLowResolution(low);
  TW3DTexture::SetClock(&UseStampTicks);
  TW3DAnim::SetClock(&UseStampTicks);  // pack members age on the same engine clock
  TW3DVRAMTex::SetLocalBudget(static_cast<std::uint32_t>(TW3DSettings::MaxVRAM()));

  // The result is not read: without a device the start-up carries on, and Start still returns 1.
  // Use Device() to learn whether there is one.
  OpenDevice();
  TW3DCamera::Open(screen.Width, screen.Height);
  TW3DTexture::Open();
  // Placed after the texture module has opened, since it asks that module for its pixel mode.
  TW3DImage16::SetLoadModes(low != 0, TW3DTexture::Is565Mode() != 0);

  TW3DCamera& cam = TW3DCamera::Get();
  // The direction (1, 0, 2) has length sqrt(5), so this scales it to a unit vector of about
  // (0.447, 0, 0.894).
  const float inv = 1.0F / std::sqrt(5.0F);
  cam.lightDirection = {inv, 0.0F, 2.0F * inv};

  gCore.textureSlots = low != 0 ? 128 : 256;
  gCore.textureSlotMax = static_cast<float>(gCore.textureSlots - 1);
  SetBlendTable(TW3DBlendNormal);
  CreateDefaultMaterial();

  TW3DMesh::Open();
  TW3DObject::Open();
  TW3DWater::Open(screen.Height);
  TW3DLandscape::Open();
  TW3DOverlay::Start();
  TW3DLandscape::BuildLayerTables();
  TW3DSetUpSIMD();
  SetTextureOffset(0, 0.0F, 0.0F);
  gCore.skipWorldPass = 0;
  TW3DShadow::Setup();

  // The batch hands over untyped vertices; each hook casts them back to its own layout, TLVertex
  // for the first and TLVertex2 for the second. The vertices must therefore really have that
  // layout.
  TW3DBatch::SetDrawHooks(
      [](const void* v, std::uint16_t n, const std::uint16_t* i, std::int32_t c) {
        return DrawScreenTriangles(static_cast<d3d::TLVertex*>(const_cast<void*>(v)), n, i,
                                   static_cast<std::uint32_t>(c));
      },
      [](const void* v, std::uint16_t n, const std::uint16_t* i, std::int32_t c) {
        return DrawScreenTriangles2(static_cast<d3d::TLVertex2*>(const_cast<void*>(v)), n, i,
                                    static_cast<std::uint32_t>(c));
      });
  TW3DSprite::SetQueue(&QueueSprite);

  DebugPrintf(gCore.depth16 != 0 ? "using z buffer for sun before check\n"
                                 : "no z buffer compatibility before check\n");
  return 1;
}

int Finish() {
  if (gCore.initialised == 0) return 0;
  if (IsStarted() == 0) {
    DebugPrintf("<<<<< TW3DRender: Finish without start. >>>>>\n");
    return 0;
  }
  DebugPrintf("#CLOSE#\n");
  // Cleared before the teardown, so the screen hooks stop touching video textures and a second
  // Finish is turned away.
  SetStarted(0);
  TW3DShadow::Release();
  // Must come before TW3DTexture::Close, because the overlay releases its sky textures only while
  // the texture module is open.
  TW3DOverlay::Finish();
  TW3DMistObject::FreeSharedMesh();
  TW3DEffect::Shutdown();
  TW3DLandscape::Close();
  TW3DWater::Close();
  TW3DObject::Close();
  TW3DMesh::Close();
  TW3DCamera::Close();
  FreeDefaultMaterial();
  // Counted after the modules above have closed and the default material is freed, so what is left
  // was not released by its owner.
  TW3DMaterial::ReportLeftovers();
  TW3DTexture::Close();
  CloseInvSqrtTable();
  FreeSortedQueue(SortedQueue());
  TW3DSprite::SetQueue(nullptr);
  // The hooks are removed before the device goes, so the batch has no draw function left that
  // would reach for it.
  TW3DBatch::SetDrawHooks(nullptr, nullptr);
  CloseDevice();
  TW3DMem::Report();
  return 1;
}

int ClearViewport() { return Clear(); }

int OpenDevice() {
  DebugPrintf("#OPEN D3D#\n");
  TWScreen& screen = TWWin::Screen();
  // One queue owner for the renderer's life: a device re-opened by a mode
  // change keeps it.
  if (SortedQueue() == nullptr) CreateSortedQueue();
  // Every opening goes back to mode 1, so a mode set through ClearMode has to be set again after a
  // mode change.
  gCore.clearMode = 1;

  // Without this reset, a second opening would add its formats after those of the first.
  gCore.depthFormatCount = 0;
  const EnumDepthFormatsFn enumerate = gCore.enumDepth != nullptr ? gCore.enumDepth : &d3d::EnumZBufferFormats;
  const int enumResult = enumerate(&CollectDepthFormat, nullptr);
  if (enumResult != d3d::D3D_OK)
    TWLogger::LogErrorCodeS("TW3DLib", __FILE__, __LINE__, TW_DX_Errors, static_cast<std::uint32_t>(enumResult));
  ChooseDepthBuffer();

  platform::ddraw::Surface* back = screen.BackSurface();
  if (back == nullptr) {
    DebugPrintf("No 3-D device: the screen has no back surface; nothing is drawn\n");
    return 0;
  }
  int result = d3d::D3D_OK;
  // Held locally until the viewport is accepted; a return before that destroys the new device and
  // leaves gCore.device as it was.
  std::unique_ptr<d3d::Device> device = d3d::Device::Create(back, &result);
  if (device == nullptr) {
    // Said once here: without a device every texture slot and every frame
    // fails after it.
    if (!d3d::TargetFormatAccepted(back->Format()))
      DebugPrintf("No 3-D device: the screen's pixels are %d bits and the device draws 16 or 32; nothing is drawn\n",
                  static_cast<int>(back->Format().bits));
    else
      DebugPrintf("No 3-D device (error %d; the window: %s); nothing is drawn\n", result,
                  platform::WindowLastError().empty() ? "ready" : platform::WindowLastError().c_str());
    return 0;
  }

  const d3d::DeviceCaps& caps = device->Caps();
  if ((caps.devCaps & d3d::kDevCapsTextureNonLocalVidMem) != 0) {
    DebugPrintf("Support AGP.\n");
    gCore.agp = 1;
  } else {
    DebugPrintf("Doesn't support AGP.\n");
    gCore.agp = 0;
  }
  // The hardware transform-and-lighting device is never asked for.
  DebugPrintf("Doesn't support hardware T'n'L / tnl disabled.\n");
  gCore.tnl = 0;
  TW3DVRAMTex::SetAgpAvailable(gCore.agp);

  d3d::Viewport viewport;
  viewport.width = screen.Width;
  viewport.height = screen.Height;
  if (device->SetViewport(viewport) != d3d::D3D_OK) return 0;

  gCore.device = std::move(device);
  d3d::Device& dev = *gCore.device;
  SetDevice(&dev);
  // A new device does not have the states remembered from the last one, so cached values must be
  // forgotten before states are set through the cache.
  ForgetModeCaches();
  ResetDeviceStates();
  ScreenSize().width = static_cast<float>(screen.Width);
  ScreenSize().height = static_cast<float>(screen.Height);
  ScreenColour::SetFormat(screen.GetRedShift(), screen.GetGreenShift(), screen.GetBlueShift(), screen.Width,
                          screen.Height);

  dev.BeginScene();
  const TW3DCamera& cam = TW3DCamera::Get();
  // Only fills the output parameter. The lasting results are lastProjection, gCore.projection and
  // the transform on the device, which is why SetDevice comes earlier.
  Matrix4 out;
  SetProjection(out, gCore.lastProjection, cam.nearDistance, kFarPlane, cam.fov);
  SetIdentity4x4(gCore.world);
  SetIdentity4x4(gCore.view);
  dev.SetTransform(d3d::TransformKind::World, gCore.world);
  dev.SetTransform(d3d::TransformKind::View, gCore.view);
  SetLightAndMaterial(dev);
  SetFillMode(FillModeWire());
  dev.EndScene();
  // This first clear uses colour 0, not the stored clear colour, and its result is what OpenDevice
  // returns.
  const int clear = dev.Clear(d3d::kClearTarget | d3d::kClearZBuffer, 0, 1.0F, 0);
  BuildBlendStateBlocks();
  // Without a depth buffer nothing is depth-tested (set after the state
  // blocks, whose probing resets the device states).
  if (gCore.depthBits == 0) SetRenderStateCached(d3d::RS_ZENABLE, 0);
  return clear;
}

int CloseDevice() {
  DebugPrintf("#CLOSE D3D#\n");
  // The blocks are released while their device still exists. The shared pointer is then cleared
  // before the device is destroyed, so nobody can fetch a dead one.
  ReleaseBlendStateBlocks();
  SetDevice(nullptr);
  gCore.device.reset();
  DebugPrintf("#END CLOSE D3D#\n");
  return 1;
}

Matrix4& SetProjection(Matrix4& out, Matrix4& stored, float nearPlane, float farPlane, float fov) {
  // At 0 the tangent would be 0 and the division below would give infinity. Start reaches this
  // through OpenDevice before it has opened the camera.
  if (fov == 0.0F) fov = TW3DCamera::kDefaultFov;
  const float c = 1.0F / std::tan(fov * 0.5F);
  // Maps the near plane to 0 and the far plane to 1, so the two must differ. With near 10 and far
  // 1010, q is 1.01 and the offset is -10.1: depth 10 gives 0, and depth 1010 gives 1010, which
  // divided by itself is 1.
  const float q = farPlane / (farPlane - nearPlane);
  stored = Matrix4{};
  stored.m[0][0] = c;
  stored.m[1][1] = c * kAspectScale;
  stored.m[2][2] = q;
  stored.m[2][3] = 1.0F;
  stored.m[3][2] = -q * nearPlane;
  gCore.projection = stored;
  // Without a device the matrices are still computed and kept, and OpenDevice sets a projection of
  // its own later.
  if (Device() != nullptr) Device()->SetTransform(d3d::TransformKind::Projection, stored);
  out = stored;
  return out;
}

const Matrix4& Projection() { return gCore.projection; }

// Widens four rows of three floats to four by four, the last row being the translation: entries 9
// to 11 go to row 3, and the added column is 0, 0, 0, 1.
void ToDeviceMatrix(Matrix4& out, const TW3DMatrix& in) {
  for (int r = 0; r < 4; ++r) {
    out.m[r][0] = in.m[r * 3 + 0];
    out.m[r][1] = in.m[r * 3 + 1];
    out.m[r][2] = in.m[r * 3 + 2];
    out.m[r][3] = r == 3 ? 1.0F : 0.0F;
  }
}

void SetIdentity4x4(Matrix4& out) {
  out = Matrix4{};
  for (int i = 0; i < 4; ++i) out.m[i][i] = 1.0F;
}

int CollectDepthFormat(const d3d::ZBufferFormat& format, void* /*context*/) {
  // The flags must match exactly: a format with any further flag set is passed over, and so are
  // formats beyond the array's size.
  if (gCore.depthFormatCount < kMaxDepthFormats && format.flags == d3d::kPfZBuffer) {
    gCore.depthFormats[gCore.depthFormatCount++] = format;
    DebugPrintf("ZBUFFER: %d\n", static_cast<int>(format.bits));
  }
  // Returned for refused formats too, so that the enumeration goes on to the next one.
  return 1;
}

int DepthFormatCount() { return gCore.depthFormatCount; }
// The index is not checked: it must lie between 0 and DepthFormatCount() - 1.
const d3d::ZBufferFormat& DepthFormat(int index) { return gCore.depthFormats[index]; }
// Takes effect at the next OpenDevice; null goes back to the device layer's own enumeration.
void SetDepthFormatSource(EnumDepthFormatsFn enumerate) { gCore.enumDepth = enumerate; }
int DepthBits() { return gCore.depthBits; }
int Depth16() { return gCore.depth16; }
int AgpAvailable() { return gCore.agp; }
int TnL() { return gCore.tnl; }
int& TnLSwitch() { return gCore.tnlSwitch; }

int Clear() {
  d3d::Device* device = Device();
  int mode = gCore.clearMode;
  if (mode == 0) {
    if (WorldDrawing() == 0) return 0;
    const std::int32_t now = EngineClock();
    // After a clear at 5000, a call at 7000 does nothing, one at 7001 clears and leaves a clear
    // pending, the next call clears again, and those after it wait for the clock. A clock that has
    // gone backwards also triggers a clear, or a restarted clock would hold clears off for a long
    // time.
    if (now < gCore.lastClearClock || now > gCore.lastClearClock + kAutoClearWindow) {
      gCore.lastClearClock = now;
      gCore.clearPending = 1;
      mode = 1;
    } else if (gCore.clearPending != 0) {
      gCore.clearPending = 0;
      mode = 1;
    } else {
      return 0;
    }
  }
  // Tested after the timing above, so in mode 0 the clock and the pending flag move on even
  // without a device.
  if (device == nullptr) return 0;
  if (mode == 1) return device->Clear(d3d::kClearTarget | d3d::kClearZBuffer, gCore.clearColour, 1.0F, 0);
  if (mode == 2) return device->Clear(d3d::kClearZBuffer, gCore.clearColour, 1.0F, 0);
  return 0;
}

int& ClearMode() { return gCore.clearMode; }
void SetClearColour(const std::uint32_t* colour) {
  // Reads a single value; a null pointer keeps the present colour.
  if (colour != nullptr) gCore.clearColour = colour[0];
}
std::uint32_t ClearColour() { return gCore.clearColour; }
int& SkipWorldPass() { return gCore.skipWorldPass; }
int TextureSlotCount() { return gCore.textureSlots; }
float TextureSlotMax() { return gCore.textureSlotMax; }

}  // namespace TW3DRender
