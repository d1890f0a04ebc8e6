// The lesson chooser: the panel through which a creature's owner looks at
// the creature's recent deeds one at a time (the learner's chooser index, 0
// the newest) and gives feedback on one with a slider. Every lesson button
// sends an ordinary feedback command, so every machine learns alike; the
// older and newer buttons send their commands too; "OK" closes it, which
// lets the creature practise again on every machine. At most one panel is
// open, and only on the owner's machine (the command that opens it runs on
// every machine; the display opens the panel where the creature's owner is
// the local player). The local hand is hidden while the panel is up.
// Contract: main thread: Update from the frame's input step, Draw from the
// interface's drawing. LOCAL: the panel reads the creature's mind and never
// writes it; what it changes reaches the game only as commands through its
// sender. The panel owns its widgets; the creature must outlive the panel
// (the panel closes when its creature leaves the game).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/editoricon.h"
#include "game/frontend/editorslider.h"

class Creature;

class CreatureLessonChooser {
 public:
  // Where the panel's commands go (the game's command packet by default).
  class Sender {
   public:
    virtual ~Sender() = default;
    // 57: the player's creature gets feedback of value x 0.001.
    virtual void Feedback(int32_t player, int32_t button, int32_t value) = 0;
    // 66 (an older deed) and 67 (a newer one).
    virtual void Older(int32_t player) = 0;
    virtual void Newer(int32_t player) = 0;
    // 56: the creature practises again.
    virtual void Closed(Creature* creature) = 0;
  };
  // The game's own: commands into this machine's outgoing packet.
  static Sender& GameSender();

  // ---- the one panel ----
  // The open panel, or null.
  static CreatureLessonChooser* Open();
  // Opens a panel for the creature, or closes the open one (a close sends
  // its command first).
  static void Toggle(Creature* creature, Sender& sender = GameSender());
  // A feedback command arrived: the open panel builds its buttons again.
  static void FeedbackArrived();
  // The frame's steps of the open panel; a panel whose creature left the
  // game closes without a command.
  static void UpdateOpen();
  static void DrawOpen();
  // Closes the open panel at once, sending nothing (the session's end).
  static void Discard();

  CreatureLessonChooser(Creature* creature, Sender& sender);
  ~CreatureLessonChooser();
  CreatureLessonChooser(const CreatureLessonChooser&) = delete;
  CreatureLessonChooser& operator=(const CreatureLessonChooser&) = delete;

  // Closes when "OK" asked for it; else builds the widgets again when asked
  // or when the feedback's sign changed since the last build, then updates
  // every widget.
  void Update();
  void Draw();

  // The buttons' members (the lesson buttons pass their number).
  void LessonPressed(int32_t number);
  void PreviousPressed(int32_t number);
  void NextPressed(int32_t number);
  void OkPressed(int32_t number);

  Creature* GetCreature() const { return creature_; }
  float& FeedbackValue() { return feedback_; }
  bool Closing() const { return closing_; }
  int32_t LessonButtonCount() const { return static_cast<int32_t>(lessons_.size()); }
  std::string LessonButtonLabel(int32_t i) const;
  const std::string& DeedLabel() const { return deedLabel_; }
  const std::string& LessonText() const { return lessonText_; }
  EditorIconSlider<float>* Slider() { return slider_.get(); }

 private:
  using Button = EditorIconButton<CreatureLessonChooser>;
  void Build();
  Creature* creature_;
  Sender& sender_;
  std::unique_ptr<EditorIconShow> title_;
  std::vector<std::unique_ptr<Button>> lessons_;
  std::unique_ptr<Button> previous_, next_, ok_;
  std::unique_ptr<EditorIconSlider<float>> slider_;
  std::unique_ptr<EditorIconShow> deed_, lesson_;
  std::string deedLabel_, lessonText_;
  float feedback_ = 0.0f;
  float builtFeedback_ = 0.0f;
  bool built_ = false;
  bool closing_ = false;
  bool rebuild_ = false;
};
