#include "game/core/state/statetemple.h"

#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"

Citadel* StateTemple::TempleOf(const GPlayer& player) const {
  Citadel* c = game_.temples.Of(player.number);
  return c != nullptr && (c->flags & kThingRemoved) == 0 ? c : nullptr;
}

bool StateTemple::HasTemple(const GPlayer& player) { return TempleOf(player) != nullptr; }

bool StateTemple::TempleInfluence(const GPlayer& player, InfluenceSource* out) {
  Citadel* c = TempleOf(player);
  if (c == nullptr || c->GetHeart() == nullptr) return false;
  out->position = c->position;
  out->radius = c->GetInfluenceRadius();
  return true;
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

void StateTemple::WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* thrower) {
  ::WorshipSiteAddArtifact(site, thing, thrower);
}
