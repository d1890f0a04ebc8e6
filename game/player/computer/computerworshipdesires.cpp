// The desires about the worshippers at the computer player's worship sites:
// the sites that want more worshippers, food for the dancers and rest for
// the tired, who are carried home. Every
// handler reads the world and queues hand actions; none changes the world
// itself but through its hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/kernel/gameunits.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"

namespace {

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
