/*
 * Keeps up to eight computer players in an array indexed by player number and passes each request
 * to the one in that player's slot. An empty slot, or a number outside 0 to 7, is an ordinary
 * case: the call does nothing or answers false, zero or null. Slots are filled by Make and by
 * Archive when reading. A computer player leaving its slot gets Remove(true) before the pointer is
 * overwritten.
 */
#include "game/player/computer/computerplayers.h"

#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"

namespace {

// Callers must test for -1 before indexing: player number 7 gives slot 7, while 8 gives -1.
int32_t Slot(const GPlayer& player) {
  const int32_t n = player.GetPlayerNumber();
  return n >= 0 && n < 8 ? n : -1;
}

}  // namespace

ComputerPlayers::~ComputerPlayers() { Forget(); }

GComputerPlayer* ComputerPlayers::Of(const GPlayer& player) const {
  const int32_t n = Slot(player);
  return n >= 0 ? players_[n] : nullptr;
}

void ComputerPlayers::Forget() {
  for (auto& p : players_) {
    if (p != nullptr) p->Remove(true);
    // Clearing the slot lets the destructor run this again after an earlier call without removing
    // anything twice.
    p = nullptr;
  }
}

void ComputerPlayers::DropHandActionsOnRemovedThings() {
  for (GComputerPlayer* p : players_)
    if (p != nullptr && p->ActionState() != nullptr) p->ActionState()->Validate();
}

void ComputerPlayers::ComputerPlayerThink(GPlayer& player) {
  if (GComputerPlayer* cp = Of(player)) cp->Think();
}

bool ComputerPlayers::ComputerPlayerActive(const GPlayer& player) {
  const GComputerPlayer* cp = Of(player);
  return cp != nullptr && cp->IsEnabled();
}

void ComputerPlayers::SwitchOffComputerPlayer(GPlayer& player) {
  if (GComputerPlayer* cp = Of(player)) cp->SetEnabled(false);
}

// A record's computer player is made when the player is first handed to it
// (a switched-off one would do nothing): a game without one keeps the game
// heap as it was, so its saved things keep their places.
void ComputerPlayers::CreateComputerPlayer(GPlayer& /*player*/) {}

GComputerPlayer* ComputerPlayers::Make(GPlayer& player) {
  const int32_t n = Slot(player);
  if (n < 0) return nullptr;
  if (players_[n] == nullptr)
    players_[n] = new (__FILE__, __LINE__)
        GComputerPlayer(&player, kComputerHandSpeed, kComputerSightRadius, kComputerSeenLimit);
  return players_[n];
}

void ComputerPlayers::ResetComputerPlayer(GPlayer& player) {
  if (GComputerPlayer* cp = Of(player)) cp->Restart();
}

void ComputerPlayers::RemoveComputerPlayer(GPlayer& player) {
  const int32_t n = Slot(player);
  if (n < 0 || players_[n] == nullptr) return;
  players_[n]->Remove(true);
  players_[n] = nullptr;
}

bool ComputerPlayers::SetComputerPlayerActive(GPlayer& player, bool active) {
  // Only switching on may make one; switching off a player that has none returns false and
  // allocates nothing.
  GComputerPlayer* cp = active ? Make(player) : Of(player);
  if (cp == nullptr) return false;
  cp->SetEnabled(active);
  return true;
}

TW3DVector ComputerPlayers::ComputerPlayerHand(const GPlayer& player) {
  const GComputerPlayer* cp = Of(player);
  return cp != nullptr ? cp->GetHandPosition() : TW3DVector{};
}

void ComputerPlayers::WriteComputerPlayerSetupText(const GPlayer& player, std::FILE* file) {
  const GComputerPlayer* cp = Of(player);
  if (file == nullptr || cp == nullptr || !cp->IsEnabled()) return;
  std::fprintf(file, "TOGGLE_COMPUTER_PLAYER(\"%s\", 1)\n", PlayerTableName(player.GetPlayerNumber()));
}

void ComputerPlayers::NoteComputerSpellCast(GPlayer& player, GameThing* spell) {
  GComputerPlayer* cp = Of(player);
  if (cp == nullptr || spell == nullptr) return;
  cp->AddSpellCast(spell);
}

bool ComputerPlayers::PrepareComputerSpell(GPlayer& player, int32_t type) {
  GComputerPlayer* cp = Of(player);
  return cp != nullptr && cp->PrepareSpell(type);
}

int32_t ComputerPlayers::ComputerReadiedSpell(const GPlayer& player) {
  const GComputerPlayer* cp = Of(player);
  return cp != nullptr ? cp->ReadiedSpell() : 0;
}

void ComputerPlayers::Archive(GameArchive& ar) {
  for (int32_t i = 0; i < 8 && ar.Ok(); ++i) {
    GComputerPlayer* cp = players_[i];
    // A read starts from null, so the live pointer stays in its slot until the loaded one has been
    // checked.
    if (ar.Reading()) cp = nullptr;
    ar.OwnedThing(cp);
    if (!ar.Reading() || !ar.Ok()) continue;
    // A computer player read for slot 3 whose player is number 5 fails the archive. No slot holds
    // it yet, so it is removed here; slots 0 to 2 keep what was already read.
    if (cp != nullptr && (cp->GetPlayer() == nullptr || cp->GetPlayer()->GetPlayerNumber() != i)) {
      ar.Fail("a computer player is saved in another player's place");
      cp->Remove(true);
      return;
    }
    // The previous occupant goes only once its replacement is accepted; a null read empties the
    // slot.
    if (players_[i] != nullptr && players_[i] != cp) players_[i]->Remove(true);
    players_[i] = cp;
  }
}
