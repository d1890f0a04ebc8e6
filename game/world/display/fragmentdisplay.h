// The fragments on screen: a fragment's triangles drawn as the engine's
// fragment slabs about its display placement, lit by the ground where it
// is. The engine's set is made for the draw and let go after it.
// Contract: main thread, inside the renderer's frame. Local-only: reads the
// fragment's set and display matrix, writes nothing back.
#pragma once

class Fragment;
struct TW3DMatrix;

namespace FragmentDisplay {

// Draws the fragment's set with the placement; false when it has none.
bool Draw(const Fragment& fragment, const TW3DMatrix& placement);

}  // namespace FragmentDisplay
