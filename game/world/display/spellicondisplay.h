// LOCAL: the worship icons' charge rings and flashes in the frame's object
// pass. Each frame a worship icon that holds charge, is charging or whose
// seed is held shows a ring of ten points round its graphic in its player's
// colour, pulsing while a seed is ready, flashing while it charges.
// Contract: main thread, inside the frame; reads the game state and writes
// only the icons' LOCAL ring colour (never hashed). The pulse clock is this
// module's and advances only while the game runs.
#pragma once

#include <cstdint>

class WorshipSite;
class WorshipSpellIcon;

namespace SpellIconDisplay {

// Advances the pulse clock (0..1, a cycle each 3.33 seconds) unless paused.
void AdvancePulseClock(uint32_t frameMs, bool paused);
float PulseClock();
// The seconds since the pulse clock last passed 0.1 (the flash's time).
float FlashSeconds(float clock);
// Draws the rings and flashes of the site's icons.
void DrawSiteIcons(WorshipSite* site, uint32_t frameMs);
// The ring drawn for the icon this frame; false when none is drawn.
bool DrawChargeRing(WorshipSpellIcon* icon, uint32_t frameMs);

}  // namespace SpellIconDisplay
