#include "game/temple/hubroom.h"

TempleHubRoom::TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                             const TW3DVector& centre, float radius)
    : TempleSceneRoom(name, fileBase, shared, centre, radius), shared_(shared) {}

void TempleHubRoom::Load() {
  TempleSceneRoom::Load();
  if (!Loaded() || shared_.landSource == nullptr || model_ != nullptr) return;
  model_ = std::make_unique<LandModel>();
  model_->Init();
  model_->BuildTexture(*shared_.landSource);
  model_->ResetColours();
}

void TempleHubRoom::Unload() {
  model_.reset();
  TempleSceneRoom::Unload();
}

int32_t TempleHubRoom::DrawScene() {
  trianglesDrawn_ = 0;
  if (model_ != nullptr && shared_.landSource != nullptr && Loaded()) {
    model_->SetLight(shared_.sceneColour, shared_.ambient);
    trianglesDrawn_ = model_->Draw(*shared_.landSource);
  }
  return TempleSceneRoom::DrawScene();
}
