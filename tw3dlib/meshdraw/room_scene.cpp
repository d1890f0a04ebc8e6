// The room-scene walk: lightmapped parts in pass 0, the others lit or
// through their texture page in pass 1 (and pass 2 once an override brings
// its own material), each part placed by its record, its bone and its
// override, left out when its box is off screen, and picked when the
// pointer lies in its box and a drawn triangle holds it.
#include "tw3dlib/meshdraw/room_scene.h"

#include <algorithm>
#include <cstring>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/pick.h"
#include "tw3dlib/render/colour_ops.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/second_stage.h"

namespace {

// Draws a room mesh in two passes, or three once an override brings its own material, and returns
// the last part that raised the hit count, or -1. DrawRoomScene walks the parts with cursors into
// the overrides, lightmap coordinates and bones, builds each part's transform from its byte
// record, tests the part's box against the screen and hands the primitives to the lightmapped,
// texture-page or lit drawer. The drawers work from the shared TW3DDrawState, which the walk
// changes for each part, so its matrix, colours and bone cursor are saved first and put back at
// the end.
std::uint8_t gBonedPartsOnly = 0;
TW3DVector gPickedPoint{0, 0, 0};

// A record is 56 four-byte words: the pivot at 22, the bone slot at 25, matrices of 12 words at 26
// and 38, and the box corners at 50 to 55. The stride must change together with these word
// numbers.
constexpr std::size_t kRoomPartBytes = 224;

float Word(const std::uint8_t* record, int word) {
  float f;
  // Copying the bytes avoids reading a float through a byte pointer, which would break the
  // aliasing rules and might be misaligned.
  std::memcpy(&f, record + 4 * word, 4);
  return f;
}
std::int32_t IntWord(const std::uint8_t* record, int word) {
  std::int32_t i;
  std::memcpy(&i, record + 4 * word, 4);
  return i;
}
TW3DMatrix MatrixAt(const std::uint8_t* record, int word) {
  TW3DMatrix m;
  for (int i = 0; i < 12; ++i) m.m[i] = Word(record, word + i);
  return m;
}
TW3DMatrix Translation(float x, float y, float z) { return TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}}; }
// a then b.
TW3DMatrix Then(const TW3DMatrix& a, const TW3DMatrix& b) {
  TW3DMatrix out = a;
  out.PostMultiply(b);
  return out;
}

std::int32_t PartVertices(const TW3DPart* part) {
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < part->primitiveCount; ++k) n += part->primitives[k]->vertexCount;
  return n;
}

// Reads the vertices and indices the last draw left in the shared batch, so it has to run straight
// after each primitive, before another draw overwrites them.
void PickDrawn() {
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DRender::PickNearest(batch.Vertices(), batch.indices, batch.indexCount);
}

}  // namespace

std::uint8_t& TW3DRoomScene::BonedPartsOnly() { return gBonedPartsOnly; }
TW3DVector& TW3DRoomScene::PickedPoint() { return gPickedPoint; }

int TW3DMesh::DrawRoomScene(TW3DMesh* mesh, const TW3DRoomOverride* overrides, std::int32_t overrideCount,
                            std::int32_t lightmapMode, std::int32_t handedOn, std::uint8_t pick) {
  // The lightmapped drawer takes no value of its own here: the handed-on
  // value has nothing to reach.
  (void)handedOn;
  if (mesh == nullptr) return -1;
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DCamera& cam = TW3DCamera::Get();
  const TW3DMatrix* bones = s.boneCursor;
  const std::int32_t width = cam.width, height = cam.height;
  TW3DRender::SetSecondMaterial(lightmapMode, nullptr, 0);
  TW3DRender::GlobalWrap() = 1;
  const TW3DMatrix* savedMatrix = s.objectMatrix;
  const TW3DMatrix savedTransform = cam.objectTransform;
  const TW3DMatrix objectMatrix =
      s.object != nullptr ? s.object->world : TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  const std::uint32_t colourIn = TW3DRender::ObjectColour(), specularIn = s.objectSpecular;
  s.hitCount = 0;
  s.nearestDepth = 0.0f;
  int picked = -1;
  TW3DMatrix partTransform;
  int lastPass = 1;
  for (int pass = 0; pass <= lastPass; ++pass) {
    if (pass == 1) TW3DRender::SetSecondMaterial(0, nullptr, 0);
    const TW3DRoomOverride* cursor = overrides;
    // A null list or a negative count gives an empty range, and then no part has an override.
    const TW3DRoomOverride* end = overrides != nullptr ? overrides + std::max(overrideCount, 0) : nullptr;
    const float* coords = mesh->lightmapCoords;
    const TW3DMatrix* bone = bones;
    for (std::int32_t j = 0; j < mesh->partCount; ++j) {
      TW3DPart* part = mesh->parts[j];
      if (part == nullptr) continue;
      const float* partCoords = coords;
      // Moved on before the part can be left out, at two floats per vertex, so later parts keep
      // their own coordinates; partCoords holds this part's start.
      if (coords != nullptr) coords += 2 * PartVertices(part);
      const TW3DLightmapRecord* lightmap = j < mesh->lightmapCount ? &mesh->lightmaps[j] : nullptr;
      TW3DRender::ObjectColour() = colourIn;
      s.objectSpecular = specularIn;
      while (cursor != end && cursor->part < j) ++cursor;
      // Records must ascend by part. If two name the same part, the cursor stays on the first and
      // the second has no effect.
      const TW3DRoomOverride* over = cursor != end && cursor->part == j ? cursor : nullptr;
      bool visible = true, partPicked = false, bindingBlocked = false;
      const std::int32_t hitsBefore = s.hitCount;
      TW3DMatrix boxFrame = objectMatrix;
      s.objectMatrix = savedMatrix;
      if (mesh->roomParts != nullptr && j < mesh->roomPartCount) {
        const std::uint8_t* record = mesh->roomParts + static_cast<std::size_t>(j) * kRoomPartBytes;
        TW3DMatrix m = objectMatrix;
        const std::int32_t slot = IntWord(record, 25);
        if (slot >= 0 && slot <= 255 && bones != nullptr) {
          const float px = Word(record, 22), py = Word(record, 23), pz = Word(record, 24);
          // The part turns about its pivot: the pivot is moved to the origin, the bone applied,
          // the pivot moved back, and then the object placed in the world. With pivot (10, 0, 0)
          // and a bone that only rotates, the point (10, 0, 0) stays where it was.
          m = Then(Then(Then(Translation(-px, -py, -pz), bones[slot]), Translation(px, py, pz)), objectMatrix);
        } else if (gBonedPartsOnly != 0) {
          visible = false;
        }
        const TW3DMatrix first = MatrixAt(record, 26);
        if (over != nullptr) {
          if (over->mode == TW3DRoomOverride::kHidden) visible = false;
          TW3DRender::ObjectColour() = TWColour::Modulate(TW3DRender::ObjectColour(), over->tint);
          s.objectSpecular = TWColour::AddSaturate(s.objectSpecular, over->added);
          // Order matters, as Then applies its left matrix first: the record's second matrix, the
          // override's matrix, the record's first matrix, then the bone and object transform
          // already in m.
          m = Then(Then(Then(MatrixAt(record, 38), over->matrix), first), m);
          if (over->material != nullptr && !bindingBlocked) {
            TW3DMaterial::Apply(over->material, 0);
            bindingBlocked = true;
            TW3DRender::MaterialSwitch() = 0;
            s.texturePage = &over->page;
            // The outer loop reads lastPass again after each pass, so raising it here adds pass 2
            // while the walk is running.
            lastPass = 2;
          }
        }
        // The box goes through the record's first matrix and then m, while the part's vertices
        // below take m alone.
        boxFrame = Then(first, m);
        const TW3DVector lo{Word(record, 50), Word(record, 51), Word(record, 52)};
        const TW3DVector hi{Word(record, 53), Word(record, 54), Word(record, 55)};
        int failed = 0, sideX = 0, sideY = 0;
        std::int32_t minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -0x7FFFFFFF, maxY = -0x7FFFFFFF;
        for (int c = 0; c < 8; ++c) {
          TW3DVector corner{(c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z};
          boxFrame.TransformPoint(corner);
          std::int32_t x = 0, y = 0;
          if (TW3DCamera::ProjectPoint(corner, &x, &y) == 0) {
            ++failed;
            continue;
          }
          sideX += x < 0 ? -1 : (x >= width ? 1 : 0);
          sideY += y < 0 ? -1 : (y >= height ? 1 : 0);
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // A sum reaches 8 or -8 only if all eight corners project beyond the same edge. A corner
        // that fails to project adds nothing, so a box with seven corners to the right and one
        // failed gives 7 and is kept.
        if (failed == 8 || sideX == 8 || sideX == -8 || sideY == 8 || sideY == -8) {
          // Off screen: nothing drawn, the part's cursors already moved.
          if (bindingBlocked) TW3DRender::MaterialSwitch() = 1;
          continue;
        }
        // With some corners not projected, the bounds of the rest say too little, so the whole
        // screen counts as the pick area.
        if (failed != 0) minX = 0, minY = 0, maxX = width, maxY = height;
        if ((pick & 0xFF) != 0 && s.pickX >= minX && s.pickX < maxX && s.pickY >= minY && s.pickY < maxY)
          partPicked = visible;
        partTransform = Then(m, cam.cameraMatrix);
        cam.objectTransform = partTransform;
        // The draw state points into the camera's own matrix, not at a copy, so later writes to
        // cam.objectTransform show through it.
        s.objectMatrix = &cam.objectTransform;
      }
      const bool inPass = ((part->flags >> 29) & static_cast<std::uint32_t>(s.passMask)) != 0;
      if (visible && inPass) {
        TW3DMeshPart::Current() = part;
        s.boneCursor = bone;
        const bool lightmapped = lightmap != nullptr && lightmap->lightmap.texture != nullptr && lightmapMode != 0 &&
                                 (over == nullptr || over->mode != TW3DRoomOverride::kTexturePage);
        const float* primitiveCoords = partCoords;
        if (lightmapped) {
          // The pass test sits in the loop condition so that a lightmapped part still takes this
          // branch in later passes and draws nothing, instead of falling through to the lit
          // drawer.
          for (std::int32_t k = 0; pass == 0 && k < part->primitiveCount; ++k) {
            TW3DPrimitive::DrawLightmapped(part->primitives[k], &lightmap->lightmap, primitiveCoords,
                                           partPicked ? 1 : 0);
            if (primitiveCoords != nullptr) primitiveCoords += 2 * part->primitives[k]->vertexCount;
          }
        } else if (pass != 0) {
          const bool page = over != nullptr && over->mode == TW3DRoomOverride::kTexturePage;
          const bool ownMaterialPass = page && over->material != nullptr;
          if (!ownMaterialPass || pass == 2) {
            // The haze by each vertex's depth: one value for a whole part
            // would leave a long wall clear or a small control washed out.
            s.vertexHaze = true;
            for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
              if (page)
                TW3DPrimitive::DrawTexturePage(part->primitives[k]);
              else
                TW3DPrimitive::DrawLit(part->primitives[k]);
              if (partPicked) PickDrawn();
            }
            s.vertexHaze = false;
          }
        }
        if (s.hitCount > hitsBefore) {
          picked = j;
          TW3DVector point;
          // The pick is carried back to a point in space at the nearest hit's depth; the test
          // keeps a depth of 0 out of the division. The inverse of boxFrame then brings that point
          // into the frame of the part's box.
          TW3DCamera::ScreenToWorldRay(s.pickX, s.pickY, point,
                                       s.nearestDepth != 0.0f ? cam.nearDistance / s.nearestDepth : 0.0f);
          TW3DMatrix inverse;
          TW3DMatrix::Invert(inverse, boxFrame);
          inverse.TransformPoint(point);
          gPickedPoint = point;
        }
        if (bone != nullptr) bone += part->boneCount;
      }
      if (bindingBlocked) TW3DRender::MaterialSwitch() = 1;
      s.texturePage = nullptr;
    }
  }
  TW3DRender::GlobalWrap() = 1;
  TW3DRender::SetSecondMaterial(0, nullptr, 1);
  cam.objectTransform = savedTransform;
  s.objectMatrix = savedMatrix;
  s.boneCursor = bones;
  TW3DRender::ObjectColour() = colourIn;
  s.objectSpecular = specularIn;
  return picked;
}
