// Stand-ins for the engine modules the renderer's start, frame and finish
// call but which are not built yet (none left now). Each does the least its
// caller relies on (nothing, or an open flag) and is replaced, file and all,
// when its module arrives.
//
// Contract: game thread only; no memory is owned. Local-only.
#pragma once

// The complex objects drawn at the end of the frame (the object module,
// tw3dlib/object/object.h, defines it): the deferred ones marked as drawn
// this frame get the mark cleared and are drawn.
void TW3DDrawDeferredComplexObjects();

