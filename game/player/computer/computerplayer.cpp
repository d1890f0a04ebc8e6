/*
 * Runs a computer player from turn to turn and saves and loads its state. Think first drops
 * records of things that are gone, then places the hand once, notes what lies around it, and lets
 * Decide step the running hand action, start a queued desire or ask the desire tree for a new
 * choice. Scripts steer the same machinery through the queue, hand commands and the pause and hold
 * flags. Casts, seen things and queued desires are linked lists that own their records, and their
 * counts must change together with them. Loading rebuilds the tree before its saved values are
 * read, so the archive order matters.
 */
#include "game/player/computer/computerplayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/kernel/systems/influencesource.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/town.h"
#include "game/world/things/object.h"

namespace {

// Where the hand starts without a temple.
constexpr float kNoTempleHandX = 2150.0f;
constexpr float kNoTempleHandZ = 2620.0f;
// Age alone removes nothing: LookAround drops older records only in a sweep, on turns divisible by
// the period below and while more things are recorded than the limit allows.
constexpr uint32_t kSeenAgeTurns = 8000;
constexpr uint32_t kSeenSweepPeriod = 500;
// A ceiling on the spiral walk, which otherwise ends once it reaches the sight radius.
constexpr int32_t kMostSpiralSteps = 99999;
constexpr int32_t kCreatureHurlAction = 15;
// The byte every set-up leaves (kept in saved games).
constexpr uint8_t kSetUpByte = 255;
constexpr int32_t kSharedWord = -1;
// The script host's markers (their save type): a place a script names.
constexpr int32_t kScriptMarkerType = 124;

// Null counts as not live, so a caller for whom null is allowed, such as DropGoneQueued, must test
// for it separately.
bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Longer names are cut to fit and the result is terminated in every case; a null name becomes an
// empty one.
void CopyName(char* out, const char* name) {
  std::snprintf(out, kComputerQueueNameSize, "%s", name != nullptr ? name : "");
}

Town* FirstTown(const GPlayer* player) {
  for (GameThing* t = player != nullptr ? player->GetNextTown(nullptr) : nullptr; t != nullptr; t = player->GetNextTown(t))
    if (Town* town = t->GetTown(); town != nullptr && (town->flags & kThingRemoved) == 0) return town;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- records

void GComputerSeen::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(thing);
  ar.Field(firstSeen);
}

void GComputerSpellCast::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(spell);
  ar.Field(castTurn);
}

void GComputerAttitudeToPlayer::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(attitude);
  // RateDefeatPlayer multiplies a rival's rating by this value, so a NaN or an infinity from a
  // save would spoil the comparison between rivals.
  if (ar.Reading() && ar.Ok() && !std::isfinite(attitude)) ar.Fail("a computer player's attitude is no number");
}

GComputerPlayerQueue::GComputerPlayerQueue(const char* desire, GameThing* firstObject, GameThing* secondObject,
                                           uint32_t turn)
    : first(firstObject), second(secondObject), queuedTurn(turn) {
  CopyName(name, desire);
}

void GComputerPlayerQueue::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t length = kComputerQueueNameSize;
  ar.Field(length);
  // The length comes before the name so that a record of another size is refused before its bytes
  // are read into the fixed array.
  if (ar.Reading() && ar.Ok() && length != kComputerQueueNameSize) {
    ar.Fail("a computer player's queued desire has a name of another length than 260");
    return;
  }
  ar.Bytes(name, kComputerQueueNameSize);
  // A name without its terminator in the record ends at the last byte.
  name[kComputerQueueNameSize - 1] = '\0';
  ar.Thing(first);
  ar.Thing(second);
  ar.Field(queuedTurn);
}

// ---------------------------------------------------------------- life

GComputerPlayer::GComputerPlayer() = default;

// Attitude records are made here and not in Init, because Init runs again on loading, where
// Archive fills the attitudes itself.
GComputerPlayer::GComputerPlayer(GPlayer* owner, float handSpeed, float sightRadius, uint32_t seenLimit)
    : player_(owner), handSpeed_(handSpeed), sightRadius_(sightRadius), seenLimit_(seenLimit) {
  for (auto& a : attitudes_) a = new (__FILE__, __LINE__) GComputerAttitudeToPlayer();
  Init();
}

GComputerPlayer::~GComputerPlayer() { Close(); }

// Only missing parts are built, so on loading the action state just read survives while the
// deleted tree is made anew. The turn counters are reset here too, which is why Archive reads
// their saved values afterwards.
void GComputerPlayer::Init() {
  if (tree_ == nullptr) tree_ = CPDesireNode::BuildRoot();
  if (actions_ == nullptr && player_ != nullptr)
    actions_ = std::make_unique<PlayerActionState>(player_->GetPlayerNumber(), handSpeed_);
  mode_ = 1;
  skip_ = 1;
  lastIdleTurn_ = 0;
  setUpByte_ = kSetUpByte;
}

// The next pointer is taken before a record is removed. The queue needs no reset of its count, as
// RemoveQueueHead lowers it with each record.
void GComputerPlayer::ClearLists() {
  while (casts_ != nullptr) {
    GComputerSpellCast* next = casts_->next;
    casts_->Remove(true);
    casts_ = next;
  }
  castCount_ = 0;
  while (seen_ != nullptr) {
    GComputerSeen* next = seen_->next;
    seen_->Remove(true);
    seen_ = next;
  }
  seenCount_ = 0;
  while (queue_ != nullptr) RemoveQueueHead();
}

// Tree, attitudes and action state are kept, unlike in Close, so the player can be enabled again.
// Clearing setUpDone_ makes the next active turn place the hand anew.
void GComputerPlayer::Stop() {
  enabled_ = 0;
  // Only a computer player's slot is freed; a player of another type keeps it.
  if (player_ != nullptr && player_->type == kPlayerComputer) player_->type = kPlayerUnused;
  setUpDone_ = 0;
  if (actions_ != nullptr) actions_->Reset();
  ClearLists();
  // A stopped player's hand holds nothing, the spell it held with it (it
  // may stop for a new land, whose icons are not those it was charged at).
  readiedSpell_ = 0;
  readiedCharge_ = 0.0f;
  lastIdleTurn_ = 0;
}

// Pointers are cleared as their objects go, so a second call finds nothing to free, and Think
// returns at once afterwards.
void GComputerPlayer::Close() {
  delete tree_;
  tree_ = nullptr;
  actions_.reset();
  ClearLists();
  for (auto& a : attitudes_) {
    if (a != nullptr) a->Remove(true);
    a = nullptr;
  }
}

// ---------------------------------------------------------------- queries

TW3DVector GComputerPlayer::GetHandPosition() const { return actions_ != nullptr ? actions_->Hand() : TW3DVector{}; }

MapCoords GComputerPlayer::GetHandMapPosition() const {
  const TW3DVector hand = GetHandPosition();
  return MapCoords(WorldToMapUnits(hand.x), WorldToMapUnits(hand.z));
}

// A creature marked as removed counts as none, so callers need only a null test.
Creature* GComputerPlayer::GetCreature() const {
  if (player_ == nullptr || player_->creature == nullptr) return nullptr;
  return (player_->creature->flags & kThingRemoved) != 0 ? nullptr : player_->creature;
}

float GComputerPlayer::GetAttitude(const GPlayer& other) const {
  const int32_t n = other.GetPlayerNumber();
  // The fallback of 1 is neutral, because the attitude is used as a factor.
  return n >= 0 && n < 8 && attitudes_[n] != nullptr ? attitudes_[n]->attitude : 1.0f;
}

void GComputerPlayer::SetAttitude(const GPlayer& other, float value) {
  const int32_t n = other.GetPlayerNumber();
  if (n >= 0 && n < 8 && attitudes_[n] != nullptr) attitudes_[n]->attitude = value;
}

uint32_t GComputerPlayer::SpellInterest(int32_t type) const {
  return type >= 0 && type < kComputerMagicTypes ? spellInterest_[type] : 0u;
}

// ---------------------------------------------------------------- the turn

void GComputerPlayer::DropFinishedSpellCasts() {
  // `link` points at the pointer that leads to the current record, so the head and a record in the
  // middle are unlinked the same way. After a removal it stays where it is, since it already leads
  // to the next record.
  GComputerSpellCast** link = &casts_;
  while (*link != nullptr) {
    GComputerSpellCast* c = *link;
    if (Live(c->spell)) {
      link = &c->next;
      continue;
    }
    *link = c->next;
    --castCount_;
    c->Remove(true);
  }
}

void GComputerPlayer::DropGoneSeen() {
  GComputerSeen** link = &seen_;
  while (*link != nullptr) {
    GComputerSeen* s = *link;
    if (Live(s->thing)) {
      link = &s->next;
      continue;
    }
    *link = s->next;
    --seenCount_;
    s->Remove(true);
  }
}

void GComputerPlayer::DropGoneQueued() {
  GComputerPlayerQueue** link = &queue_;
  while (*link != nullptr) {
    GComputerPlayerQueue* q = *link;
    // A null object is a valid part of a request and keeps it queued. If either named object is
    // gone, the whole request is dropped.
    if ((q->first == nullptr || Live(q->first)) && (q->second == nullptr || Live(q->second))) {
      link = &q->next;
      continue;
    }
    *link = q->next;
    --queueCount_;
    q->Remove(true);
  }
}

void GComputerPlayer::RemoveQueueHead() {
  if (queue_ == nullptr) return;
  GComputerPlayerQueue* q = queue_;
  queue_ = q->next;
  --queueCount_;
  q->Remove(true);
}

void GComputerPlayer::Think() {
  if (actions_ == nullptr || tree_ == nullptr) return;
  // The player's own map position follows the hand.
  position = GetHandMapPosition();
  // Cleaning comes before the pause test, so records of removed things do not pile up during a
  // pause and the later steps do not meet them.
  DropFinishedSpellCasts();
  DropGoneSeen();
  DropGoneQueued();
  actions_->Validate();
  if (enabled_ == 0 || paused_ != 0) {
    // A hand a script moves (the script switches its own choices off first)
    // still runs its hand actions, or the scripted move would never happen.
    if (scriptActionRunning_ != 0 && actions_->HasCurrentAction()) actions_->RunStep();
    // With no action left the script's move is over, whether it ran out in this step or earlier.
    if (!actions_->HasCurrentAction()) scriptActionRunning_ = 0;
    return;
  }
  // Full widescreen stops the player, including hand actions of its own that are under way, unless
  // a desire is queued or a script's action is running.
  const bool blocked =
      CurrentGame().Widescreen().FullyOn() && queueCount_ == 0 && scriptActionRunning_ == 0;
  if (blocked) return;
  if (setUpDone_ == 0) FirstSetUp();
  LookAround();
  ReleaseLeashWhenDone();
  Decide();
}

void GComputerPlayer::FirstSetUp() {
  setUpDone_ = 1;
  InfluenceSource temple;
  // Both must hold: a temple that yields no influence source falls through to the first town.
  if (player_ != nullptr && CurrentGame().Temple().HasTemple(*player_) &&
      CurrentGame().Temple().TempleInfluence(*player_, &temple)) {
    const TW3DVector at{MapUnitsToWorld(temple.position.x), 0.0f, MapUnitsToWorld(temple.position.z)};
    actions_->SetHand(at);
    // The creature for a skirmish game comes from its mind file: none is
    // shipped, so the computer player has no creature (its creature
    // desires rate 0).
  } else if (Town* town = FirstTown(player_)) {
    // A god without a temple starts over its first town.
    const MapCoords centre = town->GetCentreMapCoords();
    actions_->SetHand(TW3DVector{MapUnitsToWorld(centre.x), 0.0f, MapUnitsToWorld(centre.z)});
  } else {
    actions_->SetHand(TW3DVector{kNoTempleHandX, 0.0f, kNoTempleHandZ});
  }
  lastIdleTurn_ = 0;
}

void GComputerPlayer::LookAround() {
  const uint32_t turn = DesireTreeTurn();
  // Both conditions are needed: with a limit of 100 and 120 things recorded, turn 1500 sweeps and
  // turn 1501 does not.
  if (static_cast<uint32_t>(seenCount_) > seenLimit_ && turn % kSeenSweepPeriod == 0) {
    GComputerSeen** link = &seen_;
    while (*link != nullptr) {
      GComputerSeen* s = *link;
      // On turn 9000 a thing first seen on turn 1000 is exactly 8000 turns old and stays, while
      // one from turn 900 goes. If it still lies in sight, the walk below records it again with
      // the current turn.
      if (turn - s->firstSeen <= kSeenAgeTurns) {
        link = &s->next;
        continue;
      }
      *link = s->next;
      --seenCount_;
      s->Remove(true);
    }
  }
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  const MapCoords hand = GetHandMapPosition();
  // The walk starts at the hand's own cell and spirals outwards; spiralTurn and leg carry the
  // spiral's state between steps.
  MapCoords cell = hand;
  int32_t spiralTurn = 1, leg = 1;
  for (int32_t i = 0; i < kMostSpiralSteps; ++i) {
    if (MapDistance(hand, cell) >= sightRadius_ + 10.0f) break;
    // Cells off the map are passed over without ending the walk, because the spiral can come back
    // onto the map further on.
    MapCell* here = cell.IsOnMap() != 0 ? map->GetCell(cell) : nullptr;
    if (here != nullptr) {
      for (Object* o = here->FindObject(-1, nullptr); o != nullptr; o = here->FindObject(-1, o)) {
        if (!Live(o)) continue;
        bool known = false;
        // One record per thing: a thing already known keeps the turn it was first seen.
        for (const GComputerSeen* s = seen_; s != nullptr && !known; s = s->next) known = s->thing == o;
        if (known) continue;
        auto* s = new (__FILE__, __LINE__) GComputerSeen(o, turn);
        s->next = seen_;
        seen_ = s;
        ++seenCount_;
      }
    }
    const CellStep step = SpiralSearchStep(&spiralTurn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
}

void GComputerPlayer::ReleaseLeashWhenDone() {
  if (player_ == nullptr) return;
  GInterfaceStatus* status = player_->GetActiveInterfaceStatus();
  Creature* creature = GetCreature();
  if (status == nullptr || creature == nullptr) return;
  GLeashStatus& leash = status->Leash();
  // Only a live thing on a leash in mode 1 is considered, and the cast below narrows that to
  // creatures.
  if (leash.mode != 1 || !leash.LeashedThingLive() || leash.leashedThing == nullptr) return;
  Creature* other = leash.leashedThing->AsCreature();
  if (other == nullptr) return;
  // The leash goes when the leashed creature stands outside the player's influence, or when the
  // player's own creature is doing action 15.
  if (CurrentGame().World().HasInfluenceAt(player_, other->position) <= 0 ||
      creature->CurrentAction() == kCreatureHurlAction) {
    leash.SetLeashedThing(nullptr);
    leash.AttachCreature(nullptr, false);
  }
}

// The order sets the priority: a running action or a script's hold comes first, then the queue,
// then rest and the skipped turn, and only then a fresh evaluation of the tree.
void GComputerPlayer::Decide() {
  mode_ = 1;
  if (actions_->HasCurrentAction() || scriptHold_ != 0) {
    // A step that returns 0 halves the multiplier of the chosen leaf, so the same desire weighs
    // less next time: 1.0 becomes 0.5, and after a second failure 0.25.
    if (actions_->HasCurrentAction() && actions_->RunStep() == 0 && tree_->BestLeaf() != nullptr)
      tree_->BestLeaf()->multiplier *= 0.5f;
    if (!actions_->HasCurrentAction()) scriptActionRunning_ = 0;
    // Set again on each busy turn, so the first free turn after an action passes without an
    // evaluation.
    skip_ = 1;
    // Under a hold the hand still finishes its action, but neither the queue nor the tree gets a
    // say.
    if (scriptHold_ != 0) return;
    const float v = tree_->FindBestChild(*this);
    // A running choice gives way only to one worth more than twice as much: against 0.3, a rival
    // desire at 0.55 changes nothing and one at 0.7 takes over.
    if (v - tree_->currentChoiceValue > tree_->currentChoiceValue) tree_->Execute(*this);
    return;
  }
  if (queue_ != nullptr) {
    char name[kComputerQueueNameSize];
    CopyName(name, queue_->name);
    GameThing* first = queue_->first;
    GameThing* second = queue_->second;
    const int started = PerformNamedDesire(name, first, second, 1.0f);
    // The request leaves the queue whether it started or not, so one that cannot start is not
    // tried again. In that case the turn goes on to the tree's own choice.
    RemoveQueueHead();
    if (started != 0) return;
  }
  const uint32_t turn = DesireTreeTurn();
  // A lastIdleTurn_ of 0 means no rest is under way. Resting also uses up the skipped turn, so the
  // evaluation follows as soon as the rest ends.
  if (lastIdleTurn_ != 0 && turn - lastIdleTurn_ < kComputerRestTurns) {
    skip_ = 0;
    return;
  }
  if (skip_ != 0) {
    skip_ = 0;
    return;
  }
  const float v = tree_->EvaluateRoot(*this);
  if (v > 0.0f) {
    tree_->Execute(*this);
    lastIdleTurn_ = 0;
  } else {
    // Nothing rated above 0, so a rest begins instead of a full evaluation on each turn.
    lastIdleTurn_ = turn;
  }
}

// ---------------------------------------------------------------- scripts

bool GComputerPlayer::SetPaused(bool value) {
  if (actions_ == nullptr) return false;
  paused_ = value ? 1 : 0;
  // The hold follows the pause both ways, so unpausing also lifts a hold that HandCommand set.
  scriptHold_ = paused_;
  // Applying the lasting speed again undoes a speed that a single hand command gave the action
  // state.
  return SetHandSpeed(handSpeed_);
}

bool GComputerPlayer::SetHandSpeed(float speed) {
  if (actions_ == nullptr) return false;
  handSpeed_ = speed;
  actions_->SetSpeed(speed);
  return true;
}

// The given speed goes to the action state only; handSpeed_ keeps the lasting value.
bool GComputerPlayer::HandCommand(int32_t action, const TW3DVector& at, float speed) {
  if (actions_ == nullptr) return false;
  actions_->Reset();
  actions_->SetSpeed(speed);
  const PlayerSubActionArgument where = PlayerSubActionArgument::At(at);
  actions_->AddSubAction(action, MakeArgumentList(&where));
  actions_->EstimateDuration(static_cast<int32_t>(DesireTreeTurn()));
  // The two flags do different work: the first lets Think step the action while the player is
  // paused or disabled, the second keeps Decide from choosing anything else, even after the move
  // has ended.
  scriptActionRunning_ = 1;
  scriptHold_ = 1;
  return true;
}

// Setting the hand uses the player's lasting speed, while the two move commands bring their own.
bool GComputerPlayer::SetHandToPos(const TW3DVector& at) { return HandCommand(34, at, handSpeed_); }
bool GComputerPlayer::SetHandToPosDirectY(const TW3DVector& at) { return HandCommand(36, at, handSpeed_); }
bool GComputerPlayer::MoveHandToPos(const TW3DVector& at, float speed) { return HandCommand(1, at, speed); }
bool GComputerPlayer::MoveHandToPosDirectY(const TW3DVector& at, float speed) { return HandCommand(35, at, speed); }

// New requests join at the end, so they are served in the order they came. The name is not looked
// up yet: one that the tree does not know is dropped when its turn comes.
bool GComputerPlayer::QueueNamedDesire(const char* name, GameThing* first, GameThing* second) {
  if (actions_ == nullptr || name == nullptr) return false;
  auto* q = new (__FILE__, __LINE__) GComputerPlayerQueue(name, first, second, DesireTreeTurn());
  GComputerPlayerQueue** link = &queue_;
  while (*link != nullptr) link = &(*link)->next;
  *link = q;
  ++queueCount_;
  return true;
}

bool GComputerPlayer::ClearQueue() {
  if (actions_ == nullptr) return false;
  // The action in progress stops too, not just the waiting requests.
  actions_->Reset();
  while (queue_ != nullptr) RemoveQueueHead();
  return true;
}

int GComputerPlayer::PerformNamedDesire(const char* name, GameThing* first, GameThing* second, float value) {
  if (tree_ == nullptr || name == nullptr) return 0;
  CPDesireNode* node = tree_->FindByName(name, 0);
  if (node == nullptr) return 0;
  // Names beginning with DIRECT, in any letter case, get their objects put straight into the node
  // and run its own action. If that does not return 1, the general way below is tried.
  if (strncasecmp(name, "DIRECT", 6) == 0) {
    node->target = first;
    if (second != nullptr && dynamic_cast<GameThingWithPos*>(second) != nullptr)
      node->argument.object = second;
    if (node->DoAction(*this) == 1) {
      scriptActionRunning_ = 1;
      return 1;
    }
  }
  // The cast gives null for a null second object, so its save type is read only when there is one.
  // A script marker stands for a place, so its position is passed on rather than the marker.
  auto* marker = dynamic_cast<GameThingWithPos*>(second);
  if (marker != nullptr && second->GetSaveType() == kScriptMarkerType) {
    TW3DVector at{};
    marker->GetWorldPosition(&at);
    return node->PerformAtPosition(*this, first, at, value);
  }
  return node->PerformWithObjects(*this, first, second, value);
}

// One name may belong to several nodes: the loop asks for match 0, 1, 2 and so on until none is
// left, and sets them all. False means no node has the name.
bool GComputerPlayer::SetDesireWeight(const char* name, float weight) {
  bool any = false;
  for (int32_t n = 0; tree_ != nullptr; ++n) {
    CPDesireNode* node = tree_->FindByName(name, n);
    if (node == nullptr) break;
    node->weight = weight;
    any = true;
  }
  return any;
}

// Works like SetDesireWeight, but the multiplier does not stay put: Decide halves it when a hand
// action fails.
bool GComputerPlayer::SetDesireMultiplier(const char* name, float multiplier) {
  bool any = false;
  for (int32_t n = 0; tree_ != nullptr; ++n) {
    CPDesireNode* node = tree_->FindByName(name, n);
    if (node == nullptr) break;
    node->multiplier = multiplier;
    any = true;
  }
  return any;
}

namespace {

// A node comes before its children, and children in sibling order. Weight files and the leaf
// numbers in saved games rely on this order, so changing it would make existing ones mismatch.
void CollectNodes(CPDesireNode* node, std::vector<CPDesireNode*>* out) {
  out->push_back(node);
  for (CPDesireNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling()) CollectNodes(c, out);
}

}  // namespace

// Each node gives one record: its name with the terminator, then its weight in four bytes.
int GComputerPlayer::SaveDesireWeights(const char* fileName) {
  if (tree_ == nullptr || fileName == nullptr) return 0;
  std::FILE* file = std::fopen(fileName, "wb");
  if (file == nullptr) return 0;
  std::vector<CPDesireNode*> nodes;
  CollectNodes(tree_, &nodes);
  bool ok = true;
  for (CPDesireNode* n : nodes) {
    const char* name = n->GetInfo()->name;
    ok = ok && std::fwrite(name, 1, std::strlen(name) + 1, file) == std::strlen(name) + 1;
    uint8_t bytes[4];
    uint32_t bits = 0;
    std::memcpy(&bits, &n->weight, 4);
    // The lowest byte goes first whatever the machine's own order: 1.0, with the bits 0x3F800000,
    // is written as 00 00 80 3F.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    ok = ok && std::fwrite(bytes, 1, 4, file) == 4;
  }
  // Closing stands on the left so that it happens even after a failed write. Its result counts
  // because buffered data may reach the disk only then.
  ok = std::fclose(file) == 0 && ok;
  return ok ? 1 : 0;
}

int GComputerPlayer::LoadDesireWeights(const char* fileName) {
  if (tree_ == nullptr || fileName == nullptr) return 0;
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return 0;
  std::vector<CPDesireNode*> nodes;
  CollectNodes(tree_, &nodes);
  // Every record is read and checked before any weight changes: the names
  // stay the records' own (they are shared by every computer player).
  std::vector<float> weights;
  bool ok = true;
  for (CPDesireNode* n : nodes) {
    const char* name = n->GetInfo()->name;
    const size_t length = std::strlen(name) + 1;
    std::string read(length, '\0');
    uint8_t bytes[4];
    // The name must match the node at the same place in the tree, so a file from a differently
    // shaped tree is refused.
    if (std::fread(read.data(), 1, length, file) != length || std::memcmp(read.data(), name, length) != 0 ||
        std::fread(bytes, 1, 4, file) != 4) {
      ok = false;
      break;
    }
    // The top byte is widened to unsigned before the shift, because shifting it as an int could
    // run into the sign bit.
    const uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    float w = 0.0f;
    std::memcpy(&w, &bits, 4);
    if (!std::isfinite(w)) {
      ok = false;
      break;
    }
    weights.push_back(w);
  }
  std::fclose(file);
  if (!ok) return 0;
  // No record failed, so there is one weight for each node, in the same order.
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->weight = weights[i];
  return 1;
}

// ---------------------------------------------------------------- saving

void GComputerPlayer::ArchiveLists(GameArchive& ar) {
  const bool reading = ar.Reading();
  // The spell casts, newest first.
  {
    std::vector<GComputerSpellCast*> list;
    for (GComputerSpellCast* c = casts_; c != nullptr; c = c->next) list.push_back(c);
    // A count that differs from the list means the two were not changed together, and the save is
    // refused rather than written wrong.
    if (!reading && static_cast<int32_t>(list.size()) != castCount_) {
      ar.Fail("the computer player's spell casts disagree with their count");
      return;
    }
    int32_t n = castCount_;
    ar.Count(n, ar.EntryLimit(4), "the computer player's spell casts");
    // After a failed count the list is left empty, so the loop below does not run on a damaged
    // number.
    if (reading) list.assign(static_cast<size_t>(ar.Ok() ? n : 0), nullptr);
    for (auto& c : list) {
      ar.OwnedThing(c);
      if (!ar.Ok()) return;
      if (reading && c == nullptr) {
        ar.Fail("the computer player's spell casts name no record");
        return;
      }
    }
    if (reading) {
      // Records are put in front one at a time, so they are taken from the back: for a saved A, B,
      // C, C goes in first and A ends up at the head again.
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->next = casts_;
        casts_ = *it;
      }
      castCount_ = static_cast<int32_t>(list.size());
    }
  }
  // The things seen, newest first.
  {
    std::vector<GComputerSeen*> list;
    for (GComputerSeen* s = seen_; s != nullptr; s = s->next) list.push_back(s);
    if (!reading && static_cast<int32_t>(list.size()) != seenCount_) {
      ar.Fail("the computer player's seen things disagree with their count");
      return;
    }
    int32_t n = seenCount_;
    ar.Count(n, ar.EntryLimit(4), "the computer player's seen things");
    if (reading) list.assign(static_cast<size_t>(ar.Ok() ? n : 0), nullptr);
    for (auto& s : list) {
      ar.OwnedThing(s);
      if (!ar.Ok()) return;
      if (reading && s == nullptr) {
        ar.Fail("the computer player's seen things name no record");
        return;
      }
    }
    if (reading) {
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->next = seen_;
        seen_ = *it;
      }
      seenCount_ = static_cast<int32_t>(list.size());
    }
  }
  // The queued desires, oldest first.
  {
    std::vector<GComputerPlayerQueue*> list;
    for (GComputerPlayerQueue* q = queue_; q != nullptr; q = q->next) list.push_back(q);
    if (!reading && static_cast<int32_t>(list.size()) != queueCount_) {
      ar.Fail("the computer player's queued desires disagree with their count");
      return;
    }
    int32_t n = queueCount_;
    ar.Count(n, ar.EntryLimit(4), "the computer player's queued desires");
    if (reading) list.assign(static_cast<size_t>(ar.Ok() ? n : 0), nullptr);
    for (auto& q : list) {
      ar.OwnedThing(q);
      if (!ar.Ok()) return;
      if (reading && q == nullptr) {
        ar.Fail("the computer player's queued desires name no record");
        return;
      }
    }
    if (reading) {
      // The queue is linked from the front through its tail pointer, so the oldest request is
      // again the first one served.
      GComputerPlayerQueue** link = &queue_;
      for (GComputerPlayerQueue* q : list) {
        q->next = nullptr;
        *link = q;
        link = &q->next;
      }
      queueCount_ = static_cast<int32_t>(list.size());
    }
  }
}

void GComputerPlayer::Archive(GameArchive& ar) {
  const bool reading = ar.Reading();
  GameThingWithPos::Archive(ar);
  GPlayer* owner = player_;
  ar.Thing(owner);
  if (!ar.Ok()) return;
  if (reading) {
    if (owner == nullptr) {
      ar.Fail("a computer player names no player");
      return;
    }
    player_ = owner;
    // The action state is built from the owner's number, so the owner has to be read first.
    if (actions_ == nullptr)
      actions_ = std::make_unique<PlayerActionState>(player_->GetPlayerNumber(), handSpeed_, PlayerActionState::ForLoad{});
  }
  if (actions_ == nullptr) {
    ar.Fail("a computer player has no action state");
    return;
  }
  actions_->Archive(ar);
  if (!ar.Ok()) return;
  ArchiveLists(ar);
  if (!ar.Ok()) return;
  ar.Field(handSpeed_);
  ar.Field(sightRadius_);
  ar.Field(seenLimit_);
  ar.Field(setUpDone_);
  ar.Constant(kSharedWord);
  int32_t interestCount = kComputerMagicTypes;
  ar.Field(interestCount);
  // The counters follow as a block of fixed size, so another count would shift everything read
  // after it.
  if (reading && ar.Ok() && interestCount != kComputerMagicTypes) {
    ar.Fail("a computer player's spell interest counters are not 42");
    return;
  }
  ar.Fields(spellInterest_);
  ar.Field(unused_);
  ar.Field(enabled_);
  ar.Field(paused_);
  ar.Field(scriptHold_);
  ar.Field(setUpByte_);
  for (auto& a : attitudes_) ar.OwnedThing(a);
  if (!ar.Ok()) return;
  if (reading) {
    // Slots saved without an attitude record get a fresh one, so SetAttitude has something to
    // write to.
    for (auto& a : attitudes_)
      if (a == nullptr) a = new (__FILE__, __LINE__) GComputerAttitudeToPlayer();
    if (!std::isfinite(handSpeed_) || !std::isfinite(sightRadius_)) {
      ar.Fail("a computer player's hand speed or sight is no number");
      return;
    }
    // A new tree replaces the old one before ArchiveValues reads into it, so no target or value
    // from before the load lives on.
    delete tree_;
    tree_ = nullptr;
    Init();
  }
  tree_->ArchiveValues(ar);
  // The rest and the skipped turn, so a game loaded in the middle of a rest
  // goes on as the running one would.
  ar.Field(lastIdleTurn_);
  ar.Field(skip_);
  ar.Field(scriptActionRunning_);
  if (reading && ar.Ok()) {
    std::vector<CPDesireNode*> nodes;
    CollectNodes(tree_, &nodes);
    for (const CPDesireNode* n : nodes)
      if (!std::isfinite(n->multiplier) || !std::isfinite(n->weight)) {
        ar.Fail("a computer player's desire weight or multiplier is no number");
        return;
      }
  }
  ArchiveThought(ar);
  // An older save ends here, and the fields below keep what they held. Fields of a newer format
  // belong after these, behind their own version test, or older saves would be read out of step.
  if (!ar.Ok() || ar.Version() < kSaveFormatComputerTeaching) return;
  ar.Field(teachImpressive_);
  ar.Field(teachCompassionate_);
  ar.Field(teachAggressive_);
  if (!ar.Ok() || ar.Version() < kSaveFormatComputerReadiedSpell) return;
  ar.Field(readiedSpell_);
  ar.Field(readiedCharge_);
  // The type is used to look for an icon and the charge is given back to it, so both are checked:
  // a type from 0 to one below the number of magic types, and a finite charge that is not
  // negative.
  if (reading && ar.Ok() &&
      (readiedSpell_ < 0 || readiedSpell_ >= kComputerMagicTypes || !std::isfinite(readiedCharge_) || readiedCharge_ < 0.0f))
    ar.Fail("a computer player's readied spell is damaged");
}

// What the tree was thinking: each node's turns of evaluation and
// execution (the multipliers recover from the first), its value, argument
// (not its object) and best leaf, and the running choice's value; without
// them a game loaded mid-thought recovers, compares and switches otherwise.
// The nodes' targets are not written: a node not evaluated since may still
// name a thing deleted in the meantime, and every choice rates its targets
// afresh.
void GComputerPlayer::ArchiveThought(GameArchive& ar) {
  const bool reading = ar.Reading();
  std::vector<CPDesireNode*> nodes;
  CollectNodes(tree_, &nodes);
  const auto count = static_cast<int32_t>(nodes.size());
  for (CPDesireNode* n : nodes) {
    ar.Field(n->lastEvaluationTurn);
    ar.Field(n->lastExecutionTurn);
    ar.Field(n->value);
    // The best leaf is a pointer, so it is saved as its number in CollectNodes order, with -1 for
    // none.
    int32_t leaf = -1;
    for (int32_t i = 0; i < count && !reading; ++i)
      if (nodes[static_cast<size_t>(i)] == n->BestLeaf()) leaf = i;
    ar.Field(leaf);
    PlayerSubActionArgument& a = n->argument;
    ar.Field(a.kind);
    ar.Field(a.whole);
    ar.Field(a.number);
    ar.Vector(a.position);
    if (!ar.Ok()) return;
    if (!reading) continue;
    // With 50 nodes a leaf from -1 to 49 passes. The test must come before the number is used as
    // an index below.
    if (leaf < -1 || leaf >= count || !std::isfinite(n->value) || !std::isfinite(a.number) || a.kind < kArgObject ||
        a.kind > kArgNumber) {
      ar.Fail("a computer player's desire thought is damaged");
      return;
    }
    n->SetBestLeaf(leaf >= 0 ? nodes[static_cast<size_t>(leaf)] : nullptr);
  }
  // Decide compares new ratings against this value, so it is saved along with the nodes.
  ar.Field(tree_->currentChoiceValue);
  if (reading && ar.Ok() && !std::isfinite(tree_->currentChoiceValue))
    ar.Fail("a computer player's desire thought is damaged");
}
