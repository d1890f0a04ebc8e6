// HelpDudeControl: the advisor control. It owns the pair of advisor
// characters (0 the good adviser, 1 the evil one), keeps each one's presence
// (0 at home off screen, 1 leaving, 2 shown, 3 shown clinging to an edge),
// runs both every frame, chooses the active one, sizes them, keeps their
// pointing and looking targets, speaks lines through them with a delay that
// lets an adviser arrive first and breaks a line off with an interjection.
// The spirits and the help system call it by adviser index.
//
// Contract: main thread; owned by the help system for one game, created
// with the two adviser files (Create answers -1 when either cannot be read),
// updated once per rendered frame. LOCAL-ONLY: presentation of this machine;
// its random draws come from the characters' own generators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/help/helpdude.h"
#include "game/help/helpspirit.h"

// Reads a "helpdude" segment from an adviser file; false with a message.
bool ReadHelpDudeFile(const char* path, HelpDudeFile* out, std::string* error);
// Writes a file holding one "helpdude" segment.
bool WriteHelpDudeFile(const char* path, const HelpDudeFile& file);

class HelpDudeControl final : public AdviserControl {
 public:
  explicit HelpDudeControl(AdviserVoice* voice);
  ~HelpDudeControl() override;

  // Both characters loaded from their files (good first); 0, or -1 when
  // either file cannot be opened or is refused.
  int32_t Create(const char* goodFile, const char* evilFile);
  // The same from files already read (tests, and the default pair).
  int32_t Create(const HelpDudeFile& good, const HelpDudeFile& evil);
  void Destroy();

  // ---- AdviserControl ----
  void Appear(int32_t c) override;
  void AppearInPlace(int32_t c) override;
  void Vanish(int32_t c) override;
  void FlyHome(int32_t c) override;
  bool IsAway(int32_t c) const override { return State(c) <= 1; }
  void Interject(int32_t c, bool forced) override;
  void GlideNear(int32_t c, float x, float y, int32_t row, float speed) override;
  bool IsGesturing(int32_t c) const override { return Dude(c).IsGesturing(); }
  void ClingNear(int32_t c, float x, float y) override;
  void MoveNear(int32_t c, int32_t x, int32_t y) override;
  void LookAtWorldPoint(int32_t c, const TW3DVector& at) override;
  void PointAtWorldPoint(int32_t c, const TW3DVector& at, int32_t kind, float size, float height) override;
  void PointAtScreenPoint(int32_t c, int32_t x, int32_t y) override;
  void StopPointing(int32_t c) override { Of(c).pointing = 0; }
  void StopLooking(int32_t c) override { Of(c).looking = false; }
  void Speak(int32_t c, int32_t sample) override { Speak(c, sample, false); }
  void Speak(int32_t c, int32_t sample, bool keepCurrent);
  void StopSpeech(int32_t c) override;
  bool IsSpeakingOrJustSpoke(int32_t c) override { return Dude(c).IsSpeakingOrJustSpoke(); }
  bool HasLine(int32_t c) const override { return Of(c).speaking; }
  void Update(float seconds, float balance) override;
  float Visibility(int32_t c) const override { return Dude(c).Visibility(); }
  void ScreenPoint(int32_t c, float* x, float* y) const override {
    *x = Dude(c).PixelX();
    *y = Dude(c).PixelY();
  }
  int32_t ScreenWidth() override { return voice_->ScreenWidth(); }
  int32_t ScreenHeight() override { return voice_->ScreenHeight(); }

  // ---- the control's own ----
  // What the characters hear and see of the machine.
  AdviserVoice& Voice() { return *voice_; }
  // The home point in pixels of adviser c.
  void HomePoint(int32_t c, float* px, float* py) const;
  int32_t State(int32_t c) const { return Of(c).state; }
  int32_t Active() const { return active_; }
  int32_t Pointing(int32_t c) const { return Of(c).pointing; }
  bool Looking(int32_t c) const { return Of(c).looking; }
  bool Interjected(int32_t c) const { return Of(c).interjected; }
  HelpDude& Dude(int32_t c) { return *dudes_[c == 0 ? 0 : 1]; }
  const HelpDude& Dude(int32_t c) const { return *dudes_[c == 0 ? 0 : 1]; }
  // Set by the help system after each update; the drawing clears it and
  // answers whether it was set.
  void SetDrawFlag() { draw_ = true; }
  bool TakeDrawFlag() {
    const bool d = draw_;
    draw_ = false;
    return d;
  }
  // Per frame: each adviser's trail point.
  void UpdateTrails(float dt);

 private:
  struct Presence {
    int32_t state = 0;
    float leaveTimer = 0.0f;
    int32_t pointing = 0;  // 0 none, 1 world point, 2 screen point
    TW3DVector worldPoint{0.0f, 0.0f, 0.0f};
    bool intoWorld = false;
    float inWorldSize = 8.0f, inWorldHeight = 5.0f;
    float screenX = 0.0f, screenY = 0.0f;
    TW3DVector lookAt{0.0f, 0.0f, 0.0f};
    bool looking = false;
    bool speaking = false;
    bool interjected = false;
  };
  Presence& Of(int32_t c) { return presence_[c == 0 ? 0 : 1]; }
  const Presence& Of(int32_t c) const { return presence_[c == 0 ? 0 : 1]; }
  void SetHome(int32_t c);

  AdviserVoice* voice_;
  HelpDude* speaker_ = nullptr;
  std::unique_ptr<HelpDude> dudes_[2];
  Presence presence_[2];
  int32_t active_ = 0;
  bool draw_ = false;
};
