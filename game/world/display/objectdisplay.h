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

// What one frame's refreshes read of the game clock and the sky.
struct ObjectDisplayFrame {
  float turnFraction = 0.0f;  // 0..0.99 of the current turn elapsed
  int32_t frameMs = 0;
  float hour = 12.0f;  // time of day, 0..24
  bool night = false;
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
// One object's refresh; true when it was drawn (on screen).
bool Update(Object* object);

// The frame's hand-over of a display object to the engine: its brightness
// follows the ground light by at most frame time / 16 per submission (none
// with no-lighting, kept while frozen), then the on-screen test and the
// draw; a thing seen is offered to the help system at its view distance and,
// under the pointer, to the local interface as a pick candidate. True when
// drawn.
bool SubmitDisplay(TW3DObject* engine, DisplayObject* display, Object* thing);
// A building with a building site: lit by the ground where it stands (no
// fog), drawn cut at its shown progress (nothing drawn at 0), and offered
// like any seen thing. True when on screen.
bool UpdateConstructionDisplay(TW3DObject* engine, MultiMapFixed* building);
// The lighting a refresh ends in: a burning thing's fire lighting wins, then
// a living's own extra light, then the fixed glow of a glowing living, else
// the ground-lit refresh.
enum class Lighting { kGround, kBurning, kExtra, kGlow };
Lighting ChooseLighting(Object* object);
// The chosen lighting, then the hand-over (SubmitDisplay for the ground's
// light); a burning thing's fire graphic advances after it. True when drawn.
bool LightAndSubmit(TW3DObject* engine, DisplayObject* display, Object* object);
// The on-screen test and the offers without drawing (for things drawn by
// other means); true when on screen.
bool OfferDisplayToInterface(TW3DObject* engine, Object* thing);
// The local interface's pick offer (GInterface::OfferPickCandidate of this
// machine's player); null: no interface takes offers.
using PickOffer = int (*)(Object* thing, float distance);
void SetPickOffer(PickOffer offer);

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

// The window glow of a lit building at an hour: 0 by day, else the glow grey.
uint32_t WindowGlow(const float translation[3], float hour, bool night);

// A digest of what the last frame's listed objects were drawn with (the
// thing by its map place and mesh, then the matrix, colour and light), in
// list order.
uint32_t FrameDigest(const FrameDisplayList& list);

}  // namespace ObjectDisplay
