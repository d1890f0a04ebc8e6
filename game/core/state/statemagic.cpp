/*
 * Casts miracles from a spell number and answers lookups about spells, rewards and magic things. A
 * cast finds the spell's GMagicInfo record, checks the target against it, builds the parameters
 * and the hand-to-target source, and reports success when the cast function returns 1. The lookups
 * read the record tables, the player records or the thing's dynamic type, and give a neutral
 * answer such as -1, 0, null or false when nothing fits.
 */
#include "game/core/state/statemagic.h"
#include "game/core/state/statemagicrewards.h"
#include "game/core/state/statemagicseeds.h"

#include "game/core/balance/inforecords_magic.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/player/playerworld.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spellseed.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/magic/teleport.h"
#include "game/core/state/landscapevortex.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/computerplayer.h"

namespace {

// A cast by the computer player or a script: the row's initial power times
// the strength, the script's duration limit, the row's reach as its size.
CastParameters ParametersFor(const GMagicInfo& info, float strength, bool fromScript) {
  // At strength 1.5 an initial power of 200 becomes 300 and a seed duration of 10 becomes 15, but
  // the script duration is taken unscaled. Both cast methods here pass fromScript as true, so
  // strength changes their power and not their duration.
  CastParameters p;
  const GMagicEffectInfo* row = info.GetEffectInfo();
  const float reach = row != nullptr ? row->Radius() : 0.0f;
  // A missing row or a reach of zero falls back to size 1, so the spell is not started with no
  // size. A missing row also leaves the power at 0.
  p.Init(reach > 0.0f ? reach : 1.0f, -1);
  p.power = (row != nullptr ? row->InitialPower() : 0.0f) * strength;
  p.duration = fromScript ? info.GetScriptDuration() : info.GetSeedDuration() * strength;
  return p;
}

// From the hand's point towards the aim point.
CastSource SourceFrom(const MapCoords& hand, const MapCoords& aim) {
  // Both points must be filled in before AimFromOrigin, which works from them.
  CastSource s;
  hand.ToWorld(&s.origin);
  aim.ToWorld(&s.aim);
  s.AimFromOrigin();
  return s;
}

}  // namespace

StateMagic::StateMagic() {
  RegisterSeedHandOperations();
  RegisterRewardHandOperations();
}

void StateMagic::UpdateTeleports(GPlayer& player) { MagicTeleport::PurgePlayerTravellers(&player); }

// This is the same unscaled value the casts below put in their parameters, so it holds for them at
// any strength.
float StateMagic::SpellDuration(int32_t spell) {
  const GMagicInfo* info = GetMagicInfo(spell);
  return info != nullptr ? info->GetScriptDuration() : 0.0f;
}

int32_t StateMagic::SpellCastKind(int32_t spell) {
  const GMagicInfo* info = GetMagicInfo(spell);
  return info != nullptr ? info->SpellSeedIndex() : -1;
}

// The cast to GameThingWithPos turns a null target, or one without a position, into null, which is
// refused before its map position is read. Spell 0 is refused even if it has a record.
bool StateMagic::CastSpellAtObject(GPlayer& player, int32_t spell, GameThing* target, const MapCoords& hand,
                                   GameThing* /*source*/, float strength) {
  const GMagicInfo* info = GetMagicInfo(spell);
  auto* object = dynamic_cast<GameThingWithPos*>(target);
  if (info == nullptr || spell <= 0 || object == nullptr || !IsValidTargetObject(*info, object, &player)) return false;
  Spell* made = nullptr;
  return CastAtObject(*info, object, &player, ParametersFor(*info, strength, true), &made,
                      SourceFrom(hand, object->GetMapPosition())) == 1;
}

bool StateMagic::CastSpellAtPosition(GPlayer& player, int32_t spell, const MapCoords& at, const MapCoords& hand,
                                     GameThing* /*source*/, float strength) {
  const GMagicInfo* info = GetMagicInfo(spell);
  if (info == nullptr || spell <= 0 || !IsValidTargetPosition(*info, at, &player)) return false;
  Spell* made = nullptr;
  return CastAtPosition(*info, at, &player, ParametersFor(*info, strength, true), &made, SourceFrom(hand, at)) == 1;
}

// names_ has 42 entries, so kMagicEffectInfoCount must not grow past that without enlarging it.
// Types with a missing or empty name become null. The array belongs to this object and is
// rewritten by the next call.
const char* const* StateMagic::MagicTypeNames() {
  for (int32_t type = 0; type < kMagicEffectInfoCount; ++type) {
    const char* name = MagicEffectInfoTable()[type].GetName();
    names_[type] = name != nullptr && name[0] != 0 ? name : nullptr;
  }
  return names_;
}

// Call this straight after the cast: it takes the head of the spell list, so a spell made in
// between would be noted instead. With an empty list nothing is noted.
void StateMagic::NoteSpellCast(GPlayer& player) {
  if (Spell* cast = Spell::First()) CurrentGame().ComputerPlayers().NoteComputerSpellCast(player, cast);
}

bool StateMagic::VortexHolds(Object* thing) { return IsInAnyVortex(thing); }

bool StateMagic::WindNear(const MapCoords& at, float radius) { return SpellStormAndTornado::WindNear(at, radius); }

// A false return means the vortex was left untouched, being of another type or already marked
// removed. Distance and radius lose their fractions, so 12.9 becomes 12.
bool StateMagic::SetVortexParameters(GameThing* vortex, GameThing* town, const MapCoords& flockAt, float distance,
                                     float radius, GameThing* flock) {
  auto* out = dynamic_cast<LandscapeVortexOut*>(vortex);
  if (out == nullptr || (out->flags & kThingRemoved) != 0) return false;
  out->SetTown(town);
  out->SetTarget(flockAt, static_cast<int32_t>(distance), static_cast<int32_t>(radius), flock);
  return true;
}

// The removed flag is tested first so that Close is not called on a vortex already taken out of
// the game.
bool StateMagic::FadeOutVortex(GameThing* thing) {
  auto* vortex = dynamic_cast<LandscapeVortex*>(thing);
  if (vortex == nullptr || (vortex->flags & kThingRemoved) != 0) return false;
  vortex->Close();
  return true;
}

// The row is checked against the length of the table it will index, since the good and evil tables
// have separate counts. A row equal to the count gives -1, as does a magic type of 0.
int32_t StateMagic::RewardRowSpell(bool good, int32_t row, int32_t land) {
  const int32_t rows = good ? kGoodRewardProgressCount : kEvilRewardProgressCount;
  if (row < 0 || row >= rows) return -1;
  const GRewardProgress& r = (good ? GoodRewardProgressTable() : EvilRewardProgressTable())[row];
  const int32_t type = r.MagicType();
  return type > 0 && type < kMagicEffectInfoCount && r.AllowedOnLand(land) ? type : -1;
}

// The limit here is kPlayerRecords, the range of the player world's records. The spell number is
// passed on unchecked.
bool StateMagic::IsSpellAvailable(int32_t player, int32_t spell) {
  PlayerWorld* world = ThePlayerWorld();
  GPlayer* record = world != nullptr && player >= 0 && player < kPlayerRecords ? world->PlayerRecord(player) : nullptr;
  return record != nullptr && record->IsSpellAvailable(spell);
}

bool StateMagic::IsSpellIcon(Object* thing) { return dynamic_cast<SpellIcon*>(thing) != nullptr; }

bool StateMagic::IsMagicFireball(Object* thing) { return dynamic_cast<MagicFireBall*>(thing) != nullptr; }

// Passing false asks SeedGesture for the first gesture of the seed's kind rather than the second.
int32_t StateMagic::SeedGestureOf(Object* held) {
  auto* seed = dynamic_cast<SpellSeed*>(held);
  return seed != nullptr ? SeedGesture(seed->GetKind(), false) : 0;
}
