// The heart's death: a 22-second timeline run turn by turn once the heart is
// asked to destroy itself. Plasma bolts play over the heart faster and
// faster for 14 s while the other parts of the temple are gone, a burst at
// 10 s, the heart fades from 14 s to 18 s, a boom at 21.5 s, fragments and
// the heart's removal (and with it the temple's) at 22 s. The glow, the
// guidance and the heart's look follow the time in the frame's display
// (game/world/display/citadelheartdisplay.h).
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/things/particlecontainer.h"

namespace {

bool Crossed(float previous, float t, float now) { return previous <= t && t < now; }

bool Gone(GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// The sequence's spot visuals by kind, and how long each lasts (seconds).
constexpr int32_t kBoltVisual = 21;
constexpr int32_t kBurstVisual = 19;
constexpr int32_t kFlashVisual = 32;
constexpr int32_t kFragmentsVisual = 26;
constexpr int32_t kRumbleSound = 171;
constexpr int32_t kBoomSound = 168;

int32_t Turns(float seconds) { return static_cast<int32_t>(seconds * static_cast<float>(kTurnsPerSecond)); }

}  // namespace

void CitadelHeart::StartDestruction() {
  // A second request while the sequence runs changes nothing: the time
  // goes on from where it is.
  if (destroying != 0) return;
  destroying = 1;
  destructionTime = 0.0f;
  if (citadel == nullptr) return;
  const std::vector<GameThing*> parts = citadel->parts;
  for (GameThing* part : parts)
    if (part != this && !Gone(part)) part->Remove(false);
}

GParticleContainer* CitadelHeart::MakeVisual(int32_t kind, int32_t turns) {
  GParticleContainer* c = GParticleContainer::CreateSpotVisualFor(position, kind, 1.0f, turns, this);
  if (c != nullptr) c->SetPlayer(CurrentGame().World().PlayerRecord(OwnerNumber()));
  return c;
}

TW3DVector CitadelHeart::RandomSurfacePoint(TW3DVector* normal) {
  // A point of the heart's upper half, its dome taken as a sphere of the
  // heart's drawn height: the normal points out, never far below level.
  const float a = GameFloatRand(6.2831853f, __FILE__, __LINE__);
  const float up = GameFloatRand(1.1f, __FILE__, __LINE__) - 0.1f;
  const float across = 1.0f - up * up > 0.0f ? std::sqrt(1.0f - up * up) : 0.0f;
  const TW3DVector n{across * GameCos(a), up, across * GameSin(a)};
  if (normal != nullptr) *normal = n;
  TW3DVector base{0.0f, 0.0f, 0.0f};
  GetWorldPosition(&base);
  TW3DVector centre = TopPoint();
  const float r = std::max(1.0f, (centre.y - base.y) * 0.5f);
  centre.y -= r;
  return TW3DVector{centre.x + n.x * r, centre.y + n.y * r, centre.z + n.z * r};
}

void CitadelHeart::UpdateDestruction() {
  if (Gone(boltContainer)) boltContainer = nullptr;
  if (Gone(burstContainer)) burstContainer = nullptr;
  if (destroying == 0 || citadel == nullptr) return;
  const float p = destructionTime;
  destructionTime += static_cast<float>(1000 / kTurnsPerSecond) * 0.001f;
  const float t = destructionTime;

  const float fade = std::clamp((t - 14.0f) / 4.0f, 0.0f, 1.0f);
  displayColour = static_cast<uint32_t>(static_cast<int32_t>(255.0f - 255.0f * fade)) << 24 | 0xFFFFFFu;

  if (Crossed(p, 0.0f, t)) {
    nextBoltTime = t;
    CurrentGame().Sound().LoopingSoundTag(kRumbleSound, position, citadel);
  }
  while (t >= 0.0f && t < 14.0f && nextBoltTime <= t) {
    const float b = std::clamp(t / 14.0f, 0.0f, 1.0f);
    nextBoltTime += 0.4f - 0.2f * b;
    if (boltContainer == nullptr) boltContainer = MakeVisual(kBoltVisual, Turns(14.0f));
    TW3DVector n1{0.0f, 1.0f, 0.0f}, n2{0.0f, 1.0f, 0.0f};
    const TW3DVector from = RandomSurfacePoint(&n1);
    const TW3DVector to = RandomSurfacePoint(&n2);
    PlasmaBolt bolt;
    bolt.start = from;
    bolt.end = to;
    bolt.startDirection = n1;
    bolt.endDirection = TW3DVector{-n2.x, -n2.y, -n2.z};
    bolt.width = 3.0f - 2.3f * b;
    bolt.spread = 1.0f + 0.5f * b;
    bolt.intensity = static_cast<uint8_t>(static_cast<int32_t>(50.0f + 150.0f * b));
    AddBolt(bolt, boltContainer);
    ++destructionBolts;
  }
  if (Crossed(p, 10.0f, t)) {
    burstContainer = MakeVisual(kBurstVisual, Turns(6.0f));
    if (burstContainer != nullptr) burstContainer->AttachToObject(this);
  }
  if (Crossed(p, 21.5f, t)) {
    CurrentGame().Sound().StopSoundTags(citadel, kRumbleSound);
    CurrentGame().Sound().LoopingSoundTag(kBoomSound, position, citadel);
    MakeVisual(kFlashVisual, Turns(15.0f));
  }
  if (Crossed(p, 22.0f, t)) {
    const float seconds = (0.8f + GameFloatRand(0.4f, __FILE__, __LINE__)) * 7.5f;
    if (GParticleContainer* fragments = MakeVisual(kFragmentsVisual, Turns(seconds))) fragments->SetScale(10.0f);
    destroying = 0;
    destructionTime = 0.0f;
    glowColour = 0;
    displayColour = 0xFFFFFFFFu;
    Remove(false);
  }
}
