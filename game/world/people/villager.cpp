/*
 * Carries a villager from creation through ageing, hunger, carrying and changes of home to death,
 * removal and the saved record. UpdateLife drives the living part: it drains life by state, then
 * hands over to GrowUp or PregnancyStep and to HungerStep, which can end in Die. Die settles the
 * accounts and starts the dying state, while Remove takes the villager out of the lists that point
 * at it. The town keeps totals of loads, roles and the ill, so the methods that change these also
 * tell the town. A villager with neither town nor home belongs on the game's homeless list, linked
 * through nextInList.
 */
#include "game/world/people/villager.h"
#include "game/world/people/specialvillager.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/particlecontainer.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/field.h"
#include "game/world/things/buildingsite.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "game/world/things/displayobject.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// The position in this table is the tribe number, and kTribes must match its length. Parsing and
// writing set-up text both rely on it.
const char* const kTribeNames[] = {"CELTIC", "AFRICAN", "AZTEC", "JAPANESE", "INDIAN",
                                   "EGYPTIAN", "GREEK", "NORSE", "TIBETAN"};
constexpr int32_t kTribes = 9;
const char* const kJobNames[] = {"HOUSEWIFE", "FORESTER", "FISHERMAN", "FARMER", "SHEPHERD", "LEADER", "TRADER"};

// The dead villager's counter leaves the game's count once.
void Uncount(Villager* v) {
  // Remove and the destructor both come here, so the flag keeps one villager from being taken off
  // the count twice.
  if ((v->villagerFlags & kVillagerUncounted) != 0) return;
  v->villagerFlags = static_cast<uint16_t>(v->villagerFlags | kVillagerUncounted);
  if (GData* d = GetGameData()) --d->villagerCount;
}

void CountInHome(Abode* home, Villager* v, int32_t sign) {
  if (home == nullptr) return;
  if (sign > 0) home->LinkInhabitant(v);
  else home->UnlinkInhabitant(v);
}

}  // namespace

const char* VillagerTribeName(int32_t tribe) { return tribe >= 0 && tribe < kTribes ? kTribeNames[tribe] : ""; }
const char* VillagerJobName(int32_t job) { return job >= 0 && job < kVillagerJobs ? kJobNames[job] : ""; }

// Reads TRIBE_JOB in any letter case and returns kVillagerJobs * tribe + job: "aztec_farmer" is
// tribe 2, job 3. Null, an unknown tribe or an unknown job gives kVillagerKindNone.
int32_t ParseVillagerType(const char* text) {
  if (text == nullptr) return kVillagerKindNone;
  for (int32_t t = 0; t < kTribes; ++t) {
    const std::size_t n = std::strlen(kTribeNames[t]);
    // The prefix is compared first: once it matches, text[n] lies within the string, at worst on
    // its end mark.
    if (strncasecmp(text, kTribeNames[t], n) != 0 || text[n] != '_') continue;
    for (int32_t j = 0; j < kVillagerJobs; ++j)
      if (strcasecmp(text + n + 1, kJobNames[j]) == 0) return kVillagerJobs * t + j;
  }
  return kVillagerKindNone;
}

// Searches the table row by row for the first match and returns null if the pair has none, so
// callers must test the result.
GVillagerInfo* FindVillagerKind(int32_t tribe, int32_t job) {
  GVillagerInfo* table = VillagerInfoTable();
  for (int32_t i = 0; i < kVillagerInfoCount; ++i)
    if (table[i].Tribe() == tribe && table[i].Job() == job) return &table[i];
  return nullptr;
}

// ---- construction ----

Villager::Villager() = default;

// The random draws below come in a fixed order. Adding, dropping or moving one shifts every later
// draw, and machines that must draw alike would part ways.
Villager::Villager(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag) : Living(at, kind) {
  SetAge(age);
  restCounter = 0;
  pregnancyTimer = 0;
  const float hunger = kind != nullptr ? kind->HungerThreshold() : 0.0f;
  // Food starts above the hunger threshold by a random amount, but at most at 1: a threshold of
  // 0.5 and a draw of 0.55 make 1.05, kept at 1.
  const float food = GameFloatRand(0.6f, __FILE__, __LINE__) + hunger;
  foodLevel = food < 1.0f ? food : 1.0f;
  const int32_t interval = kind != nullptr ? kind->HungerInterval() : 0;
  const int32_t now = PeopleTurn();
  // The last hunger step is dated back at random, so villagers created together do not all fall
  // due on the same turn. It cannot go before turn 0: on turn 100 a draw of 250 is cut to 100.
  uint32_t back = GameRand(static_cast<uint32_t>(interval > 0 ? interval : 0), __FILE__, __LINE__);
  if (now >= 0 && back > static_cast<uint32_t>(now)) back = static_cast<uint32_t>(now);
  lastHungerTurn = now - static_cast<int32_t>(back);
  countdown = static_cast<int16_t>(GameRand(500, __FILE__, __LINE__) + 1);
  // One created on water starts out drowning instead of as a newborn.
  SetStateByte(0, static_cast<uint8_t>(position.IsWater() != 0 ? kVillagerStateDrowning : kVillagerStateNewborn));
  if (GData* d = GetGameData()) ++d->villagerCount;
  if ((creationFlag & 1) != 0) livingFlags = static_cast<uint16_t>(livingFlags | 0x40);
  GrowStep(age);
}

// After a normal Remove both calls find nothing left to do; they matter for a villager deleted
// without it.
Villager::~Villager() {
  Uncount(this);
  UnlinkFromGameHomeless();
}

Villager* Villager::CreateSpecial(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag) {
  return SpecialVillager::Create(at, kind, age, creationFlag);
}

Villager* Villager::Create(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag) {
  // The draw is made whatever the answer, so every machine draws alike.
  if (GameRand(10, __FILE__, __LINE__) < 2) {
    Villager* special = CreateSpecial(at, kind, age, creationFlag);
    // A special villager that was not made, or was removed at once, falls through to an ordinary
    // one.
    if (special != nullptr && (special->flags & kThingRemoved) == 0) return special;
  }
  auto* v = new (__FILE__, __LINE__) Villager(at, kind, age, creationFlag);
  if (v == nullptr) return nullptr;
  v->InitDisplay(at);
  return v;
}

// Null when the info is missing or is not a villager's, which is why the methods here test it
// before use.
GVillagerInfo* Villager::Kind() { return dynamic_cast<GVillagerInfo*>(info); }

// The looks (plain, child, adult) belong to the animation table, not built:
// the display is the living's.
void Villager::InitDisplay(const MapCoords& at) { Living::InitDisplay(at); }

// ---- the thing's answers ----

GPlayer* Villager::GetPlayer() { return town != nullptr ? town->GetPlayer() : nullptr; }

// A villager in the start-dying state still counts as active; IsAvailable is the stricter test
// that leaves it out.
int Villager::IsActive() {
  return (flags & kThingRemoved) == 0 && GetEffectiveState() != kVillagerStateFallDead ? 1 : 0;
}

// Without a kind both this and IsFemale answer 0, so one being 0 does not prove the other.
int Villager::IsMale() { return Kind() != nullptr && Kind()->Sex() == 0 ? 1 : 0; }
int Villager::IsFemale() { return Kind() != nullptr && Kind()->Sex() == 1 ? 1 : 0; }

int32_t Villager::GetMeshIndexAt(int32_t i) {
  return Kind() != nullptr ? Kind()->own.I32(28 + 4 * static_cast<uint32_t>(i)) : 0;
}

int Villager::IsUnmarked() const {
  if ((villagerFlags & kVillagerInsideHome) != 0) return 0;
  return (mapFlags & kMapFlagMarked) == 0 ? 1 : 0;
}

int Villager::IsAvailable() {
  if (IsActive() == 0) return 0;
  return stateRecord[0] != kVillagerStateStartDying && stateRecord[0] != kVillagerStateFallDead ? 1 : 0;
}

// The fraction is dropped, so 2.9 adds 2, and an amount below 1 adds nothing. Wood arriving this
// way is of kind 0.
int Villager::AddResource(int32_t kind, float amount) {
  if (kind == 0) AddFood(static_cast<int32_t>(amount));
  else if (kind == 1) AddWood(static_cast<int32_t>(amount), 0);
  return 0;
}

int32_t Villager::GetMeshIndex() {
  GLivingInfo* kind = LivingInfo();
  return kind != nullptr ? kind->BodyMesh() : 0;
}

int Villager::CanBeLifted() {
  if (IsActive() == 0 || (villagerFlags & kVillagerInsideHome) != 0) return 0;
  if ((mapFlags & kMapFlagUnnoticed) != 0 || stateRecord[0] == 236) return 0;
  return 1;
}

// Answers 1 even when the fuller Die below turns the death down, as it does for one already dying.
int Villager::Die(GPlayer* killer, float lifeBefore) {
  GameWorld& world = CurrentGame().World();
  Die(kDeathKilled, killer != nullptr ? world.PlayerThing(world.PlayerNumber(killer)) : nullptr, lifeBefore, true);
  return 1;
}

int Villager::Kill() {
  Die(kDeathKilled, nullptr, GetLife(), true);
  return 1;
}

// The old life is read before it is replaced, because the town's count of the ill moves only when
// life passes from one side of kIllLife to the other.
void Villager::SetLife(float value) {
  const float old = GetLife();
  if (town != nullptr) {
    if (old > kIllLife && value < kIllLife) town->IllCountChanged(1);
    else if (old < kIllLife && value > kIllLife) town->IllCountChanged(-1);
  }
  Living::SetLife(value);
}

int32_t Villager::DeadBodyTime() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return kDeadBodyTurns;
  return GetGraveyard() != nullptr ? kind->CorpseTurnsWithGraveyard() : kind->CorpseTurns();
}

Graveyard* Villager::GetGraveyard() {
  // The town's current graveyard comes before the villager's own link.
  if (town != nullptr && town->currentGraveyard != nullptr) return town->currentGraveyard;
  return graveyard;
}

// Sites, fields, farms, groups and flocks hold plain pointers to the villager, so each must let go
// of it before Living::Remove at the end. A second call returns at once.
void Villager::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  LeaveFireGroup();
  LeaveBuildingSite();
  // No site keeps a builder that is gone (one may list it after its own
  // link to the site was cleared by a change of state).
  if (People* people = BoundPeople())
    for (Town* t : people->towns)
      for (GameThing* g : t->buildingSites)
        if (auto* site = dynamic_cast<BuildingSite*>(g);
            site != nullptr && std::find(site->builders.begin(), site->builders.end(), this) != site->builders.end())
          site->RemoveBuilder(this);
  // Nor a field, fish farm or worship site a worker or worshipper.
  for (Field* field : GameFields())
    if (std::find(field->farmers.begin(), field->farmers.end(), this) != field->farmers.end()) field->RemoveFarmer(this);
  for (FishFarm* farm : GameFishFarms())
    if (farm->IsFisherman(this)) farm->RemoveFisherman(this);
  if (WorshipSite* site = GetWorshipSite()) {
    // The tired queue and the worshipper list are separate, and the villager may stand in either.
    site->UnqueueTiredWorshipper(this);
    if (std::find(site->worshippers.begin(), site->worshippers.end(), this) != site->worshippers.end())
      site->RemoveWorshipper(this);
  }
  // This clears home and town, so a step that needs them has to come earlier.
  LeaveCommunity();
  // A shepherd who goes lets his flock go: it keeps no herder or member
  // that is gone.
  if (GameThing* herded = flock) {
    JobSiteSystem& sites = CurrentGame().JobSites();
    sites.FlockRemoveMember(herded, this);
    // Leaving the flock and leading it are two links: the leader is cleared only if it was this
    // villager.
    if (sites.FlockLeader(herded) == this) sites.SetFlockLeader(herded, nullptr);
    flock = nullptr;
  }
  // A footballer leaves its pitch's lists before it goes.
  if ((villagerFlags & kVillagerFootballer) != 0 && stateThing[4] != nullptr)
    CurrentGame().JobSites().LeaveSide(stateThing[4], this);
  Uncount(this);
  Living::Remove(deleteNow);
}

// ---- age ----

void Villager::SetAge(uint32_t years) {
  GVillagerInfo* kind = Kind();
  // A kind without a usable adult age falls back to 18. Whoever reaches the adult age is entered
  // as at least 18: with an adult age of 16, asking for 16 gives an adult of 18.
  const uint32_t adult = kind != nullptr && kind->AdultAge() > 0 ? static_cast<uint32_t>(kind->AdultAge()) : 18u;
  if (years >= adult) {
    if (years < 18) years = 18;
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerChild);
  } else {
    villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerChild);
  }
  // Comes after the child flag is settled, since both scale steps choose their branch by IsChild.
  SetScaleForAge(years);
  GrowStep(years);
  Living::SetAge(years);
}

void Villager::SetScaleForAge(uint32_t age) {
  GVillagerInfo* kind = Kind();
  // Adults, and any villager without a kind, start from 0.9; GrowStep then adds the individual
  // difference.
  scale = IsChild() != 0 && kind != nullptr ? kind->ScaleByAge(static_cast<int32_t>(age)) : 0.9f;
}

void Villager::GrowStep(uint32_t age) {
  GVillagerInfo* kind = Kind();
  if (IsChild() != 0) {
    if (kind == nullptr) return;
    // The table's end bounds the look ahead (ScaleByAge reads its last entry).
    scale += GameFloatRand((kind->ScaleByAge(static_cast<int32_t>(age) + 2) - scale) * 0.75f, __FILE__, __LINE__);
    return;
  }
  const float r = GameFloatRand(0.1f, __FILE__, __LINE__);
  // Lifts an adult to a random minimum near full size and does not shrink one already above it. A
  // draw of 0.04 brings 0.9 up to 1.01.
  if (scale < 1.05f - r) scale = 1.05f - r;
}

void Villager::GrowUp() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return;
  const uint32_t age = GetAge();
  if (age < static_cast<uint32_t>(kind->AdultAge())) {
    // Below the adult age only the size changes, and only when the step falls on a quarter-year
    // turn.
    if (PeopleTurn() % (kTurnsPerYear / 4) == 0) GrowStep(age);
    return;
  }
  // The home counts it a child until it grew up (the counts follow it).
  if (home != nullptr) home->PromoteChild(this);
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerChild);
  // Goes to the base class, not to Villager::SetAge, which would put the scale back to 0.9 and
  // draw random numbers again.
  Living::SetAge(static_cast<uint32_t>(kind->AdultAge() > 18 ? kind->AdultAge() : 18));
  if (town != nullptr) town->VillagerGrewUp(this);
  // The child's own grown-up step: the mother is forgotten.
  mother = nullptr;
  SetState(234);
}

// A timer of 0 means not pregnant. The time left is the timer less the turns since the last hunger
// step: 500 with 120 turns gone leaves 380. Storing that with count set relies on lastHungerTurn
// moving on afterwards, or the same 120 turns would come off twice.
bool Villager::PregnancyStep(bool count) {
  if (pregnancyTimer == 0 || (mapFlags & kMapFlagTakenByScript) != 0) return false;
  const int32_t elapsed = PeopleTurn() - lastHungerTurn;
  const int32_t left = pregnancyTimer - elapsed;
  if (left > 0) {
    if (count) pregnancyTimer = static_cast<int16_t>(left);
    return false;
  }
  // Cleared before labour starts, so the birth comes once.
  pregnancyTimer = 0;
  SetState(kVillagerStateLabour);
  return true;
}

// ---- the life step ----

int32_t Villager::UpdateLife() {
  // While a script holds the villager it neither loses life nor ages nor hungers.
  if ((mapFlags & kMapFlagTakenByScript) != 0) return 1;
  GVillagerStateTableInfo* r = StateInfo(stateRecord[0]);
  // With flag 9 the current state's own drain applies, and the tests below go by the row of
  // stateRecord[1]. Otherwise the effective state sets the drain and the current state's row stays
  // in use.
  if (r != nullptr && r->Flag(9)) {
    ReduceLife(r->LifeDrain(), nullptr);
    r = StateInfo(stateRecord[1]);
  } else {
    GVillagerStateTableInfo* e = StateInfo(GetEffectiveState());
    if (e != nullptr && e->LifeDrain() != 0.0f) ReduceLife(e->LifeDrain(), nullptr);
  }
  // This flag of the row gates everything below: death from drain, old age, rest, growth,
  // pregnancy and hunger.
  if (r != nullptr && r->Flag(61)) {
    const int32_t effective = GetEffectiveState();
    if (GetLife() == 0.0f) {
      // A villager drained while worshipping is booked under its own cause of death, apart from
      // other drains.
      const bool worship = effective >= 248 && effective <= 250 ? true : (villagerFlags & kVillagerWorshipper) != 0;
      Die(worship ? kDeathWorshipDrain : kDeathDrained, town != nullptr ? town->owner : nullptr, 0.0f, true);
      return 1;
    }
    GVillagerInfo* kind = Kind();
    if (kind == nullptr) return 1;
    // The turns since the last hunger step pace the rest of this method: with an interval of 100
    // and a last step on turn 1000, it goes on from turn 1101. The old-age remainder is below
    // elapsed when a multiple of 800 was passed since that step, so the test is not missed
    // although this code does not run every turn.
    const int32_t elapsed = PeopleTurn() - lastHungerTurn;
    if (elapsed <= kind->HungerInterval()) return 1;
    // The old-age test, staggered over 800 turns by the villager's number.
    if (static_cast<int32_t>((static_cast<uint32_t>(PeopleTurn()) + static_cast<uint32_t>(uniqueId)) % 800u) < elapsed &&
        CheckOldAgeDeath())
      return 1;
    // A weak villager outside its home is sent to rest if its state allows. In states 19 and 20 it
    // must also have food above the hunger threshold.
    if (GetLife() < kind->RestLifeThreshold() && (villagerFlags & kVillagerInsideHome) == 0 && r->Flag(62) &&
        (livingFlags & 0x80) == 0 && !r->Flag(58) &&
        ((stateRecord[0] != 19 && stateRecord[0] != 20) || foodLevel > kind->HungerThreshold())) {
      SetState(kVillagerStateRest);
    }
    // A child that grows up in this step waits for a later one before the pregnancy test applies
    // to it.
    if (IsChild() != 0) GrowUp();
    else if (kind->Sex() == 1) PregnancyStep();
    return HungerStep();
  }
  return 1;
}

// Takes the food used since the last step and, if too little is left, takes life and looks for a
// meal. Returns 1 only when the villager starved.
int32_t Villager::HungerStep() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return 0;
  const int32_t now = PeopleTurn();
  const int32_t e = now - lastHungerTurn;
  if (e == 0) return 0;
  // The drain grows with the turns gone by, so a late step costs what several early ones would: 50
  // turns at 0.001 take 0.05.
  float drain = static_cast<float>(e) * kind->HungerRate();
  GameThing* owner = town != nullptr ? town->owner : nullptr;
  if (owner != nullptr) {
    const float factor = CurrentGame().World().PlayerHungerFactor(owner);
    // The player's factor divides, so 2 halves the hunger; 0 is passed over because it cannot
    // divide.
    if (factor != 0.0f) drain /= factor;
  }
  // Running makes hungry: faster than the kind's base speed, by as much.
  const auto base = static_cast<float>(kind->Speed(0));
  // At speed 15 with a base of 10 the drain is half as large again. Standing still or going slower
  // than the base gives no discount.
  if (base > 0.0f && speed / base > 1.0f && HasMoved() != 0) drain *= speed / base;
  foodLevel -= drain;
  if (foodLevel < 0.0f) foodLevel = 0.0f;
  const bool fed = foodLevel >= kind->HungerThreshold();
  // A poisoned villager goes on to lose life below even when it has eaten enough.
  if (fed && !IsPoisoned()) {
    lastHungerTurn = now;
    return 0;
  }
  float l = GetLife() - kind->StarveDamage();
  Object::SetLife(l < 0.0f ? 0.0f : l);
  if (fed) {
    lastHungerTurn = now;
    return 0;
  }
  GVillagerStateTableInfo* row = StateInfo(GetEffectiveState());
  int32_t started = 0;
  // Two chances to look for food: at ordinary hunger if flag 56 allows it, and if nothing started,
  // below the starving threshold under flag 57. A state with only the second flag is broken off
  // only for real need.
  if (row != nullptr && row->Flag(56)) started = SeekFood();
  if (started == 0 && foodLevel < kind->StarvingThreshold() && row != nullptr && row->Flag(57)) SeekFood();
  if (GetLife() <= 0.0f) {
    const int32_t effective = GetEffectiveState();
    const bool worship = (effective >= 248 && effective <= 250) || (villagerFlags & kVillagerWorshipper) != 0;
    Die(worship ? kDeathWorshipDrain : kDeathStarved, owner, GetLife(), true);
    return 1;
  }
  lastHungerTurn = now;
  return 0;
}

// ---- queries ----

bool Villager::IsHungry() {
  // Food exactly on the threshold counts as hungry here, while HungerStep still takes it as fed.
  GVillagerInfo* kind = Kind();
  return kind != nullptr && foodLevel <= kind->HungerThreshold();
}

bool Villager::IsFitForWork() {
  GVillagerInfo* kind = Kind();
  // Life must be above the rest threshold, not on it, the same limit below which UpdateLife sends
  // a villager to rest.
  return !IsInGroup() && IsChild() == 0 && (villagerFlags & kVillagerDisciple) == 0 && kind != nullptr &&
         GetLife() > kind->RestLifeThreshold();
}

bool Villager::IsFreeForJobs() {
  if ((mapFlags & kMapFlagUnnoticed) != 0 || Living::IsAvailable() == 0) return false;
  GVillagerStateTableInfo* row = StateInfo(GetEffectiveState());
  // The lowest bit of word 46 in the effective state's row decides, so a new state becomes open to
  // jobs through the table and not through code here.
  return row != nullptr && (row->Word(46) & 1) != 0;
}

bool Villager::IsBusyWithWorship() {
  if ((villagerFlags & kVillagerWorshipper) != 0) return true;
  int32_t e = GetEffectiveState();
  // In these three states the third state byte is asked instead, so a villager passing through
  // them still counts as busy with worship.
  if (e == 201 || e == 202 || e == 251) e = stateRecord[2];
  return e == 46 || e == 59;
}

// AssignWorshippers passes false first and true second, which is how it keeps disciples for last.
bool Villager::IsFreeWorker(bool allowDisciple) {
  return IsFreeForJobs() && (allowDisciple || (villagerFlags & kVillagerDisciple) == 0) && !IsBusyWithWorship();
}

// ---- death ----

void Villager::Die(int32_t cause, GameThing* killer, float amount, bool dropLoad) {
  // A villager in flight or already dead is left untouched, loads and role included.
  if ((mapFlags & kMapFlagInFlight) != 0 || (livingFlags & kLivingDead) != 0) return;
  // Already dying: a second death is no death.
  if (stateRecord[0] == kVillagerStateStartDying || stateRecord[0] == kVillagerStateFallDead ||
      stateRecord[0] == kVillagerStateDeadBody)
    return;
  GameThing* owner = town != nullptr ? town->owner : nullptr;
  if (dropLoad) DropCarriedLoad();
  // Whatever was not spilled as a pile is given up here, 0 meaning the whole load, so the town's
  // carried totals lose it too.
  TakeWood(0);
  TakeFood(0);
  if ((villagerFlags & kVillagerDisciple) != 0) {
    // The role must be counted out while it is still known. Clearing the flag as well keeps
    // TownStats::CountVillager from taking it off again when the villager leaves the town.
    if (town != nullptr) town->stats.CountDiscipleRole(discipleRole, -1);
    discipleRole = 0;
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~(kVillagerDisciple | kVillagerTemporaryRole));
  }
  // The god whose town it lived in answers for the death; a homeless
  // villager's death is nobody's.
  if (owner != nullptr) CurrentGame().Alignment().DeathChange(owner->AsPlayer(), this, cause);
  CurrentGame().Statistics().NoteVillagerDeath(owner, killer, cause);
  if (town != nullptr) town->RecordDeath(this, cause, killer);
  (void)amount;
  if ((livingFlags & kLivingDead) == 0) {
    // Dying goes through 13 whatever the current state's leave test says.
    RequestState(kVillagerStateStartDying);
    if (cause == kDeathSacrificed) {
      CurrentGame().Statistics().CountSacrifice(killer);
      countdown = 0;
    }
  }
  // The cause goes into the lowest byte only; the upper three keep what they held.
  stateData[3] = (stateData[3] & ~0xFF) | (cause & 0xFF);
}

// ---- carrying ----

void Villager::AddFood(int32_t n) {
  if (n <= 0) return;
  // Added in 32 bits and capped, since the load is a 16-bit number: 65000 plus 1000 stays at 65535
  // instead of wrapping to 464.
  const int32_t v = foodCarried + n;
  foodCarried = static_cast<uint16_t>(v > 65535 ? 65535 : v);
  if (town != nullptr) town->AddCarried(0, static_cast<float>(n));
}

void Villager::AddWood(int32_t n, int32_t woodKind) {
  if (n <= 0) return;
  const int32_t v = woodCarried + n;
  woodCarried = static_cast<uint16_t>(v > 65535 ? 65535 : v);
  // The kind of wood sits in the top two bits of villagerFlags and the mask keeps the other 14.
  // The newest wood sets the kind for the whole load; UpdateCarryLook reads it back.
  villagerFlags = static_cast<uint16_t>((villagerFlags & 0x3FFF) | ((woodKind & 3) << 14));
  if (town != nullptr) town->AddCarried(1, static_cast<float>(n));
}

// Returns what was really taken. Zero, a negative number or more than is carried all mean
// everything: with 30 carried, asking for 50 or for 0 both give 30. A caller that wants nothing
// must not call with 0.
int32_t Villager::TakeFood(int32_t n) {
  const int32_t taken = n <= 0 || n > foodCarried ? foodCarried : n;
  foodCarried = static_cast<uint16_t>(foodCarried - taken);
  if (town != nullptr && taken != 0) town->AddCarried(0, -static_cast<float>(taken));
  return taken;
}

int32_t Villager::TakeWood(int32_t n) {
  // Follows the same rule as TakeFood. The bits for the kind of wood stay set after the load is
  // gone.
  const int32_t taken = n <= 0 || n > woodCarried ? woodCarried : n;
  woodCarried = static_cast<uint16_t>(woodCarried - taken);
  if (town != nullptr && taken != 0) town->AddCarried(1, -static_cast<float>(taken));
  return taken;
}

int32_t Villager::TakeResource(int32_t kind, int32_t n) {
  if (kind == 0) return TakeFood(n);
  if (kind == 1) return TakeWood(n);
  return 0;
}

// Goes negative when more is carried than the kind allows, because AddFood does not test this
// limit.
int32_t Villager::FoodCapacityLeft() {
  GVillagerInfo* kind = Kind();
  return (kind != nullptr ? kind->MaxFoodCarried() : 0) - foodCarried;
}

int32_t Villager::WoodCapacityLeft() {
  GVillagerInfo* kind = Kind();
  return (kind != nullptr ? kind->MaxWoodCarried() : 0) - woodCarried;
}

// Food wins only when there is strictly more of it: 10 of each reports wood. With empty hands the
// kind is -1 and the amount 0. The kind is written on every path, so the pointer must not be null.
int32_t Villager::GetMainLoad(int32_t* kind) {
  if (woodCarried < foodCarried) {
    *kind = 0;
    return foodCarried;
  }
  if (woodCarried != 0) {
    *kind = 1;
    return woodCarried;
  }
  *kind = -1;
  return 0;
}

int Villager::TakeLoadHome() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return 0;
  // Uses the same limits as UpdateCarryLook, so a load is taken home once it is large enough to be
  // seen.
  if (woodCarried > kind->WoodLoadToShow() || foodCarried > kind->FoodLoadToShow()) {
    SetState(kVillagerStateGoToDeliver);
    return 1;
  }
  return 0;
}

void Villager::UpdateCarryLook() {
  const int32_t e = GetEffectiveState();
  // In these two states the look stays as it was.
  if (e == 4 || stateRecord[0] == 200) return;
  GVillagerInfo* kind = Kind();
  uint8_t look = 1;
  if (kind != nullptr && GetLife() > kind->ShowLifeLimit()) {
    // Wood takes looks 12 to 15 by its kind and goes before food, which is 6; a load at or under
    // its limit shows nothing. A villager too low on life keeps look 1 whatever it carries.
    if (woodCarried > kind->WoodLoadToShow()) look = static_cast<uint8_t>(12 + ((villagerFlags >> 14) & 3));
    else if (foodCarried > kind->FoodLoadToShow()) look = 6;
  }
  // A look named in the state table overrides the load's, and the effective state is asked before
  // the current one.
  for (int32_t s : {e, static_cast<int32_t>(stateRecord[0])}) {
    GVillagerStateTableInfo* row = StateInfo(s);
    if (row != nullptr && row->Word(59) != 0) {
      look = static_cast<uint8_t>(row->Word(59));
      break;
    }
  }
  carryLook = look;
}

// The dropped wood heaps where the villager is (into a store or pile in
// reach, else as a free wood pile).
void Villager::DropCarriedLoad() {
  // Only a carrying look leaves a pile. Otherwise the wood stays with the villager, and Die then
  // discards it.
  if (carryLook < 2 || carryLook > 15) return;
  const int32_t wood = TakeWood(0);
  if (wood > 0) Pot::SpillAt(position, this, 1, static_cast<float>(wood), false, false);
}

// ---- home, town and the homeless ----

void Villager::SetHome(Abode* newHome) {
  // Sets the two links only: no list or count of the abode or town changes here. A null home
  // clears the town too.
  home = newHome;
  Town* t = newHome != nullptr ? dynamic_cast<Town*>(newHome->town) : nullptr;
  town = t;
}

void Villager::ChangeTown(Abode* abode) {
  if (abode == nullptr) return;
  Town* t = dynamic_cast<Town*>(abode->town);
  // Within its own town it leaves its old home (or the homeless list) for
  // the new one, the town's free places following.
  if (t != nullptr && t == town) {
    if (abode != home) MoveIntoHome(abode);
    return;
  }
  // The old town lets go before the new abode links the villager, so it is not counted by both
  // towns at once.
  if (t != town && town != nullptr) town->RemoveVillager(this);
  CountInHome(abode, this, 1);
  // Set before the town takes the villager in, so the town finds it already housed.
  home = abode;
  if (t != nullptr && t != town) t->AddVillager(this);
}

bool Villager::IsHomeless() {
  for (Villager* v = BoundPeople() != nullptr ? BoundPeople()->homelessHead : nullptr; v != nullptr; v = v->nextInList)
    if (v == this) return true;
  return false;
}

void Villager::AddToHomeless() {
  People* people = BoundPeople();
  // Adding a villager twice would make the list point back into itself and walks over it would not
  // end, hence the test.
  if (people != nullptr && !IsHomeless()) {
    nextInList = people->homelessHead;
    people->homelessHead = this;
    ++people->homelessCount;
  }
  SetState(kVillagerStateLookForTown);
  town = nullptr;
}

void Villager::UnlinkFromGameHomeless() {
  People* people = BoundPeople();
  if (people == nullptr) return;
  // Walks the links themselves, so the first entry and a later one are unlinked alike. If the
  // villager is not listed, nothing changes.
  for (Villager** link = &people->homelessHead; *link != nullptr; link = &(*link)->nextInList) {
    if (*link == this) {
      *link = nextInList;
      nextInList = nullptr;
      --people->homelessCount;
      return;
    }
  }
}

void Villager::FreeMothersChildren() {
  GVillagerInfo* kind = Kind();
  // Only a woman with a town has children to search for, so this must run while her town link
  // still stands.
  if (kind == nullptr || kind->Sex() != 1 || town == nullptr) return;
  for (Villager* child : town->Villagers()) {
    if (child->mother != this) continue;
    child->mother = nullptr;
    if (child->IsAvailable() != 0) child->SetState(kVillagerStateGoRest);
  }
}

void Villager::LeaveCommunity() {
  if (stateRecord[0] != kVillagerStateStartDying && stateRecord[0] != kVillagerStateFallDead &&
      stateRecord[0] != kVillagerStateDeadBody) {
    RequestState(kVillagerStateStartDying);
  }
  if (stateRecord[0] != 29 && group != nullptr) LeaveGroup();
  // Comes before the town is cleared below, since the children are found through it.
  FreeMothersChildren();
  // A villager is held in one of three ways, and each has its own way out: by its town, by a home
  // without a town, or by the homeless list.
  if (town != nullptr) {
    town->RemoveVillager(this);
  } else if (home != nullptr) {
    CountInHome(home, this, -1);
    home = nullptr;
  } else {
    UnlinkFromGameHomeless();
  }
  home = nullptr;
  town = nullptr;
}

void Villager::MarkInsideHome() {
  if (home == nullptr) return;
  // The flag is tested first, so repeated calls do not enter the building twice; MarkOutsideHome
  // mirrors this, and the two must stay paired.
  if ((villagerFlags & kVillagerInsideHome) == 0) home->EnterBuilding();
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerInsideHome);
}

void Villager::MarkOutsideHome() {
  if ((villagerFlags & kVillagerInsideHome) == 0) return;
  if (home != nullptr) home->LeaveBuilding();
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~(kVillagerInsideHome | kVillagerInsideMark));
}

// ---- the hand and landing ----

int Villager::PickedUp(GPlayer* /*holder*/) {
  villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerPickedUp);
  if (stateRecord[1] == 123 && stateThing[3] != nullptr) {
    if (auto* partner = dynamic_cast<Villager*>(stateThing[3])) {
      // Both ends of the link are cut, so neither villager goes on pointing at a partner that the
      // hand may carry off.
      partner->stateThing[3] = nullptr;
      partner->SetState(kVillagerStateIdle);
    }
    stateThing[3] = nullptr;
  }
  if (GameThing* player = town != nullptr ? town->owner : nullptr)
    CurrentGame().Reactions().CreateReaction(this, 32, player->AsPlayer());
  return 1;
}

int32_t Villager::ApplyTo(GInterfaceStatus* /*status*/, Object* thing, const uint8_t* /*record*/) {
  constexpr int32_t kLeavesTheHand = 22;
  if ((flags & kThingRemoved) != 0) return 0;
  const int r = OnWorshipTotem(thing);
  // The sacrificed villager has gone, so it leaves the hand (held, it would
  // be a thing the hand holds that is no longer in the game); a refusal
  // puts it down at the totem.
  return r == 3 ? kLeavesTheHand : r;
}

int Villager::OnWorshipTotem(Object* totem) {
  constexpr int32_t kTaken = 3;
  constexpr int32_t kPutDown = 23;
  constexpr int32_t kSeesSacrifice = 40;
  constexpr int32_t kSacrificeVisual = 27;
  auto* worship = dynamic_cast<WorshipTotem*>(totem);
  if (worship == nullptr) return 0;
  // These refusals come before anything is changed, so the villager can be put down unharmed.
  if (worship->site == nullptr || worship->site->IsActive() == 0 || IsProtected()) return kPutDown;
  // A child is worth a quarter more: 100 becomes 125.
  const float value = SacrificeWorth() * (IsChild() != 0 ? 1.25f : 1.0f);
  if (!CurrentGame().Towns().AddTotemWorship(totem, value)) return kPutDown;
  GameWorld& world = CurrentGame().World();
  // Asked before Die and Remove, while the hand still holds the villager.
  GPlayer* thrower = world.HoldingPlayer(this);
  if (thrower != nullptr) CurrentGame().Creatures().CreatureSeesAction(thrower, kSeesSacrifice, this);
  Die(kDeathSacrificed, thrower != nullptr ? world.PlayerThing(world.PlayerNumber(thrower)) : nullptr, life, true);
  MapCoords top = totem->position;
  top.height = totem->GetTopHeight();
  GParticleContainer::CreateSpotVisual(top, kSacrificeVisual, 1.0f, nullptr);
  // Heard at the hand; the value rising over it is the local player's own.
  CurrentGame().Sound().PlaySacrificeSample(nullptr);
  CurrentGame().Display().ShowSacrificeValue(nullptr, value);
  // Last, because the effects above still use the villager. Die alone would leave it in the game,
  // going through its dying states.
  Remove(false);
  return kTaken;
}

Object* Villager::Land(PhysicsObject* record, int insert) {
  // Read before the base class lands it, so the branches below go by whether it was alive in the
  // air.
  const bool wasAlive = IsAlive() != 0;
  Object* result = Living::Land(record, insert);
  // The landing itself may have removed the villager, and then nothing more may be done to it.
  if ((flags & kThingRemoved) != 0) return result;
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerPickedUp);
  // Water comes before the other cases; of the rest, bit 0x0400 sends the villager out of its town
  // through OnLanded, and one without town or home looks for a new one.
  if (stateRecord[0] == kVillagerStateDrowning) {
    LandInWater();
  } else if (wasAlive && (livingFlags & 0x0400) != 0) {
    OnLanded();
  } else if (wasAlive && town == nullptr && home == nullptr) {
    LandAfterThrow();
  }
  return result;
}

void Villager::OnLanded() {
  if (town != nullptr) {
    town->RemoveVillager(this);
    town = nullptr;
  } else {
    LandAfterThrow();
  }
  // Cleared on both paths, so the next landing does not make it leave a town again.
  livingFlags = static_cast<uint16_t>(livingFlags & ~0x0400);
}

void Villager::LandAfterThrow() {
  LeaveGroup();
  if ((mapFlags & (kMapFlagInFlight | kMapFlagUnnoticed)) != 0) {
    // Still in the air or unnoticed, it is only listed as homeless; the search for a town waits.
    if (town == nullptr && !IsHomeless()) AddToHomeless();
    return;
  }
  if (GetLife() <= 0.0f) {
    // Here the load is not spilled as a pile, but Die still empties it.
    Die(kDeathNoLifeRehomed, CurrentGame().World().ThrowerPlayer(this), 0.0f, false);
    return;
  }
  if (town != nullptr) {
    Decide();
    return;
  }
  if (!IsHomeless()) AddToHomeless();
  // Runs at once, so a town may be found on the turn of landing.
  LookForTown();
}

void Villager::LandInWater() {
  GVillagerInfo* kind = Kind();
  // One already drowning only has its countdown started afresh. A dead body is given the corpse's
  // time instead, below.
  countdown = static_cast<int16_t>(kind != nullptr ? kind->RecoverTimer() : kDrowningTurns);
  if ((livingFlags & kLivingDead) != 0) {
    RequestState(kVillagerStateFallDead);
    countdown = static_cast<int16_t>(kind != nullptr ? kind->CorpseTurns() : kDeadBodyTurns);
  } else if (stateRecord[0] != kVillagerStateDrowning) {
    SetState(kVillagerStateDrowning);
  }
}

// ---- names and set-up text ----

std::string Villager::GetTypeName() {
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return {};
  // Joined in the form that ParseVillagerType reads back, such as AZTEC_FARMER.
  return std::string(VillagerTribeName(kind->Tribe())) + "_" + VillagerJobName(kind->Job());
}

int Villager::WriteSetupLine(std::string* out, const MapCoords* origin) {
  // The visit is marked even when no text is wanted, and its result is returned either way.
  const int visited = MarkVisited();
  if (visited == 0 || out == nullptr) return visited;
  GVillagerInfo* kind = Kind();
  if (kind == nullptr) return visited;
  MapCoords at = position;
  if (origin != nullptr) {
    // With an origin the place is written relative to it, so a group can be set up again
    // elsewhere.
    at.x -= origin->x;
    at.z -= origin->z;
  }
  const int32_t number = town != nullptr ? town->number : -1;
  char line[256];
  char posText[64];
  at.ToText(posText, sizeof posText);
  const std::string pos = posText;
  // A kind with a negative tribe has no type name to write, so its row number in the villager
  // table stands for it.
  if (kind->Tribe() < 0) {
    const int32_t index = static_cast<int32_t>(kind - VillagerInfoTable());
    std::snprintf(line, sizeof line, "CREATE_SPECIAL_TOWN_VILLAGER(%d, %s, %d, %u)\n", number, pos.c_str(), index,
                  GetAge());
  } else if (home == nullptr || origin != nullptr) {
    std::snprintf(line, sizeof line, "CREATE_TOWN_VILLAGER(%d, %s, \"%s\", %u)\n", number, pos.c_str(),
                  GetTypeName().c_str(), GetAge());
  } else {
    // A housed villager written without an origin is tied to its home by the place of the door,
    // not by a town number.
    MapCoords door;
    home->GetInteractionPosition(&door);
    char doorText[64];
    door.ToText(doorText, sizeof doorText);
    std::snprintf(line, sizeof line, "CREATE_VILLAGER_POS(%s, %s, \"%s\", %u)\n", pos.c_str(),
                  doorText, GetTypeName().c_str(), GetAge());
  }
  *out += line;
  return visited;
}

void Villager::PrintDebug() {
  const int32_t e = GetEffectiveState();
  if (e == 255) return;
  GVillagerStateTableInfo* row = StateInfo(e);
  DebugPrintf("Villager life %.3f food %.3f hunger turn %d state %s delay %d age %u food %u wood %u\n",
              static_cast<double>(GetLife()), static_cast<double>(foodLevel), lastHungerTurn,
              row != nullptr ? row->StateName() : "?", countdown, GetAge(), foodCarried, woodCarried);
}

// ---- the saved record ----

void Villager::Archive(GameArchive& ar) {
  // Reading and writing run through the same calls, so their order is the file's layout and new
  // fields need a format test like those below. The base record comes first.
  Living::Archive(ar);
  ar.Field(villagerFlags);
  ar.Field(foodLevel);
  ar.Field(lastHungerTurn);
  ar.Field(restCounter);
  ar.Field(carryLook);
  ar.Field(discipleRole);
  ar.Field(foodCarried);
  ar.Field(woodCarried);
  ar.Field(pregnancyTimer);
  ar.Thing(home);
  ar.Thing(town);
  ar.Thing(mother);
  // The first of two spare words carries the play step (0 in older files);
  // the second the animation shown, plus one (0: none; older files' word is
  // read and dropped). The way out of a state reads what is shown, so a
  // loaded game goes on as the saved one would.
  ar.Field(playStep);
  // Shifted by one so that 0 can mean none: animation 0 is stored as 1, and no display as 0.
  int32_t shown = display != nullptr && display->animation >= 0 ? display->animation + 1 : 0;
  ar.Field(shown);
  if (ar.Reading() && !ar.Since(kSaveFormatShownAnimations)) shown = 0;
  if (ar.Reading() && ar.Ok()) {
    if (shown < 0) {
      ar.Fail("a villager's shown animation " + std::to_string(shown - 1) + " is negative");
      return;
    }
    // Kept aside here; AfterLoad puts it on the display.
    loadedAnimation_ = shown - 1;
  }
  if (ar.Reading() && ar.Ok()) {
    // The state bytes index the state table: a byte past it is damage.
    for (int32_t layer = 0; layer < 3; ++layer) {
      if (stateRecord[layer] >= kVillagerStateCount) {
        ar.Fail("a villager's state " + std::to_string(stateRecord[layer]) + " is outside the state table");
        return;
      }
    }
    if (discipleRole >= TownStats::kDiscipleRoles) {
      ar.Fail("a villager's disciple role " + std::to_string(discipleRole) + " is not in 0..12");
      return;
    }
  }
  // The states' data. The delay of a state with none is the one the
  // living's record kept: a loaded game goes on as the saved one would, with
  // no draw of the generator.
  ArchiveStateData(0, ar);
  // Only the first two state layers have data of their own to pass through; the third is just its
  // byte.
  ArchiveStateData(1, ar);
  // Every word of the states' data: a walker keeps the words of the state
  // it walks to (its job's spot, its count), which the walking state's own
  // data does not name.
  if (ar.Since(kSaveFormatVillagerStateWords)) {
    ar.Fields(stateData);
    // Its building site whatever its state (one fetching wood for it still
    // counts among the site's workers); only a site its town still lists.
    GameThing* site = buildingSite;
    if (!ar.Reading() && (town == nullptr || std::find(town->buildingSites.begin(), town->buildingSites.end(), site) ==
                                                 town->buildingSites.end()))
      site = nullptr;
    ar.Thing(site);
    // A null read from the file leaves any link already restored with the states' data.
    if (ar.Reading() && site != nullptr) buildingSite = site;
  }
  if (ar.Reading() && ar.Ok()) loadedAngle = angle;
}

void Villager::AfterLoad() {
  Living::AfterLoad();
  if (display != nullptr && loadedAnimation_ >= 0) display->animation = loadedAnimation_;
  // A home of an older saved game kept no list: the villager joins it.
  if (home != nullptr) home->AdoptLoadedInhabitant(this);
  // The town's activity totals and its count of ill villagers are not in
  // its record: each villager counts itself in again.
  if (town != nullptr) {
    // Starts from a town count without the ill, so this must run once for each loaded villager.
    if (GetLife() < kIllLife) town->IllCountChanged(1);
    for (int32_t layer = 0; layer < 2; ++layer) {
      const int32_t s = stateRecord[layer];
      if (s != 0 && IsDominantState(s)) RecordActivity(s, true);
    }
  } else if (home == nullptr && (livingFlags & kLivingDead) == 0) {
    People* people = BoundPeople();
    if (people != nullptr && !IsHomeless()) {
      // Linked by hand and not through AddToHomeless, which would replace the state just loaded
      // with the search for a town.
      nextInList = people->homelessHead;
      people->homelessHead = this;
      ++people->homelessCount;
    }
  }
}
