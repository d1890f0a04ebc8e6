// The desires about the worshippers at the computer player's worship sites:
// the sites that want more worshippers, food for the dancers and rest for
// the tired, who are carried home, a heal for the worst hurt, and the spell
// to charge at the temple. Every
// handler reads the world and queues hand actions; none changes the world
// itself but through its hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/temple.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"

namespace {

constexpr int32_t kTempleSites = 6;
// A worship site's drop point (its attachment point 9), the distance from
// it a villager must stand to be worth carrying there, and the hand's speed
// when it carries one.
constexpr int32_t kSiteDropPoint = 9;
constexpr float kAwayFromDropPoint = 50.0f;
constexpr float kCarryToSiteSpeed = 900.0f;
// What carrying a villager to a site is worth beside its town's desire to
// worship. A villager set down there takes up worship, but the desire stays
// whole until a tenth of the town worships, and a god carrying at that worth
// draws its towns' people off faster than the towns keep going: two computer
// gods playing a long game lose every town. Until worship gives its people
// back to their towns in time, a carry is worth nothing (the villager is
// still chosen).
constexpr float kCarryToSiteFactor = 0.0f;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// The worship sites the player's towns worship at, each once, in town order.
std::vector<WorshipSite*> SitesOf(const GPlayer* player) {
  std::vector<WorshipSite*> sites;
  if (player == nullptr) return sites;
  for (GameThing* t = player->GetNextTown(nullptr); t != nullptr; t = player->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town) || Gone(town->worshipSite)) continue;
    if (std::find(sites.begin(), sites.end(), town->worshipSite) == sites.end()) sites.push_back(town->worshipSite);
  }
  return sites;
}

// The share of a site's worshippers that are tired (0 with none).
float Tiredness(const WorshipSite& site) {
  if (site.worshippers.empty()) return 0.0f;
  return static_cast<float>(site.GetTiredCount()) / static_cast<float>(site.worshippers.size());
}

// A town's desire to send worshippers to its site: none without a link to a
// built site or without people left to send; else with f the share of its
// people already worshipping there, (1 - f)^3 when that is 0.2 or more
// (whole from 0.7), else none.
float DesireToWorship(const Town& town, WorshipSite& site) {
  if (town.worshipSite != &site || site.IsBuilt() == 0) return 0.0f;
  const int32_t people = town.Population();
  int32_t worshipping = 0;
  for (Villager* v : site.worshippers)
    if (!Gone(v) && v->GetTown() == &town) ++worshipping;
  if (people <= 0 || worshipping >= people) return 0.0f;
  const float f = std::fmin(static_cast<float>(worshipping) / static_cast<float>(people), 1.0f);
  const float v = (1.0f - f) * (1.0f - f) * (1.0f - f);
  if (v >= 0.7f) return 1.0f;
  return v >= 0.2f ? v : 0.0f;
}

// A site's need of worshippers: the strongest desire to worship of its
// linked towns (a built site always wants more dancers).
float WorshipperNeed(WorshipSite& site) {
  float best = 0.0f;
  for (const Town* town : site.towns)
    if (!Gone(town)) best = std::fmax(best, DesireToWorship(*town, site));
  return best;
}

}  // namespace

float GComputerPlayer::RateWorshipSiteNeedsVillagers(CPDesireNode& node) {
  WorshipSite* best = nullptr;
  float bestNeed = 0.0f;
  for (WorshipSite* site : SitesOf(player_)) {
    const float need = WorshipperNeed(*site);
    if (need > bestNeed) {
      best = site;
      bestNeed = need;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestNeed;
}

float GComputerPlayer::RateWorshippersFood(CPDesireNode& node) {
  WorshipSite* best = nullptr;
  float bestNeed = 0.0f;
  int32_t bestWanted = 0;
  for (WorshipSite* site : SitesOf(player_)) {
    const float held = site->GetFoodAvailable();
    const float wanted = held + static_cast<float>(site->GetFoodShortfall());
    const float need = 1.0f - std::fmin((held + 0.0001f) / (wanted + 0.0001f), 1.0f);
    if (need > bestNeed) {
      best = site;
      bestNeed = need;
      bestWanted = static_cast<int32_t>(wanted);
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  node.argument.whole = bestWanted;
  return bestNeed;
}

float GComputerPlayer::RateWorshippersRest(CPDesireNode& node) {
  WorshipSite* best = nullptr;
  float bestValue = 0.0f;
  for (WorshipSite* site : SitesOf(player_)) {
    const float v = Tiredness(*site);
    if (v >= 0.2f && v > bestValue) {
      best = site;
      bestValue = v;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return std::fmin(2.0f * bestValue, 1.0f);
}

float GComputerPlayer::RateTiredWorshipper(CPDesireNode& node) {
  auto* site = dynamic_cast<WorshipSite*>(node.GetParentTarget());
  if (Gone(site) || !(Tiredness(*site) > 0.25f)) return 0.0f;
  Villager* weakest = nullptr;
  float lowest = 0.0f;
  for (Villager* v : site->worshippers) {
    if (Gone(v) || v->GetTown() == nullptr) continue;
    if (weakest == nullptr || v->GetLife() < lowest) {
      weakest = v;
      lowest = v->GetLife();
    }
  }
  if (weakest == nullptr) return 0.0f;
  node.target = weakest;
  const float v = 1.0f - lowest;
  return v > 0.75f ? 1.0f : v;
}

int GComputerPlayer::DoTakeVillagerHome(CPDesireNode& node) {
  auto* villager = dynamic_cast<Villager*>(node.GetTarget());
  if (!Require(!Gone(villager), "No Villager")) return 0;
  auto* site = dynamic_cast<WorshipSite*>(node.GetParentTarget());
  if (!Require(!Gone(site), "No Worship Site")) return 0;
  Town* town = villager->GetTown();
  if (!Require(town != nullptr, "Villager has no town")) return 0;
  Object* goal = villager->GetHome();
  if (Gone(goal)) goal = town->GetMainBuilding();
  MapCoords point = town->GetCentreMapCoords();
  if (!Gone(goal)) {
    // Beside the goal on the side the villager comes from (the site).
    const float r = 1.25f * goal->GetRadius() + villager->GetRadius();
    const float dx = MapUnitsToWorld(site->position.x - goal->position.x);
    const float dz = MapUnitsToWorld(site->position.z - goal->position.z);
    const float d = std::sqrt(dx * dx + dz * dz);
    point = goal->position;
    if (d > 0.0f) point = MapCoords(goal->position.x + WorldToMapUnits(dx / d * r), goal->position.z + WorldToMapUnits(dz / d * r));
  }
  if (!PickUp(villager)) return 0;
  const PlayerSubActionArgument at =
      PlayerSubActionArgument::At(TW3DVector{MapUnitsToWorld(point.x), 0.0f, MapUnitsToWorld(point.z)});
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

// The spell to start charging: of the icons at the temple's sites that
// have worshippers, one neither charging nor charged at all, the more the
// computer player has looked for its miracle (its interest counter) the
// better. A site's own completion tests are the temple's: a site with
// worshippers counts as complete.
float GComputerPlayer::RateChargeUpSpell(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  TempleSystem& temple = CurrentGame().Temple();
  WorshipSpellIcon* best = nullptr;
  float bestValue = 0.0f;
  for (int32_t s = 0; s < kTempleSites; ++s) {
    if (temple.TempleSiteLinkedCount(*player_, s) <= 0) continue;
    const int32_t n = temple.TempleIconCount(*player_, s);
    for (int32_t i = 0; i < n; ++i) {
      WorshipSpellIcon* icon = temple.TempleIcon(*player_, s, i);
      if (icon == nullptr || icon->charging != 0 || temple.IconCharge(icon) > 0.0f) continue;
      const float v = std::fmin(0.01f * static_cast<float>(SpellInterest(temple.IconMainSpell(icon))), 1.0f);
      if (v > bestValue) {
        best = icon;
        bestValue = v;
      }
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue;
}

// A villager to carry to the site: from the linked town most wanting to
// worship, the first of its householders the hand may take and reach that
// stands away from the site's drop point, else the first of its homeless
// the hand may take there.
float GComputerPlayer::RateVillagerForWorshipSite(CPDesireNode& node) {
  auto* site = dynamic_cast<WorshipSite*>(node.GetParentTarget());
  if (Gone(site)) return 0.0f;
  MapCoords drop;
  site->GetAttachmentPoint(kSiteDropPoint, &drop);
  Villager* chosen = nullptr;
  float best = 0.0f;
  for (Town* town : site->towns) {
    if (Gone(town)) continue;
    const float desire = DesireToWorship(*town, *site);
    if (!(desire > best)) continue;
    const std::vector<Villager*> people = town->Villagers();
    auto takeable = [&](Villager* v) {
      return !Gone(v) && v->CanBePickedUp(nullptr) != 0 && MapDistance(v->position, drop) > kAwayFromDropPoint;
    };
    Villager* found = nullptr;
    for (Villager* v : people) {
      if (Gone(v) || Gone(v->GetHome()) || !takeable(v) || v->IsAvailable() == 0) continue;
      if (!(RateHandReach(v->position) > 0.0f)) continue;
      found = v;
      break;
    }
    for (auto it = people.begin(); found == nullptr && it != people.end(); ++it)
      if (!Gone(*it) && Gone((*it)->GetHome()) && takeable(*it)) found = *it;
    if (found == nullptr) continue;
    chosen = found;
    best = desire;
  }
  if (chosen == nullptr) return 0.0f;
  node.target = chosen;
  return best * kCarryToSiteFactor;
}

// The villager carried quickly to the site's drop point and let go there.
// A site without a drop point, or a villager the hand may not take, is no
// failure: nothing is done.
int GComputerPlayer::DoTakeVillagerToWorshipSite(CPDesireNode& node) {
  auto* villager = dynamic_cast<Villager*>(node.GetTarget());
  if (!Require(!Gone(villager), "No Villager")) return 0;
  auto* site = dynamic_cast<WorshipSite*>(node.GetParentTarget());
  if (!Require(!Gone(site), "No Worship Site")) return 0;
  MapCoords drop;
  if (site->GetAttachmentPoint(kSiteDropPoint, &drop) == 0) return 1;
  if (!PickUp(villager)) return 1;
  const PlayerSubActionArgument at =
      PlayerSubActionArgument::At(TW3DVector{MapUnitsToWorld(drop.x), 0.0f, MapUnitsToWorld(drop.z)});
  const PlayerSubActionArgument fast = PlayerSubActionArgument::Number(kCarryToSiteSpeed);
  const PlayerSubActionArgument second = PlayerSubActionArgument::Number(1.0f);
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  Queue(1, MakeArgumentList(&at, &fast));
  Queue(23, MakeArgumentList(&second));
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

// The worst hurt of the site's worshippers (those waiting there aside) is
// healed with the miracle from the icon.
int GComputerPlayer::DoCastHealAtWorshipSite(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No icon")) return 0;
  auto* site = dynamic_cast<WorshipSite*>(node.GetParentTarget());
  if (!Require(!Gone(site), "No Worship Site")) return 0;
  Villager* weakest = nullptr;
  float lowest = 1.0f;
  for (Villager* v : site->worshippers) {
    if (Gone(v) || v->GetAnimState() == kVillagerStateWaitAtWorship) continue;
    if (v->GetLife() < lowest) {
      weakest = v;
      lowest = v->GetLife();
    }
  }
  if (!Require(weakest != nullptr, "No villager to heal")) return 0;
  FetchSpell(icon);
  return CastSpellAtPosition(weakest->position, icon, 0.0f) ? 1 : 0;
}
