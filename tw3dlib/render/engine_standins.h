// Stand-ins for the engine modules the renderer's start, frame and finish
// call but which are not built yet: display objects and their
// complex-object list, the mist objects' shared mesh and the environment-map
// wobble. Each does the least its caller relies on (nothing, or an open flag) and is replaced, file and all,
// when its module arrives.
//
// Contract: game thread only; no memory is owned. Local-only.
#pragma once

struct TW3DObject {
  static void Open();
  static void Close();
  // The dissolve texture's scroll, stepped once a frame.
  static void AdvanceDissolveScroll();
};

// The complex objects drawn at the end of the frame: the deferred ones marked
// as drawn this frame get the mark cleared and are drawn (none exist yet).
void TW3DDrawDeferredComplexObjects();

struct TW3DMistObject {
  static void FreeSharedMesh();
};

namespace TW3DRender {
void UpdateEnvWobble();
}  // namespace TW3DRender
