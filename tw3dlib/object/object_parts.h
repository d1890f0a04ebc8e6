// The part walk every object draw shares (not a public interface): parts
// chosen by pass mask and detail level, alternate-coloured parts drawn in
// the alternate colour, the bone cursor moved past every admitted part.
#pragma once

#include <cstdint>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/render/render_states.h"

namespace objectparts {

constexpr std::uint32_t kAlternateColoured = 0x1000;
constexpr std::uint32_t kSpecialPart = 0x2000;

inline int PartPasses(const TW3DPart* part) { return static_cast<int>(part->flags >> 29); }

struct Walk {
  int passMask = 1;
  int detail = 0;
  bool detailTest = true;
  std::uint32_t alternate = 0;  // 0: no alternate colour
  const TW3DMatrix* bones = nullptr;
};

// Returns true at the first primitive for which `drawer` answers non-zero
// (the pick walk); drawers of type void are wrapped by the callers.
template <class Drawer>
bool WalkParts(TW3DMesh* mesh, const Walk& w, Drawer drawer) {
  if (mesh == nullptr) return false;
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix* cursor = w.bones;
  for (int i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    const bool admitted = w.detail >= part->DetailThreshold() || !w.detailTest;
    if (w.alternate != 0 && (part->flags & kAlternateColoured) != 0) {
      if (w.detail < part->DetailThreshold()) continue;
      TW3DMeshPart::Current() = part;
      s.boneCursor = cursor;
      const std::uint32_t saved = TW3DRender::ObjectColour();
      TW3DRender::ObjectColour() = w.alternate;
      for (int k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::Draw(part->primitives[k]);
      TW3DRender::ObjectColour() = saved;
      continue;
    }
    if ((PartPasses(part) & w.passMask) == 0) continue;
    TW3DMeshPart::Current() = part;
    s.boneCursor = cursor;
    if (admitted)
      for (int k = 0; k < part->primitiveCount; ++k)
        if (drawer(part->primitives[k])) return true;
    if (cursor != nullptr) cursor += part->boneCount;
  }
  return false;
}

// A void drawer as a walk step that never stops the walk.
inline auto Each(void (*drawer)(TW3DPrimitive*)) {
  return [drawer](TW3DPrimitive* p) {
    drawer(p);
    return false;
  };
}

}  // namespace objectparts
