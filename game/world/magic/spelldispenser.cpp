// The spell dispenser's behaviour (its class is declared with the other
// buildings in game/world/things/abode.h): one one-off seed of its miracle
// waits on top; when it is taken and the dispenser is on and built, the
// next comes `interval` turns later.
// GAME STATE: the count runs in the abode's turn alike on every machine;
// the particle effect is the dispenser's drawing only.
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/particles.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/things/abode.h"
#include "game/world/things/particlecontainer.h"

namespace {

constexpr int32_t kTurnMilliseconds = 100;
constexpr int32_t kDispenserEffect = 144;
constexpr int32_t kDispenseVisual = 9;

}  // namespace

SpellDispenser::SpellDispenser(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float newAngle,
                               float newScale, float progress, int startAsSite)
    : Abode(at, record, home, newAngle, newScale, progress, startAsSite) {
  interval = DefaultInterval();
  if (interval == 0) SetOn(0);
}

uint32_t SpellDispenser::DefaultInterval() {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  // The record's first free parameter holds the default interval in turns.
  const float turns = record != nullptr ? record->own.F32(136) : 0.0f;
  return turns > 0.0f ? static_cast<uint32_t>(turns) : 0u;
}

GMagicInfo* SpellDispenser::GetMagicInfo() { return ::GetMagicInfo(magicType); }

void SpellDispenser::SetOn(uint32_t flag) {
  on = flag;
  if (flag != 0) Dispense();
}

void SpellDispenser::SetIntervalSeconds(float seconds) {
  if (seconds > 0.0f)
    interval = static_cast<uint32_t>(static_cast<float>(1000 / kTurnMilliseconds) * seconds);
  else
    interval = DefaultInterval();
  if (interval == 0) SetOn(0);
}

void SpellDispenser::Dispense() {
  GMagicInfo* record = GetMagicInfo();
  if (record == nullptr || magicType <= 0) return;
  GSpellSeedInfo* row = record->GetSpellSeedInfo();
  if (row == nullptr) return;
  const int32_t kind = seedinfo::IndexOf(row);
  const int32_t level = seedinfo::GetPowerUpIndex(*row, magicType);
  const MapCoords at = PointAbove(this);
  OneOffSpellSeed* made = OneOffSpellSeed::Create(at, kind, level, 1.0f);
  if (made == nullptr) return;
  seed = made;
  GParticleContainer::CreateSpotVisual(at, kDispenseVisual, 1.0f, nullptr);
  count = 0;
}

int SpellDispenser::ProcessTurn() {
  Abode::ProcessTurn();
  if (seed != nullptr) {
    auto* lying = dynamic_cast<Object*>(seed);
    const bool moved = lying == nullptr || lying->IsInMap() == 0 ||
                       lying->GetMapPosition().x != PointAbove(this).x ||
                       lying->GetMapPosition().z != PointAbove(this).z;
    if (seed->IsActive() == 0 || moved) {
      seed = nullptr;
      count = 0;
    }
    return 1;
  }
  if (on != 0 && magicType > 0 && IsBuilt() == 1 && GetBuildProgress() >= 1.0f) {
    ++count;
    if (count >= interval) Dispense();
  }
  return 1;
}

void SpellDispenser::InitDisplay(const MapCoords& at) {
  Abode::InitDisplay(at);
  if ((flags & kThingRemoved) != 0 || effect != nullptr) return;
  TW3DVector world;
  position.ToWorld(&world);
  effect = CurrentGame().Particles().CreateSpellEffect(nullptr, kDispenserEffect, world, TW3DVector{0, 0, 0}, 1.0f);
}

void SpellDispenser::Remove(bool deleteNow) {
  if (effect != nullptr) {
    GameThing* gone = effect;
    effect = nullptr;
    CurrentGame().Particles().ReleaseEffect(gone);
  }
  Abode::Remove(deleteNow);
}

void SpellDispenser::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  if (ar.Reading() && !ar.Since(kSaveFormatSeeds)) return;  // the record before the dispenser's own fields
  ar.Thing(seed);
  ar.Field(count);
  ar.Field(interval);
  ar.Field(on);
  ar.Field(magicType);
  if (ar.Reading() && ar.Ok() && (magicType < 0 || magicType >= kMagicEffectInfoCount))
    ar.Fail("a spell dispenser's miracle " + std::to_string(magicType) + " is past the table");
}
