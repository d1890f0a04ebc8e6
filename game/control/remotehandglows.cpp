/*
 * Sets a glow at the hand of each interface shown here other than the local one, and remembers
 * what it set. Update rebuilds the list from the player records and passes each glow to the sink;
 * Hide later walks that same list, so a glow must be in it to be hidden. The colour arithmetic
 * works on the packed word with masks and shifts.
 */
#include "game/control/remotehandglows.h"

#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/computerplayer.h"

namespace {

// Works out r / 2 + 127.5 in place at bit 16, and the mask drops the fraction: 0 gives 127 and 127
// gives 191. Green does the same at bit 8, where the mask also removes the constant's upper bits.
uint32_t Red(uint32_t r) { return (r * 32768u + 0x7F8000u) & 0xFF0000u; }
uint32_t Green(uint32_t g) { return (g * 128u + 0xFF7F80u) & 0xFF00u; }

// Whether this machine shows the interface's hand: a computer player's while
// its marker flag is on, a human's while a network player drives it (the
// player record's network id standing for it).
bool Shows(GPlayer& player, const GInterface& face) {
  if (player.type == kPlayerUnused) return false;
  if (player.type == kPlayerComputer) return CurrentGame().ComputerPlayers().ComputerPlayerShowsMarker(player);
  if (player.type == kPlayerHuman) return face.NetworkPlayer() != nullptr || player.networkId != 0;
  return true;
}

}  // namespace

uint32_t RemoteHandGlowColour(uint32_t c, uint32_t variant) {
  const uint32_t r7 = (c >> 17) & 0x7Fu;
  const uint32_t g7 = (c >> 9) & 0x7Fu;
  const uint32_t b7 = (c >> 1) & 0x7Fu;
  const uint32_t blue = ((c >> 2) & 0x3Fu) + 72u;
  switch (variant) {
    case 0:
      return (((c >> 10) & 0x3Fu) * 256u + 0x4800u) | Red(r7) | blue;
    case 1:
      return Green(g7) | Red(r7) | blue;
    case 2:
      return Green(g7) | ((((c >> 18) & 0x3Fu) + 0x48u) << 16) | blue;
    case 3:
      // Three quarters of a seven-bit part, rounded down: 127 gives 95 and 64 gives 48.
      return ((r7 * 192u / 256u) << 16) | ((g7 * 192u / 256u) << 8) | (b7 * 192u / 256u);
    default:
      return (r7 << 16) | (g7 << 8) | b7;
  }
}

void RemoteHandGlows::Update(GPlayer* players, int32_t count, const GInterface* local, bool localFights,
                             uint32_t (*random)(uint32_t n), HandGlowSink& sink) {
  // Leaves before the list is cleared, so glows from an earlier turn stay known to Hide.
  if (players == nullptr || localFights) return;
  shown_.clear();
  for (int32_t n = 0; n < count; ++n) {
    GPlayer& player = players[n];
    for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot) {
      GInterface* face = player.GetInterface(slot);
      // The status is tested here because the hand position is read through it below.
      if (face == nullptr || face == local || face->Status() == nullptr || !Shows(player, *face)) continue;
      HandGlow glow;
      glow.player = n;
      glow.slot = slot;
      // The colour fills only the low 24 bits, so the top bit can be added without disturbing it.
      // Draws 4, 5 and 6 all give the full seven-bit colour.
      glow.colour = RemoteHandGlowColour(player.colour, random(7)) | 0x80000000u;
      glow.mode = 1 + static_cast<int32_t>(random(2));
      glow.at = face->Status()->HandPosition();
      sink.ShowGlow(glow);
      shown_.push_back(glow);
    }
  }
}

void RemoteHandGlows::Hide(HandGlowSink& sink) {
  for (const HandGlow& glow : shown_) sink.HideGlow(glow);
  shown_.clear();
}
