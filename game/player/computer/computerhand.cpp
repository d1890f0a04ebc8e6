// What every desire's action shares: the hand actions it queues, picking up,
// the failure texts, the reach of the hand, the spells' ratings and casting
// sequences, and the record of the spells the hand cast.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/temple.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/spell.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"

namespace {

// The flags word's bits of a thing in a hand or in flight.
constexpr uint16_t kHeldOrFlying = 0x4 | 0x8;
constexpr float kFetchByGestureDistance = 200.0f;
constexpr int32_t kTempleSites = 6;
// A recorded spell covers a place within 1/8 of a cell in x and z.
constexpr int32_t kSpellNearMapUnits = 8192;
// The reach falloff of the player's first interface: the interface keeps
// none yet, so every computer player uses this distance (world units).
constexpr float kInterfaceFalloffDistance = 100.0f;

// Height plays no part in this distance, which suits points from ToWorld, since those have a
// height of 0.
float WorldDistance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

MapCoords ToMap(const TW3DVector& v) { return MapCoords(WorldToMapUnits(v.x), WorldToMapUnits(v.z)); }

TW3DVector ToWorld(const MapCoords& m) { return TW3DVector{MapUnitsToWorld(m.x), 0.0f, MapUnitsToWorld(m.z)}; }

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

}  // namespace

// Queued hand actions are dropped here, while the spell readied in the hand and its charge stay as
// they are.
void GComputerPlayer::ResetActions() {
  if (actions_ != nullptr) actions_->Reset();
}

// HandCommand shows the order this belongs to: reset, queue the actions, then estimate their
// duration from the current turn.
void GComputerPlayer::StartActions() {
  if (actions_ != nullptr) actions_->EstimateDuration(static_cast<int32_t>(DesireTreeTurn()));
}

// The condition comes back unchanged, so a handler can test and leave in one line. The text is
// stored only on failure, so an earlier failure text is not cleared by a test that passes.
bool GComputerPlayer::Require(bool condition, const char* text) {
  if (!condition && actions_ != nullptr) actions_->SetFailureText(text);
  return condition;
}

// Without an action state nothing can be queued and the answer is false, which the desire handlers
// turn into their failure result of 0.
bool GComputerPlayer::Queue(int32_t action, HandActionArguments arguments) {
  return actions_ != nullptr && actions_->AddSubAction(action, std::move(arguments));
}

// Nothing moves yet: the pickup is only queued, so handlers call this before they queue the drop
// or the throw. A thing without a place, or one already held or flying, is refused, and the
// handler then gives up before queueing the rest.
bool GComputerPlayer::PickUp(GameThing* thing) {
  auto* placed = dynamic_cast<GameThingWithPos*>(thing);
  if (placed == nullptr || (placed->mapFlags & kHeldOrFlying) != 0) return false;
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(thing);
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(0, MakeArgumentList(&what, &speed));
}

float GComputerPlayer::RateHandReach(const MapCoords& at) {
  if (player_ == nullptr) return 0.0f;
  if (CurrentGame().World().HasInfluenceAt(player_, at) > 0) return 1.0f;
  MapCoords nearest;
  if (!player_->FindNearestInfluencePoint(at, &nearest)) return 0.0f;
  const float f = ResponseCurveFalloff(MapDistance(at, nearest), kInterfaceFalloffDistance);
  return f >= 0.01f ? f * f : 0.0f;
}

// Rates the point two hand speeds along the way from `from` to `at`, not `at` itself. With a hand
// speed of 10, going from (0, 0) towards (30, 40), the length is 50 and the step 20, so the point
// rated is (12, 16).
float GComputerPlayer::RateReachToward(const MapCoords& at, const MapCoords& from) {
  const float dx = MapUnitsToWorld(at.x - from.x), dz = MapUnitsToWorld(at.z - from.z);
  const float length = std::sqrt(dx * dx + dz * dz);
  const float step = 2.0f * handSpeed_;
  TW3DVector point = ToWorld(from);
  // When both places coincide there is no direction to divide by, and `from` itself is rated.
  if (length > 0.0f) {
    point.x += dx / length * step;
    point.z += dz / length * step;
  }
  return RateHandReach(ToMap(point));
}

float GComputerPlayer::RateNearHand(const MapCoords& at) {
  const float distance = MapDistance(GetHandMapPosition(), at);
  const float reach = player_ != nullptr ? player_->influence : 0.0f;
  return ResponseCurve41(-0.9f, -(distance / reach));
}

// Sites are searched in order and the first icon whose main spell matches wins. The site number is
// -1 until a match is found, so a caller can tell a miss from site 0.
WorshipSpellIcon* GComputerPlayer::FindTempleIcon(int32_t type, int32_t* site) {
  if (site != nullptr) *site = -1;
  if (player_ == nullptr) return nullptr;
  TempleSystem& temple = CurrentGame().Temple();
  for (int32_t s = 0; s < kTempleSites; ++s) {
    const int32_t n = temple.TempleIconCount(*player_, s);
    for (int32_t i = 0; i < n; ++i) {
      WorshipSpellIcon* candidate = temple.TempleIcon(*player_, s, i);
      if (candidate != nullptr && temple.IconMainSpell(candidate) == type) {
        if (site != nullptr) *site = s;
        return candidate;
      }
    }
  }
  return nullptr;
}

float GComputerPlayer::RateSpellIconReady(int32_t type, WorshipSpellIcon** icon) {
  if (icon != nullptr) *icon = nullptr;
  if (player_ == nullptr) return 0.0f;
  TempleSystem& temple = CurrentGame().Temple();
  int32_t site = -1;
  WorshipSpellIcon* found = FindTempleIcon(type, &site);
  if (found == nullptr) return 0.0f;
  // Interest is counted once the temple has an icon for the spell, even if that icon turns out not
  // to be ready below.
  if (type >= 0 && type < kComputerMagicTypes) ++spellInterest_[type];
  const float r = found->GetChargeFraction();
  // The site's own completion tests are the temple's: a site with
  // worshippers linked to it counts as ready to charge.
  if (r >= 1.0f || temple.TempleSiteLinkedCount(*player_, site) > 0) {
    if (icon != nullptr) *icon = found;
    return r;
  }
  return 0.0f;
}

float GComputerPlayer::RateSpell(int32_t type, const MapCoords* at, WorshipSpellIcon** icon) {
  if (icon != nullptr) *icon = nullptr;
  if (player_ == nullptr || !player_->IsSpellAvailable(type)) return 0.0f;
  WorshipSpellIcon* found = nullptr;
  float c = RateSpellIconReady(type, &found);
  // Asking again below full charge raises the spell's interest counter a second time, so an icon
  // still charging gains two points per rating and a full one gains one.
  if (c < 1.0f) c = RateSpellIconReady(type, &found);
  if (found == nullptr) return 0.0f;
  float e = found->GetTurnsToCharge();
  // A negative number of turns rules the spell out, and the caller's icon stays null.
  if (e < 0.0f) return 0.0f;
  e = ResponseCurveFalloff(e, 2000.0f);
  const float f = at != nullptr ? RateHandReach(*at) : 1.0f;
  if (icon != nullptr) *icon = found;
  const float v = f * e * c;
  return v < 1.0f ? v : 1.0f;
}

float GComputerPlayer::RateSpellForNode(CPDesireNode& node, int32_t type, const MapCoords* at) {
  WorshipSpellIcon* icon = nullptr;
  const float v = RateSpell(type, at, &icon);
  // The target changes only when an icon was found. It can be set although the value is 0, because
  // RateSpell hands out the icon before it multiplies in the reach.
  if (icon != nullptr) node.target = icon;
  return v;
}

// The test's result is both filter and weight: 0 skips the type before RateSpell, so its interest
// counter does not rise, and other values scale the spell's rating. On a tie the lower type number
// stays chosen, because a later one must be strictly better.
float GComputerPlayer::RateBestSpell(ColumnTest test, const MapCoords* at, WorshipSpellIcon** icon) {
  if (icon != nullptr) *icon = nullptr;
  float best = 0.0f;
  for (int32_t type = 1; type <= 41; ++type) {
    const float w = test(*this, type, at);
    if (w == 0.0f) continue;
    WorshipSpellIcon* found = nullptr;
    const float v = RateSpell(type, at, &found) * w;
    if (v > best) {
      best = v;
      if (icon != nullptr) *icon = found;
    }
  }
  return best;
}

float GComputerPlayer::RateBestSpellForNode(CPDesireNode& node, ColumnTest test, const MapCoords& at) {
  WorshipSpellIcon* icon = nullptr;
  const float v = RateBestSpell(test, &at, &icon);
  // No icon means no type rated above 0, and the node keeps the target it had.
  if (icon == nullptr) return 0.0f;
  node.target = icon;
  return v;
}

bool GComputerPlayer::FetchSpell(WorshipSpellIcon* icon) {
  const int32_t type = CurrentGame().Temple().IconMainSpell(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  // At 200 units or more the fetch is queued by spell type as action 22. Nearer, the hand goes to
  // the icon itself with action 2. Action 32 follows in both cases and must come after the fetch.
  if (WorldDistance(GetHandPosition(), WorldOf(icon)) >= kFetchByGestureDistance) {
    const PlayerSubActionArgument none = PlayerSubActionArgument::Whole(0);
    Queue(22, MakeArgumentList(&spell, &none));
  } else {
    Queue(2, MakeArgumentList(&which));
  }
  Queue(32, MakeArgumentList(&spell, &which));
  return true;
}

// The icon's main spell decides which hand actions are queued. Types 24 and 25 match no branch
// here, while CastSpellAtPosition handles them along with 16 to 20.
bool GComputerPlayer::CastSpellOnObject(GameThing* object, WorshipSpellIcon* icon, float radius) {
  const int32_t type = CurrentGame().Temple().IconMainSpell(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const TW3DVector there = WorldOf(object);
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(there);
  // These spells start from the influence point nearest to the object: the hand goes to that edge,
  // then action 6 and the cast aim at the object's place. With no influence point nothing is
  // queued.
  if (type >= 1 && type <= 6) {
    MapCoords rim;
    if (player_ != nullptr && player_->FindNearestInfluencePoint(ToMap(there), &rim)) {
      const PlayerSubActionArgument edge = PlayerSubActionArgument::At(ToWorld(rim));
      Queue(1, MakeArgumentList(&edge));
      Queue(6, MakeArgumentList(&at));
      Queue(17, MakeArgumentList(&at, &spell, &which));
    }
  } else if ((type >= 7 && type <= 15) || (type >= 21 && type <= 23) || (type >= 26 && type <= 41)) {
    // The object itself is passed rather than its place at this moment.
    const PlayerSubActionArgument target = PlayerSubActionArgument::Of(object);
    Queue(15, MakeArgumentList(&target, &spell, &which));
  } else if (type >= 16 && type <= 20) {
    const PlayerSubActionArgument size = PlayerSubActionArgument::Number(radius);
    Queue(1, MakeArgumentList(&at));
    Queue(18, MakeArgumentList(&at, &spell, &size, &which));
  }
  return true;
}

bool GComputerPlayer::CastSpellAtPosition(const MapCoords& where, WorshipSpellIcon* icon, float distance) {
  const int32_t type = CurrentGame().Temple().IconMainSpell(icon);
  // Types outside 1 to 25 queue nothing here and still report true.
  if (type < 1 || type > 25) return true;
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  // The aim point lies `distance` from the position towards the hand.
  TW3DVector aim = ToWorld(where);
  const TW3DVector hand = GetHandPosition();
  const float length = WorldDistance(hand, aim);
  // With the position at (0, 0), the hand at (30, 40) and a distance of 10, the length is 50 and
  // the aim point becomes (6, 8). A hand exactly over the position leaves the aim there, which
  // also avoids dividing by zero.
  if (length > 0.0f) {
    aim.x += (hand.x - aim.x) / length * distance;
    aim.z += (hand.z - aim.z) / length * distance;
  }
  const PlayerSubActionArgument aimAt = PlayerSubActionArgument::At(aim);
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(ToWorld(where));
  if (type <= 6) {
    MapCoords rim;
    if (player_ != nullptr && player_->FindNearestInfluencePoint(ToMap(aim), &rim)) {
      const PlayerSubActionArgument edge = PlayerSubActionArgument::At(ToWorld(rim));
      Queue(1, MakeArgumentList(&edge));
      Queue(6, MakeArgumentList(&aimAt));
      Queue(17, MakeArgumentList(&aimAt, &spell, &which));
    }
  } else if ((type >= 16 && type <= 20) || type == 24 || type == 25) {
    // For these types `distance` serves as the size of the spell, and the cast goes to the
    // position itself instead of the shifted aim point.
    const PlayerSubActionArgument size = PlayerSubActionArgument::Number(distance);
    Queue(1, MakeArgumentList(&at));
    Queue(18, MakeArgumentList(&at, &spell, &size, &which));
  } else {
    Queue(16, MakeArgumentList(&aimAt, &spell, &which));
  }
  return true;
}

// The hand holds the spell as a person's hand holds a seed: its icon's whole
// charge, taken when it is readied and spent by its cast, so each cast costs
// one charging of the icon. A spell closed down uncast gives its charge
// back to its icon, what the icon has charged since to its worship site's
// reserve; with its icon gone, the charge goes with it.
bool GComputerPlayer::PrepareSpell(int32_t type) {
  // Readying the same spell twice must not withdraw a second charge, so the repeat succeeds at
  // once.
  if (type > 0 && type == readiedSpell_) return true;
  if (readiedSpell_ != 0) {
    if (WorshipSpellIcon* icon = FindTempleIcon(readiedSpell_, nullptr)) {
      // What the icon cannot take back goes to the reserve: with 100 held and 70 accepted, 30 is
      // left over.
      const float left = readiedCharge_ - icon->Charge(readiedCharge_);
      if (left > 0.0f && icon->site != nullptr) icon->site->prayerReserve += left;
    }
    readiedSpell_ = 0;
    readiedCharge_ = 0.0f;
  }
  // The old spell has been given back by now, so a refusal from here on leaves the hand empty. A
  // type of 0 or less therefore serves to close down the readied spell, and the answer is false.
  if (type <= 0 || type >= kComputerMagicTypes || player_ == nullptr || !player_->IsSpellAvailable(type)) return false;
  WorshipSpellIcon* icon = FindTempleIcon(type, nullptr);
  if (icon == nullptr || icon->HasLiveSeed() || icon->GetCostRemaining() > 0.0f) return false;
  // What Withdraw returns is remembered, not the cost asked for, so that closing down gives back
  // what was really taken.
  readiedCharge_ = icon->Withdraw(icon->GetCost());
  readiedSpell_ = type;
  return true;
}

void GComputerPlayer::AddSpellCast(GameThing* spell) {
  if (spell == nullptr) return;
  // The cast has spent the charge, so it is cleared without being returned to the icon. A null
  // spell leaves above and keeps the readied spell.
  readiedSpell_ = 0;
  readiedCharge_ = 0.0f;
  auto* c = new (__FILE__, __LINE__) GComputerSpellCast(spell, DesireTreeTurn());
  c->next = casts_;
  casts_ = c;
  ++castCount_;
}

// Only casts of the same type whose spell still exists count. A radius of 0 accepts a spell of any
// size; otherwise the recorded spell must be at least that large.
bool GComputerPlayer::IsSpellCastNear(const MapCoords& at, int32_t type, float radius) const {
  for (const GComputerSpellCast* c = casts_; c != nullptr; c = c->next) {
    auto* spell = dynamic_cast<Spell*>(c->spell);
    if (spell == nullptr || (spell->flags & kThingRemoved) != 0 || spell->magicType != type) continue;
    // The axes are tested separately, so the area is a square: an offset of 8191 on both axes
    // still matches, 8192 on either does not.
    if (std::abs(spell->position.x - at.x) >= kSpellNearMapUnits || std::abs(spell->position.z - at.z) >= kSpellNearMapUnits)
      continue;
    if (radius == 0.0f || radius <= spell->GetRadius()) return true;
  }
  return false;
}

void GComputerPlayer::LetCreatureWatchSpell(int32_t type) {
  Creature* creature = GetCreature();
  if (creature == nullptr || player_ == nullptr) return;
  const float n = CreatureMagicNeed(type);
  const TW3DVector at = WorldOf(creature);
  // The leash is let go only when the creature's care need is below its need for this magic and
  // the hand is near enough. The distance grows with the creature: 350 at scale 1, 500 at scale 2.
  if (CreatureCareNeed() < n && WorldDistance(GetHandPosition(), at) < 10.0f * 15.0f * creature->GetScale() + 200.0f) {
    GInterfaceStatus* status = player_->GetActiveInterfaceStatus();
    if (status != nullptr) status->Leash().SetLeashedThing(nullptr);
  }
}
