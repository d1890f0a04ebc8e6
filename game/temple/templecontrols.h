// The temple rooms' controls: sub-meshes of a room's mesh bound to two
// handlers of the room (an action and a state handler). Each frame a
// control fills the draw state the engine draws its sub-mesh with (the
// pressed offset, the hover glow, the display mode and texture the state
// handler gives); the room's pointer events become presses, releases and
// drags, and the text control's keys edit the room's text.
//
// Kinds by the sub-mesh's name: "TW_Button" (also "TW_Buttom"), the check
// box's two looks "TW_CheckBox..._Unchecked" and "..._Checked", "TW_Slider",
// "TW_Picture", "TW_Scroll", "TW_Text", "TW_ListBox", "TW_FRAME" (letter
// case ignored).
//
// Contract: main thread; local-only. The room owns its controls and their
// draw states; handlers run on the room's behalf.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What a handler is given and fills.
struct TempleControlRecord {
  int32_t displayMode = 0;  // out: 0 hidden, 1 shown (a scroll with its page), 2 shown with the texture
  int32_t subMesh = 0;      // in: the control's sub-mesh (pictures, scrolls)
  int32_t hovered = 0;      // in
  float rect[4] = {};       // out: the texture rectangle
  const void* texture = nullptr;  // out: none
  int32_t dragDelta = 0;    // in: the vertical drag since the last event
  std::string* text = nullptr;    // out (text control): the room's text
};

using TempleControlHandler = std::function<int32_t(TempleControlRecord&)>;

struct TempleControlDrawState {
  int32_t subMesh = 0;
  int32_t displayMode = 0;
  uint32_t diffuse = 0;
  uint32_t glow = 0;
  float rotation[9] = {};
  float translation[3] = {};
  const void* texture = nullptr;
  float rect[4] = {};
  uint32_t secondColour = 0;
};

enum class TempleControlKind { kButton, kCheckBoxUnchecked, kCheckBoxChecked, kSlider, kPicture, kScroll, kText, kListBox, kFrame };

// Pointer event kinds: presses, releases, no button this frame.
inline constexpr int32_t kTemplePress = 1, kTempleRelease = 2, kTemplePress2 = 3, kTempleRelease2 = 4, kTempleNoButton = 7;
inline constexpr int32_t kTempleBackspaceKey = 14, kTempleEnterKey = 28;
inline constexpr size_t kTempleTextCapacity = 255;

// What the controls ask of the game: the press's force-feedback nudge and
// the character of a key.
struct TempleControlServices {
  std::function<void()> pressEffect;
  std::function<char(int32_t key, bool shifted)> keyCharacter;
};

class SubOptionEntry {
 public:
  SubOptionEntry(TempleControlKind kind, TempleControlHandler action, TempleControlHandler state, int32_t subMesh,
                 int32_t thumbSubMesh = -1);

  // The draw state for this frame; `glowMs` is the hover glow's timer.
  void DrawState(TempleControlDrawState& out, bool focused, bool hovered, int32_t glowMs);
  // One pointer event; the action handler's result where it runs, else 0.
  int32_t MouseEvent(int32_t x, int32_t y, int32_t kind, bool over);
  // The text control's key; 0.
  int32_t KeyPress(int32_t key, int32_t modifiers);

  TempleControlKind Kind() const { return kind_; }
  int32_t SubMesh() const { return subMesh_; }
  int32_t ThumbSubMesh() const { return thumb_; }
  bool Pressed() const { return pressed_; }
  int32_t DragDelta() const { return dragDelta_; }
  void SetServices(const TempleControlServices* services) { services_ = services; }

 private:
  void Nudge() const;

  TempleControlKind kind_;
  TempleControlHandler action_;
  TempleControlHandler state_;
  int32_t subMesh_;
  int32_t thumb_;
  bool pressed_ = false;
  int32_t dragDelta_ = 0;
  int32_t lastY_ = 0;
  const TempleControlServices* services_ = nullptr;
};

// The kind a sub-mesh's name asks for; false when it names no control.
bool TempleControlKindOfName(const std::string& name, TempleControlKind* kind);
