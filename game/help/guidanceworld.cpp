/*
 * Turns live world objects into the small plain views that the guidance remarks and the heartbeat
 * work from. Each query walks the towns, worship sites or things it is handed, skips null entries,
 * keeps the best match and copies out positions, numbers and an address that serves as identity.
 * The heartbeat view is filled in stages: one function gathers the towns' figures, another adds
 * the temple's, and the threat of a rival creature is worked out one creature at a time. Nothing
 * is kept between calls.
 */
#include "game/help/guidanceworld.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/world/people/people.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/townsearch.h"
#include "game/world/people/town.h"
#include "game/world/things/fixed.h"
#include "game/world/things/pot.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/rocks/rock.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

// The distance includes height, and no range limit is applied here: a far town is still reported
// together with its distance. The strict comparison lets the earlier town in the list win a tie.
bool GuidanceNearestTown(const People& people, const TW3DVector& focus, GuidanceTownView* out) {
  Town* best = nullptr;
  float bestDistance = 0.0f;
  for (Town* town : people.towns) {
    if (town == nullptr || town->centre == nullptr || town->Population() <= 0) continue;
    TW3DVector at;
    town->centre->position.ToWorld(&at);
    const float dx = at.x - focus.x, dy = at.y - focus.y, dz = at.z - focus.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (best == nullptr || distance < bestDistance) {
      best = town;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  *out = GuidanceTownView{};
  // The address is an identity for the guidance's stamps, not a pointer to read through later.
  out->thing = reinterpret_cast<uintptr_t>(best);
  out->position = best->centre->position;
  out->distance = bestDistance;
  for (int32_t d = 0; d < kTownDesires; ++d) {
    out->strength[d] = best->desires.Total(d);
    out->level[d] = best->desires.desire[d];
  }
  return true;
}

// Unlike the nearest-town query this one measures flat distance and accepts a town without
// villagers. The search starts at the range itself, so a town exactly that far away is left out.
// On false, the level is left unwritten.
bool GuidanceTownDesireNear(const People& people, const MapCoords& at, int32_t desire, float range, float* level) {
  if (!TownDesire::Valid(desire)) return false;
  TW3DVector from;
  at.ToWorld(&from);
  Town* best = nullptr;
  float bestDistance = range;
  for (Town* town : people.towns) {
    if (town == nullptr || town->centre == nullptr) continue;
    TW3DVector c;
    town->centre->position.ToWorld(&c);
    const float dx = c.x - from.x, dz = c.z - from.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < bestDistance) {
      best = town;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  *level = best->desires.desire[desire];
  return true;
}

int32_t GuidanceResourceType(const Object* thing) {
  const auto* pot = dynamic_cast<const Pot*>(thing);
  if (pot == nullptr) return 0;
  // Kind 0 becomes type 1 and kind 1 becomes type 2; any other kind shares 0 with things that are
  // not pots.
  return pot->resourceKind == 0 ? 1 : pot->resourceKind == 1 ? 2 : 0;
}

HeartbeatView GuidanceHeartbeat(const People& people, int32_t player) {
  HeartbeatView view;
  int32_t own = 0, all = 0;
  for (Town* town : people.towns) {
    if (town == nullptr) continue;
    all += town->Population();
    if (town->OwnerNumber() != player) continue;
    own += town->Population();
    view.protection += town->desires.desire[kDesireProtection];
  }
  // With 30 of 120 villagers the share is 0.25. The test for a positive total keeps an empty world
  // from dividing by zero.
  view.populationShare = all > 0 ? static_cast<float>(own) / static_cast<float>(all) : 0.0f;
  return view;
}

GuidanceTempleView GuidanceTempleSite(const Citadel* temple, const TW3DVector& focus) {
  GuidanceTempleView view;
  if (temple == nullptr) return view;
  for (WorshipSite* site : temple->worshipSites) {
    // The front entry is the linked town, and a site without one is passed over.
    if (site == nullptr || site->towns.empty() || site->towns.front() == nullptr) continue;
    TW3DVector at;
    site->position.ToWorld(&at);
    const float dx = at.x - focus.x, dy = at.y - focus.y, dz = at.z - focus.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negation so that the first site found stays on a tie.
    if (view.present && !(distance < view.distance)) continue;
    view.present = true;
    view.thing = reinterpret_cast<uintptr_t>(site);
    view.distance = distance;
    // The line stands at the site's totem, which shows its needs.
    const WorshipTotem* totem = site->totem;
    view.position = totem != nullptr ? totem->position : site->position;
    view.siteNeed =
        totem != nullptr ? std::max({totem->GetFoodNeed(), totem->GetRestNeed(), totem->GetWorshipperNeed()}) : 0.0f;
  }
  // A heart with 0.7 life left gives a need of 0.3. Without a heart the need stays 0.
  if (view.present && temple->GetHeart() != nullptr)
    view.templeNeed = std::clamp(1.0f - temple->GetHeart()->GetLife(), 0.0f, 1.0f);
  return view;
}

void GuidanceTempleHeart(const Citadel* temple, HeartbeatView* view) {
  CitadelHeart* heart = temple != nullptr ? temple->GetHeart() : nullptr;
  // The view is left as it came, so a caller's fresh view keeps its inactive heart.
  if (heart == nullptr) return;
  view->temple = heart->position;
  // It beats while the temple is worshipped at.
  view->heartActive = heart->IsActive() == 1 && heart->GetLife() > 0.0f && temple->worshipLevel > 0.0f;
}

float GuidanceCreatureThreat(int32_t player, const Object* creature) {
  if (creature == nullptr) return 0.0f;
  GameThingWithPos* nearest = nullptr;
  int32_t f = 0;
  if (FindNearestOtherTown(creature->position, &nearest, &f, nullptr, -1) == 0) return 0.0f;
  auto* town = dynamic_cast<Town*>(nearest);
  if (town == nullptr || town->OwnerNumber() != player || f >= 400) return 0.0f;
  // Up to f = 100 the threat is 1, at 200 it is 0.75 and at 399 about 0.25; from 400 on the test
  // above drops it straight to 0.
  return 1.0f - static_cast<float>(std::max(f - 100, 0)) / 400.0f;
}

float GuidanceMoonPhase(float skyAngle) {
  float phase = std::fmod(skyAngle + kTwoPi / 2.0f, kTwoPi);
  // The remainder keeps the sign of its input: an angle of -4 gives about -0.86, which is lifted
  // to about 5.42.
  if (phase < 0.0f) phase += kTwoPi;
  return phase;
}

// The copy loop below relies on the table and the guidance agreeing on both sizes, so a change to
// one alone stops the build.
static_assert(kGuidanceRecordIds == kHelpSpritesGuidanceIds && kGuidanceRecords == kHelpSpritesGuidanceCount);

bool GuidanceRecord(int32_t record, int32_t (&out)[kGuidanceRecordIds]) {
  if (record < 0 || record >= kGuidanceRecords) return false;
  const GHelpSpritesGuidance& r = HelpSpritesGuidanceTable()[record];
  for (int32_t i = 0; i < kGuidanceRecordIds; ++i) out[i] = r.TextId(i);
  return true;
}

int32_t GuidanceDoerLines(GameThing* doer) {
  if (doer == nullptr) return 0;
  if (doer->AsCreature() != nullptr) return 4920;
  if (dynamic_cast<Rock*>(doer) != nullptr) return 4930;
  if (const auto* spell = dynamic_cast<Spell*>(doer)) {
    const auto* seed = dynamic_cast<SpellSeed*>(spell->seed);
    if (seed != nullptr && seedinfo::IndexOf(seed->row) == 6) return 4910;
  }
  return 0;
}

GuidanceDeedView GuidanceDeed(Town& town, const EffectValues& deed, int32_t player, GameThing* creature) {
  GuidanceDeedView view;
  view.town = reinterpret_cast<uintptr_t>(&town);
  view.position = town.position;
  view.townOwner = town.OwnerNumber();
  view.hasVillagers = town.Population() > 0;
  // An out-of-range or neutral player becomes -1, and the town's impression is then not asked for,
  // since it is looked up by player number.
  view.player = player >= 0 && player < kPeoplePlayers && player != kPeopleNeutralPlayer ? player : -1;
  view.impression = view.player >= 0 ? town.GetImpression(view.player) : 0.0f;
  for (int32_t i = 0; i < kEffectValueCount; ++i) view.values[i] = deed.values[i];
  view.byCreature = creature != nullptr;
  // A creature takes precedence over the deed's own source, so whatever it used does not choose
  // the lines.
  view.doerLines = GuidanceDoerLines(creature != nullptr ? creature : deed.source);
  return view;
}
