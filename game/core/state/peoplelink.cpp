/*
 * Answers the people's questions about players from the player array it is given, turning numbers
 * into records and passing town and spell changes on to them.
 */
#include "game/core/state/peoplelink.h"

#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "game/world/people/town.h"

GameThing* PeopleLink::Player(int32_t number) {
  return number >= 0 && number < kPlayerCount ? &players_[number] : nullptr;
}

int32_t PeopleLink::PlayerNumber(GameThing* player) {
  GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr;
  // Null, or a thing that is no player, counts as the neutral player.
  return p != nullptr ? p->number : kPeopleNeutralPlayer;
}

void PeopleLink::PlayerAddsTown(GameThing* player, Town* town) {
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->AddTown(town);
}

void PeopleLink::PlayerRemovesTown(GameThing* player, Town* town) {
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->RemoveTown(town);
}

void PeopleLink::ChangeSpellCount(GameThing* player, int32_t spell, int32_t delta) {
  // Only the direction goes on: 3 and 1 both pass true.
  if (GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr) p->ChangeSpellCount(spell, delta > 0);
}
