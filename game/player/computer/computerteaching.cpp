// The computer player teaching its creature and reading the creature's own
// needs: which ordinary action or miracle the creature's mind has left to
// learn, the lesson itself (the creature's known list learns it, then the
// hand shows it), the needs the creature feels (food, drink and sleep from
// its mind; going home, warmth and coolness from where it stands and the
// temperature it feels), sending it home or to sleep there, how much more
// of a kind of magic the creature should see, and its emergencies (badly
// hurt, starving). Every action queues hand actions; the lesson's learning
// is the mind's own.
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creaturedesires.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/mapsearch.h"
#include "game/world/temple/worshipicon.h"

namespace {

// The mind's desires the needs read.
constexpr int32_t kDesireFood = 4;
constexpr int32_t kDesireSleep = 8;
constexpr int32_t kDesireDrink = 14;
// The known lists: ordinary actions, miracles.
constexpr int32_t kLessonAction = 0;
constexpr int32_t kLessonMagic = 1;
// The only ordinary action with a lesson, the thing it is shown at and how
// near the creature that must stand (world units).
constexpr int32_t kTaughtAction = 2;
constexpr int32_t kTotemType = 31;
constexpr float kTotemReach = 250.0f;
// The creature action a lesson of the totem forces (the creature looks up
// at the hand with kActionLookAtCamera).
constexpr int32_t kActionExamineByLooking = 20;
// The magic classes a lesson of magic picks from (0: any class).
constexpr int32_t kCompassionate = 1;
constexpr int32_t kAggressive = 2;
constexpr int32_t kAnyClass = 0;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

Creature* CreatureOf(GameThing* thing) {
  auto* c = dynamic_cast<Creature*>(thing);
  return Gone(c) ? nullptr : c;
}

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

float DesireValue(const Creature& creature, int32_t desire) { return creature.mind.desires.value[desire]; }

// A creature with this little life left is in danger.
constexpr float kDamagedLife = 0.2f;
// The energy below which a creature's body wastes away (its physique's
// starvation level, the same for every kind).
constexpr float kStarvingEnergy = 0.5f;

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The creature actions that send it home, or to the sea to drink.
constexpr int32_t kActionSleepAtHome = 17;
constexpr int32_t kActionGoHome = 162;
constexpr int32_t kActionDrinkFromTheSea = 55;

// The creature's wish to go home: how far it stands from its home against
// the distance its age lets it roam (1 when its age lets it roam nowhere).
float HomeWish(const Creature& c) {
  int32_t stage = c.developmentStage;
  if (stage < 0) stage = 0;
  if (stage >= kCreatureDevelopmentPhaseCount) stage = kCreatureDevelopmentPhaseCount - 1;
  const float roam = CreatureDevelopmentPhaseTable()[stage].own.F32(desirebalance::kStageRoamDistance);
  if (!(roam > 0.0f)) return 1.0f;
  return Clamp01(MapDistance(c.position, c.homePoint) / roam);
}

// The creature's wish for warmth and for coolness: the temperature it feels
// (-1 cold .. 1 hot, from the climate where it stands against the
// temperature its kind prefers).
float WarmthWish(const Creature& c) { return Clamp01(-c.physique.temperature); }
float CoolnessWish(const Creature& c) { return Clamp01(c.physique.temperature); }

}  // namespace

bool GComputerPlayer::Teach(Creature* creature, WorshipSpellIcon* icon, int32_t kind, int32_t number) {
  if (!Require(creature != nullptr, "No creature")) return false;
  if (!Require(kind == kLessonAction || kind == kLessonMagic, "Invalid learning type")) return false;
  creature->mind.learning.LearnKnown(*creature, kind, number, true);
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  if (kind == kLessonAction) {
    if (!Require(number >= 0 && number < CreatureActionsKnownAbout::kSkills, "invalid index")) return false;
    if (!Require(number == kTaughtAction, "trying to teach something invalid")) return false;
    Object* totem = FindNearestObjectOfType(creature->position, kTotemType, kTotemReach);
    if (totem == nullptr) return false;
    const PlayerSubActionArgument look = PlayerSubActionArgument::Whole(kActionExamineByLooking);
    const PlayerSubActionArgument what = PlayerSubActionArgument::Of(totem);
    const PlayerSubActionArgument height = PlayerSubActionArgument::Number(1.0f);
    Queue(25, MakeArgumentList(&who, &look, &what));
    return Queue(20, MakeArgumentList(&what, &height));
  }
  // A miracle is shown by casting it at the creature: without an icon there
  // is nothing to cast it from.
  if (!Require(icon != nullptr && !Gone(icon), "No icon")) return false;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument look = PlayerSubActionArgument::Whole(kActionLookAtCamera);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(number);
  Queue(2, MakeArgumentList(&which));
  Queue(25, MakeArgumentList(&who, &look, &who));
  Queue(2, MakeArgumentList(&who));
  Queue(32, MakeArgumentList(&spell, &which));
  return Queue(15, MakeArgumentList(&who, &spell, &which));
}

float GComputerPlayer::RateTeachNormalAction(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  int32_t kind = 0, action = 0;
  if (!creature->mind.learning.FindUnknownSkill(&kind, &action)) return 0.0f;
  node.target = creature;
  return 0.3f;
}

int GComputerPlayer::DoTeachNormalAction(CPDesireNode& node) {
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  int32_t kind = 0, action = 0;
  if (!creature->mind.learning.FindUnknownSkill(&kind, &action)) return 0;
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(WorldOf(creature));
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument look = PlayerSubActionArgument::Whole(kActionLookAtCamera);
  Queue(1, MakeArgumentList(&where));
  Queue(25, MakeArgumentList(&who, &look, &who));
  return Teach(creature, nullptr, kind, action) ? 1 : 0;
}

// A lesson of magic of one class: the creature under the parent node, the
// icon this node rated; the class's teaching counter starts again.
static int TeachMagic(GComputerPlayer& cp, CPDesireNode& node, int32_t magicClass, uint32_t* counter,
                      const char* noIcon, bool goOnWithoutIcon) {
  Creature* creature = CreatureOf(node.GetParentTarget());
  if (!cp.Require(creature != nullptr, "No creature")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  int32_t kind = 0, type = 0;
  if (!creature->mind.learning.FindUnknownMagic(magicClass, &kind, &type)) return 0;
  if (!cp.Require(icon != nullptr, noIcon) && !goOnWithoutIcon) return 0;
  *counter = 0;
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(WorldOf(creature));
  cp.Queue(1, MakeArgumentList(&where));
  return cp.Teach(creature, icon, kind, type) ? 1 : 0;
}

int GComputerPlayer::DoTeachAggressiveMagic(CPDesireNode& node) {
  return TeachMagic(*this, node, kAggressive, &teachAggressive_, "No icon", false);
}

int GComputerPlayer::DoTeachCompassionateMagic(CPDesireNode& node) {
  return TeachMagic(*this, node, kCompassionate, &teachCompassionate_, "No icon man", true);
}

int GComputerPlayer::DoTeachImpressiveMagic(CPDesireNode& node) {
  return TeachMagic(*this, node, kAnyClass, &teachImpressive_, "No icon", false);
}

// ---- the needs the creature's mind feels ----

float GComputerPlayer::RateCreatureFoodNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return DesireValue(*creature, kDesireFood);
}

// ---- the creature's emergencies ----

// Badly hurt: the less life the creature has left below a fifth, the more
// it needs healing (its children cast the heal).
float GComputerPlayer::RateDamagedEmergency(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr || creature->GetLife() > kDamagedLife) return 0.0f;
  node.target = creature;
  return 1.0f - creature->GetLife();
}

// Starving: its energy at the level where its body starts to waste away,
// so it is fed as much as it wants (its children fetch that much food,
// the node's amount).
float GComputerPlayer::RateStarvingEmergency(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr || creature->physique.energy > kStarvingEnergy) return 0.0f;
  node.target = creature;
  const float v = std::fmin(DesireValue(*creature, kDesireFood), 1.0f);
  node.argument = PlayerSubActionArgument::Whole(static_cast<int32_t>(v * 1000.0f));
  return v;
}

float GComputerPlayer::RateCreatureDrinkNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return DesireValue(*creature, kDesireDrink);
}

float GComputerPlayer::RateCreatureSleepNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return DesireValue(*creature, kDesireSleep);
}

float GComputerPlayer::RateCreatureHomeNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return HomeWish(*creature);
}

float GComputerPlayer::RateCreatureWarmthNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return 0.5f * WarmthWish(*creature);
}

float GComputerPlayer::RateCreatureCoolnessNeed(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return 0.1f * CoolnessWish(*creature);
}

// The creature walks to a place at journey speed, the hand over it, and
// does the action there (going home, sleeping at home, drinking).
static int SendCreatureTo(GComputerPlayer& cp, Creature& creature, const MapCoords& place, int32_t action) {
  TW3DVector there{};
  place.ToWorld(&there);
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(&creature);
  const PlayerSubActionArgument to = PlayerSubActionArgument::At(there);
  const PlayerSubActionArgument over = PlayerSubActionArgument::At(WorldOf(&creature));
  const PlayerSubActionArgument what = PlayerSubActionArgument::Whole(action);
  cp.Queue(31, MakeArgumentList(&who, &to));
  cp.Queue(1, MakeArgumentList(&over));
  return cp.Queue(25, MakeArgumentList(&who, &what, &who)) ? 1 : 0;
}

static int SendCreatureHome(GComputerPlayer& cp, CPDesireNode& node, int32_t action) {
  Creature* creature = CreatureOf(node.GetTarget());
  if (!cp.Require(creature != nullptr, "No creature")) return 0;
  return SendCreatureTo(cp, *creature, creature->homePoint, action);
}

int GComputerPlayer::DoSendCreatureHome(CPDesireNode& node) { return SendCreatureHome(*this, node, kActionGoHome); }

int GComputerPlayer::DoMakeCreatureSleep(CPDesireNode& node) {
  return SendCreatureHome(*this, node, kActionSleepAtHome);
}

// To the nearest coast its exploration map knows, to drink from the sea.
int GComputerPlayer::DoMakeCreatureDrink(CPDesireNode& node) {
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  MapCoords coast;
  if (!Require(CreatureFindNearestExploredCell(*creature, kExploreCoast, creature->position, &coast),
               "No place to drink"))
    return 0;
  return SendCreatureTo(*this, *creature, coast, kActionDrinkFromTheSea);
}

float GComputerPlayer::CreatureMagicNeed(int32_t type) {
  Creature* creature = GetCreature();
  if (creature == nullptr || type < 0 || type >= CreatureActionsKnownAbout::kMagicTypes) return 0.0f;
  const float v = creature->GetMagicTypeValue(type);
  const auto n = static_cast<float>(creature->mind.learning.magicPractices[type]);
  const float seen = v > 0.0f ? (n / v < 1.0f ? n / v : 1.0f) : 1.0f;
  return CreatureCareNeed() * (1.0f - seen);
}

float GComputerPlayer::RateCreatureCare(CPDesireNode& /*node*/) {
  Creature* creature = GetCreature();
  if (creature == nullptr || creature->body.IsInPhysicalAction()) return 0.0f;
  return CreatureCareNeed();
}
