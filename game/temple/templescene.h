// A temple room's 3-D scene: the room's main mesh (with its named
// sub-meshes) shown by a static object, an optional floor mesh drawn over a
// mirrored copy of the room, and the glows of the room's glow file and of
// the mesh's glow sub-meshes.
//
// Drawing takes the controls' draw states (one per control, each naming
// its sub-mesh: hidden, shown, or shown through its texture, with its tint,
// hover glow and press offset) and the hub doors' leaf angles, and gives
// the sub-mesh under the pointer.
//
// Contract: main thread, inside the frame for the drawing; local-only. The
// scene owns its meshes, objects and glows; Release frees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/temple/templecontrols.h"
#include "game/temple/templeglows.h"
#include "game/temple/templesubmeshes.h"
#include "tw3dlib/maths/vector.h"

class TempleDoors;
struct TW3DObject;
struct TW3DMesh;
struct TW3DRoomLights;

struct TempleGlowItem {
  TW3DVector position{};
  float size = 0.0f;
};

// The drawing settings the temple takes from the game's options.
struct TempleSceneSettings {
  bool lightmaps = true;
  bool reflections = true;
  bool glows = true;
  bool volumeLight = true;
};

class TempleScene {
 public:
  TempleScene() = default;
  ~TempleScene() { Release(); }
  TempleScene(const TempleScene&) = delete;
  TempleScene& operator=(const TempleScene&) = delete;

  // Opens the main mesh (and the floor mesh when a path is given) at the
  // position; false with `why` when the main mesh is missing or refused (a
  // floor that cannot be had is left out).
  bool Load(const TW3DVector& position, const std::string& mainPath, const std::string& floorPath, std::string* why);
  // The glow list from the glow sub-meshes, and the glow file; false with
  // `why` when the file is refused (the sub-meshes' glows stay).
  bool LoadGlows(const std::string& path, std::string* why);
  void ReleaseGlows();
  void Release();

  bool Loaded() const { return main_ != nullptr; }
  bool HasFloor() const { return floor_ != nullptr; }
  TW3DMesh* MainMesh() const { return mainMesh_; }
  const TempleSubMeshTable& SubMeshes() const { return subMeshes_; }
  const std::vector<TempleGlowItem>& GlowList() const { return glowList_; }
  const std::vector<TempleGlow>& FileGlows() const { return fileGlows_; }

  // Draws the room; the normal pass gives the sub-mesh under the pointer
  // (or -1), the reflection pass (only with a floor) -1.
  int32_t Draw(bool reflection, const TempleControlDrawState* states, int32_t count, const TempleDoors* doors,
               uint32_t colour, const TempleSceneSettings& settings);
  void DrawFloor(uint8_t alpha, uint32_t ambient);
  void DrawGlows(bool reflection, int32_t frameMs, const TempleSceneSettings& settings);
  // The main object alone, clipped, in the light and ambient colours, no
  // control or door state applied (the hub seen through a shut door);
  // false without a main object.
  bool DrawMainOnly(uint32_t light, uint32_t ambient);
  // One glow sprite of the scene's glow drawer at a point (a marker's
  // halo); false when the scene has no glow drawer.
  bool DrawGlowSpot(const TW3DVector& at, float size, uint32_t colour);

  TW3DVector centre{};
  float radius = 45.0f;
  uint8_t floorPick = 1;

 private:
  TW3DMesh* mainMesh_ = nullptr;
  TW3DObject* main_ = nullptr;
  TW3DMesh* floorMesh_ = nullptr;
  TW3DObject* floor_ = nullptr;
  TempleSubMeshTable subMeshes_;
  TW3DRoomLights* glowDrawer_ = nullptr;
  std::vector<TempleGlow> fileGlows_;
  std::vector<TempleGlowItem> glowList_;
};

// A room mesh file read and checked whole: false with the reason.
bool LoadTempleRoomMesh(const std::string& path, TW3DMesh** mesh, TempleSubMeshTable* table, std::string* why);
