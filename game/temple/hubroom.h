// The hub (room 0) until the world room's own class is built: the scene
// room of the hub's files with the land model in its middle, made and
// textured when the room loads, drawn before the scene every frame the hub
// is drawn and released when it unloads.
//
// Contract: main thread; local-only. The landscape comes through the
// shared values' land source, which must outlive the room.
#pragma once

#include "game/temple/landmodel.h"
#include "game/temple/templeroombase.h"

class TempleHubRoom : public TempleSceneRoom {
 public:
  TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                const TW3DVector& centre, float radius);
  void Load() override;
  void Unload() override;
  int32_t DrawScene() override;

  // Null while the room is not loaded or without a land source.
  const LandModel* Model() const { return model_.get(); }
  int32_t TrianglesDrawn() const { return trianglesDrawn_; }

 private:
  TempleRoomShared& shared_;
  std::unique_ptr<LandModel> model_;
  int32_t trianglesDrawn_ = 0;
};
