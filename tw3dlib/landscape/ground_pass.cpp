/*
 * Runs the ground's frame as a fixed chain: lantern levels are updated before the stamps read
 * them, the stamps change the corners before the blocks are drawn, and EndGroundPass restores the
 * corners afterwards.
 */
#include "tw3dlib/landscape/ground_pass.h"

#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/sky/sky.h"

namespace TW3DLandscape {

int DrawGroundPass(TW3DMaterial* water, const GroundPassOptions& options) {
  TW3DSky::Update();
  TW3DSky::Draw();
  if (options.skipWater == 0) TW3DWater::Draw(water);
  PrepareFrame();
  TW3DLantern::UpdateAll();
  TW3DRender::StampGround();
  RunTextureJobs();
  DrawReflection();
  return DrawVisibleBlocks();
}

void EndGroundPass() { TW3DRender::UnstampGround(); }

}  // namespace TW3DLandscape
