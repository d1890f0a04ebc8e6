// The villager state table and the machine that runs it: the three state
// bytes, asking for, accepting, entering and leaving states, transition
// animations, the per-turn order, the states' saved data and the town's
// activity totals.
#include "game/world/people/villagerstates.h"

#include <initializer_list>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villageranim.h"
#include "game/world/things/displayobject.h"

namespace {

using V = Villager;

// One entry of a state list, both ends included. The one-number constructor is implicit so that a
// list can mix single states and ranges: {116, {125, 128}, 169} names 116, 125, 126, 127, 128 and
// 169. The braces matter: {7, 30} is two separate states, while {{135, 139}} is all five from 135
// to 139.
struct Span {
  int32_t first;
  int32_t last;
  Span(int32_t one) : first(one), last(one) {}  // NOLINT(google-explicit-constructor)
  Span(int32_t a, int32_t b) : first(a), last(b) {}
};

// The code side of the states: one row of method pointers per state number, filled once in the
// constructor and read through VillagerStateRowOf and Row. The balance figures of the same states
// lie in a second table with the same index, reached through StateInfo.
class Table {
 public:
  Table() {
    for (VillagerStateRow& r : rows) {
      r.update = &V::NotBuiltUpdate;
      r.standIn = true;
    }
    Fill();
  }
  VillagerStateRow rows[kVillagerStateCount];

 private:
  // Applies one setter to each listed row, in the order of the calls, so a later call for the same
  // state and column replaces the earlier one. The numbers index rows directly with no range
  // check; a span must stay below kVillagerStateCount.
  template <class F>
  void For(std::initializer_list<Span> spans, F set) {
    for (const Span& s : spans)
      for (int32_t i = s.first; i <= s.last; ++i) set(rows[i]);
  }
  void Update(std::initializer_list<Span> spans, int32_t (V::*f)()) {
    For(spans, [f](VillagerStateRow& r) {
      r.update = f;
      r.standIn = false;
    });
  }
  void CanEnter(std::initializer_list<Span> spans, int32_t (V::*f)(int32_t, int32_t)) {
    For(spans, [f](VillagerStateRow& r) { r.canEnter = f; });
  }
  void Accepts(std::initializer_list<Span> spans, int32_t (V::*f)(int32_t)) {
    For(spans, [f](VillagerStateRow& r) { r.accepts = f; });
  }
  void Data(std::initializer_list<Span> spans, int (V::*f)(GameArchive&)) {
    For(spans, [f](VillagerStateRow& r) { r.data = f; });
  }
  void TownCheck(std::initializer_list<Span> spans, bool (V::*f)()) {
    For(spans, [f](VillagerStateRow& r) { r.townCheck = f; });
  }
  void Animation(std::initializer_list<Span> spans, int32_t (V::*f)()) {
    For(spans, [f](VillagerStateRow& r) { r.animation = f; });
  }
  void Transition(std::initializer_list<Span> spans, int32_t (V::*f)(int32_t, int32_t)) {
    For(spans, [f](VillagerStateRow& r) { r.transition = f; });
  }
  void PreUpdate(std::initializer_list<Span> spans, void (V::*f)()) {
    For(spans, [f](VillagerStateRow& r) { r.preUpdate = f; });
  }

  void Fill();
};

// Every cell the program fills; a row not named in a column keeps that
// column empty. Updates of the parts not built stay the stand-in.
void Table::Fill() {
  Update({0}, &V::UpdateNone);
  Update({1}, &V::UpdateWalk);
  Update({2}, &V::UpdateFollowRoute);
  Update({3}, &V::UpdateWalkOnObject);
  Update({4}, &V::UpdateScriptWait);
  Update({198}, &V::UpdateScriptStand);
  Update({199}, &V::UpdateScriptWander);
  Update({200}, &V::UpdateScriptPlayAnimation);
  Update({5}, &V::UpdateScriptGroup);
  Update({6, 7, 9, 12, 30}, &V::UpdateReactionLook);
  Update({8}, &V::UpdateReactionFollow);
  Update({10}, &V::UpdateInFlight);
  Update({11}, &V::UpdateBecomeDisciple);
  Update({13}, &V::StartDying);
  Update({14}, &V::FallDead);
  Update({15}, &V::BecomeBody);
  Update({16}, &V::Drown);
  Update({17}, &V::UpdateCaught);
  Update({18}, &V::Expire);
  Update({19}, &V::UpdateGoToFood);
  // A pointer to a Living method fits the Villager column because Villager derives from Living;
  // the call still runs on the villager itself.
  Update({20}, &Living::UpdateTakeFood);
  Update({21}, &V::UpdateGoToWood);
  Update({22}, &Living::UpdateTakeWood);
  Update({23}, &V::UpdateFinishAnimation);
  Update({24}, &V::HeldInHand);
  Update({25}, &V::UpdateApproach);
  Update({27}, &V::UpdateFollowFlock);
  Update({28}, &V::UpdateFollowPath);
  Update({29}, &V::UpdateWander);
  Update({31}, &V::GoToDeliver);
  Update({32}, &V::Deliver);
  Update({33}, &V::GoToCollectFood);
  Update({34}, &V::CollectFood);
  Update({35}, &V::StoreFoodAtHome);
  Update({42}, &V::StartSupplyWorship);
  Update({43}, &V::FetchWorshipFood);
  Update({44}, &V::CarryWorshipFood);
  Update({45}, &V::ReachWorshipFood);
  Update({46}, &V::DeliverWorshipFood);
  Update({57}, &V::UpdateWait);
  Update({58}, &V::GoToWorship);
  Update({59}, &V::ArriveAtWorship);
  Update({60}, &V::Worship);
  Update({61}, &V::EnterWorshipSite);
  Update({62, 63}, &V::WorshipBreak);
  Update({64}, &V::RejoinWorship);
  Update({65}, &V::AfterWorshipMeal);
  Update({213}, &V::WaitAtWorship);
  Update({241}, &V::EatAtWorship);
  Update({117}, &V::MealFromHands);
  Update({118}, &V::MealAtHome);
  Update({145}, &V::Hold);
  Update({210}, &V::DeliverToWorkshop);
  Update({211}, &V::FetchWoodForWorkshop);
  Update({212}, &V::AfterPoisonedMeal);
  Update({85}, &V::NewbornWait);
  Update({86, 87, 165}, &V::Hold);
  Update({88}, &V::StartPause);
  Update({89}, &V::PauseThenRest);
  Update({130}, &V::LookForTown);
  Update({{163, 164}}, &V::Decide);
  Update({153, 193}, &V::UpdateGroupMove);
  Update({154}, &V::UpdateGroupGather);
  Update({166}, &V::UpdateKeepDistance);
  Update({204}, &V::UpdateFollowCreature);
  Update({221}, &V::WaitForWork);
  Update({233}, &V::FaceTarget);
  Update({239}, &V::Limp);
  Update({240}, &V::LookAtPoint);
  Update({242}, &V::GoToAlarm);
  Update({243}, &V::AtAlarm);
  Update({244}, &V::LoopAnimation);
  Update({245}, &V::StrollNearHome);
  Update({246}, &V::Stroll);
  Update({252}, &V::StrollInTown);
  // The jobs: farmers, fishermen, woodcutters, shepherds.
  Update({67}, &V::FarmerGoToSpot);
  Update({68}, &V::FarmerSow);
  Update({69}, &V::FarmerHarvest);
  Update({55}, &V::GoToWater);
  Update({56}, &V::Fish);
  Update({47}, &V::WalkToTree);
  Update({48}, &V::FindWoodWork);
  Update({49}, &V::AtTree);
  Update({50}, &V::FellTree);
  Update({51}, &V::IdleAtOnce);
  Update({52}, &V::DoneFelling);
  Update({53}, &V::TakeWoodFromAbode);
  Update({54, 187, 189, 93, 98}, &V::NothingToDo);
  Update({186, 188}, &V::LookForTree);
  // The builders.
  Update({39}, &V::BuilderAtWoodSource);
  Update({40}, &V::BuilderAtSpot);
  Update({41}, &V::Build);
  Update({182}, &V::NothingToDo);
  Update({183}, &V::BuilderResume);
  Update({184, 185}, &V::BuilderReturn);
  Update({232}, &V::BuilderSteppedBack);
  // Work at a given target.
  Update({229}, &V::FindHomeNearby);
  Update({170, 176, 178, 180}, &V::NoWork);
  Update({177, 181}, &V::NothingToDo);
  Update({171}, &V::TargetBuilding);
  Update({172}, &V::TargetAbode);
  Update({173}, &V::TargetField);
  Update({174}, &V::TargetFishFarm);
  Update({175}, &V::TargetTree);
  Update({179}, &V::TargetVillager);
  Update({91}, &V::TakeFlock);
  Update({92}, &V::LeadFlockToPasture);
  Update({94}, &V::BringFlockHome);
  Update({95}, &V::WatchFlock);
  Update({96}, &V::ShepherdWait);
  Update({97}, &V::SlaughterAnimal);
  Update({99}, &V::GoToFlock);
  Update({190}, &V::ChooseAnimal);
  Update({191}, &V::JoinFlock);
  Update({192}, &V::EndShepherding);
  Update({228}, &V::DriveAnimal);
  // The firemen.
  Update({216}, &V::Douse);
  Update({217, 218}, &V::IdleAtOnce);
  Update({219}, &V::FleeFireStep);
  Update({220}, &V::WalkRoundFire);
  // The football players.
  Update({70, 76, 77}, &V::NothingToDo);
  Update({71}, &V::FootballWalk);
  Update({72}, &V::WaitForMatch);
  Update({73, 74, 75}, &V::PlayFootball);
  Update({78}, &V::FetchBall);
  Update({79}, &V::FacePitch);
  Update({80}, &V::PrepareKickoff);
  Update({81}, &V::Kickoff);
  Update({82}, &V::WaitKickoff);
  Update({83}, &V::WatchFootball);
  Update({84}, &V::GatherForFootball);
  Update({222}, &V::ChaseBall);
  Update({36, 121, 131}, &V::UpdateGoHome);
  Update({37}, &V::ArriveHome);
  Update({38}, &V::DecideAtHome);
  Update({119}, &V::StartRest);
  Update({120}, &V::RestAtHome);
  Update({238}, &V::RestInOpen);
  Update({248}, &V::ReturnHome);
  Update({122}, &V::Breed);
  Update({123}, &V::Breeding);
  Update({124}, &V::AfterBreeding);
  Update({129}, &V::Homeless);
  Update({197}, &V::ResumeRemembered);
  Update({230}, &V::GoToGroupPlace);
  Update({234}, &V::GrownUpStep);
  Update({253}, &V::GatherForDance);
  Update({116, {125, 128}, 169, 209}, &V::Hold);
  Update({100}, &V::KeepHouse);
  Update({101}, &V::GoForFood);
  Update({102}, &V::TakeFoodFromStore);
  Update({103}, &V::CarryFoodHome);
  Update({104}, &V::StoreFood);
  Update({105}, &V::CheckLarder);
  Update({106}, &V::StartCooking);
  Update({107}, &V::Cook);
  Update({108}, &V::WaitAtHome);
  Update({109}, &V::WaitForFood);
  Update({113}, &V::ChildAtCreche);
  Update({114}, &V::ChildWithMother);
  Update({115}, &V::ChildMotherLost);
  Update({110}, &V::Labour);
  Update({111}, &V::GiveBirthStep);
  Update({112}, &V::AfterBirth);
  Update({223}, &V::TradeLoad);
  Update({224}, &V::TradeUnload);
  Update({225}, &V::BreedWait);
  Update({226}, &V::SettleInTown);
  Update({254}, &V::SeekPartner);
  // The reaction states.
  Update({6}, &V::LookAtThing);
  Update({7, 30}, &V::WatchThing);
  Update({8}, &V::FollowThing);
  Update({9}, &V::StartCreeping);
  Update({21}, &V::GoToWoodReaction);
  Update({26}, &V::FetchBallReaction);
  Update({132}, &V::CreepPause);
  Update({133}, &V::CreepCloser);
  Update({134}, &V::BeginHold);
  Update({{135, 139}}, &V::UpdateNone);
  Update({140}, &V::WalkToCrowd);
  Update({141}, &V::TurnToCrowd);
  Update({142}, &V::WatchCrowd);
  Update({214}, &V::JoinCrowd);
  Update({143}, &V::GoToRingside);
  Update({144}, &V::WatchFight);
  Update({149}, &V::VisitMagicTree);
  Update({150}, &V::NextMagicTree);
  Update({151}, &V::FaceMagicTree);
  Update({152}, &V::AdmireMagicTree);
  Update({158}, &V::FaceThing);
  Update({161}, &V::WatchFlying);
  Update({162}, &V::TrackFlying);
  Update({168}, &V::ShelterUnderShield);
  Update({194}, &V::Fainted);
  Update({195}, &V::Confused);
  Update({196}, &V::ConfusedWander);
  Update({201, 251}, &V::GoToTeleport);
  Update({202}, &V::EnterTeleport);
  Update({203}, &V::JoinGroupState);
  Update({205}, &V::Mourn);
  Update({206}, &V::ApproachBody);
  Update({207}, &V::FaceBody);
  Update({208}, &V::PayRespects);
  Update({215}, &V::FightFireReaction);
  Update({227}, &V::AnswerBreeder);
  Update({231}, &V::WatchPredator);
  Update({235}, &V::WatchHeldVillager);
  Update({236}, &V::HideFromPredator);
  Update({237}, &V::LeaveShelter);
  Update({146}, &V::ApproachCreature);
  Update({147}, &V::PauseBeforeCreature);
  Update({148}, &V::CreepToCreature);
  Update({155}, &V::GoBeforeCreature);
  Update({156}, &V::FaceCreature);
  Update({157}, &V::HonourCreature);
  Update({159}, &V::FleeCreature);
  Update({160}, &V::TurnToCreature);
  Update({167}, &V::WalkNearCreature);
  // The same eight states (39, 40, 41, 51, 54, 184, 188, 189) carry the building site methods in
  // the accepts and data columns below, so the three lists have to be changed together.
  CanEnter({{39, 41}, 51, 54, 184, 188, 189}, &V::BuildingSiteCanEnter);
  CanEnter({{216, 218}, 220}, &V::FireCanEnter);
  CanEnter({4, 5, 28, 199, 200, 247}, &V::ScriptCanEnterCell);
  CanEnter({{67, 69}}, &V::FieldCanEnter);
  CanEnter({{122, 124}}, &V::AlwaysEnter);
  CanEnter({55, 56}, &V::FishFarmCanEnter);
  CanEnter({16}, &V::DrowningCanEnter);
  CanEnter({24}, &V::SaveRoleForHand);
  CanEnter({29}, &V::WanderCanEnterCell);
  CanEnter({221}, &V::FaceGatheringPoint);
  CanEnter({246}, &V::StrollCanEnter);
  CanEnter({253}, &V::OwnCanEnter);
  CanEnter({219}, &V::FleeCanEnter);
  CanEnter({225}, &V::BreederCanEnter);

  // The accepts cell is asked of the state being left, with the state wanted as argument. It does
  // double duty: StatesShareHandler treats states with the same pointer here as one family, so
  // changing a cell also changes which moves count as staying within the family.
  Accepts({{6, 9}, 12, {19, 22}, 25, 26, 30, {140, 144}, {146, 152}, {155, 162}, {166, 168}, {194, 196}, 203,
           {205, 208}, 214, 215, 227, 231, {235, 237}},
          &V::OnInterrupt);
  Accepts({{35, 38}, 100, {118, 121}, {125, 127}, 248, 249}, &V::HomeAccepts);
  Accepts({{71, 84}}, &V::FootballAccepts);
  // All herd states need this same pointer. Going from 95 to 190 then counts as staying with the
  // flock, while asking for a dominant state with another cell makes HerdAccepts take the villager
  // out of the flock and clear its leader.
  Accepts({{91, 99}, {190, 192}, 228}, &V::HerdAccepts);
  Accepts({{39, 41}, 51, 54, 184, 188, 189}, &V::BuildingSiteAccepts);
  Accepts({{42, 46}}, &V::ReportWorshipSupply);
  Accepts({{47, 50}, 52}, &V::WoodcutterAccepts);
  Accepts({90, 153, 193, 230, 253}, &V::AcceptsPairChange);
  Accepts({{216, 218}, 220}, &V::FireAccepts);
  // During a walk these cells are asked first, as the main state, and then the cell of the arrival
  // state over it, provided the movement state is not dominant. A shepherd walking towards 95 thus
  // passes MoveAccepts and then HerdAccepts.
  Accepts({1, 2, 222}, &V::MoveAccepts);
  Accepts({4, 5, 28, 198, 199, 200, 247}, &V::ScriptAcceptsCell);
  Accepts({{67, 69}}, &V::FieldAccepts);
  Accepts({{122, 124}}, &V::ReleasePartner);
  Accepts({201, 202, 251}, &V::TownListAccepts);
  Accepts({55, 56}, &V::FishFarmAccepts);
  Accepts({58, 59}, &V::LeaveWorshipWalk);
  Accepts({60, 213}, &V::LeaveWorshipGroup);
  Accepts({65, 241}, &V::LeaveWorshipMeal);
  Accepts({10}, &V::AcceptsOnlyLanding);
  Accepts({11}, &V::LandedAcceptsCell);
  Accepts({15}, &V::BodyAccepts);
  Accepts({16}, &V::DrowningAccepts);
  Accepts({18}, &V::ExpireAcceptsCell);
  Accepts({24}, &V::LeaveHand);
  Accepts({29}, &V::WanderAcceptsCell);
  Accepts({204}, &V::FollowerAccepts);
  Accepts({219}, &V::FleeAccepts);
  Accepts({234}, &V::GrownUpAccepts);
  Accepts({225}, &V::BreederAccepts);

  // The data column decides what ArchiveStateData passes to the archive for a state. A change of
  // method for a state changes the layout of its saved data.
  Data({{6, 8}, 12, {19, 22}, 25, 26, 30, {140, 144}, {155, 162}, 166, 167, {194, 196}, {201, 203}, {205, 208}, 214,
        215, 227, 231, 235, 251, 10, 11, 23},
       &V::SaveNoData);
  Data({{71, 84}, 222}, &V::SaveFootballData);
  Data({{91, 99}, 228}, &V::SaveHerdData);
  Data({{39, 41}, 51, 54, 184, 188, 189}, &V::SaveBuildingSiteData);
  Data({5, 90, 153, 154, 193, 230, 253}, &V::SaveTargetPair);
  Data({9, 132, 133, {146, 150}}, &V::SaveFirstPair);
  Data({{216, 220}}, &V::SaveFireData);
  Data({{13, 15}}, &V::SaveDeathData);
  Data({60, 213, 241}, &V::SaveWord3);
  Data({{67, 69}}, &V::SaveFieldData);
  Data({4, 199, 200, 244}, &V::SaveScriptData);
  Data({28, 29}, &V::SaveLivingTargets);
  Data({50, 55, 56, 233}, &V::SaveStateTarget);
  Data({223, 224}, &V::SaveTargetAndThing);
  Data({236, 237}, &V::SaveWordAndPair);
  Data({24}, &V::SaveWord0);
  Data({221}, &V::SaveDiscipleWait);
  Data({185}, &V::SaveBuilderReturn);
  Data({225}, &V::SaveBreederWait);
  Data({{122, 124}}, &V::SaveBreedingPartner);
  Data({168}, &V::SaveFirstTwoWords);

  // A state missing from this column makes AnswersAlarm return false without asking anything.
  TownCheck({{1, 3}, {6, 9}, 12, {19, 23}, {25, 37}, {39, 87}, {90, 99}, {101, 109}, {113, 117}, {121, 130},
             {132, 167}, {169, 193}, 197, {201, 204}, {209, 211}, 214, {221, 241}, {248, 251}, 253, 254},
            &V::AnswerAlarm);
  TownCheck({220}, &V::GetRemembered);

  // The states that choose their own animation and those that play one on
  // the way out (villageranim.h).
  for (int32_t s = 0; s < kVillagerStateCount; ++s) {
    // The selector and leave rules are looked up again by state number when SelectedAnimation and
    // LeaveAnimation run, so one shared method serves all such rows. Rows with no selector keep an
    // empty cell and use the default animation of the balance table.
    if (VillagerAnimSelectorOf(s) != VillagerAnimSelector::kNone) rows[s].animation = &V::SelectedAnimation;
    if (VillagerLeaveRuleOf(s) != VillagerLeaveRule::kNone) rows[s].transition = &V::LeaveAnimation;
  }
  // Set after the loop so that state 200 ends with this method whatever the loop put in its cell.
  Animation({200}, &V::GetScriptAnimation);

  // Pre-updates run for the main state and for the overlay, so these checks also work while the
  // villager is still walking towards the reaction.
  PreUpdate({{6, 9}, 12, {19, 22}, 25, 26, 30, {140, 144}, {146, 152}, {155, 162}, 166, 167, 168, {194, 196},
             {201, 203}, {205, 208}, {214, 218}, 220, 227, 231, {235, 237}, 251},
            &V::CheckReactionTarget);
  PreUpdate({1, 47, 71, 154}, &V::NoPreUpdate);
  PreUpdate({2, 122, 225, 233}, &V::ClearIfInactive);
  PreUpdate({3}, &V::ClearIfActive);
}

const Table& TheTable() {
  // Built at the first call rather than at program start, and constant afterwards, so no other
  // static object can read it half filled.
  static const Table table;
  return table;
}

// Gives an empty row for a number outside the table, which spares callers a null check on the row
// itself. They still have to test the cell they want before calling through it.
const VillagerStateRow& Row(int32_t asked) {
  static const VillagerStateRow none;
  const VillagerStateRow* r = VillagerStateRowOf(asked);
  return r != nullptr ? *r : none;
}

}  // namespace

const VillagerStateRow* VillagerStateRowOf(int32_t asked) {
  if (asked < 0 || asked >= kVillagerStateCount) return nullptr;
  return &TheTable().rows[asked];
}

// ---- the machine ----

GVillagerStateTableInfo* Villager::StateInfo(int32_t asked) {
  // Out of range gives null, and callers choose their own fallback for it, such as 0, false or the
  // idle state.
  if (asked < 0 || asked >= kVillagerStateCount) return nullptr;
  return &VillagerStateTableInfoTable()[asked];
}

int32_t Villager::GetStateTableValue1(int32_t state) {
  const GVillagerStateTableInfo* row = StateInfo(state);
  return row != nullptr ? row->own.I32(24) : 0;
}

int32_t Villager::GetStateTableValue2(int32_t state) {
  const GVillagerStateTableInfo* row = StateInfo(state);
  return row != nullptr ? row->own.I32(28) : 0;
}

// Dominance decides which of the two state bytes speaks for the villager. A number outside the
// table is not dominant.
bool Villager::IsDominantState(int32_t asked) {
  GVillagerStateTableInfo* rowInfo = StateInfo(asked);
  return rowInfo != nullptr && rowInfo->Dominant();
}

// What the villager is really doing: the main state if it is dominant, otherwise the overlay. With
// a movement state that is not dominant as main and 95 over it, the answer is 95. With no overlay
// set it is 0.
int32_t Villager::GetEffectiveState() {
  return IsDominantState(stateRecord[0]) ? stateRecord[0] : stateRecord[1];
}

// Reads the row of the main state, not of the effective one, so during a walk the movement state's
// flag counts.
bool Villager::GetOwnDrainFlag() {
  GVillagerStateTableInfo* rowInfo = StateInfo(stateRecord[0]);
  return rowInfo != nullptr && rowInfo->Flag(9);
}

// Adds a state's share to the town's totals on entering and takes the same share off on leaving.
// The totals stay right only if each entry is matched by one exit for the same town, which
// SetStateByte sees to for the first two layers.
void Villager::RecordActivity(int32_t asked, bool entering) {
  if (town == nullptr) return;
  GVillagerStateTableInfo* rowInfo = StateInfo(asked);
  if (rowInfo == nullptr) return;
  const int32_t i = rowInfo->Activity();
  // A state whose activity number lies outside the town's list counts towards nothing.
  if (i < 0 || i >= Town::kActivities) return;
  const float s = entering ? 1.0f : -1.0f;
  town->activityAmount[i] += rowInfo->ActivityAmount() * s;
  town->activityCount[i] += s;
}

// The writer of the state bytes: layer 0 is the main state, 1 the overlay, 2 the remembered state.
// It asks no accepts or canEnter method, so callers that need consent must get it first.
void Villager::SetStateByte(int32_t layer, uint8_t asked) {
  if (layer < 0 || layer > 3) return;
  if (layer == 2) {
    GVillagerStateTableInfo* rowInfo = StateInfo(asked);
    // A state with this flag is never stored as the remembered one; the byte keeps what it held.
    if (rowInfo != nullptr && rowInfo->Flag(8)) return;
  }
  // A new main state drops the overlay, through this same method so that the overlay's activity is
  // taken off the town's totals too. For the same reason a pair must be set main first and overlay
  // second; the other way round the overlay would be lost.
  if (layer == 0) SetStateByte(1, 0);
  const int32_t old = stateRecord[layer];
  if (layer < 2) {
    // The old state goes out before the new one comes in, and only dominant states are counted.
    // Setting the same state again therefore leaves the totals as they were.
    if (old != 0 && IsDominantState(old)) RecordActivity(old, false);
    if (asked != 0 && IsDominantState(asked)) RecordActivity(asked, true);
  }
  stateRecord[layer] = asked;
  if (layer == 0) SetAnimFrame(0);
}

// Stores the effective state, so a villager interrupted on a walk remembers what it was walking to
// do, not the walking. The argument is not used.
void Villager::RememberState(int32_t /*comeBackTo*/) {
  const int32_t e = GetEffectiveState();
  GVillagerStateTableInfo* rowInfo = StateInfo(e);
  // For a state with either flag nothing is written, and an older remembered state stays in place.
  if (rowInfo != nullptr && (rowInfo->Flag(8) || rowInfo->Flag(50))) return;
  SetStateByte(2, static_cast<uint8_t>(e));
}

// Goes where the remembered state's row says to return, which need not be the remembered state
// itself. A missing row or a number outside the table leads to idle.
void Villager::EnterReturnState() {
  GVillagerStateTableInfo* rowInfo = StateInfo(stateRecord[2]);
  const int32_t back = rowInfo != nullptr ? rowInfo->ReturnTo() : kVillagerStateIdle;
  // On a refusal idle is written straight into the byte, past the accepts and canEnter methods, so
  // the villager cannot stay stuck in the state it had to leave. A failed entry needs no care
  // here, since SetState has already asked for idle.
  if (SetState(back >= 0 && back < kVillagerStateCount ? back : kVillagerStateIdle) == kStateRefused)
    SetStateByte(0, kVillagerStateIdle);
  // Cleared last: the methods that run inside SetState still find the remembered state, and
  // anything they remember themselves is wiped here.
  stateRecord[2] = 0;
}

// Turns the overlay into the main state at the end of a walk. After SetMovingState(1, 97) the
// bytes are 1 and 97, and this asks for 97, whose entry then clears the overlay. Without an
// overlay the caller's choice is used.
int32_t Villager::EnterArrival(int32_t otherwise) {
  return SetState(stateRecord[1] != kVillagerStateNone ? stateRecord[1] : otherwise);
}

void Villager::EndReaction() {
  EnterReturnState();
  GVillagerStateTableInfo* rowInfo = StateInfo(GetEffectiveState());
  // The state reached may itself carry the flag that RememberState refuses; the villager then goes
  // on to idle instead of staying in it.
  if (rowInfo != nullptr && rowInfo->Flag(50)) SetState(kVillagerStateIdle);
}

// Asks the main state and, if it is a different one, the effective state whether they let the
// villager go; both must answer 1. This is more than a question, as an accepts method may already
// tidy up: HerdAccepts gives up the flock here. Call it only when the change is really wanted.
bool Villager::StatesAccept(int32_t asked) {
  const int32_t main = stateRecord[0];
  const auto accepts = [&](int32_t in) {
    const VillagerStateRow& r = Row(in);
    // A state with an empty cell lets go at once.
    return r.accepts == nullptr ? 1 : (this->*r.accepts)(asked);
  };
  if (accepts(main) != 1) return false;
  const int32_t e = GetEffectiveState();
  if (e != main && accepts(e) != 1) return false;
  return true;
}

// Enters a single state without asking the current one for leave; that is StatesAccept's part.
// Only the new state's canEnter is asked, with the effective state the villager comes from.
bool Villager::RequestState(int32_t asked) {
  if (asked < 0 || asked >= kVillagerStateCount) return false;
  const int32_t e = GetEffectiveState();
  const VillagerStateRow& r = Row(asked);
  if (r.canEnter != nullptr) {
    const int32_t answer = (this->*r.canEnter)(e, asked);
    // kHandedBack counts as success although the asked state is not written here, so after a true
    // result the main state need not be the one asked for. Other answers besides 1 mean failure.
    if (answer != 1) return answer == kHandedBack;
  }
  SetStateByte(0, static_cast<uint8_t>(asked));
  return true;
}

bool Villager::RequestStates(int32_t main, int32_t overlay) {
  if (overlay < 0 || overlay >= kVillagerStateCount) return false;
  // Taken before the main state is requested, because that call overwrites both bytes. The
  // overlay's canEnter must hear what the villager was doing before, not the walk that has just
  // begun.
  const int32_t e = GetEffectiveState();
  if (!RequestState(main)) return false;
  const VillagerStateRow& r = Row(overlay);
  // By now the main state is already entered and is not undone here; SetStates answers the false
  // by asking for idle. Unlike in RequestState, kHandedBack counts as a failure for the overlay.
  if (r.canEnter != nullptr && (this->*r.canEnter)(e, overlay) != 1) return false;
  SetStateByte(1, static_cast<uint8_t>(overlay));
  return true;
}

// Asks the state being left for an animation on the way out, so it must run before the state bytes
// change. -1 means none.
int32_t Villager::PeekTransition(int32_t asked) {
  GVillagerStateTableInfo* rowInfo = StateInfo(asked);
  const VillagerStateRow& r = Row(stateRecord[0]);
  if ((rowInfo != nullptr && rowInfo->Flag(64)) || r.transition == nullptr) return -1;
  const int32_t t = (this->*r.transition)(0, asked);
  // The first flag holds back the state's updates while the animation plays. The second tells
  // FinishState to ask the new state for an animation of its own afterwards.
  if (t != -1) villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerTransition | kVillagerSecondTransition);
  return t;
}

// The same question in mode 1, put after the change, so the row read here is that of the state
// just entered. The second flag is cleared because no further animation is to follow this one.
int32_t Villager::TakeTransition(int32_t asked) {
  const VillagerStateRow& r = Row(stateRecord[0]);
  if (r.transition == nullptr) return -1;
  const int32_t t = (this->*r.transition)(1, asked);
  if (t != -1) {
    villagerFlags = static_cast<uint16_t>((villagerFlags | kVillagerTransition) & ~kVillagerSecondTransition);
  }
  return t;
}

// Runs when a transition animation has played out. If a second one is due and the new main state
// supplies it, that one starts and the updates stay held; otherwise the mesh is set for the state,
// both flags go and normal updates resume on the next turn.
void Villager::FinishState() {
  if ((villagerFlags & kVillagerSecondTransition) != 0) {
    const VillagerStateRow& r = Row(stateRecord[0]);
    const int32_t t = r.transition != nullptr ? TakeTransition(stateRecord[0]) : -1;
    if (t != -1) {
      PlayAnimation(t, true);
      villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerSecondTransition);
      SetAnimFrame(0);
      return;
    }
  }
  UpdateAnimationMesh();
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~(kVillagerTransition | kVillagerSecondTransition));
  SetAnimFrame(0);
}

int32_t Villager::GetAnimation() {
  const int32_t main = stateRecord[0];
  if (main == 0 || main >= kVillagerStateCount) return kVillagerNoStateAnimation;
  // Done here and not in ChooseAnimation, so that DisplayedAnimation can use the same choice
  // without touching the load look.
  UpdateCarryLook();
  return ChooseAnimation();
}

// Goes by the main state alone: on a walk the movement state picks the animation, not the overlay.
// The row's own method comes first, then the default of the balance table.
int32_t Villager::ChooseAnimation() {
  const int32_t main = stateRecord[0];
  if (main == 0 || main >= kVillagerStateCount) return kVillagerNoStateAnimation;
  const VillagerStateRow& r = Row(main);
  if (r.animation != nullptr) return (this->*r.animation)();
  GVillagerStateTableInfo* rowInfo = StateInfo(main);
  return rowInfo != nullptr ? rowInfo->DefaultAnimation() : kVillagerNoStateAnimation;
}

// The display neither draws nor refreshes the load look: where the turn's
// choice would draw, what is shown stays.
int32_t Villager::DisplayedAnimation() {
  // SelectedAnimation reads this flag and passes its opposite on to VillagerAnimation. It must be
  // set back right after the choice, or the turn's own choices would be treated as the display's.
  choosingForDisplay_ = true;
  const int32_t wanted = ChooseAnimation();
  choosingForDisplay_ = false;
  // A negative answer means no choice was made, so the animation already shown is kept. With
  // nothing shown yet the negative value goes back to the caller.
  if (wanted >= 0) return wanted;
  return display != nullptr && display->animation >= 0 ? display->animation : wanted;
}

int32_t Villager::SelectedAnimation() {
  return VillagerAnimation(this, VillagerAnimSelectorOf(stateRecord[0]), !choosingForDisplay_);
}

int32_t Villager::LeaveAnimation(int32_t mode, int32_t asked) {
  return VillagerLeaveAnimation(this, VillagerLeaveRuleOf(stateRecord[0]), mode == 1, asked);
}

// The common asking of a state: accepted, then entered, then the animations.
static int32_t EnterWithAnimations(Villager* v, int32_t acceptState, bool (*enter)(Villager*, int32_t, int32_t),
                                   int32_t a, int32_t b) {
  // Asked before anything is written: on a refusal the state bytes stay as they are.
  if (!v->StatesAccept(acceptState)) return kStateRefused;
  // Must come before the entry, since it reads the row of the state still in stateRecord[0].
  const int32_t t = v->PeekTransition(acceptState);
  if (!enter(v, a, b)) return kStateEnterFailed;
  // Must come after the entry, because the speed depends on the effective state's speed class.
  v->UpdateMoveSpeed();
  // With no animation for leaving, the new state is asked for its own at once. Otherwise the
  // leaving one plays now and FinishState asks the new state later.
  if (t == -1) {
    v->UpdateAnimationMesh();
    const int32_t t2 = v->TakeTransition(v->stateRecord[0]);
    if (t2 != -1) v->PlayAnimation(t2, true);
  } else {
    v->PlayAnimation(t, true);
  }
  return 1;
}

// Returns 1 when done, kStateRefused when the current state will not let go, which leaves the
// state bytes alone, and kStateEnterFailed when the new state would not be entered, after which
// idle has been requested.
int32_t Villager::SetState(int32_t wanted) {
  if (wanted < 0 || wanted >= kVillagerStateCount) return kStateRefused;
  GVillagerStateTableInfo* rowInfo = StateInfo(wanted);
  // Some states may begin with a spell of limping. A villager already limping is left out, or the
  // state waiting behind the limp could lead straight into another one.
  if (stateRecord[0] != kVillagerStateLimp && rowInfo != nullptr && rowInfo->Flag(53) &&
      (mapFlags & kMapFlagTakenByScript) == 0) {
    float l = GetLife();
    if ((livingFlags & 0x02) != 0) l *= 0.5f;
    const float w = 1.0f - l;
    const float r = GameFloatRand(1.0f, __FILE__, __LINE__);
    GVillagerInfo* kind = Kind();
    const float chance = kind != nullptr ? kind->InjuryChance() : 0.0f;
    // Low life raises the odds. At life 0.4 the lack is 0.6, its cube 0.216 and half of that
    // 0.108, so the draw passes if it is below the chance plus 0.108; at full life only the chance
    // itself counts. The wanted state then waits as the overlay, and if limping cannot be entered
    // the normal entry below is tried.
    if (r - w * w * w * 0.5f < chance && SetStates(kVillagerStateLimp, wanted) == 1) return 1;
  }
  const int32_t done = EnterWithAnimations(
      this, wanted, [](Villager* v, int32_t s, int32_t) { return v->RequestState(s); }, wanted, 0);
  if (done == kStateEnterFailed) RequestState(kVillagerStateIdle);
  return done;
}

int32_t Villager::SetStates(int32_t main, int32_t overlay) {
  // Leave is asked for the overlay, not for the movement state. A shepherd setting out for another
  // herd state therefore keeps his flock, although the walking state itself has a different
  // accepts cell.
  const int32_t done = EnterWithAnimations(
      this, overlay, [](Villager* v, int32_t m, int32_t o) { return v->RequestStates(m, o); }, main, overlay);
  if (done == kStateEnterFailed) RequestState(kVillagerStateIdle);
  return done;
}

// A walk: the movement state as the main state, the arrival state over it.
int32_t Villager::SetMovingState(int32_t movementKind, int32_t wanted) {
  // Zero or a number outside the table falls back to the plain walk.
  const int32_t movement = movementKind > 0 && movementKind < kVillagerStateCount ? movementKind : kVillagerStateMove;
  return SetStates(movement, wanted);
}

// Lets an accepts method tell a change within its family of states from a real departure. A state
// that is not dominant always counts as sharing, so passing into one releases nothing. Two rows
// with empty cells also count as sharing.
int Villager::StatesShareHandler(int32_t asked) {
  if (!IsDominantState(asked)) return 1;
  return Row(GetEffectiveState()).accepts == Row(asked).accepts ? 1 : 0;
}

bool Villager::SameCanEnter(int32_t a, int32_t b) { return Row(a).canEnter == Row(b).canEnter; }

bool Villager::AnswersAlarm() {
  const VillagerStateRow& r = Row(GetEffectiveState());
  return r.townCheck != nullptr && (this->*r.townCheck)();
}

// Only the main state's update runs; an overlay waits until it becomes the main state.
int32_t Villager::RunStateUpdate() {
  const VillagerStateRow& r = Row(stateRecord[0]);
  return r.update != nullptr ? (this->*r.update)() : 0;
}

// One turn of the villager: frame and rest counters, pre-updates, then either the running
// transition or life and the state's update. Returns 0 once the villager is removed and 1 while a
// transition plays.
int32_t Villager::ProcessStates() {
  SetAnimFrame(static_cast<uint16_t>(AnimFrame() + 1));
  // Falls by one on every tenth people turn, so a counter of 20 lasts about 200 turns.
  if (restCounter != 0 && PeopleTurn() % 10 == 0) --restCounter;
  const VillagerStateRow& main = Row(stateRecord[0]);
  if (main.preUpdate != nullptr) (this->*main.preUpdate)();
  // Looked up only after the main pre-update has run, as that may have changed the states.
  const VillagerStateRow& overlay = Row(stateRecord[1]);
  if (overlay.preUpdate != nullptr) (this->*overlay.preUpdate)();
  // A pre-update can remove the villager, and nothing after this may run on a removed one. The
  // same test follows UpdateLife for the same reason.
  if ((flags & kThingRemoved) != 0) return 0;
  // While a transition plays, neither life nor the state's update advances.
  if ((villagerFlags & kVillagerTransition) != 0) {
    if (IsAnimFrameReached(1)) FinishState();
    return 1;
  }
  UpdateLife();
  if ((flags & kThingRemoved) != 0) return 0;
  return RunStateUpdate();
}

int Villager::ArchiveStateData(int32_t layer, GameArchive& ar) {
  // The state byte of the layer picks the method, so that byte must already hold the right state
  // before this is called, when loading as well as when saving.
  const VillagerStateRow& r = Row(stateRecord[layer]);
  return r.data != nullptr ? (this->*r.data)(ar) : 0;
}

// ---- speed ----

void Villager::UpdateMoveSpeed() {
  // For a villager taken by a script or in a group the speed is left as it stands.
  if ((mapFlags & kMapFlagTakenByScript) != 0 || IsInGroup()) return;
  GameWorld& n = CurrentGame().World();
  GameThing* player = town != nullptr ? town->owner : nullptr;
  float factor = player != nullptr ? n.PlayerVillagerSpeed(player) : 1.0f;
  if (factor < 0.1f) factor = 0.1f;
  float base = factor * n.GlobalVillagerSpeed();
  if (town != nullptr && town->ownerNumber != kPeopleNeutralPlayer && town->info != nullptr) {
    const float b = town->GetBeliefIn(town->ownerNumber);
    const float d = b - town->info->BeliefOffset();
    const float term = d > 0.0f ? d * 0.1f : b;
    float m = n.BeliefSpeedMultiplier();
    // A multiplier of exactly 1 stands for no override, and the town's own figure for network play
    // or for the difficulty is used.
    if (m == 1.0f) m = n.NetworkGame() ? town->info->SpeedInMultiplayer() : town->info->SpeedAtDifficulty(n.Difficulty());
    // With a multiplier of 2 and a term of 0.1 the base grows by a factor of 1.2.
    base = (m * term + 1.0f) * base;
  }
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return;
  const float l = GetLife();
  float s = 0.0f;
  bool rested = false;
  // The cases are tested from the weakest up, so poor life outranks an alarm: a weak villager
  // stays slow, at 0.4 to 0.6 of its class speed, even when the town is alarmed.
  if (l <= kind->WeakLifeLimit()) {
    s = (0.4f + GameFloatRand(0.2f, __FILE__, __LINE__)) * static_cast<float>(kind->Speed(4)) * base;
  } else if (l <= kind->TiredLifeLimit()) {
    s = (0.5f + GameFloatRand(0.25f, __FILE__, __LINE__)) * static_cast<float>(kind->Speed(0)) * base;
  } else if (town != nullptr && town->IsAlarmed()) {
    s = (0.75f + GameFloatRand(0.5f, __FILE__, __LINE__)) * static_cast<float>(kind->Speed(1)) * base;
    rested = true;
  } else {
    GVillagerStateTableInfo* rowInfo = StateInfo(GetEffectiveState());
    float t = 1.0f;
    // Work pressure adds between 0 and 0.5 to the town's base factor: a pressure of 30 with a
    // divisor of 100 adds 0.3. With no town or a zero divisor the factor stays 1.
    if (town != nullptr && kind->TownSpeedDivisor() != 0.0f) {
      float p = town->GetWorkPressure() / kind->TownSpeedDivisor();
      p = p < 0.0f ? 0.0f : (p > 0.5f ? 0.5f : p);
      t = kind->TownSpeedBase() + p;
    }
    // The load's share of the capacity slows the walk, held between 0.75 and 1. With a slowdown
    // figure of 0.1, carrying 50 of 200 gives 1.1 - 0.25 = 0.85, and a full load stops at 0.75. A
    // capacity of zero counts as no load.
    const auto slow = [](float slowdown, float carried, int32_t capacity) {
      float v = slowdown + 1.0f - (capacity > 0 ? carried / static_cast<float>(capacity) : 0.0f);
      return v < 0.75f ? 0.75f : (v > 1.0f ? 1.0f : v);
    };
    // Role 9 measures its load against the trade amounts instead of the ordinary limits.
    const int32_t woodCap = discipleRole == 9 ? kind->TradeAmount() : kind->MaxWoodCarried();
    const int32_t foodCap = discipleRole == 9 ? kind->TradeAmount2() : kind->MaxFoodCarried();
    s = static_cast<float>(kind->Speed(rowInfo != nullptr ? rowInfo->SpeedClass() : 2)) * t *
        slow(kind->WoodSlowdown(), static_cast<float>(woodCarried), woodCap) *
        slow(kind->FoodSlowdown(), static_cast<float>(foodCarried), foodCap) * base;
    rested = true;
  }
  // Weak and tired villagers leave the flag false, so the rest factor does not change their speed.
  // The counter running out shows only when the speed is next worked out.
  if (rested && restCounter != 0) s *= kind->RestSpeedFactor();
  ScaleSpeed(static_cast<int32_t>(s), true);
}

// Turns a base speed into the stored one. Without the personal part the base is kept as given,
// apart from the limits at the end, which is how a shepherd walks at exactly his animal's speed.
void Villager::ScaleSpeed(int32_t base, bool personal) {
  float factor = 1.0f;
  if (personal) {
    GVillagerInfo* kind = Kind();
    // A lasting difference between villagers that comes from the id alone: id 1 gives 47 % 31 = 16
    // and a factor of 1.0, id 3 gives 17 and 1.01.
    const float p = 1.0f + static_cast<float>((uniqueId * 47) % 31 - 16) * 0.01f;
    const int32_t age = static_cast<int32_t>(GetAge());
    if (IsChild() != 0 && kind != nullptr) {
      // Each unit of age short of adulthood takes off 0.02, up to 0.4: eight short costs 0.16, and
      // twenty or more cost the full 0.4. Old age below works the same way, counted from the old
      // age limit.
      const float cut = static_cast<float>(kind->AdultAge() - age) * 0.02f;
      factor = p - (cut < 0.4f ? cut : 0.4f);
    } else if (kind != nullptr && age > kind->OldAge()) {
      const float cut = static_cast<float>(age - kind->OldAge()) * 0.02f;
      factor = p - (cut < 0.4f ? cut : 0.4f);
    } else {
      const float food = foodLevel < 1.0f ? foodLevel : 1.0f;
      // The cube makes hunger bite early: a food level of 0.5 gives 1 - 0.125 = 0.875, which costs
      // 0.0875 of the factor. Levels above 1 are cut to 1 so that a full villager gains nothing
      // extra.
      const float hunger = 1.0f - food * food * food;
      factor = p - 0.1f * hunger - 0.1f * GetLife();
      if (kind != nullptr && kind->Sex() == 1) factor -= 0.2f;
    }
  }
  const int32_t s = static_cast<int32_t>(static_cast<float>(base) * factor);
  // The field is 16 bits wide, so the result is held to 0 to 65535; a plain cast would wrap a
  // negative value into a very high speed.
  speed = static_cast<uint16_t>(s < 0 ? 0 : (s > 65535 ? 65535 : s));
}
