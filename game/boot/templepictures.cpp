#include "game/boot/templepictures.h"

#include <cstdio>

#include "tw3dlib/engine/temple_picture.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/snapshot.h"

void RendererSavePictures::TakeSnapshot(const std::string& temporaryPath) {
  if (TW3DRender::Device() == nullptr) return;
  // Both targets the one file: the view in its upper half, the thumbnail in
  // place 4 (0..127 x 128..191).
  TW3DSnapshotRequest request;
  request.picture = temporaryPath;
  request.sheet = temporaryPath;
  request.half = 0;
  request.slot = 4;
  TW3DRender::RequestSnapshot(request, 0);
}

bool RendererSavePictures::LoadPicture(const std::string& path, uint8_t* rgb) {
  // A sheet not there, or there but no picture, is not read (the slots'
  // side tells the two apart and names the damaged one).
  return TW3DRender::Device() != nullptr && LoadTextureCitadel(path.c_str(), rgb);
}

bool RendererSavePictures::SavePicture(const uint8_t* rgb, const std::string& path) {
  if (TW3DRender::Device() == nullptr) return false;
  SaveTextureCitadel(rgb, path.c_str());
  return true;
}

void ChallengeSnapshotPictures::TakePicture(int32_t slot) {
  if (TW3DRender::Device() == nullptr || slot < 0 || !folder_) return;
  const std::string folder = folder_();
  char large[64], small[64];
  std::snprintf(large, sizeof large, "\\screenshots_hires_%i_map_0.raw", static_cast<int>(slot / 2));
  std::snprintf(small, sizeof small, "\\screenshots_lores_%i_map_0.raw", static_cast<int>(slot / 8));
  TW3DSnapshotRequest request;
  request.picture = folder + large;
  request.sheet = folder + small;
  request.half = slot % 2;
  request.slot = slot % 8;
  TW3DRender::RequestSnapshot(request, 0);
}
