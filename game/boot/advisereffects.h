// An advisor character's effects on the overlay: the ribbon of its trail
// behind it, textured with the bands of "rainbow.raw", its glow, and the
// puff of sprites it appears and vanishes in.
// Contract: main thread, inside the renderer's frame. LOCAL-ONLY: display of
// this machine.
#pragma once

#include <cstdint>

#include "game/boot/adviserbody.h"
#include "tw3dlib/maths/vector.h"

class HelpDude;

// The trail's ribbon in pixels: two edge points per trail point, oldest
// first (x, y in pixels, z the view depth), their colours and texture
// coordinates (u along the ribbon, v 0 and 1 across it).
struct AdviserRibbon {
  static constexpr int32_t kPoints = 32;
  TW3DVector points[2 * kPoints];
  uint32_t colours[2 * kPoints];
  float uvs[4 * kPoints];
};
// The ribbon of the character's trail on a screen of that size; false when
// the trail stands still (no width anywhere).
bool BuildAdviserTrail(const HelpDude& dude, float width, float height, AdviserRibbon* out);

// The trail's 32 points as a ribbon of 62 triangles, oldest first, each
// point as wide as the trail moves there, in white at its alpha through the
// rainbow texture's blended material; nothing while it stands still.
void DrawAdviserTrail(const HelpDude& dude);
// The glow's square on the screen (x0, y0, x1, y1 in pixels): at the glow's
// place carried through the character's overlay matrix, its side the size
// factor x the glow's size x the scale x 100 pixels of a screen 640 wide;
// false without a glow or when its place does not project. Flown into the
// world it is sized as the figure is there (AdviserSpriteScale); `depth`
// takes its place's view depth.
bool AdviserGlowRect(const HelpDude& dude, int32_t rect[4], float* depth = nullptr,
                     AdviserBody::GroundHeight ground = nullptr);
// How much larger than on the overlay the character's sprites are drawn at
// a view depth: 1 on the overlay; at world blend w, with W = smooth(w),
// mixed by W towards the figure's in-world size (3W + 1 times) seen from
// that depth instead of its view distance.
float AdviserSpriteScale(const HelpDude& dude, float depth);
// The glow's frame of its 16 (the character's clock by 200 ms).
int32_t AdviserGlowFrame(const HelpDude& dude);
// The glow in white at `alpha` (0..255), behind the figure: the frame's
// cell of our glow sheet "helpglow.raw" over the square (an untextured
// square while the picture cannot be had).
void DrawAdviserGlow(const HelpDude& dude, uint32_t alpha, AdviserBody::GroundHeight ground = nullptr);
// The puff's sprites while it runs, at their places' depths and sized as
// the glow is, rising, turning at their spins and fading out, each our cloud "helppuff.raw" tinted grey for the good
// adviser, dark red for the evil one.
void DrawAdviserPuff(const HelpDude& dude, AdviserBody::GroundHeight ground = nullptr);
// The figure's eyes from our eye picture "helpeye.raw", over the eye balls
// of the body's last draw, faded by `alpha` (0..255): each eye shows the
// picture's window about the middle moved by how far the eye's texture
// coordinates lie from their rest (the file's offsets), so the pupils the
// mood moves move across the eyes. Nothing while the picture cannot be had.
void DrawAdviserEyes(const HelpDude& dude, const AdviserBody& body, uint32_t alpha);
// The window of the eye picture an eye shows (u0, u1, v0, v1).
void AdviserEyeWindow(const HelpDude& dude, int32_t eye, float area[4]);
// An adviser flown into the world (world blend 0.5 or more) drawn there
// among the scene's depths: while half visible or more its glow, its puff,
// its body in `rgb` (the land's light already on it) and its eyes at its
// alpha, at their depths and its size there; fading out below that, only
// the puff it vanishes in, where it stood. Without a body only the puff.
void DrawAdviserInWorld(const HelpDude& dude, AdviserBody& body, uint32_t rgb, AdviserBody::GroundHeight ground);
