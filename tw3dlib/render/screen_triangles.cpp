// Screen-space triangle submission.
#include "tw3dlib/render/screen_triangles.h"

#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/render/second_stage.h"

namespace TW3DRender {
namespace {

using namespace platform::d3d;

// These settings persist from one submission to the next until a setter changes them. The fade
// target is only pointed at, so it must outlive the draws that use it.
struct Submission {
  int shiftOn = 0;
  float dx = 0.0F, dy = 0.0F;
  int offsetOn = 0;
  float du = 0.0F, dv = 0.0F;
  const TW3DMaterial* fadeTarget = nullptr;
  std::uint8_t fadeWeight = 0;
  SubmitTrianglesHook hook = DrawScreenTriangles;
};

Submission& S() {
  static Submission s;
  return s;
}

// A negative value becomes 0, one at or beyond the limit becomes limit - 1.
float ClampBelow(float v, float limit) {
  if (v < 0.0F) return 0.0F;
  // At a width of 640 a value of 640 or more becomes 639, while 639.5 passes unchanged.
  if (v >= limit) return limit - 1.0F;
  return v;
}

// The material's applier on stage 0 with its address and cull modes.
void ApplyOnStage0(const TW3DMaterial* m) {
  // A blend mode outside the table leaves stage 0 entirely as it was, address and cull modes
  // included.
  if (m->blendMode < 0 || m->blendMode >= TW3DMaterial::kModes) return;
  // The applier comes from the table in force, so a SetBlendTable call beforehand decides how the
  // same material is drawn.
  BlendTable()[m->blendMode].applier(m, 0);
  if (GlobalWrap() != 0 || (m->flags & TW3DMaterial::kWrap) != 0) {
    SetTextureWrap(0);
  } else {
    SetTextureClamp(0);
  }
  // In Direct3D 1 means no culling and 3 culls counter-clockwise faces.
  SetRenderStateCached(RS_CULLMODE, (m->flags & TW3DMaterial::kTwoSided) != 0 ? 1 : 3);
}

template <typename V>
void AddOffset(V* vertices, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    vertices[i].u += S().du;
    vertices[i].v += S().dv;
  }
}

}  // namespace

void SetScreenShift(int on, float dx, float dy) {
  S().shiftOn = on;
  S().dx = dx;
  S().dy = dy;
}

void SetTextureOffset(int on, float du, float dv) {
  S().offsetOn = on;
  S().du = du;
  S().dv = dv;
}

bool TextureOffsetOn() { return S().offsetOn != 0; }
void TextureOffset(float* du, float* dv) {
  *du = S().du;
  *dv = S().dv;
}

int DrawScreenTriangles(TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
                        std::uint32_t indexCount) {
  const Submission& s = S();
  // Clamping belongs to the shift: with the shift off the vertices go to the device with their
  // positions unchanged.
  if (s.shiftOn != 0) {
    const float width = ScreenSize().width, height = ScreenSize().height;
    for (std::uint32_t i = 0; i < count; ++i) {
      vertices[i].x = ClampBelow(vertices[i].x + s.dx, width);
      vertices[i].y = ClampBelow(vertices[i].y + s.dy, height);
    }
  }
  const TW3DMaterial* current = CurrentMaterial();
  // Having no current material does not block the offset; only the material's own flag does.
  if (s.offsetOn != 0 && (current == nullptr || (current->flags & TW3DMaterial::kNoTextureOffset) == 0))
    AddOffset(vertices, count);
  if (Device() == nullptr) return D3DERR_NODEVICE;
  return Device()->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, vertices, count, indices, indexCount);
}

int DrawScreenTriangles2(TLVertex2* vertices, std::uint32_t count, const std::uint16_t* indices,
                         std::uint32_t indexCount) {
  const Submission& s = S();
  if (s.shiftOn != 0) {
    // No clamp is needed here, since DrawScreenPolys2 clamps whether or not a shift is on.
    for (std::uint32_t i = 0; i < count; ++i) {
      vertices[i].x += s.dx;
      vertices[i].y += s.dy;
    }
  }
  if (s.offsetOn != 0) AddOffset(vertices, count);
  int result = DrawScreenPolys2(kTriangleList, kFvfTLVertex2, vertices, count, indices, indexCount);
  if (!SecondStageMultipass()) return result;

  MaterialSwitch() = 1;
  const TW3DMaterial* second = RememberedSecondStageMaterial();
  CurrentMaterial() = second;
  if (second != nullptr) ApplyOnStage0(second);
  // This follows the material because it saves the states it finds for EndSecondPass and then lays
  // the second-pass states over them; a material applied afterwards could undo those.
  BeginSecondPass(SecondStageMode());
  // The batch is already shifted, offset and clamped, so it is sent as it stands. Adding the shift
  // again would move it off the depths that the second pass compares for equality.
  const int again = DrawScreenPolys2(kTriangleList, kFvfTLVertex2, vertices, count, indices, indexCount);
  EndSecondPass();
  CurrentMaterial() = nullptr;
  // The second pass is drawn even if the first failed, and the earlier error is the one reported.
  return result != D3D_OK ? result : again;
}

void SetCrossFadeTarget(const TW3DMaterial* material, std::uint8_t weight) {
  S().fadeTarget = material;
  S().fadeWeight = weight;
}

int DrawEnvMappedTriangles(TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
                           std::uint32_t indexCount) {
  const Submission& s = S();
  if (s.offsetOn != 0) AddOffset(vertices, count);
  const int result = DrawScreenPolys(kTriangleList, kFvfTLVertex, vertices, count, indices, indexCount);
  const std::uint32_t alpha = static_cast<std::uint32_t>(s.fadeWeight) << 24;
  // This waits until the first draw is done, which needs the original alpha. Weight 128 turns
  // 0xFF102030 into 0x80102030, and the caller's vertices keep that alpha afterwards.
  for (std::uint32_t i = 0; i < count; ++i) vertices[i].diffuse = (vertices[i].diffuse & 0x00FFFFFFu) | alpha;
  // The faded table has to be in place before ApplyOnStage0 looks up the applier, and the normal
  // one is put back so that later materials do not fade.
  SetBlendTable(TW3DBlendFaded);
  if (MaterialSwitch() != 0) {
    CurrentMaterial() = s.fadeTarget;
    if (s.fadeTarget != nullptr) ApplyOnStage0(s.fadeTarget);
  }
  SetBlendTable(TW3DBlendNormal);
  // One blended draw over the first: drawing the same triangles twice more
  // would apply the weight twice.
  const int again = DrawScreenPolys(kTriangleList, kFvfTLVertex, vertices, count, indices, indexCount);
  return result != D3D_OK ? result : again;
}

SubmitTrianglesHook& SubmitTriangles() { return S().hook; }

int FillScreenRect(const int rect[4], std::uint32_t colour) {
  TW3DMaterial* material = TW3DMaterial::Create(1, nullptr);
  if (material == nullptr) return D3DERR_INVALIDCALL;
  if (MaterialSwitch() != 0) TW3DMaterial::Apply(material, 0);
  const float left = static_cast<float>(rect[0]), top = static_cast<float>(rect[1]);
  const float right = static_cast<float>(rect[2]), bottom = static_cast<float>(rect[3]);
  // The corners are already in screen space, with depth 0 and a reciprocal w of 1, and all carry
  // the same colour, so the fill is even.
  TLVertex quad[4] = {{left, top, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                      {right, top, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                      {right, bottom, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                      {left, bottom, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F}};
  // Two triangles share the diagonal from the top left to the bottom right corner.
  static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  const int result = DrawScreenPolys(kTriangleList, kFvfTLVertex, quad, 4, kIndices, 6);
  // The material dies here: the current material must not go on naming it.
  if (CurrentMaterial() == material) CurrentMaterial() = nullptr;
  TW3DMaterial::Free(material);
  return result;
}

}  // namespace TW3DRender
