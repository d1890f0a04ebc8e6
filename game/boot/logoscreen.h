// The logo screen the first session of a run opens with (single player
// only): a 64 x 64 picture made of 4,096 glowing particles in front of a sky
// dome. The eye wanders near the cloud, eases back to the one point from
// which the particles form the picture, then flies through it while the
// screen fades out; the pointer scatters the particles and they spring back.
// One run in four (by the clock) the picture is the local player's symbol
// from the user logo file, with the player's name under it; otherwise it is
// our logo ("data\twlogo.raw") with a trademark sign. A mouse button or a key
// ends it after the current frame.
//
// Contract: main (game) thread, inside the game's loop before its first
// frame; the screen's objects (texture, materials, sprites, sky object) live
// from set-up to clean-up and belong to this module. Local-only: it reads the
// wall clock and the engine's frame time and never feeds game state.
#pragma once

#include <cstdint>
#include <string>

#include "tw3dlib/maths/vector.h"

inline constexpr char kLogoPictureFile[] = "data\\twlogo.raw";
inline constexpr char kLogoParticleTexture[] = "data\\textures\\gatheringtext.raw";
inline constexpr char kLogoSkyMesh[] = "data\\D_SKY.t3d";
inline constexpr char kUserLogoName[] = "userlogo.raw";
inline constexpr int32_t kLogoSide = 64;
inline constexpr int32_t kLogoParticles = kLogoSide * kLogoSide;
inline constexpr int32_t kLogoPictureBytes = kLogoParticles * 3;
inline constexpr int32_t kLogoCaptionChars = 128;
// The screen's timeline (units of t).
inline constexpr float kLogoEndTime = 36.0f;
// t advances by this per millisecond of frame time at the default zoom.
inline constexpr float kLogoTimePerMs = 0.0011f;

namespace LogoScreen {

// 0 below 0, 1 above 1, else (1 - cos(pi x)) / 2.
float Ease(float x);
// The screen's fade alpha at t (0..255).
int32_t FadeAlpha(float t);
// The fly-through factor f: 1 until t = 30, falling by 0.5 a unit to -2.
float FlyFactor(float t);
// The particles' alpha for a fly-through factor.
int32_t ParticleAlpha(float f);
// The caption's level q at t (0..1): in from 22 to 23, out from 33 to 34.
float CaptionLevel(float t);
// The sky dome's colour at t: grey 255 - k with alpha 160 + 95 k / 256.
uint32_t SkyColour(float t);
// The eye and its target at t (before the fly-through, then with it).
void EyePath(float t, TW3DVector* eye, TW3DVector* target);
// The zoom factor after a wheel value (clamped to -240..240), kept in 0.1..1.
float ApplyWheel(float zoom, int32_t wheel);
// One frame's push velocity from the pointer's move: trunc(v + (m - v) x 0.1).
int32_t SmoothPush(int32_t velocity, int32_t move);
// Whether a run shows the user logo: (tick / 1000) AND 3 is 0.
bool UserLogoTurn(uint32_t tick);
// The user logo file's full path: the system's temporary folder and the name.
std::string UserLogoPath();

// The badges drawn while the caption shows, on a W x H screen, in pixels
// (left, top, right, bottom): the SIMD pipeline's panel and its caption
// strip, and the force-feedback mouse's panel.
struct BadgeRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const BadgeRect&) const = default;
};
BadgeRect SimdBadgePanel(int32_t w, int32_t h);
BadgeRect SimdBadgeCaption(int32_t w);
BadgeRect ForceBadgePanel(int32_t w, int32_t h);
// The force effect the force-feedback badge starts, once a run.
inline constexpr int32_t kLogoForceEffect = 16;

// Phase 0 set-up, 1 one frame, 2 clean-up.
void Step(int phase);
// The whole screen: set-up, frames until it ends (its time, a key or a mouse
// button), clean-up, empty frames while a button is still held, then the
// input latches and the temple's transition fade at rest.
void Run();

// What the last (or running) screen did (for tests and the observer).
struct State {
  float t = 0.0f;
  float zoom = 1.0f;
  int32_t pushX = 0, pushY = 0;
  bool finished = false;
  bool makerLogo = false;
  int32_t framesRun = 0;     // Step(1) calls that drew
  int32_t heldFrames = 0;    // empty frames while a button was held at the end
  int32_t badgeFrames = 0;   // frames that drew the badges (the caption showing)
  bool forceEffectStarted = false;  // kept for the whole run
  uint32_t skyFlags = 0;           // the sky dome's display flags as last drawn
  std::u16string caption;
  uint8_t picture[kLogoPictureBytes] = {};
};
const State& Current();
// Tests: the tick the user-logo choice reads (null: the system's).
void SetTickSource(uint32_t (*tick)());

}  // namespace LogoScreen

// Clears the latched mouse buttons, the gathered pointer moves and wheel, the
// key-pressed flag, the pending text input and the queued keys. Also used
// after videos and saves and by the main loop.
void ResetInputLatches();
