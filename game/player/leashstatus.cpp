#include "game/player/leashstatus.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creature.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"

namespace {

constexpr int32_t kDesireNoneShown = 40;

int32_t Turn() {
  const GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

bool CanBeLeashed(const Creature* creature) { return creature != nullptr && creature->IsDead() == 0; }

}  // namespace

void GLeashStatus::Reset() {
  attached = false;
  enabled = true;
  mode = kLeashModeDefault;
  SetLeashedThing(nullptr);
  slackLength = leashLength = 0.0f;
  leashedTurn = 0;
  soundToggle = 0;
}

void GLeashStatus::SetStatus(GInterfaceStatus* status, int32_t player) {
  status_ = status;
  player_ = static_cast<uint8_t>(player & 7);
}

GPlayer* GLeashStatus::GetPlayer() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(player_) : nullptr;
}

void GLeashStatus::SetLeashMode(int32_t m, GPlayer* player) {
  mode = m;
  const int32_t number = player != nullptr ? player->GetPlayerNumber() : player_;
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(number) : nullptr;
  if (temple != nullptr && temple->heart != nullptr) temple->heart->SetLeashMode(mode);
  // The player's creature on this leash takes the mode's only desire.
  GPlayer* owner = player != nullptr ? player : GetPlayer();
  if (owner != nullptr && owner->creature != nullptr) CreatureOnLeashModeChanged(*owner->creature, mode);
  // Stand-in: the local gesture trail is emptied by the local controller when it sees the mode change (this record
  // never reads the local player). Replaced by: nothing.
}

void GLeashStatus::AttachCreature(Creature* creature, bool attach) {
  if (attach && CanBeLeashed(creature)) {
    attached = true;
    SetDefaultLength(creature);
    // Stand-in: the pull effect of the force-feedback mouse and the rope's line are the local interface's (no
    // device, the rope not drawn yet). Replaced by: the interface's leash lines.
    return;
  }
  attached = false;
  SetLeashedThing(nullptr);
  if (creature == nullptr) return;
  if (mode != 2 && creature->mind.plan.desire != kDesireNoneShown && creature->mind.plan.desire >= 0) {
    creature->ClearDesirePlan(creature->mind.plan.desire);
    creature->mind.plan.desire = kDesireNoneShown;
  }
  // Stand-in: the mind keeps no leash record or leash-following values to clear. Replaced by: the mind's leash.
}

void GLeashStatus::TieTo(Creature* creature, Object* thing) {
  // Stand-in: the leash's sound (samples 148 and 149 in turn) has no game sound manager to play it; the turn
  // keeps. Replaced by: the game sound.
  if (thing != nullptr || leashedThing != nullptr) soundToggle ^= 1;
  SetLeashedThing(thing);
  leashedTurn = Turn();
  AttachCreature(creature, true);
  if (!attached) return;
  SetLeashedThing(thing);
  if (thing != nullptr) SetLengthForThing(creature, thing);
  // Stand-in: the mind learns nothing of the thing yet (the town desire flag, town centre and worship totem's
  // desires). Replaced by: the mind's leash.
}

void GLeashStatus::ReleaseThing(Creature* creature) {
  SetLeashedThing(nullptr);
  AttachCreature(creature, true);
  soundToggle ^= 1;
}

void GLeashStatus::DetachCreature(Creature* creature) {
  if (leashedThing != nullptr) {
    SetLeashedThing(nullptr);
    return;
  }
  AttachCreature(creature, !attached);
}

void GLeashStatus::RefreshCreatureLeash(Creature* creature) {
  if (creature != nullptr) AttachCreature(creature, attached);
}

void GLeashStatus::SetDefaultLength(Creature* creature) {
  if (leashedThing != nullptr) {
    SetLengthForThing(creature, leashedThing);
    return;
  }
  const float s = creature != nullptr ? creature->body.userSize : 1.0f;
  slackLength = s * 15.0f * 0.7f + 22.0f;
  leashLength = s * 15.0f * 3.0f + 32.0f;
}

void GLeashStatus::SetLengthForThing(Creature* creature, Object* thing) {
  if (creature == nullptr || thing == nullptr) return;
  if (thing->IsTreeLike() != 0) {
    leashLength = std::min(creature->GetDisplayHeight() * 6.0f, 40.0f);
    slackLength = std::min(leashLength * 0.5f, 20.0f);
    return;
  }
  const float distance = creature->position.Distance(thing->position);
  leashLength = std::clamp(1.5f * distance, 180.0f, 360.0f);
  slackLength = leashLength * 0.5f;
}

void GLeashStatus::SetLength(float length) {
  if (!std::isfinite(length)) return;
  leashLength = length;
  slackLength = length * 0.5f;
}

void GLeashStatus::SetLeashedThing(Object* thing) {
  leashedThing = thing;
  leashedKey_ = thing != nullptr ? HeapBlockOwner(thing) : 0;
}

bool GLeashStatus::LeashedThingLive() const {
  // Its block still the one leashed (a thing deleted since is never read),
  // and not on its way out.
  if (leashedThing == nullptr || HeapBlockIsLive(HeapOffsetOf(leashedThing), leashedKey_) == 0) return false;
  return (leashedThing->flags & kThingRemoved) == 0 && leashedThing->IsActive() != 0;
}

void GLeashStatus::UpdateTurn() {
  if (leashedThing != nullptr && !LeashedThingLive()) SetLeashedThing(nullptr);
}

void GLeashStatus::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t on = attached ? 1 : 0, allowed = enabled ? 1 : 0;
  ar.Field(on);
  ar.Field(allowed);
  ar.Field(mode);
  ar.Field(player_);
  int32_t reserved = 0;
  ar.Field(reserved);
  // The leashed thing's place: the game's record writes it after the
  // world's things (a thing met first here would load ahead of its town).
  ar.UnusedThing();
  ar.Field(slackLength);
  ar.Field(leashLength);
  GameThing* status = status_;
  ar.Thing(status);
  ar.Field(leashedTurn);
  if (!ar.Reading()) return;
  attached = on != 0;
  enabled = allowed != 0;
  player_ = static_cast<uint8_t>(player_ & 7);
  if (mode < 1 || mode > 3) {
    ar.Fail("a leash's mode is not 1..3");
    mode = kLeashModeDefault;
  }
  if (!std::isfinite(slackLength) || !std::isfinite(leashLength)) {
    ar.Fail("a leash's length is not a number");
    slackLength = leashLength = 0.0f;
  }
}

void GLeashStatus::SaveInstanceIndex(GameOSFile* file) { file->Save4(static_cast<int32_t>(player_)); }
