/*
 * Turns a Ctrl+Shift function key into one of six debug panels and makes that panel the current
 * Prss. HandleDevOverlayKey looks the key up, Instance hands back the matching static object, and
 * Open stores the game and links the panel in front of the one that was current. From then on
 * BuildFrame lays out the widgets from live values, and a click comes back through Action, which
 * deals with closing and passes the rest to the panel's Act. The picked creature and animation sit
 * in two file-wide variables, so they outlast a closed panel.
 */
#include "game/boot/devoverlays.h"

#include <array>
#include <cstdio>
#include <string>

#include "game/boot/debugpanel.h"
#include "game/boot/game.h"
#include "game/boot/prss.h"
#include "game/core/command/keybuffer.h"
#include "game/world/things/wallhugroute.h"
#include "platform/win/scancodes.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/options/graphics_options.h"

namespace {

constexpr uint16_t kDevModifiers = kKeyModControl | kKeyModShift;

// The rows rely on the scan codes of F1 to F6 being consecutive. A new overlay needs a row here
// and one in kColours: both arrays are sized by kCount, so a forgotten row would compile and be
// filled with defaults.
constexpr std::array<DevOverlayKey, static_cast<size_t>(DevOverlay::kCount)> kDeveloperKeys = {{
    {platform::kScanF1 + 0, kDevModifiers, DevOverlay::kCameraEditor},
    {platform::kScanF1 + 1, kDevModifiers, DevOverlay::kAnimationEditor},
    {platform::kScanF1 + 2, kDevModifiers, DevOverlay::kCreatureSelect},
    {platform::kScanF1 + 3, kDevModifiers, DevOverlay::kWallHugEditor},
    {platform::kScanF1 + 4, kDevModifiers, DevOverlay::kLevelOfDetail},
    {platform::kScanF1 + 5, kDevModifiers, DevOverlay::kPlayerMessage},
}};

#ifdef NDEBUG
constexpr bool kDeveloperBuild = false;
#else
constexpr bool kDeveloperBuild = true;
#endif

// Indexed by the enum's value, so the order must follow DevOverlay.
constexpr uint8_t kColours[static_cast<size_t>(DevOverlay::kCount)][3] = {
    {40, 120, 200},  // camera editor
    {200, 120, 40},  // animation editor
    {40, 170, 80},   // creature select
    {170, 60, 170},  // wall-hug editor
    {180, 180, 40},  // level of detail
    {40, 160, 170},  // player message
};
constexpr uint8_t kRowColour[3] = {72, 72, 96};
constexpr uint8_t kPickedColour[3] = {220, 200, 80};

// Actions of the overlays' buttons.
enum : int32_t {
  // Numbering starts at 1 because plain rows pass 0 as their action, which no handler here reacts
  // to.
  kActionClose = 1,
  kActionPrevious,
  kActionNext,
  kActionPick,
  kActionLess,
  kActionMore,
  kActionSlide,
  kActionType,
};

int32_t g_selectedCreature = -1;
int32_t g_selectedAnimation = 0;

// The shared frame of every overlay: its title bar (a click on it closes the
// overlay), then the cursor on the row below, at the bar's left.
class DevOverlayBase : public Prss {
 public:
  explicit DevOverlayBase(DevOverlay kind, const char* title) : kind_(kind), title_(title) {}
  Prss* GetActive() override { return active ? this : nullptr; }
  // The game is stored before the early return, so opening a panel that is already current still
  // points it at the given game. The return itself protects the chain: without it, previous would
  // be set to the panel itself and closing could not lead back.
  void Open(GGame& game) {
    game_ = &game;
    if (Prss::Current() == this) return;
    previous = Prss::Current();
    active = true;
    Prss::SetCurrent(this);
  }
  void BuildFrame() override {
    DebugPanel::SetX(kDevOverlayLeft);
    DebugPanel::SetY(kDevOverlayTop);
    DebugPanel::AddButton(this, kDevOverlayCells, 0, false, Colour(), title_, kActionClose);
    Row();
    if (game_ != nullptr) BuildRows(*game_);
  }
  // Closing is settled first, so it works without a game and no Act has to handle it.
  void Action(int32_t action, int32_t button, int32_t parameter) override {
    if (action == kActionClose) {
      Close();
      return;
    }
    if (game_ != nullptr) Act(*game_, action, button, parameter);
  }

 protected:
  virtual void BuildRows(GGame& game) = 0;
  virtual void Act(GGame& game, int32_t action, int32_t button, int32_t parameter) = 0;
  const uint8_t* Colour() const { return kColours[static_cast<size_t>(kind_)]; }
  GGame* Game() const { return game_; }
  // The next row, at the title bar's left.
  static void Row() {
    DebugPanel::NewLine();
    DebugPanel::SetX(kDevOverlayLeft);
  }
  // A label and a number in one row; the label's text must outlive the frame.
  void Line(const char* label, int32_t number) {
    DebugPanel::AddNumberWithPrefix(this, kDevOverlayCells, 0, label, number, kRowColour, 0);
    Row();
  }

 private:
  DevOverlay kind_;
  const char* title_;
  GGame* game_ = nullptr;
};

// Cuts toward zero and does not round: 1.27 gives 12, and -0.05 gives 0.
int32_t Tenths(float v) { return static_cast<int32_t>(v * 10.0f); }

// The camera's eye and focus as it shows them this frame, in tenths of a
// unit.
class CameraEditor final : public DevOverlayBase {
 public:
  CameraEditor() : DevOverlayBase(DevOverlay::kCameraEditor, "camera") {}

 protected:
  void BuildRows(GGame& game) override {
    const TW3DVector eye = game.camera.Eye(), focus = game.camera.Focus();
    // Static, like the literals it points to, so the label pointers stay valid after this function
    // returns.
    static const char* const kLabels[6] = {"eye x ", "eye y ", "eye z ", "look x ", "look y ", "look z "};
    const float values[6] = {eye.x, eye.y, eye.z, focus.x, focus.y, focus.z};
    for (int i = 0; i < 6; ++i) {
      DebugPanel::AddTenthsWithSuffix(this, kDevOverlayCells, 0, Tenths(values[i]), kLabels[i], kRowColour, 0);
      Row();
    }
  }
  void Act(GGame&, int32_t, int32_t, int32_t) override {}
};

// The animation pack: its size and the chosen member's frames and parts,
// stepped with the two buttons.
class AnimationEditor final : public DevOverlayBase {
 public:
  AnimationEditor() : DevOverlayBase(DevOverlay::kAnimationEditor, "animations") {}

 protected:
  void BuildRows(GGame&) override {
    const int count = TW3DAnim::PackCount();
    // The pack can be smaller than when the choice was made. With 5 members a choice of 7 becomes
    // 4, and with an empty pack it becomes 0, so the index passed to PackAnim below is below the
    // count.
    if (g_selectedAnimation >= count) g_selectedAnimation = count > 0 ? count - 1 : 0;
    Line("pack ", count);
    DebugPanel::AddButton(this, 3, 0, false, kRowColour, "<", kActionPrevious);
    DebugPanel::AddNumber(this, 6, 0, g_selectedAnimation, kPickedColour, 0);
    DebugPanel::AddButton(this, 3, 0, false, kRowColour, ">", kActionNext);
    Row();
    const TW3DAnim* anim = count > 0 ? TW3DAnim::PackAnim(g_selectedAnimation) : nullptr;
    if (anim != nullptr) {
      DebugPanel::AddButton(this, kDevOverlayCells, 0, false, kRowColour, anim->name, 0);
      Row();
    }
    Line("frames ", anim != nullptr ? anim->frameCount : 0);
    Line("parts ", anim != nullptr ? anim->partCount : 0);
    Line("ms ", anim != nullptr ? anim->duration : 0);
  }
  void Act(GGame&, int32_t action, int32_t, int32_t) override {
    const int count = TW3DAnim::PackCount();
    // An empty pack must stop here, since the steps below take a remainder by count.
    if (count <= 0) return;
    // Adding count first keeps the left side from going negative, as a C++ remainder keeps the
    // sign: with 5 members, stepping back from 0 gives (0 + 5 - 1) % 5 = 4.
    if (action == kActionPrevious) g_selectedAnimation = (g_selectedAnimation + count - 1) % count;
    if (action == kActionNext) g_selectedAnimation = (g_selectedAnimation + 1) % count;
  }
};

// One button per creature of the game; the chosen one is drawn sunken.
class CreatureSelect final : public DevOverlayBase {
 public:
  CreatureSelect() : DevOverlayBase(DevOverlay::kCreatureSelect, "creatures") {}

 protected:
  void BuildRows(GGame& game) override {
    const int32_t count = game.State().creatures.Count();
    // A choice past the end is dropped to none instead of moved to the last creature. The choice
    // is a list position, so it does not follow a creature whose position changes.
    if (g_selectedCreature >= count) g_selectedCreature = -1;
    Line("count ", count);
    // At most eight rows are listed, while the count above them gives the full number.
    for (int32_t i = 0; i < count && i < 8; ++i) {
      DebugPanel::AddNumberWithPrefix(this, kDevOverlayCells, i, "creature ", i, i == g_selectedCreature ? kPickedColour : kRowColour,
                                      kActionPick);
      Row();
    }
  }
  void Act(GGame& game, int32_t action, int32_t, int32_t parameter) override {
    // The index is checked against the count at the time of the click, because the list may have
    // shrunk since the row was built.
    if (action == kActionPick && parameter >= 0 && parameter < game.State().creatures.Count()) g_selectedCreature = parameter;
  }
};

// The walkers' registries: the side look-ahead's waiting walkers and the
// leave distances kept outside the route record.
class WallHugEditor final : public DevOverlayBase {
 public:
  WallHugEditor() : DevOverlayBase(DevOverlay::kWallHugEditor, "wall hug") {}

 protected:
  void BuildRows(GGame&) override {
    Line("pending ", wallhug::PendingCount());
    Line("long leaves ", wallhug::OverflowCount());
  }
  void Act(GGame&, int32_t, int32_t, int32_t) override {}
};

// The objects' detail distance factor, in steps of 500 of its registry value.
class LevelOfDetailPanel final : public DevOverlayBase {
 public:
  LevelOfDetailPanel() : DevOverlayBase(DevOverlay::kLevelOfDetail, "detail") {}
  // The top of the registry scale, which stands for a factor of 1.0.
  static constexpr int32_t kRange = 10000;

 protected:
  void BuildRows(GGame&) override {
    const int32_t value = RegistryValue();
    DebugPanel::AddSlider(this, kDevOverlayCells, 0, kRowColour, value, kRange, nullptr, kActionSlide);
    Row();
    DebugPanel::AddButton(this, 3, 0, false, kRowColour, "-", kActionLess);
    DebugPanel::AddNumber(this, 6, 0, value, kPickedColour, 0);
    DebugPanel::AddButton(this, 3, 0, false, kRowColour, "+", kActionMore);
    Row();
  }
  void Act(GGame&, int32_t action, int32_t, int32_t) override {
    // The step is taken on the whole-number scale and then limited to 0..kRange before it is
    // turned back into a factor. From 0.73 a click on "+" goes 7300, 7800, 0.78; from 0.98 it goes
    // 9800, 10300, limited to 10000, 1.0.
    int32_t value = RegistryValue();
    if (action == kActionLess) value -= 500;
    if (action == kActionMore) value += 500;
    if (value < 0) value = 0;
    if (value > kRange) value = kRange;
    TW3DOptions().levelOfDetail = static_cast<float>(value) * 0.0001f;
  }

 private:
  // The added half rounds to the nearest whole number, so float error does not eat into repeated
  // steps: a product of 499.99 reads as 500, where a bare cast would give 499.
  static int32_t RegistryValue() { return static_cast<int32_t>(TW3DOptions().levelOfDetail * 10000.0f + 0.5f); }
};

// A line to the other players: the text entry opens over the overlay, and an
// accepted line goes out as a chat packet, reaching every machine (this one
// too) in the same turn.
class PlayerMessage final : public DevOverlayBase {
 public:
  PlayerMessage() : DevOverlayBase(DevOverlay::kPlayerMessage, "talk") {}
  // Return opens the entry just as the "say..." button does; other keys keep the handling of Prss.
  void Key(int32_t scanCode, int32_t flags) override {
    if (scanCode == platform::kScanReturn) {
      OpenEntry();
      return;
    }
    Prss::Key(scanCode, flags);
  }
  void TextEntered(int32_t, const char* text, int32_t) override {
    if (Game() == nullptr || text == nullptr || text[0] == 0) return;
    std::u16string line;
    // The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9 and not 0xFFE9.
    for (const char* c = text; *c != 0; ++c) line.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    // Counts only the lines SendChatText reports as sent.
    sent_ += Game()->State().network.SendChatText(line) ? 1 : 0;
  }

 protected:
  void BuildRows(GGame&) override {
    DebugPanel::AddButton(this, kDevOverlayCells, 0, false, kRowColour, "say...", kActionType);
    Row();
    Line("sent ", sent_);
  }
  void Act(GGame&, int32_t action, int32_t, int32_t) override {
    if (action == kActionType) OpenEntry();
  }

 private:
  // Passes this panel as the entry's owner, whose TextEntered takes the line. The panel is a
  // static object, so it is still there when the entry finishes.
  void OpenEntry() { PrssTextBox::Open(this, 0, "talk", PrssTextBox::kBuffer, "", 0); }
  int32_t sent_ = 0;
};

// The first call builds all six panels, and they live until the program ends, so a panel's own
// state, such as the sent count, carries over from one opening to the next. A value without a
// case, kCount included, gets the camera panel.
DevOverlayBase& Instance(DevOverlay overlay) {
  static CameraEditor camera;
  static AnimationEditor animation;
  static CreatureSelect creatures;
  static WallHugEditor wallHug;
  static LevelOfDetailPanel detail;
  static PlayerMessage message;
  switch (overlay) {
    case DevOverlay::kAnimationEditor: return animation;
    case DevOverlay::kCreatureSelect: return creatures;
    case DevOverlay::kWallHugEditor: return wallHug;
    case DevOverlay::kLevelOfDetail: return detail;
    case DevOverlay::kPlayerMessage: return message;
    default: return camera;
  }
}

}  // namespace

// The build kind is a parameter, so either table can be asked for in any build. The span points at
// constant static data and may be kept.
std::span<const DevOverlayKey> DevOverlayKeysFor(bool developerBuild) {
  if (!developerBuild) return {};
  return {kDeveloperKeys.data(), kDeveloperKeys.size()};
}

std::span<const DevOverlayKey> DevOverlayKeys() { return DevOverlayKeysFor(kDeveloperBuild); }

int HandleDevOverlayKey(GGame& game, int32_t scanCode, uint16_t modifiers) {
  // Only Shift, Control and Alt are compared, and they must match exactly: Ctrl+Shift+Alt+F1 opens
  // nothing, while other modifier bits make no difference.
  const uint16_t held = modifiers & (kKeyModShift | kKeyModControl | kKeyModAlt);
  for (const DevOverlayKey& key : DevOverlayKeys()) {
    if (key.scanCode != scanCode || key.modifiers != held) continue;
    OpenDevOverlay(game, key.overlay);
    return 1;
  }
  return 0;
}

void OpenDevOverlay(GGame& game, DevOverlay overlay) { Instance(overlay).Open(game); }

Prss* DevOverlayInstance(DevOverlay overlay) { return &Instance(overlay); }

// An out-of-range value gets the first colour. A negative one does too, because the cast to size_t
// makes it huge.
const uint8_t* DevOverlayColour(DevOverlay overlay) {
  const auto i = static_cast<size_t>(overlay);
  return kColours[i < static_cast<size_t>(DevOverlay::kCount) ? i : 0];
}

// The value is corrected only while the creature panel is being built, so compare it with the
// current creature count before using it as an index.
int32_t DevSelectedCreature() { return g_selectedCreature; }
int32_t DevSelectedAnimation() { return g_selectedAnimation; }
