/*
 * Works out each turn how strong the hand's temporary patch is, answers whether a point lies in
 * it, and draws and sounds the link back to the real influence. Update sets strength and anchor,
 * and the queries and DrawLink read them; the radius comes from the strength too, so a fading
 * patch also shrinks. Moving the anchor clears linkStart, which makes DrawLink compute a new start
 * the next time the link shows.
 */
#include "game/player/virtualinfluence.h"

#include <cmath>

#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/player/influencering.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

constexpr float kInsideRise = 0.1f;
constexpr float kFadedOut = 0.1f;
constexpr float kWorldToMapUnits = 6553.6f;

int32_t Pitch(float value) { return static_cast<int32_t>(std::lround(value * 100.0f)); }

// Halfway between two map points (the shorter way on the 32-bit map).
MapCoords Midpoint(const MapCoords& a, const MapCoords& b) {
  // The unsigned difference wraps at the map's edge: from 2147483632 to -2147483632 it is 32, so
  // the midpoint lies 16 further on across the edge, not half a map away.
  const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x));
  const int32_t dz = static_cast<int32_t>(static_cast<uint32_t>(b.z) - static_cast<uint32_t>(a.z));
  return MapCoords(static_cast<int32_t>(static_cast<uint32_t>(a.x) + static_cast<uint32_t>(dx / 2)),
                   static_cast<int32_t>(static_cast<uint32_t>(a.z) + static_cast<uint32_t>(dz / 2)), 0.0f);
}

}  // namespace

int32_t GVirtualInfluence::Player() const { return owner != nullptr ? owner->PlayerNumber() : 0; }

void GVirtualInfluence::Update() {
  if (disabled != 0 || owner == nullptr) return;
  const int32_t player = Player();
  handPosition = owner->position;
  handPositionCopy = owner->position;
  if (CurrentGame().World().InExclusionRing(player, handPosition)) {
    // An exclusion ring wipes the strength at once but leaves the anchor and its turn as they
    // were.
    strength = 0.0f;
    return;
  }
  if (CurrentGame().World().InsideRealInfluence(player, handPosition)) {
    anchor = handPosition;
    linkStart = MapCoords();
    anchorTurn = CurrentGame().World().GameTurn();
    strength = std::fmin(1.0f, strength + kInsideRise);
    return;
  }
  const float d = anchor.Distance(handPosition);
  const float t = static_cast<float>(CurrentGame().World().GameTurn() - anchorTurn);
  const VirtualInfluenceTuning tuning = CurrentGame().World().VirtualInfluenceTuningValues();
  const float s = CurrentGame().Temple().WorshipValueSum(player);
  const float p = CurrentGame().World().PlayerLimitValue(player);
  // Worship slows the clock: a worship sum equal to the normaliser gives 0.5, so 40 turns away
  // count as 20. With no worship the factor is 1.
  decayFactor = 1.0f / (s / tuning.normaliser + 1.0f);
  const float f = ResponseCurveFalloff(d, 0.2f * p + tuning.distanceBase);
  const float l = ResponseCurveFalloff(decayFactor * t, 0.2f * p + tuning.timeBase);
  // The shortfall is taken off every turn, so losses add up. With both falloffs at 0.9 the product
  // is 0.81, and a strength of 1 drops by 0.19 in that turn.
  strength = strength - (1.0f - l * f);
  // Without this cut the strength would go below zero, which GetStrength does not catch. Exactly 0
  // is also what DrawLink takes as gone.
  if (strength < kFadedOut) strength = 0.0f;
}

namespace {
// Only its address is compared with an owner; it is never dereferenced.
const GInterfaceStatus* g_localStatus = nullptr;
struct LocalInfluenceState {
  TW3DVector localOffset{};
};
const PerGame<LocalInfluenceState> kPerGame;
}  // namespace

void SetLocalHandOffset(const GInterfaceStatus* status, const TW3DVector& offset) {
  g_localStatus = status;
  kPerGame->localOffset = offset;
}

float GVirtualInfluence::InfluenceAt(const MapCoords& at, int32_t mode) const {
  const bool local = mode == 1 && owner != nullptr && owner == g_localStatus;
  return InfluenceAt(at, local ? &kPerGame->localOffset : nullptr);
}

float GVirtualInfluence::InfluenceAt(const MapCoords& at, const TW3DVector* localHandOffset) const {
  if (owner == nullptr) return 0.0f;
  if (CurrentGame().World().InExclusionRing(Player(), at)) return 0.0f;
  MapCoords centre = owner->position;
  if (localHandOffset != nullptr) {
    centre.x = static_cast<int32_t>(static_cast<uint32_t>(centre.x) +
                                    static_cast<uint32_t>(std::lround(localHandOffset->x * kWorldToMapUnits)));
    centre.z = static_cast<int32_t>(static_cast<uint32_t>(centre.z) +
                                    static_cast<uint32_t>(std::lround(localHandOffset->z * kWorldToMapUnits)));
  }
  // At strength 0.5 and factor 10 the patch reaches 5 and answers 0.5 anywhere inside. At strength
  // 0 the radius is 0, so even the centre answers 0.
  return centre.Distance(at) < GetRadius() ? GetStrength() : 0.0f;
}

void GVirtualInfluence::UpdateSound(float value) {
  if (!CurrentGame().Sound().LinkSoundPlaying(Player())) CurrentGame().Sound().PlayLinkSound(Player(), Pitch(value));
  CurrentGame().Sound().SetLinkSoundPitch(Player(), Pitch(value));
}

void GVirtualInfluence::StopSound() {
  if (soundPlaying == 0) return;
  CurrentGame().Sound().StopLinkSound(Player());
  soundPlaying = 0;
}

void GVirtualInfluence::DrawLink(const TW3DVector& handWorld) {
  if (owner == nullptr) return;
  const int32_t player = Player();
  const MapCoords hand(static_cast<int32_t>(std::lround(handWorld.x * kWorldToMapUnits)),
                       static_cast<int32_t>(std::lround(handWorld.z * kWorldToMapUnits)), 0.0f);
  // The link needs both ends right: the anchor must still lie in real influence, and the hand
  // outside it. If the influence at the anchor is lost, the link disappears even though strength
  // remains.
  const bool shown = strength != 0.0f && anchor.x != 0 && disabled == 0 && !CurrentGame().World().InExclusionRing(player, anchor) &&
                     CurrentGame().World().InsideRealInfluence(player, anchor) && !CurrentGame().World().InExclusionRing(player, hand) &&
                     !CurrentGame().World().InsideRealInfluence(player, hand);
  if (!shown) {
    StopSound();
    return;
  }
  const float v = GetStrength();
  if (soundPlaying == 0) {
    // Remembers the strength at which the sound began. UpdateSound gets the lower of this and the
    // present strength, so the pitch can fall but not climb above its start.
    soundLevel = strength;
    CurrentGame().Sound().PlayLinkSound(player, Pitch(strength));
    soundPlaying = 1;
  }
  // The link starts halfway between the hand and the anchor, once per
  // anchoring.
  if (linkStart.x == 0) linkStart = Midpoint(hand, anchor);
  TW3DVector start{};
  linkStart.ToWorld(&start);
  CurrentGame().Display().DrawInfluenceLink(start, TW3DVector{handWorld.x, 0.0f, handWorld.z}, CurrentGame().World().PlayerColour(player), v);
  UpdateSound(std::fmin(soundLevel, strength));
}
