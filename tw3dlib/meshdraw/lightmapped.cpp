// The lightmapped drawer: 40-byte vertices with the lightmap's coordinates as
// the second pair, rigid primitives coloured by the depth haze, the lightmap
// material on the second texture stage.
#include "tw3dlib/meshdraw/haze.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/second_stage.h"
#include "twlib/simd/float_to_int.h"

using namespace meshdraw;

namespace {

// Each of red, green and blue moved from `from` toward `to` by w / 256
// (rounded down); alpha taken from `alpha`.
std::uint32_t Toward(std::uint32_t from, std::uint32_t to, std::int32_t w, std::uint32_t alpha) {
  std::uint32_t out = alpha & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int32_t c = static_cast<std::int32_t>(from >> shift & 0xFF);
    const std::int32_t t = static_cast<std::int32_t>(to >> shift & 0xFF);
    // The shift rounds toward minus infinity, so a falling channel moves by the larger whole step:
    // from 200 to 100 with w = 64 is -6400 >> 8 = -25, giving 175. For w from 0 to 256 the result
    // stays between c and t, so it needs no mask before it is shifted into place.
    out |= static_cast<std::uint32_t>(c + (((t - c) * w) >> 8)) << shift;
  }
  return out;
}

// Diffuse and specular of a rigid vertex at camera depth z.
void HazeColours(float z, std::uint32_t colour, std::uint32_t specular, Vertex2& v) {
  const float start = TW3DHaze::Start(), end = TW3DHaze::End();
  if (z <= start) {
    v.diffuse = colour;
    v.specular = specular;
  } else if (z >= end) {
    // From the far distance on, the object's own colour no longer counts: both values are the
    // table's last entry, and only the diffuse alpha is put back below.
    v.diffuse = TW3DHaze::Multiplier(TW3DHaze::kSteps - 1);
    v.specular = TW3DHaze::Added(TW3DHaze::kSteps - 1);
  } else {
    std::int32_t k = TWFloatToInt((z - start) * TW3DHaze::Scale());
    // The float product can land just outside the table at either end of the range, so the step is
    // clamped before it is used as an index.
    if (k < 0) k = 0;
    if (k > TW3DHaze::kSteps - 1) k = TW3DHaze::kSteps - 1;
    // Four table steps make one unit of weight: step 400 gives w = 100, which moves each channel
    // 100/256 of the way to the table's entry for that step.
    const std::int32_t w = k / 4;
    const std::uint32_t added = TW3DHaze::Added(k);
    v.diffuse = Toward(colour, TW3DHaze::Multiplier(k), w, colour);
    v.specular = Toward(specular, added, w, added);
  }
  // This matters for the far branch, whose diffuse came whole from the table; the other two
  // already carry the object's alpha.
  v.diffuse = (v.diffuse & 0x00FFFFFFu) | (colour & 0xFF000000u);
}

// Stage 1 for the lightmap (or cleared without one), with the material
// switch held on for this step.
void BindLightmap(const TW3DMaterial* lightmap) {
  const int saved = TW3DRender::MaterialSwitch();
  TW3DRender::MaterialSwitch() = 1;
  if (lightmap == nullptr) {
    // The unbind is issued only when something is bound, so a run of primitives without lightmaps
    // makes no needless state changes.
    if (TW3DRender::StageTexture(1) != nullptr) TW3DRender::BindStageTexture(1, nullptr);
  } else {
    // The lightmap is remembered even while the second stage mode is 0; the active second stage
    // material changes only for a non-zero mode.
    TW3DRender::RememberedSecondStageMaterial() = lightmap;
    const int mode = TW3DRender::SecondStageMode();
    if (mode != 0) TW3DRender::SecondStageMaterial() = lightmap;
    // With multipass on, the lightmap is only recorded above and nothing is bound to stage 1 here.
    if (!TW3DRender::SecondStageMultipass()) {
      // The blend mode indexes a table of appliers, so a value outside it skips the applier; the
      // address mode below is still set.
      if (lightmap->blendMode >= 0 && lightmap->blendMode < TW3DMaterial::kModes)
        TW3DRender::BlendTable()[lightmap->blendMode].applier(lightmap, 1);
      if (mode != 0) {
        if (TW3DRender::GlobalWrap() != 0 || (lightmap->flags & TW3DMaterial::kWrap) != 0)
          TW3DRender::SetTextureWrap(1);
        else
          TW3DRender::SetTextureClamp(1);
      }
    }
  }
  if (saved == 0) TW3DRender::MaterialSwitch() = 0;
}

}  // namespace

// Fills the shared batch in camera space, adds the second coordinate pair, then classifies, sets
// up triangles and draws with the lightmap on stage 1. Rigid and skinned primitives differ only in
// how position, colour and first coordinates are made.
void TW3DPrimitive::DrawLightmapped(TW3DPrimitive* primitive, const TW3DMaterial* lightmap, const float* coords,
                                    std::uint8_t pick) {
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DBatch& batch = TW3DBatch::Get();
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices2)) {
    const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
    const TW3DTexturePage* page = s.texturePage;
    Vertex2* out = batch.Vertices2();
    if (!Skinned(primitive)) {
      const TW3DMatrix& m = ObjectMatrix();
      for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
        const TW3DVertex& in = primitive->vertices[i];
        Vertex2& v = out[i];
        Transform(m, in.x, in.y, in.z, v);
        // The haze reads the camera depth from rhw, so it has to run before ClassifyAll replaces
        // rhw with the projected value.
        HazeColours(v.rhw, colour, specular, v);
        if (page != nullptr) {
          // The mesh's 0 to 1 range is mapped into the page's rectangle: with uFrom 0.25 and uTo
          // 0.5, u = 0.5 becomes 0.375.
          v.u = page->uFrom + (page->uTo - page->uFrom) * in.u;
          v.v = page->vFrom + (page->vTo - page->vFrom) * in.v;
        } else {
          v.u = in.u;
          v.v = in.v;
        }
      }
    } else {
      ForEachWorldRun(primitive, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) {
        for (int i = first; i < first + count; ++i) {
          const TW3DVertex& in = primitive->vertices[i];
          Vertex2& v = out[i];
          Transform(m, in.x, in.y, in.z, v);
          // Skinned vertices take the object's colours unchanged, without the depth haze.
          v.diffuse = colour;
          v.specular = specular;
          v.u = in.u;
          v.v = in.v;
        }
      });
    }
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
      // The coords array holds two floats per vertex in the primitive's vertex order, so vertex 3
      // reads entries 6 and 7. Without it every vertex samples the lightmap's origin.
      out[i].u2 = coords != nullptr ? coords[2 * i] : 0.0f;
      out[i].v2 = coords != nullptr ? coords[2 * i + 1] : 0.0f;
    }
    // Projection overwrites x, y and rhw in place, so every step that needs camera space must come
    // before this, and the triangle set-up, which reads the outcodes, after it.
    ClassifyAll(out, primitive->vertexCount);
    SetUpTriangles<Vertex2>(&primitive->triangles[0].v[0], primitive->triangleCount);
    if (batch.indexCount != 0) {
      BindMaterial(primitive);
      BindLightmap(lightmap);
      TW3DRender::DrawScreenTriangles2(out, batch.vertexCount, batch.indices,
                                       static_cast<std::uint32_t>(batch.indexCount));
      // Stage 1 is released after the draw so that the lightmap does not carry over to the next
      // primitive.
      if (TW3DRender::StageTexture(1) != nullptr) TW3DRender::BindStageTexture(1, nullptr);
    }
  }
  if (pick != 0 && s.pickNearest2 != nullptr) s.pickNearest2();
}
