/*
 * Loads a room's meshes and glows and draws them in passes. Load must come before LoadGlows, which
 * reads the sub-mesh table and the main object's matrix that Load fills. Draw turns the control
 * states into sorted part overrides, writes the door turns into the engine's matrix slots and
 * draws the main object, mirrored through the floor's plane for the reflection pass. The
 * reflection passes do nothing without a floor object, and Release returns the scene to empty.
 */
#include "game/temple/templescene.h"

#include <algorithm>

#include "game/temple/templedoors.h"
#include "platform/win/file.h"
#include "tw3dlib/effects/room_lights.h"
#include "tw3dlib/maths/fixed_trig.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/room_scene.h"
#include "tw3dlib/object/object.h"

namespace {

constexpr uint64_t kMaxRoomMeshBytes = 64u << 20;
constexpr uint64_t kMaxGlowFileBytes = 1u << 20;
constexpr float kGlowListScale = 0.55f;

// The sub-mesh matrix slots: a turn about the vertical axis for each door
// leaf, the identity for every other slot.
void SetDoorMatrices(const TempleDoors* doors) {
  // Zeroed first: without doors the yaws stay 0 and the slots are still all written, so no turn
  // from an earlier draw is left in the engine's buffer.
  float yaw[TempleDoors::kSubMeshMatrices] = {};
  if (doors != nullptr) doors->SubMeshYaws(yaw);
  TW3DMatrix* slots = TW3DObject::BoneBuffer();
  for (int32_t i = 0; i < TempleDoors::kSubMeshMatrices; ++i) {
    const float c = TWFixedCos(yaw[i]), s = TWFixedSin(yaw[i]);
    slots[i] = TW3DMatrix{{c, 0, -s, 0, 1, 0, s, 0, c, 0, 0, 0}};
  }
}

void ReleaseObject(TW3DObject*& object, TW3DMesh*& mesh) {
  // The object goes before the mesh it shows, and both pointers end null, so a second call does
  // nothing.
  if (object != nullptr) object->Release();
  if (mesh != nullptr) TW3DMesh::Release(mesh);
  object = nullptr;
  mesh = nullptr;
}

TW3DObject* ShowAt(TW3DMesh* mesh, const TW3DVector& position) {
  TW3DObject* object = TW3DObject::Create(0);
  if (object == nullptr) return nullptr;
  object->SetMesh(mesh);
  object->SetPosAngleScale(position, {0, 0, 0}, 1.0f);
  object->SetPassMask(7);
  return object;
}

}  // namespace

// On success the caller owns the mesh and must release it; on failure `*mesh` is null and `why`
// holds the reason.
bool LoadTempleRoomMesh(const std::string& path, TW3DMesh** mesh, TempleSubMeshTable* table, std::string* why) {
  *mesh = nullptr;
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMaxRoomMeshBytes, &bytes) || bytes.empty()) {
    *why = "the room mesh " + path + " cannot be read";
    return false;
  }
  // The engine would show a stand-in for a refused image: check it first.
  if (!table->Parse(bytes, why)) {
    *why = path + ": " + *why;
    return false;
  }
  *mesh = TW3DMesh::CreateFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  if (*mesh == nullptr || (*mesh)->roomParts == nullptr) {
    // A mesh without room parts is refused too: it is given back and the table cleared, or the
    // table would describe a mesh the caller does not have.
    if (*mesh != nullptr) TW3DMesh::Release(*mesh);
    *mesh = nullptr;
    table->Clear();
    *why = path + ": the engine could not make the room mesh";
    return false;
  }
  return true;
}

bool TempleScene::Load(const TW3DVector& position, const std::string& mainPath, const std::string& floorPath,
                       std::string* why) {
  // Loading again starts from an empty scene, so the old meshes and glows are freed even when the
  // new main mesh then fails.
  Release();
  if (!LoadTempleRoomMesh(mainPath, &mainMesh_, &subMeshes_, why)) return false;
  main_ = ShowAt(mainMesh_, position);
  if (!floorPath.empty()) {
    std::vector<uint8_t> bytes;
    if (platform::FileReadAll(floorPath.c_str(), kMaxRoomMeshBytes, &bytes) && !bytes.empty()) {
      floorMesh_ = TW3DMesh::CreateFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
      if (floorMesh_ != nullptr) floor_ = ShowAt(floorMesh_, position);
    }
  }
  return main_ != nullptr;
}

bool TempleScene::LoadGlows(const std::string& path, std::string* why) {
  ReleaseGlows();
  for (size_t i = 0; i < subMeshes_.Count(); ++i) {
    const TempleSubMeshEntry& e = subMeshes_.At(i);
    if ((e.flags & 1) == 0) continue;
    TW3DVector p = e.glowPosition;
    // The table's positions are in the mesh's own space; the main object's matrix takes them to
    // where the room stands.
    if (main_ != nullptr) main_->matrix.TransformPoint(p);
    glowList_.push_back({p, e.glowSize * kGlowListScale});
  }
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMaxGlowFileBytes, &bytes)) {
    *why = "the glow file " + path + " cannot be read";
    return false;
  }
  if (!ParseTempleGlows(bytes, &fileGlows_, why)) {
    *why = path + ": " + *why;
    return false;
  }
  glowDrawer_ = TW3DRoomLights::Create();
  // The same bytes serve twice: parsed into `fileGlows_` for readers of the list, and loaded into
  // the drawer that puts them on screen. With no drawer the lists are still filled and the result
  // is true.
  if (glowDrawer_ != nullptr) TW3DRoomLights::LoadBytes(glowDrawer_, bytes.data(), bytes.size());
  return true;
}

void TempleScene::ReleaseGlows() {
  if (glowDrawer_ != nullptr) TW3DRoomLights::Destroy(glowDrawer_);
  glowDrawer_ = nullptr;
  fileGlows_.clear();
  glowList_.clear();
}

void TempleScene::Release() {
  ReleaseGlows();
  ReleaseObject(main_, mainMesh_);
  ReleaseObject(floor_, floorMesh_);
  subMeshes_.Clear();
}

int32_t TempleScene::Draw(bool reflection, const TempleControlDrawState* states, int32_t count,
                          const TempleDoors* doors, uint32_t colour, const TempleSceneSettings& settings) {
  if (main_ == nullptr) return -1;
  if (reflection && floor_ == nullptr) return -1;
  // The controls' states as the engine's per-part overrides, in sub-mesh
  // order (the room keeps its controls sorted so).
  std::vector<TW3DRoomOverride> overrides;
  overrides.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    const TempleControlDrawState& s = states[i];
    TW3DRoomOverride o;
    o.part = s.subMesh;
    o.mode = s.displayMode == 0 ? TW3DRoomOverride::kHidden : TW3DRoomOverride::kNormal;
    // A textured control draws its material's page: a picture in its
    // textured state (2), a scroll or list shown (1) with its page.
    if (s.displayMode != 0 && s.texture != nullptr) {
      o.mode = TW3DRoomOverride::kTexturePage;
      o.material = const_cast<TW3DMaterial*>(static_cast<const TW3DMaterial*>(s.texture));
      o.page = {s.rect[0], s.rect[1], s.rect[2], s.rect[3]};
    }
    o.tint = s.diffuse;
    o.added = s.glow & 0x00FFFFFFu;
    for (int k = 0; k < 9; ++k) o.matrix.m[k] = s.rotation[k];
    for (int k = 0; k < 3; ++k) o.matrix.m[9 + k] = s.translation[k];
    overrides.push_back(o);
  }
  // Stable, so two states naming the same sub-mesh keep the order they were given in.
  std::stable_sort(overrides.begin(), overrides.end(),
                   [](const TW3DRoomOverride& a, const TW3DRoomOverride& b) { return a.part < b.part; });
  SetDoorMatrices(doors);
  main_->SetColours(colour, 0);
  const int32_t lightmapMode = settings.lightmaps ? 1 : 0;
  if (reflection) {
    // The room mirrored in the floor's plane.
    const TW3DMatrix kept = main_->matrix;
    // Heights are negated and then shifted by twice the plane's height: with the plane at 2, a
    // point at height 5 lands at 2 * 2 - 5 = -1.
    for (int k = 3; k < 6; ++k) main_->matrix.m[k] = -main_->matrix.m[k];
    main_->matrix.m[10] = 2.0f * centre.y - main_->matrix.m[10];
    main_->DrawRoomScene(overrides.data(), static_cast<int32_t>(overrides.size()), lightmapMode, 0, 0);
    // Restored before returning, because the normal pass, the glows and a later LoadGlows use this
    // matrix.
    main_->matrix = kept;
    return -1;
  }
  return main_->DrawRoomScene(overrides.data(), static_cast<int32_t>(overrides.size()), lightmapMode, 0, 1);
}

// The alpha takes the top byte and the ambient's own top byte is dropped: alpha 0x80 with ambient
// 0xFF102030 gives 0x80102030.
void TempleScene::DrawFloor(uint8_t alpha, uint32_t ambient) {
  if (floor_ == nullptr) return;
  floor_->SetColours(static_cast<uint32_t>(alpha) << 24 | (ambient & 0x00FFFFFFu), 0);
  floor_->Draw();
}

bool TempleScene::DrawMainOnly(uint32_t light, uint32_t ambient) {
  if (main_ == nullptr) return false;
  main_->flags |= TW3DObject::kClip;
  main_->SetColours(light, ambient);
  main_->Draw();
  return true;
}

bool TempleScene::DrawGlowSpot(const TW3DVector& at, float size, uint32_t colour) {
  return glowDrawer_ != nullptr && TW3DRoomLights::DrawSpot(glowDrawer_, at, size, colour);
}

void TempleScene::DrawGlows(bool reflection, int32_t frameMs, const TempleSceneSettings& settings) {
  if (!settings.glows || glowDrawer_ == nullptr || main_ == nullptr) return;
  if (reflection) {
    if (floor_ == nullptr) return;
    TW3DMatrix mirrored = main_->matrix;
    for (int k = 3; k < 6; ++k) mirrored.m[k] = -mirrored.m[k];
    TW3DRoomLights::Draw(glowDrawer_, mirrored, 1.0f, false, frameMs);
    return;
  }
  // `volumeLight` gates just the direct pass; the reflected glows above need only `glows`, the
  // drawer and a floor.
  if (!settings.volumeLight) return;
  TW3DRoomLights::Draw(glowDrawer_, main_->matrix, 1.0f, true, frameMs);
}
