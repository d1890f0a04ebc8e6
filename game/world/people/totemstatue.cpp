/*
 * Runs the figure on a town centre's pole, whose height eases towards a target and whose facing
 * follows the town's worship site. A new target starts an ease that advances with the turn clock,
 * and the display step reads the result and draws a raised copy of the statue. The centre and the
 * statue point at each other, so removal and loading both have to tend that link. Damage and
 * healing go to the centre while it is live.
 */
#include "game/world/people/totemstatue.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Any tribe outside the table, including the -1 given for a centre without a town, takes record 0.
GTotemStatueInfo* RecordForTribe(int32_t tribe) {
  return &TotemStatueInfoTable()[tribe >= 0 && tribe < kTotemStatueInfoCount ? tribe : 0];
}

}  // namespace

// Each turn is worth 100 units, so turn 12 reads 1200. The clock stands still between turns, which
// keeps the ease independent of the frame rate.
int32_t TotemStatueClock() { return PeopleTurn() * 100; }

TotemStatue::TotemStatue(TownCentre* owner, const MapCoords& at, GObjectInfo* record)
    : MultiMapFixed(at, record, owner->GetAngle(), owner->GetScale(), 1.0f, 0), centre(owner) {
  lastClock = TotemStatueClock();
  // No real height equals this value, so the first display step sees a change and records what it
  // draws.
  lastDrawnHeight = drawnBase = FLT_MAX;
}

TotemStatue* TotemStatue::Create(TownCentre* owner) {
  if (owner == nullptr) return nullptr;
  const int32_t tribe = owner->town != nullptr ? owner->town->tribe : -1;
  const MapCoords at = owner->position;
  auto* statue = new (__FILE__, __LINE__) TotemStatue(owner, at, RecordForTribe(tribe));
  if (statue == nullptr) return nullptr;
  statue->InitDisplay(at);
  statue->TurnToSite();
  return statue;
}

int32_t TotemStatue::GetMeshIndex() {
  // A mesh of 0 or more set for the figure wins over the record's; a negative one means none was
  // set.
  if (figureMesh >= 0) return figureMesh;
  return info != nullptr ? info->GetMeshIndex() : 0;
}

Town* TotemStatue::GetTown() { return centre != nullptr ? dynamic_cast<Town*>(centre->town) : nullptr; }

GPlayer* TotemStatue::GetPlayer() {
  if (Town* t = GetTown()) return t->GetPlayer();
  return CurrentGame().World().PlayerRecord(kPeopleNeutralPlayer);
}

WorshipSite* TotemStatue::GetWorshipSite() {
  Town* t = GetTown();
  return t != nullptr ? t->worshipSite : nullptr;
}

float TotemStatue::ReduceLife(float amount, GPlayer* player) {
  if (IsLive(centre)) return centre->ReduceLife(amount, player);
  return MultiMapFixed::ReduceLife(amount, player);
}

float TotemStatue::AddLife(float amount) {
  if (IsLive(centre)) return centre->AddLife(amount);
  return MultiMapFixed::AddLife(amount);
}

void TotemStatue::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The link is cleared only if it still names this statue, so a centre that has since taken
  // another one keeps it.
  if (centre != nullptr && centre->statue == this) centre->statue = nullptr;
  centre = nullptr;
  MultiMapFixed::Remove(deleteNow);
}

void TotemStatue::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Thing(centre);
  ar.Field(height);
  ar.Field(spare);
  ar.Field(handHeight);
  if (ar.Reading() && ar.Ok()) {
    if (!std::isfinite(height) || !std::isfinite(handHeight)) {
      ar.Fail("a totem statue's height is not a number");
      return;
    }
    // The progress of a move is not saved: a loaded statue stands at its target at once, and with
    // no move pending it plays no arrival sound.
    eased.Reset(height);
    moving = 0;
    lastClock = TotemStatueClock();
    display = nullptr;
  }
}

void TotemStatue::AfterLoad() {
  MultiMapFixed::AfterLoad();
  // The centre's link back is restored from this side, using the reference read from the save.
  if (centre != nullptr) centre->statue = this;
  lastClock = TotemStatueClock();
  RefreshMesh();
}

void TotemStatue::SetFigureMesh(int32_t mesh) {
  figureMesh = mesh;
  lastDrawnHeight = drawnBase = FLT_MAX;
  refresh = 1;
}

void TotemStatue::RefreshMesh() {
  // The figure's mesh is its player's creature kind's: the towns' provider
  // knows the players and sets it.
  if (Town* t = GetTown()) CurrentGame().Towns().RefreshTownTotem(t);
  lastDrawnHeight = drawnBase = FLT_MAX;
  refresh = 1;
}

void TotemStatue::TurnToSite() {
  Town* t = GetTown();
  if (t == nullptr) {
    SetTargetHeight(0.0f);
    return;
  }
  if (WorshipSite* site = t->worshipSite) {
    const float dx = static_cast<float>(site->position.x - position.x);
    const float dz = static_cast<float>(site->position.z - position.z);
    // A site at the very same spot gives no direction, so the old angle stays. A site straight
    // along +x gives an angle of 0 plus the quarter turn.
    if (dx != 0.0f || dz != 0.0f) SetAngle(GameAtan2(dz, dx) + kQuarterTurn);
    RefreshMesh();
    t->SetWorshipLevel(0.0f);
  }
}

void TotemStatue::SetTargetHeight(float h) {
  if (!std::isfinite(h)) return;
  const float old = height;
  height = h;
  // The time grows with the distance between the old and the new target: going from 0.25 to 0.75
  // takes half of the full move's clock.
  const float duration = std::fabs(old - h) * kFullMoveClock;
  // The time already passed belongs to the old ease and must be used up before the target changes,
  // or the next step would charge it to the new move.
  StepEase();
  if (duration >= SmoothFloat::kMinimumDuration) {
    eased.SetTarget(h, 0.0f, duration);
  } else {
    eased.Reset(h);
  }
  // Set even when the height jumped at once, so the next turn still finds an arrival and plays its
  // sound.
  moving = 1;
  CurrentGame().Sound().PlaySampleAtThing(kSoundBank, kMoveSample, this);
  CurrentGame().Sound().SoundTag(kMoveSoundTag, position);
}

void TotemStatue::StepEase() {
  const int32_t now = TotemStatueClock();
  // A second call in the same turn finds no time passed and adds nothing. A clock that went
  // backwards is only taken over as the new start.
  if (now > lastClock) eased.Update(static_cast<float>(now - lastClock));
  lastClock = now;
}

int TotemStatue::ProcessTurn() {
  StepEase();
  if (moving != 0 && std::fabs(eased.value - height) < kArriveTolerance) {
    // Cleared at the first turn within the tolerance, so the arrival sounds once for each target
    // set.
    moving = 0;
    TW3DVector at;
    position.ToWorld(&at);
    CurrentGame().Sound().PlaySampleAt(kSoundBank, kMoveSample, &at);
  }
  return 1;
}

void TotemStatue::UpdateDisplay() {
  // The ease moves with the game clock in the turn (a frame between two
  // turns shows the turn's value).
  if (IsBuilt() == 0 || GetLife() <= 0.0f) return;
  float shown = kPoleHeight * eased.value;
  float other = kPoleHeight * handHeight;
  // While the statue is held the hand's height is drawn and the eased one becomes the other. With
  // 0.5 eased and 0.8 in the hand, the figure shows at 0.8 of the pole and the ghost flag is set.
  if (held) std::swap(shown, other);
  ghostDrawn = shown != other;
  if (shown != lastDrawnHeight || ghostDrawn) {
    refresh = 0;
    lastDrawnHeight = shown;
    drawnBase = shown;
  }
  // The figure is drawn raised on its pole; the world's rules keep reading
  // the statue's own matrix.
  if (display != nullptr) {
    DisplayMatrix raised = display->matrix;
    raised.t[1] += shown;
    display->ShowInHand(raised);
  }
}

// A player may take hold only of an active statue in a town of their own, with a built heart in
// their temple and a built worship site for the town. Each pointer is tested before it is
// followed.
bool TotemStatue::MayGrab(int32_t handPlayer) {
  Town* t = GetTown();
  if (t == nullptr || t->OwnerNumber() != handPlayer || IsActive() == 0) return false;
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(handPlayer) : nullptr;
  if (temple == nullptr || temple->heart == nullptr || temple->heart->IsBuilt() == 0) return false;
  return t->worshipSite != nullptr && t->worshipSite->IsBuilt() != 0;
}

void TotemStatue::Drag(float delta) {
  if (!held) return;
  // Only the hand's height moves here; the target stays as it was. From 0.9, a delta of 2 would
  // reach 1.1 and is held at 1.
  handHeight = std::clamp(handHeight + 0.1f * delta, 0.0f, 1.0f);
}
