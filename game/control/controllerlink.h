// What the local controller reads and shows of this machine: its services
// behind one link the game installs (GameInterfaceLink in game/boot).
// Contract: main (game) thread, LOCAL only: every answer is this machine's
// and feeds game state only through the commands the controller sends.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class DisplayObject;
class Object;

// The local-only services of the local controller: the clock, the camera,
// the engine's picking and drawing, the help and front end, sounds.
// Null link: the controller has no input (no pointer, no camera).
class InterfaceLocalLink {
 public:
  virtual ~InterfaceLocalLink() = default;
  // The game's millisecond clock.
  virtual uint32_t Milliseconds() = 0;
  // The land under a screen point (map units) and its distance from the eye.
  virtual bool ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) = 0;
  virtual void CameraView(TW3DVector* eye, TW3DVector* focus) {
    *eye = TW3DVector{};
    *focus = TW3DVector{};
  }
  // The camera control flags allow zooming (0x4).
  virtual bool CameraAllowsZoom() { return true; }
  // The temple's rooms are shown (the pointer is then "Inside Citadel").
  virtual bool TempleRoomsShown() { return false; }
  // The camera keeps its hand icon hidden for at least `ms` milliseconds.
  virtual void SuppressCameraHandIcon(int32_t /*ms*/) {}
  // Seconds of the current frame.
  virtual float FrameSeconds() { return 0.0f; }
  // The view in pixels and the letterbox bar height (recordings keep the
  // pointer as fractions of it).
  virtual void ViewSize(int32_t* width, int32_t* height, int32_t* bar) {
    *width = 640;
    *height = 480;
    *bar = 0;
  }
  // A playback moves the cursor and places the camera.
  virtual void WarpCursor(int32_t /*x*/, int32_t /*y*/) {}
  virtual void PlaceCamera(const TW3DVector& /*eye*/, const TW3DVector& /*focus*/) {}
  // The camera control icons' flags and turn-angle display (radians).
  virtual void CameraIcons(int32_t* flags, float* turn) {
    *flags = 0;
    *turn = 0.0f;
  }
  virtual void SetCameraIcons(int32_t /*flags*/, float /*turn*/) {}
  // What a playback or recording sets around itself: the game at normal
  // speed, the help's widescreen mode (on, its transition reset), the game
  // core told that a playback runs.
  virtual void NormalGameSpeed() {}
  virtual void WidescreenOn() {}
  virtual bool WidescreenFullyOn() { return false; }
  virtual void PlaybackRuns(bool /*on*/) {}
  // The front end's and the help's say over a press: 20 when the pointer is
  // over a panel or dialog (the interface idles in "PROCESS GUI"), or when a
  // click stops a speaking spirit or closes a help display.
  virtual int32_t AskFrontEnd() { return 1; }
  virtual int32_t HelpConsumesClick(int32_t /*x*/, int32_t /*y*/, bool /*grabReleased*/, bool /*actionReleased*/) {
    return 0;
  }
  // The help keeps whether the grab button was pressed when the hand was
  // last switched on or off.
  virtual void KeepHandWasActive(bool /*grabPressed*/) {}
  // The script host's two playback-hold flags: both set holds the playback;
  // a recorded button change sets the first; the end clears them.
  virtual bool PlaybackHeld() { return false; }
  virtual void HoldPlayback() {}
  virtual void ClearPlaybackHold() {}
  // A thing's script sub-type (recorded with a clicked target).
  virtual int32_t ThingSubType(Object* /*thing*/) { return 0; }
  // The main camera's view is locked onto a creature fight.
  virtual bool CameraLockedOnFight() { return false; }
  // The landscape lock's reach: the hand's maximum distance from the eye
  // (1799 and more: nothing is pulled in), a world point on the screen, the
  // hand placed at a point, and whether the hand's effect query reports an
  // effect (a splash shows only without one).
  virtual float HandMaxDistance() { return 1800.0f; }
  virtual bool ProjectToScreen(const TW3DVector& /*point*/, int32_t* /*x*/, int32_t* /*y*/) { return false; }
  virtual void PlaceHand(const TW3DVector& /*point*/) {}
  virtual bool HandHasEffect() { return false; }
  // A sound of the game's sound bank at a land point (the slap's 4..6).
  virtual void PlaySoundAt(const MapCoords& /*point*/, int32_t /*sample*/) {}
  // A sample of the game's sound bank with no place (a refused apply's 37).
  virtual void PlaySample(int32_t /*sample*/) {}
  // The sound tags that follow the interface: one of a kind started (a
  // sprinkle's 3), every one of a kind stopped.
  virtual void StartInterfaceSoundTag(int32_t /*kind*/) {}
  virtual void StopInterfaceSoundTags(int32_t /*kind*/) {}
  // The pick shape of a drawn thing offered without a distance, from the
  // display object it was drawn with (`display`; null when it has none):
  // the mesh bound placed in the world (or the display position with radius
  // 1 when it shows no mesh), the display scale, and whether the display
  // object has a bounding-sphere test. False when nothing is drawn for it
  // (the offer is refused).
  struct PickShape {
    TW3DVector centre{};
    float radius = 1.0f;
    float scale = 1.0f;
    bool sphereTest = false;
  };
  virtual bool PickShapeOf(Object* /*thing*/, DisplayObject* /*display*/, PickShape* /*out*/) { return false; }
  // The display object's ray test along the pointer's ray (a tree kind
  // rebuilds its matrix when it is in the map and uses the second test):
  // the hit ratio (pick ray length / hit distance), false on a miss.
  virtual bool PickRayTest(Object* /*thing*/, DisplayObject* /*display*/, float* /*ratio*/) { return false; }
  // The pick ray's length, shared with the ray tests.
  virtual float PickRayLength() { return 1000.0f; }
  // The pointer's ray: the camera eye and the point `length` from it on the
  // camera ray through the pointer's screen point. False: no view.
  virtual bool PointerRay(float /*length*/, TW3DVector* /*eye*/, TW3DVector* /*through*/) { return false; }
  // The leashed thing's leash line against the pointer's ray, thickened to
  // `radius`: its distance from the eye on a hit. False on a miss or with no
  // leash line shown.
  virtual bool LeashRayTest(float /*radius*/, float* /*distance*/) { return false; }
  // What a thing shows while the hand locks onto it (a creature's pose): the
  // lock prepared before command 27 goes, the locked use begun when the
  // button lets go, ended before command 28 goes. Drawing only: the thing
  // is given const, and what it shows is this machine's.
  virtual void PrepareLock(const Object& /*thing*/) {}
  virtual void BeginLockedUse(const Object& /*thing*/) {}
  virtual void EndLockedUse(const Object& /*thing*/) {}
  // The fish farm whose shoal swims within 2 world units of a point on the
  // water (the shoal the engine shows there, its farm from the game's list
  // of fish farms); null when none.
  virtual Object* FishFarmNear(const MapCoords& /*point*/) { return nullptr; }
  // A grab on water: a splash ripple at the point and the splash sample.
  virtual void Splash(const MapCoords& /*point*/, int32_t /*sample*/) {}
  // The held thing, or else the target, shows its disciple highlight when it
  // is a villager marked as a disciple (villagers decide; null: none).
  virtual void ShowDiscipleHighlight(Object* /*thing*/) {}
};
