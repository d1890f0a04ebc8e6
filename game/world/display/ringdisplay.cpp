/*
 * Keeps one ribbon for each owner address from frame to frame, so a band's running state outlives
 * the frame. A frame runs in a fixed order: BeginFrame unmarks the bands, Draw refills, steps,
 * draws and marks its owner's band, and EndFrame frees those left unmarked.
 */
#include "game/world/display/ringdisplay.h"

#include <cstddef>
#include <map>

#include "tw3dlib/effects/ribbon.h"

namespace RingDisplay {
namespace {

struct Kept {
  TW3DRibbon ribbon;
  bool drawn = false;
};
// Looked up by owner only; never iterated in a way that reaches game state.
std::map<const void*, Kept>& Bands() {
  static std::map<const void*, Kept> bands;
  return bands;
}
TW3DMaterial* (*g_material)() = nullptr;

}  // namespace

void SetMaterialSource(TW3DMaterial* (*source)()) { g_material = source; }

void BeginFrame() {
  for (auto& [owner, kept] : Bands()) kept.drawn = false;
}

TW3DRibbon* Draw(const void* owner, const Band& band, int32_t frameMs) {
  // A band turned away here stays unmarked, so one kept from earlier frames goes at EndFrame.
  if (band.points == nullptr || band.count < 2) return nullptr;
  Kept& kept = Bands()[owner];
  TW3DRibbon& r = kept.ribbon;
  // Allocated again only when the point count changes; the positions are copied anew each frame,
  // so a moving ring is followed.
  if (r.count != band.count) TW3DRibbon::Allocate(&r, band.count);
  for (int32_t i = 0; i < band.count; ++i)
    r.points[static_cast<std::size_t>(i)] = TW3DVector{band.points[i][0], band.points[i][1], band.points[i][2]};
  r.mode = band.mode == 0 ? 0 : 1;
  // Alpha 128 with colour 0xFFCC00 gives 0x80FFCC00.
  r.colour = (static_cast<uint32_t>(band.alpha) << 24) | (band.colour & 0xFFFFFFu);
  r.alpha = band.alpha;
  r.expansion = band.expansion;
  r.height = band.height;
  r.target = band.fill;
  r.inputHeight = band.fill;
  r.scrollSpeed = band.scroll;
  // Update takes seconds and Draw milliseconds: a 40 ms frame steps 0.04.
  TW3DRibbon::Update(&r, static_cast<float>(frameMs) * 0.001f);
  TW3DRibbon::Draw(&r, g_material != nullptr ? g_material() : nullptr, frameMs);
  kept.drawn = true;
  return &r;
}

void EndFrame() {
  auto& bands = Bands();
  for (auto it = bands.begin(); it != bands.end();) {
    if (!it->second.drawn) {
      TW3DRibbon::Free(&it->second.ribbon);
      it = bands.erase(it);
    } else {
      ++it;
    }
  }
}

void FreeAll() { Bands().clear(); }

int32_t BandCount() { return static_cast<int32_t>(Bands().size()); }

const TW3DRibbon* Find(const void* owner) {
  auto it = Bands().find(owner);
  return it != Bands().end() ? &it->second.ribbon : nullptr;
}

}  // namespace RingDisplay
