/*
 * Finds out from the live world whether a creature's fight, a worship chant or a dance chant can
 * be heard from the eye. The fight test gives a plain yes or no, while the chant searches fill the
 * MusicSituation that ChooseMusic reads. Each chant search picks its nearest candidate first and
 * checks the eye's height afterwards, writing to the situation when both have passed.
 */
#include "game/help/musicworld.h"

#include <cmath>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/people/villager.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/townsearch.h"

bool MusicCreatureFightNear(Creature* creature, const TW3DVector& eye) {
  if (creature == nullptr || (creature->flags & kThingRemoved) != 0 || creature->IsFighting() == 0) return false;
  TW3DVector at{};
  creature->position.ToWorld(&at);
  // The fight stands between the two; an opponent that is no creature of
  // the world (a body alone) leaves it at the creature.
  const CreatureBody* body = creature->body.Opponent();
  Creature* other = body != nullptr ? body->GetCreature() : nullptr;
  if (other != nullptr) {
    TW3DVector there{};
    other->position.ToWorld(&there);
    at = TW3DVector{(at.x + there.x) * 0.5f, (at.y + there.y) * 0.5f, (at.z + there.z) * 0.5f};
  }
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  // Squares are compared to spare a square root. The limit itself is outside: offsets of 60, 80
  // and 0 give 10000, which is not less than 100 squared.
  return dx * dx + dy * dy + dz * dz < kFightMusicRange * kFightMusicRange;
}

bool MusicTempleChant(Citadel* temple, const TW3DVector& eye, MusicSituation* s) {
  if (temple == nullptr) return false;
  const MapCoords at = MapCoords::FromWorldWithHeight(eye);
  WorshipSite* best = nullptr;
  // Starting at the range makes one comparison serve both as range limit and as search for the
  // nearest; on a tie the earlier site stays.
  float bestDistance = kWorshipChantSiteRange;
  for (WorshipSite* site : temple->worshipSites) {
    // A site no one worships at has no one to sing.
    if (site == nullptr || (site->flags & kThingRemoved) != 0 || site->IsActive() == 0 || site->worshippers.empty())
      continue;
    const float d = at.Distance(site->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = site;
    }
  }
  if (best == nullptr) return false;
  // The site was chosen by its own position, but the height test and the sound's place use its
  // totem.
  const MapCoords totem = best->GetTotemPos();
  // A camera high over the site (or below a cliff's foot) hears nothing of it.
  if (!(std::fabs(eye.y - LandscapeHeightAt(totem.x, totem.z)) < kWorshipChantHeight)) return false;
  s->worship = true;
  s->worshipTribe = best->tribe;
  s->worshipCount = static_cast<int32_t>(best->worshippers.size());
  totem.ToWorld(&s->worshipAt);
  return true;
}

bool MusicWorshipChant(const TW3DVector& eye, MusicSituation* s) {
  GameThingWithPos* nearest = GetNearestCitadel(MapCoords::FromWorldWithHeight(eye), kWorshipChantTempleRange);
  // The cast gives null for no temple or for a thing that is no Citadel, and MusicTempleChant
  // answers false to null.
  return MusicTempleChant(dynamic_cast<Citadel*>(nearest), eye, s);
}

namespace {

// The villager a creature leads in its dance, or null when it leads none.
Villager* DancePartner(Creature& c, GroupBehaviour** dance) {
  const CreatureSubActionAgenda& a = c.agenda;
  // The current index must be proved inside the agenda before the slot is read below.
  if (a.count <= 0 || a.current < 0 || a.current >= a.count || a.part >= 3) return nullptr;
  if (a.slots[a.current].kind != kDanceChantSubAction) return nullptr;
  auto* group = dynamic_cast<GroupBehaviour*>(c.danceGroup);
  if (group == nullptr || (group->flags & kThingRemoved) != 0) return nullptr;
  *dance = group;
  // The dance is already handed out when this cast fails, so the caller must go by the returned
  // villager.
  return dynamic_cast<Villager*>(group->FindOtherParticipant(&c));
}

}  // namespace

bool MusicDanceChant(const std::vector<Creature*>& creatures, const TW3DVector& eye, MusicSituation* s) {
  const MapCoords at = MapCoords::FromWorldWithHeight(eye);
  Creature* best = nullptr;
  Villager* partner = nullptr;
  GroupBehaviour* dance = nullptr;
  float bestDistance = kDanceChantRange;
  for (Creature* c : creatures) {
    if (c == nullptr || (c->flags & kThingRemoved) != 0) continue;
    GroupBehaviour* group = nullptr;
    Villager* v = DancePartner(*c, &group);
    if (v == nullptr) continue;
    const float d = at.Distance(c->position);
    if (d < bestDistance) {
      // These four change together, so a found creature guarantees a partner and a dance below.
      bestDistance = d;
      best = c;
      partner = v;
      dance = group;
    }
  }
  if (best == nullptr) return false;
  if (!(std::fabs(eye.y - LandscapeHeightAt(best->position.x, best->position.z)) < kDanceChantHeight)) return false;
  s->dance = true;
  GVillagerInfo* kind = partner->Kind();
  // Without a record the tribe is -1, which ChantMusicType turns into the default type 5.
  s->danceTribe = kind != nullptr ? kind->Tribe() : -1;
  s->danceCount = dance->participants;
  best->position.ToWorld(&s->danceAt);
  return true;
}
