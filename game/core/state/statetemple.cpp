/*
 * Answers questions about a player's temple, its worship sites and their spell icons by reading
 * the live objects. Temple queries start from the player's number, pass through TempleOf and, for
 * a slot, SiteOf, which turn missing and removed things alike into null. Icon queries take the
 * icon itself: some accept a typed pointer and test it for null, others take a general thing and
 * filter it through LiveIcon. A failed lookup becomes a neutral answer such as 0, -1, false or
 * null, so callers need no check beforehand. The state is held by the temples, sites and icons,
 * not here.
 */
#include "game/core/state/statetemple.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/player/gestureneighbours.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"

// A removed temple can still be found under its player's number, so the flag is tested here and
// the methods built on this one need not repeat it.
Citadel* StateTemple::TempleOf(const GPlayer& player) const {
  Citadel* c = game_.temples.Of(player.number);
  return c != nullptr && (c->flags & kThingRemoved) == 0 ? c : nullptr;
}

// The slot is checked before it indexes the temple's array. An empty slot, a removed site and a
// missing temple all come back as null.
WorshipSite* StateTemple::SiteOf(const GPlayer& player, int32_t site) const {
  if (site < 0 || site >= kWorshipSlots) return nullptr;
  Citadel* c = TempleOf(player);
  WorshipSite* s = c != nullptr ? c->worshipSites[site] : nullptr;
  return s != nullptr && (s->flags & kThingRemoved) == 0 ? s : nullptr;
}

int32_t StateTemple::TempleIconCount(const GPlayer& player, int32_t site) {
  WorshipSite* s = SiteOf(player, site);
  return s != nullptr ? static_cast<int32_t>(s->icons.size()) : 0;
}

// TempleIconCount counts list entries, including removed icons, while this returns null for a
// removed one. A loop up to that count must therefore expect null for an index in range.
WorshipSpellIcon* StateTemple::TempleIcon(const GPlayer& player, int32_t site, int32_t index) {
  WorshipSite* s = SiteOf(player, site);
  if (s == nullptr || index < 0 || index >= static_cast<int32_t>(s->icons.size())) return nullptr;
  WorshipSpellIcon* icon = s->icons[static_cast<size_t>(index)];
  return icon != nullptr && (icon->flags & kThingRemoved) == 0 ? icon : nullptr;
}

int32_t StateTemple::TempleSiteLinkedCount(const GPlayer& player, int32_t site) {
  WorshipSite* s = SiteOf(player, site);
  return s != nullptr ? static_cast<int32_t>(s->worshippers.size()) : 0;
}

// Clamped to 0..1: a progress of 1.3 gives 1, and -0.2 gives 0. A value that is not a number fails
// both comparisons and also gives 0.
float StateTemple::IconCharge(WorshipSpellIcon* icon) {
  if (icon == nullptr) return 0.0f;
  const float f = icon->GetChargeProgress();
  return f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f);
}

bool StateTemple::IconChargingFor(WorshipSpellIcon* icon, GInterfaceStatus* status) {
  return icon != nullptr && status != nullptr && icon->GetChargingFlagFor(status) != 0;
}

float StateTemple::IconChargeFor(WorshipSpellIcon* icon, GInterfaceStatus* status) {
  return icon != nullptr && status != nullptr ? icon->GetChargeProgressFor(status) : 0.0f;
}

void StateTemple::IconStopCharging(WorshipSpellIcon* icon, GInterfaceStatus* status) {
  if (icon != nullptr && status != nullptr) icon->StopCharging(status);
}

int32_t StateTemple::IconMainSpell(WorshipSpellIcon* icon) { return icon != nullptr ? icon->SpellOfLevel(-1) : -1; }

namespace {

// The cast gives null for a null thing and for any other kind of thing, so the callers below may
// pass whatever they hold.
WorshipSpellIcon* LiveIcon(GameThing* thing) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(thing);
  return icon != nullptr && (icon->flags & kThingRemoved) == 0 ? icon : nullptr;
}

}  // namespace

bool StateTemple::IsSpellIcon(GameThing* thing) { return LiveIcon(thing) != nullptr; }

bool StateTemple::IconHasWorshipSite(GameThing* icon) {
  WorshipSpellIcon* i = LiveIcon(icon);
  return i != nullptr && i->site != nullptr;
}

bool StateTemple::IconCharging(GameThing* icon) {
  WorshipSpellIcon* i = LiveIcon(icon);
  return i != nullptr && i->charging != 0;
}

// A spell without a record gives -1, which is also the level that means a seed's main miracle, so
// -1 alone does not show that the spell exists.
int32_t StateTemple::SpellWorshipIndex(int32_t spell) {
  const GMagicInfo* info = GetMagicInfo(spell);
  return info != nullptr ? info->PowerLevel() : -1;
}

bool StateTemple::IconCanStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) {
  WorshipSpellIcon* i = LiveIcon(icon);
  return i != nullptr && status != nullptr && i->CanStartCharging(status, index, true);
}

// Passes on the same index and last argument as IconCanStartCharging, so that the question and the
// start concern the same charge.
void StateTemple::IconStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) {
  if (WorshipSpellIcon* i = LiveIcon(icon); i != nullptr && status != nullptr) i->StartCharging(status, index, true);
}

float StateTemple::IconRemainingCost(GameThing* icon) {
  WorshipSpellIcon* i = LiveIcon(icon);
  return i != nullptr ? i->GetCostRemaining() : 0.0f;
}

bool StateTemple::HasTemple(const GPlayer& player) { return TempleOf(player) != nullptr; }

// Stricter than HasTemple: a temple without a heart still stands but gives no influence. On false,
// out is left untouched and must not be read.
bool StateTemple::TempleInfluence(const GPlayer& player, InfluenceSource* out) {
  Citadel* c = TempleOf(player);
  if (c == nullptr || c->GetHeart() == nullptr) return false;
  out->position = c->position;
  out->radius = c->GetInfluenceRadius();
  return true;
}

float StateTemple::CitadelInfluence(GPlayer* player, const MapCoords& at) {
  const Citadel* c = player != nullptr ? TempleOf(*player) : nullptr;
  return c != nullptr ? c->GetInfluenceAt(at) : 0.0f;
}

// The turn pointer is optional. When given it is always written, with 0 where there is no heart,
// so a null result must be told apart from a hit on turn 0.
GameThing* StateTemple::TempleHitRecord(const GPlayer& player, int32_t* lastHitTurn) {
  Citadel* c = TempleOf(player);
  CitadelHeart* heart = c != nullptr ? c->GetHeart() : nullptr;
  if (lastHitTurn != nullptr) *lastHitTurn = heart != nullptr ? heart->lastHitTurn : 0;
  return heart;
}

void StateTemple::TempleTurn(GPlayer& player) {
  if (Citadel* c = TempleOf(player)) c->ProcessTurn();
}

void StateTemple::AttachUnlinkedTowns(GPlayer& player) {
  Citadel* c = TempleOf(player);
  if (c == nullptr) return;
  // The list as it is: linking a town changes no owner.
  const std::vector<GameThing*> towns = player.townList;
  for (GameThing* thing : towns) {
    Town* t = dynamic_cast<Town*>(thing);
    if (t != nullptr && t->worshipSite == nullptr) c->GetWorshipSiteForTown(t);
  }
}

// The leading :: selects the free function of the same name; without it the method would call
// itself.
void StateTemple::WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* thrower) {
  ::WorshipSiteAddArtifact(site, thing, thrower);
}

// Takes a bare number, so the range is checked before the lookup. The return value is the number
// of entries written, and entries past it are left as they were.
int32_t StateTemple::TempleIcons(int32_t player, GestureIcon* out, int32_t room) {
  if (player < 0 || player >= kTemplePlayers) return 0;
  Citadel* c = game_.temples.Of(player);
  if (c == nullptr || (c->flags & kThingRemoved) != 0) return 0;
  MagicSystem& magic = CurrentGame().Magic();
  int32_t n = 0;
  for (WorshipSite* site : c->worshipSites) {
    if (site == nullptr || (site->flags & kThingRemoved) != 0) continue;
    for (WorshipSpellIcon* icon : site->icons) {
      // Tested before each write, so out never receives more than room entries: with room 2 and
      // three icons, two are written and 2 is returned.
      if (n >= room) return n;
      GestureIcon& e = out[n++];
      e.seedKind = icon->seedKind;
      e.gestures[0] = magic.SeedGesture(icon->seedKind, false);
      e.gestures[1] = magic.SeedGesture(icon->seedKind, true);
      e.gestures[2] = 0;
      // An icon is usable once nothing remains to be paid, so a remaining cost of exactly 0 counts
      // as charged.
      e.usable = icon->GetCostRemaining() <= 0.0f;
    }
  }
  return n;
}

// Only the first gesture of each icon is compared. Gesture 0 never opens a selection, even where
// an icon's own first gesture is 0. The array's size and the room passed must stay equal.
bool StateTemple::CanOpenIconSelection(int32_t player, int32_t gesture) {
  GestureIcon icons[64];
  const int32_t n = TempleIcons(player, icons, 64);
  for (int32_t i = 0; i < n; ++i)
    if (icons[i].usable && icons[i].gestures[0] == gesture && gesture != 0) return true;
  return false;
}
