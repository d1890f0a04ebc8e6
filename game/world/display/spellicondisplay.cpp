/*
 * Draws a ring round a worship icon, and a second, flashing ring while the icon charges. A single
 * pulse clock, shared by all icons, times both; AdvancePulseClock moves it and the drawing only
 * reads it, so the icons pulse in step. DrawSiteIcons walks a site's icons and DrawChargeRing
 * turns game state into a colour and fill level, builds the points and passes them to the ring
 * module under an owner key.
 */
#include "game/world/display/spellicondisplay.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spellseed.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "tw3dlib/maths/vector.h"

namespace SpellIconDisplay {
namespace {

constexpr float kPulseCycleSeconds = 3.33f;
constexpr float kTurnSeconds = 0.1f;
constexpr int32_t kRingPoints = 10;
constexpr float kRingRadius = 1.0f;
constexpr float kRingSize = 1.5f;
constexpr float kRingWidth = 6.0f;
constexpr float kFlashRise = 0.1f;
constexpr float kPi = 3.14159265358979f;

struct ClockState {
  float clock = 0.0f;
};
ClockState& Clock() {
  static ClockState state;
  return state;
}

// Ten points on a level circle round the centre, the last closing the ring.
void RingPoints(const TW3DVector& centre, float radius, float (*out)[3]) {
  for (int32_t n = 0; n < kRingPoints; ++n) {
    // Dividing by 9, not 10, steps 40 degrees at a time, so the tenth point falls on the first and
    // closes the ring.
    const float angle = static_cast<float>(n) * 2.0f * kPi / static_cast<float>(kRingPoints - 1);
    out[n][0] = centre.x + radius * GameCos(angle);
    out[n][1] = centre.y;
    out[n][2] = centre.z + radius * GameSin(angle);
  }
}

// Two owners per icon in the ring module: the ring and its flash.
const void* FlashOwner(const WorshipSpellIcon* icon) { return reinterpret_cast<const char*>(icon) + 1; }

}  // namespace

void AdvancePulseClock(uint32_t frameMs, bool paused) {
  if (paused) return;
  float& c = Clock().clock;
  // A 333 ms frame adds 0.1 to the clock; the loop below also copes with a frame longer than a
  // whole cycle.
  c += static_cast<float>(frameMs) * 0.001f / kPulseCycleSeconds;
  while (c >= 1.0f) c -= 1.0f;
}

float PulseClock() { return Clock().clock; }

// Example: a clock of 0.25 gives 0.15 x 3.33, about 0.5 seconds. At 0.1 or less the time is
// counted from the previous cycle, up to 3.33.
float FlashSeconds(float clock) { return ((clock > 0.1f ? clock : clock + 1.0f) - 0.1f) * kPulseCycleSeconds; }

bool DrawChargeRing(WorshipSpellIcon* icon, uint32_t frameMs) {
  if (icon == nullptr || (icon->flags & kThingRemoved) != 0) return false;
  GameWorld& world = CurrentGame().World();
  const uint32_t colour = world.PlayerColour(icon->PlayerNumber());
  const float clock = PulseClock();
  const float charging =
      static_cast<float>(world.GameTurn() - icon->chargeStartTurn) * kTurnSeconds;
  const ChargeRing ring = ComputeChargeRing(*icon, colour, IconSeedIsHeld(icon), clock, charging);
  // Stored before the shown test, so an icon without a ring gets its colour refreshed too.
  icon->ringColour = ring.colour;
  if (!ring.shown) return false;
  TW3DVector centre;
  icon->GetGraphicPosition().ToWorld(&centre);
  const float s = icon->GetScale();
  float points[kRingPoints][3];
  RingPoints(centre, kRingRadius * kRingSize * s, points);
  RingDisplay::Band band;
  band.points = points;
  band.count = kRingPoints;
  band.colour = ring.colour & 0xFFFFFFu;
  band.height = kRingWidth * 0.1f * s;
  band.fill = ring.level;
  band.expansion = 1.0f;
  RingDisplay::Draw(icon, band, static_cast<int32_t>(frameMs));
  if (icon->charging == 0) return true;
  // The flash: the first second of each pulse cycle, a widening ring
  // rising from the icon and fading out.
  const float t = FlashSeconds(clock);
  if (t > 1.0f) return true;
  // Runs from 1 down to 0 over the second, and drives both radius and alpha. At t = 0.25 the
  // radius is 4.5 x 0.75 = 3.375 times the icon's scale, and the alpha is 63.
  const float v = 1.0f - t;
  TW3DVector flashAt = centre;
  flashAt.y += 2.0f * kFlashRise * icon->GetDisplayHeight();
  float flash[kRingPoints][3];
  RingPoints(flashAt, kRingRadius * kRingSize * s * 3.0f * v, flash);
  RingDisplay::Band b;
  b.points = flash;
  b.count = kRingPoints;
  b.colour = colour & 0xFFFFFFu;
  b.alpha = static_cast<int32_t>(255.0f - 255.0f * v);
  b.height = kRingWidth * 0.1f * s;
  b.expansion = 1.0f;
  RingDisplay::Draw(FlashOwner(icon), b, static_cast<int32_t>(frameMs));
  return true;
}

void DrawSiteIcons(WorshipSite* site, uint32_t frameMs) {
  if (site == nullptr) return;
  for (WorshipSpellIcon* icon : site->icons) DrawChargeRing(icon, frameMs);
}

}  // namespace SpellIconDisplay
