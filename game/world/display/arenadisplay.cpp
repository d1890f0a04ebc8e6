/*
 * Draws ground-following circles each frame, first for the arenas whose fight runs and then for
 * the arena spell icons. DrawFrame walks the two linked lists, skips removed things, converts map
 * positions to world units and hands each ring to DrawRing. That has BuildRingPoints lay the
 * points on the landscape and passes them to RingDisplay as a band, with the arena or icon itself
 * as the band's owner.
 */
#include "game/world/display/arenadisplay.h"

#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/features/arena.h"

namespace ArenaDisplay {

namespace {

constexpr uint32_t kGrey = 0xB4B4B4u;
constexpr uint32_t kWhite = 0xFFFFFFu;

void DrawRing(const void* owner, float x, float z, float radius, int32_t segments, uint32_t colour, float opacity,
              float width, float lift, uint32_t frameMs) {
  float points[GArena::kRingSegments][3];
  // The point buffer holds kRingSegments entries, so a larger count is cut to fit instead of
  // writing past its end.
  if (segments > GArena::kRingSegments) segments = GArena::kRingSegments;
  BuildRingPoints(x, z, radius, segments, points);
  RingDisplay::Band band;
  band.points = points;
  band.count = segments;
  band.colour = colour;
  band.alpha = static_cast<int32_t>(opacity * 255.0f);
  band.expansion = lift;
  band.height = width;
  // A curtain that rises to its width as the fight begins and ripples round
  // the ring while it lasts; fed no height it would lie flat on the ground.
  band.mode = 0;
  band.fill = 1.0f;
  RingDisplay::Draw(owner, band, static_cast<int32_t>(frameMs));
}

}  // namespace

void BuildRingPoints(float x, float z, float radius, int32_t count, float (*out)[3]) {
  // A single point would make count - 1 zero in the angle's division; below two points `out` is
  // left untouched.
  if (count < 2) return;
  for (int32_t i = 0; i < count; ++i) {
    // The last point closes the circle on the first exactly.
    const int32_t k = i == count - 1 ? 0 : i;
    const double angle = static_cast<double>(k) * 2.0 * 3.14159265358979 / static_cast<double>(count - 1);
    const float px = x + radius * static_cast<float>(std::cos(angle));
    const float pz = z + radius * static_cast<float>(std::sin(angle));
    out[i][0] = px;
    out[i][1] = LandscapeHeightAt(static_cast<int32_t>(px * 6553.6f), static_cast<int32_t>(pz * 6553.6f));
    out[i][2] = pz;
  }
}

void DrawFrame(uint32_t frameMs) {
  for (GArena* a = GArena::ListHead(); a != nullptr; a = a->next()) {
    if ((a->flags & kThingRemoved) != 0 || !a->FightRuns()) continue;
    // Map positions hold 6553.6 units to one world unit, so 65536 becomes 10.0; BuildRingPoints
    // multiplies by the same factor for its height lookup.
    const float x = static_cast<float>(a->position.x) / 6553.6f, z = static_cast<float>(a->position.z) / 6553.6f;
    DrawRing(a, x, z, a->radius, GArena::kRingSegments, a->greyRing ? kGrey : kWhite, 1.0f, a->radius / 6.0f, 1.01f,
             frameMs);
  }
  for (ArenaSpellIcon* icon = ArenaSpellIcon::ListHead(); icon != nullptr; icon = icon->Next()) {
    if ((icon->flags & kThingRemoved) != 0) continue;
    const int32_t player = icon->SidePlayer();
    const uint32_t colour = player >= 0 ? CurrentGame().World().PlayerColour(player) & 0xFFFFFFu : kWhite;
    const float s = icon->GetScale();
    const float x = static_cast<float>(icon->position.x) / 6553.6f, z = static_cast<float>(icon->position.z) / 6553.6f;
    DrawRing(icon, x, z, 1.8f * s, 8, colour, icon->ringOpacity, 8.0f * s, 1.1f, frameMs);
  }
}

}  // namespace ArenaDisplay
