/*
 * Ties a thing to the dances held round it and turns those dances into power. A thing points to
 * one artifact at a time, and the adding functions reuse that one before making another.
 * AddVisitor creates the dance and fills it, ProcessTurn starts it and then polls for its end, and
 * EndDance adds the charge before the members are released. Power changes go through SetPower,
 * which brings up the spot visual when it is due. An artifact may be linked from the global list,
 * a town's list, the per-game site list and its thing, and Remove undoes these links.
 */
#include "game/world/features/townartifact.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/dances/dance.h"
#include "game/world/landload.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/fixed.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"

namespace {

ThingList& Listed() { return TheGlobalLists().nodes[kGlobalListTownArtifact]; }

// A pointer that is still set may name a thing already removed or inactive, so both are tested
// besides null.
bool Live(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() == 1; }

std::vector<GameThing*>& TownList(Town* town) { return town->artifacts; }

bool InList(const std::vector<GameThing*>& list, const GameThing* a) {
  return std::find(list.begin(), list.end(), a) != list.end();
}

void Erase(std::vector<GameThing*>& list, const GameThing* a) { list.erase(std::remove(list.begin(), list.end(), a), list.end()); }

// A worship site's artifacts are kept by the artifacts themselves (the
// sites' own list comes with the worship sites' artifact charge).
std::vector<TownArtifact*>& SiteArtifacts() {
  struct SiteLists {
    std::vector<TownArtifact*> list;
  };
  // One list serves all the sites of a game; an entry's worshipSite tells which site keeps it.
  static const PerGame<SiteLists> kSites;
  return kSites->list;
}

int32_t Now() { return DanceGameTurn(); }

constexpr int32_t kArtifactPlayers = 8;

int32_t PlayerNumberOf(GPlayer* player) {
  if (player == nullptr) return -1;
  // Finds the number by comparing record pointers; a player that matches no record gives -1, the
  // same as no player.
  for (int32_t n = 0; n < kArtifactPlayers; ++n)
    if (CurrentGame().World().PlayerRecord(n) == player) return n;
  return -1;
}

GDanceInfo* RecordOfKind(int32_t kind) {
  GDanceInfo* table = DanceInfoTable();
  return table != nullptr && kind >= 0 && kind < kDanceKinds ? &table[kind] : nullptr;
}

}  // namespace

TownArtifact* ArtifactOf(Object* thing) {
  Fixed* f = thing != nullptr ? thing->AsFixed() : nullptr;
  // The thing's artifact pointer is of a wider type, so the cast also yields null when something
  // else is stored there.
  return f != nullptr ? dynamic_cast<TownArtifact*>(f->artifact) : nullptr;
}

TownArtifact::TownArtifact(Object* thing, Town* holder, GPlayer* owner) { Init(thing, holder, nullptr, owner); }

TownArtifact::TownArtifact(Object* thing, Object* site, GPlayer* owner) { Init(thing, nullptr, site, owner); }

TownArtifact::~TownArtifact() {
  // The global list is left alone while a game is being discarded; the site list below is cleaned
  // in either case.
  if (listed_ && !GameOSFile::Discarding()) Listed().RemoveAll(this);
  auto& sites = SiteArtifacts();
  sites.erase(std::remove(sites.begin(), sites.end(), this), sites.end());
}

void TownArtifact::Join() {
  // The flag keeps the artifact from entering the global list twice.
  if (listed_) return;
  Listed().PushFront(this);
  listed_ = true;
}

void TownArtifact::Init(Object* thing, Town* holder, Object* site, GPlayer* owner) {
  object = nullptr;
  town = nullptr;
  player = nullptr;
  spotVisual = nullptr;
  glow = 0;
  dance = nullptr;
  player = owner;
  worshipSite = site;
  object = thing;
  town = holder;
  danceStart = 0;
  power = kArtifactInitialPower;
  dancing = 0;
  // The initial power is 0, so no visual appears here; it comes with the first SetPower that
  // passes 1.
  UpdateEffect();
  Join();
}

void TownArtifact::SetPower(float p) {
  power = p;
  UpdateEffect();
  // A visual that has gone is dropped here, which lets a later UpdateEffect make a new one.
  if (spotVisual != nullptr) {
    if (Live(spotVisual)) spotVisual->SetStrength(p);
    else spotVisual = nullptr;
  }
}

void TownArtifact::AddCharge(float x) {
  // Up to power 1 the gain is whole, above it the gain is divided by the power held before. With x
  // = 0.01, power 0.5 gains 3 and becomes 3.5, while power 2 gains 1.5 and also becomes 3.5.
  const float g = power > 1.0f ? 1.0f / power : 1.0f;
  SetPower(power + g * 300.0f * x);
}

void TownArtifact::UpdateEffect() {
  // An existing visual stops this early, so repeated calls do not stack visuals on the thing.
  if (object == nullptr || spotVisual != nullptr || !IsCharged()) return;
  spotVisual = GParticleContainer::CreateSpotVisual(object->position, kArtifactSpotVisual, 1.0f, object);
  if (spotVisual != nullptr) {
    spotVisual->AttachToObject(object);
    spotVisual->SetPlayer(player);
  }
  // The glow in the player's colour is drawn by the local display.
  glow = player != nullptr ? 1 : 0;
}

float TownArtifact::GetFreePlaceFraction() const {
  // The wanted number follows from the thing's size, not from the dance, so the fraction is known
  // before a dance exists.
  const int32_t k = Dance::ChooseKindForSize(object != nullptr ? object->GetRadius() : 0.0f);
  GDanceInfo* info = RecordOfKind(k);
  const int32_t w = info != nullptr ? info->WantedDancers() : 0;
  const int32_t m = dance != nullptr ? dance->MemberCount() : 0;
  if (w == 0) return 1.0f;
  // With 3 members of 12 wanted the result is 0.75; a dance at or over its wanted number gives 0.
  return 1.0f - std::min(static_cast<float>(m) / static_cast<float>(w), 1.0f);
}

float TownArtifact::GetAttraction(Villager* villager) {
  // A dance in progress attracts nobody new.
  if (dancing != 0 || object == nullptr || villager == nullptr) return 0.0f;
  const float f = ResponseCurveFalloff(MapDistance(object->position, villager->position), 250.0f);
  float b = 1.0f;
  if (dance != nullptr && dance->waiting != 1 && dance->duration != 0) {
    const float t = static_cast<float>(dance->GetElapsed()) / static_cast<float>(dance->duration);
    // A dance past its length pulls harder: 150 turns elapsed of 100 gives a factor of 1.5. Before
    // that the factor stays 1.
    if (t > 1.0f) b = t;
  }
  return b * GetFreePlaceFraction() * f;
}

int TownArtifact::AddVisitor(Villager* villager) {
  if (object == nullptr || villager == nullptr) return 0;
  const int32_t k = Dance::ChooseKindForSize(object->GetRadius());
  // The first visitor brings the dance into being; later ones join the same one. It stays in place
  // even if the join below fails.
  if (dance == nullptr) {
    GDanceInfo* info = RecordOfKind(k);
    dance = Dance::Make(object->position, k, object, info != nullptr ? info->Duration() : 0, false, town);
    if (dance == nullptr) return 0;
  }
  // The thing may have moved since the dance was made, so the dance is brought back to it before
  // the villager joins.
  if (!dance->position.Equals(object->position)) {
    // The footpath from the nearest town's centre comes with the footpath
    // planner's links to things (the dance works without one).
    dance->position = object->position;
  }
  // The villager's state changes only after a successful join, so a refused villager carries on as
  // before.
  if (dance->TryJoin(villager) == 0) return 0;
  villager->SetState(kArtifactDanceOnState);
  return 1;
}

int32_t TownArtifact::GetTurnsLeft() const {
  if (dance == nullptr) return 0;
  // Started at turn 100 with a length of 50, a dance has 30 turns left at turn 120, and 0 from
  // turn 150 on.
  return std::max(dance->duration - (Now() - danceStart), 0);
}

void TownArtifact::ChargeFromDance() {
  // The charge counts only while the town still belongs to the artifact's player.
  if (town == nullptr || dance == nullptr || town->GetPlayer() != player) return;
  float c = 1.0f;
  // The share of the length danced so far, so a dance cut short charges less. It is not capped at
  // 1.
  if (dance->duration != 0) c = static_cast<float>(Now() - danceStart) / static_cast<float>(dance->duration);
  float n = 1.0f;
  GDanceInfo* info = dance->GetInfo();
  const int32_t w = info != nullptr ? info->WantedDancers() : 0;
  if (w != 0) n = static_cast<float>(dance->MemberCount()) / static_cast<float>(w);
  const float t = std::clamp(town->GetArtifactBeliefFactor(), 1.0f, 4.0f);
  const float r = kArtifactChargeRate;
  // Example: a full-length dance with 6 of 12 wanted dancers, a belief factor of 2 and a land
  // balance of 1 gives 2 * 0.01 * 0.5 * 1 = 0.01, which AddCharge turns into 3 power when the
  // power is at most 1.
  AddCharge(t * r * n * c * GetGlobalLandBalance(kArtifactLandBalance));
}

void TownArtifact::EndDance(bool forced) {
  const int32_t d = town != nullptr ? town->FirstDesireKind() : -1;
  // ProcessTurn calls this on each turn of a running dance, so an unforced call before the time is
  // up must change nothing.
  if (GetTurnsLeft() > 0 && !forced) return;
  // The charge reads the member count and the start turn, so it comes before the members are sent
  // off and the dance is reset.
  ChargeFromDance();
  if (dance != nullptr) {
    // After a dance that ran its time, members stay in the dancing-on state if the town's first
    // desire is relaxation; otherwise they leave.
    if (forced || d != kDesireRelaxation) dance->SendMembersAway();
    else dance->SetMembersState(kArtifactDanceOnState);
    dance->Reset(1);
  }
  dancing = 0;
}

void TownArtifact::ProcessTurn() {
  // An artifact cannot outlive its thing. The return matters, as Remove has cleared the dance and
  // the visual.
  if (!Live(object)) {
    Remove(false);
    return;
  }
  if (spotVisual != nullptr && !Live(spotVisual)) spotVisual = nullptr;
  if (dance != nullptr) {
    if (dance->waiting == 0) {
      if (dance->MemberCount() > 0) {
        if (town != nullptr) town->OnArtifactDance(this);
        // The flag splits the turns: the first turn with a ready dance marks the start, and later
        // turns only check for the end.
        if (dancing != 0) {
          EndDance(false);
        } else {
          dancing = 1;
          danceStart = Now();
          dance->SetMembersState(kArtifactDancingState);
        }
      } else {
        // With no members left the dance is reset without a charge.
        dance->Reset(1);
        dancing = 0;
      }
    } else if (dancing != 0) {
      // The dance went back to waiting while it was marked as running, so it is closed by force,
      // whatever time is left.
      EndDance(true);
    }
  }
  if (town != nullptr && !Live(town)) town = nullptr;
}

void TownArtifact::RemoveIfObjectGone() {
  if (!Live(object)) Remove(false);
}

float TownArtifact::GetImpression() const {
  if (dance == nullptr || town == nullptr || object == nullptr) return 0.0f;
  const float i = object->info != nullptr ? GetGlobalLandBalance(1) : 0.0f;
  // The factor is power + 1 when charged and 1 otherwise, so an uncharged artifact gives 0. Power
  // 3 with 5 dancers in a town of 50 gives 3 * 0.1 = 0.3, times the land balance.
  const float a = std::max(ArtifactFactorOf(object) - 1.0f, 0.0f);
  const auto p = static_cast<int32_t>(town->Population());
  // The town record's artifact impression factor: 1.
  const float m = p != 0 ? static_cast<float>(dance->MemberCount()) / static_cast<float>(p) : 1.0f;
  return i * a * m;
}

void TownArtifact::Detach() {
  // Clearing the flag makes a second call do nothing, so an artifact kept by both a town and a
  // site sends its dancers away once.
  const auto sendAway = [this] {
    if (dance != nullptr && dance->waiting == 0 && dancing != 0) {
      dance->SendMembersAway();
      dancing = 0;
    }
  };
  // Taking it off the list leaves the town pointer as it was; the worship site pointer below is
  // also kept.
  if (town != nullptr && InList(TownList(town), this)) {
    Erase(TownList(town), this);
    sendAway();
  }
  auto& sites = SiteArtifacts();
  if (worshipSite != nullptr && std::find(sites.begin(), sites.end(), this) != sites.end()) {
    sites.erase(std::remove(sites.begin(), sites.end(), this), sites.end());
    sendAway();
  }
}

void TownArtifact::Remove(bool deleteNow) {
  // A repeated call stops here, so the links are undone once.
  if ((flags & kThingRemoved) != 0) return;
  // This must come before the dance is dropped below, since Detach uses it to send the members
  // away.
  Detach();
  if (dance != nullptr) {
    if ((dance->flags & kThingRemoved) == 0) dance->Remove(false);
    dance = nullptr;
  }
  if (spotVisual != nullptr) {
    if ((spotVisual->flags & kThingRemoved) == 0) spotVisual->Remove(false);
    spotVisual = nullptr;
  }
  if (listed_) {
    Listed().RemoveAll(this);
    listed_ = false;
  }
  if (object != nullptr)
    if (Fixed* f = object->AsFixed(); f != nullptr && f->artifact == this) f->artifact = nullptr;
  glow = 0;
  GameThing::Remove(deleteNow);
}

bool TownArtifact::WriteSetupLine(std::string* out, bool relative, const char* playerName) const {
  if (player == nullptr) return false;
  // A relative line, or an artifact without a town, writes -1. Town 3 with power 2.5 gives
  // MAKE_LAST_OBJECT_ARTIFACT(3, "...", 2.500000).
  const int32_t number = town == nullptr || relative ? -1 : town->number;
  char line[160];
  std::snprintf(line, sizeof line, "MAKE_LAST_OBJECT_ARTIFACT(%d, \"%s\", %f)\n", number,
                playerName != nullptr ? playerName : "", static_cast<double>(power));
  *out += line;
  return true;
}

// One sequence serves both reading and writing, so the order of the fields is the save format and
// must stay the same on both sides.
void TownArtifact::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(object);
  ar.Thing(town);
  // The player by its number (-1: none).
  int32_t number = ar.Reading() ? -1 : PlayerNumberOf(player);
  ar.Field(number);
  if (ar.Reading() && ar.Ok()) {
    // The number comes from the save, so it is checked before it picks a player record; -1 is
    // valid and means no player.
    if (number < -1 || number >= kArtifactPlayers) {
      ar.Fail("an artifact's player " + std::to_string(number) + " is not a player");
      return;
    }
    player = number >= 0 ? CurrentGame().World().PlayerRecord(number) : nullptr;
  }
  ar.Field(power);
  ar.Thing(dance);
  ar.Thing(spotVisual);
  ar.Field(dancing);
  ar.Field(danceStart);
  // Kept too, so a loaded artifact can still leave its worship site.
  ar.Thing(worshipSite);
  if (ar.Reading()) {
    listed_ = true;  // the global list reads it back in its place
  }
}

void TownArtifact::AfterLoad() {
  GameThing::AfterLoad();
  // The site list itself is not archived here; it is filled again from each loaded artifact's own
  // site.
  if (worshipSite != nullptr) SiteArtifacts().push_back(this);
  // A charged artifact that came back without a visual gets one now.
  UpdateEffect();
}

TownArtifact* TownAddArtifact(Town* town, Fixed* thing, GPlayer* player) {
  if (town == nullptr || thing == nullptr) return nullptr;
  TownArtifact* a = ArtifactOf(thing);
  if (a != nullptr) {
    // A thing moved from another town must leave that town's list, or two towns would hold the
    // same artifact. Its player stays as it was, since the argument is used only for a new
    // artifact.
    if (a->town != nullptr && a->town != town) Erase(TownList(a->town), a);
    a->town = town;
  } else {
    a = new (__FILE__, __LINE__) TownArtifact(thing, town, player);
    if (a == nullptr) return nullptr;
    thing->artifact = a;
  }
  // Adding the same thing again keeps its present place in the list.
  if (!InList(TownList(town), a)) TownList(town).insert(TownList(town).begin(), a);
  return a;
}

TownArtifact* WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* player) {
  if (site == nullptr || thing == nullptr) return nullptr;
  TownArtifact* a = ArtifactOf(thing);
  if (a != nullptr) {
    // Changing the pointer is enough to move an artifact between sites, because they share one
    // list.
    a->worshipSite = site;
  } else {
    a = new (__FILE__, __LINE__) TownArtifact(thing, site, player);
    if (a == nullptr) return nullptr;
    thing->artifact = a;
  }
  auto& sites = SiteArtifacts();
  if (std::find(sites.begin(), sites.end(), a) == sites.end()) sites.insert(sites.begin(), a);
  return a;
}

TownArtifact* MakeArtifactFromSetup(Fixed* thing, Town* town, GPlayer* player, float power) {
  if (thing == nullptr || (thing->flags & kThingRemoved) != 0) return nullptr;
  TownArtifact* a = nullptr;
  if (town != nullptr) {
    a = TownAddArtifact(town, thing, player);
  } else {
    a = ArtifactOf(thing);
    if (a == nullptr) {
      // The cast picks the town constructor; a bare nullptr would fit the town and site forms
      // equally.
      a = new (__FILE__, __LINE__) TownArtifact(thing, static_cast<Town*>(nullptr), player);
      if (a == nullptr) return nullptr;
      thing->artifact = a;
    }
  }
  // The power is set on a reused artifact too and replaces what it had gained.
  if (a != nullptr) a->SetPower(power);
  return a;
}

std::vector<TownArtifact*> SiteArtifactsOf(const Object* site) {
  // Callers get a copy, so they may change the shared list while they walk the result.
  std::vector<TownArtifact*> kept;
  if (site == nullptr) return kept;
  for (TownArtifact* a : SiteArtifacts())
    if (a->worshipSite == site) kept.push_back(a);
  return kept;
}

void GrowSiteArtifacts(Object* site, float t) {
  if (t == 0.0f) return;
  // Diminishing returns apply here as well: t = 0.01 adds 3 at power 1 but 1 at power 3.
  for (TownArtifact* a : SiteArtifactsOf(site))
    if ((a->flags & kThingRemoved) == 0 && Live(a->object)) a->AddCharge(t);
}

void ForgetSiteArtifacts(Object* site) {
  if (site == nullptr) return;
  auto& sites = SiteArtifacts();
  // The loop walks the copy because its body erases from the shared list.
  for (TownArtifact* a : SiteArtifactsOf(site)) {
    sites.erase(std::remove(sites.begin(), sites.end(), a), sites.end());
    // The site is going: a saved artifact must not name it.
    a->worshipSite = nullptr;
  }
}

float ArtifactPowerOf(Object* thing) {
  TownArtifact* a = ArtifactOf(thing);
  return a != nullptr ? a->power : 0.0f;
}

float ArtifactFactorOf(Object* thing) {
  TownArtifact* a = ArtifactOf(thing);
  // The factor jumps at the threshold: power 1.0 still gives 1, while power 1.5 gives 2.5.
  return a != nullptr && a->IsCharged() ? a->power + 1.0f : 1.0f;
}

void ArtifactsRemoveIfObjectGone() {
  // The artifacts are gathered first, because Remove takes them off the list being walked.
  std::vector<TownArtifact*> all;
  for (ThingListNode* n = Listed().head; n != nullptr; n = n->next)
    if (auto* a = dynamic_cast<TownArtifact*>(n->thing)) all.push_back(a);
  // Removing one may have removed a later one, so the flag is tested again just before the call.
  for (TownArtifact* a : all)
    if ((a->flags & kThingRemoved) == 0) a->RemoveIfObjectGone();
}

int32_t ArtifactCount() { return TheGlobalLists().Count(kGlobalListTownArtifact); }
