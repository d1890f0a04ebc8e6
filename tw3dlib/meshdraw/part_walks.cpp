// The mesh's lit, overlay and second projector walks: which parts each pass
// draws, with the bone cursor and the vertex-offset stream kept in step
// with the parts left out.
#include <vector>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"

namespace {

// The pass bits are the top three of the flags, brought down to 0..7 and matched against the mask:
// flags 0x40000000 give 2, which passes a mask of 2 or 3 but not 1. A part with none of these bits
// is in no pass.
bool InPass(const TW3DPart* part) {
  return ((part->flags >> 29) & static_cast<std::uint32_t>(TW3DDrawState::Get().passMask)) != 0;
}

std::int32_t PartVertices(const TW3DPart* part) {
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < part->primitiveCount; ++k) n += part->primitives[k]->vertexCount;
  return n;
}

// The choice is made for each primitive, from the offset pointer the walk has just stored in the
// draw state.
void LitDrawer(TW3DPrimitive* p) {
  if (TW3DDrawState::Get().vertexOffsets != nullptr)
    TW3DPrimitive::DrawLitDisplaced(p);
  else
    TW3DPrimitive::DrawLit(p);
}

// The walk of DrawLitParts and DrawOverlayParts.
void WalkDetailParts(TW3DMesh* mesh, void (*drawer)(TW3DPrimitive*)) {
  if (mesh == nullptr) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  // Floats per vertex in the offset stream: three for wide offsets, otherwise one.
  const std::int32_t width = s.object != nullptr && s.object->wideOffsets ? 3 : 1;
  const TW3DMatrix* cursor = s.boneCursor;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    const float* offsets = s.vertexOffsets;
    // A part picked out for the alternate colour is drawn whatever its pass bits and detail
    // threshold say.
    const bool alternate = s.alternateColour != 0 && (part->flags & 0x1000u) != 0;
    const bool drawn = alternate || (InPass(part) && TW3DMeshPart::DetailLevel() >= part->DetailThreshold());
    if (drawn) {
      TW3DMeshPart::Current() = part;
      s.boneCursor = cursor;
      // The object colour is global, so it is saved before the alternate one replaces it and put
      // back once the part is done.
      const std::uint32_t colour = TW3DRender::ObjectColour();
      if (alternate) TW3DRender::ObjectColour() = s.alternateColour;
      for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
        // The stream position is set afresh before each call, so the walk does not depend on how
        // far a drawer moved it. A primitive of 10 vertices then takes 30 floats when wide, 10
        // otherwise.
        s.vertexOffsets = offsets;
        drawer(part->primitives[k]);
        if (offsets != nullptr) offsets += part->primitives[k]->vertexCount * width;
      }
      TW3DRender::ObjectColour() = colour;
      if (cursor != nullptr) cursor += part->boneCount;
    } else if (offsets != nullptr) {
      // The stream holds offsets for parts left out too, so their vertices are stepped over;
      // otherwise later parts would read the wrong ones.
      offsets += PartVertices(part) * width;
    }
    s.vertexOffsets = offsets;
  }
  s.boneCursor = cursor;
}

}  // namespace

void TW3DMesh::DrawLitParts(TW3DMesh* mesh) { WalkDetailParts(mesh, &LitDrawer); }
void TW3DMesh::DrawOverlayParts(TW3DMesh* mesh) { WalkDetailParts(mesh, &TW3DPrimitive::DrawSlopeMapped); }

void TW3DMesh::StampGround(TW3DMesh* mesh, std::uint8_t* map, const TW3DMatrix& placement,
                           TW3DRasterProjector* projection, std::uint8_t value, const TW3DMatrix* bones) {
  if (mesh == nullptr || map == nullptr || projection == nullptr) return;
  const std::int32_t size = TW3DOptions().lowTexture != 0 ? 128 : 256;
  // The shared scratch of projected points, grown to the mesh's vertices.
  static std::vector<float> points;
  // The whole mesh's vertex count is an upper bound for one primitive. Each primitive writes its
  // points from the start of the scratch, which only ever grows.
  std::int32_t vertices = 0;
  for (std::int32_t i = 0; i < mesh->partCount; ++i)
    if (mesh->parts[i] != nullptr) vertices += PartVertices(mesh->parts[i]);
  if (points.size() < static_cast<std::size_t>(vertices) * 2) points.resize(static_cast<std::size_t>(vertices) * 2);
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DDrawObject* savedObject = s.object;
  const TW3DMatrix* savedCursor = s.boneCursor;
  TW3DDrawObject placed;
  placed.mesh = mesh;
  placed.world = placement;
  // The draw state points at a local object during the walk, so the earlier pointer must be put
  // back before this function returns.
  s.object = &placed;
  const std::int32_t savedHeight = projection->height;
  // The projector's height is set to the map's side for the rasteriser and restored at the end.
  projection->height = size;
  const TW3DMatrix* cursor = bones;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    // Only parts with a detail threshold of 0 and without flag 0x2000 are stamped; the others
    // still move the bone cursor on.
    if ((part->flags & 0x2000u) == 0 && part->DetailThreshold() == 0) {
      TW3DMeshPart::Current() = part;
      for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
        TW3DPrimitive* primitive = part->primitives[k];
        s.boneCursor = cursor;
        const int n = TW3DPrimitive::ProjectShadowPoints(primitive, points.data(), projection, nullptr);
        // The two coordinates change places on the way into the map.
        for (int v = 0; v < n; ++v) {
          // Both values are read before either is written, since the swap happens in place. With
          // size 256, a b lying 20 past gridZFrom gives 20 * 256 * 0.025 = 128, and an a lying 40
          // past gridXFrom also gives 128.
          const float a = points[2 * v], b = points[2 * v + 1];
          points[2 * v] = (b - projection->gridZFrom) * static_cast<float>(size) * 0.025f;
          points[2 * v + 1] = (a - projection->gridXFrom) * static_cast<float>(size) * 0.0125f;
        }
        TW3DPrimitive::RasteriseShadow(primitive, map, value, points.data(), projection);
      }
    }
    if (cursor != nullptr) cursor += part->boneCount;
  }
  projection->height = savedHeight;
  s.boneCursor = savedCursor;
  s.object = savedObject;
}
