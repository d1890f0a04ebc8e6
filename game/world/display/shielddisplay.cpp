/*
 * Draws a shield's surface see-through, lit by the ground. Draw first places a physical shield
 * between its last two poses, then takes its alpha from the fade, and skips it if either step
 * leaves nothing to show. Other shields keep the placement their engine object already has.
 */
#include "game/world/display/shielddisplay.h"

#include <algorithm>
#include <cstdint>

#include "game/world/display/objectdisplay.h"
#include "game/world/magic/spellshield.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/object/object.h"

namespace ShieldDisplay {

bool PlacePhysical(TW3DObject* engine, MapShield* shield, float turnFraction) {
  auto* physical = dynamic_cast<PhysicalShield*>(shield);
  // A physical shield stays hidden for its first half second.
  if (engine == nullptr || physical == nullptr || physical->SecondsSinceCreation() <= 0.5f) return false;
  // Held to 0..1 so a shield never runs past its current pose. At 0.25, scales 1 and 2 give 1.25.
  const float f = std::clamp(turnFraction, 0.0f, 1.0f);
  const ShieldPose& a = physical->previous;
  const ShieldPose& b = physical->current;
  for (int i = 0; i < 9; ++i) engine->matrix.m[i] = a.rows[i] + (b.rows[i] - a.rows[i]) * f;
  engine->matrix.m[9] = a.at.x + (b.at.x - a.at.x) * f;
  engine->matrix.m[10] = a.at.y + (b.at.y - a.at.y) * f;
  engine->matrix.m[11] = a.at.z + (b.at.z - a.at.z) * f;
  engine->scale = a.scale + (b.scale - a.scale) * f;
  return engine->scale > 0.0f;
}

int SurfaceAlpha(MapShield* shield) {
  auto* physical = dynamic_cast<PhysicalShield*>(shield);
  if (physical == nullptr || physical->fading == 0) return kSurfaceAlpha;
  // The fade lasts 1.5 seconds: at 0.6 seconds, 0.6 of the full alpha is left.
  const float left = 1.0f - std::clamp(physical->fadeTime / 1.5f, 0.0f, 1.0f);
  return static_cast<int>(static_cast<float>(kSurfaceAlpha) * left);
}

bool Draw(TW3DObject* engine, DisplayObject* display, MapShield* shield, float turnFraction) {
  if (engine == nullptr || display == nullptr || shield == nullptr) return false;
  if (dynamic_cast<PhysicalShield*>(shield) != nullptr && !PlacePhysical(engine, shield, turnFraction)) return false;
  const int alpha = SurfaceAlpha(shield);
  if (alpha <= 0) return false;
  ObjectDisplay::LightByGround(engine, display);
  // Set after the lighting, so the shield's own alpha is the one drawn.
  engine->colour = (engine->colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
  engine->SetFaded(true);
  return ObjectDisplay::DrawAndOffer(engine, shield);
}

}  // namespace ShieldDisplay
