// The game's things on screen: every thing with a display object gets an
// engine display object (TW3DObject) made on its first refresh from the mesh
// pack, and once a rendered frame the frame display pass refreshes the
// things it found in the visible blocks' sector lists: the placement (a
// moving living between last turn's place and this one by the turn
// fraction, its walk animated by stride), the ground light and fog, the
// window glow of abodes at night, then the engine's Render.
//
// Contract: main thread, inside the renderer's frame. The engine objects are
// owned here, made lazily and released when their game display object goes
// (DisplayObject's release hook) or at Close. Local-only: nothing here is
// written back into game state (the game's display matrix is read, never
// changed).
#pragma once

#include <cstdint>

class DisplayObject;
class Object;
class MultiMapFixed;
class FrameDisplayList;
struct TW3DObject;
struct TW3DVector;

// What one frame's refreshes read of the game clock and the sky.
struct ObjectDisplayFrame {
  float turnFraction = 0.0f;  // 0..0.99 of the current turn elapsed
  int32_t frameMs = 0;
  float hour = 12.0f;  // time of day, 0..24
  bool night = false;
  // This machine's developer switch: every drawn villager shows its
  // developer bubble (VillagerInfoText).
  bool villagerInfo = false;
};

namespace ObjectDisplay {

// Installs the sector source and the refresh in the frame display pass and
// the release hook on the game's display objects.
void Open();
// Releases every engine object and takes the hooks out.
void Close();
void SetFrame(const ObjectDisplayFrame& frame);

// The frame display list's source: every object of block (x, z)'s sector list.
void AddBlockObjects(int32_t blockX, int32_t blockZ, FrameDisplayList& list);
// What that source reads for block (x, z): its sector list's change value and
// the base-only list's, which differ whenever it would add other things.
uint64_t BlockObjectStamp(int32_t blockX, int32_t blockZ);
// One object's refresh; true when it was drawn (on screen).
bool Update(Object* object);

// The frame's hand-over of a display object to the engine: its brightness
// follows the ground light by at most frame time / 16 per submission (none
// with no-lighting, kept while frozen), then the on-screen test and the
// draw; a thing seen is offered to the help system at its view distance and,
// under the pointer, to the local interface as a pick candidate. True when
// drawn.
bool SubmitDisplay(TW3DObject* engine, DisplayObject* display, Object* thing);
// Its two halves: the ground-lit refresh of the colours alone, and the
// on-screen test, the draw and the offers of an object already lit.
void LightByGround(TW3DObject* engine, DisplayObject* display);
bool DrawAndOffer(TW3DObject* engine, Object* thing);
// A building with a building site: lit by the ground where it stands (no
// fog), drawn cut at its shown progress (nothing drawn at 0), and offered
// like any seen thing. True when on screen.
bool UpdateConstructionDisplay(TW3DObject* engine, MultiMapFixed* building);
// The lighting a refresh ends in: a burning thing's fire lighting wins, then
// a living shown as its skeleton (bone white, a little light of its own),
// then a living's own extra light, then the fixed glow of a glowing living,
// else the ground-lit refresh.
enum class Lighting { kGround, kBurning, kExtra, kGlow, kSkeleton };
Lighting ChooseLighting(Object* object);
// The chosen lighting, then the hand-over (SubmitDisplay for the ground's
// light); a burning thing's fire graphic advances after it. True when drawn.
bool LightAndSubmit(TW3DObject* engine, DisplayObject* display, Object* object);
// The on-screen test and the offers without drawing (for things drawn by
// other means); true when on screen.
bool OfferDisplayToInterface(TW3DObject* engine, Object* thing);
// The local controller's pick offer (InterfaceController::OfferPickCandidate of this
// machine's player); null: no interface takes offers.
using PickOffer = int (*)(Object* thing, float distance);
void SetPickOffer(PickOffer offer);
// Whether this machine's hand holds the thing in its holding state (the
// hand then draws it itself, so the frame pass leaves a held living alone
// even while a list made before the pick-up still names it); null: no hand.
using HeldByLocalHand = bool (*)(Object* thing);
void SetHeldByLocalHand(HeldByLocalHand held);

// The developer display's floating values (made through the world's draw
// side while it is on): moved, aged and drawn once a frame.
void StepDebugValues(float seconds);
int32_t DebugValueCount();

// The engine object of a game display object (made when missing; null when
// the pack has no mesh for it). The pack's mesh is the display object's; while
// the game's mesh list is not fed from the pack (every index reads 0 there),
// a display object of mesh 0 shows the mesh its thing's record names
// (`meshHint`).
TW3DObject* EngineObject(DisplayObject* display, int32_t meshHint = 0);
int32_t EngineObjectCount();

// ---- an animation's advance and its sound events ----
// One sound event of an animation: the frame it falls on, its kind and the
// value handed to the sound.
struct AnimationEvent {
  int32_t frame = 0;
  int32_t kind = 0;
  int32_t parameter = 0;
};
// An animation as its advance reads it: its number, length in frame units,
// stride (distance of one cycle), voice kind, whether it loops, and its
// events in list order.
struct AnimationRecord {
  int32_t index = -1;
  int32_t length = 0;
  float stride = 0.0f;
  int32_t voice = 0;
  bool looping = false;
  const AnimationEvent* events = nullptr;
  int32_t eventCount = 0;
};
// A sound an event plays: at the thing (or, `atHome`, at a villager's
// home), its distance from the camera, the options (variant, voice kind,
// ambient type, event kind), the event's value and the sample bank.
struct AnimationSound {
  Object* object = nullptr;
  float distance = 0.0f;
  int32_t variant = 0, voice = 0, ambient = 0, kind = 0, parameter = 0, bank = 0;
  bool atHome = false;
  bool looping = false;
};
using AnimationSoundPlayer = void (*)(const AnimationSound& sound);
// Null: events play nothing.
void SetAnimationSoundPlayer(AnimationSoundPlayer player);
// Hands a sound to the player; false when none is installed.
bool PlayAnimationSound(const AnimationSound& sound);
// The events of an animation by its number (their count; 0 and none).
using AnimationEventSource = int32_t (*)(int32_t animation, const AnimationEvent** events);
void SetAnimationEventSource(AnimationEventSource source);
// Advances a frame by a step, playing the events passed over: up to the
// end, then a looping animation goes on from 0 (its events before the new
// frame played), a non-looping one stops at its length for good.
int32_t AdvanceAnimation(Object* object, const AnimationRecord& anim, int32_t frame, int32_t step);
// The step of a distance walked: distance / stride x length frames.
int32_t AdvanceAnimationByStride(Object* object, const AnimationRecord& anim, int32_t frame, float distance);
// Plays the events with from <= frame < to, in list order; a thing with no
// world position (or, for a voiced animation, not alive and active) ends
// the walk.
void PlayAnimationSounds(Object* object, const AnimationRecord& anim, int32_t from, int32_t to);

// ---- building extras ----
// A building's ambient sound: tried with chance 1 in 80000 / frame time a
// frame, played only within 200 units of the camera (bank 2, voice kind 19,
// the event kind by the hour). True when one was played.
bool TryAmbientSound(Object* building, int32_t frameMs, float hour);
// The ambient sound's event kind at an hour: 71 by day (phase below 0.7),
// 74 by night (1.3 on), else 72 from noon, 73 before.
int32_t AmbientEventKind(float hour);
// The carried-item table: one engine object for each of the 16 carry looks
// of a villager, shown at the drawn villager's own placement in its colour
// and light. The entries are the interface's (not owned; a null entry or a
// look of 16 or more shows nothing). LOCAL: drawing only.
inline constexpr int32_t kCarriedItemLooks = 16;
void SetCarriedItem(int32_t look, TW3DObject* item);
const TW3DObject* CarriedItem(int32_t look);
// The game-wide sail angle of the windmills (radians), turned each frame
// by TurnSails once a drawn frame. LOCAL: drawing only, never game state.
void SetSailAngle(float angle);
float SailAngle();
// One frame of t milliseconds: the gust phase += t x 0.00075075077 (below
// 2 pi), the angle -= |cos(phase)| x 0.1 + t x 0.0022522523.
void TurnSails(int32_t frameMs);
// A windmill's sails: the one shared sail object at the windmill's part 0,
// turned by the sail angle, ground-lit and drawn. False when the windmill's
// mesh has no part 0 or there is no sail mesh.
bool DrawSails(Object* windmill);
const TW3DObject* SailObject();
// Reports a point of a thing to the pointer and the help: the screen radius
// is the vertical distance between the point's projection and that of the
// point moved by `radius` along the camera's up axis (0 when that fails);
// offered for picking when the pointer is strictly inside it, to the help
// when the point is on screen. Answers the projection (0 behind, 1 off
// screen, 2 on screen).
int ReportOnScreen(Object* thing, const TW3DVector& point, float radius);

// A motion curve (a pile's height, an animal's roll): a quartic in time
// from its start value, run until its duration, then resting at its end
// value and rate. Its owners fill it; the display only advances it.
struct MotionCurve {
  float time = 0.0f;  // seconds
  float duration = 0.0f;
  float value = 0.0f;
  float rate = 0.0f;
  float start = 0.0f;
  float r = 0.0f, a = 0.0f, j = 0.0f, k = 0.0f;  // rate, acceleration, jerk, snap
  float endValue = 0.0f;
  float endRate = 0.0f;
  int32_t active = 0;
};
// Advances a running curve by `seconds`: value = start + r t + a t^2/2 +
// j t^3/6 + k t^4/24 and its rate; on reaching the duration the value and
// rate jump to the end ones, the curve stops and its time stays there.
void AdvanceMotionCurve(MotionCurve* curve, float seconds);

// The window glow of a lit building at an hour: 0 by day, else the glow grey.
uint32_t WindowGlow(const float translation[3], float hour, bool night);

// A digest of what the last frame's listed objects were drawn with (the
// thing by its map place and mesh, then the matrix, colour and light), in
// list order.
uint32_t FrameDigest(const FrameDisplayList& list);

}  // namespace ObjectDisplay
