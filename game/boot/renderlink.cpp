#include "game/boot/renderlink.h"

#include "game/boot/game.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/frame_callbacks.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/screen_font.h"

namespace {

int g_frontEndFrames = 0;

// FrontEndFrameCallback: nothing while the game object does not exist; the
// front end's own frame steps join here when the front end is built.
void FrontEndFrameCallback(void*) {
  if (TheGame() == nullptr) return;
  ++g_frontEndFrames;
}

}  // namespace

bool StartRenderer() {
  TW3DRender::Initialised() = 1;
  return TW3DRender::Start() == 1;
}

void FinishRenderer() { TW3DRender::Finish(); }

void RenderBeginFrame() {
  TW3DRender::BeginFrame();
  TW3DRender::Clear();
}

void RenderEndFrame() { TW3DRender::EndFrame(); }
void RenderSetScreenFade(uint32_t colour) { TW3DRender::SetScreenFade(colour); }
int RenderFrameTime() { return TW3DRender::FrameTime(); }
int RenderWireframe() { return TW3DRender::FillModeWire(); }
void LoadGameFonts() {
  TW3DFont::LoadAll();
  // The developer panels' bitmap fonts (a missing one draws no text).
  ScreenFont::LoadAll();
}
void ReleaseGameFonts() {
  TW3DFont::UnloadAll();
  ScreenFont::FreeAll();
}

void AddFrontEndFrameCallback() { TW3DRender::AddFrameCallback(655360u, 1, &FrontEndFrameCallback, nullptr); }
void RemoveFrontEndFrameCallback() { TW3DRender::RemoveFrameCallback(&FrontEndFrameCallback, nullptr); }
int FrontEndFramesSeen() { return g_frontEndFrames; }
