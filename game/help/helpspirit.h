// The two advisor spirits (good and evil), the voices of the help system, and
// the advisor control they forward every request to.
//
// HelpSpirit stands for one of the two advisor characters: it remembers what
// the spirit points at and looks at (things held by their heap block and
// key, never dereferenced once gone) and forwards each request to the
// control with the character's index (0 for the good spirit, kind 1; 1 for
// any other kind). AdviserControl is the advisor control's face the spirits
// and the help system use (HelpDudeControl, helpdudecontrol.h).
//
// Contract: main (game) thread; the help system owns both spirits and the
// control. LOCAL-ONLY: the spirits are this machine's presentation; their
// draws come from a local generator, never the synchronised one.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThing;

// What the control plays and asks of this machine.
class AdviserVoice {
 public:
  virtual ~AdviserVoice() = default;
  // A line of the advisers' bank for character 0 or 1 (owner: adviser speech).
  virtual void PlayLine(int32_t character, int32_t sample) = 0;
  virtual void StopLine(int32_t character) = 0;
  virtual bool LinePlaying(int32_t character) = 0;
  virtual uint32_t ClockMs() = 0;
  virtual int32_t ScreenWidth() = 0;
  virtual int32_t ScreenHeight() = 0;
  // The screen point of a world point; false when it is behind the camera.
  virtual bool Project(const TW3DVector& world, float* x, float* y) = 0;
  // The world point `distance` from the camera along the ray through a
  // screen pixel, the camera's unit forward axis and the ground's height
  // under a world point; false where this machine cannot say.
  virtual bool ScreenToWorld(float /*px*/, float /*py*/, float /*distance*/, TW3DVector* /*out*/) { return false; }
  virtual bool CameraForward(TW3DVector* /*out*/) { return false; }
  virtual bool GroundHeightAt(float /*x*/, float /*z*/, float* /*out*/) { return false; }
  // The text shown for an interjection (the help system runs it).
  virtual void Interjected(int32_t character, int32_t textId) = 0;
  // The number of samples of the advisers' bank (0: no bank).
  virtual int32_t LineCount() { return 255; }
  // The spoken sample of a help text (0: none).
  virtual int32_t SpokenSample(int32_t /*textId*/) { return 0; }
  // The line's play position in seconds; false when it is not known.
  virtual bool LinePosition(int32_t /*character*/, float* /*seconds*/) { return false; }
  // The fraction of the line played (0 .. 1).
  virtual float LineProgress(int32_t /*character*/) { return 0.0f; }
  // The line's 16-bit mono samples and rate (null when not known); valid
  // until the line stops.
  virtual const int16_t* LineSamples(int32_t /*character*/, int32_t* count, int32_t* rate) {
    *count = 0;
    *rate = 0;
    return nullptr;
  }
  // The WAVE image of the line playing (null when not known); its speech
  // tags are read from it.
  virtual const uint8_t* LineImage(int32_t /*character*/, uint32_t* size) {
    *size = 0;
    return nullptr;
  }
  // Inside the temple's interior, where no interjection is spoken.
  virtual bool InTempleInterior() { return false; }
  // The camera's view scale, 1 / tan(half the horizontal field of view): a
  // world length L at distance D spans L x this / D screen units (half
  // widths). The default is a 70-degree view's.
  virtual float ViewScale() { return 1.4281480f; }
  // The mouse cursor's point in pixels; false when there is none.
  virtual bool CursorPixels(float* /*x*/, float* /*y*/) { return false; }
  // The help's widescreen mode is on (a scripted scene's bars).
  virtual bool Widescreen() { return false; }
  // An animation row's sound cue: `sample` of the game's sound bank, heard
  // from `at` (the character's place in the world; null when it has none),
  // or at the listener when `flat`.
  virtual void PlayCue(int32_t /*character*/, int32_t /*sample*/, bool /*flat*/, const TW3DVector* /*at*/) {}
};

class AdviserControl {
 public:
  virtual ~AdviserControl() = default;
  virtual void Appear(int32_t c) = 0;
  virtual void AppearInPlace(int32_t c) = 0;
  virtual void Vanish(int32_t c) = 0;
  virtual void FlyHome(int32_t c) = 0;
  virtual bool IsAway(int32_t c) const = 0;
  virtual void Interject(int32_t c, bool always) = 0;
  virtual void GlideNear(int32_t c, float x, float y, int32_t row, float speed) = 0;
  virtual bool IsGesturing(int32_t c) const = 0;
  virtual void ClingNear(int32_t c, float x, float y) = 0;
  virtual void MoveNear(int32_t c, int32_t x, int32_t y) = 0;
  virtual void LookAtWorldPoint(int32_t c, const TW3DVector& at) = 0;
  virtual void PointAtWorldPoint(int32_t c, const TW3DVector& at, int32_t argument, float a, float b) = 0;
  virtual void PointAtScreenPoint(int32_t c, int32_t x, int32_t y) = 0;
  virtual void StopPointing(int32_t c) = 0;
  virtual void StopLooking(int32_t c) = 0;
  virtual void Speak(int32_t c, int32_t sample) = 0;
  virtual void StopSpeech(int32_t c) = 0;
  // Speaking, or stopped within the last 200 ms.
  virtual bool IsSpeakingOrJustSpoke(int32_t c) = 0;
  // Marked as having a line (a line was given since the last stop).
  virtual bool HasLine(int32_t c) const = 0;
  // Per frame: seconds and the balance between the two.
  virtual void Update(float seconds, float balance) = 0;
  virtual float Visibility(int32_t c) const = 0;
  // The character's screen point (pixels).
  virtual void ScreenPoint(int32_t c, float* x, float* y) const = 0;
  // The screen the characters fly over, in pixels.
  virtual int32_t ScreenWidth() = 0;
  virtual int32_t ScreenHeight() = 0;
};

class HelpSpirit {
 public:
  HelpSpirit(int32_t kind, AdviserControl* control) : kind_(kind), control_(control) {}
  int32_t Kind() const { return kind_; }
  int32_t Character() const { return kind_ == 1 ? 0 : 1; }

  void Appear(bool inPlace);
  void GoHome(bool vanish);
  bool IsAtHome() const { return control_->IsAway(Character()); }
  bool IsOut() const { return !IsAtHome(); }
  void Interject(bool always) { control_->Interject(Character(), always); }
  // x and y: fractions of the screen's width and height.
  void PlayAnimation(float x, float y, int32_t animation, float speed);
  bool AnimationPlayed() const { return control_->IsGesturing(Character()); }
  void Cling(float x, float y);
  void Fly(float x, float y);
  void LookAtPosition(const TW3DVector& at);
  void LookAtThing(GameThing* thing);
  void PointAtPosition(const TW3DVector& at, int32_t argument);
  void PointAtThing(GameThing* thing, int32_t argument);
  void PointAtScreen(int32_t x, int32_t y);
  void StopPointing();
  void StopLooking();
  // Every turn: a target gone stops the pointing or looking; a live one is
  // followed to where it stands now.
  int ProcessTurn();

  GameThing* PointingTarget() const;
  GameThing* LookTarget() const;
  int32_t PointingArgument() const { return argument_; }

 private:
  // A thing named by its heap block and key: null once it is gone.
  struct Ref {
    int32_t offset = 0;
    uint32_t key = 0;
    GameThing* thing = nullptr;
    void Set(GameThing* t);
    GameThing* Get() const;
  };
  void ClearTargets();

  int32_t kind_;
  AdviserControl* control_;
  Ref pointing_, looking_;
  int32_t argument_ = 0;
};
