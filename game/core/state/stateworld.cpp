/*
 * Answers the world code's questions from the GameState it holds by reference: its players, flags,
 * influence and turn counter. Hand queries first find the interface status holding a thing, then
 * match that status back to the player who owns it. Changes are passed to a player record, a
 * status or the game's packet, so the class keeps no other state of its own. A missing player,
 * status or thing mostly ends in null, 0, false or no action.
 */
#include "game/core/state/stateworld.h"

#include "game/core/command/commandcodes.h"
#include "game/core/state/gamestate.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/people/town.h"
#include "game/world/things/living.h"

GPlayer* StateWorld::NeutralPlayer() { return game_.GetPlayer(kNeutralPlayer); }

GInterfaceStatus* StateWorld::HandStatusHolding(Object* thing) {
  // Without this test, a null thing would match the first status whose held object is null.
  if (thing == nullptr) return nullptr;
  // Players go in array order and slots in rising order, and the first status holding this exact
  // pointer is returned.
  for (GPlayer& p : game_.players) {
    for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot) {
      GInterface* face = p.GetInterface(slot);
      GInterfaceStatus* s = face != nullptr ? face->Status() : nullptr;
      if (s != nullptr && s->GetHeldObject() == thing) return s;
    }
  }
  return nullptr;
}

GPlayer* StateWorld::HolderPlayerOf(Object* thing) {
  GInterfaceStatus* s = HandStatusHolding(thing);
  if (s == nullptr) return nullptr;
  // The status is matched to its player by asking each one in turn; a status nobody owns gives
  // null.
  for (GPlayer& p : game_.players)
    if (p.OwnsInterfaceStatus(s)) return &p;
  return nullptr;
}

void StateWorld::HandPicksUp(GInterfaceStatus* status, Object* pile) {
  if (status != nullptr && pile != nullptr) status->PickUp(pile);
}

// Only a person's hand takes a charged icon's seed: a computer player's hand
// readies the icon's spell itself when it casts.
bool StateWorld::ChargerCanCollect(GameThing* charger) {
  // The cast also yields null for a null charger or a thing of another class, so both are refused
  // here.
  auto* status = dynamic_cast<GInterfaceStatus*>(charger);
  if (status == nullptr || (status->flags & kThingRemoved) != 0 || !status->CanInteract()) return false;
  for (const GPlayer& p : game_.players)
    if (p.OwnsInterfaceStatus(status)) return p.type == kPlayerHuman;
  return false;
}

int StateWorld::HasInfluenceAt(GPlayer* player, const MapCoords& at) {
  // The comparison is strict: an influence of exactly 0 counts as none, while 0.01 gives 1.
  return player != nullptr && game_.InfluenceAt(player->GetPlayerNumber(), at) > 0.0f ? 1 : 0;
}

int StateWorld::PlayersAllied(GPlayer* a, GPlayer* b) { return a != nullptr && a->IsAlliedWith(b) ? 1 : 0; }

bool StateWorld::GameResetting() { return (game_.flags & kGameResetting) != 0; }

void StateWorld::AddHarmReceived(GPlayer* victim, GPlayer* by, float amount) {
  if (victim == nullptr || by == nullptr) return;
  const int32_t n = by->GetPlayerNumber();
  // The total sits on the victim's record, indexed by the number of the player who did the harm:
  // hits of 2.5 and 1.5 from one player add 4 to one entry. A number outside the range is dropped
  // before it can index the array.
  if (n >= 0 && n < kPlayerRecords) victim->damageReceived[n] += amount;
}

bool StateWorld::VillagerStatus(GameThingWithPos* thing, float* life, float* first, float* second) {
  auto* living = dynamic_cast<Living*>(thing);
  // On false the three outputs are left untouched, so a caller must test the result before reading
  // them.
  if (living == nullptr) return false;
  *life = living->GetLife();
  // The villager's status record (its two values) does not exist yet: the
  // second row shows 0% and the third 0%.
  *first = 1.0f;
  *second = 0.0f;
  return true;
}

void StateWorld::PlayerAddsTown(GameThing* player, Town* town) {
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->AddTown(town);
}

void StateWorld::PlayerRemovesTown(GameThing* player, Town* town) {
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->RemoveTown(town);
}

void StateWorld::ChangeSpellCount(GameThing* player, int32_t spell, int32_t delta) {
  // Just the sign of delta reaches the player: +1 and +3 both pass true, 0 and -1 both pass false.
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->ChangeSpellCount(spell, delta > 0);
}

void StateWorld::AdoptTown(int32_t player, Town* town) {
  GPlayer* record = player >= 0 && player < kPlayerCount ? game_.GetPlayer(player) : nullptr;
  if (record != nullptr && town != nullptr) record->TakeOverTown(town);
}

void StateWorld::NoteSpellCast(GPlayer* player, int32_t type, const MapCoords& at) {
  if (player == nullptr) return;
  // The three fields are written together so that they describe one and the same cast; the
  // previous one is overwritten.
  player->lastCastTurn = game_.data.gameTurn;
  player->lastCastType = type;
  player->lastCastAt = at;
}

GameThing* StateWorld::PlayerThing(int32_t number) {
  return number >= 0 && number < kPlayerCount ? game_.GetPlayer(number) : nullptr;
}

int32_t StateWorld::PlayerPopulation(int32_t player) {
  const GPlayer* record = player >= 0 && player < kPlayerCount ? game_.GetPlayer(player) : nullptr;
  return record != nullptr ? record->GetPopulation() : 0;
}

bool StateWorld::PlayerHandPoint(int32_t player, MapCoords* out) {
  GPlayer* record = game_.GetPlayer(player);
  GInterfaceStatus* status = record != nullptr ? record->GetActiveInterfaceStatus() : nullptr;
  if (status == nullptr) return false;
  *out = status->GetHandPosition();
  return true;
}

Object* StateWorld::PlayerHandHeld(int32_t player) {
  GPlayer* record = game_.GetPlayer(player);
  GInterfaceStatus* status = record != nullptr ? record->GetActiveInterfaceStatus() : nullptr;
  return status != nullptr ? status->GetHeldObject() : nullptr;
}

int32_t StateWorld::PlayerViews(int32_t player, PlayerView* out, int32_t max) {
  if (player < 0 || player >= kPlayerCount || out == nullptr) return 0;
  const GPlayer& p = game_.players[player];
  int32_t n = 0;
  // Passing null starts the walk and passing the last status continues it. The walk stops at max
  // entries, so a max of 0 writes nothing and returns 0.
  for (GInterfaceStatus* s = p.GetNextInterfaceStatus(nullptr); s != nullptr && n < max;
       s = p.GetNextInterfaceStatus(s)) {
    PlayerView& v = out[n++];
    // The entry keeps a pointer to the live status, but the eye, focus and hand below are copies
    // taken now.
    v.status = s;
    const TW3DVector& eye = s->CameraEye();
    const TW3DVector& focus = s->CameraFocus();
    const TW3DVector& hand = s->HandPosition();
    v.eye[0] = eye.x, v.eye[1] = eye.y, v.eye[2] = eye.z;
    v.focus[0] = focus.x, v.focus[1] = focus.y, v.focus[2] = focus.z;
    v.hand[0] = hand.x, v.hand[1] = hand.y, v.hand[2] = hand.z;
  }
  return n;
}

void StateWorld::SetStatusFlags(GInterfaceStatus* status, uint16_t bits, bool on) {
  if (status == nullptr) return;
  // The operators work on int, where ~bits also sets the high bits, so the result is cut back to
  // 16. With flags 5 and bits 4, off leaves 1 and on leaves 5.
  status->mapFlags = static_cast<uint16_t>(on ? (status->mapFlags | bits) : (status->mapFlags & ~bits));
}

void StateWorld::SendCreatureCommandData(int32_t creature, const uint8_t* data20) {
  if (data20 != nullptr) game_.packet.SendThingAndBlock20(kCmdCreatureCommandData, creature, data20);
}
