// The drawn game's side of the help system: what the help reads of this
// machine (the game turn and clock, the screen, the text table, the sound
// manager, the temple view) and the frame's drawing of the help text, its
// panel and the advisor spirits.
// Contract: main (game) thread; a member of the game object, which hands it
// to its help system before a session starts. LOCAL-ONLY.
#pragma once

#include "game/boot/adviserbody.h"
#include "game/help/helpsystem.h"

class GGame;
struct HelpItem;

// The tool tip's box: the help system's third help item, at the hand.
class GameToolTipSide final : public ToolTipSurroundings {
 public:
  explicit GameToolTipSide(GGame* game) : game_(game) {}
  ~GameToolTipSide() override;
  bool ActionKey(int32_t action, ToolTipKey* out) override;
  std::u16string TipText(int32_t textId) override;
  std::u16string PlayerName() override;
  int32_t ScreenHeight() override;
  bool PausedOutsideTemple() override;
  void RequestTipUnderHand() override;
  // The live value of the thing under the local hand (game/help/tooltipvalues.h).
  bool ThingValueText(int32_t textId, const std::u16string& text, std::u16string* out) override;
  bool HasBox() override { return box_ != nullptr; }
  bool BoxShows(const ToolTipBox& box) override;
  void FreeBox() override;
  void MakeBox(const ToolTipBox& box) override;
  bool BoxFadeMoving() override;
  void SettleBoxFade() override;
  // The box shown (null: none), for the frame and the tests.
  const HelpItem* Box() const { return box_; }
  const ToolTipBox& Shown() const { return shown_; }

 private:
  GGame* game_;
  HelpItem* box_ = nullptr;
  ToolTipBox shown_;
};

class GameHelpSurroundings final : public HelpSurroundings {
 public:
  explicit GameHelpSurroundings(GGame* game) : game_(game), tips_(game) {}
  int32_t GameTurn() override;
  bool InPausedTemple() override;
  bool Networked() override;
  HelpEntry Entry(int32_t id) override;
  void PlayTextSample(int32_t bank, int32_t sample) override;
  void PlayPlainSample(int32_t bank, int32_t sample, int32_t volume, int32_t pan) override;
  bool TextSamplePlaying(int32_t bank, int32_t sample) override;
  void StopTextSamples(int32_t bank) override;
  void CloseAllBoxes() override;
  void SetLetterbox(float progress) override;
  bool ProfileValue(const char* name, float* out) override;
  void PlayLine(int32_t character, int32_t sample) override;
  void StopLine(int32_t character) override;
  bool LinePlaying(int32_t character) override;
  uint32_t ClockMs() override;
  int32_t ScreenWidth() override;
  int32_t ScreenHeight() override;
  bool Project(const TW3DVector& world, float* x, float* y) override;
  bool ScreenToWorld(float px, float py, float distance, TW3DVector* out) override;
  bool CameraForward(TW3DVector* out) override;
  bool GroundHeightAt(float x, float z, float* out) override;
  float ViewScale() override;
  bool CursorPixels(float* x, float* y) override;
  // A cue of the game's sound bank through the sound manager's animation
  // effects.
  void PlayCue(int32_t character, int32_t sample, bool flat, const TW3DVector* at) override;
  int32_t LineCount() override;
  bool LinePosition(int32_t character, float* seconds) override;
  float LineProgress(int32_t character) override;
  bool InTempleInterior() override;
  const uint8_t* LineImage(int32_t character, uint32_t* size) override;
  const int16_t* LineSamples(int32_t character, int32_t* count, int32_t* rate) override;
  bool Paused() override;
  void StopHelpScripts() override;
  bool RunHelpScript(const char* name, const float* args, int32_t count) override;
  void ResetScriptStack() override;
  void PushScriptValue(float value) override;
  bool StartScript(const char* name) override;
  bool ThingPosition(GameThing* thing, TW3DVector* out) override;
  // A spell seed whose kind the local player cannot cast yet.
  bool SeedSpellNotYetAvailable(GameThing* thing) override;
  bool CameraEyeFocus(TW3DVector* eye, TW3DVector* focus) override;
  HandExplainTarget HandTarget() override;
  bool LocalHandPoint(TW3DVector* out) override;
  ToolTipSurroundings* ToolTipSide() override { return &tips_; }
  GameToolTipSide& Tips() { return tips_; }
  // The two advisers' bodies (0 the good adviser, 1 the evil one).
  AdviserBody& Body(int32_t c) { return bodies_[c == 0 ? 0 : 1]; }

 private:
  GGame* game_;
  GameToolTipSide tips_;
  AdviserBody bodies_[2];
  int32_t lineSample_[2] = {};
};

// The frame's help: the help system's frame step, then its panel, its lines
// and, when the control's draw flag is set, each adviser out of its home:
// flown into the world (world blend 0.5 or more) its body at its place
// there among the scene's depths, lit by the land, while half visible or
// more, and its puff there whatever its visibility;
// on the overlay (world blend below 0.5) its embedded body drawn in its
// speaker's colour, or without one a disc of that colour at its visibility's
// alpha with a mouth the mouth weights open.
void DrawHelpFrame(GGame& game, float frameMs);
