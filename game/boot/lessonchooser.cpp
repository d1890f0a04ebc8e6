/*
 * Runs a panel of widgets over one creature's learning state and turns button presses into
 * commands. Toggle creates or closes the single instance, UpdateOpen drives it each frame and is
 * where an OK press takes effect, and DrawOpen draws what the last build made. Button handlers do
 * not destroy widgets; they send a command or set a flag that a later update acts on. The widgets
 * are rebuilt from the creature's mind whenever a flag or the slider's sign calls for it.
 */
#include "game/boot/lessonchooser.h"

#include "game/boot/game.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/hand/hand.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturelearning.h"

namespace {

constexpr const char* kTitle = "CHOOSE WHICH LESSON YOU WANT THE CREATURE TO LEARN";
// Rectangles include their last pixel row, hence the line height less one.
constexpr int32_t kLine = static_cast<int32_t>(kEditorLineHeight) - 1;

// The sole owner of the open panel; resetting it destroys the panel and leaves any pointer taken
// from Open dangling.
std::unique_ptr<CreatureLessonChooser>& TheOpen() {
  static std::unique_ptr<CreatureLessonChooser> open;
  return open;
}

// A one-line widget's rectangle at a place of the 800 x 600 layout (the
// right edge follows its label).
EditorRect LineAt(int32_t x, int32_t y) { return EditorRect{x, y, x, y + kLine}; }

// Holds no state, so one shared instance serves every panel. Without a player world or a packet
// the command is silently dropped.
class PacketSender final : public CreatureLessonChooser::Sender {
 public:
  void Feedback(int32_t player, int32_t button, int32_t value) override {
    if (GCommandPacket* p = Packet())
      p->SendCommandForm3(kCmdCreatureFeedback, static_cast<int16_t>(player), static_cast<int16_t>(button), value);
  }
  // Index 0 is the newest deed, so going to an older one means the next index, and going to a
  // newer one the previous index.
  void Older(int32_t player) override {
    if (GCommandPacket* p = Packet()) p->SendCommandWithThing(kCmdLearningNext, player);
  }
  void Newer(int32_t player) override {
    if (GCommandPacket* p = Packet()) p->SendCommandWithThing(kCmdLearningPrevious, player);
  }
  void Closed(Creature* creature) override {
    // Sends the creature's heap offset, since a raw pointer would mean nothing on another machine.
    if (GCommandPacket* p = Packet()) p->SendCommandWithThing(kCmdMindControl, HeapOffsetOf(creature));
  }

 private:
  static GCommandPacket* Packet() {
    PlayerWorld* world = ThePlayerWorld();
    return world != nullptr ? world->CommandPacket() : nullptr;
  }
};

// Whether the creature is still this machine's player's creature (a panel
// of one that left the game, or changed hands, goes).
bool StillLocal(const Creature* creature) {
  GGame* game = TheGame();
  GPlayer* local = game != nullptr ? game->GetLocalPlayer() : nullptr;
  // Compares pointers only and does not read the creature, so the test also works for one that has
  // already gone.
  return local != nullptr && local->creature == creature;
}

// This machine's hand, hidden while the panel is up (the pointer is the
// front end's then) and shown again when it closes; none headless.
CHand* LocalHand() {
  GGame* game = TheGame();
  return game != nullptr ? game->hand.Hand() : nullptr;
}

void ShowHand() {
  if (CHand* hand = LocalHand()) hand->Show(false);
}

}  // namespace

CreatureLessonChooser::Sender& CreatureLessonChooser::GameSender() {
  static PacketSender sender;
  return sender;
}

CreatureLessonChooser* CreatureLessonChooser::Open() { return TheOpen().get(); }

// With a panel open, both arguments are ignored: a call for another creature only closes the
// current panel, through the sender that panel was opened with. Opening for the other creature
// takes a second call.
void CreatureLessonChooser::Toggle(Creature* creature, Sender& sender) {
  std::unique_ptr<CreatureLessonChooser>& open = TheOpen();
  if (open != nullptr) {
    // Must come before the reset, which destroys the panel holding both the sender reference and
    // the creature pointer.
    open->sender_.Closed(open->creature_);
    open.reset();
    ShowHand();
    return;
  }
  if (creature == nullptr) return;
  open = std::make_unique<CreatureLessonChooser>(creature, sender);
  if (CHand* hand = LocalHand()) hand->Hide(false);
}

void CreatureLessonChooser::FeedbackArrived() {
  // Only marks the panel; the widgets are replaced in its next Update.
  if (CreatureLessonChooser* open = Open()) open->rebuild_ = true;
}

void CreatureLessonChooser::UpdateOpen() {
  std::unique_ptr<CreatureLessonChooser>& open = TheOpen();
  if (open == nullptr) return;
  // Checked before anything else, because the steps below use the creature pointer.
  if (!StillLocal(open->creature_)) {
    // Its creature went: nothing is left to teach or to let practise.
    open.reset();
    ShowHand();
    return;
  }
  // The OK press was recorded during an earlier update. Acting on it here means the panel is
  // destroyed while none of its own methods is running.
  if (open->closing_) {
    open->sender_.Closed(open->creature_);
    open.reset();
    ShowHand();
    return;
  }
  open->Update();
}

void CreatureLessonChooser::DrawOpen() {
  if (CreatureLessonChooser* open = Open()) {
    open->Draw();
    // Comes after the widgets so that the hover text lies on top of them.
    DrawPendingHoverText();
  }
}

// Unlike the other ways of closing, this does not touch the hand.
void CreatureLessonChooser::Discard() { TheOpen().reset(); }

CreatureLessonChooser::CreatureLessonChooser(Creature* creature, Sender& sender) : creature_(creature), sender_(sender) {}

CreatureLessonChooser::~CreatureLessonChooser() = default;

std::string CreatureLessonChooser::LessonButtonLabel(int32_t i) const {
  return i >= 0 && i < LessonButtonCount() ? lessons_[static_cast<size_t>(i)]->Label() : std::string();
}

// Replaces every widget except the slider. With no deed at the chooser index the panel still gets
// its title, navigation and OK, but no lesson buttons and an empty deed label.
void CreatureLessonChooser::Build() {
  const CreatureLearning& learning = creature_->mind.learning;
  // The deed is only read: what the chooser has shown is kept on this
  // machine alone, never in the mind every machine shares.
  const CreatureContext* deed = learning.lessons.Get(learning.chooserIndex);
  title_ = std::make_unique<EditorIconShow>(LineAt(20, 20), kTitle, 2);
  lessons_.clear();
  deedLabel_.clear();
  if (deed != nullptr) {
    // The texts depend on the feedback value, which is why a change of its sign forces a new
    // build.
    const CreatureLessonChoice texts = CreatureLessonChoiceTexts(*creature_, *deed, feedback_);
    // Button n sits at y = 40 + 20n and passes n on as the command's button number. Twelve buttons
    // fit, the last at y 260, before the deed label at 280.
    for (size_t n = 0; n < texts.buttons.size(); ++n)
      lessons_.push_back(std::make_unique<Button>(LineAt(20, 40 + 20 * static_cast<int32_t>(n)),
                                                  texts.buttons[n].c_str(), this, &CreatureLessonChooser::LessonPressed,
                                                  static_cast<int32_t>(n)));
    deedLabel_ = texts.label;
  }
  deed_ = std::make_unique<EditorIconShow>(LineAt(20, 280), deedLabel_.c_str(), 2);
  previous_ = std::make_unique<Button>(LineAt(20, 300), "Previous", this, &CreatureLessonChooser::PreviousPressed, 0);
  next_ = std::make_unique<Button>(LineAt(100, 300), "Next", this, &CreatureLessonChooser::NextPressed, 0);
  ok_ = std::make_unique<Button>(LineAt(740, 560), "OK", this, &CreatureLessonChooser::OkPressed, 0);
  // The slider lives as long as the panel, so a drag goes on across the
  // rebuild that its change of sign asks for.
  if (slider_ == nullptr)
    slider_ = std::make_unique<EditorIconSlider<float>>(EditorRect{20, 320, 659, 339}, &feedback_, -1.0f, 1.0f, 0.01f,
                                                        "Feedback: %.2f", 0, true, nullptr,
                                                        &EditorDefaultColours().highlight);
  lessonText_ = learning.previousLesson.lines > 0 ? learning.previousLesson.line[0] : std::string();
  lesson_ = std::make_unique<EditorIconShow>(LineAt(20, 560), lessonText_.c_str(), 2);
  // Remembered so that Update can tell when the slider has crossed zero since these texts were
  // made.
  builtFeedback_ = feedback_;
  built_ = true;
  rebuild_ = false;
}

void CreatureLessonChooser::Update() {
  if (closing_) return;
  // Zero counts as positive: a drag from 0.00 to -0.01 rebuilds, one from 0.20 to 0.50 does not.
  // The build comes before the updates because the widget pointers are null until the first one.
  if (!built_ || rebuild_ || (feedback_ >= 0.0f) != (builtFeedback_ >= 0.0f)) Build();
  title_->Update();
  for (auto& b : lessons_) b->Update();
  previous_->Update();
  next_->Update();
  slider_->Update();
  deed_->Update();
  lesson_->Update();
  ok_->Update();
}

void CreatureLessonChooser::Draw() {
  // A panel opened but not yet updated has no widgets to draw.
  if (!built_) return;
  title_->Draw(0);
  for (auto& b : lessons_) b->Draw(0);
  previous_->Draw(0);
  next_->Draw(0);
  slider_->Draw(0);
  deed_->Draw(0);
  lesson_->Draw(0);
  ok_->Draw(0);
}

void CreatureLessonChooser::LessonPressed(int32_t number) {
  // The slider value travels as whole thousandths, cut toward zero: -0.25 is sent as -250.
  sender_.Feedback(creature_->OwnerNumber(), number, static_cast<int32_t>(feedback_ * 1000.0f));
}

void CreatureLessonChooser::PreviousPressed(int32_t /*number*/) {
  sender_.Older(creature_->OwnerNumber());
  // The chooser index is not changed here, since the command does that; the flag makes the panel
  // read the mind again.
  rebuild_ = true;
}

void CreatureLessonChooser::NextPressed(int32_t /*number*/) {
  sender_.Newer(creature_->OwnerNumber());
  rebuild_ = true;
}

// Only a flag, because destroying the panel here would delete the button whose handler is still
// running. UpdateOpen sends the closing command and frees the panel.
void CreatureLessonChooser::OkPressed(int32_t /*number*/) { closing_ = true; }
