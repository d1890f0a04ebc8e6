// TW3DLandscape's open flag: the landscape drawing module is opened by the
// renderer's start and closed by its finish; opening builds the synthesis's
// corner weights and resets its texel cursors.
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
