/*
 * Runs the heat of burning things: Create hangs a fire on a thing, outside calls and neighbouring
 * fires change its temperature, and Process turns that temperature into feeding or cooling,
 * damage, char, spreading, reactions and sound. Heat travels from one fire to the next through
 * SpreadWithin, which makes a fire on the target if needed and ties both into one group. A group
 * is a chain through nextInGroup whose groupLeader holds the list of fighters, so group calls go
 * to the leader first. Crossings of the ignition level are found by comparing temperature with
 * previousTemperature, which Process updates as its last step. Remove undoes the links to list,
 * group, thing and sound slot before the base class takes over.
 */
#include "game/world/fire/fireeffect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/valuenoise.h"
#include "game/world/fire/firegraphic.h"
#include "game/world/fire/fires.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/weather/weathergrid.h"

namespace {

// A villager in this state is left be by the fire.
constexpr int32_t kStateLeftByFire = 219;
// The looping fire sound: sample 2 of bank 1.
constexpr int32_t kFireSoundBank = 1;
constexpr int32_t kFireSoundSample = 2;
// A backstop for the spiral walk in Process, which normally ends earlier by distance.
constexpr int32_t kMaxSpreadCells = 99999;
// Map flags: the thing is not noticed (no spreading outside influence, no
// reactions) and it is in flight (no reactions).
constexpr uint16_t kFlagUnnoticed = kMapFlagUnnoticed;
constexpr uint16_t kFlagInFlight = kMapFlagInFlight;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The larger of the rain and the snow at a world point (0 while the weather
// grid is closed).
float PrecipitationAt(const TW3DVector& p) {
  if (!TW3DWeather::CellsOpen()) return 0.0f;
  const WeatherCell cell = TW3DWeather::GetAt(p, true);
  return static_cast<float>(std::max(cell.rain, cell.snow));
}

// Looks the player up by pointer among the eight records; null and a pointer found in none of them
// both give -1, which Archive stores as "no player".
int32_t PlayerNumberOf(GPlayer* player) {
  if (player == nullptr) return -1;
  for (int32_t n = 0; n < 8; ++n)
    if (CurrentGame().World().PlayerRecord(n) == player) return n;
  return -1;
}

}  // namespace

// ---- creation ----

FireEffect* FireEffect::Create(Object* object, GPlayer* player, GameThing* originator) {
  // The thing must not have a fire yet: the constructor overwrites thing->fire without looking, so
  // the callers here test it for null first. The refusals come before the allocation, and null is
  // a normal answer that callers have to handle.
  if (object == nullptr || object->AcceptsFire() == 0) return nullptr;
  if ((object->flags & (kThingFireproof | kThingRemoved)) != 0) return nullptr;
  if (object->GetIgnitionTemperature() == 0.0f) return nullptr;
  auto* fire = new (__FILE__, __LINE__) FireEffect(object, player, originator);
  if (fire == nullptr) return nullptr;
  // Called after the constructor, so the thing already points to its fire at this moment.
  object->OnFireStarted();
  return fire;
}

FireEffect::FireEffect(Object* thing, GPlayer* owner, GameThing* starter) {
  Fires& fires = CurrentFires();
  passMarker = fires.nextMarker;
  // The marker is used up by one fire; the next one gets 0 unless it is set again in between.
  fires.nextMarker = 0;
  object = thing;
  originator = starter;
  player = owner;
  // Both values start equal, so heat added before the first Process shows up there as a rise. A
  // thing at 20 with ignition level 50 that is warmed to 60 is then seen to ignite.
  temperature = previousTemperature = thing->GetTemperature();
  thing->fire = this;
  phase = static_cast<uint16_t>(GameQuickRand(65536));
  Link();
  RecreateGraphic();
  // A new fire is a group of one: its own leader with nothing after it.
  groupLeader = this;
  nextInGroup = nullptr;
}

// Frees only what the fire owns, its graphic and its fighter entries (not the villagers they
// name). Leaving the list, the group and the thing is the work of Remove.
FireEffect::~FireEffect() {
  delete graphic;
  graphic = nullptr;
  ClearFighters();
}

void FireEffect::Link() { CurrentFires().Link(this); }

void FireEffect::RecreateGraphic() {
  // The old graphic goes first, so this can be called again whenever the object changes. A thing
  // without a display gets none, and graphic stays null.
  delete graphic;
  graphic = nullptr;
  if (object != nullptr && object->display != nullptr) graphic = new FireGraphic(this);
}

// ---- outside temperature changes ----

void FireEffect::SetObjectTemperature(Object* object, float t, GameThing* originator) {
  if (object == nullptr) return;
  auto* fire = static_cast<FireEffect*>(object->fire);
  if (fire == nullptr) {
    if (object->GetTemperature() >= t) return;
    fire = Create(object, object->GetPlayer(), originator);
    if (fire == nullptr) return;
  }
  // An existing fire may be cooled this way as well as heated. previousTemperature is left alone,
  // so the next Process still notices a crossing of the ignition level.
  fire->temperature = t;
}

void FireEffect::SetBurningFraction(Object* object, float fraction) {
  if (object == nullptr) return;
  auto* fire = static_cast<FireEffect*>(object->fire);
  if (fire == nullptr) fire = Create(object, object->GetPlayer(), nullptr);
  if (fire == nullptr) return;
  const float t = fire->GetIgnitionLevel();
  // Fraction 0 gives the ignition level and 1 gives three times that. With a level of 50, a
  // fraction of 0.5 sets 50 + 100 * 0.5 = 100. A fire that feeds on its fuel is cut back to twice
  // the level in Process, so fractions above 0.5 do not last there.
  fire->temperature = t + 2.0f * t * fraction;
}

float FireEffect::GetBurnDamageAt(Object* object, float t) {
  if (object == nullptr) return 0.0f;
  const float ignition = object->GetIgnitionTemperature();
  // Leaving on an ignition temperature of 0 or less also protects the division below.
  if (ignition > t || ignition <= 0.0f) return 0.0f;
  const float rate = object->info != nullptr ? object->info->BurnRate() : 0.0f;
  // The same formula as the damage step in Process, but on the thing's own ignition temperature
  // without the floor of 40. Ignition 100, t 150 and rate 2 give 0.5 * 2 * 0.1 = 0.1.
  return (t - ignition) / ignition * rate * 0.1f;
}

void FireEffect::HeatFrom(Object* object, float heat, GPlayer* player, GameThing* source) {
  if (object == nullptr) return;
  Object* target = object->GetFireTarget(player, 1);
  if (target == nullptr || heat == 0.0f) return;
  auto* fire = static_cast<FireEffect*>(target->fire);
  if (fire == nullptr) {
    // Negative heat can cool an existing fire but does not start one.
    if (heat <= 0.0f) return;
    fire = Create(target, player, source);
    if (fire == nullptr) return;
  }
  // The distance to the level the source drives towards, negative when the fire is already hotter,
  // which then pulls it down. With ambient 20, heat 100 and temperature 40, c is 80; a heat
  // capacity of 40 gives a step of 800 / 40 = 20, while a capacity of 10 or less covers the whole
  // 80 at once.
  const float c = fire->GetAmbient() + heat - fire->temperature;
  fire->AddHeat(10.0f * c, c);
  if (target->IsVillager() != 0 && target->GetFireState() != kStateLeftByFire) target->CatchFire(nullptr);
}

void FireEffect::SpreadFromNeighbours(Object* object) {
  if (object == nullptr || object->AcceptsFire() == 0 || object->IsInMap() == 0) return;
  // Only the thing's own cell is searched. SpreadTo still applies the usual tests of reach, height
  // and temperature to each fire found.
  for (Object* other = TheGameMap()->FindObjectInCell(object->position, -1, nullptr); other != nullptr;
       other = TheGameMap()->FindObjectInCell(object->position, -1, other)) {
    if (other != object && other->fire != nullptr) static_cast<FireEffect*>(other->fire)->SpreadTo(object);
  }
}

void FireEffect::PassFire(Object* from, Object* to) {
  if (from == nullptr || to == nullptr || from->fire == nullptr) return;
  auto* source = static_cast<FireEffect*>(from->fire);
  if (!source->IsBurning()) return;
  auto* fire = static_cast<FireEffect*>(to->fire);
  if (fire == nullptr) fire = Create(to, source->player, source->originator);
  if (fire == nullptr) return;
  if (!IsInGroupOf(source, fire)) JoinGroup(source, fire);
  const float t = std::max(source->temperature, fire->temperature);
  // Both fires' heat is compared and the hotter value kept; the source loses nothing. Setting
  // previousTemperature too means the next Process sees no crossing, so a fire handed over this
  // way does not count as newly ignited and leaves no burn marks.
  fire->temperature = fire->previousTemperature = t;
}

void FireEffect::MoveToObject(Object* from, Object* to) {
  // The target must be free of fire, since its pointer is overwritten. Temperature, char, player
  // and group move along unchanged because it is the same fire.
  if (from == nullptr || to == nullptr || from->fire == nullptr || to->fire != nullptr) return;
  auto* fire = static_cast<FireEffect*>(from->fire);
  to->fire = fire;
  from->fire = nullptr;
  if (fire->reaction != nullptr) {
    // The reaction records keep their subject: the old one's go, the new
    // thing posts its own at its next turn.
    CurrentGame().Reactions().RemoveReactions(from, kReactionBurning);
    CurrentGame().Reactions().RemoveReactions(from, kReactionBurningFlight);
    fire->reaction = nullptr;
  }
  fire->object = to;
  // Must follow the change of object, because the graphic is made or left out according to the new
  // thing's display.
  fire->RecreateGraphic();
}

// Takes the fire out of its group and swaps the burning reaction for the flight one, if asked.
// Process posts no reaction while the thing carries the in-flight flag, so the two kinds do not
// mix.
void FireEffect::DetachForFlight(bool postReaction) {
  LeaveGroup();
  if (object == nullptr) return;
  if (reaction != nullptr) reaction = nullptr;
  CurrentGame().Reactions().RemoveReactions(object, kReactionBurning);
  if (postReaction) reaction = CurrentGame().Reactions().CreateReaction(object, kReactionBurningFlight, player);
}

void FireEffect::EndFlightReaction() {
  // With the pointer null, Process can post the ordinary burning reaction again once the thing's
  // flags allow it.
  reaction = nullptr;
  if (object != nullptr) CurrentGame().Reactions().RemoveReactions(object, kReactionBurningFlight);
}

// ---- derived values ----

float FireEffect::GetAmbient() const { return object != nullptr ? GetAmbientTemperature() : 0.0f; }

float FireEffect::GetIgnitionLevel() const {
  if (object == nullptr) return 0.0f;
  // The floor of 40 means a thing with an ignition temperature of 10 still burns only from 40 up.
  // It also keeps the divisions by this level in Process and the derived values away from zero.
  return std::max(object->GetIgnitionTemperature(), 40.0f);
}

float FireEffect::GetBurnRate() const {
  return object != nullptr && object->info != nullptr ? object->info->BurnRate() : 0.0f;
}

float FireEffect::GetHeatCapacity() const {
  if (object == nullptr) return 0.0f;
  // At least 1, because AddHeat and the cooling step divide by it.
  return std::max(object->GetHeatCapacity(), 1.0f);
}

float FireEffect::GetCoolingArea() const {
  return object != nullptr ? object->GetDisplayHeight() * object->GetBaseRadius() * 4.0f : 0.0f;
}

float FireEffect::GetIntensity() const {
  if (object == nullptr) return 0.0f;
  const float t = GetIgnitionLevel();
  // Runs from 0 at 0.8 times the ignition level to 1 at twice that level. For a level of 100,
  // temperature 80 gives 0, 100 gives 20 / 120 = 0.17 and 200 gives 1.
  float intensity = (temperature - 0.8f * t) / (2.0f * t - 0.8f * t);
  const float life = object->GetLife();
  // Below half life the fire shrinks with what is left of the thing: life 0.25 allows at most 0.5.
  // At life 0 the intensity is 0, so the spread radius is 0 and nothing more is heated.
  if (2.0f * life <= intensity) intensity = 2.0f * life;
  return Clamp01(intensity);
}

float FireEffect::GetFireRadius() const { return object != nullptr ? 1.25f * object->GetFireRadius() : 0.0f; }

float FireEffect::GetSpreadRadius() const { return GetFireRadius() * GetIntensity(); }

float FireEffect::GetReach() const {
  if (object == nullptr) return 0.0f;
  // The added 1 leaves some reach even at intensity 0.
  return std::min(GetFireRadius(), GetSpreadRadius()) + 1.0f;
}

float FireEffect::GetFlameHeight() const {
  if (object == nullptr) return 0.0f;
  const float t = GetIgnitionLevel();
  const float ambient = GetAmbient();
  // Grows from nothing at ambient to 1.25 times the display height at twice the ignition level.
  // With level 100, ambient 20 and temperature 110 the share is 90 / 180 = 0.5. The small minimum
  // guards the division when the ambient reaches twice the level.
  return 1.25f * object->GetDisplayHeight() * Clamp01((temperature - ambient) / std::max(2.0f * t - ambient, 0.0001f));
}

float FireEffect::GetHeatEnergy() const {
  // Negative when the fire has cooled below ambient. SpreadWithin hands out at most half of this
  // per target.
  return object != nullptr ? (temperature - GetAmbient()) * GetHeatCapacity() : 0.0f;
}

bool FireEffect::IsBurning() const { return object != nullptr && GetIgnitionLevel() <= temperature; }

// Wider than IsBurning: 100 degrees are enough even for a thing that ignites later. Without an
// object the level is 0, so a removed fire can still answer true; check the object first where
// that matters.
bool FireEffect::IsAlight() const { return temperature >= 100.0f || temperature >= GetIgnitionLevel(); }

MapCoords FireEffect::GetFirePosition() const { return object != nullptr ? object->position : MapCoords(); }

uint32_t FireEffect::GetGlowColour() const {
  const float turn = static_cast<float>(GetGameData() != nullptr ? GetGameData()->gameTurn : 0);
  // The phase shifts each fire along the noise, so fires lit in the same turn need not flicker in
  // step.
  const float n = ValueNoise1(static_cast<int32_t>(0.6f * turn) + phase);
  const float g = Clamp01(0.001f * temperature * (1.0f + 0.2f * n));
  // Char dims the glow, down to black at 1. At temperature 1000 with no noise and no char, a is
  // 255, which gives red 179 and green 59.
  const auto a = static_cast<uint32_t>((1.0f - charAmount) * g * 255.0f);
  return 0xFF000000u | ((45u * a / 64u) << 16) | ((15u * a / 64u) << 8);
}

uint32_t FireEffect::GetCharColour() const {
  const auto c = static_cast<uint32_t>(charAmount * 255.0f);
  // Integer steps from 255 down to 80: char 0.5 gives c = 127, then 22480 / 256 = 87, so the level
  // is 168.
  const uint32_t level = 255u - (175u * c + 255u) / 256u;
  return 0xFF000000u | (level << 16) | (level << 8) | level;
}

int FireEffect::GetWorldPosition(TW3DVector* out) {
  // Without an object the output is left untouched, so callers must test the result before using
  // it.
  if (object == nullptr) return 0;
  object->position.ToWorld(out);
  return 1;
}

// ---- heat ----

void FireEffect::AddHeat(float amount, float limit) {
  // The limit is the remaining temperature difference and carries the same sign as the amount, so
  // a step cannot overshoot it. An amount of 500 on a capacity of 10 would be 50 degrees; a limit
  // of 30 makes it 30. The fire must still have its object.
  const float c = amount / GetHeatCapacity();
  temperature += std::fabs(limit) < std::fabs(c) ? limit : c;
}

// ---- the turn ----

void FireEffect::BurnMarks() {
  float bodyScale = 0.0f;
  TW3DVector rear{0.0f, 0.0f, 0.0f};
  const bool body = object->GetBurnMarkFrame(&bodyScale, &rear);
  const float s = 15.0f * bodyScale;
  for (int i = 0; i < 3; ++i) {
    // The draws are made on every pass, even when there is no body to mark, so the synchronized
    // generator moves on by the same amount either way. Their order matters for the same reason.
    const float r1 = GameFloatRand(s / 4.0f, __FILE__, __LINE__);
    const float r2 = GameFloatRand(s, __FILE__, __LINE__);
    const float r3 = GameFloatRand(s / 4.0f, __FILE__, __LINE__);
    const int32_t kind = GameRand(3, __FILE__, __LINE__) == 0 ? 6 : 0;
    const auto variant = static_cast<int32_t>(std::min<uint32_t>(GameRand(8, __FILE__, __LINE__), 7u));
    const TW3DVector q{rear.x + r1 - s / 8.0f, rear.y + r2 - s / 2.0f, rear.z + r3 - s / 8.0f};
    // Points from the mark back to the rear point.
    const TW3DVector d{rear.x - q.x, rear.y - q.y, rear.z - q.z};
    // A mark closer than 0.1 to the rear point has no usable direction and is dropped; a body
    // scale of 0 therefore leaves no marks.
    if (body && d.x * d.x + d.y * d.y + d.z * d.z > 0.01f) object->AddBurnMark(q, d, kind, variant);
  }
}

// The order of the steps matters. Heat received since the last turn lies between
// previousTemperature and temperature, so both ignition and cooling are judged before
// previousTemperature is brought up to date at the end. Damage and spreading can end this fire
// midway, which is why object and kFireRemoved are tested again after them.
void FireEffect::Process() {
  if (object == nullptr) {
    Remove(false);
    return;
  }
  const float ambient = GetAmbient();
  // 1. Back at ambient with nothing left to show: the fire ends.
  if (temperature - ambient < 0.1f && charAmount == 0.0f) {
    // Char has to be gone too, so a cooled but blackened thing keeps its fire until step 8 has
    // worn the char off.
    Remove(false);
    return;
  }
  // 2.
  if (originator != nullptr && originator->IsActive() != 1) originator = nullptr;
  // These four bits describe a single turn. The removed and sound bits are kept.
  state &= static_cast<uint8_t>(~(kFireIgnited | kFireAblaze | kFireQuenching | kFireWentOut));
  const float t = GetIgnitionLevel();
  // Feeding stops at twice the level, so this needs heat from elsewhere.
  if (3.0f * t < temperature) state |= kFireAblaze;
  // 3. Ignition.
  if (previousTemperature < t && t <= temperature) {
    state |= kFireIgnited;
    if (object->AsCreature() != nullptr) BurnMarks();
  }
  // 4.
  const float burnRate = GetBurnRate();
  // Without a burn rate a thing cools even when it is hotter than its ignition level.
  const bool fuelled = temperature >= t && burnRate != 0.0f;
  // 5. Water and rain cool; else the fire feeds on its fuel.
  const MapCoords at = GetFirePosition();
  // Multiplies the cooling below: 1 in dry air, 50 in water, in between by the rain.
  float q = 1.0f;
  bool cool = true;
  // The height test spares things that are well above the water.
  if ((at.IsCoast() != 0 || at.IsWater() != 0) && at.height < 2.0f) {
    state |= kFireQuenching;
    q = 50.0f;
  } else {
    TW3DVector world;
    at.ToWorld(&world);
    const float v = PrecipitationAt(world);
    const float d = object->GetRainQuenchFactor();
    if (v > 0.0f && d > 0.0f) {
      state |= kFireQuenching;
      // Rain of 3 on a thing with factor 2 cools 7 times as fast. cool stays true here, so even a
      // fuelled fire stops feeding in the rain.
      q = d * v + 1.0f;
      // A storm over the thing lets the living things around know that
      // magic water is putting the fire out.
      SpellStormAndTornado::NoticeFire(at);
    } else {
      if (previousTemperature > temperature) state |= kFireQuenching;
      // The one branch in which a fire may feed: dry, and with fuel at or above the ignition
      // level.
      cool = !fuelled;
    }
  }
  if (!cool) {
    // 6. Feeding.
    temperature += 0.1f * temperature / (2.0f * t);
    // The gain is small, 0.05 degrees a turn at the ignition level and 0.1 near twice that. A fire
    // pushed beyond twice the level from outside drops back to it here at once.
    temperature = std::min(temperature, 2.0f * t);
  } else {
    // 7. Cooling (it may end below the ambient temperature).
    temperature = std::max(temperature, ambient);
    // A thing that was warmed since its last turn skips cooling for this one.
    if (temperature <= previousTemperature) {
      // The extra 10 keeps the loss above zero at ambient temperature, so the fire can get down to
      // the end test in step 1. At 60 degrees with ambient 20, area 8, capacity 20 and q 1, the
      // loss is 50 * 8 * 0.1 / 20 = 2 degrees.
      temperature -= (temperature + 10.0f - ambient) * GetCoolingArea() * 0.1f * q / GetHeatCapacity();
      if (previousTemperature >= t && temperature < t) state |= kFireWentOut;
    }
  }
  // 8. Damage and charring.
  const float life = object->GetLife();
  if (temperature >= t) {
    const float damage = (temperature - t) / t * burnRate * 0.1f;
    // Char follows lost life below 0.6 and rises by at most 0.04 a turn. Life 0.3 aims at 0.5,
    // reached from 0 in 13 turns. If the thing has been healed, the lower target applies at once.
    if (life < 0.6f) charAmount = std::min(std::max((0.6f - life) / 0.6f, 0.0f), std::min(charAmount + 0.04f, 1.0f));
    if (life > 0.0f) {
      object->TakeFireDamage(damage, player);
      // The damage can end this fire and clear its object.
      if (object == nullptr) return;
      if (object->IsActive() == 0 || object->GetLife() <= 0.0f) {
        // Creatures are not burnt out here even when their life is gone; other things are, and
        // that may remove the fire.
        if (object->AsCreature() == nullptr) {
          object->BurnOut(player, 0);
          if ((state & kFireRemoved) != 0) return;
        }
      }
    }
  } else if (charAmount != 0.0f && life != 0.0f) {
    // Fades by at least 0.02 a turn, and straight to 0 once life is back at 0.6. A thing with life
    // 0 keeps its char.
    charAmount = std::min(std::max((0.6f - life) / 0.6f, 0.0f), std::max(charAmount - 0.02f, 0.0f));
  }
  if (object == nullptr) return;
  // 9. Spreading over the cells within reach.
  if (at.IsOnMap() != 0 &&
      ((object->mapFlags & kFlagUnnoticed) == 0 || CurrentGame().World().HasInfluenceAt(player, at) > 0)) {
    SpreadFrame frame;
    FillSpreadFrame(&frame);
    MapCoords cell = at;
    int32_t turn = 1, leg = 1;
    for (int32_t i = 0; i < kMaxSpreadCells; ++i) {
      // Cells come in a spiral from the fire outwards, so the first one too far away ends the
      // walk. The 10 makes room for the neighbours' own fire radius, which SpreadWithin adds to
      // the reach.
      if (MapDistance(at, cell) > frame.spread + 10.0f) break;
      // Cells off the map are passed over but still stepped through, so the spiral keeps its
      // shape.
      MapCell* here = cell.IsOnMap() != 0 ? TheGameMap()->GetCell(cell) : nullptr;
      if (here != nullptr) {
        for (Object* other = here->FindObject(-1, nullptr); other != nullptr;) {
          // The next first: spreading may move the other thing.
          Object* next = here->FindObject(-1, other);
          if (other != object) SpreadWithin(other, &frame);
          if ((state & kFireRemoved) != 0 || object == nullptr) return;
          other = next;
        }
      }
      const CellStep step = SpiralSearchStep(&turn, &leg);
      cell.StepCell(MapCellStep{step.dx, step.dz});
    }
  }
  // 10. Group leadership passes to the first member still alight.
  if (IsGroupLeader() && IsOut() && nextInGroup != nullptr) {
    for (FireEffect* m = nextInGroup; m != nullptr; m = m->nextInGroup) {
      if (m->IsAlight()) {
        // The old leader stays in the group as a member. The walk must stop here because the chain
        // has just been relinked; if no member is alight, nothing changes.
        HandOverLeadership(this, m);
        break;
      }
    }
  }
  // 11. Reactions.
  if ((object->mapFlags & (kFlagUnnoticed | kFlagInFlight)) == 0) {
    // A null pointer means nothing is posted, so a burning thing posts once and keeps the reaction
    // until the fire is out. Villagers post none.
    if (reaction == nullptr) {
      if (IsAlight() && object->IsVillager() == 0)
        reaction = CurrentGame().Reactions().CreateReaction(object, kReactionBurning, player);
    } else if (IsOut()) {
      DropReactions();
    }
  }
  // 12. Sound (LOCAL).
  if (GetIntensity() > 0.1f) {
    // Claimed anew each turn, so the slot is judged by the current distance to the camera. For an
    // ignition level of 100 and enough life, this starts above 92 degrees.
    ClaimSoundSlot();
  } else if ((state & kFireSoundPlaying) != 0) {
    CurrentFires().ReleaseSlot(this);
  }
  // 13.
  previousTemperature = temperature;
}

void FireEffect::SpreadTo(Object* other) {
  SpreadFrame frame;
  FillSpreadFrame(&frame);
  SpreadWithin(other, &frame);
}

// Takes all derived values at one moment, so that a walk over many neighbours does not work them
// out again for each.
void FireEffect::FillSpreadFrame(SpreadFrame* f) const {
  f->spread = GetSpreadRadius();
  f->ignition = GetIgnitionLevel();
  f->flameHeight = GetFlameHeight();
  f->heatEnergy = GetHeatEnergy();
  f->here = GetFirePosition();
}

void FireEffect::SpreadWithin(Object* other, SpreadFrame* f) {
  if (other == nullptr || object == nullptr) return;
  // The thing that started the fire is not heated by it.
  if (other == originator) return;
  if (f->spread == 0.0f) return;
  // While below its ignition level the fire reaches only things it is hot
  // enough to light.
  const bool belowIgnition = temperature < f->ignition;
  if (belowIgnition && other->GetIgnitionTemperature() > temperature) return;
  const MapCoords& there = other->position;
  const float limit = f->spread + other->GetFireRadius();
  // A thing plainly out of reach along either axis is passed over before
  // the length is taken (the margin covers the length's table error).
  const auto dx = static_cast<uint32_t>(there.x) - static_cast<uint32_t>(f->here.x);
  const auto dz = static_cast<uint32_t>(there.z) - static_cast<uint32_t>(f->here.z);
  // Brings the distance into the units of the map position. A limit of 10 becomes 12 * 6553.6,
  // about 78643.
  const float far = (limit * 1.1f + 1.0f) * 6553.6f;
  if (std::fabs(static_cast<float>(static_cast<int32_t>(dx))) > far ||
      std::fabs(static_cast<float>(static_cast<int32_t>(dz))) > far)
    return;
  if (!(MapDistance(f->here, there) < limit)) return;
  // Villagers fighting a fire are spared its heat while the burning thing is in the map.
  if (object->IsInMap() != 0 && other->IsFightingFire() != 0) return;
  if (f->here.height >= 3.0f || there.height >= 3.0f) {
    // Tested only when one of the two is 3 or more up. A fire at height 10 with flames of 4 misses
    // a thing at height 2 that is 3 tall, since 8 is not below 7.
    if (!(f->here.height - there.height < other->GetDisplayHeight() + f->flameHeight)) return;
  }
  // The heat may go to a different thing than the one found, so temperature, fire and flags are
  // read from the target from here on.
  Object* target = other->GetFireTarget(player, 1);
  if (target == nullptr) return;
  const float diff = temperature - target->GetTemperature();
  // Heat flows only from hotter to cooler, which also keeps two equal fires from feeding each
  // other.
  if (!(diff > 0.0f)) return;
  auto* fire = static_cast<FireEffect*>(target->fire);
  if (fire == nullptr) {
    fire = Create(target, player, nullptr);
    if (fire == nullptr) return;
  }
  // With a difference of 50 and an energy of 600, the amount is min(500, 300) = 300. A target of
  // capacity 20 warms by 15; one of capacity 5 would warm by 60 and is held to the 50.
  const float amount = std::min(10.0f * diff, 0.5f * f->heatEnergy);
  fire->AddHeat(amount, diff);
  // A fire at or above its ignition level gives heat without losing any; one below it pays for
  // what it passes on.
  if (belowIgnition) {
    AddHeat(-amount, -diff);
    FillSpreadFrame(f);  // cooler now: less reach and heat
  }
  if ((target->mapFlags & kFlagUnnoticed) == 0 && fire->groupLeader != groupLeader) JoinGroup(this, fire);
  if (target->IsVillager() != 0 && target->GetFireState() != kStateLeftByFire) target->CatchFire(this);
}

// ---- groups ----

bool FireEffect::IsInGroupOf(const FireEffect* a, const FireEffect* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->groupLeader != nullptr && a->groupLeader == b->groupLeader) return true;
  // Finds b further down the chain even when the leader pointers do not match.
  for (const FireEffect* m = a->nextInGroup; m != nullptr; m = m->nextInGroup)
    if (m == b) return true;
  return false;
}

void FireEffect::JoinGroup(FireEffect* a, FireEffect* b) {
  // Joining two fires of one group again would tie the chain into a loop.
  if (a == nullptr || b == nullptr || a == b || IsInGroupOf(a, b)) return;
  FireEffect* leader = a->groupLeader != nullptr ? a->groupLeader : a;
  FireEffect* other = b->groupLeader != nullptr ? b->groupLeader : b;
  // b's group's fighters go to the end of a's leader's list.
  if (other->fighters != nullptr) {
    Fighter** end = &leader->fighters;
    while (*end != nullptr) end = &(*end)->next;
    *end = other->fighters;
    leader->fighterCount += other->fighterCount;
    // The entries now belong to the new leader's list. Left here as well, they would be freed
    // twice.
    other->fighters = nullptr;
    other->fighterCount = 0;
  }
  // A lone fire is simply put in behind a, with no chain to walk.
  const bool alone = (b->groupLeader == b || b->groupLeader == nullptr) && b->nextInGroup == nullptr;
  if (alone) {
    b->nextInGroup = a->nextInGroup;
    a->nextInGroup = b;
    b->groupLeader = leader;
    return;
  }
  // Otherwise b's whole group moves, starting from its leader. Joining A, a, x with L, b at a
  // gives A, a, L, b, x, all led by A.
  FireEffect* tail = other;
  for (FireEffect* m = other; m != nullptr; m = m->nextInGroup) {
    m->groupLeader = leader;
    tail = m;
  }
  tail->nextInGroup = a->nextInGroup;
  a->nextInGroup = other;
}

void FireEffect::HandOverLeadership(FireEffect* old, FireEffect* next) {
  // old must lead its group and next must be a member of it: the search for the link before next
  // below has no other end.
  if (old == nullptr || next == nullptr || old->groupLeader != old || old == next) return;
  if (old->fighters != nullptr) {
    Fighter** end = &next->fighters;
    while (*end != nullptr) end = &(*end)->next;
    *end = old->fighters;
    next->fighterCount += old->fighterCount;
    old->fighters = nullptr;
    old->fighterCount = 0;
  }
  // next moves to the head of the chain.
  FireEffect* before = old;
  while (before->nextInGroup != next) before = before->nextInGroup;
  before->nextInGroup = next->nextInGroup;
  // A chain of old, p, next, q becomes next, old, p, q.
  next->nextInGroup = old;
  for (FireEffect* m = next; m != nullptr; m = m->nextInGroup) m->groupLeader = next;
}

// Everyone on the leader's list is told in both cases; the flag decides whether they are given
// this fire or null, which stands for any fire.
void FireEffect::StopFighters(bool all) {
  FireEffect* leader = groupLeader != nullptr ? groupLeader : this;
  // A fighter told to stop leaves the list: the list is read first.
  std::vector<GameThing*> told;
  for (Fighter* f = leader->fighters; f != nullptr; f = f->next) told.push_back(f->villager);
  for (GameThing* thing : told) {
    auto* villager = dynamic_cast<Object*>(thing);
    if (villager != nullptr) villager->StopFightingFire(all ? nullptr : this);
  }
}

void FireEffect::LeaveGroup() {
  if (groupLeader == nullptr) groupLeader = this;
  if (groupLeader == this && nextInGroup == nullptr) {
    StopFighters(true);
    return;
  }
  // Has to come before the links change, since the list is found through the current leader.
  StopFighters(false);
  // Passes to the next in the chain, alight or not, and makes this fire an ordinary member, so the
  // loop below can take it out from the new leader.
  if (groupLeader == this) HandOverLeadership(this, nextInGroup);
  // A member now: it leaves its leader's chain.
  for (FireEffect* m = groupLeader; m != nullptr; m = m->nextInGroup) {
    if (m->nextInGroup == this) {
      m->nextInGroup = nextInGroup;
      break;
    }
  }
  nextInGroup = nullptr;
  // Alone again. The fighters still listed stay with the old group's leader.
  groupLeader = this;
}

// Adds at the front without looking for duplicates; HasFighter answers that beforehand.
void FireEffect::AddFighter(GameThing* villager) {
  FireEffect* leader = groupLeader != nullptr ? groupLeader : this;
  auto* entry = new Fighter{leader->fighters, villager};
  leader->fighters = entry;
  ++leader->fighterCount;
}

bool FireEffect::HasFighter(const GameThing* villager) const {
  const FireEffect* leader = groupLeader != nullptr ? groupLeader : this;
  for (const Fighter* f = leader->fighters; f != nullptr; f = f->next)
    if (f->villager == villager) return true;
  return false;
}

void FireEffect::RemoveFighter(GameThing* villager) {
  FireEffect* leader = groupLeader != nullptr ? groupLeader : this;
  // Walks the links rather than the entries, so removing the first needs no special case. All
  // entries for the villager go, and the count with them.
  for (Fighter** f = &leader->fighters; *f != nullptr;) {
    if ((*f)->villager == villager) {
      Fighter* gone = *f;
      *f = gone->next;
      delete gone;
      --leader->fighterCount;
    } else {
      f = &(*f)->next;
    }
  }
}

// Empties this fire's own list, not the leader's.
void FireEffect::ClearFighters() {
  while (fighters != nullptr) {
    Fighter* gone = fighters;
    fighters = gone->next;
    delete gone;
  }
  fighterCount = 0;
}

float FireEffect::GetBurningRadiusSum() const {
  float sum = 0.0f;
  for (const FireEffect* m = groupLeader != nullptr ? groupLeader : this; m != nullptr; m = m->nextInGroup)
    if (m->object != nullptr && m->IsBurning()) sum += m->object->GetBaseRadius();
  return sum;
}

FireEffect* FireEffect::FindNearestToFight(const MapCoords& from) const {
  FireEffect* best = nullptr;
  float bestValue = 10000000.0f;
  for (FireEffect* m = groupLeader != nullptr ? groupLeader : const_cast<FireEffect*>(this); m != nullptr;
       m = m->nextInGroup) {
    if (m->object == nullptr || !m->IsAlight()) continue;
    // Distance to the edge of the fire, not its centre, and negative inside it. A fire 30 away
    // with reach 12 (18) beats one 25 away with reach 4 (21). Ties go to the earlier in the chain,
    // and null comes back when none is alight.
    const float value = MapDistance(from, m->GetFirePosition()) - std::max(m->GetReach(), m->object->GetFireRadius());
    if (value < bestValue) {
      bestValue = value;
      best = m;
    }
  }
  return best;
}

// ---- sound (LOCAL) ----

void FireEffect::ClaimSoundSlot() {
  MapCoords camera;
  // Without a known camera position no slot is claimed.
  if (object == nullptr || !Fires::CameraMapPosition(&camera)) return;
  CurrentFires().ClaimSlot(this, MapDistance(object->position, camera));
}

void FireEffect::StopSound() {
  CurrentGame().Sound().StopOwnedSample(this);
  state &= static_cast<uint8_t>(~kFireSoundPlaying);
}

void FireEffect::PlaySound() {
  TW3DVector at;
  if (GetWorldPosition(&at) == 0) return;
  CurrentGame().Sound().PlayOwnedSample(kFireSoundBank, kFireSoundSample, at, this, true);
  state |= kFireSoundPlaying;
}

// ---- removal ----

void FireEffect::DropReactions() {
  reaction = nullptr;
  if (object == nullptr) return;
  CurrentGame().Reactions().RemoveReactions(object, kReactionBurning);
  CurrentGame().Reactions().RemoveReactions(object, kReactionBurningFlight);
}

// Does nothing on a fire already flagged as removed. The group is left while the fire is still
// whole, and kFireRemoved tells loops further up the call stack, such as the spreading walk, to
// stop.
void FireEffect::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  CurrentFires().Unlink(this);
  LeaveGroup();
  state |= kFireRemoved;
  if (object != nullptr) {
    Object* thing = object;
    thing->OnFireEnded();
    // Needs the object, so it comes before the pointer is cleared.
    if (reaction != nullptr) DropReactions();
    // The thing may carry another fire by now, which must not be cut off.
    if (thing->fire == this) thing->fire = nullptr;
    object = nullptr;
  }
  delete graphic;
  graphic = nullptr;
  CurrentFires().ReleaseSlot(this);
  GameThing::Remove(deleteNow);
}

// ---- save and load ----

void FireEffect::Archive(GameArchive& ar) {
  // Reading and writing share this sequence of calls, so the order of the fields is the format.
  // Changing it needs a format check like the one for reactions below.
  GameThing::Archive(ar);
  Fires& fires = CurrentFires();
  ar.Field(charAmount);
  ar.Field(fires.currentMarker);
  ar.Field(passMarker);
  ar.Field(fires.nextMarker);
  ar.Field(temperature);
  ar.Field(previousTemperature);
  ar.Thing(object);
  ar.Thing(originator);
  // The player by its number (-1: none).
  int32_t number = ar.Reading() ? -1 : PlayerNumberOf(player);
  ar.Field(number);
  if (ar.Reading() && ar.Ok()) {
    // Checked before the number is used to fetch a record; valid are -1 and 0 to 7.
    if (number < -1 || number >= 8) {
      ar.Fail("a fire's player " + std::to_string(number) + " is not a player");
      return;
    }
    player = number < 0 ? nullptr : CurrentGame().World().PlayerRecord(number);
  }
  // Its reaction (an older file kept none: a loaded fire posts its own again).
  if (ar.Since(kSaveFormatReactions)) {
    ar.Thing(reaction);
  } else {
    ar.UnusedThing();
    if (ar.Reading()) reaction = nullptr;
  }
  // The sound bit is the camera's: never hashed, never loaded.
  uint8_t saved = ar.Hashing() ? static_cast<uint8_t>(state & ~kFireSoundPlaying) : state;
  ar.Field(saved);
  if (ar.Reading()) state = static_cast<uint8_t>(saved & ~kFireSoundPlaying);
  ar.Thing(nextInGroup);
  ar.Thing(groupLeader);
  int32_t count = fighterCount;
  if (!ar.Reading()) {
    int32_t listed = 0;
    for (Fighter* f = fighters; f != nullptr; f = f->next) ++listed;
    // Refuses to write a count that does not match the entries following it, as a reader would
    // then lose its place.
    if (listed != count) {
      ar.Fail("a fire's fighter list disagrees with its count");
      return;
    }
  }
  ar.Count(count, ar.EntryLimit(4), "a fire's fighters");
  if (ar.Reading()) {
    // Also sets fighterCount to 0; the loop counts up again with each entry added, so count and
    // list agree even if reading stops halfway.
    ClearFighters();
    Fighter** end = &fighters;
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      GameThing* villager = nullptr;
      ar.Thing(villager);
      *end = new Fighter{nullptr, villager};
      // Appending keeps the saved order, which adding at the front would reverse.
      end = &(*end)->next;
      ++fighterCount;
    }
  } else {
    for (Fighter* f = fighters; f != nullptr; f = f->next) ar.Thing(f->villager);
  }
  // The two markers are stored a second time, and on loading these later values are the ones that
  // remain.
  ar.Field(fires.currentMarker);
  ar.Field(fires.nextMarker);
}

void FireEffect::AfterLoad() {
  GameThing::AfterLoad();
  // The phase is not saved. It is drawn afresh, so a loaded fire may flicker differently.
  phase = static_cast<uint16_t>(GameQuickRand(65536));
  if (groupLeader == nullptr) groupLeader = this;
  RecreateGraphic();
}
