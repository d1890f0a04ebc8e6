// The game core's calls into the 3-D renderer and its fonts, kept in one
// place: the renderer's start and finish around the game, the world frame's
// begin and end, the 3-D fonts' load and release, and the front end's frame
// call-back registration.
// Contract: main thread. Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

// Starts the renderer on the screen's mode; false when it did not start.
bool StartRenderer();
void FinishRenderer();
void RenderBeginFrame();
void RenderEndFrame();
// The screen fade's colour (ARGB) for this frame's end.
void RenderSetScreenFade(uint32_t colour);
// The renderer's frame time (milliseconds, at least 1) and wireframe mode.
int RenderFrameTime();
int RenderWireframe();
void LoadGameFonts();
void ReleaseGameFonts();
// Registers (priority 655,360, late) or removes the front end's frame call-back.
void AddFrontEndFrameCallback();
void RemoveFrontEndFrameCallback();
// Frames the front end's call-back has seen (it does nothing else yet).
int FrontEndFramesSeen();
