// The desires about creatures: how much the computer player's own creature
// needs looking after, playing with it (slaps, strokes, food thrown at it,
// a leash to a moving thing, a miracle for a laugh), food given to it, the
// miracles cast on it, and sending it to
// fight a rival's creature with its leash or fighting that creature with
// miracles. Every handler reads the world and queues hand actions.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/temple.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/temple/worshipicon.h"

namespace {

constexpr int32_t kHealSpell = 10;
constexpr int32_t kFoodSpell = 14;
constexpr int32_t kActionHurl = 15;
constexpr int32_t kCareGraceTurns = 450;

// Null and flagged-as-removed count alike, so callers need one test before they use a pointer.
bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// A null thing gives the origin, so callers check the thing first when the place matters.
TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

// A synchronized number in 0..range (thousandths).
float Drawn(float range) { return static_cast<float>(GameRand(1001, __FILE__, __LINE__)) * 0.001f * range; }

// Accepts either a creature or a player, for whom it answers that player's creature. A removed
// creature gives null in both cases, so a non-null result needs no further Gone test.
Creature* CreatureOf(GameThing* thing) {
  if (auto* c = dynamic_cast<Creature*>(thing)) return Gone(c) ? nullptr : c;
  if (auto* p = dynamic_cast<GPlayer*>(thing)) return Gone(p->creature) ? nullptr : p->creature;
  return nullptr;
}

}  // namespace

float GComputerPlayer::CreatureCareNeed() {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  GInterfaceStatus* owner = creature->GetOwnerNetPlayer();
  // Without an owning interface there is no leash turn to count from, and the need is taken as
  // full.
  if (owner == nullptr) return 1.0f;
  const int32_t t = static_cast<int32_t>(DesireTreeTurn()) - owner->Leash().leashedTurn;
  if (t <= kCareGraceTurns || creature->IsFighting() != 0) return 0.0f;
  if (creature->CurrentAction() == kActionHurl) return 0.0f;
  // Above one half counts as full, while lower values pass unchanged: 0.6 becomes 1 and 0.4 stays
  // 0.4. Energy is treated the same way below, and exhaustion starts to lower the need from 0.5
  // up.
  const float life = creature->GetLife() > 0.5f ? 1.0f : creature->GetLife();
  const float x = creature->physique.exhaustion;
  const float factor = x >= 0.5f ? 1.0f - x : 1.0f;
  const float energy = creature->physique.energy > 0.5f ? 1.0f : creature->physique.energy;
  const float need = static_cast<float>(t - kCareGraceTurns) * 0.0022222223f * (life * factor * energy);
  return need < 1.0f ? need : 1.0f;
}

// Rates between 0.2 and 0.5. The number is drawn only once a creature is found, so a missing
// creature does not advance the synchronized sequence; moving the draw above the check would
// change the order of later draws.
float GComputerPlayer::RateThrowFoodAtCreature(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return 0.2f + Drawn(0.3f);
}

// Rates between 0 and 0.1, so a slap never rates above a stroke, which starts at 0.1.
float GComputerPlayer::RateSlapCreature(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return Drawn(0.1f);
}

float GComputerPlayer::RateStrokeCreature(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return 0.1f + Drawn(0.1f);
}

// Applies only while the creature has no owning interface; otherwise the rating is 0 and the
// node's target is left as it was.
float GComputerPlayer::RateLeashToMovingObject(CPDesireNode& node) {
  Creature* creature = GetCreature();
  if (creature == nullptr || creature->GetOwnerNetPlayer() != nullptr) return 0.0f;
  node.target = creature;
  return 0.2f + Drawn(0.3f);
}

// The rival comes from the parent node and may be given as a player or as the creature itself. The
// node's own target becomes the computer player's creature, which is the layout
// DoCreatureAttackCreature reads back.
float GComputerPlayer::RateAttackWithCreature(CPDesireNode& node) {
  Creature* rival = CreatureOf(node.GetParentTarget());
  Creature* own = GetCreature();
  if (rival == nullptr || own == nullptr || rival == own) return 0.0f;
  GInterfaceStatus* status = player_ != nullptr ? player_->GetActiveInterfaceStatus() : nullptr;
  // The creature is already tied to this rival, so there is nothing new to order.
  if (status != nullptr && status->Leash().leashedThing == rival) return 0.0f;
  node.target = own;
  return 1.0f;
}

float GComputerPlayer::RateHealSpell(CPDesireNode& node) { return RateSpellForNode(node, kHealSpell, nullptr); }

// Two actions go out in order with the same creature as argument, and the answer of the last one
// decides the result. DoStrokeCreature differs only in that last action.
int GComputerPlayer::DoSlapCreature(CPDesireNode& node) {
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(creature);
  Queue(3, MakeArgumentList(&which));
  return Queue(13, MakeArgumentList(&which)) ? 1 : 0;
}

int GComputerPlayer::DoStrokeCreature(CPDesireNode& node) {
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(creature);
  Queue(3, MakeArgumentList(&which));
  return Queue(14, MakeArgumentList(&which)) ? 1 : 0;
}

// Both the food and the creature are checked before PickUp, so a missing creature does not leave
// the hand holding food. After that the hand is moved relative to the creature and the throw is
// aimed at it with a little scatter.
int GComputerPlayer::DoThrowFoodAtCreature(CPDesireNode& node) {
  GameThing* food = node.GetChosenTarget();
  if (!Require(food != nullptr, "No object_to_throw")) return 0;
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  if (!PickUp(food)) return 0;
  const TW3DVector h = GetHandPosition();
  const TW3DVector c = WorldOf(creature);
  const float dx = c.x - h.x, dy = c.y - h.y, dz = c.z - h.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  TW3DVector to = h;
  // At zero distance there is no direction to move along and the division would fail, so the hand
  // stays where it is. From 50 units away k is 30 / 50 = 0.6, a move of 30 that leaves 20.
  if (d != 0.0f) {
    // Up to 20 units short of the creature, or back off to 20 away.
    const float k = d >= 20.0f ? (d - 20.0f) / d : -20.0f / d;
    to = TW3DVector{h.x + dx * k, h.y + dy * k, h.z + dz * k};
  }
  const PlayerSubActionArgument move = PlayerSubActionArgument::At(to);
  Queue(1, MakeArgumentList(&move));
  TW3DVector aim = c;
  aim.y = 15.0f * creature->GetScale();
  // Shifts the aim by -2 to 2 units on each axis. x is drawn before z, and both draws are
  // synchronized, so their order must stay.
  aim.x += Drawn(4.0f) - 2.0f;
  aim.z += Drawn(4.0f) - 2.0f;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(aim);
  return Queue(7, MakeArgumentList(&at)) ? 1 : 0;
}

// The object to tie to is the chosen target and the creature is the node's target. Both must exist
// before the first action is queued, so a failed check leaves no half-finished sequence behind.
int GComputerPlayer::DoLeashToObject(CPDesireNode& node) {
  GameThing* object = node.GetChosenTarget();
  if (!Require(object != nullptr, "No object_to_attach")) return 0;
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(object);
  // The place is fixed from where the object stands now, while the two later actions receive the
  // object itself.
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(WorldOf(object));
  Queue(31, MakeArgumentList(&who, &where));
  Queue(2, MakeArgumentList(&what));
  return Queue(12, MakeArgumentList(&who, &what)) ? 1 : 0;
}

// PickUp comes after both checks and before the queued action, which names only the creature
// because the food is expected in the hand by then.
int GComputerPlayer::DoFeedStarvingCreature(CPDesireNode& node) {
  GameThing* food = node.GetChosenTarget();
  if (!Require(food != nullptr, "No object to give")) return 0;
  Creature* creature = CreatureOf(node.GetTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  if (!PickUp(food)) return 0;
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  return Queue(10, MakeArgumentList(&who)) ? 1 : 0;
}

// A miracle of a fixed type on the creature: fetched by its icon, chanted
// for and cast at the creature.
static int CastOnCreature(GComputerPlayer& cp, CPDesireNode& node, int32_t type, const char* noIcon) {
  // The creature is the parent's target because this node's own target is the icon the miracle is
  // fetched from. A node laid out the other way round fails one of the two checks.
  Creature* creature = CreatureOf(node.GetParentTarget());
  if (!cp.Require(creature != nullptr, "No creature")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!cp.Require(icon != nullptr, noIcon)) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  // The order matters: the hand goes to the icon, the spell is prepared there, and only then is it
  // cast on the creature. The last two actions carry the same type and icon, so they refer to one
  // and the same spell.
  cp.Queue(2, MakeArgumentList(&which));
  cp.Queue(32, MakeArgumentList(&spell, &which));
  return cp.Queue(15, MakeArgumentList(&who, &spell, &which)) ? 1 : 0;
}

int GComputerPlayer::DoCastFoodOnCreature(CPDesireNode& node) {
  return CastOnCreature(*this, node, kFoodSpell, "No spell icon");
}

int GComputerPlayer::DoHealCreature(CPDesireNode& node) { return CastOnCreature(*this, node, kHealSpell, "No icon"); }

// Sends the creature by setting its leash and then tying that leash to the rival.
int GComputerPlayer::DoCreatureAttackCreature(CPDesireNode& node) {
  Creature* rival = CreatureOf(node.GetParentTarget());
  if (!Require(rival != nullptr, "No other creature")) return 0;
  Creature* creature = CreatureOf(node.GetTarget());
  // Both lookups can go through a player to that player's creature, so the two may turn out to be
  // the same one; a creature is not sent against itself.
  if (!Require(creature != nullptr && creature != rival, "No creature")) return 0;
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(creature);
  // LeadCreatureToTown passes the same value to action 11 as kLeashDestroy.
  const PlayerSubActionArgument kind = PlayerSubActionArgument::Whole(1);
  const PlayerSubActionArgument other = PlayerSubActionArgument::Of(rival);
  Queue(11, MakeArgumentList(&who, &kind));
  return Queue(12, MakeArgumentList(&who, &other)) ? 1 : 0;
}

// Casts the icon's main spell at the rival several times. Unlike CastOnCreature, the type is asked
// of the temple instead of being fixed by the caller.
int GComputerPlayer::DoAttackCreatureWithSpells(CPDesireNode& node) {
  Creature* rival = CreatureOf(node.GetParentTarget());
  if (!Require(rival != nullptr, "No other creature")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No spell icon man")) return 0;
  const int32_t type = CurrentGame().Temple().IconMainSpell(icon);
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument who = PlayerSubActionArgument::Of(rival);
  // GameRand(2) gives 0 or 1, so there are 2 or 3 casts. The count is drawn once before the loop,
  // which keeps the handler to a single synchronized draw.
  const int32_t casts = 2 + static_cast<int32_t>(GameRand(2, __FILE__, __LINE__));
  // Each cast needs its own preparation, so the whole group of three actions is repeated: 6 or 9
  // actions in all.
  for (int32_t i = 0; i < casts; ++i) {
    Queue(5, MakeArgumentList(&who));
    Queue(32, MakeArgumentList(&spell, &which));
    Queue(15, MakeArgumentList(&who, &spell, &which));
  }
  return 1;
}

// The food a child chose, handed to the creature: dropped on it.
int GComputerPlayer::DoGiveFoodToCreature(CPDesireNode& node) {
  // Any thing with a position is accepted here, not just a Creature, since the food is only
  // dropped on it.
  auto* creature = dynamic_cast<GameThingWithPos*>(node.GetTarget());
  if (!Require(!Gone(creature), "No creature")) return 0;
  auto* food = dynamic_cast<GameThingWithPos*>(node.GetChosenTarget());
  // With no child's choice the chosen target is the creature itself.
  if (!Require(!Gone(food) && food != creature, "No object to give")) return 0;
  if (!PickUp(food)) return 0;
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(creature);
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

// A creature no miracle acts on is worth a small laugh.
float GComputerPlayer::RateSpellForALaugh(CPDesireNode& node) {
  // The target is set before the test, so the node names the creature even when the rating is 0.
  Creature* creature = GetCreature();
  if (creature == nullptr) return 0.0f;
  node.target = creature;
  return creature->receivedSpells.IsAffectedByAny() ? 0.0f : 0.035937004f;
}

// One of the first five creature miracles cast on it from the icon, then
// the hand waits for it to wear off.
int GComputerPlayer::DoSpellForALaugh(CPDesireNode& node) {
  // Same layout as CastOnCreature: the creature comes from the parent and the icon from this node.
  Creature* creature = CreatureOf(node.GetParentTarget());
  if (!Require(creature != nullptr, "No creature")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No spell icon")) return 0;
  // Tested again because a miracle may have reached the creature since the rating. It comes before
  // the draw, so giving up here uses no synchronized number.
  if (creature->receivedSpells.IsAffectedByAny()) return 0;
  // GameRand(5) gives 0 to 4, so the last possible type is kFirstCreatureSpellType + 4.
  const int32_t type = kFirstCreatureSpellType + static_cast<int32_t>(GameRand(5, __FILE__, __LINE__));
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(creature);
  Queue(2, MakeArgumentList(&which));
  Queue(32, MakeArgumentList(&spell, &which));
  Queue(15, MakeArgumentList(&on, &spell, &which));
  return Queue(28, MakeArgumentList(&on)) ? 1 : 0;
}
