// The screen fade drawn at the end of the frame (declared in settings.h).
#include <cstring>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"

namespace TW3DRender {

void DrawScreenFade() {
  const std::uint32_t colour = ScreenFadeColour();
  if ((colour >> 24) == 0) return;
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DBatch& batch = TW3DBatch::Get();
  TW3DBatch::Begin(4);
  BuildScreenFadeQuad(cam.width, cam.height, TW3DCamera::GetLetterboxHeight(), colour, batch.Vertices(),
                      batch.indices);
  batch.indexCount = 6;
  // The fade's plain blending material is the overlay's (blend kind 1, no
  // texture, one-sided): the same set-up, made once per renderer start.
  TW3DOverlay::ApplyMaterial();
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  TW3DBatch::Draw();
  if (cam.letterbox != 0.0F) {
    const std::int32_t m = TW3DCamera::GetLetterboxHeight();
    const std::int32_t top[4] = {0, 0, cam.width, m};
    const std::int32_t bottom[4] = {0, cam.height - m, cam.width, cam.height};
    DrawScreenRect(top, 0xFF000000u, 0);
    DrawScreenRect(bottom, 0xFF000000u, 0);
  }
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
  SetScreenFade(0);
}

}  // namespace TW3DRender
