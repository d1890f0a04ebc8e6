// TW3DLandscape's open flag: the landscape drawing module is opened by the
// renderer's start and closed by its finish. Its set-up steps (corner
// weights, texel cursors, object iterators) come with the block texture
// synthesis; until then opening only marks the module open.
//
// Contract: game thread only. Owns nothing. Local-only.
#pragma once

namespace TW3DLandscape {

// 0. A second open prints "## TW3DLandscape Open: Already Open.\n" and does nothing else.
int Open();
// A close when not open prints "## TW3DLandscape Close: Already Close.\n".
void Close();
bool IsOpen();

}  // namespace TW3DLandscape
