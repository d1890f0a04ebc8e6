#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creature.h"

#include <cstdio>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creatureplans.h"
#include "game/world/creature/creatures.h"
#include "game/world/gmap.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"

namespace {

// The reaction every new creature starts (the villagers notice it).
constexpr int32_t kCreatureArrivesReaction = 6;

// Stand-in: the four default names are the module's own until the language table reaches game state.
// Replaced by: the language texts 5008 to 5011.
const char16_t* const kDefaultNames[4] = {u"Bramble", u"Tansy", u"Moss", u"Corrie"};

void CopyName(char16_t* to, const char16_t* from) {
  int32_t i = 0;
  for (; from != nullptr && i < kCreatureNameSize - 1 && from[i] != 0; ++i) to[i] = from[i];
  for (; i < kCreatureNameSize; ++i) to[i] = 0;
}

}  // namespace

TW3DVector CreatureWorldPoint(const MapCoords& at) {
  TW3DVector world;
  at.ToWorld(&world);
  return world;
}

bool TempleCreaturePoint(Citadel* temple, MapCoords* out) {
  if (temple == nullptr || temple->GetHeart() == nullptr) return false;
  TW3DVector hook = CreatureWorldPoint(temple->GetHeartPosition());
  hook.z += 40.0f;
  // The hook's place in map units, truncated, on the ground.
  *out = MapCoords(static_cast<int32_t>(hook.x * kCreatureMapUnitsPerWorldUnit),
                   static_cast<int32_t>(hook.z * kCreatureMapUnitsPerWorldUnit), 0.0f);
  return true;
}

// ---- construction ----

Creature::Creature() { ClearState(); }

Creature::Creature(const MapCoords& at, CreatureInfo* kind, GPlayer* owner) : Living(at, kind) {
  ClearState();
  Init(at, kind, owner, false);
}

void Creature::ClearState() {
  exploreNear = 30.0f;
  exploreFar = 250.0f;
  bigSpellLimit = 2.4f;
  smallSpellLimit = 0.2f;
  favouritesCapacity = 5;
  // No marking chosen: bit 7 of each entry's first byte.
  for (uint32_t& m : markings) m = 0xF0;
  tetherOwner = -1;
  developmentStage = 0;
}

void Creature::Init(const MapCoords& at, CreatureInfo* kind, GPlayer* owner, bool loading) {
  GameWorld& world = CurrentGame().World();
  kind_ = kind;
  if (info == nullptr) info = kind;
  const CreatureKindValues values = CreatureKindValuesOf(kind);
  // The kind's body file: the skeleton and animations the body poses and
  // acts with (a body whose file does not read keeps its rest pose).
  body.SetCreature(this);
  body.LoadBodyFile(CreatureKindBodyName(CreatureKindIndex(kind)));
  if (!loading) {
    physique.Init(CreaturePhysiqueKindOf(kind), 0);
    physique.defaultSpeed = values.defaultSpeed;
    physique.alternateSpeed = values.alternateSpeed;
    body.heading = GetAngle();
    SetScale(physique.scale);
    body.SetRequiredSpeed(values.defaultSpeed);
    body.PlaceAt(CreatureWorldPoint(at));
    body.CopyPoseToPrevious();
    body.planner.Reset();
  }
  owner_ = owner;
  ownerNumber_ = world.PlayerNumber(owner);
  if (owner != nullptr) world.SetPlayerCreature(owner, this);
  if (!loading) {
    // The mind's birth; its draws come first, in their fixed order.
    mind.Reset();
    mind.desires.Create(this, kind, CreatureKindIndex(kind), true);
    mind.desires.DrawCharacter(true);
    physique.DrawBirth(CreaturePhysiqueKindOf(kind));
    for (int32_t t = 1; t <= kMindMagicTypes; ++t) mind.magicCharges[t] = static_cast<int32_t>(GetMagicTypeValue(t));
    // The context belief, held by the mind for as long as it lives.
    mind.beliefs->context = mind.beliefs->Pool(kBeliefContext).Allocate(*this);
  } else {
    mind.desires.SetOwner(this, kind, CreatureKindIndex(kind));
  }
  // The desire-action positions follow the balance tables as they are now loaded.
  BuildDesireActionIndex();
  body.BlendSkin();
  reactionReady = 1;
  feedback = 1;
  if (!loading) {
    mind.plan = CreaturePlan{};
    mind.onlyDesire = kNoDesire;
    actions = CreatureActionState{};
    InitActionLiking(actions.liking);
    mind.forced = 0;
    mind.forcedBeside = 0;
    mind.NoteCell(at);
    mind.exploration = CreatureExplorationMap(at);
    mind.exploration.Visit(at);
    danceGroup = nullptr;
    for (int32_t& w : reactionWords) w = 0;
    CurrentGame().Reactions().CreateReaction(this, kCreatureArrivesReaction, owner);
  }
  mind.selfBelief = this;
  if (!loading) {
    mind.lessonsGiven = 1;
    mind.learning.GiveInitialLesson();
  }
  if (Creatures* list = BoundCreatures()) {
    if (loading)
      list->Append(this);
    else
      list->Push(this);
  }
  if (!loading) {
    TakeName();
    stageCounter = 0;
    watchedAverage = 0.0f;
    creationPoint = at;
    leashState = 0;
    battlesWon = 0;
    fightOver = 0;
    lastFightHitTurn = 0;
    completedAction = 0;
    stopConfinement = 0;
    lastFlag = 0;
    mortal = 1;
    // The desires of its stage switched on; the agenda starts afresh.
    SetDevelopmentStage(developmentStage);
  }
}

void Creature::TakeName() {
  GameWorld& world = CurrentGame().World();
  const Creatures* list = BoundCreatures();
  const int32_t count = list != nullptr ? list->Count() : 1;
  const char16_t* ownerName = world.PlayerName(owner_);
  if (owner_ != nullptr && world.PlayerKind(owner_) != 2 && ownerName != nullptr && ownerName[0] != 0)
    CopyName(name, ownerName);
  else
    CopyName(name, kDefaultNames[count & 3]);
}

Creature* Creature::Create(const MapCoords& at, CreatureInfo* kind, GPlayer* owner) {
  // Off the map no creature is made, owned or not (the map has no cell to
  // hold it).
  if (at.IsOnMap() == 0) return nullptr;
  if (CreatureKindIndex(kind) < 0) return nullptr;
  auto* made = new (__FILE__, __LINE__) Creature(at, kind, owner);
  if (made == nullptr) return nullptr;
  made->InitDisplay(at);
  made->homePoint = at;
  if (owner != nullptr) {
    Temples* temples = BoundTemples();
    Citadel* temple = temples != nullptr ? temples->Of(made->ownerNumber_) : nullptr;
    if (temple != nullptr && !TempleCreaturePoint(temple, &made->homePoint)) {
      // A temple without its pen's point makes no creature: the half-made
      // one leaves the map, the lists and its owner again at once.
      made->doNotSave = 1;
      made->Remove(true);
      return nullptr;
    }
  }
  // Stand-in: the nearest town and temple the creature notices are none and its owner's temple. Replaced by:
  // the creature mind's noticing of the nearest town and temple.
  made->nearestTown = nullptr;
  made->nearestTemple = made->GetCitadel();
  return made;
}

Creature* Creature::CreateForPlayer(const MapCoords& at, CreatureInfo* kind, GPlayer* owner) {
  // A creature of the player already removed (deleted at the turn's end) no
  // longer counts.
  const Creature* present = owner != nullptr ? CurrentGame().World().PlayerCreature(owner) : nullptr;
  if (present != nullptr && (present->flags & kThingRemoved) == 0) return nullptr;
  Creature* made = Create(at, kind, owner);
  // The deliberation switch turns on with the first creature made for a
  // player (not only under the gathering option): a creature that never
  // decides would stand still for the whole game.
  if (made != nullptr)
    if (Creatures* list = BoundCreatures()) list->deliberation = true;
  return made;
}

int32_t Creature::KindIndex() const { return CreatureKindIndex(kind_); }

// ---- removal ----

std::string CreatureSafeFileName(const char16_t* name) {
  std::string out;
  for (int32_t i = 0; i < kCreatureNameSize && name[i] != 0; ++i) {
    const char16_t c = name[i];
    const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                      c == u'-' || c == u'_';
    out += keep ? static_cast<char>(c) : '_';
  }
  return out.empty() ? std::string("Creature") : out;
}

std::string Creature::MindFilePath() const {
  const Creatures* list = BoundCreatures();
  const std::string folder = list != nullptr ? list->mindFolder : std::string("Scripts/CreatureMind");
  return folder + "/" + CreatureSafeFileName(name);
}

std::string Creature::PhysiqueFilePath() const {
  const Creatures* list = BoundCreatures();
  const std::string folder = list != nullptr ? list->mindFolder : std::string("Scripts/CreatureMind");
  return folder + "/Physique" + CreatureSafeFileName(name);
}

void Creature::Unlink() {
  if (Creatures* list = BoundCreatures()) list->Unlist(this);
}

void Creature::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  GameWorld& world = CurrentGame().World();
  if (owner_ != nullptr && world.PlayerHasInterface(owner_) && doNotSave == 0) {
    CreatureSaveMindFile(*this, MindFilePath());
    CreatureSavePhysique(*this, PhysiqueFilePath());
  }
  ReleaseDancers();
  if (owner_ != nullptr) CurrentGame().Leash().DetachCreature(this);
  for (GameThing*& thing : attached) {
    if (thing != nullptr) thing->Remove(false);
    thing = nullptr;
  }
  Unlink();
  if (danceGroup != nullptr) danceGroup->Remove(false);
  danceGroup = nullptr;
  receivedSpells.DestroyGestureTrail();
  receivedSpells.ClearDirectedMarker();
  CurrentGame().Reactions().RemoveReactionsAt(this);
  Living::Remove(deleteNow);
}

Creature::~Creature() {
  Unlink();
  // The player records are the game's, not the heap's: even a refused
  // load's creature lets go of its player.
  if (owner_ != nullptr) {
    GameWorld& world = CurrentGame().World();
    if (world.PlayerCreature(owner_) == this) world.SetPlayerCreature(owner_, nullptr);
  }
}

// ---- activity ----

void Creature::SetActivityText(const char* text, int stopBody, int freeAnimations) {
  // The label goes to the creature's debug page (local only: the game never reads it back).
  if (text != nullptr && text[0] != 0)
    if (LocalDisplay* local = CurrentGame().InstalledDisplay()) local->DebugPage(kCreatureDebugPage, text);
  // No fight yet: the fight row's strength change never applies.
  mind.repeatValue = 0;
  mind.forced = 0;
  mind.forcedBeside = 0;
  // A stopped action was nobody's routine any more.
  actions.obedience = 0;
  mind.plans.playerAction = 0;
  StopAction(stopBody, freeAnimations);
}

int Creature::Die() {
  if (dying != 0) return dying;
  body.ForceFinish();
  body.ReleaseAnimations();
  if (owner_ != nullptr) CurrentGame().Leash().DetachCreature(this);
  // The death's own start handler is not built: the plan stays current
  // (dead) without steps.
  StartPlan(CreaturePlan(kDesireForced, kActionDie, mind.selfBelief, mind.selfBelief, nullptr, 1.0f), 1, 1);
  mind.forced = 1;
  dying = 1;
  // Every miracle on it ends its full state.
  receivedSpells.EndAll();
  return 0;
}

int Creature::Kill() {
  // A creature that may not die keeps its life; 1 only when it dies.
  if (mortal != 0) {
    Die();
    return 1;
  }
  SetLife(1.0f);
  return 0;
}

// ---- the land's set-up line ----

int Creature::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const int visited = MarkVisited();
  if (visited == 0 || owner_ == nullptr) return visited;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[160];
  std::snprintf(line, sizeof line, "CREATE_CREATURE(%s, %d, %d)\n", where, KindIndex(), ownerNumber_);
  *out += line;
  return visited;
}

void WriteCellCreatureLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCellAt(row, column) : nullptr;
  if (cell == nullptr) return;
  for (Object* at = cell->mobileHead; at != nullptr; at = at->GetNextInCell(cell))
    if (Creature* creature = at->AsCreature()) creature->WriteSetupLine(out, offset);
}

// ---- the turn ----

int32_t Creature::LivingTurn() {
  // The frames after this turn play the cues this turn queues.
  body.BeginCueTurn();
  Update();
  StepFade(kCreatureTurnSeconds);
  return 1;
}
