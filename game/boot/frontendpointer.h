// The front end's 2-D pointer and its tooltip: an animated pointer drawn at
// the mouse while the front end holds the pointer (the 3-D hand is then not
// drawn), with the hovered control's tooltip eased in beside it.
//
// Contract: main thread, inside the renderer's frame. The pointer flag starts
// set (the front end's boxes are made with it on); the pointer owns its
// texture and material. LOCAL-only: what the
// pointer shows never feeds game state.
#pragma once

#include <cstdint>
#include <string>

class SetupControl;

// The pointer's frames: cells of the 8 x 8 icon atlas, chosen by the tick
// count / 32 mod 8.
inline constexpr int32_t kFrontEndPointerFrames[8] = {9, 10, 11, 12, 41, 49, 57, 23};
// The most characters a tooltip keeps.
inline constexpr size_t kFrontEndTooltipMax = 128;

void FrontEndPointerOn();
void FrontEndPointerOff();
bool FrontEndPointerIsOn();

// The frame of the pointer at a tick count (milliseconds).
int32_t FrontEndPointerFrame(uint32_t tick);

// With both a text and a control: the text (at most 128 characters) eases
// in over 1 s; with either missing it eases out over 0.1 s.
void SetFrontEndTooltip(const std::u16string* text, const SetupControl* control);
// The tooltip as it is shown: its text and opacity (0..1).
const std::u16string& FrontEndTooltipText();
float FrontEndTooltipOpacity();

// The toolkit's hovered control's tooltip handed on (none when no box is
// current or the control has no tooltip); called once a frame.
void FeedFrontEndTooltip();

// The pointer's own atlas ("data\textures\Front_end_pointer.raw" with its
// alpha), loaded at the first draw and freed with the front end's dialogs.
void FreeFrontEndPointer();

// Draws the pointer at the mouse (screen pixels) and the tooltip beside it:
// a moved mouse hides the tooltip first; the ease advances by the frame.
void DrawFrontEndPointer(int32_t mouseX, int32_t mouseY, int32_t frameMs, uint32_t tick);
