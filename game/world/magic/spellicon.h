// What a spell icon shows and sounds (its charge ring and the charge sound):
// the ring's level and brightness from the icon's charge, the pulse clock
// and the time since charging started, and the pitch of the sample that
// plays when the local hand takes a seed or charges.
// Contract: main (game) thread, in the frame. LOCAL-ONLY: drawing and sound;
// nothing here writes game state.
#pragma once

#include <cstdint>

class WorshipSpellIcon;

// The charge sound's pitch for the icon's sound index (below 0 counts as 0,
// above 5 as 5).
int32_t ChargeSoundPitch(int32_t soundIndex);

// The ring's pulse brightness (0..255 scale) at the pulse clock c (0..1):
// between 25.5 and 153, twice a cycle.
float ChargeRingPulseBrightness(float clock);
// The ring's flash brightness s seconds after charging started: a flash that
// settles at 50 from 1.5 seconds on.
float ChargeRingFlashBrightness(float seconds);
// Each colour channel times the brightness (truncated) over 256; alpha kept.
uint32_t ChargeRingColour(uint32_t argb, float brightness);

// The ring's state for a worship icon this frame.
struct ChargeRing {
  float level = 0.0f;
  uint32_t colour = 0;  // ARGB
};
// `held`: a seed from this icon is in a hand of its player; `clock` the pulse
// clock; `chargingSeconds` the time since charging started.
ChargeRing ComputeChargeRing(const WorshipSpellIcon& icon, uint32_t playerColour, bool held, float clock,
                             float chargingSeconds);
