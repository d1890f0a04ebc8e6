/*
 * Copies a fragment's triangle lists into an engine fragment set built for this one call, then
 * draws that set at the given placement. The fragment itself is only read.
 */
#include "game/world/display/fragmentdisplay.h"

#include <cstdint>
#include <vector>

#include "game/world/rocks/fragment.h"
#include "tw3dlib/effects/fragment_set.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/engine/tw3d_mem.h"

namespace FragmentDisplay {

bool Draw(const Fragment& fragment, const TW3DMatrix& placement) {
  const FragmentSet* set = fragment.Set();
  if (set == nullptr || set->lists.empty()) return false;
  TW3DFragmentSet drawn;
  TW3DFragmentSet::Init(&drawn);
  const auto lists = static_cast<std::uint32_t>(set->lists.size());
  // There is room for every list. The early return above means the count is at least one here.
  drawn.lists = static_cast<TW3DFragmentList**>(TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DFragmentList*)) * lists));
  if (drawn.lists == nullptr) return false;
  std::vector<TW3DFragment> triangles;
  for (const FragmentList& l : set->lists) {
    // One buffer serves all the lists, so it is emptied first to keep the previous list's
    // triangles out of this one.
    triangles.clear();
    for (const FragmentTriangle& t : l.triangles) {
      TW3DFragment f{};
      f.group = t.group;
      for (int k = 0; k < 3; ++k) {
        f.corner[k] = TW3DFragmentCorner{t.corner[k].x, t.corner[k].y, t.corner[k].z, t.corner[k].u, t.corner[k].v};
        f.neighbour[k] = t.neighbour[k];
      }
      f.source = t.source;
      f.splitLevel = t.splitLevel;
      f.madeLevel = t.madeLevel;
      triangles.push_back(f);
    }
    TW3DFragmentList* list = TW3DFragmentList::Assign(triangles.data(), static_cast<std::int32_t>(triangles.size()),
                                                      nullptr, l.partNumber, l.subNumber);
    // A list that could not be made is skipped without leaving a gap, as the count moves on only
    // for stored lists.
    if (list != nullptr) drawn.lists[drawn.listCount++] = list;
  }
  drawn.noScorch = 1;
  // Elements 9 to 11 of the matrix are its translation.
  const TW3DVector at{placement.m[9], placement.m[10], placement.m[11]};
  TW3DFragmentSet::Draw(&drawn, at, &placement);
  return true;
}

}  // namespace FragmentDisplay
