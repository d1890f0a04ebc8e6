#include "tw3dlib/landscape/landscape_open.h"

#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "platform/twlog/tw_debug_printf.h"

namespace TW3DLandscape {
namespace {
int gOpen = 0;
}  // namespace

int Open() {
  if (gOpen != 0) {
    DebugPrintf("## TW3DLandscape Open: Already Open.\n");
    return 0;
  }
  gOpen = 1;
  BuildCornerWeights();
  ResetTexelCursors();
  // The ground lines' distances: without them every line stands at the
  // eye, every block is drawn at the coarsest level and fine blocks meet
  // coarse ones two levels apart, which the stitching cannot close.
  PresetGroundLines();
  return 0;
}

void Close() {
  if (gOpen == 0) {
    DebugPrintf("## TW3DLandscape Close: Already Close.\n");
    return;
  }
  gOpen = 0;
}

bool IsOpen() { return gOpen != 0; }

}  // namespace TW3DLandscape
