// The temple heart's look in the frame: its colour and alpha (the fade of
// its death, which the heart's turn keeps in its display colour), the glow
// of its death over it, and its hiding in the sequence's last fifth of a
// second. The timeline's curves live here too.
// Contract: main thread, inside the frame's object pass. LOCAL ONLY: the
// glow is worked out for the drawing and never written back into the heart
// (every machine keeps the heart's saved colours alike).
#pragma once

#include <cstdint>

class CitadelHeart;
struct TW3DObject;

namespace CitadelHeartDisplay {

// From 21.8 s of its death the heart is no longer drawn.
inline constexpr float kHideTime = 21.8f;

// Piecewise linear between keys: the first value before the first key, the
// last from the last key on.
float Curve(const float* keys, const float* values, int32_t count, float t);
// The local guidance's rate over the sequence (2/pi, 4/pi at 19 s, 12.5/pi at 25 s).
float GuidanceRate(float t);
// The glow object's size (0 at 0 s, 1 from 1 s to 20 s, 2 at 22 s).
float GlowSize(float t);
// The glow scroller's speed (0, 5 from 1 s to 20 s, 10 at 22 s).
float ScrollerSpeed(float t);

// The glow over a dying heart from 3.5 s: the player's colour darkened to
// a / 256, a = 10 + 50 e v (e rising from 0 at 3.5 s to 1 at 6.5 s, v the
// guidance value); the alpha byte kept. 0 while no death runs or before.
uint32_t GlowColour(uint32_t playerColour, bool destroying, float time, float guidance);

struct Look {
  uint32_t colour = 0xFFFFFFFFu;  // the lighting's multiplier (alpha: the fade)
  uint32_t glow = 0;              // the lighting's addition
  bool blended = false;           // drawn blended: its alpha is at most 240 while it dies
  bool hidden = false;
};
Look LookOf(const CitadelHeart& heart, uint32_t playerColour, float guidance);

// ---- what is drawn with the heart ----

// The leash meshes' file: loaded three times (one instance a post) on first
// use; without it the pack's first mesh stands in.
inline constexpr char kLeashMeshFile[] = "Data\\MISC\\leash.t3d";
// The game's mesh numbers of the entrance lamps, the glow of the death and
// the player's symbol (the pack's mesh 0 when the pack is shorter).
inline constexpr int32_t kLampMesh = 398;
inline constexpr int32_t kGlowMesh = 525;
inline constexpr int32_t kSymbolMesh = 530;
// The lamps' places in the heart's frame (x, y, z).
inline constexpr float kLampPoints[2][3] = {{-8.85f, 0.0f, -10.34f}, {-2.3f, 0.0f, -13.4f}};

// The spin of one post (local: random at start, moved by the frame time).
struct PostSpin {
  float phase = 0.0f;   // 0..1
  float angleA = 0.0f;  // 0..2 pi, at 0.1 a second
  float angleB = 0.0f;  // 0..2 pi, at 1.0 a second
  float spriteFrame = 0.0f;  // 0..16, at 10 a second
};
// One frame of `seconds` for a post's spin, each value wrapped.
void AdvanceSpin(PostSpin* spin, float seconds);
// The post sprite's colour: alpha (the ambient's red + green + blue) / 6
// in the top byte, 0xC18119 for the chosen post, else white.
uint32_t PostSpriteColour(uint32_t ambient, bool chosen);
// Which posts are drawn: those of the leash modes the creature has, none
// without a creature or before the heart stands whole.
bool PostShown(bool hasCreature, float buildProgress, bool creatureHasMode);
// The lamps are made and drawn once the heart shows more than 0.07 of itself.
bool LampsShown(bool hasEntrance, float buildProgress);
// The symbol's alpha: (v + 1) x 55 with v the guidance clamped to 0..1.
uint32_t SymbolAlpha(float guidance);

// The heart's posts, entrance lamps, symbol and the glow of its death, after
// the heart is drawn this frame (`heartEngine` its engine object). The
// engine objects are made on first drawing and kept per heart.
void DrawExtras(CitadelHeart& heart, TW3DObject* heartEngine, int32_t frameMs, float guidance);
// ---- the temple as it stands (the heart's engine object) ----

// What the exterior takes of its owner: the alignment (0 evil .. 1 good),
// the colour index (its low two bits pick the colour set) and the size
// (0..1). Read from the players by the drawn game; local-only.
struct TempleLook {
  float alignment = 0.5f;
  int32_t colourIndex = 0;
  float size = 0.0f;
};
using TempleLookSource = TempleLook (*)(int32_t player);
// Null: every temple neutral, smallest, in its player number's colours.
void SetTempleLookSource(TempleLookSource source);
TempleLook TempleLookOf(int32_t player);
// A new exterior for a heart's display (null without its meshes: the pack's
// mesh then stands in); the display's table owns it.
TW3DObject* MakeExterior();
// Each frame before the heart is drawn: an exterior not yet set up is set
// up at its place (flattening the drawn ground round it), then given its
// owner's look and the heart's progress and rebuilt when they moved.
void UpdateExterior(CitadelHeart& heart, TW3DObject* heartEngine);

// Once a frame: the extras of hearts not drawn for a second are released
// (a heart gone, or long out of view).
void Prune();
// Every heart's extras released (the display's close).
void ReleaseAll();
int32_t HeartsWithExtras();

}  // namespace CitadelHeartDisplay
