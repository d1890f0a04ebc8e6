// The creature's turn, in its fixed order: the synchronisation sum, the
// owner's records and home, the hand interaction or normal life (leash,
// tether, nursery, confinement, only desire, restart, checks, deliberation),
// the alignment, the owner's mind file, favourites and fight power.
#include <cstdint>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturestages.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturevision.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/routeplan.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/creaturepen.h"

namespace {

// The map flag of a creature the hand interacts with.
constexpr uint16_t kCreatureHandInteractFlag = 0x0010;
// The desire a plan holds the creature for release with, and the camera look desire.
constexpr int32_t kDesireNotHeld = 33;
constexpr int32_t kDesireLookAtCamera = 24;
constexpr int32_t kDesireCarried = 23;
// The turns between two writes of the owner's mind file.
constexpr int32_t kMindFileTurns = 600;
constexpr int32_t kNurseryStages = 5;
constexpr float kNurseryRadius = 10.0f;
constexpr int32_t kComputerPlayerKind = 2;

// Stand-in: the turn's mind, physique and check steps that are not built do nothing: the received spells,
// the anchoring of attached things, the attitude smoothing, keeping in the pen,
// following the local creature's size, the leash post, the desire animation, the release and death checks,
// the fire check, pending help, development advice, the physique's display and the favourites. Replaced by: the creature mind (CreatureMental: help), the
// physique's display (CreaturePhysical) and the creature's per-turn checks (CheckRelease, CheckDeath,
// CheckFire, UpdateFavourites).

void NotBuiltStep(Creature* /*creature*/, const char* /*step*/) {}


// Stand-in: no interface holds a creature's leash, no camera presentation asks for the wide-screen look, and
// every land counts as land 1 for the nursery. Replaced by: the leash of the owner's interface, the camera
// controller's look request and the game's land number.
bool LeashHeld(Creature* creature) { return creature->IsOnLeash(); }
bool CameraAsksForLook() { return false; }
// The nursery is a single-player game's: in a networked game no young creature is held by its home, so a
// creature far from its temple's pen is never walked back there. (In a single-player game the owner of a
// human player's creature is the local player: the nursery needs no read of this machine's player, which
// would differ between machines; the game's mode is alike on every machine.)
bool NurseryGame() { return !CurrentGame().World().NetworkGame(); }

// Stand-in: the body's calls the creature's turn needs and the body does not offer yet: it never lies on the
// ground, is never moved while carrying, and keeps no fight power. Replaced by: the creature body's
// IsInPhysicalState36, GetUp, IsMoving and fight power.
bool BodyLiesOnGround(const CreatureBody& /*body*/) { return false; }
void BodyGetUp(CreatureBody* /*body*/) {}
bool BodyIsMoving(const CreatureBody& body) { return body.moveState == kBodyMoving; }
void BodyAddFightPower(CreatureBody* /*body*/, float /*amount*/) {}

bool IsLocalOwner(Creature* creature) { return CurrentGame().Creatures().CreatureIsLocalPlayers(creature); }

}  // namespace

int32_t Creature::Update() {
  // 1. The synchronisation sum: the hand-interaction state and flag, the
  // processing flag and whether the owner looks at the creature (no
  // interface looks at creatures yet), into the turn's creature count.
  CreatureActionState& a = actions;
  const int32_t inHand = (mapFlags & kCreatureHandInteractFlag) != 0 ? 1 : 0;
  const int32_t sum = handInteractState + inHand + a.isProcessing + 0;
  a.sync += sum;
  // The body's share enters the turn's check beside it (its second half not
  // while a hand holds the creature).
  uint32_t bodySum = body.GetSyncValueA();
  if (CurrentGame().World().HolderPlayerOf(this) == nullptr) bodySum += body.GetSyncValueB();
  CountSync(kSyncCreatures, static_cast<uint32_t>(sum) + bodySum);
  // 2. The owner's records and the home point.
  UpdateOwnerRecords();
  // 3. The attitude to the player: its boosts fade, and the hand's activity.
  UpdateReceivedSpells();
  UpdateCastingHands();
  NotBuiltStep(this, "attached things");
  mind.attitude.Update(CurrentGameTurn());
  UpdateHandActivity();
  // 4. A body on the ground gets up unless the creature is dead.
  const int32_t action = CurrentAction();
  if (BodyLiesOnGround(body) && action != kActionDie && action != kActionDeadForever &&
      action != kActionDiePermanently)
    BodyGetUp(&body);
  // 5. The held thing travels with the creature.
  if (physique.held != nullptr) {
    if (GameThingWithPos* held = dynamic_cast<GameThingWithPos*>(physique.held)) held->position = position;
  }
  // 6. The beliefs about removed things dropped, then the other things the
  // sub-actions and the plan keep.
  CreatureForgetRemovedThings(this);
  ForgetRemovedSubActionThings();
  mind.attitudes.ForgetRemoved();
  scriptWords.ForgetRemoved();
  NotBuiltStep(this, "keep in pen");
  if (inHand != 0) {
    // 7. Hand interaction: the creature neither ages nor thinks.
    a.restartPending = 1;
    if (handInteractState == 1) PlayDesireAnimation();
  } else {
    // 8. Normal life.
    FollowLocalCreatureSize();
    ++physique.turnsUpdated;
    FollowLeash();
    CreatureUpdateLeash(*this);
    if (LeashHeld(this)) attentionTimer = 0;
    if (tethered != 0 && tether != nullptr) {
      if (GameThingWithPos* post = dynamic_cast<GameThingWithPos*>(tether)) confinementCentre = post->position;
      const float age = static_cast<float>(static_cast<uint32_t>(physique.age));
      confinementRadius = (age < 150.0f ? age : 150.0f) + 50.0f;
    }
    GPlayer* owner = Owner();
    GameWorld& world = CurrentGame().World();
    if (!LeashHeld(this) && developmentStage < kNurseryStages && owner != nullptr &&
        world.PlayerKind(owner) != kComputerPlayerKind && NurseryGame()) {
      confinementCentre = homePoint;
      confinementRadius = kNurseryRadius;
    }
    UpdateConfinement();
    UpdateOnlyDesire();
    MindBeforeBody();
    RestartAfterHandInteraction();
    if (mind.plan.IsValid() && agenda.count > 0 && agenda.current < agenda.count && agenda.part < 3 &&
        mind.plan.desire != kDesireNotHeld)
      holdSwitch = 1;
    if (owner != nullptr && world.PlayerKind(owner) != kComputerPlayerKind && (mapFlags & kCreatureLockedFlag) == 0)
    {
      CheckRelease();
      CheckDeath();
    }
    CheckFire();
    if ((BoundCreatures() == nullptr || BoundCreatures()->visionSwitch != 0) && mind.vision != 0)
      CreatureUpdateLookPoint(this);
    if (attentionTimer > 0) --attentionTimer;
    const Creatures* creatures = BoundCreatures();
    const bool deliberation = creatures != nullptr && creatures->deliberation;
    // The mind thinks unless the game's mind switch is off, its thinking is
    // off (then nothing runs), its decisions are suspended (by its own
    // switch, or by a partner holding it still for a joint action) or it is
    // locked.
    if (deliberation && a.isProcessing != 0 && (mapFlags & kCreatureLockedFlag) == 0 && a.waiting == 0 &&
        mind.decisionsSuspended == 0 && sub.stayPut == 0) {
      Deliberate();
    } else if (a.isProcessing != 0) {
      if (mind.plan.IsValid() && agenda.current < agenda.count && agenda.part < 3) RunSubAction();
    }
    // The mind's state into the creature log while it is on and the agenda runs.
    if (a.isProcessing != 0) WriteSyncDump();
  }
  // The physique's display: its exhaustion, the body's morph weights and,
  // with the mind's display on, the body's display value and time step.
  const Creatures* switches = BoundCreatures();
  if (switches == nullptr || switches->physiqueDisplay != 0)
    NotBuiltStep(this, mind.physiqueDisplay != 0 ? "physique display and time step" : "physique display");
  UpdateDisplayScale();
  // 10, 11. The deed of the turn joins the alignment's pending change.
  CreatureAddActionChange(*this);
  ShowDebugPage();
  // 12.
  WriteMindFileWhenDue();
  // 13.
  UpdateFavourites();
  // 14. Fight power fills in 600 turns of fighting.
  if (IsFighting() != 0) BodyAddFightPower(&body, 0.0016666f);
  // 15. The owner watches its own creature while it is its player's creature.
  const float watched = Owner() != nullptr && CurrentGame().World().PlayerCreature(Owner()) == this ? 1.0f : 0.0f;
  watchedAverage = watchedAverage * 0.9f + watched * 0.1f;
  // 16. The alignment takes the turn's change.
  alignment.ApplyPending(GetAlignmentChangeRate());
  return 1;
}

void Creature::UpdateOwnerRecords() {
  if (Owner() == nullptr) return;
  CurrentGame().Creatures().RecordCreatureStartSize(*Owner(), body.userSize);
  MapCoords pen;
  if (TempleCreaturePoint(GetCitadel(), &pen)) {
    homePoint = pen;
    homePoint.height = 0.0f;
  }
}

void Creature::UpdateConfinement() {
  if (stopConfinement != 0 || confinementRadius <= 0.0f || leashState == 2 || mind.teleportControl != 0) return;
  if ((mapFlags & kCreatureLockedFlag) != 0 || !confinementCentre.IsOnMap()) return;
  float d = MapDistance(position, confinementCentre);
  if (d <= confinementRadius) return;
  if (returning != 0) {
    float inner = confinementRadius * 0.5f;
    if (inner < 5.0f) inner = 5.0f;
    if (MapDistance(actions.sentBackTo, confinementCentre) <= inner) return;
  }
  // The centre must be land the creature can reach.
  if (RoutePlan::IsReachabilityBuilt() &&
      RoutePlan::Reachability(static_cast<int32_t>(confinementCentre.CellRow()), static_cast<int32_t>(confinementCentre.CellColumn())) !=
          kReachRegion)
    return;
  const float twoR = 2.0f * confinementRadius;
  d = d < 0.0f ? 0.0f : (d > twoR ? twoR : d);
  body.SetRequiredSpeed(d * 0.8f / twoR + CreatureKindValuesOf(Kind()).walkingSpeed);
  body.ForceFinish();
  // Stand-in: going back to the area is a forced walk to the centre (the mind's own way back is not built).
  // Replaced by: the creature mind's Creature::GoBackToArea.
  const CreaturePlan back(kDesireForced, kActionMoveToPos, mind.selfBelief, mind.selfBelief, nullptr, 1.0f);
  StartPlan(back, 0, 1);
  // After the start: its stop clears the flag of the run it ends.
  returning = 1;
  actions.sentBackTo = confinementCentre;
  TW3DVector centre;
  confinementCentre.ToWorld(&centre);
  CreatureAgenda(this).AddFinal(kSubActionMoveToPos, SubArgument::PointAndFloat(centre, 1.0f), kLookAtSubActionPoint);
  if (LeashHeld(this)) leashState = 1;
}

void Creature::UpdateOnlyDesire() {
  if (mind.onlyDesire == kNoDesire) return;
  mind.desires.ClearInhibition(mind.onlyDesire);
  ++mind.onlyDesireTurns;
  if (mind.onlyDesireSeconds < mind.onlyDesireTurns / static_cast<uint32_t>(kCreatureTurnsPerSecond)) {
    mind.desires.ClearDesireChanges();
    mind.onlyDesire = kNoDesire;
  }
}

void Creature::MindBeforeBody() {
  const Creatures* creatures = BoundCreatures();
  // The attitude's clocks (nothing the player does is recorded yet).
  ++mind.attitude.ignoredTurns;
  ++mind.attitude.sinceInteractionTurns;
  if (creatures == nullptr || creatures->updateSwitch != 0) {
    if (creatures != nullptr && creatures->growthSwitch != 0 && developmentStage >= 1) {
      physique.Update(*this, CreaturePhysiqueKindOf(Kind()));
    } else {
      // Without growth the desires to grow stay at nothing.
      for (int32_t d = 0; d < kDesires; ++d)
        if (CreatureInitialDesireInfoTable()[d].own.I32(desirebalance::kGrowth) != 0) mind.desires.value[d] = 0.0f;
    }
    // The time in the stage runs with the creature's life, so a creature
    // the hand holds stays in its stage.
    CreatureAdvanceStageTime(*this);
    mind.exploration.Visit(position);
    CreatureNoticeNearestTownAndCitadel(this);
  }
  if ((creatures == nullptr || creatures->visionSwitch != 0) && mind.vision != 0) CreatureLookAround(this);
}

void Creature::RestartAfterHandInteraction() {
  if (!(mind.plan.IsValid() && agenda.count > 0 && agenda.current < agenda.count && agenda.part < 3 &&
        actions.restartPending != 0))
    return;
  actions.restartPending = 0;
  const CreaturePlan copy = mind.plan;
  SetActivityText("starting again", 1, 1);
  mind.plan = copy;
  CreatureAgenda(this).StartAction(mind.plan.action);
}

void Creature::Deliberate() {
  // The advice waiting and the problems worth explaining (local only: the
  // help state is never saved, hashed or read by the turn).
  creaturehelp::ShowQueuedHelp(*this);
  creaturehelp::CheckProblemsForHelp(*this);
  NotBuiltStep(this, "development advice");
  mind.attitudes.DecayAttitudes();
  mind.desires.Update();
  // Engaged with a creature that walks: the desire to follow it leads.
  if (carriedBy != nullptr && BodyIsMoving(carriedBy->body)) mind.desires.MakeDominant(kDesireCarried, 1.5f);
  if (attentionTimer == 0) DecideNextAction();
  if (CameraAsksForLook() && CurrentAction() != kActionLookAtCameraInWideScreen) {
    StartPlan(CreaturePlan(kDesireLookAtCamera, kActionLookAtCameraInWideScreen, mind.selfBelief, mind.selfBelief,
                           nullptr, 1.0f),
              1, 1);
    actions.obedience = 1;
  }
  if (IsBusy()) {
    CreatureAgenda(this).CountTurn();
    RunSubAction();
  } else {
    mind.plan.priority = 0.0f;
    mind.plan.priorities[CreaturePlan::kPriorities - 1] = 0.0f;
    ++actions.idleTurns;
    dying = 0;
    leashState = 0;
    // The command or pull that led it is done: the leash may pull it again.
    control.leashControl = 0;
    control.directed = 0;
  }
}

void Creature::WriteMindFileWhenDue() {
  if (physique.turnsUpdated == 0 || physique.turnsUpdated % kMindFileTurns != 0 || doNotSave != 0) return;
  // The owner's record on this machine only: nothing of it feeds the game.
  // Stand-in: the owner's active interface is the game's local one and its creature record is never
  // borrowed. Replaced by: the local interface's creature record.
  if (!IsLocalOwner(this)) return;
  CreatureSaveOwnerFilesLater(*this);
  ExportWebPage();
}
