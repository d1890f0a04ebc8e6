// An advisor character's effects on the overlay: the ribbon of its trail
// behind it, in the colours of the rainbow, and the puff of sprites it
// appears and vanishes in.
// Contract: main thread, inside the renderer's frame. LOCAL-ONLY: display of
// this machine.
#pragma once

#include <cstdint>

class HelpDude;

// The trail's 32 points as a ribbon of 62 triangles, oldest first, each
// point as wide as the trail moves there; nothing while it stands still.
void DrawAdviserTrail(const HelpDude& dude);
// The puff's sprites while it runs, rising and fading out: grey for the
// good adviser, dark red for the evil one.
void DrawAdviserPuff(const HelpDude& dude);
