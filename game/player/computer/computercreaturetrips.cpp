// The computer player's creature sent on trips: led on its leash to help,
// impress, defend or destroy a town, or to help build at a site, and the
// teaching counters that its trips raise. Every handler reads the world and
// queues hand actions; none changes the world itself but through its hand.
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/fixed.h"

namespace {

// Leash modes that LeadCreatureToTown hands to action 11 before the leash is tied to its goal.
constexpr int32_t kLeashHelp = 3;
constexpr int32_t kLeashImpress = 2;
constexpr int32_t kLeashDestroy = 1;
constexpr int32_t kActionHelpBuildHouse = 34;
constexpr float kForcedDesireStrength = 120.0f;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

// What the creature's leash is tied to (null when nothing is).
GameThing* LeashedThing(Creature& creature) {
  // The leash is kept by the owning interface, so a creature without one has nothing to look up.
  // The pointer is handed out only after LeashedThingLive agrees.
  GInterfaceStatus* owner = creature.GetOwnerNetPlayer();
  if (owner == nullptr || !owner->Leash().LeashedThingLive()) return nullptr;
  return owner->Leash().leashedThing;
}

// Both the thing and its town are checked, so a non-null answer is a town that has not been
// removed.
Town* TownOf(GameThing* thing) {
  if (Gone(thing)) return nullptr;
  Town* town = thing->GetTown();
  return Gone(town) ? nullptr : town;
}

// Where a trip to a town goes: its centre, else its first building.
MultiMapFixed* TripGoal(Town& town) {
  // Buildings are tried in list order and removed ones skipped. A town with neither centre nor
  // building gives null, which LeadCreatureToTown reports as a failure.
  if (!Gone(town.centre)) return town.centre;
  for (MultiMapFixed* b : town.buildings)
    if (!Gone(b)) return b;
  return nullptr;
}

// True while some ordinary skill is still unknown. Once all are known, helping trips no longer
// raise teachCompassionate_.
bool LearnsOrdinaryActions(Creature& creature) {
  return creature.mind.learning.known.Count(0) < CreatureActionsKnownAbout::kSkills;
}

// The same test for magic; it gates teachAggressive_ in DoCreatureDestroyTown.
bool LearnsMagic(Creature& creature) {
  return creature.mind.learning.known.Count(1) < CreatureActionsKnownAbout::kMagicTypes;
}

}  // namespace

float GComputerPlayer::RateCreatureTrip(GameThing* building, bool sameTown) {
  Creature* creature = GetCreature();
  auto* goal = dynamic_cast<GameThingWithPos*>(building);
  if (creature == nullptr || goal == nullptr) return 0.0f;
  GameThing* leashed = LeashedThing(*creature);
  if (leashed != nullptr && leashed == building) return 0.0f;
  // The null test is needed because two things without a town would otherwise compare as belonging
  // to the same one.
  if (sameTown && leashed != nullptr && TownOf(leashed) != nullptr && TownOf(leashed) == TownOf(building)) return 0.0f;
  // A larger creature counts as reaching farther: a radius of 5 gives 12 * 5 + 1000 = 1060.
  const float reach = 12.0f * creature->GetRadius() + 1000.0f;
  return CreatureCareNeed() * (1.0f - creature->physique.exhaustion) *
         ResponseCurveFalloff(MapDistance(creature->position, goal->position), reach);
}

// Rates the trip to the town's centre, so a town without one rates 0 here even though TripGoal
// could fall back to a building. The node's target is set only after the leash test, so a creature
// already tied in this town leaves it untouched.
float GComputerPlayer::RateCreatureHelpTown(CPDesireNode& node) {
  Town* town = TownOf(node.GetParentTarget());
  Creature* creature = GetCreature();
  if (town == nullptr || Gone(town->centre) || creature == nullptr) return 0.0f;
  GameThing* leashed = LeashedThing(*creature);
  if (leashed != nullptr && TownOf(leashed) == town) return 0.0f;
  node.target = creature;
  return RateCreatureTrip(town->centre, true);
}

// Measures the distance to the threatened object itself, not to its town. The reach is much
// shorter than for other trips: a radius of 5 gives 210 against 1060 in RateCreatureTrip.
float GComputerPlayer::RateCreatureDefend(CPDesireNode& node) {
  auto* object = dynamic_cast<GameThingWithPos*>(node.GetParentTarget());
  Creature* creature = GetCreature();
  if (Gone(object) || creature == nullptr) return 0.0f;
  node.target = creature;
  const float reach = 2.0f * creature->GetRadius() + 200.0f;
  return CreatureCareNeed() * ResponseCurveFalloff(MapDistance(creature->position, object->position), reach);
}

// Shared by the town trips. All checks come before the first Queue, then the leash mode is set and
// the leash tied to the goal, in that order. With help set, the creature is first directed to the
// goal's place and the teaching counter may rise.
int GComputerPlayer::LeadCreatureToTown(CPDesireNode& node, Town* town, int32_t mode, bool help) {
  if (!Require(town != nullptr, "no relevant town")) return 0;
  Creature* creature = dynamic_cast<Creature*>(node.GetTarget());
  // A node target that is not a creature, or is a removed one, falls back to the player's own; the
  // check below catches the case of neither.
  if (Gone(creature)) creature = GetCreature();
  if (!Require(creature != nullptr, "No creature")) return 0;
  MultiMapFixed* goal = TripGoal(*town);
  if (!Require(goal != nullptr, "no relevant object")) return 0;
  if (help && LearnsOrdinaryActions(*creature)) ++teachCompassionate_;
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(WorldOf(goal));
  const PlayerSubActionArgument leash = PlayerSubActionArgument::Whole(mode);
  const PlayerSubActionArgument to = PlayerSubActionArgument::Of(goal);
  if (help) Queue(31, MakeArgumentList(&who, &where));
  Queue(11, MakeArgumentList(&who, &leash));
  return Queue(12, MakeArgumentList(&who, &to)) ? 1 : 0;
}

int GComputerPlayer::DoCreatureHelpTown(CPDesireNode& node) {
  return LeadCreatureToTown(node, TownOf(node.GetParentTarget()), kLeashHelp, true);
}

// Queues the same trip as DoCreatureHelpTown, including the rise of the compassionate counter.
int GComputerPlayer::DoCreatureDefendTown(CPDesireNode& node) {
  return LeadCreatureToTown(node, TownOf(node.GetParentTarget()), kLeashHelp, true);
}

// Leads the creature there first, then forces a desire on it. If the trip cannot be queued, no
// desire is forced.
int GComputerPlayer::DoCreatureImpressTown(CPDesireNode& node) {
  Town* town = TownOf(node.GetParentTarget());
  if (!Require(town != nullptr, "no relevant object")) return 0;
  if (LeadCreatureToTown(node, town, kLeashImpress, false) == 0) return 0;
  Creature* creature = dynamic_cast<Creature*>(node.GetTarget());
  // Finds the creature by the same steps as LeadCreatureToTown, so the desire goes to the creature
  // that was led. The trip's success means one was found.
  if (Gone(creature)) creature = GetCreature();
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument desire = PlayerSubActionArgument::Whole(0);
  const PlayerSubActionArgument strength = PlayerSubActionArgument::Number(kForcedDesireStrength);
  return Queue(26, MakeArgumentList(&who, &desire, &strength)) ? 1 : 0;
}

int GComputerPlayer::DoCreatureDestroyTown(CPDesireNode& node) {
  Town* town = TownOf(node.GetParentTarget());
  if (!Require(town != nullptr, "no relevant object")) return 0;
  Creature* creature = dynamic_cast<Creature*>(node.GetTarget());
  if (Gone(creature)) creature = GetCreature();
  // A null creature is passed over here and left for LeadCreatureToTown to reject.
  if (creature != nullptr && LearnsMagic(*creature)) ++teachAggressive_;
  return LeadCreatureToTown(node, town, kLeashDestroy, false);
}

// Sends the creature to the site, gives it the building action there, waits briefly and then
// forces a desire to back the action up. The leash is not tied to the building, unlike in the town
// trips.
int GComputerPlayer::DoCreatureHelpBuild(CPDesireNode& node) {
  auto* site = dynamic_cast<BuildingSite*>(node.GetParentTarget());
  if (!Require(!Gone(site), "no relevant Building Site")) return 0;
  // A site can be present while its building is not, and every action below needs the building.
  MultiMapFixed* building = site->GetBuilding();
  if (!Require(!Gone(building), "No building at site")) return 0;
  Creature* creature = dynamic_cast<Creature*>(node.GetTarget());
  if (Gone(creature)) creature = GetCreature();
  if (!Require(creature != nullptr, "No creature")) return 0;
  if (LearnsOrdinaryActions(*creature)) ++teachCompassionate_;
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(WorldOf(building));
  const PlayerSubActionArgument action = PlayerSubActionArgument::Whole(kActionHelpBuildHouse);
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(building);
  const PlayerSubActionArgument pause = PlayerSubActionArgument::Number(0.5f);
  const PlayerSubActionArgument desire = PlayerSubActionArgument::Whole(1);
  const PlayerSubActionArgument strength = PlayerSubActionArgument::Number(kForcedDesireStrength);
  Queue(31, MakeArgumentList(&who, &where));
  Queue(25, MakeArgumentList(&who, &action, &what));
  Queue(23, MakeArgumentList(&pause));
  return Queue(26, MakeArgumentList(&who, &desire, &strength)) ? 1 : 0;
}

// ---- the teaching counters the trips raise ----

float GComputerPlayer::RateTeachAggressiveMagic(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  // Each counted trip adds 0.7, up to 1: one gives 0.7, two give 1.4 and are cut to 1.
  return std::fmin(0.7f * static_cast<float>(teachAggressive_), 1.0f);
}

// Uses the counter raised by helping towns and by DoCreatureHelpBuild.
float GComputerPlayer::RateTeachCompassionateMagic(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return std::fmin(0.7f * static_cast<float>(teachCompassionate_), 1.0f);
}

// With its counter at 0 this rates 0, yet the node still names the creature.
float GComputerPlayer::RateTeachImpressiveMagic(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return std::fmin(0.7f * static_cast<float>(teachImpressive_), 1.0f);
}
