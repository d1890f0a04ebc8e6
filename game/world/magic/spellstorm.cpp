#include "game/world/magic/spellstorm.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/magic/reaction.h"

namespace {

constexpr int32_t kReactToMagicWaterPuttingOutFire = 34;

struct StormListState {
  SpellStormAndTornado* head = nullptr;
  int32_t count = 0;
};
const PerGame<StormListState> kStorms;

}  // namespace

SpellStormAndTornado::SpellStormAndTornado() { LinkStorm(); }

SpellStormAndTornado::SpellStormAndTornado(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {
  LinkStorm();
}

SpellStormAndTornado::~SpellStormAndTornado() {
  UnlinkStorm();
  ReleaseStormEffect();
}

void SpellStormAndTornado::LinkStorm() {
  if (stormListed_) return;
  nextStorm_ = kStorms->head;
  kStorms->head = this;
  ++kStorms->count;
  stormListed_ = true;
}

void SpellStormAndTornado::UnlinkStorm() {
  if (!stormListed_) return;
  for (SpellStormAndTornado** at = &kStorms->head; *at != nullptr; at = &(*at)->nextStorm_) {
    if (*at == this) {
      *at = nextStorm_;
      --kStorms->count;
      break;
    }
  }
  nextStorm_ = nullptr;
  stormListed_ = false;
}

// Compared squared: no square root, the same on every machine.
bool SpellStormAndTornado::WindNear(const MapCoords& at, float radius) {
  for (SpellStormAndTornado* s = kStorms->head; s != nullptr; s = s->nextStorm_) {
    if (s->IsActive() == 0 || s->IsStopped()) continue;
    const float reach = s->GetRadius() + radius;
    if (!(reach > 0.0f)) continue;
    const float up = s->position.height - at.height;
    if (at.DistanceSquared(s->position) + up * up < reach * reach) return true;
  }
  return false;
}

SpellStormAndTornado* SpellStormAndTornado::FirstStorm() { return kStorms->head; }
int32_t SpellStormAndTornado::StormCount() { return kStorms->count; }

const GMagicRadiusSpellInfo* SpellStormAndTornado::GetRadiusInfo() const {
  return dynamic_cast<const GMagicRadiusSpellInfo*>(GetMagicInfo());
}

void SpellStormAndTornado::ReleaseStormEffect() {
  if (stormEffect == nullptr) return;
  GameThing* gone = stormEffect;
  stormEffect = nullptr;
  CurrentGame().Particles().ReleaseEffect(gone);
}

int SpellStormAndTornado::StartAtPosition(GameThing* spellCaster, const MapCoords& at,
                                          const CastParameters& parameters, const CastSource& source) {
  // The caller's parameters show the clamped size.
  auto& asked = const_cast<CastParameters&>(parameters);
  if (const GMagicRadiusSpellInfo* record = GetRadiusInfo()) {
    if (!(asked.size < record->LargestRadius())) asked.size = record->LargestRadius();
    if (!(asked.size > record->SmallestRadius())) asked.size = record->SmallestRadius();
  }
  const int started = Spell::StartAtPosition(spellCaster, at, parameters, source);
  TW3DVector world{0, 0, 0};
  target.ToWorld(&world);
  // The second effect reports to no spell; its value is the spell's radius.
  ReleaseStormEffect();
  stormEffect = CurrentGame().Particles().CreateSpellEffect(nullptr, kStormEffectFile, world, source.motion, radius);
  return started;
}

float SpellStormAndTornado::GetUpkeep() {
  const float upkeep = Spell::GetUpkeep();
  const GMagicRadiusSpellInfo* record = GetRadiusInfo();
  if (record == nullptr || !(record->ReferenceRadius() > 0.0f)) return upkeep;
  const float ratio = radius / record->ReferenceRadius();
  return upkeep * ratio * ratio;
}

// Stand-in: the caster does not fill the second effect's cast source (the hand's and the creature's are not
// built): it follows the spell's own cast source. Replaced by: the hand and the creature's spell casting.
int SpellStormAndTornado::Process() {
  // A reaction that ended is deleted with the turn's deferred deletions: the
  // kept one is looked up, never followed.
  if (fireReaction != nullptr && Reaction::FindFor(this, kReactToMagicWaterPuttingOutFire) != fireReaction)
    fireReaction = nullptr;
  if (stormEffect != nullptr) {
    CastSource fresh;
    fresh.flag = 1;
    if (caster != nullptr) fresh = castSource;
    fresh.scale = 1.0f;
    const bool goesOn = caster != nullptr &&
                        CurrentGame().Particles().UpdateSpellEffect(stormEffect, fresh.aim, fresh.origin,
                                                                    fresh.direction, fresh.motion,
                                                                    fresh.scale) != kSpellFinished;
    if (!goesOn) ReleaseStormEffect();
  }
  return Spell::Process();
}

void SpellStormAndTornado::Draw() {
  Spell::Draw();
  if (stormEffect == nullptr) return;
  ParticleDisplay& drawing = CurrentGame().ParticleDrawing();
  TW3DVector at{0, 0, 0};
  if (!drawing.DrawPosition(stormEffect, &at)) target.ToWorld(&at);
  drawing.DrawEffect(stormEffect, at);
}

void SpellStormAndTornado::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  UnlinkStorm();
  // A removal at once deletes the spell: the effect is taken first.
  GameThing* second = stormEffect;
  stormEffect = nullptr;
  Spell::Remove(deleteNow);
  if (second != nullptr) CurrentGame().Particles().ReleaseEffect(second);
}

void SpellStormAndTornado::AfterLoad() {
  Spell::AfterLoad();
  fireReaction = Reaction::FindFor(this, kReactToMagicWaterPuttingOutFire);
}

// The storms in the game's spell list order: the storm list's own order in
// play (both are newest first), and the order a load restores.
void SpellStormAndTornado::NoticeFire(const MapCoords& at) {
  for (Spell* spell = Spell::First(); spell != nullptr; spell = spell->Next()) {
    auto* s = dynamic_cast<SpellStormAndTornado*>(spell->AsStormAndTornado());
    if (s == nullptr || s->IsActive() == 0 || s->fireReaction != nullptr) continue;
    if (!(s->GetRadius() > at.Distance(s->position))) continue;
    s->fireReaction = CurrentGame().Reactions().CreateReaction(s, kReactToMagicWaterPuttingOutFire, s->owner);
    return;
  }
}
